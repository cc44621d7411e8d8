// Dishes exported to a combination file set and imported from one, over a copy of the shipped
// program directory; import files built by hand where they have to be damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "bestand.h"
#include "data/gerichte.h"
#include "data/journal.h"
#include "data/kombinationsdatei.h"
#include "data/pflege.h"
#include "engine/common/pruefung.h"
#include "engine/dbf_engine.h"
#include "programmverzeichnis.h"
#include "stillstand.h"

namespace {

namespace e = dbf_engine;
namespace fs = std::filesystem;

// Sends dishes from the combination area out to a set of table, group table and memo and takes
// them back in, then judges the result by reading the tables and running the engine's check. Each
// test works on its own copy of the program directory, with the exchanged files in a separate
// directory beside it. Sets that have to be unusual are built by hand with rows that borrow the
// components of an existing dish, so that a row is sound except where a test damages it. Questions
// are answered by the fake platform, whose answers must be queued before the call that asks.
const std::vector<std::string> KOMB_FELDER = {
    "CHARACTER(7,INDEX)",   "CHARACTER(60,NAMEN)", "CHARACTER(240,NAHRUNGSM)", "CHARACTER(90,ANZAHL)",
    "CHARACTER(150,GRAMM)", "NUMERIC(2,UGRUPPE)",  "CHARACTER(90,OGRUPPE)",    "MEMO(TEXT)"};

// One row of a set built by hand, in the field order of KOMB_FELDER. gruppe is the number of a
// group in the same set, counted from 1.
struct Zeile {
    std::string index, name, nahrungsm, mengen, gramm, gruppe, bereiche;
    std::string text;  // "" none; "#n" a block number as it stands
};

class Kombinationsdatei : public ::testing::Test {
protected:
    test::Programmverzeichnis pv;
    fs::path aus;

    void SetUp() override {
        pv.stageKopieren();
        // A fatal failure inside stageKopieren only leaves that function; without this check SetUp
        // would go on with an incomplete directory.
        if (HasFatalFailure()) return;
        test::schreibe(pv.ini(), "[Geloeschte Saetze]\nKombination=0\n");
        aus = pv.wurzel / "export";
        fs::create_directories(aus);
    }

    // The default name has 8 characters, the longest that GueltigerKombinationsname accepts.
    std::string kbn(const std::string& name = "GERICHTE") const { return (aus / (name + ".KBN")).string(); }

    static const db::Bereichspfade& komb() { return db::BLSKatalog().Bereich[db::KombinationBereich]; }

    // Joins the chosen fields of each row with a bar, so fields 1, 2 and 6 of a dish read
    // "0000900|Gericht in neuer Gruppe|2": key, name, group.
    static std::vector<std::string> zeilen(const std::string& tabelle, const std::vector<int>& felder) {
        return test::lebendeZeilen(tabelle, felder, "|");
    }
    static std::vector<std::string> gerichte() { return zeilen(komb().Tabelle, {1, 2, 6}); }
    static std::vector<std::string> gruppen() { return zeilen(komb().GruppenTabelle, {1, 2}); }

    // The first row of area 11 (key, name, fields 3..7) for building import rows.
    static std::vector<std::string> ersteZeile() {
        db::TabelleOffen t(komb().Tabelle);
        std::vector<std::string> w;
        // The positions in w equal the field numbers, so w[1] is the key and w[3] the list of
        // foods; zeileMit counts on this.
        db::LeseDS_Vektor(t.h(), 1, w);
        return w;
    }

    // Every problem the engine's check (as `vitanor-db check` runs it) finds in area 11.
    static std::vector<std::string> pruefeBereich() {
        // Two checks joined into one list: the dishes with their three indexes and the memo, then
        // the group table with its index. An empty list means that the whole area is consistent.
        const auto& b = komb();
        auto p = e::DB_Pruefen(
            {b.Tabelle,
             {{b.NamenIndex, "NAMEN"}, {b.GruppenIndex, "UGRUPPE"}, {b.SchluesselIndex, "INDEX"}},
             {{db::BLSKatalog().KombinationMemo, "TEXT"}}});
        const auto g = e::DB_Pruefen({b.GruppenTabelle, {{b.GruppenTabellenIndex, "HAUPTGRU"}}, {}});
        p.insert(p.end(), g.begin(), g.end());
        return p;
    }

