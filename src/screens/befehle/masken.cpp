#include <QMdiSubWindow>

#include "screens/befehle/einmal_oeffnen.h"
#include "screens/bemerkungen.h"
#include "screens/nahrung_auswahl.h"
#include "screens/nahrung_komb.h"
#include "screens/personendaten.h"
#include "shell/zustand.h"

namespace screens::befehle {

void personendatenOeffnen(Hauptfenster& fenster, Personendaten::Art art) {
    einmalOeffnen(fenster, shell::Bildschirm::Personendaten, [&fenster, art] {
        Personendaten* p = Personendaten::anzeigen(fenster.arbeitsflaeche(), art);
        return qobject_cast<QMdiSubWindow*>(p->parentWidget());
    });
}

namespace {

const Befehl MASKEN[] = {
    {"mnu_nahrung_erfassen", "mnu_nahrung_erfassen_Click",
     [](Hauptfenster& f) {
         einmalOeffnen(f, shell::Bildschirm::Nahrungsmittelauswahl, [&f] {
             Nahrung_Auswahl* n = Nahrung_Auswahl::anzeigen(f.arbeitsflaeche());
             return qobject_cast<QMdiSubWindow*>(n->parentWidget());
         });
     }},
    {"mnu_nahrung_komb", "mnu_nahrung_komb_Click",
     [](Hauptfenster& f) {
         einmalOeffnen(f, shell::Bildschirm::Nahrungsmittelkombinationen, [&f] {
             Nahrung_Komb* k = Nahrung_Komb::anzeigen(f.arbeitsflaeche());
             return qobject_cast<QMdiSubWindow*>(k->parentWidget());
         });
     }},
    {"mnu_personen", "mnu_personen_Click",
     [](Hauptfenster& f) {
         personendatenOeffnen(f, Personendaten::Art::Bearbeiten);
         if (Personendaten* p = Personendaten::offen())
             if (auto* k = p->findChild<QWidget*>(QStringLiteral("Schliessen"))) k->setFocus();
     }},
    {"mnu_bemerk", "mnu_bemerk_Click",
     [](Hauptfenster& f) {
         einmalOeffnen<Bemerkungen>(f, shell::Bildschirm::Bemerkungen, twips(f, 1600, 1300));
     }},
    // Not in the menu: the first start asks for the person's data through it.
    {"personendaten_erstellen", "MDIFORM_LOAD",
     [](Hauptfenster& f) { personendatenOeffnen(f, Personendaten::Art::ErsterStart); }},
};

}  // namespace

void maskenMenue(Hauptfenster& fenster) { anmelden(fenster, MASKEN); }

}  // namespace screens::befehle
