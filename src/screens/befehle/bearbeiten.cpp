#include <QMdiArea>
#include <QMdiSubWindow>

#include "screens/befehle/befehle.h"
#include "screens/befehle/einmal_oeffnen.h"
#include "screens/hauptfenster.h"
#include "screens/nahrung_auswahl.h"
#include "screens/nahrung_komb.h"
#include "screens/nahrungsmittelsuche.h"
#include "shell/befehle.h"
#include "shell/zustand.h"

namespace screens::befehle {
namespace {

// Kopieren and Einfügen work on the active child window: the food selection screen (both) or the
// combination editor (Einfügen).
template <class Maske>
Maske* aktiverBildschirm(Hauptfenster& fenster) {
    QMdiSubWindow* aktiv = fenster.arbeitsflaeche()->activeSubWindow();
    return aktiv ? qobject_cast<Maske*>(aktiv->widget()) : nullptr;
}

Nahrung_Auswahl* aktiveAuswahl(Hauptfenster& fenster) { return aktiverBildschirm<Nahrung_Auswahl>(fenster); }

void kopieren(Hauptfenster& fenster) {
    Nahrung_Auswahl* n = aktiveAuswahl(fenster);
    if (!n) return;
    // The screen already maps its selected lines to entries in list order.
    const std::vector<shell::Eintrag> eintraege = n->ausgewaehlteEintraege();
    std::vector<shell::Auswahlzeile> alle;
    for (std::size_t i = 0; i < eintraege.size(); ++i)
        alle.push_back({static_cast<int>(i), eintraege[i].Name});
    shell::mnu_kop_Click(eintraege, alle, true);
}

const Befehl BEARBEITEN[] = {
    befehl("mnu_kop", "mnu_kop_Click", kopieren),
    befehl("mnu_einfueg", "mnu_einfueg_Click",
           [](Hauptfenster& f) {
               const auto& puffer = shell::global().kopierpuffer.eintraege();
               if (Nahrung_Auswahl* n = aktiveAuswahl(f))
                   n->eintraegeEinfuegen(puffer);
               else if (Nahrung_Komb* k = aktiverBildschirm<Nahrung_Komb>(f))
                   k->eintraegeEinfuegen(puffer);
           }),
    befehl("mnu_such", "mnu_such_Click",
           [](Hauptfenster& f) {
               einmalOeffnen<Nahrungsmittelsuche>(f, shell::Bildschirm::Nahrungsmittelsuche,
                                                  twips(f, 2000, 800));
           }),
};

}  // namespace

void bearbeitenMenue(Hauptfenster& fenster) { anmelden(fenster, BEARBEITEN); }

}  // namespace screens::befehle
