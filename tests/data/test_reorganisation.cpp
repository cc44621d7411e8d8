// The three compactions (diary table, food area, catalogue of personal databases): live rows moved
// together in record order, indexes built anew, and all-or-nothing under failures and kills.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bestand.h"
#include "data/db.h"
#include "data/katalog.h"
#include "data/persdb.h"
#include "data/pflege.h"
#include "data/reorganisation.h"
#include "data/tagebuch.h"
#include "engine/dbf_engine.h"
#include "programmverzeichnis.h"

namespace {

namespace e = dbf_engine;
using test::Programmverzeichnis;

using test::lebende;

long eintraege(const std::string& index) {
    db::IndexOffen i(index);
    long n = 0;
    int fehler = 0;
    e::NDX_Durchlaufen(i.h(), fehler, [&](const std::string&, std::int32_t) { return ++n > 0; });
    EXPECT_EQ(fehler, 0);
    return n;
}

void markiere(const std::string& tabelle, const std::function<bool(long)>& geloescht) {
    db::TabelleOffen t(tabelle);
    for (long r = 1, n = db::AnzahlDS(t.h()); r <= n; ++r) {
        if (!geloescht(r)) continue;
        std::string roh = db::LeseDS(t.h(), r);
        roh[0] = '*';
        db::SchreibeDS(t.h(), r, roh);
    }
}

// The tables live in memory: a fault-injection run then costs no disk flushes.
// Every file with its bytes, for putting a fixture back between runs.
using Stand = std::map<std::string, std::vector<std::uint8_t>>;
Stand stand(e::SpeicherDateisystem& mfs, const Programmverzeichnis& pv) {
    Stand s;
    for (const char* ort : {"BLSII", "DATEN"})
        for (const auto& name : mfs.suchen((pv.wurzel / ort / "*.*").string())) s[name] = mfs.inhalt(name);
    return s;
}
void zuruecksetzen(e::SpeicherDateisystem& mfs, const Programmverzeichnis& pv, const Stand& s) {
    for (const char* ort : {"BLSII", "DATEN"})
        for (const auto& name : mfs.suchen((pv.wurzel / ort / "*.*").string()))
            if (!s.count(name)) mfs.loeschen(name);
    for (const auto& [name, inhalt] : s) mfs.ablegen(name, inhalt);
}
bool vorhanden(const std::string& name) { return e::dateisystem().existiert(name); }

// One compaction under test: its table, the indexes with the field each is checked against, the run
// and the recovery the next start makes before anything reads.
struct Verdichtung {
    const char* name;
    std::function<void()> anlegen;
    std::function<std::string()> tabelle;
    std::function<std::vector<e::IndexPruefung>()> indexe;
    std::function<bool()> lauf;
    std::function<bool()> wiederherstellen;
};

class Reorganisation : public ::testing::Test {
protected:
    void SetUp() override {
        db::AktuelleDatenbank() = "00000001";
        sicherung_ = std::make_unique<e::DateisystemSicherung>(mfs);
        test::legePersDBKatalogAn();
    }

    // The diary: four rows a day, DATUM numeric as the program writes it, keyed by the trimmed value.
    void tagebuch(long anzahl) {
        db::ErstelleTabelle(db::DatenPfad("00000001.DBF"),
                            {"NUMERIC(5,DATUM)", "CHARACTER(1,MAHLZEIT)", "CHARACTER(7,NAHRUNG)"});
        db::ErstelleIndex(db::DatenPfad("00000001.NDX"), "DATUM", 5, false);
        db::TabelleOffen t(db::DatenPfad("00000001.DBF"));
        db::IndexOffen i(db::DatenPfad("00000001.NDX"));
        for (long r = 1; r <= anzahl; ++r) {
            const std::string datum = std::to_string(45000 + r / 4);
            db::SchluesselEinfuegen(i, datum, test::zeile(t.h(), {datum, std::to_string(r % 4 + 1), db::MitNullen(r, 7)}));
        }
    }

    void nahrung(long anzahl) {
        std::vector<test::Nahrung> n;
        for (long r = 1; r <= anzahl; ++r)
            n.push_back({db::MitNullen(r, 7), static_cast<int>(r % 5 + 1), "Speise " + std::to_string(r * 37 % 101),
                         "100", "g"});
        test::legeBLSBereichAn(3, {"A", "B", "C", "D", "E"}, n);
    }

