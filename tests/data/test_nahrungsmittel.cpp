// Listing foods and groups, standard amount and unit, and the in-use checks, over a small BLS area,
// a personal area and the combination area.
#include <gtest/gtest.h>

#include <functional>

#include "bestand.h"
#include "data/nahrungsmittel.h"
#include "data/persdb.h"
#include "data/reorganisation.h"
#include "programmverzeichnis.h"

namespace {

using test::Programmverzeichnis;

class Nahrungsmittel : public ::testing::Test {
protected:
    void SetUp() override {
        test::legePersDBKatalogAn();
        test::legeEinheitenAn({{"000", "-"}, {"001", "Stück"}, {"002", "Scheibe(n) mittelgroß"}});
        test::legeBLSBereichAn(1, {"Seefisch", "Süßwasserfisch", "Räucherfisch"},
                               {{"B100000", 1, "Hering", "100", "001"},
                                {"B100100", 1, "Heringssalat", "150", "001"},
                                {"B100200", 1, "Hering gelöscht", "10", "001"},
                                {"B200000", 2, "Forelle", "250", "999"},
                                {"0000042", 1, "Fischstäbchen ***", "30", "002"}});
        markiereGeloescht(db::BLSKatalog().Bereich[1].Tabelle, 3);
        test::legeKombinationenAn(
            {"Hauptgerichte"},
            {{"0000001", "Fischteller", "B100000 B200000 ", "02 01 ", "0100 0250 ", 1, "01 01 "},
             {"0000002", "Kinderteller", "0000042 B100000 ", "03 01 ", "0030 0100 ", 1, "01 01 "}});
        db::AktuelleDatenbank() = "00000001";
        ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_LEER), 0);
        test::fuellePersBereich(1, {"Lieblinge"}, {{{"B200000", 1, "Forelle", "", ""}, 1}});
        pv.plattform.meldung.meldungen.clear();
    }
    void TearDown() override { test::keineOffenenHandles(); }

    static void markiereGeloescht(const std::string& tabelle, long satz) {
        db::TabelleOffen t(tabelle);
        std::string roh = db::LeseDS(t.h(), satz);
        roh[0] = '*';
        db::SchreibeDS(t.h(), satz, roh);
    }

    static std::vector<std::string> texte(const platform::FakeListe& l) {
        std::vector<std::string> t;
        for (const auto& e : l.eintraege) t.push_back(e.first);
        return t;
    }

    void tagebuch(const std::vector<std::pair<std::string, bool>>& zeilen) {
        const std::string pfad = pv.daten("00000001.DBF").string();
        db::ErstelleTabelle(pfad, {"NUMERIC(5,DATUM)", "CHARACTER(1,MAHLZEIT)", "NUMERIC(2,INDEX1)",
                                   "CHARACTER(7,INDEX2)", "NUMERIC(2,MENGE)", "NUMERIC(7,M_EINHEIT)"});
        for (const auto& [schluessel, geloescht] : zeilen) {
            long nr = 0;
            {
                db::TabelleOffen t(pfad);
                nr = test::zeile(t.h(), {"46000", "F", "1", schluessel, "1", "100"});
            }
            if (geloescht) markiereGeloescht(pfad, nr);
        }
    }

    Programmverzeichnis pv;
    platform::FakeMaske auswahl{"Nahrung_Auswahl"};
    platform::FakeListe liste;
};

TEST_F(Nahrungsmittel, Schluesselregeln) {
    EXPECT_EQ(db::GruppenSchluessel(3, 1, true), "3");
    EXPECT_EQ(db::GruppenSchluessel(3, 1, false), "3 ");
    EXPECT_EQ(db::GruppenSchluessel(12, 1, false), "12");
    EXPECT_EQ(db::GruppenSchluessel(3, 11, false), "3");
    EXPECT_TRUE(db::IstBLSSchluessel("B123400"));
    EXPECT_FALSE(db::IstBLSSchluessel("0000123"));
}

TEST_F(Nahrungsmittel, LebensmittelEinerGruppe) {
    auswahl.felder = {{"Menge", "50"}, {"Anzahl", "2"}, {"Einheit", "Stück"}};
    db::LeseNahrungsmittel(auswahl, liste, 1, 1, true);
    EXPECT_EQ(texte(liste), (std::vector<std::string>{"Hering", "Heringssalat", "Fischstäbchen ***"}));
    EXPECT_EQ(auswahl.felder["Menge"], "");
    EXPECT_EQ(auswahl.felder["Einheit"], "");

    platform::FakeMaske persdb("PersDB");
    persdb.felder = {{"Menge", "50"}};
    db::LeseNahrungsmittel(persdb, liste, 2, 1, true);
    EXPECT_EQ(texte(liste), (std::vector<std::string>{"Forelle"}));
    EXPECT_EQ(persdb.felder["Menge"], "50");

    // Group 3 has no foods: the seek lands on nothing that equals "3".
    db::LeseNahrungsmittel(auswahl, liste, 3, 1, true);
    EXPECT_TRUE(liste.eintraege.empty());
    EXPECT_TRUE(pv.meldungen().empty());
}

