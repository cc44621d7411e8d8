#include "screens/planung.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/eingabe/eingabe.h"
#include "nutrition/sollwerte.h"
#include "screens/befehle/befehle.h"
#include "screens/masken.h"
#include "screens/nahrung_auswahl.h"
#include "screens/nahrungswahl.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/stoffauswahl.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr const char* MODUL = "Form8";
constexpr const char* HAUPTTEXTE[logik::STOFFPLAETZE] = {"Energie",       "Eiweiß",        "Fett",
                                                       "Kohlenhydrate", "Cholesterin",   "Ballaststoffe",
                                                       "ung. Fettsäuren"};

QProgressBar* balkenanzeige(QWidget* eltern, const QString& name) {
    auto* b = new QProgressBar(eltern);
    b->setObjectName(name);
    b->setRange(0, static_cast<int>(logik::PROZENT_MAX));
    b->setFormat(QStringLiteral("%v %"));
    b->setValue(0);
    return b;
}

}  // namespace

Planung::Planung(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("Nahrung_Planung"));
    setAttribute(Qt::WA_DeleteOnClose);
    aufbauen();
    Form_Load();
}

Planung::~Planung() = default;

void Planung::ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({MODUL, prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

void Planung::aufbauen() {
    auto* layout = new QVBoxLayout(this);
    Statuszeile_ = screens::statuszeile(this);
    wahl_ = new Nahrungswahl({"Nahrung_Planung", MODUL, Statuszeile_, &ereignisse_}, this);
    wahl_->einfuegen = [this] { Einfuegen_Click(); };

    auto* oben = new QHBoxLayout;
    oben->addWidget(wahl_->leiste());
    oben->addStretch(1);
    oben->addWidget(new QLabel(QStringLiteral("Tagesdatum"), this));
    Tagesdatum_ = new QLabel(this);
    Tagesdatum_->setObjectName(QStringLiteral("Tagesdatum"));
    Tagesdatum_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Tagesdatum_->setMinimumWidth(90);
    oben->addWidget(Tagesdatum_);
    layout->addLayout(oben);

    auto* mitte = new QHBoxLayout;
    mitte->addWidget(wahl_, 5);
    auto* planBox = new QGroupBox(QStringLiteral("Nahrungs-Plan"), this);
    auto* pl = new QVBoxLayout(planBox);
    Plan_ = new QListWidget(planBox);
    Plan_->setObjectName(QStringLiteral("Plan"));
    Plan_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Plan_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Plan_->setMinimumWidth(300);
    pl->addWidget(Plan_);
    auto* knoepfe = new QHBoxLayout;
    Loeschen_ = new QPushButton(QStringLiteral("&Löschen"), planBox);
    Loeschen_->setObjectName(QStringLiteral("Loeschen"));
    AllesLoeschen_ = new QPushButton(QStringLiteral("&Alles löschen"), planBox);
    AllesLoeschen_->setObjectName(QStringLiteral("AllesLoeschen"));
    knoepfe->addWidget(Loeschen_);
    knoepfe->addWidget(AllesLoeschen_);
    pl->addLayout(knoepfe);
    mitte->addWidget(planBox, 3);
    layout->addLayout(mitte, 3);

    auto* unten = new QHBoxLayout;
    auto* anzeigeBox = new QGroupBox(QStringLiteral("Inhaltsstoffe"), this);
    anzeigeBox->setObjectName(QStringLiteral("Inhaltsstoffe"));
    auto* al = new QHBoxLayout(anzeigeBox);
    Umschalter_ = new QToolButton(anzeigeBox);
    Umschalter_->setObjectName(QStringLiteral("Umschalter"));
    Umschalter_->setIconSize(QSize(32, 32));
    Umschalter_->setToolTip(QStringLiteral("Hauptnährstoffe oder eigene Inhaltsstoffe"));
    al->addWidget(Umschalter_, 0, Qt::AlignTop);
    Anzeigen_ = new QStackedWidget(anzeigeBox);
    for (int seite = 0; seite < 2; ++seite) {
        auto* w = new QWidget(Anzeigen_);
        auto* g = new QGridLayout(w);
        g->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < logik::STOFFPLAETZE; ++i) {
            auto* text = new QLabel(seite == 0 ? QString::fromUtf8(HAUPTTEXTE[i]) : QString(), w);
            text->setMinimumWidth(130);
            auto* b = balkenanzeige(w, QStringLiteral("%1%2").arg(seite == 0 ? "Haupt_" : "Eigen_").arg(i));
            g->addWidget(text, i, 0);
            g->addWidget(b, i, 1);
            (seite == 0 ? hauptText_ : eigeneText_)[static_cast<std::size_t>(i)] = text;
            (seite == 0 ? haupt_ : eigene_)[static_cast<std::size_t>(i)] = b;
        }
        Anzeigen_->addWidget(w);
    }
    al->addWidget(Anzeigen_, 1);
    unten->addWidget(anzeigeBox, 3);
    stoffe_ = new Stoffauswahl({}, this);
    unten->addWidget(stoffe_, 2);
    layout->addLayout(unten, 2);

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(Statuszeile_, 1);
    Schliessen_ = new QPushButton(QStringLiteral("&Schließen"), this);
    Schliessen_->setObjectName(QStringLiteral("Schliessen"));
    fuss->addWidget(Schliessen_);
    layout->addLayout(fuss);
    wahl_->setzeAusweg(Schliessen_);

    connect(Loeschen_, &QPushButton::clicked, this, &Planung::Loeschen_Click);
    connect(AllesLoeschen_, &QPushButton::clicked, this, &Planung::AllesLoeschen_Click);
    connect(Plan_, &QListWidget::itemDoubleClicked, this, &Planung::Plan_DblClick);
    connect(stoffe_, &Stoffauswahl::gewaehlt, this,
            [this](const QString& name) { Stoff_Click(lib::InhaltsstoffNummer(u(name))); });
    connect(Umschalter_, &QToolButton::clicked, this, &Planung::Umschalter_Click);
    connect(Schliessen_, &QPushButton::clicked, this, &Planung::Schliessen_Click);
}

void Planung::Form_Load() {
    const bool ok = shell::StandardFehlerpfad({MODUL, "Form_Load", "", 22, platform::MB_STOP, false}, [this] {
        platform::Sanduhr sanduhr;
        wahl_->laden();
        listenfarbeAnwenden(Plan_);
        const std::int32_t heute = db::Tageszahl(platform::plattform().uhr->heute());
        const Nahrung_Auswahl* n = Nahrung_Auswahl::offen();
        tag_ = n ? logik::VerwaltbaresDatum(n->datum()).value_or(heute) : heute;
        Tagesdatum_->setText(q(db::DatumText(tag_)));
        // The totals first: a damaged day table closes the screen before the diary is read as well.
        const lib::Stoffwerte summen = logik::planDaten().tageswerte(tag_).value_or(lib::Stoffwerte{});
        std::vector<db::TagesEintrag> gegessen;
        std::string gewicht, bemerkung;
        if (!logik::auswahlDaten().tagLaden(wahl_->maske(), tag_, gegessen, gewicht, bemerkung))
            throw shell::Laufzeitfehler(shell::AlreadyReported, "BereitsGegessenes");
        plan_.starten(summen, gegessen);
        zeigeEigene(false);
        Form_Resize();
        anzeigen(true);
        wahl_->quellenStatus();
    });
    // A failure while loading closes the screen.
    if (!ok) QTimer::singleShot(0, this, &Planung::Schliessen_Click);
}

void Planung::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
}

