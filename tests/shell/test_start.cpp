#include <gtest/gtest.h>

#include "hilfen.h"
#include "platform/fakes.h"
#include "shell/fake_hauptfenster.h"
#include "shell/datum.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace shell {
namespace {

using test::lesen;
using test::schreiben;
using test::TempVerzeichnis;

std::string fehler25(const std::string& ini) {
    return "Fehler in VITANOR.INI!\nDatei: " + ini + "\nDas Programm wird beendet.";
}
constexpr const char* FEHLER18 = "Unbehebbarer Programmfehler! - Programm wird abgebrochen";
constexpr const char* FEHLER38 = "Datei kann nicht geladen werden";

// A program directory, a settings file naming it and one personal data file.
class Start : public testing::Test {
protected:
    void SetUp() override {
        globalZuruecksetzen();
        startHooks() = {};
        setzeIniDatei(ini);
        std::filesystem::create_directories(dir / "prog/wav");
        std::filesystem::create_directories(dir / "prog/BLSII");
        std::filesystem::create_directories(dir / "prog/daten");
        startHooks().daten.bereichReorganisieren = [this](int b) {
            reorganisiert.push_back(b);
            return true;
        };
        startHooks().daten.persDbKatalogFuellen = [this](const std::string& nr) { persDb = nr; };
        startHooks().daten.tagebuchReorganisieren = [this] { return ++tagebuch > 0; };
        startHooks().ernaehrung.kalorienautomatik = [this] { ++automatik; };
    }
    void TearDown() override {
        setzeIniDatei(std::nullopt);
        setzeInstallation(std::nullopt);
        startHooks() = {};
        globalZuruecksetzen();
    }

    void einstellungen(const std::string& zusatz, const std::string& anzahl = "Anzahl=2\n") {
        schreiben(ini, "[Programmverzeichnis]\nProgramm=" + dir / "prog" + "/\n[Datenbanken]\n" + anzahl +
                           "[Aktuelle Datei]\nDateipfad=" + fod + "\nDatei=eva.fod\n" + zusatz);
    }

    static std::string personendatei(
        const std::string& zusatz = "",
        const std::string& datenbank = "Datenbank=\"D00000001\"\nPersDB = 00003\n") {
        return "[******]\n \n[Personendaten]\nVorname=Eva\nNachname=Muster\nGeburtsdatum=12.05.1970\n"
               "Gewicht=61.5\nGröße=168\nGeschlecht=2\nKörperliche Arbeit=1\n \n[Gewicht]\nZeitraum= 1\n \n"
               "[Sollwerte]\nAutomatik= 0\n \n[Modus]\nModus = Fortgeschritten\n \n[Datenbank]\n" +
               datenbank + "GeloeschteSaetze = 0\n" + zusatz;
    }

    std::vector<std::string> texte() const {
        std::vector<std::string> t;
        for (const auto& m : tp.meldung.meldungen) t.push_back(m.text);
        return t;
    }
    // The messages' first lines: the catalogue texts, without what a message adds below them.
    std::vector<std::string> ersteZeilen() const {
        std::vector<std::string> t = texte();
        for (std::string& z : t) z = z.substr(0, z.find('\n'));
        return t;
    }
    bool hat(const std::string& aufruf) const {
        return std::find(fenster.aufrufe.begin(), fenster.aufrufe.end(), aufruf) != fenster.aufrufe.end();
    }
    std::string iniWert(const std::string& sektion, const std::string& schluessel) const {
        std::string w;
        ReadProfileString(sektion, schluessel, "<fehlt>", w, ini);
        return w;
    }

