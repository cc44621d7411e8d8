// New data files, opening one and deleting a person.
#include <gtest/gtest.h>

#include "bestand.h"
#include "data/anmeldung.h"
#include "data/datendatei.h"
#include "data/persdb.h"
#include "data/reorganisation.h"
#include "programmverzeichnis.h"
#include "shell/fake_hauptfenster.h"
#include "shell/start.h"

namespace {

using test::Programmverzeichnis;

const db::Personendaten ERIKA{"Erika", "Müller", "01.02.1960", "65.5", "170", "2", "3"};

class Datendatei : public ::testing::Test {
protected:
    void SetUp() override {
        test::legePersDBKatalogAn();
    }
    void TearDown() override { test::keineOffenenHandles(); }

    bool neu(const std::string& datei) {
        platform::FakeMaske maske("Personendaten");
        return db::NeueDatendatei(maske, (pv.wurzel / datei).string(), ERIKA);
    }
    std::string ini(const std::string& abschnitt, const std::string& schluessel) {
        return db::schale::ReadProfileString(abschnitt, schluessel, "", db::schale::INI_DATEI);
    }
    bool vorhanden(const std::string& name) { return test::fs::exists(pv.daten(name)); }

    Programmverzeichnis pv;
};

TEST_F(Datendatei, ErsteDateiEinerFrischenInstallation) {
    ASSERT_TRUE(neu("erika.fod"));
    EXPECT_EQ(db::AktuelleDatenbank(), "00000001");
    for (const char* n : {"00000001.DBF", "00000001.NDX", "10000001.DBF", "10000001.NDX", "10000001.DBT"})
        EXPECT_TRUE(vorhanden(n)) << n;
    EXPECT_EQ(db::persdb_name_zu_nr(2), "Standard");
    EXPECT_EQ(db::AktuellePersDB, "Standard");
    EXPECT_EQ(test::lies(pv.daten("00002d01.DBF")), test::lies(pv.daten("00001d01.DBF")));

    const std::string erwartet =
        "[******]\r\n \r\n[Personendaten]\r\nVorname=Erika\r\nNachname=Müller\r\nGeburtsdatum=01.02.1960\r\n"
        "Gewicht=65.5\r\nGröße=170\r\nGeschlecht=2\r\nKörperliche Arbeit=3\r\n \r\n[Gewicht]\r\nZeitraum= "
        "1\r\n"
        " \r\n[Sollwerte]\r\nAutomatik= 0\r\n \r\n[Auswertungszeitraum]\r\nAb= 21.11.2026\r\nBis=heute\r\n"
        " \r\n[Inhaltsstoffsuche]\r\nMaxAnzahl=50\r\n \r\n[Standard-Legende]\r\n \r\n[Modus]\r\n"
        "Modus = Fortgeschritten\r\n \r\n[Datenbank]\r\nDatenbank=\"D00000001\"\r\nGeloeschteSaetze = 0\r\n"
        "PersDB = 00002\r\n \r\n[Kombination]\r\nInDatei=0\r\nDatei=\r\nPfad=\r\n \r\n[******]\r\n";
    EXPECT_EQ(test::lies(pv.wurzel / "erika.fod"), erwartet);

    EXPECT_EQ(ini("Datenbanken", "Anzahl"), "2");
    EXPECT_EQ(ini("Aktuelle Datei", "Dateipfad"), (pv.wurzel / "erika.fod").string());
    EXPECT_EQ(ini("Aktuelle Datei", "Datei"), "erika.fod");
    // Read back, the tag loses its quotes, and without its "D" it is the diary name.
    EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "Datenbank", "", (pv.wurzel / "erika.fod").string()),
              "D00000001");
}

TEST_F(Datendatei, BelegterNameNimmtDenErstenFreien) {
    test::schreibe(pv.ini(), "[Datenbanken]\r\nAnzahl=3\r\n");
    test::schreibe(pv.daten("00000003.DBF"), "fremd");
    test::schreibe(pv.daten("00000002.DBF"), "fremd");
    ASSERT_TRUE(neu("zweite.fod"));
    EXPECT_EQ(db::AktuelleDatenbank(), "00000001");
    EXPECT_EQ(test::lies(pv.daten("00000003.DBF")), "fremd");
    EXPECT_EQ(
        db::schale::ReadProfileString("Datenbank", "Datenbank", "", (pv.wurzel / "zweite.fod").string()),
        "D00000001");
    EXPECT_EQ(ini("Datenbanken", "Anzahl"), "4");
}

