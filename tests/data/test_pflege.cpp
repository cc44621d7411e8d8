// Own foods, groups and dishes written on a copied program directory, including changes that fail at
// every file operation.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bestand.h"
#include "data/anmeldung.h"
#include "data/gerichte.h"
#include "data/nahrungsmittel.h"
#include "data/persdb.h"
#include "data/pflege.h"
#include "data/reorganisation.h"
#include "data/profile.h"
#include "data/reorganisation.h"
#include "engine/common/pruefung.h"
#include "engine/dbf_engine.h"
#include "nutrition/inhaltsstoffe.h"
#include "programmverzeichnis.h"
#include "stillstand.h"
#include "shell/start.h"
#include "tagebuch/tagebuch_bestand.h"

namespace {

namespace e = dbf_engine;
namespace fs = std::filesystem;

// Each test works on its own copy of the program directory, so a change it writes never reaches
// another test. Tests write through the db functions, then read the rows back with zeilen, nahrung
// and gruppen, and run pruefen to see that the indexes still agree with the tables. Comparing
// lists of row strings before and after a change shows both what was written and what was left
// alone.
class Pflege : public ::testing::Test {
protected:
    test::Programmverzeichnis pv;

    // The shipped program directory of the stage, and a diary.
    void SetUp() override {
        // An ASSERT inside a helper leaves only that helper, so SetUp has to ask HasFatalFailure
        // itself before it goes on with a directory that was not copied.
        pv.stageKopieren();
        if (HasFatalFailure()) return;
        // AktIndex holds the last key given, so the first own food of a test gets 0000042. The
        // counter of deleted dishes starts at 0, while no DB entries exist for the food areas and
        // reading one gives an empty string.
        test::schreibe(pv.ini(), "[Datenbanken]\nAktIndex=0000041\n[Geloeschte Saetze]\nKombination=0\n");
        test::legeTagebuchAn("00000001", true);
    }
    // gtest runs this after a failed assertion too. Tests that open tables or indexes directly
    // therefore keep them in objects with a narrow scope, which close them before this point.
    void TearDown() override { test::keineOffenenHandles(); }

    // A missing entry and an empty one both come back as "", so a comparison with "" cannot tell
    // them apart.
    static std::string ini(const std::string& a, const std::string& k) {
        return db::schale::ReadProfileString(a, k, "", db::schale::INI_DATEI);
    }

    // Every problem the engine's check finds in the tables of an area.
    static std::vector<std::string> pruefen(int bereich) {
        // Covers an area of the BLS catalogue only. Tests that change a personal database build
        // the check themselves from the paths in PersKatalog.
        const auto& b = db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)];
        const bool komb = bereich == db::KombinationBereich;
        // The three indexes are listed with the field each is built on. Dishes keep their group in
        // UGRUPPE where foods use GRUPPE, and they alone have a memo file, so both depend on the
        // area.
        e::PruefAuftrag a{b.Tabelle,
                          {{b.NamenIndex, "NAMEN"}, {b.GruppenIndex, komb ? "UGRUPPE" : "GRUPPE"},
                           {b.SchluesselIndex, "INDEX"}},
                          {}};
        if (komb) a.memos.push_back({db::BLSKatalog().KombinationMemo, "TEXT"});
        auto p = e::DB_Pruefen(a);
        // The group table is checked as well, because creating or deleting a group changes it
        // together with the foods. Its problems are appended to the same list, so an empty result
        // means both tables are sound.
        const auto g = e::DB_Pruefen({b.GruppenTabelle, {{b.GruppenTabellenIndex, "HAUPTGRU"}}, {}});
        p.insert(p.end(), g.begin(), g.end());
        return p;
    }

    // The live rows of an area as "key group name" (group tables: "number name").
    static std::vector<std::string> zeilen(const std::string& tabelle, std::vector<int> felder) {
        // Column numbers count from 1 and the values are joined by blanks in the order asked for.
        // Columns {1, 2, 3} of an own food give "0000042 2 Hausbrot ***".
        return test::lebendeZeilen(tabelle, felder);
    }
    // New rows are appended to the table, so tests take back() as the food saved last. They also
    // rely on the position of a row not moving when others are only renumbered.
    static std::vector<std::string> nahrung(int bereich) {
        return zeilen(db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)].Tabelle, {1, 2, 3});
    }
    static std::vector<std::string> gruppen(int bereich) {
        return zeilen(db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)].GruppenTabelle, {1, 2});
    }

    // The amount is the number of units and gramm the weight of one unit: two slices of 50 g are
    // (2, 50), not (2, 100).
    static db::TagesEintrag zutat(const std::string& name, int bereich, int menge, double gramm) {
        db::TagesEintrag e;
        e.Name = name;
        e.Bereich = bereich;
        e.Menge = menge;
        e.Einheit = gramm;
        return e;
    }

    // A breakfast row of 60 g of the first own food (key 0000042, area 7) in diary `tagebuch`.
    static void tagebuchZeile(const std::string& tagebuch) {
        db::TabelleOffen t(db::DatenPfad(tagebuch + ".DBF"));
        db::IndexOffen i(db::DatenPfad(tagebuch + ".NDX"));
        // Element 0 is a placeholder, since fields count from 1. The six values after it are the
        // day, the meal, the area, the food key, the amount and the grams per unit.
        std::vector<std::string> w{"", "46000", "F", "7", "0000042", "1", "60"};
        // The row is written first because the index entry needs the record number which that
        // write returns.
        db::SchluesselEinfuegen(i, "46000", db::SchreibeDS_Vektor(t.h(), 6, w, 0));
    }

    // Every food made here has the same valid values, so a test changes just the field it is
    // about. The name is given without the " ***" mark, which saving adds.
    static db::EigenesNahrungsmittel eigenes(const std::string& name) {
        db::EigenesNahrungsmittel n;
        n.name = name;
        n.gruppe = 2;
        n.menge = "80";
        n.einheitPosition = 0;  // "Scheibe", the first unit offered
        n.werte[1] = 250;       // kcal
        n.werte[4] = 24;        // g carbohydrates
        n.werte[14] = 1.5;      // mg iron
        return n;
    }

    // Runs `aendern` failing at its Nth file operation, and killed after its Nth change, for every N
    // until it gets through: afterwards the next use (which undoes the journal) finds every table of
    // `bereiche` sound and, unless the change reported success, `zustand` as before.
    void beiJedemFehler(const std::function<bool()>& aendern, const std::function<std::vector<std::string>()>& zustand,
                        const std::vector<int>& bereiche) {
        const auto vorher = zustand();
        const fs::path sicherung = pv.wurzel / "vorher";
        // fs::copy creates the last directory of its target but not the parents, so the backup
        // directory must exist first. Without options it copies the files directly inside a
        // directory and does not descend further.
        fs::create_directories(sicherung);
        fs::copy(pv.wurzel / "BLSII", sicherung / "BLSII");
        fs::copy(pv.wurzel / "config", sicherung / "config");
        int liegenGeblieben = 0;
        // The three functions passed are the reset before an attempt, the change itself and the
        // check after it. Every attempt starts from the same files, so a failure at step N is not
        // mixed with what step N-1 left behind.
        const bool durch = test::BeiJedemAbbruch(
            [&] {
                for (const char* d : {"BLSII", "config"}) {
                    // The directory is removed as a whole, not copied over: fs::copy refuses to
                    // replace existing files, and a journal or new file from the last attempt
                    // would otherwise survive.
                    fs::remove_all(pv.wurzel / d);
                    fs::copy(sicherung / d, pv.wurzel / d);
                }
            },
            aendern,
            [&](bool ok, const std::string& wo) {
                // Counted before the recovery below, which removes the journal. The sum shows at
                // the end that some attempts really stopped in the middle of a change.
                liegenGeblieben += fs::exists(pv.blsii(db::NAHRUNG_JOURNAL));
                // The recovery has to come before the tables are looked at, because until then
                // they may hold half of the change. An ASSERT in this lambda ends only the check
                // of this attempt.
                ASSERT_TRUE(db::NahrungWiederherstellen()) << wo;
                EXPECT_FALSE(fs::exists(pv.blsii(db::NAHRUNG_JOURNAL))) << wo;
                for (int b : bereiche) {
                    const auto fehler = pruefen(b);
                    ASSERT_TRUE(fehler.empty()) << "area " << b << ", " << wo << ": " << fehler.front();
                }
                // A change that reported failure must have left nothing behind. One that reported
                // success may have met a failing operation on the way, so for it only the
                // soundness of the tables is required.
                if (!ok) {
                    ASSERT_EQ(zustand(), vorher) << wo;
                }
            });
        ASSERT_TRUE(durch);
        // The last attempt got through, so the rows must now differ. A change that did nothing at
        // all would pass every check above and is caught here.
        EXPECT_NE(zustand(), vorher);
        // Killed in the middle, the change leaves its journal for the next start.
        EXPECT_GT(liegenGeblieben, 0);
    }
};

