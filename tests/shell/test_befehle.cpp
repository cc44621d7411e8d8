/*
 * Runs the menu command functions against a fake main window and real ini files in a temporary
 * directory. Most tests prepare a file, call a command and then compare three places that have to
 * agree: the global state, the menu as the fake window recorded it, and the key read back from
 * disk. Program settings go to the ini file, while settings of the loaded person go to the fod
 * file. The state is process-wide, so the fixture resets it before and after each of its tests.
 */
#include <gtest/gtest.h>

#include "hilfen.h"
#include "platform/fakes.h"
#include "shell/befehle.h"
#include "shell/fake_hauptfenster.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace shell {
namespace {

using test::schreiben;
using test::TempVerzeichnis;

class Befehle : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because it would otherwise wipe the paths and hooks set below.
        globalZuruecksetzen();
        startHooks() = {};
        setzeIniDatei(ini);
        anmelden(fenster);
        global().Programmverzeichnis = dir / "prog";
        global().Dateipfad = fod;
        schreiben(ini, "[Datenbanken]\nAnzahl=3\n");
        schreiben(fod, "[Modus]\nModus=Fortgeschritten\n[Datenbank]\nAktuell=0\n");
    }
    void TearDown() override {
        startHooks() = {};
        setzeIniDatei(std::nullopt);
        globalZuruecksetzen();
    }
    // Reads the key from disk again, so a test sees what was written and not what is held in
    // memory. A missing key shows up as "<fehlt>".
    std::string wert(const std::string& datei, const char* sektion, const char* schluessel) const {
        std::string w;
        ReadProfileString(sektion, schluessel, "<fehlt>", w, datei);
        return w;
    }

    // Declared before the two paths, which are built from it: members are initialised in order of
    // declaration.
    TempVerzeichnis dir;
    const std::string ini = dir / "vitanor.ini";
    const std::string fod = dir / "eva.fod";
    platform::TestPlattform tp;
    FakeHauptfenster fenster;
};

TEST_F(Befehle, SoundUndReorgSchaltenHakenEinstellungUndSchluessel) {
    // Starting from 1 makes the two switches run in opposite directions: Sound goes on while Reorg
    // goes off.
    global().Reorg = 1;
    mnu_snd_Click();
    mnu_reorg_Click();
    EXPECT_EQ(global().Sound, 1);
    EXPECT_TRUE(fenster.haken.at("mnu_snd"));
    EXPECT_EQ(wert(ini, "Einstellungen", "Sound"), "1");
    EXPECT_EQ(global().Reorg, 0);
    EXPECT_FALSE(fenster.haken.at("mnu_reorg"));
    EXPECT_EQ(wert(ini, "Einstellungen", "Reorg"), "0");
    mnu_snd_Click();
    EXPECT_EQ(wert(ini, "Einstellungen", "Sound"), "0");
    // Writing one key must leave the other sections of the file as they were.
    EXPECT_EQ(wert(ini, "Datenbanken", "Anzahl"), "3");
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

// Each command is a toggle, so two clicks have to restore caption, menu and file. Beginner mode
// also hides mnu_kal. The mode is stored as "Anfaenger", without the umlaut of the caption.
TEST_F(Befehle, ModusUndNahrungsquelleHinUndZurueck) {
    mnu_Modus_Click();
    EXPECT_EQ(fenster.beschriftung.at("mnu_Modus"), "Modus: &Anfänger");
    EXPECT_FALSE(fenster.sichtbar.at("mnu_kal"));
    EXPECT_EQ(wert(fod, "Modus", "Modus"), "Anfaenger");
    mnu_Modus_Click();
    EXPECT_EQ(fenster.beschriftung.at("mnu_Modus"), "Modus: &Fortgeschritten");
    EXPECT_TRUE(fenster.sichtbar.at("mnu_kal"));
    EXPECT_EQ(wert(fod, "Modus", "Modus"), "Fortgeschritten");

    mnu_stddb_Click();
    EXPECT_EQ(fenster.beschriftung.at("mnu_stddb"), "Persönliche &Datenbank");
    EXPECT_EQ(wert(fod, "Datenbank", "Aktuell"), "1");
    EXPECT_EQ(global().vorgaben.quelle, Nahrungsquelle::Persoenlich);
    mnu_stddb_Click();
    EXPECT_EQ(fenster.beschriftung.at("mnu_stddb"), "&BLS II - Datenbank");
    EXPECT_EQ(wert(fod, "Datenbank", "Aktuell"), "0");
}

TEST_F(Befehle, FehlgeschlagenesSchreibenZeigt26UndLaesstDenNeuenZustand) {
    // The directory "fehlt" was never created, so the write has to fail. The mode still changes on
    // the screen, and only the message tells that it was not stored.
    global().Dateipfad = dir / "fehlt/eva.fod";
    mnu_Modus_Click();
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text, "Der Eintrag in die Datei " + dir / "fehlt/eva.fod" +
                                                " war nicht erfolgreich.\nBitte überprüfen Sie die Datei.");
    EXPECT_EQ(tp.meldung.meldungen[0].stil, 48);
    EXPECT_EQ(fenster.beschriftung.at("mnu_Modus"), "Modus: &Anfänger");
}