    // Catalogue rows 2..anzahl+1 after the template, registered as the program does.
    void katalog(long anzahl) {
        for (long r = 0; r < anzahl; ++r)
            ASSERT_EQ(db::add_persdb(r + 2, "0000000" + std::to_string(r % 3 + 1), "Datenbank " + std::to_string(r),
                                     db::PERSDB_LEER),
                      0);
    }

    std::vector<Verdichtung> verdichtungen() {
        const db::Katalog& k = db::BLSKatalog();
        const db::Bereichspfade& b = k.Bereich[3];
        return {
            {"Tagebuch", [this] { tagebuch(40); }, [] { return db::DatenPfad("00000001.DBF"); },
             [] { return std::vector<e::IndexPruefung>{{db::DatenPfad("00000001.NDX"), "DATUM"}}; },
             [] { return db::ReorgPersDB(); }, [] { return db::TagebuchWiederherstellen(); }},
            {"Nahrungsbereich", [this] { nahrung(30); }, [&b] { return b.Tabelle; },
             [&b] {
                 return std::vector<e::IndexPruefung>{
                     {b.NamenIndex, "NAMEN"}, {b.SchluesselIndex, "INDEX"}, {b.GruppenIndex, "GRUPPE"}};
             },
             [] { return db::ReorgBLSIIDB(3, true); }, [] { return db::NahrungWiederherstellen(); }},
            {"Katalog", [this] { katalog(8); }, [&k] { return k.PersDBTabelle; },
             [&k] {
                 return std::vector<e::IndexPruefung>{
                     {k.PersDBNrIndex, "PERSDBNR"}, {k.PersDBNameIndex, "NAME"}, {k.PersDBPersonIndex, "PERSON"}};
             },
             [] { return db::ReorgPersDBKatalog(); }, [] { return db::NahrungWiederherstellen(); }},
        };
    }

    // Sound table and indexes holding exactly `erwartet` as live rows, in that order.
    static void pruefe(const Verdichtung& v, const std::vector<std::string>& erwartet) {
        EXPECT_EQ(lebende(test::rohzeilen(v.tabelle())), erwartet);
        const auto probleme = e::DB_Pruefen({v.tabelle(), v.indexe(), {}});
        EXPECT_TRUE(probleme.empty()) << probleme.front();
    }