TEST_F(Pflege, OwnFoodTakesTheKeyAfterAktIndexSkippingTakenOnes) {
    // "AktIndex" set back each time: the keys given before are taken and skipped.
    for (const char* erwartet : {"0000042", "0000043", "0000044"}) {
        // With AktIndex back at 0000041 the second round finds 0000042 taken and gives 0000043,
        // and the third skips two keys to reach 0000044. The entry then has to hold the key really
        // given, not just the old value plus one.
        test::schreibe(pv.ini(), "[Datenbanken]\nAktIndex=0000041\n");
        const std::string name = std::string("Dinkelbrötchen ") + erwartet;
        ASSERT_TRUE(db::NeuesNahrungsmittelSpeichern(eigenes(name), 7, lib::Erfassungsangaben())) << erwartet;
        EXPECT_EQ(ini("Datenbanken", "AktIndex"), erwartet);
        EXPECT_EQ(nahrung(7).back(), std::string(erwartet) + " 2 " + name + " ***");
    }
    // gtest evaluates the streamed part only when the expectation fails, so front() is not reached
    // with an empty list. The other checks of this form rely on the same.
    EXPECT_TRUE(pruefen(7).empty()) << pruefen(7).front();
}

TEST_F(Pflege, OwnFoodRecordNameValuesAndBreadUnits) {
    platform::FakeMaske maske{db::TAG_EIGENE_NAHRUNG};
    platform::FakeListe liste;
    db::LeseNahrungsmittel(maske, liste, 2, 7, true);
    const int vorher = liste.anzahl();
    // The name is cut so that the mark still fits: 56 characters plus the four of " ***" make 60.
    // Cutting after adding the mark would lose it, and with it the sign of an own food.
    ASSERT_TRUE(db::NeuesNahrungsmittelSpeichern(eigenes(std::string(70, 'x')), 7, lib::Erfassungsangaben()));
    const auto& b = db::BLSKatalog().Bereich[7];
    {
        db::TabelleOffen t(b.Tabelle);
        db::IndexOffen k(b.SchluesselIndex);
        // Searching by key shows that the new row is in the key index too. A record number above 0
        // means found, and the reads below need a valid one.
        const long r = db::SucheGenau(k.h(), "0000042");
        ASSERT_GT(r, 0);
        const std::string roh = db::LeseDS(t.h(), r);
        auto feld = [&](const char* n) { return db::Trimmen(db::DatenFeld_Lesen(t.h(), 0, n, roh)); };
        EXPECT_EQ(feld("NAMEN"), std::string(56, 'x') + " ***");
        // Values are stored as whole numbers of the next smaller unit: 24 g become 24000 and 1.5
        // mg of iron become 1500, while kcal stay 250. Bread units are worked out from the
        // carbohydrates, 24 g / 12 g = 2, although the input does not carry them.
        EXPECT_EQ(db::ZahlWertDezimal(feld("KOHLE")), 24000);
        EXPECT_EQ(db::ZahlWertDezimal(feld("BROTEIN")), 2);
        EXPECT_EQ(db::ZahlWertDezimal(feld("EISEN")), 1500);
        EXPECT_EQ(db::ZahlWertDezimal(feld("KALORIEN")), 250);
        EXPECT_EQ(feld("MENGE"), "80");
        // Position 0 of the unit list is stored as the three-digit code 001.
        EXPECT_EQ(feld("EINHEIT"), "001");
        EXPECT_EQ(feld("GRUPPE"), "2");
    }
    db::LeseNahrungsmittel(maske, liste, 2, 7, true);
    // One more entry in group 2 shows that the list finds the new food by its group, not only by
    // its key.
    EXPECT_EQ(liste.anzahl(), vorher + 1);
}

