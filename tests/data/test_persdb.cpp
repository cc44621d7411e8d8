// Personal databases and their catalogue: numbers, creation, lookups, renaming, deletion, import and
// the compaction of the catalogue.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "bestand.h"
#include "data/dateien.h"
#include "data/persdb.h"
#include "data/pflege.h"
#include "engine/dbf_engine.h"
#include "programmverzeichnis.h"

namespace {

using test::Programmverzeichnis;

class PersDB : public ::testing::Test {
protected:
    void SetUp() override {
        test::legePersDBKatalogAn();
        db::AktuelleDatenbank() = "00000001";
        shell::global().person.Vorname = "Erika";
        shell::global().person.Nachname = "Muster";
    }
    void TearDown() override { test::keineOffenenHandles(); }

    std::vector<std::string> liste() {
        platform::FakeMaske maske;
        platform::FakeListe l;
        db::ListePersDB(maske, l);
        std::vector<std::string> namen;
        for (const auto& e : l.eintraege) namen.push_back(e.first);
        return namen;
    }

    // Catalogue rows as stored, deleted ones included.
    std::vector<std::string> zeilen() {
        db::TabelleOffen t(db::BLSKatalog().PersDBTabelle);
        std::vector<std::string> z;
        for (long i = 1; i <= db::AnzahlDS(t.h()); ++i) z.push_back(db::ZuANSI(db::LeseDS(t.h(), i)));
        return z;
    }

    int dateienVon(const std::string& nr5) {
        int n = 0;
        for (const auto& e : test::fs::directory_iterator(pv.wurzel / "DATEN"))
            n += e.path().filename().string().rfind(nr5, 0) == 0;
        return n;
    }

    // Entries of an index in key order.
    static std::vector<std::pair<std::string, std::int32_t>> eintraege(const std::string& index) {
        db::IndexOffen ix(index);
        std::vector<std::pair<std::string, std::int32_t>> e;
        int fehler = 0;
        dbf_engine::NDX_Durchlaufen(ix.h(), fehler, [&](const std::string& k, std::int32_t nr) {
            e.emplace_back(db::RechtsTrimmen(db::ZuANSI(k)), nr);
            return true;
        });
        EXPECT_EQ(fehler, 0);
        return e;
    }

    Programmverzeichnis pv;
};

TEST_F(PersDB, ErsteFreieNummerNachDerVorlage) {
    EXPECT_EQ(db::FreiePersDBNr(), 2);
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    EXPECT_EQ(db::FreiePersDBNr(), 3);
    EXPECT_EQ(db::AktuellePersDB, "Standard");
    EXPECT_EQ(dateienVon("00002"), 60);
    // A copy of the template, byte for byte.
    EXPECT_EQ(test::lies(pv.daten("00002d07.DBF")), test::lies(pv.daten("00001d07.DBF")));
    EXPECT_EQ(test::lies(pv.daten("00002r10.NDX")), test::lies(pv.daten("00001r10.NDX")));
}

TEST_F(PersDB, LeereDatenbankHatDieFeldfolgeDerPersoenlichenTabellen) {
    ASSERT_EQ(db::add_persdb(4, "00000001", "Diät", db::PERSDB_LEER), 0);
    EXPECT_EQ(dateienVon("00004"), 60);
    db::TabelleOffen t(pv.daten("00004d03.DBF").string());
    EXPECT_EQ(db::AnzahlDSFelder(t.h()), 4);
    const dbf_engine::DBF_Handle* d = dbf_engine::DBF_HandleDaten(t.h());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->felder[3].laenge, 60);
    EXPECT_EQ(db::persdb_nr_zu_name("Diät"), 4);
    // The empty mode leaves the selected database alone.
    EXPECT_EQ(db::AktuellePersDB, "");
}

TEST_F(PersDB, NameJePersonEinmal) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    EXPECT_TRUE(db::persdb_exist("Standard"));
    EXPECT_EQ(pv.meldungen().back(), "Persönliche Datenbank ist bereits vorhanden!");
    // Only an equal name counts, not one the seek finds as a longer key.
    EXPECT_FALSE(db::persdb_exist("Stand"));
    db::AktuelleDatenbank() = "00000002";
    EXPECT_FALSE(db::persdb_exist("Standard"));
    ASSERT_EQ(db::add_persdb(3, "00000002", "Standard", db::PERSDB_VORLAGE), 0);
    EXPECT_EQ(db::persdb_nr_zu_name("Standard"), 3);
    db::AktuelleDatenbank() = "00000001";
    EXPECT_EQ(db::persdb_nr_zu_name("Standard"), 2);
    EXPECT_EQ(db::persdb_name_zu_nr(3), "Standard");
}