    Programmverzeichnis pv;
    e::SpeicherDateisystem mfs;

private:
    std::unique_ptr<e::DateisystemSicherung> sicherung_;
};

// Whatever is deleted, the live rows close up in their order, every index holds one key per live row
// and nothing else, and the table is no longer than its live rows.
TEST_F(Reorganisation, LebendeZeilenRueckenInIhrerReihenfolgeZusammen) {
    struct Muster {
        const char* name;
        std::function<bool(long)> geloescht;
    };
    const std::vector<Muster> muster = {
        {"keine", [](long) { return false; }},
        {"alle", [](long) { return true; }},
        {"jede dritte", [](long r) { return r % 3 == 0; }},
        {"erste und letzte", [](long r) { return r == 1 || r >= 30; }},
        {"vordere Hälfte", [](long r) { return r <= 15; }},
    };
    const Stand leer = stand(mfs, pv);
    for (const Verdichtung& v : verdichtungen())
        for (const Muster& m : muster) {
            SCOPED_TRACE(std::string(v.name) + ": " + m.name);
            zuruecksetzen(mfs, pv, leer);
            v.anlegen();
            const bool katalog = std::string(v.name) == "Katalog";
            // The template's catalogue row stays whatever the pattern says.
            markiere(v.tabelle(), [&](long r) { return !(katalog && r == 1) && m.geloescht(r); });
            const auto vorher = lebende(test::rohzeilen(v.tabelle()));
            ASSERT_TRUE(v.lauf());
            EXPECT_EQ(test::rohzeilen(v.tabelle()), vorher) << "row j is the j-th live row before";
            pruefe(v, vorher);
            for (const auto& i : v.indexe()) EXPECT_EQ(eintraege(i.index), static_cast<long>(vorher.size())) << i.index;
            EXPECT_FALSE(vorhanden(v.tabelle() + ".REO"));
            test::keineOffenenHandles();
        }
}

// Keys a deletion left behind go; lookups through every index find the moved rows.
TEST_F(Reorganisation, SuchenFindenVerschobeneZeilen) {
    nahrung(30);
    const db::Bereichspfade& b = db::BLSKatalog().Bereich[3];
    markiere(b.Tabelle, [](long r) { return r <= 10; });
    ASSERT_TRUE(db::ReorgBLSIIDB(3, true));
    EXPECT_EQ(db::SucheGenau(db::IndexOffen(b.SchluesselIndex).h(), "0000011"), 1);
    EXPECT_EQ(db::SucheGenau(db::IndexOffen(b.SchluesselIndex).h(), "0000005"), 0);
    EXPECT_EQ(db::SucheGenau(db::IndexOffen(b.NamenIndex).h(), "Speise " + std::to_string(30 * 37 % 101)), 20);

    katalog(4);
    markiere(db::BLSKatalog().PersDBTabelle, [](long r) { return r == 2 || r == 4; });
    ASSERT_TRUE(db::ReorgPersDBKatalog());
    EXPECT_EQ(test::rohzeilen(db::BLSKatalog().PersDBTabelle).size(), 3u);
    EXPECT_EQ(db::PersDBNummer("Datenbank 3"), 5) << "NAME+PERSON built from both fields";
    EXPECT_EQ(eintraege(db::BLSKatalog().PersDBNamePersonIndex), 3);
}

// A diary whose files are missing is reported; the program goes to the no-file state.
TEST_F(Reorganisation, FehlendesTagebuchMeldetEins) {
    EXPECT_FALSE(db::ReorgPersDB());
    EXPECT_EQ(pv.meldungen().front(), "Persönliche Daten sind nicht vorhanden!");
    EXPECT_TRUE(shell::global().ohneDatei) << "the menus are reduced";
    EXPECT_EQ(pv.meldungen().back(), "Fehler beim Reorganisieren der Datenbank!");
}

// A failure at any file operation (`bleibend` off), or a process killed there (`bleibend` on: nothing
// after it reaches the disk), leaves after the next start's recovery the table with exactly its live
// rows and sound indexes, and the next compaction finishes the job.
TEST_F(Reorganisation, FehlerUndAbbruchAnJederStelleVerlierenUndDoppelnNichts) {
    const Stand leer = stand(mfs, pv);
    for (const Verdichtung& v : verdichtungen())
        for (bool bleibend : {false, true}) {
            zuruecksetzen(mfs, pv, leer);
            v.anlegen();
            markiere(v.tabelle(), [](long r) { return r % 4 == 2; });
            const auto vorher = lebende(test::rohzeilen(v.tabelle()));
            const Stand fixture = stand(mfs, pv);
            bool fertig = false;
            long n = 1;
            for (; !fertig && n < 5000; ++n) {
                SCOPED_TRACE(std::string(v.name) + (bleibend ? " abgebrochen" : " fehlgeschlagen") + " bei " +
                             std::to_string(n));
                zuruecksetzen(mfs, pv, fixture);
                e::FehlerPlan plan;
                plan.ausloeser = n;
                plan.bleibend = bleibend;
                plan.teilweise = true;
                {
                    e::FehlerDateisystem fehlerhaft(mfs, plan);
                    e::DateisystemSicherung sicherung(fehlerhaft);
                    fertig = v.lauf();
                }
                ASSERT_TRUE(fertig || plan.ausgeloest);
                ASSERT_TRUE(v.wiederherstellen());
                pruefe(v, vorher);
                if (fertig) break;
                EXPECT_FALSE(pv.meldungen().empty()) << "a failure is reported";
                ASSERT_TRUE(v.lauf()) << "the next trigger finishes the job";
                EXPECT_EQ(test::rohzeilen(v.tabelle()), vorher);
                pruefe(v, vorher);
            }
            EXPECT_TRUE(fertig) << v.name;
            EXPECT_GT(n, 20) << v.name;
        }
}

}  // namespace