TEST_F(Nahrungsmittel, PersoenlicheUndKombinationsGruppen) {
    db::LeseNahrungsmittel(auswahl, liste, 1, 1, false);
    EXPECT_EQ(texte(liste), (std::vector<std::string>{"Forelle"}));
    db::LeseNahrungsmittel(auswahl, liste, 1, 11, false);
    EXPECT_EQ(texte(liste), (std::vector<std::string>{"Fischteller", "Kinderteller"}));
}

TEST_F(Nahrungsmittel, Gruppenlisten) {
    db::ListeGruppen(auswahl, liste, 1, 0);
    EXPECT_EQ(texte(liste), (std::vector<std::string>{"Seefisch", "Süßwasserfisch", "Räucherfisch"}));
    EXPECT_EQ(liste.eintraege[2].second, 3);
    db::ListeGruppen(auswahl, liste, 1, 1);
    EXPECT_EQ(texte(liste), (std::vector<std::string>{"Lieblinge"}));
    platform::FakeListe komb;
    db::KombiGruppen(komb);
    ASSERT_EQ(komb.eintraege.size(), 1u);
    EXPECT_EQ(komb.eintraege[0], (std::pair<std::string, std::int32_t>{"Hauptgerichte", 1}));
    EXPECT_TRUE(pv.meldungen().empty());
}