TEST_F(Pflege, OwnFoodRefusals) {
    const auto vorher = nahrung(7);
    auto zuGross = eigenes("Salzstange");
    // Too large to be stored. Besides the message, the refusal leaves the page and line of the
    // offending value in FehlerSeite and FehlerZeile, here 3 and 2.
    zuGross.werte[11] = 100000;  // mg sodium per 100 g
    EXPECT_FALSE(db::NeuesNahrungsmittelSpeichern(zuGross, 7, lib::Erfassungsangaben()));
    EXPECT_EQ(pv.meldungen().back(), "Wert für Natrium ist zu groß !");
    EXPECT_EQ(db::FehlerSeite, 3);
    EXPECT_EQ(db::FehlerZeile, 2);

    ASSERT_TRUE(db::NeuesNahrungsmittelSpeichern(eigenes("Hausbrötchen"), 7, lib::Erfassungsangaben()));
    // The stored name is "Hausbrötchen ***", so the test for a duplicate has to compare the name
    // with its mark, not the text as entered.
    EXPECT_FALSE(db::NeuesNahrungsmittelSpeichern(eigenes("Hausbrötchen"), 7, lib::Erfassungsangaben()));
    EXPECT_EQ(pv.meldungen().back(), "Das Nahrungsmittel ist bereits vorhanden!");

    EXPECT_FALSE(db::NeuesNahrungsmittelSpeichern(eigenes("Brot ☀"), 7, lib::Erfassungsangaben()));
    EXPECT_NE(pv.meldungen().back().find("Zeichen"), std::string::npos);
    // Of the four attempts so far one succeeded, which gives one row more. AktIndex stands at
    // 0000042, so a refused food does not use up a key.
    EXPECT_EQ(nahrung(7).size(), vorher.size() + 1);
    EXPECT_EQ(ini("Datenbanken", "AktIndex"), "0000042");

    // No "AktIndex" at all: no key can be given, and the user is told so.
    test::schreibe(pv.ini(), "[Datenbanken]\n");
    EXPECT_FALSE(db::NeuesNahrungsmittelSpeichern(eigenes("Landbrot"), 7, lib::Erfassungsangaben()));
    EXPECT_EQ(pv.meldungen().back(), "Es können keine neuen Nahrungsmittel definiert werden !");
    EXPECT_EQ(nahrung(7).size(), vorher.size() + 1);
}

TEST_F(Pflege, DeletingGroupTwoOfFourRenumbersGroupsAndFoods) {
    pv.plattform.meldung.antworten = {platform::ID_JA};
    // Group 2 holds 9 of the 44 foods, hence the question answered with yes. The groups behind it
    // move down, 3 to 2 and 4 to 3, and their foods must take the new number in both the rows and
    // the group index.
    ASSERT_TRUE(db::LoescheGruppe("", 1, 2, true));
    EXPECT_EQ(gruppen(1), (std::vector<std::string>{"1 Seefisch", "2 Fischkonserven und Räucherfisch",
                                                    "3 Meeresfrüchte"}));
    const auto z = nahrung(1);
    EXPECT_EQ(z.size(), 44u - 9u);
    // Once the nine rows are gone, this food of the former group 3 is at position 16 and carries
    // group 2. Checking a row in the middle and the last one covers both groups that were
    // renumbered.
    EXPECT_EQ(z[16], "T121702 2 Thunfisch in Öl, abgetropft");
    EXPECT_EQ(z.back(), "T793100 3 Jakobsmuscheln, roh");
    EXPECT_TRUE(pruefen(1).empty()) << pruefen(1).front();
    // Deletions are counted per area under "DB" and the area number in four digits.
    EXPECT_EQ(ini("Geloeschte Saetze", "DB0001"), "9");
    platform::FakeMaske maske{"Nahrung_Auswahl"};
    platform::FakeListe liste;
    // Group 3 is the former group 4. Its seven foods are read through the group index, so entries
    // left under the old number would show up here.
    db::LeseNahrungsmittel(maske, liste, 3, 1, true);
    ASSERT_EQ(liste.anzahl(), 7);
    EXPECT_EQ(liste.text(0), "Garnelen, roh");
}