    TempVerzeichnis dir;
    const std::string ini = dir / "vitanor.ini";
    const std::string fod = dir / "eva.fod";
    platform::TestPlattform tp;
    FakeHauptfenster fenster;
    std::vector<int> reorganisiert;
    std::string persDb;
    int tagebuch = 0;
    int automatik = 0;
};

TEST_F(Start, LaedtEinstellungenUndPersonendatei) {
    einstellungen("");
    schreiben(fod, personendatei("Aktuell=1\n", "Datenbank=\"D00000001\"\nPersDB=00003\n") +
                       "[Modus]\nModus=Anfaenger\n");  // a later duplicate section is not seen
    MDIForm_Load(fenster);

    const Global& g = global();
    EXPECT_TRUE(tp.meldung.meldungen.empty()) << texte().front();
    EXPECT_EQ(fenster.aufrufe.front(), "position 0 0");
    EXPECT_EQ(fenster.titel, "Vitanor [eva.fod]");
    EXPECT_TRUE(hat("hintergrund"));
    EXPECT_FALSE(hat("erinnerung"));
    EXPECT_EQ(fenster.beendet, 0);
    EXPECT_EQ(g.Programmverzeichnis, dir / "prog");
    EXPECT_EQ(g.FehlerLogPfad, dir / "prog/error.log");
    // No Einstellungen keys: sound off, reorganise at once, no log, list colour 0, BMI.
    EXPECT_EQ(g.Sound, 0);
    EXPECT_EQ(g.Reorg, 1);
    EXPECT_EQ(g.Protokollmodus, 0);
    EXPECT_EQ(g.ListColor, 0);
    EXPECT_EQ(g.gewichtssystem, Gewichtssystem::BMI);
    EXPECT_TRUE(fenster.haken.at("mnu_reorg"));
    EXPECT_FALSE(fenster.haken.at("mnu_snd"));

    EXPECT_EQ(g.person.Name, "Eva Muster");
    EXPECT_EQ(g.person.Gewicht, 61.5);
    EXPECT_EQ(g.person.Groesse, 168);
    EXPECT_EQ(g.person.KoerperlicheArbeit, "1");
    EXPECT_EQ(g.vorgaben.AktuelleDatenbank, "00000001");
    EXPECT_EQ(g.vorgaben.PersDB, "00003");
    EXPECT_EQ(persDb, "00003");
    EXPECT_EQ(g.vorgaben.modus, Modus::Fortgeschritten);
    EXPECT_EQ(g.vorgaben.quelle, Nahrungsquelle::Persoenlich);
    EXPECT_EQ(fenster.beschriftung.at("mnu_stddb"), "persönliche &Datenbank");
    EXPECT_EQ(g.vorgaben.AuswertungAb, "21.11.2026");  // the fake clock's today minus 30 days
    EXPECT_EQ(g.vorgaben.AuswertungBis, "heute");
    EXPECT_EQ(g.vorgaben.MaxAnzahl, 50);
    EXPECT_EQ(g.Feldname[1], "Kalorien");
    EXPECT_EQ(g.Feldname[37], "Purin");
    EXPECT_EQ(g.Wochentag[1], "Sonntag");
    EXPECT_EQ(g.Mahlzeit[3], "Zwischenmahlzeit");
    EXPECT_EQ(g.LegendPens[7].stil, platform::STIFT_STRICHPUNKTPUNKT);
    EXPECT_EQ(g.LegendPens[6].farbe, (platform::Farbe{128, 0, 0}));
    EXPECT_FALSE(g.menue.ersterStart());
    EXPECT_TRUE(fenster.sichtbar.at("mnu_datei"));
    EXPECT_EQ(tp.zeiger.aktiv, false);
}

TEST_F(Start, AnfaengerModusUndBroca) {
    einstellungen("[Einstellungen]\nGewichtSys=BROCA\nListColor=2\n");
    schreiben(fod, personendatei() + "[Modus]\n");
    std::string datei = lesen(fod);
    datei.replace(datei.find("Modus = Fortgeschritten"), 23, "Modus=Anfaenger");
    schreiben(fod, datei);
    MDIForm_Load(fenster);
    EXPECT_EQ(global().vorgaben.modus, Modus::Anfaenger);
    EXPECT_EQ(fenster.beschriftung.at("mnu_Modus"), "Modus: &Anfänger");
    EXPECT_FALSE(fenster.sichtbar.at("mnu_plan"));
    EXPECT_EQ(global().gewichtssystem, Gewichtssystem::BROCA);
    EXPECT_EQ(global().ListColor, 2);
}

TEST_F(Start, ErsterStartAuchMitAktuellerDatei) {
    for (const std::string anzahl : {"", "Anzahl=1\n", "Anzahl= 1 \n"}) {
        SCOPED_TRACE(anzahl);
        globalZuruecksetzen();
        fenster = FakeHauptfenster{};
        einstellungen("", anzahl);
        schreiben(fod, personendatei());
        MDIForm_Load(fenster);
        EXPECT_TRUE(global().menue.ersterStart());
        EXPECT_TRUE(hat("personendaten erstellen"));
        EXPECT_FALSE(hat("hintergrund"));
        EXPECT_EQ(fenster.titel, "Vitanor");
        EXPECT_FALSE(fenster.aktiv.at("mnu_personen"));
        EXPECT_TRUE(fenster.sichtbar.at("mnu_hilfe"));
        EXPECT_TRUE(fenster.sichtbar.at("mnu_beend2"));
        for (const char* oben :
             {"mnu_datei", "mnu_bearbeiten", "mnu_mask", "mnu_auswert", "mnu_option", "mnu_fenster"})
            EXPECT_FALSE(fenster.sichtbar.at(oben)) << oben;
        EXPECT_TRUE(global().person.Vorname.empty());
        EXPECT_EQ(fenster.beendet, 0);
    }
}

TEST_F(Start, DateizaehlerUeber10SperrtNeu) {
    einstellungen("", "Anzahl=12abc\n");
    schreiben(fod, personendatei());
    MDIForm_Load(fenster);
    EXPECT_EQ(global().Dateizaehler, 12);
    EXPECT_FALSE(fenster.aktiv.at("mnu_neu"));
}

TEST_F(Start, FehlendeEssentielleEinstellungZeigt25OhneProtokoll) {
    const struct {
        const char* name;
        std::string inhalt;
    } faelle[] = {
        {"ohneDatei", ""},
        {"ohneProgramm", "[Datenbanken]\nAnzahl=2\n[Einstellungen]\nError=1\n"},
        {"ohneDateipfad",
         "[Programmverzeichnis]\nProgramm=" + dir / "prog" +
             "\n[Datenbanken]\nAnzahl=2\n[Einstellungen]\nError=1\n[Aktuelle Datei]\nDatei=eva.fod\n"},
        {"ohneDatei",
         "[Programmverzeichnis]\nProgramm=" + dir / "prog" +
             "\n[Datenbanken]\nAnzahl=2\n[Einstellungen]\nError=1\n[Aktuelle Datei]\nDateipfad=" + fod +
             "\nDatei=\n"},
    };
    // A broken file stays as it is, even where an installation could fill it.
    std::filesystem::create_directories(dir / "installiert");
    setzeInstallation(dir / "installiert");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        globalZuruecksetzen();
        fenster = FakeHauptfenster{};
        tp.meldung.meldungen.clear();
        schreiben(ini, f.inhalt);
        MDIForm_Load(fenster);
        EXPECT_EQ(lesen(ini), f.inhalt);
        EXPECT_EQ(texte(), std::vector<std::string>{fehler25(ini)});
        EXPECT_EQ(tp.meldung.meldungen[0].stil, 16);
        EXPECT_EQ(fenster.beendet, 1);
        EXPECT_FALSE(hat("hintergrund"));
        EXPECT_FALSE(std::filesystem::exists(dir / "prog/error.log"));
    }
}