TEST_F(PersDB, UnbekannteNamenUndNummern) {
    EXPECT_EQ(db::persdb_nr_zu_name("Fehlt"), 0);
    EXPECT_EQ(db::persdb_name_zu_nr(77), "");
    EXPECT_FALSE(db::persdb_delete("Fehlt"));
    EXPECT_FALSE(db::persdb_change_name("Neu", "Fehlt"));
    const auto m = pv.meldungen();
    ASSERT_EQ(m.size(), 4u);
    for (const auto& t : m) EXPECT_EQ(t, "Name der Persönlichen Datenbank ist nicht bekannt!");
}

TEST_F(PersDB, UmbenennenBehaeltNummerUndDateien) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    ASSERT_EQ(db::add_persdb(3, "00000001", "Sport", db::PERSDB_LEER), 0);
    EXPECT_FALSE(db::persdb_change_name("Sport", "Standard"));
    EXPECT_TRUE(db::persdb_change_name("Fasten", "Standard"));
    EXPECT_EQ(db::persdb_nr_zu_name("Fasten"), 2);
    EXPECT_EQ(db::persdb_name_zu_nr(2), "Fasten");
    EXPECT_FALSE(db::persdb_exist("Standard"));
    EXPECT_EQ(dateienVon("00002"), 60);
    EXPECT_EQ(liste(), (std::vector<std::string>{"Fasten", "Sport"}));
}

TEST_F(PersDB, LoeschenNurImKatalog) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    ASSERT_EQ(db::add_persdb(3, "00000001", "Sport", db::PERSDB_LEER), 0);
    EXPECT_TRUE(db::persdb_delete("Sport"));
    EXPECT_EQ(liste(), (std::vector<std::string>{"Standard"}));
    EXPECT_EQ(zeilen().at(2).front(), '*');
    EXPECT_EQ(dateienVon("00003"), 60);
    EXPECT_EQ(db::persdb_nr_zu_name("Sport"), 0);
}

TEST_F(PersDB, ListeZeigtNurDieDatenbankenDerPerson) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    ASSERT_EQ(db::add_persdb(3, "00000002", "Andere", db::PERSDB_LEER), 0);
    ASSERT_EQ(db::add_persdb(4, "00000001", "Öko", db::PERSDB_LEER), 0);
    EXPECT_EQ(liste(), (std::vector<std::string>{"Standard", "Öko"}));
    const auto z = zeilen();
    EXPECT_EQ(z.at(3).rfind(" 00004Öko" + std::string(17, ' ') + "000000010", 0), 0u);
    EXPECT_NE(z.at(3).find("Muster Erika"), std::string::npos);
}

TEST_F(PersDB, UnzulaessigeNummerWirdNichtRegistriert) {
    for (long nr : {0L, 100000L}) EXPECT_NE(db::add_persdb(nr, "00000001", "X", db::PERSDB_LEER), 0);
    EXPECT_NE(db::add_persdb(5, "../x", "X", db::PERSDB_LEER), 0);
    EXPECT_EQ(zeilen().size(), 1u);
}

// Files in `verzeichnis` whose names begin with `nr5`, with their bytes.
std::map<std::string, std::string> dateienIn(const test::fs::path& verzeichnis, const std::string& nr5) {
    std::map<std::string, std::string> b;
    for (const auto& e : test::fs::directory_iterator(verzeichnis))
        if (e.path().filename().string().rfind(nr5, 0) == 0) b[e.path().filename()] = test::lies(e.path());
    return b;
}

TEST_F(PersDB, ExportSchreibtBeschreibungUndSechzigDateien) {
    ASSERT_EQ(db::add_persdb(7, "00000001", "Sport", db::PERSDB_VORLAGE), 0);
    const auto ziel = pv.wurzel / "stick";
    test::fs::create_directories(ziel);
    ASSERT_TRUE(db::ExportPersDB("Sport", (ziel / "X.EXP").string()));
    EXPECT_EQ(test::lies(ziel / "X.EXP"),
              "[Export]\r\nName=Sport\r\nPersDBNr=00007\r\nPfad=" + ziel.string() + "/\r\n");
    const auto kopien = dateienIn(ziel, "00007");
    EXPECT_EQ(kopien, dateienIn(pv.wurzel / "DATEN", "00007"));
    ASSERT_EQ(kopien.size(), 60u);
    EXPECT_EQ(kopien.begin()->first, "00007b01.DBF");
    EXPECT_TRUE(kopien.count("00007d01.DBF") && kopien.count("00007r10.NDX"));
    // Unknown names and the program's own data directory are refused.
    EXPECT_FALSE(db::ExportPersDB("Fremd", (ziel / "Y.EXP").string()));
    EXPECT_FALSE(db::ExportPersDB("Sport", pv.daten("X.EXP").string()));
    EXPECT_FALSE(test::fs::exists(ziel / "Y.EXP"));
    EXPECT_FALSE(test::fs::exists(pv.daten("X.EXP")));
}