// Deleting a group of a personal area or of the dishes compacts the area at once: the table holds
// exactly its live rows, the group's foods gone, and its indexes pass the check.
TEST_F(Pflege, GroupDeletionCompactsAPersonalAreaAndTheDishes) {
    // Registers the reorganisation that compacts an area after the deletion. The registration is
    // global, so the last line of the test clears it for the tests that follow.
    db::ReorganisationAnmelden();
    ASSERT_EQ(db::add_persdb(2, "00000001", "Meine", db::PERSDB_LEER), 0);
    ASSERT_TRUE(db::InitPersDBNamen(2, db::PersKatalog()));
    ASSERT_EQ(db::NeueGruppe("Brote", 7, false), 1);
    ASSERT_EQ(db::NeueGruppe("Kekse", 7, false), 2);
    const auto brote = zeilen(db::BLSKatalog().Bereich[7].Tabelle, {3});
    ASSERT_GE(brote.size(), 3u);
    // Foods 0 and 2 go to group 1 and food 1 to group 2. Deleting group 1 then removes two rows
    // and leaves one, so the test sees rows that go and a row that stays.
    for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(db::UebernehmeNa(brote[i], 7, 7, i == 1 ? 2 : 1));
    struct Fall {
        const char* name;
        // A reference into the catalogue, which is global and outlives the table of cases.
        const db::Bereichspfade& b;
        int bereich, gruppe;
        bool bls;
        const char* gruppenfeld;
        int gruppenspalte;
    };
    const Fall faelle[] = {{"persönlicher Bereich", db::PersKatalog().Bereich[7], 7, 1, false, "GRUPPE", 2},
                           {"Gerichte", db::BLSKatalog().Bereich[db::KombinationBereich], db::KombinationBereich,
                            1, true, "UGRUPPE", 6}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> bleiben;
        // The group column is read first, so a row looks like "1 B101000": the part before the
        // blank decides whether the food stays, and the rest is the key that is kept for the
        // comparison.
        for (const auto& z : zeilen(f.b.Tabelle, {f.gruppenspalte, 1}))
            if (z.substr(0, z.find(' ')) != std::to_string(f.gruppe)) bleiben.push_back(z.substr(z.find(' ') + 1));
        // Without foods in the group the comparisons below would hold even if nothing had been
        // deleted.
        ASSERT_LT(bleiben.size(), zeilen(f.b.Tabelle, {1}).size()) << "the group holds foods";
        pv.plattform.meldung.antworten = {platform::ID_JA};
        ASSERT_TRUE(db::LoescheGruppe("", f.bereich, f.gruppe, f.bls));
        EXPECT_EQ(zeilen(f.b.Tabelle, {1}), bleiben) << "the live rows of the other groups, in their order";
        // zeilen leaves out rows marked as deleted, whereas this is the record count of the table.
        // The two agree only if the marked rows were really removed. The temporary table object
        // closes at the end of the statement.
        EXPECT_EQ(db::AnzahlDS(db::TabelleOffen(f.b.Tabelle).h()), static_cast<long>(bleiben.size()));
        const auto p = e::DB_Pruefen(
            {f.b.Tabelle, {{f.b.NamenIndex, "NAMEN"}, {f.b.GruppenIndex, f.gruppenfeld}, {f.b.SchluesselIndex, "INDEX"}}, {}});
        EXPECT_TRUE(p.empty()) << p.front();
    }
    db::Reorganisation() = {};
}

TEST_F(Pflege, GroupDeletionAsksAndRefusesOriginalFoodsFromTheOwnFoodScreen) {
    // Answered with no, the deletion must return false and leave all four groups.
    pv.plattform.meldung.antworten = {platform::ID_NEIN};
    EXPECT_FALSE(db::LoescheGruppe(db::TAG_EIGENE_NAHRUNG, 1, 2, true));
    EXPECT_EQ(gruppen(1).size(), 4u);
    pv.plattform.meldung.antworten = {platform::ID_JA};
    // The same call with the answer yes is still refused, because the group holds original foods
    // and the request comes from the own-food screen. With an empty screen name the same group can
    // be deleted.
    EXPECT_FALSE(db::LoescheGruppe(db::TAG_EIGENE_NAHRUNG, 1, 2, true));
    EXPECT_EQ(pv.meldungen().back(), "Originaleinträge der BLS-Datenbank können nicht gelöscht werden!");
    EXPECT_EQ(nahrung(1).size(), 44u);
    EXPECT_EQ(gruppen(1).size(), 4u);
    // A new group, empty, goes without a question; so does one holding only own foods.
    EXPECT_EQ(db::NeueGruppe("Fladen", 1, true), 5);
    EXPECT_TRUE(db::LoescheGruppe(db::TAG_EIGENE_NAHRUNG, 1, 5, true));
    EXPECT_EQ(db::NeueGruppe("Eigenes", 1, true), 5);
    auto n = eigenes("Fischbrötchen");
    n.gruppe = 5;
    ASSERT_TRUE(db::NeuesNahrungsmittelSpeichern(n, 1, lib::Erfassungsangaben()));
    // The food in this group was saved by the user, so the own-food screen may delete it with the
    // group. Afterwards foods and groups are back at their starting counts.
    EXPECT_TRUE(db::LoescheGruppe(db::TAG_EIGENE_NAHRUNG, 1, 5, true));
    EXPECT_EQ(gruppen(1).size(), 4u);
    EXPECT_EQ(nahrung(1).size(), 44u);
    EXPECT_TRUE(pruefen(1).empty()) << pruefen(1).front();
}

TEST_F(Pflege, DeletingAFood) {
    // Original BLS foods are kept on the own-food screen; an own food eaten on a day or used in a
    // dish is refused; everything else goes, and leaves open day lists.
    db::OffeneMasken offen;
    // The refusals follow one another so that each has a single cause: first an original food,
    // then a dish, then a diary day, then the open planning.
    EXPECT_FALSE(db::LoescheNahrungsmittel(db::TAG_EIGENE_NAHRUNG, 7, "Roggenvollkornbrot", true, offen));
    EXPECT_EQ(pv.meldungen().back(), "Originaleinträge der BLS-Datenbank können nicht gelöscht werden!");

    ASSERT_TRUE(db::NeuesNahrungsmittelSpeichern(eigenes("Hausbrötchen"), 7, lib::Erfassungsangaben()));
    // Taken after the own food was saved, so the comparisons below show that it is still there
    // after each refusal.
    const auto vorher = nahrung(7);
    ASSERT_TRUE(db::KombinationSpeichern("Brotzeit", 1, {zutat("Hausbrötchen ***", 7, 1, 60)}, ""));
    EXPECT_FALSE(db::LoescheNahrungsmittel(db::TAG_EIGENE_NAHRUNG, 7, "Hausbrötchen ***", true, offen));
    EXPECT_NE(pv.meldungen().back().find("Gericht"), std::string::npos);
    // The dish has to go before the diary row is written, otherwise the dish would still be a
    // reason for the refusal and the diary check would not be what is tested.
    ASSERT_TRUE(db::LoescheGericht("Brotzeit"));
    tagebuchZeile("00000001");
    EXPECT_FALSE(db::LoescheNahrungsmittel(db::TAG_EIGENE_NAHRUNG, 7, "Hausbrötchen ***", true, offen));
    EXPECT_EQ(pv.meldungen().back(),
              "Nahrungsmittel wurde an mindestens einem Tag erfasst ! \nLöschen ist nicht möglich !");
    EXPECT_EQ(nahrung(7), vorher);

    // The planning that is open on the screen is not in a table, so the deletion asks for it
    // through this callback. From "Nahrung_Auswahl" original foods may be deleted, which leaves
    // the planning as the reason here.
    offen.inPlanung = [](const std::string& n) { return n == "Roggenbrötchen"; };
    EXPECT_FALSE(db::LoescheNahrungsmittel("Nahrung_Auswahl", 7, "Roggenbrötchen", true, offen));
    EXPECT_NE(pv.meldungen().back().find("Planung"), std::string::npos);

    db::Tagesliste tag;
    tag.hinzufuegen(zutat("Vollkornbrötchen", 7, 1, 60));
    // A record number marks the entry as already stored in the diary. When the food leaves the
    // open list, that number and the day are noted in entfernt, giving {9, 46001}, so the stored
    // row can be dealt with later. The milk entry must stay.
    tag.eintraege.back().SatzNr = 9;
    tag.hinzufuegen(zutat("Milch 1,5 % Fett", 3, 1, 200));
    offen.tageslisten.push_back({&tag, 46001});
    ASSERT_TRUE(db::LoescheNahrungsmittel("Nahrung_Auswahl", 7, "Vollkornbrötchen", true, offen));
    EXPECT_EQ(nahrung(7).size(), vorher.size() - 1);
    ASSERT_EQ(tag.eintraege.size(), 1u);
    EXPECT_EQ(tag.entfernt, (std::vector<db::EntfernterEintrag>{{9, 46001}}));
    EXPECT_TRUE(pruefen(7).empty()) << pruefen(7).front();
    EXPECT_EQ(ini("Geloeschte Saetze", "DB0007"), "");  // counted from the own-food screen only

    // The food is no longer found by its name, so a second deletion reports an error instead of
    // counting as done.
    EXPECT_FALSE(db::LoescheNahrungsmittel("Nahrung_Auswahl", 7, "Vollkornbrötchen", true, offen));
    EXPECT_EQ(pv.meldungen().back(), "Fehler beim löschen des Nahrungsmittels!");
}

