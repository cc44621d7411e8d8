#include "shell/start.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>

#include "shell/datum.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/profil.h"
#include "shell/sperre.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace shell {
namespace {

using platform::MB_AUSRUF;
using platform::MB_STOP;

template <typename F, typename... A>
void aufrufen(const F& hook, A&&... argumente) {
    if (hook) hook(std::forward<A>(argumente)...);
}

// A compaction hook: true when it succeeded or none is installed.
template <typename F, typename... A>
bool gelungen(const F& hook, A&&... argumente) {
    return !hook || hook(std::forward<A>(argumente)...);
}

// A required key of the personal data file is missing (error 38 recovery).
struct PflichtschluesselFehlt {
    std::string sektion, schluessel;
};
// Another program has the personal data file loaded (reported; recovery as for error 38).
struct AnderswoGeoeffnet {};

std::string lesen(Profildatei art, std::string_view sektion, std::string_view schluessel,
                  const std::string& datei) {
    const ProfilSchluessel& s = profilSchluessel(art, sektion, schluessel);
    std::string vorgabe(s.vorgabe);
    if (s.art == Vorgabeart::Berechnet)  // Auswertungszeitraum/Ab
        vorgabe = Datumstext(ausTagesnummer(Tagesnummer(platform::plattform().uhr->heute()) - 30));
    std::string wert;
    ReadProfileString(sektion, schluessel, vorgabe, wert, datei);
    return StripNull(wert);
}

std::string iniLesen(std::string_view sektion, std::string_view schluessel) {
    return lesen(Profildatei::INI, sektion, schluessel, global().ini());
}

std::string fodLesen(std::string_view sektion, std::string_view schluessel) {
    return lesen(Profildatei::FOD, sektion, schluessel, global().Dateipfad);
}

std::optional<std::string>& installation() {
    static std::optional<std::string> programmverzeichnis;
    return programmverzeichnis;
}

// Started from the desktop menu nothing has written a settings file yet: the installation's defaults
// make it a first start. An existing file is never touched, however broken.
void einstellungenAnlegen() {
    const std::string pfad = Profilpfad(global().ini());
    std::error_code fehler;
    if (!installation() || std::filesystem::exists(pfad, fehler) || fehler ||
        !std::filesystem::is_directory(*installation(), fehler))
        return;
    for (const auto& [sektion, schluessel, wert] : VORGABE_EINSTELLUNGEN) {
        const std::string w = wert.empty() ? *installation() : std::string(wert);
        if (!WriteProfileString(sektion, schluessel, w, global().ini())) {
            ShowErrorMessage(MB_AUSRUF, 20);
            return;
        }
    }
}

// Essential settings: without them the program cannot run; error 25 naming the file, no log.
std::string iniPflicht(std::string_view sektion, std::string_view schluessel) {
    std::string wert;
    if (ReadProfileString(sektion, schluessel, "", wert, global().ini()) == 0) {
        ShowErrorMessage(MB_STOP, 25, "Datei: " + Profilpfad(global().ini()));
        programmBeenden();
    }
    return StripNull(wert);
}

std::string fodPflicht(std::string_view sektion, std::string_view schluessel) {
    std::string wert;
    if (ReadProfileString(sektion, schluessel, "", wert, global().Dateipfad) == 0)
        throw PflichtschluesselFehlt{std::string(sektion), std::string(schluessel)};
    return StripNull(wert);
}

// Resetting a counter is bookkeeping after the work is done: a failed write is reported and the
// start-up goes on.
void zaehlerZuruecksetzen(Profildatei datei, std::string_view sektion, std::string_view schluessel) {
    try {
        if (datei == Profildatei::INI)
            EinstellungSchreiben(sektion, schluessel, "0");
        else
            PersonendateiSchreiben(sektion, schluessel, "0");
    } catch (const Laufzeitfehler& f) {
        if (f.profil() == Profilbezug::Keiner) throw;
        ShowErrorMessage(MB_AUSRUF, f.profil() == Profilbezug::Einstellungsdatei ? 20 : 26);
    }
}

bool ueberSchwelle(const std::string& zaehler) { return FuehrendeZahl(zaehler) > REORG_SCHWELLE; }

std::string ohneEndtrenner(std::string pfad) {
    while (pfad.size() > 1 && (pfad.back() == '/' || pfad.back() == '\\')) pfad.pop_back();
    return pfad;
}

std::string dateiname(const std::string& pfad) {
    const auto trenner = pfad.find_last_of("/\\");
    return trenner == std::string::npos ? pfad : pfad.substr(trenner + 1);
}

// A directory holding "BLSII" and "DATEN" (found without regard to letter case).
bool istProgrammverzeichnis(const std::string& pfad) {
    bool bls = false, daten = false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(pfad, ec), ende; !ec && it != ende; it.increment(ec)) {
        std::error_code f;
        if (!it->is_directory(f)) continue;
        const std::string name = it->path().filename().string();
        bls = bls || gleichOhneFall(name, "BLSII");
        daten = daten || gleichOhneFall(name, "DATEN");
    }
    return bls && daten;
}