// Started from the desktop menu before anything wrote a settings file: the installation's defaults are
// written and the person data screen of a first start opens; without a known installation the start
// ends with error 25 naming the missing file.
TEST_F(Start, OhneEinstellungsdateiDieVorgabenDerInstallation) {
    for (const char* unter : {"installiert/wav", "installiert/BLSII", "installiert/DATEN"})
        std::filesystem::create_directories(dir / unter);
    setzeInstallation(dir / "installiert");
    MDIForm_Load(fenster);
    EXPECT_EQ(texte(), std::vector<std::string>{});
    EXPECT_TRUE(hat("personendaten erstellen"));
    EXPECT_EQ(fenster.beendet, 0);
    EXPECT_EQ(global().Programmverzeichnis, dir / "installiert");
    for (const auto& [sektion, schluessel, wert] : VORGABE_EINSTELLUNGEN)
        EXPECT_EQ(iniWert(std::string(sektion), std::string(schluessel)),
                  wert.empty() ? dir / "installiert" : std::string(wert));

    for (const char* installiert : {"", "fehlt"}) {
        SCOPED_TRACE(installiert);
        std::filesystem::remove(ini);
        globalZuruecksetzen();
        fenster = FakeHauptfenster{};
        tp.meldung.meldungen.clear();
        setzeInstallation(*installiert ? std::optional<std::string>(dir / installiert) : std::nullopt);
        MDIForm_Load(fenster);
        EXPECT_EQ(texte(), std::vector<std::string>{fehler25(ini)});
        EXPECT_EQ(fenster.beendet, 1);
        EXPECT_FALSE(std::filesystem::exists(ini));
    }
}