TEST_F(Datendatei, ErsetzteDateiBehaeltIhrTagebuch) {
    ASSERT_TRUE(neu("erika.fod"));
    ASSERT_TRUE(neu("hans.fod"));
    ASSERT_EQ(db::AktuelleDatenbank(), "00000002");
    test::schreibe(pv.daten("00000002.BAK"), "alt");
    // Replacing Hans's file while Erika's is loaded: Hans's diary is renewed, Erika's stays.
    db::AktuelleDatenbank() = "00000001";
    const auto erikasTagebuch = test::lies(pv.daten("00000001.DBF"));
    test::schreibe(pv.daten("00000001.DBF"), erikasTagebuch + "x");
    ASSERT_TRUE(neu("hans.fod"));
    EXPECT_EQ(db::AktuelleDatenbank(), "00000002");
    EXPECT_FALSE(vorhanden("00000002.BAK"));
    EXPECT_EQ(test::lies(pv.daten("00000001.DBF")), erikasTagebuch + "x");
    EXPECT_EQ(ini("Datenbanken", "Anzahl"), "3");

    // A file without a diary name is created like a new one; nobody's diary is removed.
    test::schreibe(pv.wurzel / "leer.fod", "[Personendaten]\r\nVorname=X\r\n");
    ASSERT_TRUE(neu("leer.fod"));
    EXPECT_EQ(db::AktuelleDatenbank(), "00000003");
    EXPECT_EQ(test::lies(pv.daten("00000001.DBF")), erikasTagebuch + "x");
}

TEST_F(Datendatei, AlleNamenBelegtLegtNichtsAn) {
    test::schreibe(pv.ini(), "[Datenbanken]\r\nAnzahl=5\r\n");
    for (int i = 1; i <= 10; ++i) test::schreibe(pv.daten(db::MitNullen(i, 8) + ".DBF"), "fremd");
    EXPECT_FALSE(neu("elf.fod"));
    EXPECT_FALSE(test::fs::exists(pv.wurzel / "elf.fod"));
    EXPECT_EQ(test::lies(pv.daten("00000005.DBF")), "fremd");
    EXPECT_EQ(ini("Datenbanken", "Anzahl"), "5");
    EXPECT_EQ(pv.meldungen().back(),
              "Es können keine weiteren Dateien mehr angelegt werden.\nDie maximale Anzahl von Dateien wurde "
              "erreicht.");
}

TEST_F(Datendatei, VollerDatentraegerEntferntAllesAngelegte) {
    dbf_engine::FehlerPlan plan;
    plan.ausloeser = 40;
    plan.code = dbf_engine::F_DATENTRAEGER_VOLL;
    {
        dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
        dbf_engine::DateisystemSicherung sicherung(fehlerhaft);
        EXPECT_FALSE(neu("voll.fod"));
    }
    ASSERT_TRUE(plan.ausgeloest);
    EXPECT_FALSE(test::fs::exists(pv.wurzel / "voll.fod"));
    for (const auto& e : test::fs::directory_iterator(pv.wurzel / "DATEN"))
        EXPECT_EQ(e.path().filename().string().rfind("00001", 0), 0u) << e.path();
    EXPECT_EQ(ini("Datenbanken", "Anzahl"), "");
    EXPECT_EQ(pv.meldungen().back().rfind("Auf Ihrem Laufwerk ist nicht mehr genügend Platz", 0), 0u);
}

// Loading goes through the shell's loader with the data layer's hooks.
class Laden : public Datendatei {
protected:
    void SetUp() override {
        Datendatei::SetUp();
        db::DatenHooksAnmelden();
        shell::anmelden(fenster);
    }
    void TearDown() override {
        shell::startHooks() = {};
        db::Reorganisation() = {};
        Datendatei::TearDown();
    }
    bool laden(const std::string& datei) {
        shell::global().Dateipfad = (pv.wurzel / datei).string();
        return shell::DATEI_LADEN();
    }
    shell::FakeHauptfenster fenster;
};

