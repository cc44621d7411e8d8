// A table whose index points past its end (a row cut off, its keys left): every kind of reader meets
// read status 113, and with "Reorg" on the table is compacted once the reader has closed its files;
// with "Reorg" off it is left as it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../data/bestand.h"
#include "../data/programmverzeichnis.h"
#include "../data/tagebuch/tagebuch_bestand.h"
#include "data/anmeldung.h"
#include "data/nahrungsmittel.h"
#include "data/pflege.h"
#include "data/reorganisation.h"
#include "data/tagebuch.h"
#include "engine/dbf_engine.h"
#include "print/druck.h"
#include "screens/auswertung/tagessummen.h"
#include "screens/planung/planung.h"
#include "screens/suche/inhaltsstoffsuche.h"
#include "screens/suche/nahrungssuche.h"
#include "shell/fehler.h"
#include "shell/start.h"

namespace {

namespace e = dbf_engine;
// The diary rows all lie on this day. The day table also gets TAG + 1 as its last row, the one cut
// off there, so the readers of day totals ask for TAG + 1.
constexpr std::int32_t TAG = 46000;

using test::lebende;

// Marks a row deleted in the table alone, by writing '*' over the deletion flag that a dBase row
// starts with. Record numbers count from 1, and no index is opened, so a key for the row stays
// where it is.
void markiere(const std::string& tabelle, long satz) {
    db::TabelleOffen t(tabelle);
    std::string roh = db::LeseDS(t.h(), satz);
    roh[0] = '*';
    db::SchreibeDS(t.h(), satz, roh);
}

// The last row goes from the table; its index keys stay behind.
void schneideLetzteAb(const std::string& tabelle) {
    db::TabelleOffen t(tabelle);
    // Needs at least one row. The food table of area 1 drops from 4 rows to 3 here, while its
    // indexes still name record 4.
    db::Kuerzen(t.h(), db::AnzahlDS(t.h()) - 1);
}

// A table with the indexes to check against it, each index file paired with the key name handed to
// the check.
struct Tabelle {
    std::string pfad;
    std::vector<e::IndexPruefung> indexe;
};

// An empty result means that table and indexes agree. The tests want it non-empty after the cut
// and empty after a compaction.
std::vector<std::string> probleme(const Tabelle& t) { return e::DB_Pruefen({t.pfad, t.indexe, {}}); }

// Builds a small program directory in which the last row of each table is one that some reader
// must reach. Cutting that row therefore leads the reader past the end.
class Tabellenende : public ::testing::Test {
public:
    void SetUp() override {
        db::DatenHooksAnmelden();
        test::legePersDBKatalogAn();
        test::legeEinheitenAn({{"000", "-"}, {"001", "Stück"}});
        // "Hering alt" is marked deleted with its keys left; "Heringsfilet", last, is what gets cut.
        test::legeBLSBereichAn(1, {"Seefisch", "Süßwasserfisch"},
                               {{"B100000", 1, "Hering", "100", "001"},
                                {"B150000", 1, "Hering alt", "100", "001"},
                                {"B200000", 2, "Forelle", "250", "001"},
                                {"B300000", 1, "Heringsfilet", "100", "001"}});
        markiere(bereich(1).Tabelle, 2);
        // "Zuletzt" is last, so it is the dish lost when this table is cut. "Fischplatte" contains
        // B300000, so splitting it fails once the food table has lost that row.
        test::legeKombinationenAn({"Hauptgerichte"},
                                  {{"0000001", "Fischteller", "B100000 B200000 ", "02 01 ", "0100 0250 ", 1, "01 01 "},
                                   {"0000002", "Fischplatte", "B100000 B300000 ", "01 01 ", "0100 0100 ", 1, "01 01 "},
                                   {"0000003", "Zuletzt", "B100000 ", "01 ", "0100 ", 1, "01 "}});
        db::ErstelleMemo(db::BLSKatalog().KombinationMemo);
        test::legeTagebuchAn("00000001", false);
        ASSERT_EQ(db::add_persdb(2, "00000001", "Standard", db::PERSDB_LEER), 0);
        // The personal area lists B300000 too, the food whose row is cut from the main table.
        test::fuellePersBereich(1, {"Lieblinge"}, {{{"B300000", 1, "Heringsfilet", "", ""}, 1}});
        // The diary: the day holds both herrings with a deleted row between them, then a trout.
        {
            db::TabelleOffen t(db::DatenPfad("00000001.DBF"));
            db::IndexOffen i(db::DatenPfad("00000001.NDX"));
            const auto tag = db::TagesSchluessel(TAG);
            db::SchluesselEinfuegen(i, tag, test::zeile(t.h(), {tag, "F", "1", "B100000", "1", "100"}));
            // This row gets no key, and it is marked deleted below. It stands between live rows so
            // that a compaction has to renumber those after it.
            test::zeile(t.h(), {tag, "M", "1", "B200000", "1", "250"});
            db::SchluesselEinfuegen(i, tag, test::zeile(t.h(), {tag, "A", "1", "B300000", "2", "100"}));
            db::SchluesselEinfuegen(i, tag, test::zeile(t.h(), {tag, "A", "1", "B200000", "1", "250"}));
        }
        markiere(db::DatenPfad("00000001.DBF"), 2);
        {
            const std::string tage = db::DatenPfad(db::TagesName("00000001"));
            db::TabelleOffen t(tage + ".DBF");
            db::IndexOffen i(tage + ".NDX");
            // TAG + 1 must be written last, because the cut takes the last row.
            for (std::int32_t d : {TAG, TAG + 1}) {
                std::vector<std::string> w(40);
                w[0] = db::TagesSchluessel(d);
                w[3] = "500";
                db::SchluesselEinfuegen(i, w[0], test::zeile(t.h(), w));
            }
        }
        pv.plattform.meldung.meldungen.clear();
    }
    void TearDown() override {
        // This state is reached through functions and outlives the fixture, so it is emptied here;
        // otherwise a queued table or a hook could reach into the next test.
        db::Reorganisation() = {};
        shell::startHooks() = {};
        shell::Befehlsende() = {};
    }