    // A set at `basis` with the given fields, rows and groups; texts go into its memo.
    static void legeSetAn(const std::string& basis, const std::vector<std::string>& felder,
                          const std::vector<Zeile>& rows, const std::vector<std::string>& gruppenNamen) {
        db::ErstelleTabelle(basis + ".KBN", felder);
        db::ErstelleTabelle(basis + ".GRP",
                            {"NUMERIC(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)", "CHARACTER(20,SUCHSCHL)"});
        db::ErstelleMemo(basis + ".DBT");
        {
            // The inner block closes the group table before the dishes are written.
            db::TabelleOffen g(basis + ".GRP");
            for (std::size_t i = 0; i < gruppenNamen.size(); ++i)
                test::zeile(g.h(), {std::to_string(i + 1), gruppenNamen[i], ""});
        }
        db::TabelleOffen t(basis + ".KBN");
        db::MemoOffen m(basis + ".DBT");
        for (const Zeile& z : rows) {
            std::string block;
            // "#999" puts 999 into the memo field without writing a text, which makes a reference
            // to a block that is not there. Other texts are converted to OEM and stored, and the
            // block number returned goes into the row.
            if (z.text.starts_with("#"))
                block = z.text.substr(1);
            else if (!z.text.empty())
                block = std::to_string(db::MemoSchreiben(m.h(), 0, db::ZuOEM(z.text)));
            std::vector<std::string> w = {z.index, z.name,   z.nahrungsm, z.mengen,
                                          z.gramm, z.gruppe, z.bereiche,  block};
            // Fits the row to the table: with two fields only key and name remain, with nine an
            // empty value is added.
            w.resize(felder.size());
            test::zeile(t.h(), w);
        }
    }

    // A row with the components of area 11's first dish.
    static Zeile zeileMit(const std::string& index, const std::string& name, const std::string& gruppe,
                          const std::string& text = "") {
        // The lists of foods, amounts, grams and areas come from the same dish and so agree with
        // each other; a test that damages one of them breaks that agreement on purpose.
        const auto w = ersteZeile();
        return {index, name, w[3], w[4], w[5], gruppe, w[7], text};
    }

    bool importieren(const std::string& pfad, std::vector<long> saetze, bool mitText = true) {
        // The optional is dereferenced unchecked, so pfad must be a name that KombinationsdateiZu
        // accepts.
        db::Kombinationsimport imp(*db::KombinationsdateiZu(pfad));
        platform::FakeMaske maske;
        return imp.ImportiereGerichte(saetze, mitText, maske);
    }

    std::vector<std::string> liste(const std::string& pfad, bool* abgelehnt = nullptr) {
        db::Kombinationsimport imp(*db::KombinationsdateiZu(pfad));
        platform::FakeListe l;
        // true means that the file was refused. The entries become "name@record", which shows both
        // the order and the record numbers that importieren takes.
        const bool a = imp.GerichteInListbox(l);
        if (abgelehnt) *abgelehnt = a;
        std::vector<std::string> namen;
        for (const auto& [text, satz] : l.eintraege) namen.push_back(text + "@" + std::to_string(satz));
        return namen;
    }
};

TEST_F(Kombinationsdatei, SetFilesStayBesideTheChosenTable) {
    // The ending is matched without regard to case, and the two other paths keep the directory and
    // the stem.
    const auto s = db::KombinationsdateiZu("/a/b/Essen.kbn");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->gruppen, "/a/b/Essen.GRP");
    EXPECT_EQ(s->memo, "/a/b/Essen.DBT");
    for (const char* falsch : {"/a/b/KBN", "/a/b/.KBN", "/a/b/EssenKBN", "/a/b/Essen.dbf", ""})
        EXPECT_FALSE(db::KombinationsdateiZu(falsch)) << falsch;
    // One to eight characters, without dots or slashes, so that a name cannot lead out of the
    // chosen directory.
    for (const auto& [name, gut] : std::vector<std::pair<std::string, bool>>{{"Essen1", true},
                                                                             {"ABCDEFGH", true},
                                                                             {"ABCDEFGHI", false},
                                                                             {"", false},
                                                                             {"../x", false},
                                                                             {"a.b", false}})
        EXPECT_EQ(db::GueltigerKombinationsname(name), gut) << name;
}