// Export, delete, import back: the files come back under a new number, a name in use is refused.
TEST_F(PersDB, ExportLoeschenImport) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    ASSERT_EQ(db::add_persdb(3, "00000001", "Sport", db::PERSDB_LEER), 0);
    const auto ziel = pv.wurzel / "export";
    test::fs::create_directories(ziel);
    ASSERT_TRUE(db::ExportPersDB("Sport", (ziel / "sport.per").string()));
    ASSERT_TRUE(db::persdb_delete("Sport"));
    db::ImportDeskriptor = (ziel / "sport.per").string();

    EXPECT_FALSE(db::ImportPersDB("Standard"));
    EXPECT_EQ(pv.meldungen().back(), "Persönliche Datenbank ist bereits vorhanden!");
    test::schreibe(pv.daten("00003d04.DBF"), "Rest der geloeschten Datenbank");
    EXPECT_TRUE(db::ImportPersDB("Sport"));
    // The deleted database's number is free again; its files left behind are replaced.
    EXPECT_EQ(db::persdb_nr_zu_name("Sport"), 3);
    EXPECT_EQ(db::AktuellePersDB, "Standard");
    EXPECT_TRUE(dateienIn(pv.wurzel / "DATEN", "00003") == dateienIn(ziel, "00003"));
    const db::Katalog& k = db::BLSKatalog();
    const auto probleme = dbf_engine::DB_Pruefen(
        {k.PersDBTabelle,
         {{k.PersDBNrIndex, "PERSDBNR"}, {k.PersDBNameIndex, "NAME"}, {k.PersDBPersonIndex, "PERSON"}},
         {}});
    EXPECT_TRUE(probleme.empty()) << probleme.front();
    EXPECT_EQ(liste(), (std::vector<std::string>{"Standard", "Sport"}));
}

// A descriptor and its files come from outside: what is wrong with them is refused before anything
// is copied or registered.
TEST_F(PersDB, FehlerhafterImportWirdAbgelehnt) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    const auto ziel = pv.wurzel / "export";
    const auto anderes = pv.wurzel / "anderes";
    test::fs::create_directories(anderes);
    struct Fall {
        const char* name;
        std::string nr;
        std::string pfad;  // "" : the export directory
        std::function<void()> verderben;
        const char* meldung;
    };
    const std::vector<Fall> faelle = {
        {"Nummer zu kurz", "2", "", [] {}, "Fehler beim Lesen der Import-Datei!"},
        {"Nummer zu lang", "000002", "", [] {}, "Fehler beim Lesen der Import-Datei!"},
        {"Nummer mit Pfad", "../../BLSII/persdb", "", [] {}, "Fehler beim Lesen der Import-Datei!"},
        {"kein Pfad", "00002", "-", [] {}, "Fehler beim Lesen der Import-Datei!"},
        {"anderes Verzeichnis", "00002", anderes.string() + "/", [] {}, "Die Import-Datei nennt"},
        {"Pfad hinaus", "00002", (ziel / ".." / "DATEN").string() + "/", [] {}, "Die Import-Datei nennt"},
        {"Datei fehlt", "00002", "", [&] { test::fs::remove(ziel / "00002g07.NDX"); }, "Die Datei 00002g07.NDX"},
        {"Tabelle kaputt", "00002", "",
         [&] { test::schreibe(ziel / "00002d03.DBF", "kein dBASE"); }, "Die Datei 00002d03.DBF"},
        {"Index kaputt", "00002", "",
         [&] { test::schreibe(ziel / "00002r05.NDX", std::string(600, '\x7f')); }, "Die Datei 00002b05.DBF"},
    };
    const auto katalog = dateienIn(pv.wurzel / "BLSII", "");
    for (const Fall& f : faelle) {
        test::fs::remove_all(ziel);
        test::fs::create_directories(ziel);
        ASSERT_TRUE(db::ExportPersDB("Standard", (ziel / "x.per").string()));
        f.verderben();
        const std::string pfad = f.pfad.empty() ? ziel.string() + "/" : f.pfad == "-" ? "" : f.pfad;
        test::schreibe(ziel / "x.per", "[Export]\r\nName=X\r\nPersDBNr=" + f.nr + "\r\nPfad=" + pfad + "\r\n");
        db::ImportDeskriptor = (ziel / "x.per").string();
        EXPECT_FALSE(db::ImportPersDB("X")) << f.name;
        EXPECT_EQ(pv.meldungen().back().rfind(f.meldung, 0), 0u) << f.name << ": " << pv.meldungen().back();
        EXPECT_EQ(dateienIn(pv.wurzel / "BLSII", ""), katalog) << f.name;
        EXPECT_EQ(dateienVon("00003"), 0) << f.name;
        EXPECT_EQ(db::AktuellePersDB, "Standard") << f.name;
    }
}