TEST_F(Start, ZaehlerJeBereichMitKombinationFuerBereich11) {
    einstellungen(
        "[Geloeschte Saetze]\ndb0001=201\ndb0002=200\ndb0005=0201\ndb0010=abc\nKombination=250\n"
        "db0011=999\n[Datenbanken]\nPersReorg=1\n");
    schreiben(fod, personendatei());
    int persReorg = 0;
    startHooks().daten.persoenlicheDatenbankenReorganisieren = [&] { return ++persReorg > 0; };
    MDIForm_Load(fenster);
    EXPECT_EQ(reorganisiert, (std::vector<int>{1, 5, 11}));
    EXPECT_EQ(iniWert("Geloeschte Saetze", "db0001"), "0");
    EXPECT_EQ(iniWert("Geloeschte Saetze", "db0002"), "200");
    EXPECT_EQ(iniWert("Geloeschte Saetze", "db0005"), "0");
    EXPECT_EQ(iniWert("Geloeschte Saetze", "Kombination"), "0");
    EXPECT_EQ(iniWert("Geloeschte Saetze", "db0011"), "999");
    // A second [Datenbanken] section is not seen.
    EXPECT_EQ(persReorg, 0);
    EXPECT_EQ(iniWert("Datenbanken", "PersReorg"), "<fehlt>");
}

TEST_F(Start, PersReorgUndTagebuchZaehler) {
    schreiben(ini, "[Programmverzeichnis]\nProgramm=" + dir / "prog" +
                       "\n[Datenbanken]\nAnzahl=3\nPersReorg=1\n[Aktuelle Datei]\nDateipfad=" + fod +
                       "\nDatei=eva.fod\n");
    std::string datei = personendatei();
    datei.replace(datei.find("GeloeschteSaetze = 0"), 20, "GeloeschteSaetze=0000201");
    schreiben(fod, datei);
    int persReorg = 0;
    startHooks().daten.persoenlicheDatenbankenReorganisieren = [&] { return ++persReorg > 0; };
    MDIForm_Load(fenster);
    EXPECT_EQ(persReorg, 1);
    EXPECT_EQ(iniWert("Datenbanken", "PersReorg"), "0");
    EXPECT_EQ(tagebuch, 1);
    std::string wert;
    ReadProfileString("Datenbank", "GeloeschteSaetze", "", wert, fod);
    EXPECT_EQ(wert, "0");
    EXPECT_NE(lesen(fod).find("[******]\n \n[Personendaten]\n"), std::string::npos);
}

// A failed compaction keeps its counter or mark for the next start.
TEST_F(Start, FehlgeschlageneVerdichtungBleibtVorgemerkt) {
    einstellungen("[Einstellungen]\nError=1\n[Geloeschte Saetze]\ndb0003=300\n", "Anzahl=2\nPersReorg=1\n");
    std::string datei = personendatei();
    datei.replace(datei.find("GeloeschteSaetze = 0"), 20, "GeloeschteSaetze=0000201");
    schreiben(fod, datei);
    startHooks().daten.persoenlicheDatenbankenReorganisieren = [] { return false; };
    startHooks().daten.bereichReorganisieren = [](int) { return false; };
    startHooks().daten.tagebuchReorganisieren = [] { return false; };
    MDIForm_Load(fenster);
    EXPECT_EQ(iniWert("Datenbanken", "PersReorg"), "1");
    EXPECT_EQ(iniWert("Geloeschte Saetze", "db0003"), "300");
    std::string wert;
    ReadProfileString("Datenbank", "GeloeschteSaetze", "", wert, fod);
    EXPECT_EQ(wert, "0000201");
    EXPECT_EQ(fenster.beendet, 0);
}

