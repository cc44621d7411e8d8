// New data files, opening one and deleting a person.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "bestand.h"
#include "data/anmeldung.h"
#include "data/datendatei.h"
#include "data/persdb.h"
#include "data/reorganisation.h"
#include "programmverzeichnis.h"
#include "shell/fake_hauptfenster.h"
#include "shell/sperre.h"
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
    {
        // The owner is the new person, although no person is loaded while the file is created.
        db::TabelleOffen t(db::BLSKatalog().PersDBTabelle);
        const std::string zeile = db::LeseDS(t.h(), db::AnzahlDS(t.h()));
        EXPECT_EQ(db::RechtsTrimmen(db::ZuANSI(db::DatenFeld_Lesen(t.h(), 5, "", zeile))), "Müller Erika");
    }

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

// Creating a data file over an existing one keeps that person's databases: one "Standard".
TEST_F(Datendatei, ErsetzteDateiBehaeltIhreDatenbanken) {
    ASSERT_TRUE(neu("erika.fod"));
    ASSERT_EQ(db::add_persdb(3, "00000001", "Sport", db::PERSDB_LEER), 0);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(neu("erika.fod"));
    EXPECT_EQ(db::AktuelleDatenbank(), "00000001");
    EXPECT_EQ(db::PersDBNummer("Standard"), 2);
    EXPECT_EQ(db::PersDBNummer("Sport"), 3);
    EXPECT_EQ(db::FreiePersDBNr(), 4) << "no further database registered";
    EXPECT_EQ(db::AktuellePersDB, "Standard");
    EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "PersDB", "", (pv.wurzel / "erika.fod").string()),
              "00002");
}

// The template's files and the catalogue as bytes, for comparing before and after a failure.
std::map<std::string, std::string> bestand(const Programmverzeichnis& pv) {
    std::map<std::string, std::string> b;
    for (const char* ort : {"BLSII", "DATEN"})
        for (const auto& e : test::fs::directory_iterator(pv.wurzel / ort)) {
            const std::string name = e.path().filename();
            if (std::string(ort) == "BLSII" || name.rfind("00001", 0) == 0) b[name] = test::lies(e.path());
        }
    return b;
}

// A creation failing at any step leaves nothing of itself: no data file, no diary, no catalogue row
// and no database files; the template and the catalogue are as before.
TEST_F(Datendatei, FehlgeschlageneErstellungEntferntAllesRegistrierte) {
    const auto vorher = bestand(pv);
    bool fertig = false;
    for (long n = 1; !fertig && n < 2000; n += 7) {
        dbf_engine::FehlerPlan plan;
        plan.ausloeser = n;
        {
            dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
            dbf_engine::DateisystemSicherung sicherung(fehlerhaft);
            fertig = neu("neu.fod");
        }
        if (fertig) break;
        SCOPED_TRACE(n);
        ASSERT_TRUE(plan.ausgeloest);
        EXPECT_FALSE(test::fs::exists(pv.wurzel / "neu.fod"));
        for (const auto& e : test::fs::directory_iterator(pv.wurzel / "DATEN"))
            EXPECT_EQ(e.path().filename().string().rfind("00001", 0), 0u) << e.path();
        // Deleted rows may stay until the next compaction; what counts is what a lookup sees.
        db::ReorgPersDBKatalog();
        EXPECT_EQ(bestand(pv), vorher);
    }
    EXPECT_TRUE(fertig);
    // The file that finally was created, with its diary's database: the template's copy.
    EXPECT_EQ(test::lies(pv.daten("00002d01.DBF")), vorher.at("00001d01.DBF"));
}

