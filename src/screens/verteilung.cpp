#include "screens/verteilung.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "nutrition/tagesauswertung.h"
#include "screens/masken.h"
#include "screens/stoffauswahl.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr int FEHLER_DATUM = 19;
constexpr int STATUS_SUCHE = 21;
constexpr int STATUS_KEINE = 36;

void ausfuehren(const char* prozedur, const std::string& parameter, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"Verteilung", prozedur, parameter, 22, platform::MB_AUSRUF, false}, rumpf);
}

std::int32_t heute() { return db::Tageszahl(platform::plattform().uhr->heute()); }

// "Courier New" where it is installed, else the desktop's fixed-pitch font: the columns line up.
QFont festeSchrift(const QFont& basis) {
    QFont f(QStringLiteral("Courier New"), basis.pointSize());
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    if (QFontInfo(f).fixedPitch()) return f;
    QFont ersatz = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ersatz.setPointSize(basis.pointSize());
    return ersatz;
}

// The column titles over the result lines: count (4), 4 blanks, name (45), 2 blanks, grams (12) " g  ",
// the amount (9), a blank and the unit.
QString spaltentitel() {
    QString t = QStringLiteral("Anzahl  Nahrungsmittel");
    t = t.leftJustified(64, QLatin1Char(' ')) + QStringLiteral("Menge");
    t = t.leftJustified(71, QLatin1Char(' ')) + QStringLiteral("Menge Inhaltsstoff");
    return t;
}

}  // namespace

Verteilung::Verteilung(Zeilen zeilen, QWidget* eltern)
    : QWidget(eltern), zeilen_(zeilen ? std::move(zeilen) : Zeilen(&lib::Verteilung)) {
    setObjectName(QStringLiteral("Verteilung"));
    setWindowTitle(QStringLiteral("Verteilung von Inhaltsstoffen"));

    auto* zeitraum = new QGroupBox(this);
    auto* optionen = new QHBoxLayout(zeitraum);
    const char* texte[] = {"&Tag", "&Woche", "&Monat", "&Benutzerdefiniert"};
    const char* namen[] = {"Option_Tag", "Option_Woche", "Option_Monat", "Option_Benutzerdefiniert"};
    auto* gruppe = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        optionen_[i] = new QRadioButton(QString::fromUtf8(texte[i]), zeitraum);
        optionen_[i]->setObjectName(QString::fromLatin1(namen[i]));
        gruppe->addButton(optionen_[i]);
        optionen->addWidget(optionen_[i]);
        connect(optionen_[i], &QRadioButton::clicked, this, &Verteilung::auflisten);
    }
    optionen_[0]->setChecked(true);
    optionen->addStretch();

    const Tageszeile tag = tageszeile(this, QStringLiteral("Datum:"), QStringLiteral("Datum"));
    auto* datumZeile = tag.zeile;
    datum_ = tag.datum;
    datum_->setText(q(db::DatumText(heute())));
    listenfarbeAnwenden(datum_);
    ereignisse_.an(datum_, {.verlassen = [this] { Datum_LostFocus(); }});
    connect(tag.runter, &QToolButton::clicked, this, [this] { datumAendern(-1); });
    connect(tag.hoch, &QToolButton::clicked, this, [this] { datumAendern(1); });

    auto* stoffe = new Stoffauswahl(QStringLiteral("&Inhaltsstoffe"), this);
    connect(stoffe, &Stoffauswahl::gewaehlt, this, &Verteilung::List4_Click);

    const QFont fest = festeSchrift(font());
    stoff_ = new QLabel(this);
    stoff_->setObjectName(QStringLiteral("Titel"));
    stoff_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* titel = new QLabel(spaltentitel(), this);
    titel->setObjectName(QStringLiteral("Spaltentitel"));
    titel->setFont(fest);
    ergebnis_ = new QListWidget(this);
    ergebnis_->setObjectName(QStringLiteral("List1"));
    ergebnis_->setFont(fest);
    listenfarbeAnwenden(ergebnis_);
    // The titles start where the lines start: after the list's frame and its items' margin.
    titel->setContentsMargins(ergebnis_->frameWidth() + 2, 0, 0, 0);
    const int zeichen = QFontMetrics(fest).horizontalAdvance(QLatin1Char('0'));
    ergebnis_->setMinimumWidth(zeichen * 92 + 2 * ergebnis_->frameWidth());

    schliessen_ = new QPushButton(QStringLiteral("&Schließen"), this);
    schliessen_->setObjectName(QStringLiteral("Schliessen"));
    connect(schliessen_, &QPushButton::clicked, this, &Verteilung::Schliessen_Click);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Statuszeile"));
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* links = new QVBoxLayout;
    links->addLayout(datumZeile);
    links->addWidget(stoffe, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(zeitraum);
    rechts->addWidget(stoff_);
    rechts->addWidget(titel);
    rechts->addWidget(ergebnis_, 1);
    auto* oben = new QHBoxLayout;
    oben->addLayout(links);
    oben->addLayout(rechts, 1);
    auto* befehle = new QHBoxLayout;
    befehle->addStretch();
    befehle->addWidget(schliessen_);
    auto* gesamt = new QVBoxLayout(this);
    gesamt->addLayout(oben, 1);
    gesamt->addLayout(befehle);
    gesamt->addWidget(status_);

    // The period options were made first; Tab goes down the left column, then the right one.
    QWidget* davor = stoffe->findChild<QListWidget*>(QStringLiteral("List4"));
    for (QWidget* w : {static_cast<QWidget*>(optionen_[0]), static_cast<QWidget*>(optionen_[1]),
                       static_cast<QWidget*>(optionen_[2]), static_cast<QWidget*>(optionen_[3]),
                       static_cast<QWidget*>(ergebnis_)}) {
        setTabOrder(davor, w);
        davor = w;
    }
}