void tagebuchZaehlerPruefen() {
    if (!ueberSchwelle(fodLesen("Datenbank", "GeloeschteSaetze"))) return;
    if (gelungen(startHooks().daten.tagebuchReorganisieren))
        zaehlerZuruecksetzen(Profildatei::FOD, "Datenbank", "GeloeschteSaetze");
}

void dateiLesen() {
    platform::Sanduhr sanduhr;
    Global& g = global();
    const StartHooks& hooks = startHooks();

    // Two programs saving one person's diary would corrupt it: the second loads nothing of it.
    if (!DatendateiSperren(g.Dateipfad)) {
        platform::plattform().zeiger->zuruecksetzen();
        platform::plattform().meldung->zeigen(AnderswoOffenText(g.Dateipfad), std::string(PRODUKTTITEL),
                                              MB_AUSRUF);
        throw AnderswoGeoeffnet{};
    }

    Person p;
    p.Vorname = fodPflicht("Personendaten", "Vorname");
    p.Nachname = fodLesen("Personendaten", "Nachname");
    p.Geburtsdatum = fodLesen("Personendaten", "Geburtsdatum");
    p.Gewicht = FuehrendeZahl(fodLesen("Personendaten", "Gewicht"));
    p.Groesse = static_cast<int>(std::lround(FuehrendeZahl(fodLesen("Personendaten", "Größe"))));
    p.Geschlecht = fodLesen("Personendaten", "Geschlecht");
    p.KoerperlicheArbeit = fodLesen("Personendaten", "Körperliche Arbeit");
    g.person = p;

    setzeOhneDatei(false);

    Dateivorgaben& v = g.vorgaben;
    v.modus = fodLesen("Modus", "Modus") == "Anfaenger" ? Modus::Anfaenger : Modus::Fortgeschritten;
    g.menue.setzeModus(v.modus);
    v.quelle =
        fodLesen("Datenbank", "Aktuell") == "0" ? Nahrungsquelle::Standard : Nahrungsquelle::Persoenlich;
    g.menue.setzeNahrungsquelle(v.quelle);
    v.GewichtZeitraum = FuehrendeZahl(fodLesen("Gewicht", "Zeitraum"));
    v.GewichtAbDatum = fodLesen("Gewicht", "Ab Datum");
    v.Kalorienautomatik = FuehrendeZahl16(fodLesen("Sollwerte", "Automatik")) == 1;
    g.menue.setzeHaken("mnu_kal", v.Kalorienautomatik);
    v.AuswertungAb = fodLesen("Auswertungszeitraum", "Ab");
    v.AuswertungBis = fodLesen("Auswertungszeitraum", "Bis");
    v.MaxAnzahl = FuehrendeZahl16(fodLesen("Inhaltsstoffsuche", "MaxAnzahl"));

    // The stored tag is "D" + the diary name; the reader has removed its quotes.
    const std::string tag = fodPflicht("Datenbank", "Datenbank");
    v.AktuelleDatenbank = tag.substr(ersteZeichen(tag, 1).size());
    v.PersDB = fodPflicht("Datenbank", "PersDB");
    aufrufen(hooks.daten.persDbKatalogFuellen, v.PersDB);
    aufrufen(hooks.daten.tagebuchPruefen);
    fodPflicht("Datenbank", "GeloeschteSaetze");
    tagebuchZaehlerPruefen();

    std::optional<platform::Datum> automatikDatum;
    if (v.Kalorienautomatik) {
        fodPflicht("Sollwerte", "Kalorien");
        const std::string text = fodPflicht("Sollwerte", "Automatik Datum");
        automatikDatum = DatumLesen(text.substr(0, text.find(' ')));
        if (!automatikDatum) throw Laufzeitfehler(UNGUELTIGES_DATUM, "Automatik Datum: " + text);
    }
    aufrufen(hooks.ernaehrung.sollwerteBerechnen);
    if (v.Kalorienautomatik) {
        // At most one run per load: a refusal leaves the date as it was, and the reminder would run the
        // automatic again and show the same message a second time.
        if (Tagesnummer(platform::plattform().uhr->heute()) - Tagesnummer(*automatikDatum) > 14)
            aufrufen(hooks.ernaehrung.kalorienautomatik);
        else
            g.hauptfenster().erinnerungStarten();
    }
    tagebuchZaehlerPruefen();

    g.person.Name = g.person.Vorname + " " + g.person.Nachname;
}