// Deleting a person fails at any step: the data file is still there while anything of the person
// is, so deleting again finishes the work.
TEST_F(Datendatei, FehlgeschlagenesLoeschenLaesstSichWiederholen) {
    ASSERT_TRUE(neu("erika.fod"));
    ASSERT_EQ(db::add_persdb(3, "00000001", "Sport", db::PERSDB_LEER), 0);
    const std::string pfad = (pv.wurzel / "erika.fod").string();
    const test::fs::path sicherung = pv.wurzel.string() + "-sicherung";
    test::fs::remove_all(sicherung);
    test::fs::copy(pv.wurzel, sicherung, test::fs::copy_options::recursive);
    bool fertig = false;
    for (long n = 1; !fertig && n < 500; ++n) {
        dbf_engine::FehlerPlan plan;
        plan.ausloeser = n;
        {
            dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
            dbf_engine::DateisystemSicherung s(fehlerhaft);
            fertig = db::LoeschePerson(pfad);
        }
        SCOPED_TRACE(n);
        if (!fertig) {
            ASSERT_TRUE(plan.ausgeloest);
            ASSERT_TRUE(test::fs::exists(pfad)) << "the data file goes last";
            ASSERT_TRUE(db::LoeschePerson(pfad));
        }
        EXPECT_FALSE(test::fs::exists(pfad));
        for (const char* d : {"00000001.DBF", "10000001.DBT", "00002d01.DBF", "00003r10.NDX"})
            EXPECT_FALSE(vorhanden(d)) << d;
        // The next start compacts the catalogue, as the deletion asked.
        EXPECT_EQ(ini("Datenbanken", "PersReorg"), "1");
        EXPECT_TRUE(db::ReorgPersDBKatalog());
        EXPECT_EQ(db::FreiePersDBNr(), 2);
        if (!fertig) {
            for (const char* ort : {"BLSII", "DATEN"}) {
                test::fs::remove_all(pv.wurzel / ort);
                test::fs::copy(sicherung / ort, pv.wurzel / ort, test::fs::copy_options::recursive);
            }
            test::fs::copy_file(sicherung / "erika.fod", pfad);
        }
    }
    EXPECT_TRUE(fertig);
    test::fs::remove_all(sicherung);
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
}

// More than 200 deleted diary rows counted: loading compacts the diary and clears the counter.
TEST_F(Laden, UeberZweihundertGeloeschteVerdichtenDasTagebuch) {
    ASSERT_TRUE(neu("erika.fod"));
    const std::string datei = (pv.wurzel / "erika.fod").string();
    const std::string tabelle = pv.daten("00000001.DBF").string(), index = pv.daten("00000001.NDX").string();
    {
        db::TabelleOffen t(tabelle);
        db::IndexOffen i(index);
        for (int r = 1; r <= 3; ++r) {
            std::vector<std::string> w(db::AnzahlDSFelder(t.h()) + 1);
            w[1] = std::to_string(40000 + r);
            const long satz = db::SchreibeDS_Vektor(t.h(), db::AnzahlDSFelder(t.h()), w, 0);
            std::string roh = db::LeseDS(t.h(), satz);
            if (r != 3) roh[0] = '*';
            db::SchreibeDS(t.h(), satz, roh);
            if (r == 3) db::SchluesselEinfuegen(i, w[1], satz);
        }
    }
    struct Fall {
        const char* zaehler;
        long zeilen;
        const char* danach;
    };
    for (const Fall& f : {Fall{"200", 3, "200"}, Fall{"0000201", 1, "0"}}) {
        SCOPED_TRACE(f.zaehler);
        db::schale::WriteProfileString("Datenbank", "GeloeschteSaetze", f.zaehler, datei);
        ASSERT_TRUE(laden("erika.fod"));
        EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "GeloeschteSaetze", "", datei), f.danach);
        db::TabelleOffen t(tabelle);
        EXPECT_EQ(db::AnzahlDS(t.h()), f.zeilen);
        EXPECT_EQ(db::SucheGenau(db::IndexOffen(index).h(), "40003"), f.zeilen);
    }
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
        const std::string eintrag = f.persdb == std::string("00002") ? "Datenbank" : "PersDB";
        EXPECT_EQ(pv.meldungen().back(),
                  "Datei kann nicht geladen werden\n\nDatei: " + (pv.wurzel / "f.fod").string() +
                      "\nGrund: Der Eintrag \"" + eintrag +
                      "\" im Abschnitt [Datenbank] ist ungültig; die Datei ist beschädigt.\n\nÖffnen Sie eine "
                      "andere Datendatei (Datei – Öffnen...) oder spielen Sie Ihre letzte Datensicherung ein "
                      "(Datei – Datensicherung einspielen...).");
    }
}

