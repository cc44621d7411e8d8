#include "shell/befehle.h"

#include <charconv>

#include "shell/datum.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace shell {
namespace {

void befehl(const char* prozedur, const std::function<void()>& rumpf) {
    StandardFehlerpfad({"MDIForm1", prozedur}, rumpf);
}

// Check mark first, then the key: a failed write leaves the changed state, as the user sees it.
void einstellungUmschalten(std::int16_t& einstellung, const char* menuepunkt, const char* schluessel) {
    einstellung = einstellung ? 0 : 1;
    global().menue.setzeHaken(menuepunkt, einstellung != 0);
    EinstellungSchreiben("Einstellungen", schluessel, einstellung ? "1" : "0");
}

std::string lesen(std::string_view sektion, std::string_view schluessel, const std::string& datei) {
    std::string wert;
    ReadProfileString(sektion, schluessel, "", wert, datei);
    return StripNull(wert);
}

// Shortest text that reads back as the same number, with a decimal point: 2100, 2100.5.
std::string zahlText(double wert) {
    char puffer[32];
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, wert);
    return fehler == std::errc{} ? std::string(puffer, ende) : "0";
}

}  // namespace

void mnu_snd_Click() {
    befehl("mnu_snd_Click", [] { einstellungUmschalten(global().Sound, "mnu_snd", "Sound"); });
}

void mnu_reorg_Click() {
    befehl("mnu_reorg_Click", [] { einstellungUmschalten(global().Reorg, "mnu_reorg", "Reorg"); });
}

void mnu_Modus_Click() {
    befehl("mnu_Modus_Click", [] {
        Global& g = global();
        const bool warAnfaenger = g.menue.beschriftung("mnu_Modus") == MODUS_ANFAENGER;
        g.vorgaben.modus = warAnfaenger ? Modus::Fortgeschritten : Modus::Anfaenger;
        g.menue.setzeModus(g.vorgaben.modus);
        PersonendateiSchreiben("Modus", "Modus", warAnfaenger ? "Fortgeschritten" : "Anfaenger");
    });
}

void mnu_stddb_Click() {
    befehl("mnu_stddb_Click", [] {
        Global& g = global();
        const bool warStandard = g.menue.beschriftung("mnu_stddb") == QUELLE_STANDARD;
        g.vorgaben.quelle = warStandard ? Nahrungsquelle::Persoenlich : Nahrungsquelle::Standard;
        g.menue.setzeNahrungsquelle(g.vorgaben.quelle, true);
        PersonendateiSchreiben("Datenbank", "Aktuell", warStandard ? "1" : "0");
    });
}

void mnu_kal_Click() {
    befehl("mnu_kal_Click", [] {
        Global& g = global();
        const ErnaehrungsHooks& hooks = startHooks().ernaehrung;
        bool& an = g.vorgaben.Kalorienautomatik;
        an = !an;
        g.menue.setzeHaken("mnu_kal", an);
        PersonendateiSchreiben("Sollwerte", "Automatik", an ? "1" : "0");
        if (!an) return;

        const platform::Datum heute = platform::plattform().uhr->heute();
        std::string datum = lesen("Sollwerte", "Automatik Datum", g.Dateipfad);
        datum = datum.substr(0, datum.find(' '));
        if (FuehrendeZahl(datum) == 0) {
            datum = Datumstext(heute);
        } else {
            const std::optional<platform::Datum> bezug = DatumLesen(datum);
            if (!bezug) throw Laufzeitfehler(UNGUELTIGES_DATUM, "Automatik Datum: " + datum);
            if (Tagesnummer(heute) - Tagesnummer(*bezug) > 14) datum = Datumstext(heute);
        }
        const std::string kalorien = lesen("Sollwerte", "Kalorien", g.Dateipfad);
        if (!kalorien.empty() && hooks.setzeKalorienSollwert)
            hooks.setzeKalorienSollwert(FuehrendeZahl(kalorien));
        const double sollwert = hooks.kalorienSollwert ? hooks.kalorienSollwert() : FuehrendeZahl(kalorien);
        PersonendateiSchreiben("Sollwerte", "Automatik Datum", datum);
        PersonendateiSchreiben("Sollwerte", "Kalorien", zahlText(sollwert));
    });
}