// Loading failed in a way no other file can mend: log, error 18, end.
[[noreturn]] void ladenAbbrechen(std::string_view prozedur, int nummer) {
    if (nummer != AlreadyReported) {
        const bool laden = prozedur == "DATEI_LADEN";
        const std::string parameter =
            laden && nummer == UNGUELTIGES_DATUM ? "Datum: " + global().person.Geburtsdatum : "";
        LogFile(laden ? "Lib" : "LIB", prozedur, parameter, nummer);
    }
    ShowErrorMessage(MB_STOP, 18);
    programmBeenden();
}

// Runs `schritt`; any failure but ProgrammEnde ends the program through ladenAbbrechen.
template <typename F>
auto abgesichert(std::string_view prozedur, F&& schritt) -> decltype(schritt()) {
    try {
        return schritt();
    } catch (const Laufzeitfehler& f) {
        ladenAbbrechen(prozedur, f.nummer());
    } catch (const std::bad_alloc&) {
        ladenAbbrechen(prozedur, KEIN_SPEICHER);
    } catch (const std::exception&) {
        ladenAbbrechen(prozedur, 5);
    }
}

std::string ladefehlerText(const std::string& pfad, const PflichtschluesselFehlt& fehlt) {
    std::error_code ec;
    std::string grund;
    if (!std::filesystem::exists(pfad, ec))
        grund = "Die Datei fehlt.";
    else if (!std::ifstream(pfad, std::ios::binary))
        grund = "Grund: Die Datei kann nicht gelesen werden.";
    else
        grund = "Grund: Der Eintrag \"" + fehlt.schluessel + "\" im Abschnitt [" + fehlt.sektion +
                "] fehlt; die Datei ist beschädigt oder keine Vitanor-Datendatei.";
    return DatendateiFehlerText(pfad, grund, true);
}

