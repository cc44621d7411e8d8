#include "data/datendatei.h"
#include "platform/plattform.h"
#include "screens/befehle/befehle.h"
#include "screens/bls_import_fenster.h"
#include "screens/datensicherung.h"
#include "screens/hauptfenster.h"
#include "screens/kombination.h"
#include "screens/nahrung_auswahl.h"
#include "screens/persdb_dialoge.h"
#include "screens/personendaten.h"
#include "shell/befehle.h"
#include "shell/meldungen.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace screens::befehle {

namespace {

void neu(Hauptfenster& fenster) {
    auto& g = shell::global();
    g.Dateizaehler = static_cast<std::int16_t>(shell::ReadProfileInt("Datenbanken", "Anzahl", 1, g.ini()));
    fenster.screensSchliessen(shell::BEI_DATEIWECHSEL_SCHLIESSEN);
    // A screen whose save asked for on closing failed keeps its data, and Neu waits.
    if (Personendaten::offen() || Nahrung_Auswahl::offen()) return;
    g.offen.geschlossen(shell::Bildschirm::Personendaten);
    personendatenOeffnen(fenster, Personendaten::Art::Neu);
    g.menue.setzeAktiv("mnu_personen", false);
    if (Personendaten* p = Personendaten::offen())
        if (auto* v = p->findChild<QWidget*>(QStringLiteral("Vorname"))) v->setFocus();
}

void loeschen(Hauptfenster& fenster) {
    auto wahl = platform::plattform().dateiDialog->oeffnen(shell::loeschenDialog());
    if (!wahl) return;  // cancel ends the command silently
    if (shell::AskMessage(35, platform::MB_FRAGE | platform::MB_JANEIN, *wahl) != platform::ID_JA) return;
    if (!db::LoeschePerson(*wahl)) return;  // refused or failed: the message was shown
    if (*wahl == shell::global().Dateipfad) {
        shell::aktuelleDateiGeloescht();
        fenster.alleScreensVerwerfen();
    }
    shell::dateizaehlerNachLoeschen();
}

const Befehl DATEI[] = {
    befehl("mnu_neu", "mnu_neu_Click", neu),
    befehl("mnu_oeffnen", nullptr,
           [](Hauptfenster& f) {
               // Before the other file is loaded: a screen saved on its close question saves into the
               // file it shows; one whose save failed keeps its entries, and the file stays.
               shell::mnu_oeffnen_Click(
                   [&f] { return f.screensSchliessen(shell::BEI_DATEIWECHSEL_SCHLIESSEN); });
           }),
    befehl("mnu_loesch", "mnu_loesch_Click", loeschen),
    befehl("mnu_imp", "mnu_imp_Click", [](Hauptfenster& f) { ImportKombination::importieren(&f); }),
    befehl("mnu_imp_pers", "mnu_imp_pers_Click", [](Hauptfenster& f) { PersDBDialog::importieren(&f); }),
    befehl("mnu_exp_pers", "mnu_exp_pers_Click", [](Hauptfenster& f) { PersDBDialog::exportieren(&f); }),
    befehl("mnu_imp_bls", "mnu_imp_bls_Click", [](Hauptfenster& f) { BLSImportStarten(&f); }),
    befehl("mnu_exp_tagebuch", "mnu_exp_tagebuch_Click", exportTagebuch),
    befehl("mnu_sicherung", "mnu_sicherung_Click", sicherung),
    befehl("mnu_sicherung_ein", "mnu_sicherung_ein_Click", sicherungEinspielen),
    befehl("mnu_druck_ein", nullptr,
           [](Hauptfenster&) {
               // Any failure or cancel of the printer set-up is ignored.
               try {
                   platform::plattform().dateiDialog->druckerEinrichten();
               } catch (...) {
               }
           }),
    befehl("mnu_beenden", "mnu_beenden_Click", programmBeenden),
};

}  // namespace

void dateiMenue(Hauptfenster& fenster) { anmelden(fenster, DATEI); }

}  // namespace screens::befehle
