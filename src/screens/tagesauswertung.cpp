#include "screens/tagesauswertung.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"
#include "nutrition/sollwerte.h"
#include "screens/feldereignisse.h"
#include "screens/auswertungsteile.h"
#include "screens/masken.h"
#include "screens/stoffauswahl.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr int MENGE_RAND = 2;     // the coloured frame of an amount panel
constexpr int MENGE_ABSTAND = 4;  // between that frame and the text


constexpr int FEHLER_DATUM = 19;
constexpr int STATUS_KEIN_EINTRAG = 13;

// The failure path of the screen's handlers; a failure already reported below shows error 49.
void ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"FORM19", prozedur, "unbekannt", 22, platform::MB_AUSRUF, false}, [&] {
        try {
            rumpf();
        } catch (const shell::Laufzeitfehler& f) {
            if (f.nummer() != shell::AlreadyReported) throw;
            shell::ShowErrorMessage(platform::MB_AUSRUF, 49);
        }
    });
}

// Scales the pen width with the chart's rows, so that the rows of a bar close up at any size (one
// device pixel more, as antialiased rows would otherwise leave seams).
class ZeilenStift final : public platform::Zeichenflaeche {
public:
    ZeilenStift(platform::Zeichenflaeche& ziel, double faktor) : ziel_(ziel), faktor_(faktor) {}
    void stift(int stil, int breite, platform::Farbe farbe) override {
        ziel_.stift(stil, std::max(1, static_cast<int>(std::ceil(breite * faktor_)) + 1), farbe);
    }
    void bewegeZu(int x, int y) override { ziel_.bewegeZu(x, y); }
    void linieZu(int x, int y) override { ziel_.linieZu(x, y); }
    void text(int x, int y, const std::string& t) override { ziel_.text(x, y, t); }
    void textFarbe(platform::Farbe f) override { ziel_.textFarbe(f); }

private:
    platform::Zeichenflaeche& ziel_;
    double faktor_;
};

QColor farbe(platform::Farbe f) { return QColor(f.rot, f.gruen, f.blau); }


QString heute() { return q(db::DatumText(db::Tageszahl(platform::plattform().uhr->heute()))); }

}  // namespace

Balkenflaeche::Balkenflaeche(const lib::Tagesgrafik& grafik, QWidget* eltern)
    : Diagrammflaeche("Auswert2.bmp", logik::TagesgrafikGeometrie{}.breite, logik::TagesgrafikGeometrie{}.hoehe,
                      eltern),
      grafik_(grafik) {}

void Balkenflaeche::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    if (!hintergrund().isNull()) maler.drawPixmap(rect(), hintergrund());
    QtZeichenflaeche flaeche(maler, rect(), geometrie_.breite, geometrie_.hoehe);
    ZeilenStift zeilen(flaeche, static_cast<double>(height()) / geometrie_.hoehe);
    logik::Zeichne(grafik_, geometrie_, zeilen);
}

Tagesauswertung::Tagesauswertung(logik::Tagessummen* summen, QWidget* eltern) : QWidget(eltern) {
    if (!summen) eigeneSummen_ = std::make_unique<logik::TagestabellenSummen>();
    summen_ = summen ? summen : eigeneSummen_.get();
    setObjectName(QStringLiteral("Tagesauswertung"));
    setWindowTitle(titel(false));

    const Tageszeile tag = tageszeile(this, QStringLiteral("Datum:"), QStringLiteral("Datum"));
    auto* datumZeile = tag.zeile;
    datum_ = tag.datum;
    spinRunter_ = tag.runter;
    spinHoch_ = tag.hoch;
    datum_->setText(heute());
    ereignisse_.an(datum_, {.verlassen = [this] { Datum_LostFocus(); }});

    stoffe_ = new Stoffauswahl({}, this);
    connect(stoffe_, &Stoffauswahl::gewaehlt, this, &Tagesauswertung::List4_Click);

    auto* links = new QVBoxLayout;
    links->addLayout(datumZeile);
    links->addWidget(stoffe_, 1);

    flaeche_ = new Balkenflaeche(grafik_, this);
    auto* mengen = new QHBoxLayout;
    // Equal amount panels whatever they hold: room for a four-digit amount.
    const QFontMetrics schrift(font());
    const int mengeBreite = std::max({schrift.horizontalAdvance(QStringLiteral("8888 kcal")),
                                      schrift.horizontalAdvance(QStringLiteral("888,88 mg")),
                                      schrift.horizontalAdvance(QStringLiteral("888,88 µg"))}) +
                            2 * (MENGE_RAND + MENGE_ABSTAND);
    for (int i = 0; i < 8; ++i) {
        const QColor c = farbe(lib::BalkenFarben[static_cast<std::size_t>(i)]);
        menge_[i] = new QLabel(this);
        menge_[i]->setObjectName(QStringLiteral("Menge%1").arg(i));
        menge_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        menge_[i]->setAlignment(Qt::AlignCenter);
        menge_[i]->setStyleSheet(QStringLiteral("border: %1px solid %2; padding: 1px %3px;")
                                     .arg(MENGE_RAND)
                                     .arg(c.name())
                                     .arg(MENGE_ABSTAND));
        menge_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        menge_[i]->setMinimumWidth(mengeBreite);
        mengen->addWidget(menge_[i], 1);
    }
    auto* legendeRahmen = legendenRahmen(this, legende_, [](int slot) {
        auto* muster = new QLabel;
        muster->setFixedSize(14, 14);
        muster->setStyleSheet(
            QStringLiteral("background: %1;").arg(farbe(lib::BalkenFarben[static_cast<std::size_t>(slot)]).name()));
        return muster;
    });
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(flaeche_, 1);
    rechts->addLayout(mengen);
    rechts->addWidget(legendeRahmen);

    const Grafikbefehle befehle = grafikbefehle(this);
    standard_ = befehle.standard;
    graphNeu_ = befehle.graphNeu;
    schliessen_ = befehle.schliessen;

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Statuszeile"));
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* oben = new QHBoxLayout;
    oben->addLayout(links);
    oben->addLayout(rechts, 1);
    auto* gesamt = new QVBoxLayout(this);
    gesamt->addLayout(oben, 1);
    gesamt->addLayout(befehle.zeile);
    gesamt->addWidget(status_);

    connect(spinRunter_, &QToolButton::clicked, this, &Tagesauswertung::SpinButton1_SpinDown);
    connect(spinHoch_, &QToolButton::clicked, this, &Tagesauswertung::SpinButton1_SpinUp);
    connect(standard_, &QPushButton::clicked, this, &Tagesauswertung::Standard_Click);
    connect(graphNeu_, &QPushButton::clicked, this, &Tagesauswertung::Graph_neu_Click);
    connect(schliessen_, &QPushButton::clicked, this, &Tagesauswertung::Schliessen_Click);
}