// Error 38: offer another file. Only a file that loads becomes the settings file's current file.
// A file open in another program has had its own message instead (no `fehlt`).
bool ladenFehler(const std::optional<PflichtschluesselFehlt>& fehlt) {
    return abgesichert("Laden_Fehler", [&fehlt] {
        Global& g = global();
        g.vorgaben.Kalorienautomatik = false;
        g.menue.setzeHaken("mnu_kal", false);
        if (fehlt)
            platform::plattform().meldung->zeigen(ladefehlerText(g.Dateipfad, *fehlt),
                                                  std::string(PRODUKTTITEL), MB_STOP);
        g.hauptfenster().setzeTitel(std::string(PRODUKTTITEL));
        const std::optional<std::string> wahl = platform::plattform().dateiDialog->oeffnen(oeffnenDialog());
        if (!wahl) {
            setzeOhneDatei(true);
            return false;
        }
        g.Dateipfad = *wahl;
        g.Datei = dateiname(*wahl);
        g.hauptfenster().setzeTitel(fenstertitel(g.Datei));
        if (!DATEI_LADEN()) return false;
        try {
            EinstellungSchreiben("Aktuelle Datei", "Dateipfad", g.Dateipfad);
            EinstellungSchreiben("Aktuelle Datei", "Datei", g.Datei);
        } catch (const Laufzeitfehler& f) {
            if (f.profil() == Profilbezug::Keiner) throw;
            ShowErrorMessage(MB_AUSRUF, 20);
        }
        return true;
    });
}

void starten() {
    Global& g = global();
    Hauptfenster& f = g.hauptfenster();
    const StartHooks& hooks = startHooks();
    platform::Klang& klang = *platform::plattform().klang;

    f.setzePosition(0, 0);
    f.setzeTitel(std::string(PRODUKTTITEL));
    einstellungenAnlegen();

    g.Dateizaehler = FuehrendeZahl16(std::to_string(ReadProfileInt("Datenbanken", "Anzahl", 1, g.ini())));
    if (g.Dateizaehler > MAX_DATEIEN) g.menue.setzeAktiv("mnu_neu", false);

    g.Programmverzeichnis = ohneEndtrenner(iniPflicht("Programmverzeichnis", "Programm"));
    // Any other directory would receive the error log and the program's files: error 7 with the path.
    if (!istProgrammverzeichnis(g.Programmverzeichnis)) {
        platform::plattform().meldung->zeigen(
            Meldungstext(Katalog::Fehler, 7, {}) + "\n" + g.Programmverzeichnis, std::string(PRODUKTTITEL),
            MB_STOP);
        programmBeenden();
    }
    g.FehlerLogPfad = g.Programmverzeichnis + "/" + std::string(FEHLERLOG);

    g.Sound = FuehrendeZahl16(iniLesen("Einstellungen", "Sound"));
    g.menue.setzeHaken("mnu_snd", g.Sound != 0);
    g.Reorg = FuehrendeZahl16(iniLesen("Einstellungen", "Reorg"));
    g.menue.setzeHaken("mnu_reorg", g.Reorg != 0);
    g.Protokollmodus = FuehrendeZahl16(iniLesen("Einstellungen", "Error"));
    g.ListColor = FuehrendeZahl16(iniLesen("Einstellungen", "ListColor"));

    if (g.Sound) klang.spielen(g.unterProgramm(VERZ_KLAENGE, "snd1.wav"), platform::Wiedergabe::Schleife);

    for (std::size_t i = 0; i < MAHLZEITEN.size(); ++i) g.Mahlzeit[i + 1] = MAHLZEITEN[i];
    setzeOhneDatei(false);
    aufrufen(hooks.daten.datenbankPfadeFuellen);

    aufrufen(hooks.ernaehrung.umrechnungsfaktorenFuellen);
    for (std::size_t i = 0; i < LEGENDEN_STIFTE.size(); ++i) g.LegendPens[i + 1] = LEGENDEN_STIFTE[i];

    for (std::size_t i = 0; i < FELDNAMEN.size(); ++i) g.Feldname[i + 1] = FELDNAMEN[i];
    for (std::size_t i = 0; i < WOCHENTAGE.size(); ++i) g.Wochentag[i + 1] = WOCHENTAGE[i];

    if (g.Dateizaehler == 1) {
        g.menue.setzeAktiv("mnu_personen", false);
        g.menue.setzeErsterStart(true);
        f.personendatenErstellen();
    } else {
        g.Dateipfad = iniPflicht("Aktuelle Datei", "Dateipfad");
        g.Datei = iniPflicht("Aktuelle Datei", "Datei");
        f.setzeTitel(fenstertitel(g.Datei));

        for (int bereich = 1; bereich <= ANZAHL_BEREICHE; ++bereich) {
            const std::string schluessel = zaehlerSchluessel(bereich);
            if (!ueberSchwelle(iniLesen("Geloeschte Saetze", schluessel))) continue;
            if (gelungen(hooks.daten.bereichReorganisieren, bereich))
                zaehlerZuruecksetzen(Profildatei::INI, "Geloeschte Saetze", schluessel);
        }
        // A compaction that failed keeps its counter or mark, so the next start tries again.
        if (FuehrendeZahl(iniLesen("Datenbanken", "PersReorg")) == 1 &&
            gelungen(hooks.daten.persoenlicheDatenbankenReorganisieren))
            zaehlerZuruecksetzen(Profildatei::INI, "Datenbanken", "PersReorg");

        f.hintergrundZeigen();
        DATEI_LADEN();
    }

    if (g.Sound) klang.spielen(g.unterProgramm(VERZ_KLAENGE, "snd2.wav"), platform::Wiedergabe::Synchron);

    g.gewichtssystem =
        iniLesen("Einstellungen", "GewichtSys") == "BROCA" ? Gewichtssystem::BROCA : Gewichtssystem::BMI;
}

}  // namespace