// Only a directory with "BLSII" and "DATEN" is a program directory: nothing is written elsewhere.
TEST_F(Start, ProgrammverzeichnisOhneBlsUndDatenZeigt7MitDemPfad) {
    std::filesystem::create_directories(dir / "system");
    std::filesystem::create_directories(dir / "halb/BLSII");
    for (const std::string& ort : {dir / "system", dir / "halb", dir / "fehlt"}) {
        SCOPED_TRACE(ort);
        globalZuruecksetzen();
        fenster = FakeHauptfenster{};
        tp.meldung.meldungen.clear();
        schreiben(ini, "[Programmverzeichnis]\nProgramm=" + ort + "\n[Datenbanken]\nAnzahl=2\n"
                       "[Einstellungen]\nError=1\n[Aktuelle Datei]\nDateipfad=" + fod + "\nDatei=eva.fod\n");
        schreiben(fod, personendatei());
        MDIForm_Load(fenster);
        EXPECT_EQ(texte(), std::vector<std::string>{
                               "In der Datei 'VITANOR.INI' ist ein falscher Programmpfad eingetragen!\n" + ort});
        EXPECT_EQ(fenster.beendet, 1);
        EXPECT_FALSE(std::filesystem::exists(ort + "/error.log"));
        EXPECT_EQ(persDb, "");
    }
}

TEST(Datum, VierstelligeJahreGeltenWieGeschrieben) {
    const struct {
        const char* text;
        int jahr;
    } faelle[] = {{"01.01.0001", 1}, {"05.06.0099", 99}, {"05.06.99", 1999}, {"05.06.7", 1907}, {"29.02.2024", 2024}};
    for (const auto& f : faelle) {
        const auto d = DatumLesen(f.text);
        ASSERT_TRUE(d) << f.text;
        EXPECT_EQ(d->jahr, f.jahr) << f.text;
    }
    EXPECT_FALSE(DatumLesen("29.02.0100"));  // the year 100 is no leap year, 2000 would be
}

TEST_F(Start, KlangAusBeruehrtKeineDatei) {
    einstellungen("[Einstellungen]\nSound=0\n");
    schreiben(fod, personendatei());
    MDIForm_Load(fenster);
    EXPECT_TRUE(tp.klang.gespielt.empty());
}

TEST_F(Start, KlangAnSpieltSnd1SchleifeDannSnd2Synchron) {
    for (const std::string anzahl : {"Anzahl=2\n", "Anzahl=1\n"}) {
        SCOPED_TRACE(anzahl);
        globalZuruecksetzen();
        tp.klang.gespielt.clear();
        einstellungen("[Einstellungen]\nSound=1\n", anzahl);
        schreiben(fod, personendatei());
        MDIForm_Load(fenster);
        ASSERT_EQ(tp.klang.gespielt.size(), 2u);
        EXPECT_EQ(tp.klang.gespielt[0].datei, dir / "prog/wav/snd1.wav");
        EXPECT_EQ(tp.klang.gespielt[0].art, platform::Wiedergabe::Schleife);
        EXPECT_EQ(tp.klang.gespielt[1].datei, dir / "prog/wav/snd2.wav");
        EXPECT_EQ(tp.klang.gespielt[1].art, platform::Wiedergabe::Synchron);
        EXPECT_TRUE(global().menue.haken("mnu_snd"));
    }
}