// An import that fails at any step leaves the catalogue and the data directory as they were.
TEST_F(PersDB, AbgebrochenerImportLaesstAllesWieEsWar) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    const auto ziel = pv.wurzel / "export";
    test::fs::create_directories(ziel);
    ASSERT_TRUE(db::ExportPersDB("Standard", (ziel / "x.per").string()));
    db::ImportDeskriptor = (ziel / "x.per").string();
    const auto katalog = dateienIn(pv.wurzel / "BLSII", "");
    bool fertig = false;
    long n = 1;
    // Every step through the copies, then each of the last few hundred (the registration).
    for (; !fertig && n < 100000; n += n < 1500 ? 37 : 1) {
        dbf_engine::FehlerPlan plan;
        plan.ausloeser = n;
        plan.code = n % 2 ? dbf_engine::F_DATENTRAEGER_VOLL : dbf_engine::F_GERAET;
        bool ok = false;
        {
            dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
            dbf_engine::DateisystemSicherung sicherung(fehlerhaft);
            ok = db::ImportPersDB("Neu");
        }
        fertig = !plan.ausgeloest;
        if (ok) break;
        ASSERT_TRUE(db::NahrungWiederherstellen()) << n;
        EXPECT_EQ(dateienIn(pv.wurzel / "BLSII", ""), katalog) << n;
        EXPECT_EQ(dateienVon("00003"), 0) << n;
    }
    EXPECT_TRUE(fertig || n > 1);
    EXPECT_EQ(db::persdb_nr_zu_name("Neu"), 3);
    EXPECT_EQ(dateienVon("00003"), 60);
    test::keineOffenenHandles();
}

TEST_F(PersDB, VollerDatentraegerBeimExportEntferntDasGeschriebene) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    const auto ziel = pv.wurzel / "stick";
    test::fs::create_directories(ziel);
    test::schreibe(ziel / "fremd.txt", "bleibt");
    for (long n : {1L, 20L, 40L, 150L}) {
        dbf_engine::FehlerPlan plan;
        plan.ausloeser = n;
        plan.code = dbf_engine::F_DATENTRAEGER_VOLL;
        plan.teilweise = true;
        {
            dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
            dbf_engine::DateisystemSicherung sicherung(fehlerhaft);
            EXPECT_FALSE(db::ExportPersDB("Standard", (ziel / "X.EXP").string())) << n;
        }
        ASSERT_TRUE(plan.ausgeloest) << n;
        // The first steps read the catalogue (how many may vary with locking); the last one copies.
        if (n == 150) {
            EXPECT_EQ(pv.meldungen().back().rfind("Auf Ihrem Laufwerk ist nicht mehr genügend Platz", 0), 0u) << n;
        }
        std::vector<std::string> da;
        for (const auto& e : test::fs::directory_iterator(ziel)) da.push_back(e.path().filename());
        EXPECT_EQ(da, std::vector<std::string>{"fremd.txt"}) << n;
    }
}

TEST_F(PersDB, VollerDatentraegerEntferntDieKopien) {
    dbf_engine::FehlerPlan plan;
    plan.ausloeser = 200;
    plan.code = dbf_engine::F_DATENTRAEGER_VOLL;
    {
        dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
        dbf_engine::DateisystemSicherung sicherung(fehlerhaft);
        EXPECT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 61);
    }
    EXPECT_TRUE(plan.ausgeloest);
    EXPECT_EQ(dateienVon("00002"), 0);
    EXPECT_EQ(zeilen().size(), 1u);
    EXPECT_EQ(pv.meldungen().back().rfind("Auf Ihrem Laufwerk ist nicht mehr genügend Platz", 0), 0u);
}