void Planung::Form_Resize() {
    auto* f = qobject_cast<QMdiSubWindow*>(parentWidget());
    const bool minimiert = f && f->isMinimized();
    setWindowTitle(minimiert ? QStringLiteral("Planung")
                             : QStringLiteral("Planung für ") + q(shell::global().person.Name));
}

void Planung::anzeigen(bool beimLaden) {
    Plan_->clear();
    for (const auto& p : plan_.posten()) Plan_->addItem(q(p.zeile));
    balken(beimLaden);
}

void Planung::balken(bool beimLaden) {
    const lib::Stoffwerte& soll = lib::AktuelleSollwerte().Sollwert;
    for (int i = 0; i < logik::STOFFPLAETZE; ++i) {
        haupt_[static_cast<std::size_t>(i)]->setValue(
            logik::Balkenwert(plan_.prozent(i + 1, soll), beimLaden));
        const int s = plaetze_.stoff(i);
        eigene_[static_cast<std::size_t>(i)]->setValue(
            s ? logik::Balkenwert(plan_.prozent(s, soll), beimLaden) : 0);
    }
}

void Planung::Einfuegen_Click() {
    ausfuehren("Command4_Click", [this] {
        if (plan_.voll()) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
            return;
        }
        platform::Sanduhr sanduhr;
        for (const db::TagesEintrag& e : wahl_->eintraege()) {
            if (plan_.voll()) {
                shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
                break;
            }
            const auto b = logik::planDaten().beitrag(e);
            if (b.status != logik::PlanDaten::Status::Gefunden) {
                // The line is taken back: nothing of it reaches the totals.
                shell::LogFile(MODUL, "Command4_Click", e.Name, 0);
                shell::ShowErrorMessage(platform::MB_AUSRUF,
                                        b.status == logik::PlanDaten::Status::TabelleFehlt ? 34 : 39);
                continue;
            }
            plan_.hinzufuegen(e, b.werte);
        }
        anzeigen();
        Plan_->scrollToBottom();
    });
}