TEST_F(Laden, FuelltDenPersoenlichenKatalog) {
    ASSERT_TRUE(neu("erika.fod"));
    db::AktuellePersDB.clear();
    db::PersKatalog() = {};
    int reorganisiert = 0;
    db::Reorganisation().tagebuch = [&] { ++reorganisiert; };

    ASSERT_TRUE(laden("erika.fod"));
    EXPECT_EQ(db::AktuelleDatenbank(), "00000001");
    EXPECT_EQ(db::AktuellePersDB, "Standard");
    EXPECT_EQ(db::PersKatalog().Bereich[1].Tabelle, pv.daten("00002d01.DBF").string());
    EXPECT_EQ(reorganisiert, 0);

    const std::string datei = (pv.wurzel / "erika.fod").string();
    db::schale::WriteProfileString("Datenbank", "GeloeschteSaetze", "0000201", datei);
    ASSERT_TRUE(laden("erika.fod"));
    EXPECT_EQ(reorganisiert, 1);
    EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "GeloeschteSaetze", "", datei), "0");
}

TEST_F(Laden, FremdeNamenWerdenNichtZuPfaden) {
    ASSERT_TRUE(neu("erika.fod"));
    struct Fall {
        const char *datenbank, *persdb;
    };
    for (const Fall& f : {Fall{"\"D../../x\"", "00002"}, Fall{"\"D0000001\"", "00002"},
                          Fall{"\"D00000001\"", "2/../x"}, Fall{"\"D00000001\"", "100000"}}) {
        SCOPED_TRACE(f.datenbank + std::string(" ") + f.persdb);
        ASSERT_TRUE(laden("erika.fod"));
        test::schreibe(pv.wurzel / "f.fod", std::string("[Personendaten]\r\nVorname=X\r\n[Datenbank]\r\n"
                                                        "Datenbank=") +
                                                f.datenbank + "\r\nPersDB = " + f.persdb +
                                                "\r\nGeloeschteSaetze = 0\r\n");
        laden("f.fod");
        EXPECT_EQ(db::AktuelleDatenbank(), "");
        EXPECT_EQ(db::PersKatalog().Bereich[1].Tabelle, "");
        EXPECT_EQ(pv.meldungen().back(), "Datei kann nicht geladen werden");
    }
}

TEST_F(Datendatei, LoeschePersonEntferntDateienUndDatenbanken) {
    ASSERT_TRUE(neu("erika.fod"));
    ASSERT_EQ(db::add_persdb(3, "00000001", "Sport", db::PERSDB_LEER), 0);
    db::AktuelleDatenbank() = "00000002";
    ASSERT_TRUE(neu("hans.fod"));
    ASSERT_EQ(db::AktuelleDatenbank(), "00000002");
    test::schreibe(pv.daten("00000001.BAK"), "x");

    ASSERT_TRUE(db::LoeschePerson((pv.wurzel / "erika.fod").string()));

    EXPECT_FALSE(test::fs::exists(pv.wurzel / "erika.fod"));
    for (const char* n : {"00000001.DBF", "00000001.NDX", "00000001.BAK", "10000001.DBF", "10000001.DBT",
                          "00002d01.DBF", "00003r10.NDX"})
        EXPECT_FALSE(vorhanden(n)) << n;
    // The other person and the template stay.
    for (const char* n : {"00000002.DBF", "10000002.DBT", "00004d01.DBF", "00001d01.DBF"})
        EXPECT_TRUE(vorhanden(n)) << n;
    EXPECT_EQ(db::persdb_name_zu_nr(4), "Standard");
    EXPECT_EQ(db::persdb_name_zu_nr(1), "Vorlage");
    EXPECT_EQ(db::FreiePersDBNr(), 2);
    EXPECT_EQ(ini("Datenbanken", "PersReorg"), "1");
}

TEST_F(Datendatei, LoeschePersonLehntFremdeNamenAb) {
    test::schreibe(pv.daten("00000001.DBF"), "bleibt");
    test::schreibe(pv.wurzel / "fremd.fod", "[Datenbank]\r\nDatenbank=\"D../../BLSII/persdb\"\r\n");
    EXPECT_FALSE(db::LoeschePerson((pv.wurzel / "fremd.fod").string()));
    EXPECT_TRUE(test::fs::exists(pv.wurzel / "fremd.fod"));
    EXPECT_TRUE(test::fs::exists(pv.blsii("persdb.dbf")));
    EXPECT_EQ(pv.meldungen().back(), "Datei kann nicht gelöscht werden!");

    test::schreibe(pv.wurzel / "leer.fod", "[Personendaten]\r\nVorname=X\r\n");
    EXPECT_FALSE(db::LoeschePerson((pv.wurzel / "leer.fod").string()));
    EXPECT_TRUE(test::fs::exists(pv.wurzel / "leer.fod"));
    EXPECT_EQ(ini("Datenbanken", "PersReorg"), "");
}

}  // namespace