TEST_F(Nahrungsmittel, StandardmengeUndEinheit) {
    struct Fall {
        const char* name;
        int bereich, modus;
        const char *menge, *einheit;
    };
    const Fall faelle[] = {
        {"Hering", 1, 0, "100", "Stück"},
        {"Forelle", 1, 0, "250", "Portion"},              // unit code missing from the units table
        {"Fischstäbchen ***", 1, 0, "30", "Scheibe(n)"},  // first 11 characters, trailing blank removed
        {"Forelle", 1, 1, "250", "Portion"},              // personal row resolved through the BLS key
        {"Fischteller", 11, 0, "450", "Portion"},         // 2 x 100 g + 1 x 250 g
        {"Kinderteller", 11, 1, "190", "Portion"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auswahl.felder = {{"Nahrungsmittel", f.name}};
        db::MengeUndEinheitEintragen(auswahl, f.bereich, f.modus);
        EXPECT_EQ(auswahl.felder["Menge"], f.menge);
        EXPECT_EQ(auswahl.felder["Anzahl"], "1");
        EXPECT_EQ(auswahl.felder["Einheit"], f.einheit);
    }
    EXPECT_TRUE(pv.meldungen().empty());
}

TEST_F(Nahrungsmittel, StandardmengeOhneTreffer) {
    auswahl.felder = {{"Nahrungsmittel", "Her"}};
    db::MengeUndEinheitEintragen(auswahl, 1, 0);
    EXPECT_EQ(pv.meldungen(), (std::vector<std::string>{"Datensatz konnte nicht gefunden werden!"}));
    EXPECT_EQ(auswahl.felder.count("Menge"), 0u);

    db::MengeSperre = 1;
    auswahl.felder = {{"Nahrungsmittel", "Hering"}};
    db::MengeUndEinheitEintragen(auswahl, 1, 0);
    EXPECT_EQ(auswahl.felder.count("Menge"), 0u);
}

TEST_F(Nahrungsmittel, SuchenNachNamen) {
    EXPECT_EQ(db::SucheEigendefNa(1, "Fischstäbchen"), 5);
    EXPECT_EQ(db::SucheEigendefNa(1, "Hering"), 0);
    EXPECT_EQ(db::GruppeExistiert(1, true, "Süßwasserfisch"), 2);
    EXPECT_EQ(db::GruppeExistiert(1, true, "Süßwasser"), 0);
    EXPECT_EQ(db::GruppeExistiert(1, false, " Lieblinge "), 1);
    EXPECT_EQ(db::GerichtExistiert("Kinderteller"), 2);
    EXPECT_EQ(db::GerichtExistiert("Kinder"), 0);
}

TEST_F(Nahrungsmittel, ImTagebuchErfasst) {
    tagebuch({{"B100000", false}, {"B200000", true}});
    EXPECT_TRUE(db::ExistiertErfNaInPers("B100000"));
    EXPECT_EQ(pv.meldungen().back(),
              "Nahrungsmittel wurde an mindestens einem Tag erfasst ! \nLöschen ist nicht möglich !");
    pv.plattform.meldung.meldungen.clear();
    EXPECT_FALSE(db::ExistiertErfNaInPers("B200000"));
    EXPECT_TRUE(pv.meldungen().empty());
}

// A table that cannot be read through may hold the food: the answer that guards a deletion is "used".
TEST_F(Nahrungsmittel, UnlesbareTabelleGiltAlsBenutzt) {
    tagebuch({{"B200000", false}});
    const std::pair<std::string, std::function<bool()>> pruefungen[] = {
        {pv.daten("00000001.DBF").string(), [] { return db::ExistiertErfNaInPers("B100000"); }},
        {db::BLSKatalog().Bereich[db::KombinationBereich].Tabelle,
         [] { return db::ExistiertErfNaInKomb("B999999"); }},
    };
    for (const auto& [tabelle, pruefung] : pruefungen) {
        SCOPED_TRACE(tabelle);
        test::schreibe(tabelle, std::string(40, '\x7f'));
        pv.plattform.meldung.meldungen.clear();
        EXPECT_TRUE(pruefung());
        ASSERT_FALSE(pv.meldungen().empty());
        EXPECT_EQ(pv.meldungen().back().find("Löschen ist nicht möglich"), std::string::npos);
        EXPECT_EQ(pv.meldungen().back().find("noch vorhanden"), std::string::npos);
        test::keineOffenenHandles();
    }
}

TEST_F(Nahrungsmittel, OhneTagebuchKeinePersoenlichenDaten) {
    EXPECT_FALSE(db::ExistiertErfNaInPers("B100000"));
    EXPECT_EQ(pv.meldungen(), (std::vector<std::string>{"Persönliche Daten sind nicht vorhanden!"}));
    EXPECT_EQ(db::LeseStatus, -1);
}

TEST_F(Nahrungsmittel, InKombinationenEnthalten) {
    EXPECT_TRUE(db::ExistiertErfNaInKomb("B200000"));
    EXPECT_EQ(pv.meldungen().size(), 1u);
    EXPECT_FALSE(db::ExistiertErfNaInKomb("B999999"));
    EXPECT_EQ(pv.meldungen().size(), 1u);

    pv.plattform.meldung.antworten = {platform::ID_NEIN, platform::ID_JA};
    EXPECT_TRUE(
        db::ExistiertEigendefNa("0000042 B100000 ", "03 01 ", "0030 0100 ", "01 01 ", "Kinderteller"));
    EXPECT_NE(pv.meldungen().back().find("Im Gericht Kinderteller ist ein selbsterfasstes"),
              std::string::npos);
    EXPECT_FALSE(db::ExistiertEigendefNa("0000042 ", "03 ", "0030 ", "01 ", "Kinderteller"));
    const auto gezeigt = pv.meldungen().size();
    EXPECT_FALSE(
        db::ExistiertEigendefNa("B100000 B200000 ", "02 01 ", "0100 0250 ", "01 01 ", "Fischteller"));
    EXPECT_EQ(pv.meldungen().size(), gezeigt);
}

// The first line of each message: a file that does not open adds which one and what mends it.
std::vector<std::string> ersteZeilen(std::vector<std::string> meldungen) {
    for (std::string& m : meldungen) m = m.substr(0, m.find('\n'));
    return meldungen;
}

TEST_F(Nahrungsmittel, FehlendeTabelleMeldetUndSchliesstAlles) {
    db::LeseNahrungsmittel(auswahl, liste, 1, 2, true);
    EXPECT_EQ(ersteZeilen(pv.meldungen()),
              (std::vector<std::string>{"Fehler beim Öffnen der Datenbank!",
                                        "Der letzte Befehl konnte nicht korrekt ausgeführt werden!"}));
    // Table open, index missing: the table must be closed again.
    test::fs::remove(pv.blsii("dbgrp1.ndx"));
    db::LeseNahrungsmittel(auswahl, liste, 1, 1, true);
    EXPECT_EQ(ersteZeilen(pv.meldungen()).at(2), "Fehler beim Öffnen der Indexdatei!");
    EXPECT_EQ(db::GruppeExistiert(7, true, "x"), 0);
}

TEST_F(Nahrungsmittel, BeschaedigteDateienMeldenUndSchliessenAlles) {
    test::schreibe(pv.blsii("dbgrp01.dbf"), std::string(40, '\x7f'));
    db::ListeGruppen(auswahl, liste, 1, 0);
    EXPECT_TRUE(liste.eintraege.empty());
    std::string index = test::lies(pv.blsii("dbnam1.ndx"));
    index[22] = 1;  // damage mark
    test::schreibe(pv.blsii("dbnam1.ndx"), index);
    auswahl.felder = {{"Nahrungsmittel", "Hering"}};
    db::MengeUndEinheitEintragen(auswahl, 1, 0);
    EXPECT_EQ(auswahl.felder.count("Menge"), 0u);
    EXPECT_EQ(ersteZeilen(pv.meldungen()),
              (std::vector<std::string>{"Fehler beim Öffnen der Datenbank!",
                                        "Der letzte Befehl konnte nicht korrekt ausgeführt werden!",
                                        "Fehler beim Öffnen der Indexdatei!",
                                        "Der letzte Befehl konnte nicht korrekt ausgeführt werden!"}));
}

TEST_F(Nahrungsmittel, LesenHinterDemEndeReorganisiertDenBereich) {
    {
        db::IndexOffen gruppe(db::BLSKatalog().Bereich[1].GruppenIndex);
        db::SchluesselEinfuegen(gruppe, "2", 99);  // a key left behind for a record that is gone
    }
    std::vector<std::pair<int, bool>> reorganisiert;
    db::Reorganisation().bereich = [&](int bereich, bool bls) { reorganisiert.emplace_back(bereich, bls); };
    db::LeseNahrungsmittel(auswahl, liste, 2, 1, true);
    EXPECT_EQ(texte(liste), (std::vector<std::string>{"Forelle"}));
    EXPECT_EQ(reorganisiert, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(db::LeseStatus, 0);

    // With the automatic setting off the table is left for the next start.
    shell::global().Reorg = 0;
    db::LeseNahrungsmittel(auswahl, liste, 2, 1, true);
    EXPECT_EQ(reorganisiert.size(), 1u);
    db::Reorganisation() = {};
}

// Every operation, successful or failed, leaves no engine slot open behind it.
TEST_F(Nahrungsmittel, JedeOperationSchliesstWasSieOeffnet) {
    tagebuch({{"B100000", false}});
    const auto ohneIndex = [&](const char* datei, auto&& f) {
        const auto pfad = pv.blsii(datei);
        const std::string inhalt = test::lies(pfad);
        test::fs::remove(pfad);
        f();
        test::schreibe(pfad, inhalt);
    };
    const std::pair<const char*, std::function<void()>> operationen[] = {
        {"LeseNahrungsmittel", [&] { db::LeseNahrungsmittel(auswahl, liste, 1, 1, true); }},
        {"LeseNahrungsmittel ohne Gruppenindex",
         [&] { ohneIndex("dbgrp1.ndx", [&] { db::LeseNahrungsmittel(auswahl, liste, 1, 1, true); }); }},
        {"ListeGruppen", [&] { db::ListeGruppen(auswahl, liste, 1, 1); }},
        {"KombiGruppen", [&] { db::KombiGruppen(liste); }},
        {"MengeUndEinheitEintragen persönlich",
         [&] {
             auswahl.felder = {{"Nahrungsmittel", "Forelle"}};
             db::MengeUndEinheitEintragen(auswahl, 1, 1);
         }},
        {"MengeUndEinheitEintragen ohne Einheitenindex",
         [&] {
             auswahl.felder = {{"Nahrungsmittel", "Hering"}};
             ohneIndex("portion.ndx", [&] { db::MengeUndEinheitEintragen(auswahl, 1, 0); });
         }},
        {"SucheEigendefNa", [&] { db::SucheEigendefNa(1, "Fischstäbchen"); }},
        {"GruppeExistiert", [&] { db::GruppeExistiert(1, true, "Seefisch"); }},
        {"ExistiertErfNaInPers", [&] { db::ExistiertErfNaInPers("B100000"); }},
        {"ExistiertErfNaInKomb", [&] { db::ExistiertErfNaInKomb("B100000"); }},
        {"GerichtExistiert", [&] { db::GerichtExistiert("Fischteller"); }},
        {"FreiePersDBNr", [&] { db::FreiePersDBNr(); }},
        {"persdb_exist", [&] { db::persdb_exist("Standard"); }},
        {"persdb_change_name", [&] { db::persdb_change_name("Neu", "Standard"); }},
        {"persdb_change_name ohne Namensindex",
         [&] { ohneIndex("pdbname.ndx", [&] { db::persdb_change_name("Standard", "Neu"); }); }},
        {"ListePersDB", [&] { db::ListePersDB(auswahl, liste); }},
        {"add_persdb", [&] { db::add_persdb(3, "00000001", "Sport", db::PERSDB_LEER); }},
        {"persdb_delete", [&] { db::persdb_delete("Sport"); }},
        {"ReorgPersDBKatalog", [&] { db::ReorgPersDBKatalog(); }},
        {"ReorgPersDBKatalog ohne Personenindex",
         [&] { ohneIndex("pdbpers.ndx", [] { db::ReorgPersDBKatalog(); }); }},
    };
    for (const auto& [name, operation] : operationen) {
        SCOPED_TRACE(name);
        operation();
        test::keineOffenenHandles();
    }
}

}  // namespace