// Export two dishes with their texts, then import them back after they were deleted: keys, groups and
// texts come back, and every file written passes the engine's check.
TEST_F(Kombinationsdatei, ExportedDishesComeBackWithGroupAndText) {
    ASSERT_TRUE(db::Komb_Memo_speichern("Käsebrot", "Mit Schnittlauch bestreuen."));
    // Taken after the text was stored and before anything is deleted; this is the state the import
    // has to restore.
    const auto vorher = gerichte();
    for (const char* name : {"Käsebrot", "Müsli mit Milch"})
        ASSERT_TRUE(db::SpeichereGerichtInDatei(11, kbn(), name));
    EXPECT_TRUE(pv.meldungen().empty()) << pv.meldungen().front();
    const auto set = *db::KombinationsdateiZu(kbn());
    EXPECT_TRUE(e::DB_Pruefen({set.tabelle, {}, {{set.memo, "TEXT"}}}).empty());
    EXPECT_TRUE(e::DB_Pruefen({set.gruppen, {}, {}}).empty());
    // Both dishes belong to the same group, which is written to the file only once.
    EXPECT_EQ(zeilen(set.gruppen, {1, 2}), std::vector<std::string>{"1|Frühstück"});
    EXPECT_FALSE(fs::exists(set.journal));
#ifdef VITANOR_DB_PROGRAMM
    // Where the path of the program was compiled in, the same set also has to pass its command
    // line check with exit status 0.
    const std::string befehl = std::string(VITANOR_DB_PROGRAMM) + " check " + set.tabelle + " --memo " +
                               set.memo + " TEXT >/dev/null 2>&1";
    EXPECT_EQ(std::system(befehl.c_str()), 0);
#endif

    for (const char* name : {"Käsebrot", "Müsli mit Milch"}) ASSERT_TRUE(db::LoescheGericht(name));
    EXPECT_EQ(liste(kbn()), (std::vector<std::string>{"Käsebrot@1", "Müsli mit Milch@2"}));
    ASSERT_TRUE(importieren(kbn(), {1, 2}));
    EXPECT_TRUE(pv.meldungen().empty()) << pv.meldungen().front();
    auto nachher = gerichte();
    // Both lists are sorted because only the contents count: deleting and importing may change the
    // order of the rows.
    std::sort(nachher.begin(), nachher.end());
    auto erwartet = vorher;
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(nachher, erwartet);
    // "?" stands for no result, which keeps a failed lookup apart from an empty text.
    EXPECT_EQ(db::Komb_text_einlesen("Käsebrot").value_or("?"), "Mit Schnittlauch bestreuen.");
    EXPECT_TRUE(pruefeBereich().empty()) << pruefeBereich().front();
}

TEST_F(Kombinationsdatei, ExportOfANameAlreadyInTheFileAsks) {
    ASSERT_TRUE(db::SpeichereGerichtInDatei(11, kbn(), "Käsebrot"));
    for (const auto& [antwort, ergebnis] :
         {std::pair{platform::ID_OK, true}, std::pair{platform::ID_ABBRECHEN, false}}) {
        // Cleared in each round so that the message examined below comes from this export and not
        // from the one before.
        pv.plattform.meldung.meldungen.clear();
        pv.plattform.meldung.antworten = {antwort};
        EXPECT_EQ(db::SpeichereGerichtInDatei(11, kbn(), "Käsebrot"), ergebnis);
        ASSERT_EQ(pv.meldungen(), std::vector<std::string>{"Gericht ist in Datei bereits vorhanden !"});
        EXPECT_EQ(pv.plattform.meldung.meldungen[0].stil, 65);
    }
    // Whether the answer was OK or cancel, the file still has a single row: agreeing does not add
    // the dish a second time.
    EXPECT_EQ(zeilen(kbn(), {2}).size(), 1u);
}

TEST_F(Kombinationsdatei, ExportRefusesAForeignTableAndLeavesIt) {
    db::ErstelleTabelle(kbn(), {"CHARACTER(10,A)", "CHARACTER(10,B)"});
    // Group table and memo are supplied as well, so that the refusal comes from the foreign fields
    // of the main table and not from a missing companion.
    db::ErstelleTabelle((aus / "GERICHTE.GRP").string(), {"NUMERIC(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)"});
    db::ErstelleMemo((aus / "GERICHTE.DBT").string());
    const std::string vorher = test::lies(kbn());
    EXPECT_FALSE(db::SpeichereGerichtInDatei(11, kbn(), "Käsebrot"));
    EXPECT_NE(pv.meldungen().at(0).find("keine Kombinationsdatei"), std::string::npos);
    EXPECT_EQ(test::lies(kbn()), vorher);
}

