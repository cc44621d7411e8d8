#include "screens/zeitraumauswertung.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "nutrition/sollwerte.h"
#include "nutrition/tagesauswertung.h"
#include "screens/auswertungsteile.h"
#include "screens/masken.h"
#include "screens/stoffauswahl.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr int FEHLER_DATUM = 19;
constexpr int TEXT_PIXEL = 8;  // label height in the chart's pixels: a day label and its month fit

void ausfuehren(const char* prozedur, const std::string& parameter, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"Auswertung", prozedur, parameter, 22, platform::MB_AUSRUF, false}, rumpf);
}

std::int32_t heute() { return db::Tageszahl(platform::plattform().uhr->heute()); }

// The period of a mode: a user-defined one from the evaluation period; nullopt (error 19 shown) when
// the stored period cannot be used.
std::optional<lib::Auswertungsperiode> periodeZu(lib::Auswertungsart art) {
    std::optional<lib::Auswertungsperiode> p;
    if (art == lib::Auswertungsart::Woche || art == lib::Auswertungsart::Monat) {
        p = lib::Periode(art, heute(), 0, 0);
    } else if (const auto z = lib::AktuellerAuswertungszeitraum()) {
        p = lib::Periode(art, heute(), z->ab, z->bis);
    }
    if (!p) shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM);
    return p;
}

// A short stroke in the pen of a legend slot, beside its panel.
QPixmap stiftMuster(const shell::Stift& s) {
    QPixmap bild(28, 10);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    static const Qt::PenStyle stile[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                         Qt::DashDotDotLine};
    QPen stift(QColor(s.farbe.rot, s.farbe.gruen, s.farbe.blau));
    stift.setStyle(s.stil >= 0 && s.stil < 5 ? stile[s.stil] : Qt::SolidLine);
    stift.setWidth(2);
    maler.setPen(stift);
    maler.drawLine(1, 5, 27, 5);
    return bild;
}

}  // namespace

Kurvenflaeche::Kurvenflaeche(const lib::Periodengrafik& grafik, QWidget* eltern)
    : Diagrammflaeche("auswert1.bmp", lib::Auswertungsgeometrie{}.breite, lib::Auswertungsgeometrie{}.hoehe, eltern),
      grafik_(grafik) {}

void Kurvenflaeche::paintEvent(QPaintEvent*) {
    // The chart keeps its proportions, so that its labels keep their shape.
    QSize groesse(geometrie_.breite, geometrie_.hoehe);
    groesse.scale(size(), Qt::KeepAspectRatio);
    const QRect ziel(QPoint((width() - groesse.width()) / 2, (height() - groesse.height()) / 2), groesse);
    QPainter maler(this);
    if (!hintergrund().isNull()) maler.drawPixmap(ziel, hintergrund());
    QFont schrift = maler.font();
    schrift.setPixelSize(TEXT_PIXEL);
    maler.setFont(schrift);
    QtZeichenflaeche flaeche(maler, ziel, geometrie_.breite, geometrie_.hoehe);
    lib::Zeichne(lib::Bild(grafik_, lib::Legendenstifte(), geometrie_), flaeche, geometrie_);
}

