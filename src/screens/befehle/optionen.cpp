#include <QMdiSubWindow>

#include "nutrition/tabellen.h"
#include "screens/auswertungszeitraum.h"
#include "screens/befehle/befehle.h"
#include "screens/gewichtsbeobachtung.h"
#include "screens/hauptfenster.h"
#include "screens/kalorienautomatik.h"
#include "screens/kombination.h"
#include "screens/nahrung_auswahl.h"
#include "screens/persdb_dialoge.h"
#include "screens/sollwerte.h"
#include "shell/befehle.h"
#include "shell/zustand.h"

namespace screens::befehle {
namespace {

// A modal dialog of the options over the main window.
template <class Dialog>
void dialog(Hauptfenster& f) {
    platform::Sanduhr sanduhr;
    Dialog d(&f);
    platform::plattform().zeiger->zuruecksetzen();
    d.exec();
}

// The bookkeeping commands live in the shell and run their own failure path.
const Befehl OPTIONEN[] = {
    befehl("mnu_gewicht", "mnu_gewicht_Click", dialog<Gewichtsbeobachtung>),
    befehl("mnu_auswert_zeit", "mnu_auswert_zeit_Click",
           [](Hauptfenster& f) {
               platform::Sanduhr sanduhr;
               Auswertungszeitraum d(&f);
               platform::plattform().zeiger->zuruecksetzen();
               // The evaluation takes the new period when it is opened again.
               if (d.exec() == QDialog::Accepted)
                   if (QMdiSubWindow* a = f.screen(shell::Bildschirm::Auswertung)) a->close();
           }),
    befehl("mnu_stdleg", "mnu_stdleg_Click", dialog<Standardlegende>),
    befehl("mnu_soll", "mnu_soll_Click",
           [](Hauptfenster& f) {
               platform::Sanduhr sanduhr;
               Sollwerte d({}, {}, &f);
               platform::plattform().zeiger->zuruecksetzen();
               d.exec();
           }),
    befehl("mnu_komb", "mnu_komb_Click", dialog<Kombination_Dialog>),
    befehl("mnu_persdb_select", "mnu_persdb_select_Click",
           [](Hauptfenster& f) { PersDBDialog::auswaehlen(&f); }),
    befehl("mnu_kal", nullptr, [](Hauptfenster&) { shell::mnu_kal_Click(); }),
    befehl("mnu_reorg", nullptr, [](Hauptfenster&) { shell::mnu_reorg_Click(); }),
    befehl("mnu_stddb", nullptr, [](Hauptfenster&) { shell::mnu_stddb_Click(); }),
    befehl("mnu_snd", nullptr, [](Hauptfenster&) { shell::mnu_snd_Click(); }),
    befehl("mnu_Modus", nullptr, [](Hauptfenster&) { shell::mnu_Modus_Click(); }),
};

}  // namespace

void optionenMenue(Hauptfenster& fenster) {
    anmelden(fenster, OPTIONEN);
    // A new observation period: the weight curve of the open food selection follows it.
    Gewichtsbeobachtung::kurveNeu() = [](int, const std::string&) {
        if (Nahrung_Auswahl* n = Nahrung_Auswahl::offen()) n->gewichtskurveNeu();
    };
    // The calorie automatic shows its result and its reminder over the main window.
    lib::SetzeKalAutomatikAnzeige(
        [&fenster](const lib::KalAutomatikErgebnis& e) { Kalorienautomatik::zeigen(e, &fenster); });
    QObject::connect(&fenster, &Hauptfenster::erinnerungFaellig, &fenster,
                     [] { Kalorienautomatik::erinnerung(); });
}

}  // namespace screens::befehle