lib::Verteilungsart Verteilung::art() const {
    for (int i = 0; i < 4; ++i)
        if (optionen_[i]->isChecked()) return static_cast<lib::Verteilungsart>(i);
    return lib::Verteilungsart::Tag;
}

void Verteilung::List4_Click(const QString& name) {
    ausfuehren("List4_Click", u(name), [&] {
        stoff_->setText(name);
        ergebnis_->clear();
        QtMaske maske(this, status_, "Verteilung");
        std::optional<std::int32_t> tag = heute();
        if (art() == lib::Verteilungsart::Tag) tag = lib::Tagesdatum(u(datum_->text()));
        const auto bereich =
            tag ? lib::Verteilungszeitraum(art(), *tag, heute(), lib::AktuellerAuswertungszeitraum()) : std::nullopt;
        if (!bereich) {
            shell::ShowStatusText(maske, 1);
            shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM);
            if (!tag) datum_->setFocus();
            return;
        }
        shell::ShowStatusText(maske, STATUS_SUCHE);
        platform::Sanduhr sanduhr;
        for (const auto& zeile : zeilen_(u(name), *bereich)) ergebnis_->addItem(q(zeile));
        shell::ShowStatusText(maske, ergebnis_->count() == 0 ? STATUS_KEINE : 1);
    });
}

void Verteilung::auflisten() {
    if (!stoff_->text().isEmpty()) List4_Click(stoff_->text());
}

void Verteilung::Datum_LostFocus() {
    // Leaving for "&Schließen" closes the screen without a word about the date.
    if (QApplication::focusWidget() == schliessen_ || lib::Tagesdatum(u(datum_->text()))) return;
    ereignisse_.still([] { shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM); });
    ereignisse_.zurueck(datum_);
}

void Verteilung::datumAendern(int tage) {
    const auto neu = lib::AendereDatum(u(datum_->text()), tage);
    if (!neu || !lib::Tagesdatum(*neu)) {
        shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM);
        datum_->setFocus();
        return;
    }
    datum_->setText(q(*neu));
    if (art() == lib::Verteilungsart::Tag) auflisten();
}

void Verteilung::Schliessen_Click() { maskeSchliessen(this); }

}  // namespace screens