TEST_F(Start, AndererFehlerWirdProtokolliertUndBeendetMit18) {
    einstellungen("[Einstellungen]\nError=1\n");
    schreiben(fod, personendatei());
    startHooks().daten.datenbankPfadeFuellen = [] { throw Laufzeitfehler(53, "portion.dbf"); };
    MDIForm_Load(fenster);
    EXPECT_EQ(texte(), std::vector<std::string>{FEHLER18});
    EXPECT_EQ(tp.meldung.meldungen[0].stil, 16);
    EXPECT_EQ(fenster.beendet, 1);
    EXPECT_EQ(lesen(dir / "prog/error.log"),
              "Datum: 21.12.2026 12:00:00 Modul: MDIFORM1 Prozedur: MDIFORM_LOAD Parameter: unbekannt "
              "Status:  53\r\n");
}

TEST_F(Start, FehlgeschlagenesZuruecksetzenZeigt20UndStartetWeiter) {
    // The settings file's temporary name would be too long: every write fails, reads work.
    const std::string langeIni = dir / std::string(250, 'i');
    setzeIniDatei(langeIni);
    schreiben(langeIni, "[Programmverzeichnis]\nProgramm=" + dir / "prog" +
                            "\n[Datenbanken]\nAnzahl=2\n[Aktuelle Datei]\nDateipfad=" + fod +
                            "\nDatei=eva.fod\n[Geloeschte Saetze]\ndb0003=500\n");
    schreiben(fod, personendatei());
    MDIForm_Load(fenster);
    ASSERT_EQ(texte().size(), 1u);
    EXPECT_EQ(texte()[0].substr(0, 44), "Der Eintrag in die Datei 'VITANOR.INI' war n");
    EXPECT_EQ(tp.meldung.meldungen[0].stil, 48);
    EXPECT_EQ(reorganisiert, std::vector<int>{3});
    EXPECT_TRUE(hat("hintergrund"));
    EXPECT_EQ(global().person.Vorname, "Eva");
    EXPECT_EQ(fenster.beendet, 0);
}

class Laden : public Start {
protected:
    void SetUp() override {
        Start::SetUp();
        einstellungen("[Einstellungen]\nError=1\n");
    }
};

TEST_F(Laden, PflichtschluesselFehltAbbrechenFuehrtInDenZustandOhneDatei) {
    for (const std::string pflicht :
         {"Vorname=Eva\n", "PersDB = 00003\n", "Datenbank=\"D00000001\"\n", "GeloeschteSaetze = 0\n"}) {
        SCOPED_TRACE(pflicht);
        globalZuruecksetzen();
        fenster = FakeHauptfenster{};
        tp.meldung.meldungen.clear();
        std::string datei = personendatei("[Sollwerte]\nAutomatik=1\n");
        datei.erase(datei.find(pflicht), pflicht.size());
        schreiben(fod, datei);
        MDIForm_Load(fenster);
        EXPECT_EQ(ersteZeilen(), std::vector<std::string>{FEHLER38});
        EXPECT_EQ(tp.meldung.meldungen[0].stil, 16);
        ASSERT_FALSE(tp.dateiDialog.anfragen.empty());
        EXPECT_EQ(tp.dateiDialog.anfragen.back().titel, "Datei öffnen");
        EXPECT_EQ(fenster.titel, "Vitanor");
        EXPECT_TRUE(global().ohneDatei);
        EXPECT_FALSE(fenster.sichtbar.at("mnu_mask"));
        EXPECT_FALSE(fenster.sichtbar.at("mnu_imp"));
        EXPECT_TRUE(fenster.sichtbar.at("mnu_oeffnen"));
        EXPECT_FALSE(global().vorgaben.Kalorienautomatik);
        EXPECT_EQ(fenster.beendet, 0);
        EXPECT_FALSE(std::filesystem::exists(dir / "prog/error.log"));
        EXPECT_EQ(iniWert("Aktuelle Datei", "Dateipfad"), fod);
    }
}