bool Planung::entfernen(std::size_t i) {
    std::optional<lib::Stoffwerte> beitrag;
    if (!plan_.posten().at(i).beitrag) {
        const auto b = logik::planDaten().beitrag(plan_.posten()[i].eintrag);
        if (b.status != logik::PlanDaten::Status::Gefunden) {
            shell::LogFile(MODUL, "Command5_Click", plan_.posten()[i].eintrag.Name, 0);
            shell::ShowErrorMessage(platform::MB_AUSRUF, b.status == logik::PlanDaten::Status::TabelleFehlt ? 34 : 39);
            return false;
        }
        beitrag = b.werte;
    }
    plan_.entfernen(i, beitrag);
    return true;
}

void Planung::Loeschen_Click() {
    ausfuehren("Command5_Click", [this] {
        for (int i = 0; i < Plan_->count(); ++i) {
            if (!Plan_->item(i)->isSelected()) continue;
            entfernen(static_cast<std::size_t>(i));
            break;
        }
        anzeigen();
    });
}

void Planung::AllesLoeschen_Click() {
    ausfuehren("Command6_Click", [this] {
        platform::Sanduhr sanduhr;
        while (!plan_.posten().empty())
            if (!entfernen(0)) break;
        anzeigen();
    });
}

void Planung::Plan_DblClick() {
    ausfuehren("Plan_DblClick", [this] {
        std::vector<std::size_t> gewaehlt;
        for (int i = 0; i < Plan_->count(); ++i)
            if (Plan_->item(i)->isSelected()) gewaehlt.push_back(static_cast<std::size_t>(i));
        {
            platform::Sanduhr sanduhr;
            Nahrung_Auswahl* n = befehle::nahrungsauswahlHolen(this);
            if (!n) return;
            const bool heute = n->zeigtHeute();
            for (std::size_t i : gewaehlt) {
                if (!plan_.uebernehmbar(i)) continue;
                if (!n->eintragUebernehmen(plan_.posten()[i].eintrag)) break;
                if (heute) plan_.alsUebernommen(i);
            }
            const std::string datum = n->datum();
            anzeigen();
            for (std::size_t i : gewaehlt) Plan_->item(static_cast<int>(i))->setSelected(true);
            shell::AskMessage(13, platform::MB_INFORMATION, {}, datum);
        }
        shell::ShowStatusText(wahl_->maske(), 30);
    });
}

void Planung::Stoff_Click(int stoff) {
    if (stoff < 1) return;
    ausfuehren("List1_Click", [this, stoff] {
        const int platz = plaetze_.waehlen(stoff);
        eigeneText_[static_cast<std::size_t>(platz)]->setText(
            q(std::string{lib::Katalog[static_cast<std::size_t>(stoff)].name}));
        balken();
        zeigeEigene(true);
    });
}

bool Planung::eigeneStoffe() const { return Anzeigen_->currentIndex() == 1; }

void Planung::zeigeEigene(bool eigene) {
    Anzeigen_->setCurrentIndex(eigene ? 1 : 0);
    const std::string bild = shell::global().unterProgramm("bmp", eigene ? "graf1_d.bmp" : "graf1.bmp");
    const QPixmap p(q(bild));
    Umschalter_->setIcon(p);
    if (p.isNull()) {
        Umschalter_->setText(eigene ? QStringLiteral("Haupt") : QStringLiteral("Eigene"));
        if (isVisible()) shell::ShowErrorMessage(platform::MB_AUSRUF, 41);
    }
}

void Planung::Umschalter_Click() {
    hauptText_.back()->setText(QStringLiteral("m. u. Fettsäuren"));
    zeigeEigene(!eigeneStoffe());
}

void Planung::Schliessen_Click() {
    maskeSchliessen(this);
}

}  // namespace screens