// Own foods are shared by every data file of the program directory: another person's diary day or
// personal database that uses one keeps it from being deleted, as the current person's do.
TEST_F(Pflege, AnOwnFoodAnotherPersonUsesIsNotDeleted) {
    ASSERT_TRUE(db::NeuesNahrungsmittelSpeichern(eigenes("Hausbrötchen"), 7, lib::Erfassungsangaben()));
    const auto vorher = nahrung(7);
    db::OffeneMasken offen;
    test::legeTagebuchAn("00000002", true);
    // Makes the first person current, so that the diary row written next belongs to somebody else.
    db::AktuelleDatenbank() = "00000001";
    tagebuchZeile("00000002");
    EXPECT_FALSE(db::LoescheNahrungsmittel(db::TAG_EIGENE_NAHRUNG, 7, "Hausbrötchen ***", true, offen));
    EXPECT_EQ(pv.meldungen().back(),
              "Nahrungsmittel wurde an mindestens einem Tag erfasst ! \nLöschen ist nicht möglich !");
    EXPECT_EQ(nahrung(7), vorher);

    // That day deleted; the food is in a personal database of the other person.
    {
        db::TabelleOffen t(db::DatenPfad("00000002.DBF"));
        std::string roh = db::LeseDS(t.h(), 1);
        // The first byte of a dBASE record is its deletion mark, and '*' means deleted. The index
        // entry stays, so the search through the diaries must look at the row itself. With this
        // day out of the way, the next refusal can come only from the personal database.
        roh[0] = '*';
        db::SchreibeDS(t.h(), 1, roh);
    }
    // Builds personal database 7 from the files of number 1, area by area. A file name is the
    // five-digit number, a letter, the two-digit area and the ending.
    for (int a = 1; a <= db::AnzahlBereiche; ++a)
        for (const auto& d : db::PERSDB_DATEIEN) {
            const std::string aa = db::MitNullen(a, 2);
            fs::copy_file(db::DatenPfad(std::string("00001") + d.buchstabe + aa + d.endung),
                          db::DatenPfad(std::string("00007") + d.buchstabe + aa + d.endung));
        }
    db::RegistrierePersDB(7, "00000002", "Seine", "Muster Max");
    {
        // A catalogue of its own, so that PersKatalog is not switched to the other person's files.
        db::Katalog k;
        ASSERT_TRUE(db::InitPersDBNamen(7, k));
        const auto& p = k.Bereich[7];
        db::TabelleOffen t(p.Tabelle);
        db::IndexOffen i(p.SchluesselIndex);
        // The fields are key, group, name and the area the food came from. This writes past the db
        // functions that convert text, so the name has to be put into the OEM code page here.
        std::vector<std::string> w{"", "0000042", "1 ", db::ZuOEM("Hausbrötchen ***"), "7"};
        db::SchluesselEinfuegen(i, "0000042", db::SchreibeDS_Vektor(t.h(), 4, w, 0));
    }
    EXPECT_FALSE(db::LoescheNahrungsmittel(db::TAG_EIGENE_NAHRUNG, 7, "Hausbrötchen ***", true, offen));
    // The message names the database, which tells the user where the food is still in use.
    EXPECT_NE(pv.meldungen().back().find("\"Seine\""), std::string::npos) << pv.meldungen().back();
    EXPECT_EQ(nahrung(7), vorher);
}