TEST_F(PersDB, KatalogReorganisationSchliesstLueckenUndBautIndexeNeu) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    ASSERT_EQ(db::add_persdb(3, "00000002", "Weg", db::PERSDB_LEER), 0);
    ASSERT_EQ(db::add_persdb(4, "00000001", "Sport", db::PERSDB_LEER), 0);
    db::AktuelleDatenbank() = "00000002";
    ASSERT_TRUE(db::persdb_delete("Weg"));
    db::AktuelleDatenbank() = "00000001";

    db::ReorgPersDBKatalog();

    const auto z = zeilen();
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[2].substr(1, 5), "00004");
    const db::Katalog& k = db::BLSKatalog();
    const auto probleme = dbf_engine::DB_Pruefen(
        {k.PersDBTabelle,
         {{k.PersDBNrIndex, "PERSDBNR"}, {k.PersDBNameIndex, "NAME"}, {k.PersDBPersonIndex, "PERSON"}},
         {}});
    EXPECT_TRUE(probleme.empty()) << probleme.front();
    using E = std::vector<std::pair<std::string, std::int32_t>>;
    EXPECT_EQ(eintraege(k.PersDBNamePersonIndex), (E{{"Sport               00000001", 3},
                                                     {"Standard            00000001", 2},
                                                     {"Vorlage             00000000", 1}}));
    EXPECT_EQ(db::persdb_nr_zu_name("Sport"), 4);
    EXPECT_EQ(liste(), (std::vector<std::string>{"Standard", "Sport"}));
    EXPECT_EQ(db::FreiePersDBNr(), 3);
}

}  // namespace

namespace {

// Every byte of the template's sixty files.
std::map<std::string, std::string> vorlage(const Programmverzeichnis& pv) {
    std::map<std::string, std::string> b;
    for (const auto& e : test::fs::directory_iterator(pv.wurzel / "DATEN"))
        if (e.path().filename().string().rfind("00001", 0) == 0) b[e.path().filename()] = test::lies(e.path());
    return b;
}

// A catalogue whose number index lost "00001" (a compaction cut short) never gets the template
// copied onto itself.
TEST_F(PersDB, VorlageWirdNieUeberschrieben) {
    const auto vorher = vorlage(pv);
    ASSERT_EQ(vorher.size(), 60u);
    {
        db::IndexOffen nr(db::BLSKatalog().PersDBNrIndex);
        ASSERT_TRUE(db::SchluesselLoeschen(nr, "00001", 1));
    }
    EXPECT_EQ(db::FreiePersDBNr(), 2);
    EXPECT_NE(db::add_persdb(1, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    EXPECT_EQ(vorlage(pv), vorher);
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    EXPECT_EQ(test::lies(pv.daten("00002d01.DBF")), vorher.at("00001d01.DBF"));
    // One file under two spellings is never copied onto itself.
    EXPECT_THROW(db::KopiereDatei(pv.daten("00001d01.DBF"), pv.daten("00001D01.dbf")), shell::Laufzeitfehler);
    EXPECT_EQ(vorlage(pv), vorher);
}

// A copy fails at every step in turn: the target is then the old file or the complete new one, and
// no partial file is left.
TEST_F(PersDB, FehlgeschlageneKopieLaesstDasAlteZiel) {
    test::schreibe(pv.daten("ziel.dbf"), "alt");
    const std::string quelle = test::lies(pv.daten("00001d01.DBF"));
    bool fertig = false;
    for (long n = 1; !fertig && n < 100; ++n) {
        dbf_engine::FehlerPlan plan;
        plan.ausloeser = n;
        plan.teilweise = true;
        bool fehlgeschlagen = false;
        try {
            dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
            dbf_engine::DateisystemSicherung sicherung(fehlerhaft);
            db::KopiereDatei(pv.daten("00001d01.DBF"), pv.daten("ziel.dbf"));
        } catch (const shell::Laufzeitfehler&) {
            fehlgeschlagen = true;
        }
        fertig = !plan.ausgeloest;
        EXPECT_EQ(test::lies(pv.daten("ziel.dbf")), fehlgeschlagen ? "alt" : quelle) << n;
        EXPECT_FALSE(test::fs::exists(pv.daten(std::string("ziel.dbf") + db::KOPIE_ENDUNG))) << n;
        test::schreibe(pv.daten("ziel.dbf"), "alt");
    }
    EXPECT_TRUE(fertig);
}

// A compaction that fails reports it, so the mark for the next start stays.
TEST_F(PersDB, FehlgeschlageneKatalogReorganisationMeldetFehlschlag) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    dbf_engine::FehlerPlan plan;
    plan.ausloeser = 12;
    dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
    dbf_engine::DateisystemSicherung sicherung(fehlerhaft);
    EXPECT_FALSE(db::ReorgPersDBKatalog());
    EXPECT_TRUE(plan.ausgeloest);
}

}  // namespace
