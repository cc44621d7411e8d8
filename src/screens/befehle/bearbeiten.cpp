#include <QMdiArea>
#include <QMdiSubWindow>

#include "screens/befehle/befehle.h"
#include "screens/befehle/einmal_oeffnen.h"
#include "screens/nahrungsmittelsuche.h"
#include "screens/hauptfenster.h"
#include "screens/nahrung_auswahl.h"
#include "shell/befehle.h"
#include "shell/zustand.h"

namespace screens::befehle {
namespace {

// Kopieren and Einfügen work on the food selection screen when it is the active child window.
Nahrung_Auswahl* aktiveAuswahl(Hauptfenster& fenster) {
    QMdiSubWindow* aktiv = fenster.arbeitsflaeche()->activeSubWindow();
    return aktiv ? qobject_cast<Nahrung_Auswahl*>(aktiv->widget()) : nullptr;
}

void kopieren(Hauptfenster& fenster) {
    Nahrung_Auswahl* n = aktiveAuswahl(fenster);
    if (!n) return;
    // The screen already maps its selected lines to entries in list order.
    const std::vector<shell::Eintrag> eintraege = n->ausgewaehlteEintraege();
    std::vector<shell::Auswahlzeile> alle;
    for (std::size_t i = 0; i < eintraege.size(); ++i) alle.push_back({static_cast<int>(i), eintraege[i].Name});
    shell::mnu_kop_Click(eintraege, alle, true);
}

const Befehl BEARBEITEN[] = {
    {"mnu_kop", "mnu_kop_Click", kopieren},
    {"mnu_einfueg", "mnu_einfueg_Click",
     [](Hauptfenster& f) {
         if (Nahrung_Auswahl* n = aktiveAuswahl(f)) n->eintraegeEinfuegen(shell::global().kopierpuffer.eintraege());
     }},
    {"mnu_such", "mnu_such_Click",
     [](Hauptfenster& f) {
         einmalOeffnen<Nahrungsmittelsuche>(f, shell::Bildschirm::Nahrungsmittelsuche, twips(f, 2000, 800));
     }},
};

}  // namespace

void bearbeitenMenue(Hauptfenster& fenster) { anmelden(fenster, BEARBEITEN); }

}  // namespace screens::befehle