Tagesauswertung::~Tagesauswertung() = default;

QString Tagesauswertung::titel(bool minimiert) {
    if (minimiert) return QStringLiteral("Tagesauswertung");
    return QStringLiteral("Tagesauswertung für ") + q(shell::global().person.Name);
}


// The day is read once per command, whatever number of bars asks for it.
lib::Tagesgrafik::Tageswert Tagesauswertung::tageswerte(std::int32_t tag) {
    return lib::TageswerteVon(tag, [this](std::int32_t t) { return summen_->lesen(t); });
}

void Tagesauswertung::anzeigen() {
    for (int i = 0; i < 8; ++i) {
        const auto& b = grafik_.balken[static_cast<std::size_t>(i)];
        menge_[i]->setText(q(b.menge));
        legende_[i]->setText(q(b.legende));
    }
    flaeche_->update();
}

namespace {

void zuHoch(const std::string& name) { shell::AskMessage(2, platform::MB_AUSRUF, name); }

}  // namespace

void Tagesauswertung::List4_Click(const QString& name) {
    ausfuehren("LIST4_CLICK", [&] {
        platform::Sanduhr sanduhr;
        const auto tag = logik::VerwaltbaresDatum(u(datum_->text()));
        if (!tag) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM);
            datum_->setFocus();
            return;
        }
        const lib::Tagesgrafik vorher = grafik_;
        try {
            const auto ergebnis = grafik_.hinzufuegen(u(name), lib::AktuelleSollwerte().Sollwert,
                                                      tageswerte(*tag), zuHoch);
            QtMaske maske(this, status_, "Tagesauswertung");
            if (ergebnis == lib::Tagesgrafik::Ergebnis::KeinEintrag)
                shell::ShowStatusText(maske, STATUS_KEIN_EINTRAG);
        } catch (...) {
            grafik_ = vorher;  // a failed read takes the bar back
            anzeigen();
            throw;
        }
        anzeigen();
    });
}

void Tagesauswertung::neuBerechnen() {
    platform::Sanduhr sanduhr;
    const auto tag = logik::VerwaltbaresDatum(u(datum_->text()));
    if (!tag) return;
    QtMaske maske(this, status_, "Tagesauswertung");
    shell::ShowStatusText(maske, 1);
    const bool da = grafik_.neuBerechnen(lib::AktuelleSollwerte().Sollwert, tageswerte(*tag), zuHoch);
    if (!da && grafik_.zaehler > 0) shell::ShowStatusText(maske, STATUS_KEIN_EINTRAG);
    anzeigen();
}

void Tagesauswertung::Datum_LostFocus() {
    // Leaving for "&Schließen" closes the screen without a word about the date.
    if (QApplication::focusWidget() == schliessen_) return;
    ausfuehren("Datum_LostFocus", [&] {
        if (!logik::VerwaltbaresDatum(u(datum_->text()))) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM);
            QTimer::singleShot(0, datum_, [d = datum_] { d->setFocus(); });
            return;
        }
        neuBerechnen();
    });
}

void Tagesauswertung::datumAendern(int tage) {
    ausfuehren("SpinButton1_Spin", [&] {
        const auto neu = lib::AendereDatum(u(datum_->text()), tage);
        if (!neu || !logik::VerwaltbaresDatum(*neu)) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM);
            datum_->setFocus();
            return;
        }
        datum_->setText(q(*neu));
        neuBerechnen();
    });
}

void Tagesauswertung::SpinButton1_SpinDown() { datumAendern(-1); }
void Tagesauswertung::SpinButton1_SpinUp() { datumAendern(1); }

void Tagesauswertung::Standard_Click() {
    ausfuehren("Standard_Click", [&] {
        platform::Sanduhr sanduhr;
        lib::Datendatei profil;
        const auto namen = lib::StandardLegende(profil);
        if (!namen) return;
        const auto tag = logik::VerwaltbaresDatum(u(datum_->text()));
        if (!tag) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM);
            datum_->setFocus();
            return;
        }
        QtMaske maske(this, status_, "Tagesauswertung");
        shell::ShowStatusText(maske, 1);
        if (!grafik_.standardLegende(*namen, lib::AktuelleSollwerte().Sollwert, tageswerte(*tag), zuHoch))
            shell::ShowStatusText(maske, STATUS_KEIN_EINTRAG);
        anzeigen();
    });
}

void Tagesauswertung::Graph_neu_Click() {
    grafik_.leeren();
    anzeigen();
}

void Tagesauswertung::Schliessen_Click() { maskeSchliessen(this); }

}  // namespace screens