    static const db::Bereichspfade& bereich(int n) { return db::BLSKatalog().Bereich[static_cast<std::size_t>(n)]; }
    // The combination area's group index is checked under a different key name from the other
    // areas. The area number is used directly as a subscript, so it must exist in the catalogue.
    static Tabelle nahrung(int n) {
        const auto& b = bereich(n);
        const char* gruppe = n == db::KombinationBereich ? "UGRUPPE" : "GRUPPE";
        return {b.Tabelle, {{b.NamenIndex, "NAMEN"}, {b.SchluesselIndex, "INDEX"}, {b.GruppenIndex, gruppe}}};
    }
    static Tabelle tagebuch() {
        return {db::DatenPfad("00000001.DBF"), {{db::DatenPfad("00000001.NDX"), "DATUM"}}};
    }
    static Tabelle tage() {
        const std::string t = db::DatenPfad(db::TagesName("00000001"));
        return {t + ".DBF", {{t + ".NDX", "DATUM"}}};
    }

    test::Programmverzeichnis pv;
    platform::FakeMaske maske{"Nahrung_Auswahl"};
    platform::FakeListe liste;
};

// One way of reading past the end. The tables are given as functions because the list is built
// once, while the paths are to be worked out when a case runs.
struct Leser {
    const char* name;
    std::function<Tabelle()> geschnitten;  // the table whose last row is cut off
    std::function<Tabelle()> verdichtet;   // the table the read reorganises
    std::function<void(Tabellenende&)> lesen;
};

// A failure the reader raises (already reported) ends its operation, as in the screens.
void gemeldet(const std::function<void()>& f) {
    // Passes when f returns normally as well as when it raises the already reported error. Another
    // number fails the check, and another exception type goes through to the caller.
    try {
        f();
    } catch (const shell::Laufzeitfehler& fehler) {
        EXPECT_EQ(fehler.nummer(), shell::AlreadyReported);
    }
}

const std::vector<Leser>& alleLeser() {
    using T = Tabellenende;
    static const std::vector<Leser> leser = {
        {"Nahrungsmittelliste", [] { return T::nahrung(1); }, [] { return T::nahrung(1); },
         [](T& t) { db::LeseNahrungsmittel(t.maske, t.liste, 1, 1, true); }},
        {"Nahrungsmittelsuche (die Maske verdichtet beim Verlassen)", [] { return T::nahrung(1); },
         [] { return T::nahrung(1); },
         [](T&) {
             // This search returns the failing area instead of raising. It leaves the table
             // queued, so the compaction is called for here as the screen would do it.
             EXPECT_EQ(logik::Nahrungssuche(logik::tabellenSuche(), "Hering", false, nullptr).lesefehlerBereich, 1);
             db::ReorganisiereVorgemerkte();
         }},
        {"Inhaltsstoffsuche über die persönliche Datenbank", [] { return T::nahrung(1); },
         [] { return T::nahrung(1); },
         [](T&) {
             gemeldet([] { logik::Inhaltsstoffsuche(logik::tabellenStoffsuche(), 1, true, {{1, 0}}, 10, nullptr); });
             db::ReorganisiereVorgemerkte();
         }},
        {"Gericht", [] { return T::nahrung(db::KombinationBereich); }, [] { return T::nahrung(db::KombinationBereich); },
         [](T&) { EXPECT_FALSE(db::LeseGericht("Zuletzt")); }},
        {"Gericht zerlegen", [] { return T::nahrung(1); }, [] { return T::nahrung(1); },
         [](T& t) {
             // The dish itself is still readable; its second part, B300000, is the row that was
             // cut.
             db::Tagesliste l;
             EXPECT_FALSE(db::KombNahrungsmittel_Splitten(l, t.liste, "Fischplatte", "F"));
         }},
        {"Verteilung", [] { return T::nahrung(1); }, [] { return T::nahrung(1); },
         [](T&) { EXPECT_TRUE(db::VorkommenInhaltsstoff("KALORIEN", 1, "kcal", TAG, TAG).empty()); }},
        {"Tag laden, Nahrungsmittel", [] { return T::nahrung(1); }, [] { return T::nahrung(1); },
         [](T& t) {
             // Read again after the compaction, the cut food has vanished: its row goes too, and the
             // diary is compacted and read once more.
             t.pv.plattform.meldung.antworten = {platform::ID_JA};
             db::Tagesliste l;
             const bool geladen = db::BereitsGegessenes(t.maske, t.liste, l, TAG).has_value();
             // With Reorg off only the checks common to all readers apply, above all that the
             // table keeps its bytes.
             if (!shell::global().Reorg) return;
             EXPECT_TRUE(geladen);
             std::vector<std::int32_t> satznr;
             for (const auto& e : l.eintraege) satznr.push_back(e.SatzNr);
             // Of diary records 1 to 4, number 2 was marked deleted and 3 named the lost food.
             // Records 1 and 4 remain and are renumbered 1 and 2.
             EXPECT_EQ(satznr, (std::vector<std::int32_t>{1, 2}));
             EXPECT_EQ(test::rohzeilen(T::tagebuch().pfad).size(), 2u);
             const auto p = probleme(T::tagebuch());
             EXPECT_TRUE(p.empty()) << p.front();
         }},
        {"Tag laden, Tagebuch", [] { return T::tagebuch(); }, [] { return T::tagebuch(); },
         [](T& t) {
             db::Tagesliste l;
             EXPECT_TRUE(db::BereitsGegessenes(t.maske, t.liste, l, TAG));
             // Compacted, the day is read again: its entries carry the new record numbers.
             std::vector<std::int32_t> satznr;
             for (const auto& e : l.eintraege) satznr.push_back(e.SatzNr);
             // The cut took record 4 and record 2 is deleted, which leaves 1 and 3. Compaction
             // moves 3 up to 2; without it the old numbers stand.
             const std::vector<std::int32_t> erwartet =
                 shell::global().Reorg ? std::vector<std::int32_t>{1, 2} : std::vector<std::int32_t>{1, 3};
             EXPECT_EQ(satznr, erwartet);
         }},
        {"Planung, am Ende des Befehls", [] { return T::nahrung(1); }, [] { return T::nahrung(1); },
         [](T&) {
             // The error path encloses the read as it would a command, so the queued compaction
             // has to run when the path ends. No explicit call follows here.
             EXPECT_FALSE(shell::StandardFehlerpfad({"Planung", "Command4_Click", "", 22, platform::MB_AUSRUF, false}, [] {
                 db::TagesEintrag e;
                 e.Name = "Heringsfilet";
                 e.Bereich = 1;
                 e.Menge = 1;
                 e.Einheit = 100;
                 logik::planDaten().beitrag(e);
             }));
         }},
        {"Drucken", [] { return T::nahrung(1); }, [] { return T::nahrung(1); },
         [](T&) { EXPECT_FALSE(druck::Drucken(TAG, TAG)); }},
        // The day table has no compaction of its own: its read asks for the diary's.
        {"Tagesauswertung", [] { return T::tage(); }, [] { return T::tagebuch(); },
         [](T&) { gemeldet([] { logik::TagestabellenSummen().lesen(TAG + 1); }); }},
        {"Tageswerte der Planung", [] { return T::tage(); }, [] { return T::tagebuch(); },
         [](T&) { EXPECT_FALSE(db::LeseTageswerte(TAG + 1)); }},
    };
    return leser;
}

TEST_F(Tabellenende, JederLeserVerdichtetDieTabelleMitReorgUndLaesstSieOhne) {
    // SetUp runs once for all readers, so its untouched result is kept as a template and copied
    // back for each case. A template left by a run that stopped at a failed assertion is removed
    // first.
    const std::string vorlage = pv.wurzel.string() + ".vorlage";
    std::filesystem::remove_all(vorlage);
    std::filesystem::copy(pv.wurzel, vorlage, std::filesystem::copy_options::recursive);
    for (const Leser& l : alleLeser())
        for (const int reorg : {1, 0}) {
            SCOPED_TRACE(std::string(l.name) + (reorg ? ", Reorg an" : ", Reorg aus"));
            std::filesystem::remove_all(pv.wurzel);
            std::filesystem::copy(vorlage, pv.wurzel, std::filesystem::copy_options::recursive);
            shell::global().Reorg = static_cast<std::int16_t>(reorg);
            schneideLetzteAb(l.geschnitten().pfad);
            // Confirms that the cut did break the index; otherwise a reader could pass without
            // having met the end of the table.
            ASSERT_FALSE(probleme(l.geschnitten()).empty()) << "the index points past the end";
            const std::string verdichtet = l.verdichtet().pfad;
            // Taken after the cut, so the lost row is not expected back. For the foods that is 3
            // rows, one of them deleted, and 2 must survive. For the day table's readers it is the
            // uncut diary: 4 rows, of which 3 survive.
            const auto vorher = test::rohzeilen(verdichtet);
            const std::string bytes = test::lies(verdichtet);
            // Only messages from the reader itself may count, since the first one is compared
            // below.
            pv.plattform.meldung.meldungen.clear();

            l.lesen(*this);

            test::keineOffenenHandles();
            EXPECT_TRUE(db::VorgemerkteTabelle().empty()) << "nothing waits for a later command";
            // The read status is shared state; a 113 left standing would carry over into the next
            // reader.
            EXPECT_EQ(db::LeseStatus, 0);
            ASSERT_FALSE(pv.meldungen().empty());
            EXPECT_EQ(pv.meldungen().front(), "Fehler beim lesen eines Datensatzes!");
            if (!reorg) {
                EXPECT_EQ(test::lies(verdichtet), bytes) << "left for the next start";
                continue;
            }
            EXPECT_EQ(test::rohzeilen(verdichtet), lebende(vorher)) << "exactly the live rows, in their order";
            const auto p = probleme(l.verdichtet());
            EXPECT_TRUE(p.empty()) << p.front();
            // No such file may remain beside the table once the compacted rows are in place.
            EXPECT_FALSE(std::filesystem::exists(verdichtet + ".REO"));
        }
    std::filesystem::remove_all(vorlage);
}

}  // namespace