namespace {

bool ladenUndEintragen(const std::string& pfad) {
    Global& g = global();
    g.Dateipfad = pfad;
    g.Datei = pfad.substr(pfad.find_last_of('/') + 1);
    if (g.ohneDatei) setzeOhneDatei(false);
    g.hauptfenster().setzeTitel(fenstertitel(g.Datei));
    if (!DATEI_LADEN()) return false;
    EinstellungSchreiben("Aktuelle Datei", "Dateipfad", g.Dateipfad);
    EinstellungSchreiben("Aktuelle Datei", "Datei", g.Datei);
    return true;
}

}  // namespace

bool mnu_oeffnen_Click(const std::function<bool()>& vorDemLaden) {
    bool gewaehlt = false;
    StandardFehlerpfad({"MDIForm1", "mnu_oeffnen_Click", "", 18, platform::MB_STOP, true}, [&] {
        const std::optional<std::string> wahl = platform::plattform().dateiDialog->oeffnen(oeffnenDialog());
        if (!wahl) return;
        if (vorDemLaden && !vorDemLaden()) return;
        gewaehlt = true;
        ladenUndEintragen(*wahl);
    });
    return gewaehlt;
}

bool dateiOeffnen(const std::string& pfad) {
    bool geladen = false;
    StandardFehlerpfad({"MDIForm1", "mnu_oeffnen_Click", "", 18, platform::MB_STOP, true},
                       [&] { geladen = ladenUndEintragen(pfad); });
    return geladen;
}

void aktuelleDateiGeloescht() {
    Global& g = global();
    setzeOhneDatei(true);
    g.hauptfenster().setzeTitel(std::string(PRODUKTTITEL) + " [ ]");
    g.offen.alleZuruecksetzen();
}

void dateizaehlerNachLoeschen() {
    befehl("mnu_loesch_Click", [] {
        Global& g = global();
        int anzahl = ReadProfileInt("Datenbanken", "Anzahl", 1, g.ini());
        if (anzahl > 1) --anzahl;
        g.Dateizaehler = FuehrendeZahl16(std::to_string(anzahl));
        EinstellungSchreiben("Datenbanken", "Anzahl", std::to_string(anzahl));
        if (anzahl <= MAX_DATEIEN) g.menue.setzeAktiv("mnu_neu", true);
    });
}

void mnu_kop_Click(const std::vector<Eintrag>& tabelle, const std::vector<Auswahlzeile>& auswahl,
                   bool allesAnzeigen) {
    befehl("mnu_kop_Click", [&] {
        global().kopierpuffer.kopieren(tabelle, auswahl, allesAnzeigen);
        global().menue.setzeAktiv("mnu_einfueg", true);
    });
}

std::optional<std::string> Hintergrundbild() {
    const Global& g = global();
    const std::string bild = lesen("Einstellungen", "Bild", g.ini());
    if (bild.empty() || bild == "1") return g.unterProgramm(VERZ_BILDER, "Hintergr.bmp");
    if (bild.starts_with('2')) return bild.substr(ersteZeichen(bild, 2).size());
    return std::nullopt;
}

bool kalorienautomatikFaellig() {
    const Global& g = global();
    if (!g.vorgaben.Kalorienautomatik) return false;
    const std::string text = lesen("Sollwerte", "Automatik Datum", g.Dateipfad);
    const std::optional<platform::Datum> datum = DatumLesen(text.substr(0, text.find(' ')));
    if (!datum) return false;  // loading has refused such a file already
    return Tagesnummer(platform::plattform().uhr->heute()) - Tagesnummer(*datum) > 14;
}

std::optional<Bildschirm> BLSImportVerhindert(const ScreenOpenFlags& offen) {
    // Screens that list foods or hold entries naming them; the person data, remarks and evaluations
    // read only stored days.
    for (Bildschirm b : {Bildschirm::Nahrungsmittelauswahl, Bildschirm::Planung, Bildschirm::Nahrungsmittelkombinationen,
                         Bildschirm::Nahrungsmittelsuche, Bildschirm::AbfrageInhaltsstoffe,
                         Bildschirm::VerteilungInhaltsstoffe, Bildschirm::Nahrungsmittelerfassung,
                         Bildschirm::PersoenlicheDatenbank})
        if (offen.offen(b)) return b;
    return std::nullopt;
}

}  // namespace shell