TEST_F(Pflege, DishOfThreeFoodsStoredAndDecoded) {
    ASSERT_TRUE(db::KombinationSpeichern("Milchbrot", 1,
                                         {zutat("Vollkornbrot", 7, 2, 50), zutat("Milch 1,5 % Fett", 3, 1, 200),
                                          zutat("Roggenbrötchen", 7, 2, 250)},
                                         "Brot in Milch tunken."));
    const auto& b = db::BLSKatalog().Bereich[db::KombinationBereich];
    {
        db::TabelleOffen t(b.Tabelle);
        db::IndexOffen n(b.NamenIndex);
        std::vector<std::string> w;
        db::LeseDS_Vektor(t.h(), db::SucheGenau(n.h(), "Milchbrot"), w);
        // Each piece is followed by a blank; the engine gives the fields without trailing blanks.
        EXPECT_EQ(db::Trimmen(w[1]), "0000024");
        // The ingredients are spread over parallel fields, and the same position in each belongs
        // to the same food. The milk is second everywhere: key M111200, amount 01, 0200 g per
        // unit, area 03. The fixed widths make the position of each piece computable.
        EXPECT_EQ(w[3], "B101000 M111200 B521000");
        EXPECT_EQ(w[4], "02 01 02");
        EXPECT_EQ(w[5], "0050 0200 0250");
        EXPECT_EQ(w[7], "07 03 07");
    }
    const auto k = db::LeseGericht("Milchbrot");
    // Stops here if the dish was not found, because the lines below dereference the result.
    ASSERT_TRUE(k);
    EXPECT_EQ((*k)[1].schluessel, "M111200");
    EXPECT_EQ((*k)[1].bereich, 3);
    EXPECT_EQ((*k)[2].gramm, 250);
    EXPECT_EQ((*k)[2].menge, 2);
    // The decoded dish has more places than ingredients, and an empty key marks the first unused
    // one.
    EXPECT_TRUE((*k)[3].schluessel.empty());
    EXPECT_EQ(db::Komb_text_einlesen("Milchbrot"), "Brot in Milch tunken.");
    // Texts are kept in code page 850, like the shipped ones.
    EXPECT_EQ(db::Komb_text_einlesen("Käsebrot"),
              "Vollkornbrot dünn mit Butter bestreichen und mit zwei Scheiben Gouda belegen.");
    // A character that code page 850 lacks is replaced by "?" in a text. In a name it leads to a
    // refusal, since names are searched for and must read back exactly as entered.
    ASSERT_TRUE(db::Komb_Memo_speichern("Milchbrot", "Süß: mit Honig ☀"));
    EXPECT_EQ(db::Komb_text_einlesen("Milchbrot"), "Süß: mit Honig ?");
    EXPECT_TRUE(pruefen(db::KombinationBereich).empty()) << pruefen(db::KombinationBereich).front();
}

TEST_F(Pflege, SavingUnderAnExistingNameKeepsTheKeyAndMovesTheGroup) {
    const auto& b = db::BLSKatalog().Bereich[db::KombinationBereich];
    platform::FakeMaske maske{"Nahrung_Komb"};
    platform::FakeListe liste;
    db::LeseNahrungsmittel(maske, liste, 3, db::KombinationBereich, true);
    const int beilagen = liste.anzahl();
    ASSERT_TRUE(db::KombinationSpeichern("Erstes", 1, {zutat("Vollkornbrot", 7, 1, 50)}, ""));
    ASSERT_TRUE(db::KombinationSpeichern("Zweites", 1, {zutat("Vollkornbrot", 7, 1, 50)}, "alt"));
    // Same name, so the existing row is rewritten: the key stays 0000025, the group goes from 1 to
    // 3, and the text "alt" is replaced. Dishes refer to their row by key, so a new key here would
    // amount to a second dish.
    ASSERT_TRUE(db::KombinationSpeichern("Zweites", 3, {zutat("Roggenbrötchen", 7, 3, 60)}, "neu"));
    auto z = zeilen(b.Tabelle, {1, 2, 6});
    EXPECT_EQ(std::vector<std::string>(z.end() - 2, z.end()),
              (std::vector<std::string>{"0000024 Erstes 1", "0000025 Zweites 3"}));
    EXPECT_EQ(db::Komb_text_einlesen("Zweites"), "neu");
    db::LeseNahrungsmittel(maske, liste, 3, db::KombinationBereich, true);
    // The dish must have arrived under group 3 in the group index; rewriting the row alone would
    // leave it listed under group 1.
    EXPECT_EQ(liste.anzahl(), beilagen + 1);
    EXPECT_TRUE(pruefen(db::KombinationBereich).empty()) << pruefen(db::KombinationBereich).front();

    ASSERT_TRUE(db::LoescheGericht("Erstes"));
    EXPECT_EQ(ini("Geloeschte Saetze", "Kombination"), "1");
    // The result is an optional, and false means that there is no such dish. A dish saved without
    // a text would give an empty string instead.
    EXPECT_FALSE(db::Komb_text_einlesen("Erstes"));
    EXPECT_TRUE(pruefen(db::KombinationBereich).empty()) << pruefen(db::KombinationBereich).front();
}

TEST_F(Pflege, DishRefusals) {
    struct Fall {
        std::string name;
        std::vector<db::TagesEintrag> zutaten;
        std::string meldung;
    };
    // 31 foods are over the limit of what one dish can hold.
    const std::vector<db::TagesEintrag> einundreissig(31, zutat("Vollkornbrot", 7, 1, 50));
    const auto vorher = zeilen(db::BLSKatalog().Bereich[db::KombinationBereich].Tabelle, {2});
    for (const Fall& f :
         {Fall{"Leer", {}, "Kombination enhält keine Nahrungsmittel!\nSpeichern abgebrochen!"},
          Fall{"Riesig", einundreissig, "Die maximale Anzahl von Nahrungsmitteln wurde erreicht !"},
          Fall{"Fehlt", {zutat("Vollkornbrot", 7, 1, 50), zutat("Brezel", 7, 1, 80)},
               "Datensatz konnte nicht gefunden werden!"},
          Fall{"Suppe ☀", {zutat("Vollkornbrot", 7, 1, 50)},
               "Der Name \"Suppe ☀\" enthält Zeichen, die die Datenbank nicht speichern kann.\nBitte verwenden "
               "Sie nur Buchstaben, Ziffern und übliche Satzzeichen. Es wurde nichts gespeichert."}}) {
        // In the third case the first food exists and only the second is missing, so all
        // ingredients have to be looked up before anything is written.
        EXPECT_FALSE(db::KombinationSpeichern(f.name, 1, f.zutaten, "")) << f.name;
        EXPECT_EQ(pv.meldungen().back(), f.meldung) << f.name;
    }
    EXPECT_EQ(zeilen(db::BLSKatalog().Bereich[db::KombinationBereich].Tabelle, {2}), vorher);
    // The refusals come before the change begins, so there is not even a journal to undo.
    EXPECT_FALSE(fs::exists(pv.blsii(db::NAHRUNG_JOURNAL)));
}