// A failed export leaves the set as it was, also when the program dies in the middle: the next export
// undoes what the journal names.
TEST_F(Kombinationsdatei, FailedExportLeavesTheSetAsItWas) {
    // The set must already hold a dish, so that the export under test changes existing files
    // instead of creating them.
    ASSERT_TRUE(db::SpeichereGerichtInDatei(11, kbn(), "Müsli mit Milch"));
    // Kept outside aus, because the preparation step below deletes that directory before each run.
    const fs::path sicherung = pv.wurzel / "vorher";
    fs::copy(aus, sicherung);
    const auto zustand = [&] {
        return std::pair{zeilen(kbn(), {1, 2, 6}), zeilen((aus / "GERICHTE.GRP").string(), {1, 2})};
    };
    const auto vorher = zustand();
    // With a text on the dish, the export has to write the memo too, which puts more file
    // operations under test.
    ASSERT_TRUE(db::Komb_Memo_speichern("Rührei mit Toast", "Salz erst am Ende."));
    // The three functions restore the start, make the change and judge the result; ok is what the
    // export returned.
    const bool durch = test::BeiJedemAbbruch(
        [&] {
            fs::remove_all(aus);
            fs::copy(sicherung, aus);
        },
        [&] { return db::SpeichereGerichtInDatei(11, kbn(), "Rührei mit Toast"); },
        [&](bool ok, const std::string& wo) {
            // The journal is taken back first, since a run that broke off may have left the files
            // half changed. Only then must the set be sound and, after a failure, equal to the old
            // state.
            ASSERT_TRUE(db::JournalZuruecknehmen((aus / "GERICHTE.SPJ").string())) << wo;
            const auto set = *db::KombinationsdateiZu(kbn());
            ASSERT_TRUE(e::DB_Pruefen({set.tabelle, {}, {{set.memo, "TEXT"}}}).empty()) << wo;
            if (!ok) {
                ASSERT_EQ(zustand(), vorher) << wo;
            }
        });
    EXPECT_TRUE(durch);
    // Without this, an export that changed nothing at all would pass the comparisons above.
    EXPECT_NE(zustand(), vorher);
}

TEST_F(Kombinationsdatei, ImportGivesATakenKeyTheNextFreeOneAndCreatesMissingGroups) {
    const auto w = ersteZeile();
    const std::string genommen = db::Trimmen(w[1]);
    legeSetAn(kbn().substr(0, kbn().size() - 4), KOMB_FELDER,
              {zeileMit(genommen, "Gericht mit vergebenem Schlüssel", "1"),
               zeileMit("0000900", "Gericht in neuer Gruppe", "2", "Neuer Text")},
              {"Frühstück", "Aus der Ferne"});
    const auto gruppenVorher = gruppen();
    std::string erster;
    {
        db::IndexOffen ki(komb().SchluesselIndex);
        // Works out the expected key independently: counting up from the taken key, the first
        // number the index does not know. If 0000001 is taken and 0000002 is free, the dish gets
        // 0000002. The block closes the index before the import starts.
        for (long k = db::ZahlWert(genommen) + 1; erster.empty(); ++k)
            if (db::SucheGenau(ki.h(), db::MitNullen(k, 7)) == 0) erster = db::MitNullen(k, 7);
    }
    ASSERT_TRUE(importieren(kbn(), {1, 2}));
    EXPECT_TRUE(pv.meldungen().empty()) << pv.meldungen().front();
    const auto g = gerichte();
    // Imported rows stand at the end in the order of the file, so the last but one is the dish
    // whose key was taken.
    EXPECT_EQ(g[g.size() - 2], erster + "|Gericht mit vergebenem Schlüssel|1");
    const auto gruppenNachher = gruppen();
    ASSERT_EQ(gruppenNachher.size(), gruppenVorher.size() + 1);
    // The new group gets the number after the existing ones, and the dish is given that number
    // instead of the 2 it had in the file: groups are matched by name, not by number.
    const std::string neueNr = std::to_string(gruppenVorher.size() + 1);
    EXPECT_EQ(gruppenNachher.back(), neueNr + "|Aus der Ferne");
    EXPECT_EQ(g.back(), "0000900|Gericht in neuer Gruppe|" + neueNr);
    EXPECT_EQ(db::Komb_text_einlesen("Gericht in neuer Gruppe").value_or("?"), "Neuer Text");
    EXPECT_TRUE(pruefeBereich().empty()) << pruefeBereich().front();
}

