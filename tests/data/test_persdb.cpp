// Personal databases and their catalogue: numbers, creation, lookups, renaming, deletion, import and
// the compaction of the catalogue.
#include <gtest/gtest.h>

#include <map>

#include "bestand.h"
#include "data/dateien.h"
#include "data/persdb.h"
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

TEST_F(PersDB, ImportAusDemExportverzeichnis) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_VORLAGE), 0);
    // An export of database 2 into a directory of its own.
    const auto export_ = pv.wurzel / "export";
    test::fs::create_directories(export_);
    for (const auto& e : test::fs::directory_iterator(pv.wurzel / "DATEN"))
        if (e.path().filename().string().rfind("00002", 0) == 0)
            test::fs::copy_file(e.path(), export_ / e.path().filename());
    test::schreibe(export_ / "standard.per",
                   "[Export]\r\nName=Standard\r\nPersDBNr=00002\r\nPfad=" + export_.string() + "/\r\n");
    db::ImportDeskriptor = (export_ / "standard.per").string();

    EXPECT_FALSE(db::ImportPersDB("Standard"));
    EXPECT_EQ(pv.meldungen().back(), "Persönliche Datenbank ist bereits vorhanden!");
    EXPECT_TRUE(db::ImportPersDB("Geerbt"));
    EXPECT_EQ(db::persdb_nr_zu_name("Geerbt"), 3);
    EXPECT_EQ(dateienVon("00003"), 60);
    EXPECT_EQ(test::lies(pv.daten("00003i05.NDX")), test::lies(pv.daten("00002i05.NDX")));
}

TEST_F(PersDB, ImportMitFremderNummerWirdAbgelehnt) {
    test::schreibe(pv.wurzel / "x.per", "[Export]\r\nName=X\r\nPersDBNr=../../BLSII/persdb\r\nPfad=" +
                                            pv.wurzel.string() + "/\r\n");
    db::ImportDeskriptor = (pv.wurzel / "x.per").string();
    EXPECT_FALSE(db::ImportPersDB("X"));
    EXPECT_EQ(pv.meldungen().back(), "Fehler beim Lesen der Import-Datei!");
    EXPECT_EQ(zeilen().size(), 1u);
    EXPECT_EQ(dateienVon("00002"), 0);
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
