#include <QMdiArea>
#include <QMdiSubWindow>

#include "screens/abfrage_inhaltsstoffe.h"
#include "screens/befehle/einmal_oeffnen.h"
#include "screens/bemerkungen.h"
#include "screens/bls_erfassen.h"
#include "screens/nahrung_auswahl.h"
#include "screens/nahrung_komb.h"
#include "screens/persoenliche_datenbank.h"
#include "screens/personendaten.h"
#include "screens/planung.h"
#include "shell/zustand.h"

namespace screens::befehle {

void personendatenOeffnen(Hauptfenster& fenster, Personendaten::Art art) {
    einmalOeffnen(fenster, shell::Bildschirm::Personendaten, [&fenster, art] {
        Personendaten* p = Personendaten::anzeigen(fenster.arbeitsflaeche(), art);
        return qobject_cast<QMdiSubWindow*>(p->parentWidget());
    });
}

namespace {

void nahrungsauswahlOeffnen(Hauptfenster& f) {
    einmalOeffnen(f, shell::Bildschirm::Nahrungsmittelauswahl, [&f] {
        Nahrung_Auswahl* n = Nahrung_Auswahl::anzeigen(f.arbeitsflaeche());
        return qobject_cast<QMdiSubWindow*>(n->parentWidget());
    });
}

}  // namespace

Nahrung_Auswahl* nahrungsauswahlHolen(QWidget* von) {
    if (Nahrung_Auswahl* n = Nahrung_Auswahl::offen()) {
        if (auto* f = qobject_cast<QMdiSubWindow*>(n->parentWidget())) {
            f->showNormal();
            if (f->mdiArea()) f->mdiArea()->setActiveSubWindow(f);
        }
        return n;
    }
    if (auto* haupt = qobject_cast<Hauptfenster*>(von->window())) {
        nahrungsauswahlOeffnen(*haupt);
    } else {
        // A screen shown on its own (tests): the food selection joins its client area.
        QWidget* w = von;
        while (w && !qobject_cast<QMdiArea*>(w)) w = w->parentWidget();
        if (auto* flaeche = qobject_cast<QMdiArea*>(w)) Nahrung_Auswahl::anzeigen(flaeche);
    }
    return Nahrung_Auswahl::offen();
}

namespace {

const Befehl MASKEN[] = {
    befehl("mnu_nahrung_erfassen", "mnu_nahrung_erfassen_Click",
           [](Hauptfenster& f) { nahrungsauswahlOeffnen(f); }),
    befehl("mnu_plan", "mnu_plan_Click",
           [](Hauptfenster& f) { einmalOeffnen<Planung>(f, shell::Bildschirm::Planung, QPoint(0, 0)); }),
    befehl("mnu_nahrung_komb", "mnu_nahrung_komb_Click",
           [](Hauptfenster& f) {
               einmalOeffnen(f, shell::Bildschirm::Nahrungsmittelkombinationen, [&f] {
                   Nahrung_Komb* k = Nahrung_Komb::anzeigen(f.arbeitsflaeche());
                   return qobject_cast<QMdiSubWindow*>(k->parentWidget());
               });
           }),
    befehl("mnu_personen", "mnu_personen_Click",
           [](Hauptfenster& f) {
               personendatenOeffnen(f, Personendaten::Art::Bearbeiten);
               if (Personendaten* p = Personendaten::offen())
                   if (auto* k = p->findChild<QWidget*>(QStringLiteral("Schliessen"))) k->setFocus();
           }),
    befehl("mnu_persdb", "mnu_persdb_Click",
           [](Hauptfenster& f) {
               einmalOeffnen<PersoenlicheDatenbank>(f, shell::Bildschirm::PersoenlicheDatenbank,
                                                    twips(f, 800, 600));
           }),
    befehl("mnu_Inhalt", "mnu_Inhalt_Click",
           [](Hauptfenster& f) {
               einmalOeffnen<Abfrage_Inhaltsstoffe>(f, shell::Bildschirm::AbfrageInhaltsstoffe, QPoint(0, 0));
           }),
    befehl("mnu_erfass", "mnu_erfass_Click",
           [](Hauptfenster& f) {
               einmalOeffnen<BLS_Erfassen>(f, shell::Bildschirm::Nahrungsmittelerfassung, QPoint(0, 0));
           }),
    befehl("mnu_bemerk", "mnu_bemerk_Click",
           [](Hauptfenster& f) {
               einmalOeffnen<Bemerkungen>(f, shell::Bildschirm::Bemerkungen, twips(f, 1600, 1300));
           }),
    // Not in the menu: the first start asks for the person's data through it.
    befehl("personendaten_erstellen", "MDIFORM_LOAD",
           [](Hauptfenster& f) { personendatenOeffnen(f, Personendaten::Art::ErsterStart); }),
};

}  // namespace

void maskenMenue(Hauptfenster& fenster) { anmelden(fenster, MASKEN); }

}  // namespace screens::befehle