// The message names the file, says what is wrong with it and what the user can do.
TEST_F(Laden, LadefehlerNenntDateiGrundUndAusweg) {
    const std::string rat =
        "\n\nWählen Sie im folgenden Fenster eine andere Datendatei (*.fod) oder spielen Sie Ihre letzte "
        "Datensicherung ein (Datei – Datensicherung einspielen...).";
    schreiben(fod, std::string("\x00\xff\x13 kaputt\n", 10));
    MDIForm_Load(fenster);
    EXPECT_EQ(texte(), std::vector<std::string>{FEHLER38 + ("\n\nDatei: " + fod) +
                                                "\nGrund: Der Eintrag \"Vorname\" im Abschnitt [Personendaten] "
                                                "fehlt; die Datei ist beschädigt oder keine Vitanor-Datendatei." +
                                                rat});
    tp.meldung.meldungen.clear();
    std::filesystem::remove(fod);
    globalZuruecksetzen();
    fenster = FakeHauptfenster{};
    MDIForm_Load(fenster);
    EXPECT_EQ(texte(), std::vector<std::string>{FEHLER38 + ("\n\nDatei: " + fod) + "\nDie Datei fehlt." + rat});
}

TEST_F(Laden, PflichtschluesselFehltAndereDateiWirdGeladenUndEingetragen) {
    schreiben(fod, "[Personendaten]\nNachname=Muster\n");
    const std::string zweite = dir / "daten/otto.fod";
    std::string datei = personendatei();
    datei.replace(datei.find("Vorname=Eva"), 11, "Vorname=Otto");
    schreiben(zweite, datei);
    tp.dateiDialog.antworten.push_back(zweite);
    MDIForm_Load(fenster);
    EXPECT_EQ(ersteZeilen(), std::vector<std::string>{FEHLER38});
    EXPECT_EQ(fenster.titel, "Vitanor [otto.fod]");
    EXPECT_EQ(global().person.Vorname, "Otto");
    EXPECT_FALSE(global().ohneDatei);
    EXPECT_EQ(iniWert("Aktuelle Datei", "Dateipfad"), zweite);
    EXPECT_EQ(iniWert("Aktuelle Datei", "Datei"), "otto.fod");
    EXPECT_EQ(fenster.beendet, 0);
}

TEST_F(Laden, UngueltigesDatumProtokolliertGeburtsdatumUnd18) {
    schreiben(fod, personendatei());
    startHooks().ernaehrung.sollwerteBerechnen = [] { throw Laufzeitfehler(UNGUELTIGES_DATUM); };
    MDIForm_Load(fenster);
    EXPECT_EQ(texte(), std::vector<std::string>{FEHLER18});
    EXPECT_EQ(fenster.beendet, 1);
    EXPECT_EQ(lesen(dir / "prog/error.log"),
              "Datum: 21.12.2026 12:00:00 Modul: Lib Prozedur: DATEI_LADEN Parameter: Datum: 12.05.1970 "
              "Status:  223\r\n");
}

TEST_F(Laden, AndererFehlerProtokolliertOhneParameter) {
    schreiben(fod, personendatei());
    startHooks().daten.persDbKatalogFuellen = [](const std::string&) { throw Laufzeitfehler(61); };
    MDIForm_Load(fenster);
    EXPECT_EQ(texte(), std::vector<std::string>{FEHLER18});
    EXPECT_EQ(fenster.beendet, 1);
    EXPECT_EQ(lesen(dir / "prog/error.log"),
              "Datum: 21.12.2026 12:00:00 Modul: Lib Prozedur: DATEI_LADEN Parameter:  Status:  61\r\n");
}

TEST_F(Laden, FehlerInDerWiederherstellungBeendet) {
    schreiben(fod, "[Personendaten]\n");
    tp.dateiDialog.antworten.push_back(dir / "daten/otto.fod");
    startHooks().daten.persDbKatalogFuellen = [](const std::string&) { throw Laufzeitfehler(61); };
    schreiben(dir / "daten/otto.fod", personendatei());
    MDIForm_Load(fenster);
    EXPECT_EQ(ersteZeilen(), (std::vector<std::string>{FEHLER38, FEHLER18}));
    EXPECT_EQ(fenster.beendet, 1);
    EXPECT_EQ(iniWert("Aktuelle Datei", "Dateipfad"), fod);  // the broken choice is not recorded
}