TEST_F(Kombinationsdatei, ImportFileNeedsOneToEightFields) {
    struct Fall {
        std::size_t felder;
        bool abgelehnt;
    };
    for (const Fall& f : {Fall{9, true}, Fall{8, false}, Fall{2, false}}) {
        std::vector<std::string> felder = KOMB_FELDER;
        // Nine fields are made from the full eight plus one extra; two fields leave only INDEX and
        // NAMEN.
        felder.resize(std::min<std::size_t>(f.felder, 8));
        if (f.felder == 9) felder.push_back("CHARACTER(5,MEHR)");
        const std::string name = "F" + std::to_string(f.felder);
        legeSetAn((aus / name).string(), felder, {zeileMit("0000901", "Testgericht", "1")}, {"Frühstück"});
        pv.plattform.meldung.meldungen.clear();
        bool abgelehnt = false;
        const auto namen = liste(kbn(name), &abgelehnt);
        EXPECT_EQ(abgelehnt, f.abgelehnt) << f.felder;
        if (f.abgelehnt) {
            EXPECT_TRUE(namen.empty());
            EXPECT_EQ(pv.meldungen(), std::vector<std::string>{"Keine Import-Datei!"});
        } else {
            EXPECT_EQ(namen, std::vector<std::string>{"Testgericht@1"}) << f.felder;
        }
    }
    // Rows without the component fields cannot be imported: passed over with a message.
    pv.plattform.meldung.meldungen.clear();
    // A row passed over does not make the import fail: the result is true although nothing was
    // taken in.
    EXPECT_TRUE(importieren(kbn("F2"), {1}));
    ASSERT_EQ(pv.meldungen().size(), 1u);
    EXPECT_NE(pv.meldungen()[0].find("beschädigt"), std::string::npos);
}

// Damaged rows are passed over with a message each; the sound ones around them are imported.
TEST_F(Kombinationsdatei, DamagedRowsArePassedOver) {
    std::vector<std::string> felder = KOMB_FELDER;
    // Wider than the 60 characters of area 11, so that the name of 61 characters below reaches the
    // import uncut.
    felder[1] = "CHARACTER(80,NAMEN)";
    const Zeile gut = zeileMit("0000910", "Gut davor", "1");
    Zeile liste1 = zeileMit("0000911", "Kaputte Liste", "1");
    // The entries must be two digits and a blank; here the widths are wrong, although the text
    // still looks like a list of numbers.
    liste1.mengen = "1  2 ";
    Zeile liste2 = zeileMit("0000912", "Zu wenig Mengen", "1");
    liste2.mengen = "01 ";
    Zeile bereich = zeileMit("0000913", "Falscher Bereich", "1");
    // Area 77 does not exist. The other lists are cut to one entry each, 8 characters for the food
    // with its blank, so that the lengths agree and only the area is wrong.
    bereich.bereiche = "77 ";
    bereich.nahrungsm = bereich.nahrungsm.substr(0, 8);
    bereich.mengen = "01 ";
    bereich.gramm = "0100 ";
    const Zeile lang = zeileMit("0000914", std::string(61, 'x'), "1");
    // The set has a single group, so number 9 points to none.
    const Zeile gruppe = zeileMit("0000915", "Gruppe fehlt", "9");
    const Zeile text = zeileMit("0000916", "Text weit hinten", "1", "#999");
    const Zeile danach = zeileMit("0000917", "Gut danach", "1");
    legeSetAn(kbn().substr(0, kbn().size() - 4), felder,
              {gut, liste1, liste2, bereich, lang, gruppe, text, danach}, {"Frühstück"});
    // The list shows all eight rows, the damaged ones too; they are sorted out only by the import.
    EXPECT_EQ(liste(kbn()).size(), 8u);
    ASSERT_TRUE(importieren(kbn(), {1, 2, 3, 4, 5, 6, 7, 8}));
    const auto m = pv.meldungen();
    // Six messages, but only five rows are left out: the dish with the unusable text reference is
    // imported without its text.
    ASSERT_EQ(m.size(), 6u);
    for (std::size_t i : {0u, 1u, 2u})
        EXPECT_NE(m[i].find("Liste seiner Nahrungsmittel"), std::string::npos) << m[i];
    EXPECT_NE(m[3].find("länger als 60"), std::string::npos) << m[3];
    EXPECT_NE(m[4].find("Gruppe fehlt"), std::string::npos) << m[4];
    EXPECT_NE(m[5].find("Text des Gerichts <Text weit hinten>"), std::string::npos) << m[5];
    const auto g = gerichte();
    EXPECT_EQ(std::vector<std::string>(g.end() - 3, g.end()),
              (std::vector<std::string>{"0000910|Gut davor|1", "0000916|Text weit hinten|1",
                                        "0000917|Gut danach|1"}));
    // An empty text, not "?": the dish itself is there.
    EXPECT_EQ(db::Komb_text_einlesen("Text weit hinten").value_or("?"), "");
    EXPECT_TRUE(pruefeBereich().empty()) << pruefeBereich().front();
}

