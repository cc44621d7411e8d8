#include <QMdiSubWindow>

#include "screens/befehle/einmal_oeffnen.h"
#include "screens/tagesauswertung.h"
#include "screens/verteilung.h"
#include "screens/zeitraumauswertung.h"
#include "shell/zustand.h"

namespace screens::befehle {
namespace {

// While minimised a screen's caption is its short title.
void kurztitelBeimMinimieren(QMdiSubWindow* rahmen, QString (*titel)(bool minimiert)) {
    if (!rahmen || rahmen->property("titelVerbunden").toBool()) return;
    rahmen->setProperty("titelVerbunden", true);
    QObject::connect(rahmen, &QMdiSubWindow::windowStateChanged, rahmen,
                     [rahmen, titel](Qt::WindowStates, Qt::WindowStates neu) {
                         rahmen->widget()->setWindowTitle(titel(neu.testFlag(Qt::WindowMinimized)));
                     });
}

void tag(Hauptfenster& f) {
    einmalOeffnen<Tagesauswertung>(f, shell::Bildschirm::Tagesauswertung, {0, 0});
    kurztitelBeimMinimieren(f.screen(shell::Bildschirm::Tagesauswertung), &Tagesauswertung::titel);
}

constexpr const char* ZEITRAUM_BEFEHLE[] = {"mnu_woche", "mnu_monat", "mnu_benutz"};

// "&Woche", "&Monat", "&Benutzerdefiniert" (period type 1, 2, 3): the evaluation in that mode; while it
// is open only the command that opened it is enabled.
template <int Art>
void zeitraum(Hauptfenster& f) {
    auto& g = shell::global();
    g.Auswertungsart = Art;
    einmalOeffnen<Auswertung>(f, shell::Bildschirm::Auswertung, {0, 0});
    QMdiSubWindow* rahmen = f.screen(shell::Bildschirm::Auswertung);
    if (!rahmen) return;
    for (int i = 0; i < 3; ++i) g.menue.setzeAktiv(ZEITRAUM_BEFEHLE[i], i + 1 == Art);
    kurztitelBeimMinimieren(rahmen, &Auswertung::titel);
    if (rahmen->property("befehleVerbunden").toBool()) return;
    rahmen->setProperty("befehleVerbunden", true);
    QObject::connect(rahmen, &QObject::destroyed, [] {
        for (const char* b : ZEITRAUM_BEFEHLE) shell::global().menue.setzeAktiv(b, true);
    });
}

const Befehl AUSWERTUNG[] = {
    befehl("mnu_tag", "mnu_tag_Click", tag),
    befehl("mnu_woche", "mnu_woche_Click", zeitraum<1>),
    befehl("mnu_monat", "mnu_monat_Click", zeitraum<2>),
    befehl("mnu_benutz", "mnu_benutz_Click", zeitraum<3>),
    befehl("mnu_verteil", "mnu_verteil_Click",
           [](Hauptfenster& f) {
               einmalOeffnen<Verteilung>(f, shell::Bildschirm::VerteilungInhaltsstoffe, {0, 0});
           }),
};

}  // namespace

void auswertungMenue(Hauptfenster& fenster) { anmelden(fenster, AUSWERTUNG); }

}  // namespace screens::befehle