TEST_F(Laden, FehlerImWiederherstellenSelbstWirdAlsLadenFehlerProtokolliert) {
    struct WerfenderDialog final : platform::DateiDialog {
        std::optional<std::string> oeffnen(const platform::DateiDialogAnfrage&) override {
            throw Laufzeitfehler(52);
        }
        std::optional<std::string> speichernUnter(const platform::DateiDialogAnfrage&) override {
            return std::nullopt;
        }
        bool druckerEinrichten() override { return false; }
    } dialog;
    platform::PlattformSicherung sicherung;
    platform::plattform().dateiDialog = &dialog;
    schreiben(fod, "[Personendaten]\n");
    MDIForm_Load(fenster);
    EXPECT_EQ(ersteZeilen(), (std::vector<std::string>{FEHLER38, FEHLER18}));
    EXPECT_EQ(fenster.beendet, 1);
    EXPECT_EQ(lesen(dir / "prog/error.log"),
              "Datum: 21.12.2026 12:00:00 Modul: LIB Prozedur: Laden_Fehler Parameter:  Status:  52\r\n");
}

TEST_F(Laden, Kalorienautomatik) {
    const struct {
        const char* name;
        std::string sollwerte;
        int laeufe;
        bool geladen;
    } faelle[] = {
        {"vor20Tagen", "Automatik=1\nKalorien=2100\nAutomatik Datum=01.12.2026\n", 1, true},
        {"vor14Tagen", "Automatik=1\nKalorien=2100\nAutomatik Datum=07.12.2026 10:00\n", 0, true},
        {"aus", "Automatik=0\nAutomatik Datum=01.01.2000\n", 0, true},
        {"ohneKalorien", "Automatik=1\nAutomatik Datum=01.12.2026\n", 0, false},
        {"ohneDatum", "Automatik=1\nKalorien=2100\n", 0, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        globalZuruecksetzen();
        fenster = FakeHauptfenster{};
        tp.meldung.meldungen.clear();
        automatik = 0;
        int berechnet = 0;
        startHooks().ernaehrung.sollwerteBerechnen = [&] { ++berechnet; };
        std::string datei = personendatei();
        datei.replace(datei.find("Automatik= 0\n"), 13, f.sollwerte);
        schreiben(fod, datei);
        MDIForm_Load(fenster);
        EXPECT_EQ(automatik, f.laeufe);
        EXPECT_EQ(berechnet, f.geladen ? 1 : 0);
        EXPECT_EQ(texte().empty(), f.geladen);
        EXPECT_EQ(fenster.haken.at("mnu_kal"), f.geladen && f.sollwerte.starts_with("Automatik=1"));
        // The reminder only where the load did not run the automatic itself.
        EXPECT_EQ(hat("erinnerung"), f.geladen && f.sollwerte.starts_with("Automatik=1") && f.laeufe == 0);
    }
}

TEST_F(Laden, OeffnenDialog) {
    const platform::DateiDialogAnfrage a = oeffnenDialog();
    EXPECT_EQ(a.titel, "Datei öffnen");
    EXPECT_EQ(a.vorschlag, "*.fod");
    EXPECT_EQ(a.filter, "FOD (*.fod)");
}

TEST(Schluessel, ZaehlerUndVorgaben) {
    EXPECT_EQ(zaehlerSchluessel(1), "db0001");
    EXPECT_EQ(zaehlerSchluessel(10), "db0010");
    EXPECT_EQ(zaehlerSchluessel(11), "Kombination");
    EXPECT_EQ(profilSchluessel(Profildatei::INI, "einstellungen", "reorg").vorgabe, "1");
    EXPECT_EQ(profilSchluessel(Profildatei::FOD, "Inhaltsstoffsuche", "MaxAnzahl").vorgabe, "50");
    EXPECT_EQ(profilSchluessel(Profildatei::FOD, "Sollwerte", "Purin").vorgabe, "");
    EXPECT_EQ(profilSchluessel(Profildatei::INI, "Aktuelle Datei", "Datei").art, Vorgabeart::Pflicht);
    EXPECT_THROW(profilSchluessel(Profildatei::INI, "Einstellungen", "Farbe"), std::invalid_argument);
}

}  // namespace
}  // namespace shell