Auswertung::Auswertung(lib::Tagesreihe reihe, QWidget* eltern)
    : QWidget(eltern), reihe_(reihe ? std::move(reihe) : lib::TagesreiheDesTagebuchs()) {
    setObjectName(QStringLiteral("Auswertung"));
    setWindowTitle(titel(false));

    stoffe_ = new Stoffauswahl({}, this);
    connect(stoffe_, &Stoffauswahl::gewaehlt, this, &Auswertung::List4_Click);

    auto* optionen = new QHBoxLayout;
    woche_ = new QRadioButton(QStringLiteral("&Woche"), this);
    woche_->setObjectName(QStringLiteral("Option_Woche"));
    monat_ = new QRadioButton(QStringLiteral("&Monat"), this);
    monat_->setObjectName(QStringLiteral("Option_Monat"));
    benutzer_ = new QRadioButton(QStringLiteral("&Benutzerdefiniert"), this);
    benutzer_->setObjectName(QStringLiteral("Option_Benutzerdefiniert"));
    auto* gruppe = new QButtonGroup(this);
    const std::pair<QRadioButton*, lib::Auswertungsart> arten[] = {{woche_, lib::Auswertungsart::Woche},
                                                                   {monat_, lib::Auswertungsart::Monat},
                                                                   {benutzer_, lib::Auswertungsart::Benutzerdefiniert}};
    for (const auto& [knopf, a] : arten) {
        gruppe->addButton(knopf);
        optionen->addWidget(knopf);
        connect(knopf, &QRadioButton::clicked, this, [this, a = a] { setzeArt(a); });
    }
    optionen->addStretch();

    flaeche_ = new Kurvenflaeche(grafik_, this);
    const auto stifte = lib::Legendenstifte();
    auto* legendeRahmen = legendenRahmen(this, legende_, [&stifte](int slot) {
        auto* muster = new QLabel;
        muster->setPixmap(stiftMuster(stifte[static_cast<std::size_t>(slot)]));
        return muster;
    });

    const Grafikbefehle befehle = grafikbefehle(this);
    standard_ = befehle.standard;
    graphNeu_ = befehle.graphNeu;
    schliessen_ = befehle.schliessen;

    auto* rechts = new QVBoxLayout;
    rechts->addLayout(optionen);
    rechts->addWidget(flaeche_, 1);
    rechts->addWidget(legendeRahmen);
    auto* oben = new QHBoxLayout;
    oben->addWidget(stoffe_);
    oben->addLayout(rechts, 1);
    auto* gesamt = new QVBoxLayout(this);
    gesamt->addLayout(oben, 1);
    gesamt->addLayout(befehle.zeile);

    connect(standard_, &QPushButton::clicked, this, &Auswertung::Standard_Click);
    connect(graphNeu_, &QPushButton::clicked, this, &Auswertung::Graph_neu_Click);
    connect(schliessen_, &QPushButton::clicked, this, &Auswertung::Schliessen_Click);

    grafik_.periode = *lib::Periode(lib::Auswertungsart::Woche, heute(), 0, 0);
    woche_->setChecked(true);
    const int art = shell::global().Auswertungsart;
    if (art == 2 || art == 3) setzeArt(static_cast<lib::Auswertungsart>(art));
}

QString Auswertung::titel(bool minimiert) {
    if (minimiert) return QStringLiteral("Auswertung");
    return QStringLiteral("Auswertung für ") + q(shell::global().person.Name);
}

void Auswertung::setzeArt(lib::Auswertungsart art) {
    ausfuehren("Option_Click", {}, [&] {
        platform::Sanduhr sanduhr;
        if (const auto p = periodeZu(art)) grafik_.setzePeriode(*p, lib::AktuelleSollwerte().Sollwert, reihe_);
        const auto jetzt = grafik_.periode.art;
        (jetzt == lib::Auswertungsart::Woche ? woche_ : jetzt == lib::Auswertungsart::Monat ? monat_ : benutzer_)
            ->setChecked(true);
    });
    anzeigen();
}

void Auswertung::anzeigen() {
    for (int i = 0; i < 8; ++i) legende_[i]->setText(q(grafik_.kurven[static_cast<std::size_t>(i)].legende));
    flaeche_->update();
}

void Auswertung::List4_Click(const QString& name) {
    ausfuehren("Auswert", "zaehler_legende = " + std::to_string(grafik_.zaehler % 8 + 1), [&] {
        platform::Sanduhr sanduhr;
        grafik_.hinzufuegen(u(name), lib::AktuelleSollwerte().Sollwert, reihe_);
    });
    anzeigen();
}

void Auswertung::Standard_Click() {
    ausfuehren("Standard_Click", {}, [&] {
        lib::Datendatei profil;
        const auto namen = lib::StandardLegende(profil);
        if (!namen) return;
        platform::Sanduhr sanduhr;
        grafik_.standardLegende(*namen, lib::AktuelleSollwerte().Sollwert, reihe_);
    });
    anzeigen();
}

void Auswertung::Graph_neu_Click() {
    grafik_.leeren();
    anzeigen();
}

void Auswertung::Schliessen_Click() { maskeSchliessen(this); }

}  // namespace screens