// A food taken over into the person's own database: once only (a second time asks), and an own food
// taken over stays while the database refers to it.
TEST_F(Pflege, TakingAFoodOverIntoAPersonalDatabase) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Meine", db::PERSDB_LEER), 0);
    ASSERT_TRUE(db::InitPersDBNamen(2, db::PersKatalog()));
    // The food needs a group of the personal database to go into. Group numbers there are
    // independent of those in the BLS area, and the taken-over rows get this number 1.
    ASSERT_EQ(db::NeueGruppe("Brote", 7, false), 1);
    ASSERT_TRUE(db::NeuesNahrungsmittelSpeichern(eigenes("Hausbrot"), 7, lib::Erfassungsangaben()));
    ASSERT_TRUE(db::UebernehmeNa("Vollkornbrot", 7, 7, 1));
    ASSERT_TRUE(db::UebernehmeNa("Hausbrot ***", 7, 7, 1));
    const auto& p = db::PersKatalog().Bereich[7];
    // The rows keep the key of the source, and the fourth column records the area it came from.
    // Key and source area together lead back to the original food.
    EXPECT_EQ(zeilen(p.Tabelle, {1, 2, 3, 4}),
              (std::vector<std::string>{"B101000 1 Vollkornbrot 7", "0000042 1 Hausbrot *** 7"}));
    EXPECT_TRUE(e::DB_Pruefen({p.Tabelle, {{p.NamenIndex, "NAMEN"}, {p.GruppenIndex, "GRUPPE"}, {p.SchluesselIndex, "INDEX"}}, {}}).empty());
    platform::FakeMaske maske{db::TAG_PERSDB};
    platform::FakeListe liste;
    db::LeseNahrungsmittel(maske, liste, 1, 7, false);
    EXPECT_EQ(liste.anzahl(), 2);

    pv.plattform.meldung.antworten = {2};
    EXPECT_TRUE(db::UebernehmeNa("Vollkornbrot", 7, 7, 1));  // cancelled: the caller stops
    EXPECT_EQ(pv.meldungen().back(), "Das Nahrungsmittel ist bereits vorhanden!");
    EXPECT_FALSE(db::UebernehmeNa("Brezel", 7, 7, 1));
    EXPECT_EQ(pv.meldungen().back(), "Schlüssel wurde nicht gefunden!");
    // True for the cancelled food did not mean that it was copied: neither of the two calls added
    // a row.
    EXPECT_EQ(zeilen(p.Tabelle, {1}).size(), 2u);

    db::OffeneMasken offen;
    EXPECT_FALSE(db::LoescheNahrungsmittel(db::TAG_EIGENE_NAHRUNG, 7, "Hausbrot ***", true, offen));
    EXPECT_EQ(pv.meldungen().back(),
              "Das Nahrungsmittel ist in die persönliche Datenbank \"Meine\" übernommen.\nLöschen ist nicht möglich!");
    EXPECT_EQ(nahrung(7).back(), "0000042 2 Hausbrot ***");
}

// A whole BLS group goes over in the order of its group index, without the foods deleted but still
// indexed; a refused food stops the copy, and so does a row past the table's end, which reorganises
// the BLS area.
TEST_F(Pflege, TakingAWholeGroupOver) {
    ASSERT_EQ(db::add_persdb(2, "00000001", "Meine", db::PERSDB_LEER), 0);
    ASSERT_TRUE(db::InitPersDBNamen(2, db::PersKatalog()));
    ASSERT_EQ(db::NeueGruppe("Brote", 5, false), 1);
    ASSERT_EQ(db::NeueGruppe("Noch mehr", 5, false), 2);
    platform::FakeMaske maske{db::TAG_PERSDB};
    platform::FakeListe liste;
    // Group 1 of area 7 as the list shows it gives the expected order. Its foods are copied into
    // area 5, so source and target area differ on purpose.
    db::LeseNahrungsmittel(maske, liste, 1, 7, true);
    ASSERT_GE(liste.anzahl(), 4);
    std::vector<std::string> erwartet;
    for (int i = 0; i < liste.anzahl(); ++i) erwartet.push_back(liste.text(i));
    const std::string geloescht = erwartet[1];
    // The row is only marked as deleted and its entry stays in the group index. Taking the second
    // food puts this gap inside the group, where the copy has to step over it and continue.
    ASSERT_TRUE(db::LoescheBLSIINa(geloescht, 7));
    erwartet.erase(erwartet.begin() + 1);

    std::vector<std::string> gemeldet;
    long zuletzt = -1, gesamt = 0;
    ASSERT_TRUE(db::UebernehmeGruppe(7, 1, 5, 1, [&](const std::string& name, long fertig, long anzahl) {
        gemeldet.push_back(name);
        // The count done so far must rise with every call. The start value -1 lets the first call
        // report 0.
        EXPECT_GT(fertig, zuletzt);
        zuletzt = fertig;
        gesamt = anzahl;
    }));
    EXPECT_EQ(gemeldet, erwartet);
    EXPECT_EQ(gesamt, static_cast<long>(erwartet.size()) + 1);  // the deleted row is counted, not copied
    const auto& p = db::PersKatalog().Bereich[5];
    std::vector<std::string> kopiert;
    for (const std::string& z : zeilen(p.Tabelle, {2, 3, 4})) kopiert.push_back(z);
    ASSERT_EQ(kopiert.size(), erwartet.size());
    // A copied row has the group of the target, the name, and 7 as the area it came from, although
    // it now lies in area 5.
    for (std::size_t i = 0; i < erwartet.size(); ++i) EXPECT_EQ(kopiert[i], "1 " + erwartet[i] + " 7");
    const std::vector<e::IndexPruefung> indexe = {
        {p.NamenIndex, "NAMEN"}, {p.GruppenIndex, "GRUPPE"}, {p.SchluesselIndex, "INDEX"}};
    EXPECT_TRUE(e::DB_Pruefen({p.Tabelle, indexe, {}}).empty());

    // The first food is there already: OK on the question stops before anything is copied.
    pv.plattform.meldung.antworten = {1};
    gemeldet.clear();
    EXPECT_FALSE(
        db::UebernehmeGruppe(7, 1, 5, 2, [&](const std::string& name, long, long) { gemeldet.push_back(name); }));
    EXPECT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(pv.meldungen().back(), "Das Nahrungsmittel ist bereits vorhanden!");
    EXPECT_EQ(zeilen(p.Tabelle, {1}).size(), erwartet.size());

    // The table cut short under its index: the copy stops at the first row past the end.
    std::vector<std::pair<int, bool>> reorganisiert;
    // Replaces the reorganisation by one that only notes its arguments, so the request can be
    // checked. It captures a local list by reference and is taken out again right after the call.
    db::Reorganisation().bereich = [&](int b, bool bls) { reorganisiert.emplace_back(b, bls); };
    {
        db::TabelleOffen t(db::BLSKatalog().Bereich[7].Tabelle);
        // Cuts the table to no records while the group index keeps its entries, so the first entry
        // already points past the end.
        db::Kuerzen(t.h(), 0);
    }
    // An empty progress function is allowed. Area 6 has received no foods in this test, so the
    // stop cannot come from a duplicate.
    EXPECT_FALSE(db::UebernehmeGruppe(7, 1, 6, 1, {}));
    db::Reorganisation().bereich = nullptr;
    EXPECT_EQ(reorganisiert, (std::vector<std::pair<int, bool>>{{7, true}}));
    // The read error that triggered the reorganisation must not remain set, or a later caller
    // would take it for its own.
    EXPECT_EQ(db::LeseStatus, 0);
}