// Loading a data file checks its diary: rows the index lost are offered for a rebuilt index.
TEST_F(Laden, LadenPrueftDasTagebuch) {
    ASSERT_TRUE(neu("erika.fod"));
    {
        db::TabelleOffen t(pv.daten("00000001.DBF").string());
        std::vector<std::string> werte{"", "46377", "F", "1", "B100000", "2", "50"};
        db::SchreibeDS_Vektor(t.h(), 6, werte, 0);  // a row whose key never reached the index
    }
    pv.plattform.meldung.meldungen.clear();
    pv.plattform.meldung.antworten = {platform::ID_JA};
    ASSERT_TRUE(laden("erika.fod"));
    ASSERT_FALSE(pv.meldungen().empty());
    EXPECT_NE(pv.meldungen()[0].find("enthält 0 Schlüssel für 1 Eintrag, Tage erscheinen darum leer."), std::string::npos) << pv.meldungen()[0];
    db::IndexOffen i(pv.daten("00000001.NDX").string());
    EXPECT_EQ(db::SucheGenau(i.h(), "46377"), 1);
}

// Two programs on one data file, as two windows started by a user: the second is told and loads,
// replaces and deletes nothing of that person; once the first has died, the file loads again.
TEST_F(Laden, ZweitesProgrammOeffnetEineGeladeneDateiNicht) {
    ASSERT_TRUE(neu("erika.fod"));
    shell::DatendateiFreigeben();
    const std::string pfad = (pv.wurzel / "erika.fod").string();
    int kanal[2];
    ASSERT_EQ(::pipe(kanal), 0);
    const pid_t erstes = ::fork();
    ASSERT_GE(erstes, 0);
    if (erstes == 0) {
        const char geladen = laden("erika.fod") ? '1' : '0';
        (void)::write(kanal[1], &geladen, 1);
        for (;;) ::pause();
    }
    // The first program ends with the test, whichever way the test ends.
    struct Beenden {
        pid_t pid;
        ~Beenden() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } beenden{erstes};
    ::close(kanal[1]);
    char antwort = 0;
    ASSERT_EQ(::read(kanal[0], &antwort, 1), 1);
    ASSERT_EQ(antwort, '1');
    const auto vorher = test::lies(pv.daten("00000001.DBF"));
    db::AktuellePersDB.clear();

    EXPECT_FALSE(laden("erika.fod"));
    const std::string meldung = "Die Datei \"" + pfad + "\" ist bereits in einem anderen Vitanor-Fenster "
                                "geöffnet.\nSchließen Sie sie dort, bevor Sie sie hier öffnen, oder wählen Sie "
                                "eine andere Datei.";
    ASSERT_FALSE(pv.meldungen().empty());
    EXPECT_EQ(pv.meldungen().front(), meldung);
    EXPECT_EQ(pv.meldungen().size(), 1u) << "no error 38 on top";
    EXPECT_TRUE(shell::global().ohneDatei);
    EXPECT_EQ(db::AktuellePersDB, "");
    EXPECT_EQ(shell::global().person.Vorname, "");
    EXPECT_FALSE(neu("erika.fod"));
    EXPECT_FALSE(db::LoeschePerson(pfad));
    EXPECT_EQ(pv.meldungen().back(), meldung);
    EXPECT_TRUE(test::fs::exists(pfad));
    EXPECT_EQ(test::lies(pv.daten("00000001.DBF")), vorher);
    EXPECT_EQ(db::FreiePersDBNr(), 3);

    ::kill(erstes, SIGKILL);
    ::waitpid(erstes, nullptr, 0);
    beenden.pid = 0;
    ::close(kanal[0]);
    EXPECT_TRUE(laden("erika.fod")) << "the lock died with the program";
    EXPECT_EQ(shell::global().person.Vorname, "Erika");
    EXPECT_EQ(db::AktuellePersDB, "Standard");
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