namespace {

// A read past the end inside an enclosing routine, with the table still open there, waits for that
// routine's end: nothing is swapped under an open handle or an open journal.
TEST_F(Tabellenende, DieVerdichtungWartetAufDasEndeDerAeusserenRoutine) {
    const Tabelle t = nahrung(1);
    schneideLetzteAb(t.pfad);
    const auto vorher = test::rohzeilen(t.pfad);
    const std::string bytes = test::lies(t.pfad);
    // The inner read only queues the compaction. The handle opened here closes when this lambda
    // returns, before the outer routine finishes, so the swap can then take place.
    db::Datenroutine("aussen", "", false, [&] {
        db::TabelleOffen offen(t.pfad);
        return db::BereichAendern({&bereich(1)}, false, [&] {
            db::LeseNahrungsmittel(maske, liste, 1, 1, true);
            // Even a direct request is refused while the outer routine is running, and the table
            // must still be byte for byte the same.
            EXPECT_FALSE(db::ReorganisiereVorgemerkte());
            EXPECT_EQ(test::lies(t.pfad), bytes);
            return true;
        });
    });
    // Nothing is called after the outer routine, so its own end must have emptied the queue and
    // compacted the table.
    EXPECT_TRUE(db::VorgemerkteTabelle().empty());
    EXPECT_EQ(test::rohzeilen(t.pfad), lebende(vorher));
    EXPECT_TRUE(probleme(t).empty());
    test::keineOffenenHandles();
}

}  // namespace