TEST_F(Kombinationsdatei, DuplicateNamesAndMissingFoodsAsk) {
    Zeile fehlt = zeileMit("0000920", "Mit Unbekanntem", "1");
    // Replaces the first entry, 7 characters and a blank, with a key of the same width, so the
    // lists still agree and only the food is unknown.
    fehlt.nahrungsm = "Z999999 " + fehlt.nahrungsm.substr(8);
    legeSetAn(kbn().substr(0, kbn().size() - 4), KOMB_FELDER,
              {zeileMit("0000921", "Käsebrot", "1"), fehlt, zeileMit("0000922", "Danach", "1")},
              {"Frühstück"});
    struct Fall {
        std::deque<int> antworten;
        bool ergebnis;
        std::vector<std::string> neu;
    };
    const auto vorher = gerichte();
    // Cancelling at the duplicate name ends the import, so even "Danach" is not taken in. OK
    // passes over the duplicate and goes on; then No leaves out the dish with the unknown food and
    // Yes imports it.
    for (const Fall& f : {Fall{{platform::ID_ABBRECHEN}, false, {}},
                          Fall{{platform::ID_OK, platform::ID_NEIN}, true, {"Danach"}},
                          Fall{{platform::ID_OK, platform::ID_JA}, true, {"Mit Unbekanntem", "Danach"}}}) {
        pv.plattform.meldung.antworten = f.antworten;
        pv.plattform.meldung.meldungen.clear();
        EXPECT_EQ(importieren(kbn(), {1, 2, 3}), f.ergebnis);
        EXPECT_EQ(pv.meldungen().at(0), "Gericht ist in Kombination bereits vorhanden!");
        std::vector<std::string> neu;
        // Cuts the name out of "key|name|group": it starts at 8, after seven characters of key and
        // a bar, and ends before the last bar.
        for (const auto& z : gerichte())
            if (std::find(vorher.begin(), vorher.end(), z) == vorher.end())
                neu.push_back(z.substr(8, z.rfind('|') - 8));
        EXPECT_EQ(neu, f.neu);
        // Deleted again so that the next round starts with the same dishes; otherwise "Danach"
        // would itself be a duplicate there.
        for (const auto& n : neu) ASSERT_TRUE(db::LoescheGericht(n));
    }
}

// An import that fails at any file operation, or dies in the middle, leaves area 11 as it was.
TEST_F(Kombinationsdatei, FailedImportLeavesTheCombinationAreaAsItWas) {
    // Two texts and a group still to be created make the import touch the memo and the group table
    // as well as the dishes, so a failure can strike between any of them.
    legeSetAn(
        kbn().substr(0, kbn().size() - 4), KOMB_FELDER,
        {zeileMit("0000930", "Erstes", "1", "Text eins"), zeileMit("0000931", "Zweites", "2", "Text zwei")},
        {"Frühstück", "Neu angelegt"});
    // Only BLSII is saved and restored; the import set lies in the export directory and serves all
    // runs.
    const fs::path sicherung = pv.wurzel / "vorher";
    fs::copy(pv.wurzel / "BLSII", sicherung);
    const auto zustand = [&] {
        // Dishes and groups are put into one list, so a group left behind by a failed import is
        // noticed as well.
        auto z = gerichte();
        for (const auto& g : gruppen()) z.push_back(g);
        return z;
    };
    const auto vorher = zustand();
    const bool durch = test::BeiJedemAbbruch(
        [&] {
            fs::remove_all(pv.wurzel / "BLSII");
            fs::copy(sicherung, pv.wurzel / "BLSII");
        },
        [&] {
            return importieren(kbn(), {1, 2});
        },
        [&](bool ok, const std::string& wo) {
            // Undoes what a broken run left before anything is checked. The area must then be
            // consistent after each outcome, and after a failure also unchanged.
            ASSERT_TRUE(db::NahrungWiederherstellen()) << wo;
            const auto fehler = pruefeBereich();
            ASSERT_TRUE(fehler.empty()) << wo << ": " << fehler.front();
            if (!ok) {
                ASSERT_EQ(zustand(), vorher) << wo;
            }
        });
    EXPECT_TRUE(durch);
    // Shows that the completed run really imported something.
    EXPECT_NE(zustand(), vorher);
}

}  // namespace