// Switching on keeps a stored date that is recent and otherwise puts in today, 21.12.2026. The
// date 10.12. is 11 days old and stays; 01.12. is 20 days old and is replaced, as are a missing
// date and the unreadable "abc". The calories are decided separately: a stored value is kept, with
// " 2000 " trimmed, and only a missing one is filled from the current 2300.
TEST_F(Befehle, KalorienautomatikEinschaltenErneuertBezugsdatum) {
    double sollwert = 2300;
    startHooks().ernaehrung.kalorienSollwert = [&] { return sollwert; };
    startHooks().ernaehrung.setzeKalorienSollwert = [&](double k) { sollwert = k; };
    const struct {
        std::string vorher;
        std::string datum;
        std::string kalorien;
    } faelle[] = {
        {"", "21.12.2026", "2300"},
        {"Automatik Datum=10.12.2026 08:00\nKalorien=1950.5\n", "10.12.2026", "1950.5"},
        {"Automatik Datum=01.12.2026\n", "21.12.2026", "2300"},
        {"Automatik Datum=abc\nKalorien= 2000 \n", "21.12.2026", "2000"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.vorher);
        // The command can change this value through the hook, so each case starts from 2300 again.
        // The switch is also reset, because the click toggles it and would otherwise turn it off.
        sollwert = 2300;
        global().vorgaben.Kalorienautomatik = false;
        schreiben(fod, "[Sollwerte]\nAutomatik=0\n" + f.vorher);
        mnu_kal_Click();
        EXPECT_TRUE(fenster.haken.at("mnu_kal"));
        EXPECT_EQ(wert(fod, "Sollwerte", "Automatik"), "1");
        EXPECT_EQ(wert(fod, "Sollwerte", "Automatik Datum"), f.datum);
        EXPECT_EQ(wert(fod, "Sollwerte", "Kalorien"), f.kalorien);
    }
    mnu_kal_Click();
    EXPECT_FALSE(global().vorgaben.Kalorienautomatik);
    EXPECT_EQ(wert(fod, "Sollwerte", "Automatik"), "0");
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

// No answer is queued for the file dialog, which counts as cancelling.
TEST_F(Befehle, OeffnenAbbrechenIstStill) {
    EXPECT_FALSE(mnu_oeffnen_Click());
    EXPECT_TRUE(tp.meldung.meldungen.empty());
    EXPECT_TRUE(fenster.aufrufe.empty());
}

TEST_F(Befehle, OeffnenLaedtUndTraegtEin) {
    const std::string otto = dir / "daten/otto.fod";
    schreiben(otto,
              "[Personendaten]\nVorname=Otto\n[Datenbank]\nDatenbank=\"D00000002\"\nPersDB=00001\n"
              "GeloeschteSaetze=0\n");
    // Starts from the state without a file, so the checks below show that opening brings the menus
    // and the title back.
    aktuelleDateiGeloescht();
    // A screen that could not close (its save failed) keeps the file loaded as it is.
    tp.dateiDialog.antworten.push_back(otto);
    EXPECT_FALSE(mnu_oeffnen_Click([] { return false; }));
    EXPECT_EQ(global().person.Vorname, "");
    EXPECT_NE(wert(ini, "Aktuelle Datei", "Dateipfad"), otto);
    // The refused attempt used up its answer, so the path is queued again.
    tp.dateiDialog.antworten.push_back(otto);
    int geschlossen = 0;
    // The callback closes the open screens and returns whether that worked. Counting its calls
    // shows that it is asked exactly once.
    EXPECT_TRUE(mnu_oeffnen_Click([&] { return ++geschlossen > 0; }));
    EXPECT_EQ(geschlossen, 1);
    EXPECT_TRUE(tp.meldung.meldungen.empty());
    EXPECT_FALSE(global().ohneDatei);
    EXPECT_TRUE(fenster.sichtbar.at("mnu_mask"));
    EXPECT_EQ(fenster.titel, "Vitanor [otto.fod]");
    EXPECT_EQ(global().person.Vorname, "Otto");
    EXPECT_EQ(wert(ini, "Aktuelle Datei", "Dateipfad"), otto);
    EXPECT_EQ(wert(ini, "Aktuelle Datei", "Datei"), "otto.fod");
}

TEST_F(Befehle, LoeschenDerAktuellenDatei) {
    // Marks a screen as open to show that deleting the file clears the flag. Printing is hidden
    // without a file, but mnu_loesch stays visible.
    global().offen[Bildschirm::Planung] = 1;
    aktuelleDateiGeloescht();
    EXPECT_EQ(fenster.titel, "Vitanor [ ]");
    EXPECT_TRUE(global().ohneDatei);
    EXPECT_FALSE(global().offen.offen(Bildschirm::Planung));
    EXPECT_FALSE(fenster.sichtbar.at("mnu_druck_ein"));
    EXPECT_TRUE(fenster.sichtbar.at("mnu_loesch"));
}

// The counter drops by one but not below 1, and a missing entry also ends at 1. The new count
// decides about mnu_neu: 11 becomes 10 and enables it, 12 becomes 11 and leaves it off.
TEST_F(Befehle, DateizaehlerNachLoeschen) {
    const struct {
        std::string vorher;
        std::string nachher;
        bool neuAktiv;
    } faelle[] = {{"Anzahl=1\n", "1", true},
                  {"Anzahl=2\n", "1", true},
                  {"", "1", true},
                  {"Anzahl=11\n", "10", true},
                  {"Anzahl=12\n", "11", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.vorher);
        // Disabled beforehand, so that an enabled entry can only come from the call.
        global().menue.setzeAktiv("mnu_neu", false);
        schreiben(ini, "[Datenbanken]\n" + f.vorher);
        dateizaehlerNachLoeschen();
        EXPECT_EQ(wert(ini, "Datenbanken", "Anzahl"), f.nachher);
        EXPECT_EQ(fenster.aktiv.at("mnu_neu"), f.neuAktiv);
    }
}

// Even an empty selection marks the copy buffer as filled and enables pasting.
TEST_F(Befehle, KopierenAktiviertEinfuegenAuchOhneAuswahl) {
    mnu_kop_Click({}, {}, false);
    EXPECT_TRUE(fenster.aktiv.at("mnu_einfueg"));
    EXPECT_TRUE(global().kopierpuffer.gefuellt());
}

TEST_F(Befehle, Hintergrundbild) {
    // No entry or 1 gives the supplied picture, 2 takes the path after a space or comma unchanged,
    // and 0 gives none. The 12 shows that the whole number is read: its first digit alone would
    // pick the supplied picture.
    const struct {
        std::string einstellung;
        std::optional<std::string> bild;
    } faelle[] = {{"", dir / "prog/bmp/Hintergr.bmp"},
                  {"Bild=1\n", dir / "prog/bmp/Hintergr.bmp"},
                  {"Bild=2 /bilder/berge.bmp\n", "/bilder/berge.bmp"},
                  {"Bild=2,eigen.bmp\n", "eigen.bmp"},
                  {"Bild=0\n", std::nullopt},
                  {"Bild=12\n", std::nullopt}};
    for (const auto& f : faelle) {
        schreiben(ini, "[Einstellungen]\n" + f.einstellung);
        EXPECT_EQ(Hintergrundbild(), f.bild) << f.einstellung;
    }
}

// Due means more than 14 days old: 06.12. is 15 days before today and due, 07.12. is exactly 14
// days and not yet. With the automatic switched off, even a date from 2020 is not due.
TEST_F(Befehle, KalorienautomatikFaellig) {
    const struct {
        bool an;
        std::string datum;
        bool faellig;
    } faelle[] = {{true, "06.12.2026", true}, {true, "07.12.2026", false}, {false, "01.01.2020", false}};
    for (const auto& f : faelle) {
        global().vorgaben.Kalorienautomatik = f.an;
        schreiben(fod, "[Sollwerte]\nAutomatik Datum=" + f.datum + "\n");
        EXPECT_EQ(kalorienautomatikFaellig(), f.faellig) << f.datum;  // today is 21.12.2026
    }
}

// The check takes the flags as an argument, so it needs no fixture. It returns the screen that
// blocks the import, or nullopt when the import may go ahead.
TEST(BLSImport, RefusedWhileAScreenShowsFoods) {
    ScreenOpenFlags offen;
    EXPECT_EQ(BLSImportVerhindert(offen), std::nullopt);
    offen[Bildschirm::Personendaten] = 1;
    offen[Bildschirm::Tagesauswertung] = 1;
    EXPECT_EQ(BLSImportVerhindert(offen), std::nullopt);
    for (Bildschirm b : {Bildschirm::Nahrungsmittelauswahl, Bildschirm::Planung, Bildschirm::PersoenlicheDatenbank}) {
        // Fresh flags in each round show that each of the three screens blocks on its own.
        ScreenOpenFlags f;
        f[b] = 1;
        EXPECT_EQ(BLSImportVerhindert(f), b);
    }
}

}  // namespace
}  // namespace shell