void setzeInstallation(std::optional<std::string> programmverzeichnis) {
    installation() = std::move(programmverzeichnis);
}

StartHooks& startHooks() {
    static StartHooks hooks;
    return hooks;
}

namespace {
// The data files start beside the current one, which the user placed where he keeps them.
std::string datendateiVerzeichnis() {
    return std::filesystem::path(global().Dateipfad).parent_path().string();
}
}  // namespace

// Error 38 stays the first line; the user learns which file failed, why, and what he can do.
std::string DatendateiFehlerText(const std::string& pfad, const std::string& grund, bool dialogFolgt) {
    return Meldungstext(Katalog::Fehler, 38, {}) + "\n\nDatei: " + pfad + "\n" + grund + "\n\n" +
           (dialogFolgt ? "Wählen Sie im folgenden Fenster eine andere Datendatei (*.fod)"
                        : "Öffnen Sie eine andere Datendatei (Datei – Öffnen...)") +
           " oder spielen Sie Ihre letzte Datensicherung ein (Datei – Datensicherung einspielen...).";
}

platform::DateiDialogAnfrage oeffnenDialog() {
    return {"Datei öffnen", "FOD (*.fod)", datendateiVerzeichnis(), "*.fod"};
}
platform::DateiDialogAnfrage loeschenDialog() {
    return {"Datei löschen", "*.fod", datendateiVerzeichnis(), "*.fod"};
}
platform::DateiDialogAnfrage importDialog() {
    return {"persönliche Datenbank importieren", "Persönl. Datenbank(*.per)", "", "*.per"};
}

void setzeOhneDatei(bool an) {
    if (an) DatendateiFreigeben();
    global().ohneDatei = an;
    global().menue.setzeOhneDatei(an);
}

std::string fenstertitel(const std::string& datei) { return std::string(PRODUKTTITEL) + " [" + datei + "]"; }

bool DATEI_LADEN() {
    try {
        abgesichert("DATEI_LADEN", [] { dateiLesen(); });
        return true;
    } catch (const PflichtschluesselFehlt& fehlt) {
        return ladenFehler(fehlt);
    } catch (const AnderswoGeoeffnet&) {
    }
    return ladenFehler(std::nullopt);
}

void MDIForm_Load(Hauptfenster& fenster) {
    anmelden(fenster);
    StandardFehlerpfad({"MDIFORM1", "MDIFORM_LOAD", "unbekannt", 18, MB_STOP, true}, [] { starten(); });
}

}  // namespace shell