TEST_F(Pflege, TakingOverAndDeletingWithoutChecks) {
    // This function deletes by name without the checks for origin and use that
    // LoescheNahrungsmittel makes, so an original food goes at once. Unlike a deletion from
    // "Nahrung_Auswahl", it is counted.
    ASSERT_TRUE(db::LoescheBLSIINa("Vollkornbrot", 7));
    EXPECT_EQ(ini("Geloeschte Saetze", "DB0007"), "1");
    platform::FakeMaske maske{"Nahrung_Auswahl"};
    platform::FakeListe liste;
    db::LeseNahrungsmittel(maske, liste, 1, 7, true);
    for (int i = 0; i < liste.anzahl(); ++i) EXPECT_NE(liste.text(i), "Vollkornbrot");
    EXPECT_FALSE(db::LoescheBLSIINa("Brezel", 7));
    EXPECT_EQ(pv.meldungen().back(), "Nahrungsmittel wurde nicht gefunden!");
}

TEST_F(Pflege, DishSaveFailingAtEveryStep) {
    const auto& b = db::BLSKatalog().Bereich[db::KombinationBereich];
    beiJedemFehler(
        [&] {
            return db::KombinationSpeichern("Neu", 1, {zutat("Vollkornbrot", 7, 2, 50), zutat("Milch 1,5 % Fett", 3, 1, 200)},
                                            "Text");
        },
        [&] {
            auto z = zeilen(b.Tabelle, {1, 2, 3, 6});
            // The text of another dish belongs to the compared state because saving writes to the
            // memo file they share. value_or turns a lost text into "?", which fails the
            // comparison instead of ending the run.
            z.push_back(db::Komb_text_einlesen("Käsebrot").value_or("?"));
            return z;
        },
        {db::KombinationBereich});
    // The files are left as the last attempt made them, the one that got through, so the new text
    // must be readable.
    EXPECT_EQ(db::Komb_text_einlesen("Neu"), "Text");
}

TEST_F(Pflege, FoodSaveFailingAtEveryStep) {
    beiJedemFehler([&] { return db::NeuesNahrungsmittelSpeichern(eigenes("Dinkelbrötchen"), 7, lib::Erfassungsangaben()); },
                   [&] { return nahrung(7); }, {7});
}

TEST_F(Pflege, GroupDeletionFailingAtEveryStep) {
    // Each attempt asks the question again and uses up an answer, so the supply has to outlast all
    // attempts.
    pv.plattform.meldung.antworten = std::deque<int>(5000, platform::ID_JA);
    beiJedemFehler([&] { return db::LoescheGruppe("", 1, 2, true); },
                   [&] {
                       auto z = nahrung(1);
                       const auto g = gruppen(1);
                       // Deleting a group renumbers the group table and the foods, and an undo
                       // must bring back both. Foods and groups are therefore compared as one
                       // list.
                       z.insert(z.end(), g.begin(), g.end());
                       return z;
                   },
                   {1});
}

}  // namespace

namespace {

// The start-up fills the catalogue and undoes what a dead program left half done.
TEST_F(Pflege, StartUpUndoesAChangeLeftByADeadProgram) {
    // Killed a little later each time until it dies with its journal written.
    for (long n = 1; n < 500 && !fs::exists(pv.blsii(db::NAHRUNG_JOURNAL)); ++n) {
        // The first number is the change after which the simulated program is dead. For a small n
        // it dies before the journal is complete, so n grows until a journal is left behind, with
        // 500 as the limit.
        test::Stillstand s{n, 0};
        test::StillstandDateisystem tot(s);
        // Puts the failing file system in place for this round only. At the end of the block the
        // normal one is back, so the recovery below works with full access. The result of the save
        // does not matter, only what it leaves on disk.
        e::DateisystemSicherung mitStillstand(tot);
        db::KombinationSpeichern("Halb", 1, {zutat("Vollkornbrot", 7, 1, 50)}, "");
    }
    ASSERT_TRUE(fs::exists(pv.blsii(db::NAHRUNG_JOURNAL)));
    db::DatenHooksAnmelden();
    // Runs the start-up step as the program would, without calling the recovery directly. The
    // hooks are global and are cleared right after.
    shell::startHooks().daten.datenbankPfadeFuellen();
    shell::startHooks() = {};
    EXPECT_FALSE(fs::exists(pv.blsii(db::NAHRUNG_JOURNAL)));
    // 0 means that no dish has this name, so the half-saved one is gone from the name index as
    // well.
    EXPECT_EQ(db::GerichtExistiert("Halb"), 0);
    EXPECT_TRUE(pruefen(db::KombinationBereich).empty()) << pruefen(db::KombinationBereich).front();
}

}  // namespace
