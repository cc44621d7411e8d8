#include <QMdiSubWindow>

#include "screens/befehle/einmal_oeffnen.h"
#include "screens/tagesauswertung.h"
#include "shell/zustand.h"

namespace screens::befehle {
namespace {

void tag(Hauptfenster& f) {
    einmalOeffnen<Tagesauswertung>(f, shell::Bildschirm::Tagesauswertung, {0, 0});
    QMdiSubWindow* rahmen = f.screen(shell::Bildschirm::Tagesauswertung);
    if (!rahmen || rahmen->property("titelVerbunden").toBool()) return;
    rahmen->setProperty("titelVerbunden", true);
    QObject::connect(rahmen, &QMdiSubWindow::windowStateChanged, rahmen,
                     [rahmen](Qt::WindowStates, Qt::WindowStates neu) {
                         rahmen->widget()->setWindowTitle(Tagesauswertung::titel(neu.testFlag(Qt::WindowMinimized)));
                     });
}

const Befehl AUSWERTUNG[] = {
    {"mnu_tag", "mnu_tag_Click", tag},
};

}  // namespace

void auswertungMenue(Hauptfenster& fenster) { anmelden(fenster, AUSWERTUNG); }

}  // namespace screens::befehle
