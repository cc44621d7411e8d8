// Loading and saving days of the diary on real files, including saves that fail at every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "../bestand.h"
#include "../programmverzeichnis.h"
#include "data/db.h"
#include "data/reorganisation.h"
#include "data/tagebuch.h"
#include "engine/dbf_engine.h"
#include "../stillstand.h"
#include "tagebuch_bestand.h"

namespace {

namespace e = dbf_engine;
using db::TagesEintrag;

// Totals for the fixture: kcal and iron per 100 g as stored.
bool Summen(const std::vector<TagesEintrag>& liste, db::NahrungsmittelSuche& suche,
            std::array<double, 38>& s) {
    // Adds each entry's share to the slots it fills, 1 for energy and 14 for iron, and leaves the
    // others as they came in. An entry whose food is not found ends the sum with false, and by
    // then the entries before it are already added, so the values of `s` count only after a true.
    for (const auto& e : liste) {
        const auto t = suche.sucheNachName(e.Bereich, e.Name);
        if (t.status != db::NahrungsmittelSuche::Status::Gefunden) return false;
        // Stored per 100 g, so the value is divided by 100 and multiplied by count and grams: 2 x
        // 50 g of a bread with 200 gives 200 / 100 * 2 * 50 = 200.
        s[1] += db::Zahlwert(t.satz.feld("KALORIEN").value_or("")) / 100 * e.Menge * e.Einheit;
        // Iron is stored a thousand times larger than it is totalled: 2000 / 1000 / 100 for 140 g
        // of bread gives 2.8. A food without a value adds nothing to either total.
        s[14] += db::Zahlwert(t.satz.feld("EISEN").value_or("")) / 1000 / 100 * e.Menge * e.Einheit;
    }
    return true;
}

// Gives each test its own program directory with two food areas, a person's settings and empty
// diary and day tables, plus a message window that records what was said and hands out prepared
// answers. Tests build a Tagesliste from eintrag(), save it with SpeichererDaten() and read it
// back through laden(). pruefen() then looks at the files themselves, apart from what the load
// reported.
class Tagebuch : public ::testing::Test {
protected:
    test::Programmverzeichnis pv;
    platform::FakeMaske maske{"Nahrung_Auswahl"};
    platform::FakeListe anzeige;
    // `tag` and `datum` are the same day, once as a day number and once as typed text. Saves take
    // the text and loads the number, so changing one without the other makes tests read a day they
    // never wrote.
    const std::int32_t tag = db::Tageszahl(2026, 12, 21);
    const std::string datum = "21.12.2026";
    // Read by SetUp() while it creates the indexes, so a derived fixture has to change it before
    // calling the base SetUp().
    bool numerischeSchluessel = true;

    void SetUp() override {
        // The areas come first because setzeWert() finds their tables through the catalogue. Areas
        // 1 and 3 exist while 4 does not, which one of the refusal cases relies on.
        test::legeBLSBereichAn(
            1, {"Brot"}, {{"B100000", 1, "Vollkornbrot", "50", ""}, {"B200000", 1, "Brötchen", "45", ""}});
        test::legeBLSBereichAn(3, {"Käse"}, {{"M100000", 1, "Gouda", "30", ""}});
        // Bread gets energy and iron, cheese energy alone, and the roll neither. The totals
        // expected further down are worked out from these three values, so a changed number here
        // moves them all.
        setzeWert(1, "B100000", "KALORIEN", "200");
        setzeWert(1, "B100000", "EISEN", "2000");
        setzeWert(3, "M100000", "KALORIEN", "350");
        db::AktuelleDatenbank() = "00000001";
        // The settings file supplies two things the tests look at: 72.5 as the weight used when a
        // day has none, and the seven-digit counter of deleted records, which starts at zero.
        shell::global().Dateipfad = (pv.wurzel / "config" / "person.fod").string();
        test::schreibe(shell::global().Dateipfad,
                       "[Personendaten]\nGewicht=72.5\n[Datenbank]\nGeloeschteSaetze=0000000\n");
        // The engine's check verifies numeric keys over a numeric field in full; the routines treat
        // these and the character keys of length 5 that new data files get alike (see below).
        test::legeTagebuchAn("00000001", numerischeSchluessel);
        // The totals function is held globally by the data layer. TearDown() takes it out again so
        // that no later test computes with this fixture's sums.
        db::SetzeTagessummen(Summen);
    }
    void TearDown() override { db::SetzeTagessummen(nullptr); }

    // Changes one field of a food in place: the key index gives the record number, the whole raw
    // record is read, the field is replaced inside it and the record is written back. The key must
    // exist, since the record number found is used unchecked.
    static void setzeWert(int bereich, const std::string& schluessel, const std::string& feld,
                          const std::string& wert) {
        const auto& b = db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)];
        db::TabelleOffen t(b.Tabelle);
        db::IndexOffen i(b.SchluesselIndex);
        const long r = db::SucheGenau(i.h(), schluessel);
        std::string roh = db::LeseDS(t.h(), r);
        // Field number 0 goes with a field name here. The remark test below does it the other way
        // round, with number 3 and an empty name.
        db::Schreibe_Feld(t.h(), 0, feld, wert, roh);
        db::SchreibeDS(t.h(), r, roh);
    }

    // Builds an entry as if freshly entered: SatzNr keeps its default because no record holds it
    // yet, and the display text is made from the same count, weight and name.
    static TagesEintrag eintrag(const std::string& mahlzeit, const std::string& name, int menge,
                                double einheit, int bereich = 1) {
        TagesEintrag e;
        e.Mahlzeit = mahlzeit;
        e.Name = name;
        e.Menge = menge;
        e.Einheit = einheit;
        e.Bereich = bereich;
        e.Anzeige = db::Anzeigezeile(menge, einheit, name);
        return e;
    }

    // The day's entries as (meal, name, count, grams) after loading.
    std::vector<std::string> laden(db::Tagesliste& liste) {
        // Loading is more than reading: it can ask about unreadable rows and bring back a day from
        // a journal, so tests that want the files as a failed save left them must look before
        // calling this.
        const auto zeile = db::BereitsGegessenes(maske, anzeige, liste, tag);
        EXPECT_TRUE(zeile);
        std::vector<std::string> z;
        for (const auto& e : liste.eintraege)
            z.push_back(e.Mahlzeit + " " + e.Name + " " + std::to_string(e.Menge) + "x" +
                        std::to_string(static_cast<int>(e.Einheit)));
        // Sorted as text so that comparisons do not depend on the order of the index. "F
        // Vollkornbrot 1x40" therefore comes before "F Vollkornbrot 2x50" although it was entered
        // later.
        std::sort(z.begin(), z.end());
        return z;
    }

    // Counts the records in the file, including rows that a later save has replaced, not the
    // entries the day shows.
    long anzahl(const std::string& tabelle) {
        db::TabelleOffen t(db::DatenPfad(tabelle));
        return db::AnzahlDS(t.h());
    }

    std::vector<std::string> pruefen() {
        // Checks the diary and the day table, each against its DATUM index, and joins both lists
        // of findings. An empty result means that both are sound.
        auto p =
            e::DB_Pruefen({db::DatenPfad("00000001.DBF"), {{db::DatenPfad("00000001.NDX"), "DATUM"}}, {}});
        const auto q =
            e::DB_Pruefen({db::DatenPfad("10000001.DBF"), {{db::DatenPfad("10000001.NDX"), "DATUM"}}, {}});
        p.insert(p.end(), q.begin(), q.end());
        return p;
    }

    std::string profil(const std::string& a, const std::string& k) {
        return db::schale::ReadProfileString(a, k, "", shell::global().Dateipfad);
    }
};

TEST_F(Tagebuch, SaveAndLoadADay) {
    db::Tagesliste liste;
    // The same bread is entered twice for one meal with different weights, to show that entries
    // are kept apart and not merged by name.
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    liste.hinzufuegen(eintrag("A", "Gouda", 1, 30, 3));
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 1, 40));
    // The weight is typed with a leading blank and a decimal comma; both are accepted and it reads
    // back as 72.5.
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, " 72,5", ""));
    // Saving writes the new record numbers back into the list. A later save of the same list
    // depends on them to know which rows it replaces.
    EXPECT_EQ(liste.eintraege[0].SatzNr, 1);
    EXPECT_EQ(liste.eintraege[2].SatzNr, 3);
    EXPECT_TRUE(pruefen().empty()) << pruefen().front();

    db::Tagesliste neu;
    EXPECT_EQ(laden(neu),
              (std::vector<std::string>{"A Gouda 1x30", "F Vollkornbrot 1x40", "F Vollkornbrot 2x50"}));
    ASSERT_EQ(anzeige.eintraege.size(), 3u);
    EXPECT_EQ(anzeige.eintraege[0].first, "2  Vollkornbrot        a   50 g F");
    EXPECT_EQ(maske.status.front(), "Nahrungsmittelliste wird eingelesen...");

    const auto summen = db::LeseTageswerte(tag);
    ASSERT_TRUE(summen);
    // 2 x 50 g and 1 x 40 g make 140 g of bread, so the energy is 200 * 1.4 + 350 * 0.3 = 280 +
    // 105 = 385.
    EXPECT_DOUBLE_EQ((*summen)[1], 200 * 1.4 + 350 * 0.3);
    EXPECT_DOUBLE_EQ((*summen)[14], 2.8);
    // A day without a row gives no value at all, which is different from the zeros of a day saved
    // empty.
    EXPECT_FALSE(db::LeseTageswerte(tag + 1));
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 72.5);
}

// New data files index DATUM with character keys of length 5.
class TagebuchZeichenschluessel : public Tagebuch {
protected:
    void SetUp() override {
        // Must precede the base SetUp(), which creates the index files with the key type this flag
        // selects.
        numerischeSchluessel = false;
        Tagebuch::SetUp();
    }
};

TEST_F(TagebuchZeichenschluessel, SaveTwiceAndLoad) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    liste.hinzufuegen(eintrag("A", "Gouda", 1, 30, 3));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", ""));
    // The list still carries the record numbers of the first save, so the second save replaces
    // those rows with 1 x 50 g instead of adding to the day: 100 + 105 = 205 of energy.
    liste.eintraege[0].Menge = 1;
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "71", ""));
    db::Tagesliste neu;
    EXPECT_EQ(laden(neu), (std::vector<std::string>{"A Gouda 1x30", "F Vollkornbrot 1x50"}));
    EXPECT_DOUBLE_EQ(db::LeseTageswerte(tag).value()[1], 200 * 0.5 + 350 * 0.3);
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 71);
}

TEST_F(Tagebuch, SavingTwiceKeepsOnlyTheSecondRowsAndCountsTheFirst) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    liste.hinzufuegen(eintrag("M", "Gouda", 1, 30, 3));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", ""));
    liste.eintraege[1].Menge = 3;
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "71", ""));
    // Each save appends its two rows and the replaced ones stay in the file as deleted records,
    // hence four. The day table keeps one row per day and is updated in place.
    EXPECT_EQ(anzahl("00000001.DBF"), 4);
    EXPECT_EQ(anzahl("10000001.DBF"), 1);
    // Both rows of the first save count as deleted, though only one of the entries was changed: a
    // save replaces the whole day. The counter keeps its seven digits.
    EXPECT_EQ(profil("Datenbank", "GeloeschteSaetze"), "0000002");
    EXPECT_TRUE(pruefen().empty());
    db::Tagesliste neu;
    EXPECT_EQ(laden(neu), (std::vector<std::string>{"F Vollkornbrot 2x50", "M Gouda 3x30"}));
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 71);
}

// GEWICHT has one decimal: a weight typed with two is rounded, not stored beyond its field's format.
TEST_F(Tagebuch, WeightIsStoredWithOneDecimal) {
    db::Tagesliste liste;
    // The list is empty on purpose: a day can be saved for its weight alone.
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "81,75", ""));
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 81.8);
    EXPECT_TRUE(pruefen().empty());
}

TEST_F(Tagebuch, EmptyDayMarksTheRemovedEntriesAndWritesZeroTotals) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    liste.hinzufuegen(eintrag("F", "Brötchen", 1, 45));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", ""));
    // The removed entries move to `entfernt` with their record numbers. Without that the next save
    // would have an empty list and no way to tell which rows of the file have to go.
    liste.allesEntfernen(tag);
    ASSERT_EQ(liste.entfernt.size(), 2u);
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "", ""));
    // A successful save empties the list of removals, so saving again cannot count the same two
    // rows twice.
    EXPECT_TRUE(liste.entfernt.empty());
    EXPECT_EQ(profil("Datenbank", "GeloeschteSaetze"), "0000002");
    db::Tagesliste neu;
    EXPECT_TRUE(laden(neu).empty());
    const auto summen = db::LeseTageswerte(tag);
    // The row exists and holds 38 zeros; a day emptied by the user is still a recorded day.
    ASSERT_TRUE(summen);
    EXPECT_EQ(*summen, (std::array<double, 38>{}));
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 72.5);  // no weight: the person's standard weight
    EXPECT_TRUE(pruefen().empty());
}

TEST_F(Tagebuch, RefusalsWriteNothing) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", ""));
    const long zeilen = anzahl("00000001.DBF");

    // One refused save: what is added to the good list, how date, totals or weight are spoiled,
    // and a part of the message expected. `gewicht` stands last with a valid default so that cases
    // about something else can leave it out.
    struct Fall {
        std::string datum;
        TagesEintrag zusatz;
        bool summenOk;
        std::string meldung;
        std::string gewicht = "70";
    };
    // In order: an unknown food that is merely the beginning of a known name, failing totals, a
    // date April does not have, an area that was not created, and three weights. "7,9" and "220,1"
    // are readable numbers and are still refused, "70kg" fails on its letters. An empty weight and
    // "0" are accepted elsewhere in these tests.
    for (const Fall& f :
         {Fall{datum, eintrag("F", "Vollkorn", 1, 10), true, "\"Vollkorn\" wurde nicht gefunden"},
          Fall{datum, eintrag("F", "Brötchen", 1, 10), false, "Fehler beim berechnen der Werte!"},
          Fall{"31.04.2026", eintrag("F", "Brötchen", 1, 10), true, "Dieses Datum kann vom Programm"},
          Fall{datum, eintrag("F", "Gouda", 1, 10, 4), true, "Datenbank nicht vorhanden !"},
          Fall{datum, eintrag("F", "Brötchen", 1, 10), true, "nicht korrekt eingegeben", "7,9"},
          Fall{datum, eintrag("F", "Brötchen", 1, 10), true, "nicht korrekt eingegeben", "220,1"},
          Fall{datum, eintrag("F", "Brötchen", 1, 10), true, "nicht korrekt eingegeben", "70kg"}}) {
        // Cleared for each case because the check below looks at the first message, which would
        // otherwise be the one of the case before.
        pv.plattform.meldung.meldungen.clear();
        // Both branches need a common type: the named one is converted explicitly and the lambda
        // follows it. The setting is global, so each round sets it anew and no case inherits the
        // failing function.
        db::SetzeTagessummen(f.summenOk ? db::Tagessummen(Summen)
                                        : [](auto&, auto&, auto&) { return false; });
        // Works on a copy, so the entry added by one case does not turn up in the next and the
        // record numbers of the good save stay known.
        db::Tagesliste l = liste;
        l.hinzufuegen(f.zusatz);
        EXPECT_FALSE(db::SpeichererDaten(l, f.datum, f.gewicht, ""));
        ASSERT_FALSE(pv.meldungen().empty());
        EXPECT_NE(pv.meldungen().front().find(f.meldung), std::string::npos) << pv.meldungen().front();
        EXPECT_EQ(anzahl("00000001.DBF"), zeilen);
        // A refused save must not touch the list either. If SatzNr were already changed, the next
        // attempt would replace the wrong rows.
        EXPECT_EQ(l.eintraege[0].SatzNr, 1);
    }
    // Still the weight of the first save; none of the refused ones reached the day table.
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 72);
    EXPECT_TRUE(pruefen().empty());
}

// 99 x 999 g of cheese is more energy than the day table's field holds: refused before anything is
// written, never cut to its leftmost digits.
TEST_F(Tagebuch, DayTotalWiderThanItsFieldIsRefused) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", "alt"));
    // The whole day table is kept as bytes, so a changed weight or a new memo number in the row
    // would show up too, not just a wrong total.
    const auto vorher = test::lies(db::DatenPfad("10000001.DBF"));
    const long zeilen = anzahl("00000001.DBF");
    db::Tagesliste zuViel = liste;
    // 99 * 999 = 98901 g of cheese give 98901 * 3.5 = 346153.5, and the bread adds 200. The sum of
    // 346353.5 rounds to 346354, six digits for a field that is five wide.
    zuViel.hinzufuegen(eintrag("A", "Gouda", 99, 999, 3));
    pv.plattform.meldung.meldungen.clear();
    EXPECT_FALSE(db::SpeichererDaten(zuViel, datum, "70", "neu"));
    ASSERT_EQ(pv.meldungen().size(), 1u);
    EXPECT_NE(pv.meldungen()[0].find("KALORIEN (346354) ist zu groß"), std::string::npos) << pv.meldungen()[0];
    EXPECT_EQ(anzahl("00000001.DBF"), zeilen);
    EXPECT_EQ(test::lies(db::DatenPfad("10000001.DBF")), vorher);
    // The journal of a save is not left behind: the refusal comes before the part of the save that
    // needs one.
    EXPECT_FALSE(std::filesystem::exists(db::DatenPfad("00000001.SPJ")));
}

// Garbage in a numeric field of a day row or a diary row is told as damage of the named file, once,
// instead of passing for a value.
TEST_F(Tagebuch, GarbageInNumericFieldsIsToldAsDamage) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", "Notiz"));
    // The bytes of record 1's field, as another program or a bad sector would leave them.
    const auto ueberschreiben = [](const std::string& pfad, int feld, const std::string& wert) {
        std::size_t pos = 0;
        {
            // The inner block closes the table before the bytes are changed through a plain
            // stream, so the engine does not hold the file while it is altered behind its back.
            db::TabelleOffen t(pfad);
            const auto* d = e::DBF_HandleDaten(t.h());
            const auto& f = d->felder[static_cast<std::size_t>(feld)];
            // Record 1 starts right after the header and field positions count from 1. The garbage
            // is placed at the right end of the field: "7x.5" covers the last four of the five
            // bytes of GEWICHT and leaves the first as it was.
            pos = d->kopf.kopfLaenge + static_cast<std::size_t>(f.position - 1) + static_cast<std::size_t>(f.laenge) -
                  wert.size();
        }
        // Opened for reading and writing together, because a stream opened for output alone would
        // empty the file.
        std::fstream datei(pfad, std::ios::in | std::ios::out | std::ios::binary);
        datei.seekp(static_cast<std::streamoff>(pos));
        datei.write(wert.data(), static_cast<std::streamsize>(wert.size()));
    };
    // Fields are counted from 1 in the order the tables are created with, so 2 and 5 have to
    // follow any change to Tagesfelder() or TAGEBUCH.
    ueberschreiben(db::DatenPfad("10000001.DBF"), 2, "7x.5");  // GEWICHT
    ueberschreiben(db::DatenPfad("00000001.DBF"), 5, "?2");    // MENGE
    pv.plattform.meldung.meldungen.clear();
    db::Tagesliste neu;
    laden(neu);
    const auto zeile = db::LeseBemerkungGewicht(tag);
    // Read a second time on purpose: the damage is already reported, and the count of two below
    // fails if it is told again.
    db::LeseBemerkungGewicht(tag);
    const auto m = pv.meldungen();
    ASSERT_EQ(m.size(), 2u) << "one message per damaged file";
    EXPECT_NE(m[0].find(db::DatenPfad("00000001.DBF")), std::string::npos) << m[0];
    EXPECT_NE(m[0].find("das Feld MENGE enthält \"?2\""), std::string::npos) << m[0];
    EXPECT_NE(m[1].find(db::DatenPfad("10000001.DBF")), std::string::npos) << m[1];
    EXPECT_NE(m[1].find("GEWICHT enthält \"7x.5\""), std::string::npos) << m[1];
    // The damaged weight does not cost the user the rest of the row; the remark is still read.
    EXPECT_EQ(zeile.bemerkung, "Notiz");

    // A food row: its energy "2x0" is no 2 in the day's totals.
    const std::string nahrung = db::BLSKatalog().Bereich[1].Tabelle;
    ueberschreiben(nahrung, 6, "2x0");  // KALORIEN of Vollkornbrot
    pv.plattform.meldung.meldungen.clear();
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", "Notiz"));
    ASSERT_EQ(pv.meldungen().size(), 1u);
    EXPECT_NE(pv.meldungen()[0].find(nahrung), std::string::npos) << pv.meldungen()[0];
    EXPECT_NE(pv.meldungen()[0].find("KALORIEN enthält \"2x0\""), std::string::npos) << pv.meldungen()[0];
    // The unreadable energy counts as 0 and the save goes through with a message. Taking the
    // leading digit would have given 2 / 100 * 100 = 2.
    EXPECT_DOUBLE_EQ(db::LeseTageswerte(tag).value()[1], 0);
}

// Damage that made every day unreadable or empty: the check at loading offers the repair, says what
// goes, and only with the user's yes cuts the table to its complete records and rebuilds the index.
TEST_F(Tagebuch, DamagedDiaryIsOfferedForRepair) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    liste.hinzufuegen(eintrag("M", "Gouda", 1, 30, 3));
    liste.hinzufuegen(eintrag("A", "Brötchen", 1, 45));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", "Notiz"));
    const auto daten = pv.wurzel / "DATEN";
    const auto sicherung = pv.wurzel / "DATEN.heil";
    // A sound copy of the data folder, from which each round below starts. The repairs change the
    // files, so one damage must not build on another.
    std::filesystem::copy(daten, sicherung);
    const auto tagebuch = daten / "00000001.DBF";
    // A diary record takes 25 bytes, the deletion mark and 24 bytes of fields. Cutting 10 bytes
    // off the end therefore breaks into the third record and leaves two complete ones.
    const auto groesse = std::filesystem::file_size(tagebuch);
    struct Fall {
        const char* name;
        std::function<void()> beschaedigen;
        std::string frage;
        std::vector<std::string> danach;
    } faelle[] = {
        {"incomplete last record", [&] { std::filesystem::resize_file(tagebuch, groesse - 10); },
         "zählt 3 Einträge, die Datei enthält aber nur 2 vollständige.\nSoll sie repariert werden? Dabei geht "
         "der unvollständige Eintrag verloren",
         {"F Vollkornbrot 2x50", "M Gouda 1x30"}},
        {"header counts more records",
         [&] {
             // Bytes 4 to 7 of a DBF header hold the record count, lowest byte first. Putting 9 at
             // offset 4 turns the count of 3 into 9, and the 6 records that do not exist are the
             // ones named in the question.
             std::fstream f(tagebuch, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4);
             f.put(9);
         },
         "zählt 9 Einträge, die Datei enthält aber nur 3 vollständige.\nSoll sie repariert werden? Dabei gehen "
         "die 6 fehlenden Einträge verloren",
         {"A Brötchen 1x45", "F Vollkornbrot 2x50", "M Gouda 1x30"}},
        {"index cut back to its header", [&] { std::filesystem::resize_file(daten / "00000001.NDX", 512); },
         "enthält 0 Schlüssel für 3 Einträge, Tage erscheinen darum leer.\nSoll er neu aufgebaut werden? Dabei "
         "geht kein Eintrag verloren.",
         {"A Brötchen 1x45", "F Vollkornbrot 2x50", "M Gouda 1x30"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Every damage is answered with no first and then with yes, each time on freshly restored
        // and freshly damaged files.
        for (const auto antwort : {platform::ID_NEIN, platform::ID_JA}) {
            std::filesystem::remove_all(daten);
            std::filesystem::copy(sicherung, daten);
            f.beschaedigen();
            // Read after the damage, since this is the state a "no" has to preserve byte for byte.
            const auto beschaedigt = test::lies(tagebuch);
            pv.plattform.meldung.meldungen.clear();
            pv.plattform.meldung.antworten = {antwort};
            // True for both answers: declining the repair is not an error of the check.
            EXPECT_TRUE(db::TagebuchPruefen());
            ASSERT_FALSE(pv.meldungen().empty());
            EXPECT_NE(pv.meldungen()[0].find(f.frage), std::string::npos) << pv.meldungen()[0];
            if (antwort == platform::ID_NEIN) {
                EXPECT_EQ(test::lies(tagebuch), beschaedigt) << "nothing changes without a yes";
                // The checks below describe a repaired diary and would fail on the damage the user
                // chose to keep.
                continue;
            }
            EXPECT_TRUE(pruefen().empty()) << pruefen().front();
            db::Tagesliste neu;
            EXPECT_EQ(laden(neu), f.danach);
            // The remark belongs to the day table and its memo file, which none of these damages
            // touches, so the repair of the diary has to leave it alone.
            EXPECT_EQ(db::LeseBemerkungGewicht(tag).bemerkung, "Notiz");
            pv.plattform.meldung.meldungen.clear();
            // Asking again right after the repair shows that it removed the cause and does not
            // come back at each start.
            EXPECT_TRUE(db::TagebuchPruefen());
            EXPECT_TRUE(pv.meldungen().empty()) << "a sound diary asks nothing";
        }
    }
}

TEST_F(Tagebuch, RowOfAVanishedFoodIsAskedAbout) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    liste.hinzufuegen(eintrag("F", "Brötchen", 1, 45));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", ""));
    {  // the food's key disappears from its area
        // Deleting the key alone leaves the food's record in its table, but the diary row can no
        // longer be resolved. The block closes the index before the diary is loaded.
        const auto& b = db::BLSKatalog().Bereich[1];
        db::IndexOffen i(b.SchluesselIndex);
        db::SchluesselLoeschen(i, "B200000", db::SucheGenau(i.h(), "B200000"));
    }
    // With "no" the row is left out of the list but stays in the file with its key, so both the
    // later check and the next load still meet it.
    pv.plattform.meldung.antworten = {platform::ID_NEIN};
    db::Tagesliste neu;
    EXPECT_EQ(laden(neu).size(), 1u);
    EXPECT_EQ(pv.meldungen().at(0),
              "Ein Eintrag konnte nicht gelesen werden!\nSoll dieser gelöscht werden ?");
    EXPECT_TRUE(pruefen().empty());

    // Yes: the row goes, the diary is compacted and the day read again with the new record numbers.
    db::ReorganisationAnmelden();
    pv.plattform.meldung.antworten = {platform::ID_JA};
    EXPECT_EQ(laden(neu).size(), 1u);
    // Takes the registered reorganisation out again. It is global and would otherwise stay in
    // force for the tests that follow.
    db::Reorganisation() = {};
    EXPECT_TRUE(pruefen().empty());
    // Counted in the file: the row is physically gone, not just marked, which shows that the diary
    // really was compacted.
    EXPECT_EQ(anzahl("00000001.DBF"), 1);
    ASSERT_EQ(neu.eintraege.size(), 1u);
    // The bread was record 1 and still is. Compacting can renumber rows, and a list holding old
    // numbers would make the next save replace someone else's row.
    EXPECT_EQ(neu.eintraege[0].SatzNr, 1);
    pv.plattform.meldung.meldungen.clear();
    EXPECT_EQ(laden(neu).size(), 1u);
    EXPECT_TRUE(pv.meldungen().empty());
}

TEST_F(Tagebuch, MissingDiaryFiles) {
    // One file is enough to make the diary unusable: the table is still there, but without its
    // index the load is refused, the status becomes -1 and saving fails as well.
    std::filesystem::remove(db::DatenPfad("00000001.NDX"));
    db::Tagesliste liste;
    EXPECT_FALSE(db::BereitsGegessenes(maske, anzeige, liste, tag));
    EXPECT_EQ(pv.meldungen().at(0), "Persönliche Daten sind nicht vorhanden!");
    EXPECT_EQ(db::LeseStatus, -1);
    EXPECT_FALSE(db::SpeichererDaten(liste, datum, "70", ""));
}

// A save that fails at its Nth file operation, for every N until one succeeds: afterwards (and after
// the next load) the day holds either its old or its new entries, every table is sound and every
// live row has its index key.
TEST_F(Tagebuch, SaveFailingAtEveryStepLosesNothing) {
    db::Tagesliste alt;
    alt.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    alt.hinzufuegen(eintrag("M", "Gouda", 1, 30, 3));
    alt.hinzufuegen(eintrag("A", "Brötchen", 1, 45));
    ASSERT_TRUE(db::SpeichererDaten(alt, datum, "72", "alte Bemerkung"));
    db::Tagesliste vorher;
    // Taken from a load rather than from the list, so that it has the same form and order as the
    // rows compared with it in the loop.
    const auto alteZeilen = laden(vorher);

    const auto daten = pv.wurzel / "DATEN";
    const auto sicherung = pv.wurzel / "DATEN.vorher";
    std::filesystem::copy(daten, sicherung);
    // One save contains all three kinds of change: the bread gets a new count, the roll of meal A
    // is removed and a roll is added for meal Z. The cheese stays, and must not get lost on the
    // way.
    const std::vector<std::string> neueZeilen{"F Vollkornbrot 5x50", "M Gouda 1x30", "Z Brötchen 2x45"};
    bool geschafft = false;
    // The upper bound merely keeps a save that never succeeds from running forever; the assertion
    // after the loop tells that case apart from success.
    for (long n = 1; n < 5000 && !geschafft; ++n) {
        std::filesystem::remove_all(daten);
        std::filesystem::copy(sicherung, daten);
        db::Tagesliste l;
        ASSERT_EQ(laden(l), alteZeilen);
        // The list is loaded anew in each round because the entries need record numbers that fit
        // the restored files. Just one row matches, so removing it during the walk skips no other
        // match.
        for (std::size_t k = 0; k < l.eintraege.size(); ++k)
            if (l.eintraege[k].Name == "Brötchen") l.entfernen(k, tag);
        for (auto& e : l.eintraege)
            if (e.Name == "Vollkornbrot") e.Menge = 5;
        l.hinzufuegen(eintrag("Z", "Brötchen", 2, 45));

        e::FehlerPlan plan;
        // Operation number `n` is the one that fails. Since n grows by one per round, each file
        // operation of the save gets its turn.
        plan.ausloeser = n;
        plan.teilweise = true;
        e::FehlerDateisystem fehlerhaft(e::echtesDateisystem(), plan);
        bool ok = false;
        {
            // The failing file system is in force for this block only. The load and the checks
            // afterwards have to run on the real one, or the planned failure could hit them
            // instead of the save.
            e::DateisystemSicherung mitFehlern(fehlerhaft);
            ok = db::SpeichererDaten(l, datum, "70", "neue Bemerkung");
        }
        // If the failure was not triggered, the save needed fewer than n operations and ran
        // undisturbed, so there are no further steps to try.
        geschafft = !plan.ausgeloest;

        db::Tagesliste danach;
        const auto zeilen = laden(danach);
        // Comes after laden() because the load may first have to finish the repair. The check then
        // sees the files as the user would go on with them.
        const auto fehler = pruefen();
        ASSERT_TRUE(fehler.empty()) << "after failing operation " << n << ": " << fehler.front();
        EXPECT_FALSE(std::filesystem::exists(daten / "00000001.SPJ")) << n;
        // Success means the new day, failure the old one: never a mixture, never a lost row.
        ASSERT_EQ(zeilen, ok ? neueZeilen : alteZeilen)
            << "failing operation " << n << (ok ? " (saved)" : "");
        const auto zeile = db::LeseBemerkungGewicht(tag);
        // Weight and remark live in the day table and its memo file, so they are compared
        // separately: the diary rows alone would not show a day table from the other state.
        EXPECT_DOUBLE_EQ(zeile.gewicht, ok ? 70 : 72) << n;
        EXPECT_EQ(zeile.bemerkung, ok ? "neue Bemerkung" : "alte Bemerkung") << n;
    }
    ASSERT_TRUE(geschafft);
    db::Tagesliste ende;
    EXPECT_EQ(laden(ende), neueZeilen);
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 70);
}

TEST_F(Tagebuch, EvaluationDataAndWeights) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 1, 100));
    ASSERT_TRUE(db::SpeichererDaten(liste, "19.12.2026", "70,5", ""));
    db::Tagesliste leer;
    // An empty day with weight 0 still gets its row. It is needed below to tell a total of zero
    // from a day that was not recorded.
    ASSERT_TRUE(db::SpeichererDaten(leer, "21.12.2026", "0", ""));
    // Four points ending at `tag`: index 0 is 18 December and index 3 is 21 December. The -1 is a
    // mark that shows which points the reading left alone.
    std::vector<db::AuswertungsPunkt> punkte(4, db::AuswertungsPunkt{-1, "", "", false});
    // The values are percentages of the reference: 200 of energy on the 19th against 400 gives 200
    // / 400 * 100 = 50.
    ASSERT_TRUE(db::LeseAuswertungsdaten(tag, "KALORIEN", 400, punkte));
    EXPECT_EQ(punkte[0], (db::AuswertungsPunkt{-1, "18", "Dez", false}));  // no row: value unchanged
    EXPECT_EQ(punkte[1], (db::AuswertungsPunkt{50, "19", "Dez", false}));
    EXPECT_EQ(punkte[3], (db::AuswertungsPunkt{0, "21", "Dez", false}));
    // With a reference of 0 there is nothing to divide by. A day with a total then gets 400, which
    // is not its raw total of 200, and a day with a total of zero stays at 0.
    ASSERT_TRUE(db::LeseAuswertungsdaten(tag, "KALORIEN", 0, punkte));
    EXPECT_EQ(punkte[1].wert, 400);
    EXPECT_EQ(punkte[3].wert, 0);

    db::TabelleOffen t(db::DatenPfad("10000001.DBF"));
    db::IndexOffen i(db::DatenPfad("10000001.NDX"));
    // The last argument is the weight to use when the row gives none. A stored 0 and an absent row
    // both lead to it, while 70.5 is returned as stored.
    EXPECT_DOUBLE_EQ(db::AbfrageGewicht(t.h(), i.h(), db::TagesSchluessel(tag - 2), 60), 70.5);
    EXPECT_DOUBLE_EQ(db::AbfrageGewicht(t.h(), i.h(), db::TagesSchluessel(tag), 60), 60);      // stored 0
    EXPECT_DOUBLE_EQ(db::AbfrageGewicht(t.h(), i.h(), db::TagesSchluessel(tag - 1), 60), 60);  // no row
}

TEST_F(Tagebuch, NutrientOccurrenceGroupsByFood) {
    db::Tagesliste a, b;
    a.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
    a.hinzufuegen(eintrag("M", "Gouda", 1, 30, 3));
    ASSERT_TRUE(db::SpeichererDaten(a, "20.12.2026", "", ""));
    b.hinzufuegen(eintrag("F", "Vollkornbrot", 1, 50));
    ASSERT_TRUE(db::SpeichererDaten(b, "21.12.2026", "", ""));
    // Stored iron is divided by the 1000 passed here. The two days give 100 g and 50 g of bread,
    // so 2000 / 100 * 150 / 1000 = 3.00 mg. The 2 at the start of the line counts diary rows, not
    // the three slices.
    const auto zeilen = db::VorkommenInhaltsstoff("EISEN", 1000, "mg", tag - 1, tag);
    ASSERT_EQ(zeilen.size(), 1u);  // cheese has no iron
    EXPECT_EQ(zeilen[0],
              "   2    Vollkornbrot" + std::string(33, ' ') + "  " + "         150 g       3,00 mg");
    EXPECT_TRUE(db::VorkommenInhaltsstoff("EISEN", 1000, "mg", tag - 5, tag - 2).empty());
}

// A long period holds more rows than any fixed capacity: the last day still counts.
TEST_F(Tagebuch, NutrientOccurrenceOverMoreThan2000Rows) {
    // 26 days with 80 rows each make 2080 rows, and the bread of the last day is number 2081. A
    // reader that stopped at 2000 would report a smaller count and miss the roll altogether.
    for (int d = 26; d >= 1; --d) {
        db::Tagesliste voll;
        for (int i = 0; i < 80; ++i) voll.hinzufuegen(eintrag("F", "Vollkornbrot", 1, 10));
        ASSERT_TRUE(db::SpeichererDaten(voll, db::DatumText(tag - d), "", ""));
    }
    db::Tagesliste letzter;
    letzter.hinzufuegen(eintrag("M", "Vollkornbrot", 1, 50));
    letzter.hinzufuegen(eintrag("M", "Brötchen", 1, 50));
    // The fixture gives the roll no iron, and a food without the nutrient is left out of the
    // result. This value is what makes its line appear.
    setzeWert(1, "B200000", "EISEN", "1000");
    ASSERT_TRUE(db::SpeichererDaten(letzter, datum, "", ""));
    const auto zeilen = db::VorkommenInhaltsstoff("EISEN", 1000, "mg", tag - 26, tag);
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[0].substr(0, 20), "2081    Vollkornbrot");
    // The length is in bytes: "ö" takes two in UTF-8, so the 16 visible characters need 17.
    EXPECT_EQ(zeilen[1].substr(0, 17), "   1    Brötchen");
}

}  // namespace

namespace {

// Lookups over more areas than the engine's slots hold: every food is found, the handles left to
// the operation stay free, and all of them are free again once the lookups end.
TEST_F(Tagebuch, FoodsOfAllAreasStayWithinTheEngineSlots) {
    for (int n = 1; n <= 10; ++n)
        test::legeBLSBereichAn(
            n, {"Gruppe"}, {{"K" + std::to_string(100000 + n), 1, "Speise " + std::to_string(n), "50", ""}});
    // Noted before anything is opened, so the comparison at the end finds every handle that was
    // not given back.
    const int tabellenVorher = e::DBF_FreieHandles(), indexeVorher = e::NDX_FreieHandles();
    {
        // Holds both tables and both indexes open, as an operation on the diary needs them, so the
        // lookups have to manage with what remains.
        db::TabelleOffen t(db::DatenPfad("00000001.DBF")), tt(db::DatenPfad("10000001.DBF"));
        db::IndexOffen i(db::DatenPfad("00000001.NDX")), ti(db::DatenPfad("10000001.NDX"));
        db::BLSNahrungsmittel speisen;
        // The second round comes back to areas whose handles may have been given up for others in
        // the meantime. They have to be opened again and still find their food.
        for (int runde = 0; runde < 2; ++runde)
            for (int n = 1; n <= 10; ++n) {
                SCOPED_TRACE(n);
                const auto k = speisen.sucheNachSchluessel(n, "K" + std::to_string(100000 + n));
                ASSERT_EQ(k.status, db::NahrungsmittelSuche::Status::Gefunden);
                EXPECT_EQ(k.satz.feld("NAMEN"), "Speise " + std::to_string(n));
                EXPECT_EQ(speisen.sucheNachName(n, "Speise " + std::to_string(n)).status,
                          db::NahrungsmittelSuche::Status::Gefunden);
                EXPECT_GE(e::DBF_FreieHandles(), 4);
                EXPECT_GE(e::NDX_FreieHandles(), 4);
            }
        // An unknown key in an existing area is reported as not found, which must stay distinct
        // from a lookup that failed.
        EXPECT_EQ(speisen.sucheNachSchluessel(5, "K999999").status,
                  db::NahrungsmittelSuche::Status::NichtGefunden);
    }
    EXPECT_EQ(e::DBF_FreieHandles(), tabellenVorher);
    EXPECT_EQ(e::NDX_FreieHandles(), indexeVorher);
}

TEST_F(Tagebuch, DishSplitIntoItsFoods) {
    // Keys, counts, weights and areas are parallel lists in one string each. The second place of
    // "Käsebrot" reads M100000, 01, 0030 and 03: one portion of 30 g cheese from area 3. "Kaputt"
    // has a good first key and a second one that no area knows.
    test::legeKombinationenAn(
        {"Frühstück"}, {{"0000001", "Käsebrot", "B100000 M100000 ", "02 01 ", "0050 0030 ", 1, "01 03 "},
                        {"0000002", "Kaputt", "B100000 X999999 ", "01 01 ", "0050 0030 ", 1, "01 03 "}});
    db::Tagesliste liste;
    ASSERT_TRUE(db::KombNahrungsmittel_Splitten(liste, anzeige, "Käsebrot", "Mittagessen"));
    ASSERT_EQ(liste.eintraege.size(), 2u);
    EXPECT_EQ(liste.eintraege[1].Name, "Gouda");
    EXPECT_EQ(liste.eintraege[1].Bereich, 3);
    // Splitting only fills the list and the display. The record number stays 0 until the day is
    // saved.
    EXPECT_EQ(liste.eintraege[0].SatzNr, 0);
    EXPECT_EQ(anzeige.eintraege[0].first, "2  Vollkornbrot        a   50 g M");
    const auto k = db::LeseGericht("Käsebrot");
    ASSERT_TRUE(k);
    EXPECT_EQ((*k)[1].schluessel, "M100000");
    // The dish is returned with more places than it has foods; an area of 0 marks a place that is
    // not used.
    EXPECT_EQ((*k)[2].bereich, 0);

    EXPECT_FALSE(db::KombNahrungsmittel_Splitten(liste, anzeige, "Kaputt", "Mittagessen"));
    EXPECT_EQ(pv.meldungen().back(), "Datensatz konnte nicht gefunden werden!");
    // "Käse" is the beginning of a dish's name but not a dish, so it is refused and adds nothing.
    // The list grows from two to three through the first food of "Kaputt" alone.
    EXPECT_FALSE(db::KombNahrungsmittel_Splitten(liste, anzeige, "Käse", "Mittagessen"));
    EXPECT_EQ(liste.eintraege.size(), 3u);  // the foods before the missing one stay
}

}  // namespace

namespace {

TEST_F(Tagebuch, RemarksOfADay) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 1, 50));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", "Viel Sport"));
    EXPECT_EQ(db::LeseBemerkungGewicht(tag).bemerkung, "Viel Sport");

    // A remark for a day without a row creates the row.
    ASSERT_TRUE(db::Bemerkung_Speichern(tag - 1, "Erkältet"));
    auto z = db::LeseBemerkungGewicht(tag - 1);
    EXPECT_TRUE(z.vorhanden);
    EXPECT_EQ(z.bemerkung, "Erkältet");
    // The row was created for the remark and has no weight of its own, so the person's standard
    // weight from the settings stands in.
    EXPECT_DOUBLE_EQ(z.gewicht, 72.5);
    ASSERT_TRUE(db::Bemerkung_Speichern(tag, "Viel Sport, dann Kuchen und noch viel mehr Text als vorher"));
    EXPECT_EQ(db::LeseBemerkungGewicht(tag).bemerkung,
              "Viel Sport, dann Kuchen und noch viel mehr Text als vorher");
    // Replacing a remark rewrites a row that already holds other values; the weight saved before
    // must survive that.
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(tag).gewicht, 72);

    std::vector<db::AuswertungsPunkt> punkte(3);
    ASSERT_TRUE(db::LeseAuswertungsdaten(tag, "KALORIEN", 100, punkte));
    // The three points run from two days ago to `tag`, so the remarks of yesterday and today set
    // the last two.
    EXPECT_EQ(std::vector<bool>({punkte[0].bemerkung, punkte[1].bemerkung, punkte[2].bemerkung}),
              (std::vector<bool>{false, true, true}));

    ASSERT_TRUE(db::LoescheBemerkung(tag - 1));
    EXPECT_EQ(db::LeseBemerkungGewicht(tag - 1).bemerkung, "");
    ASSERT_TRUE(db::LeseAuswertungsdaten(tag, "KALORIEN", 100, punkte));
    EXPECT_FALSE(punkte[1].bemerkung);  // an emptied remark is no remark
    // Deleting the remark of a day without a row is a success: there is nothing to do, and the
    // soundness check that follows would show a half-made row.
    EXPECT_TRUE(db::LoescheBemerkung(tag - 10));
    EXPECT_TRUE(pruefen().empty()) << pruefen().front();
}

}  // namespace

namespace {

// Remarks are stored in code page 850 like every other text of our files, so other xBase programs read
// the umlauts; memos earlier versions wrote in UTF-8 still read as they were.
TEST_F(Tagebuch, RemarksInCodePage850) {
    const std::string tabelle = db::DatenPfad("10000001.DBF");
    // Goes past the reading routine under test: index to row, row to the block number in field 3,
    // block number to the memo bytes, with no conversion of the text in between.
    const auto memoBytes = [&](std::int32_t t) {
        db::TabelleOffen tt(tabelle);
        db::IndexOffen ti(db::DatenPfad("10000001.NDX"));
        db::MemoOffen m(db::DatenPfad("10000001.DBT"));
        const std::string roh = db::LeseDS(tt.h(), db::SucheGenau(ti.h(), db::TagesSchluessel(t)));
        return db::MemoLesen(m.h(), db::ZahlWert(db::DatenFeld_Lesen(tt.h(), 3, "", roh)));
    };
    ASSERT_TRUE(db::Bemerkung_Speichern(tag, "Müde, Übelkeit; Größe"));
    // The literals are split after each escape because a hex escape takes in all hex digits that
    // follow: "\x81de" would be read as a single character code.
    EXPECT_EQ(memoBytes(tag), "M\x81""de, \x9A""belkeit; Gr\x94\xE1""e");
    EXPECT_EQ(db::LeseBemerkungGewicht(tag).bemerkung, "Müde, Übelkeit; Größe");
    EXPECT_TRUE(pv.meldungen().empty());

    // Typographic characters keep their plain forms; what has none becomes "?" and the user is told.
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 1, 50));
    // Dash, euro sign and quotation marks have plain replacements and pass quietly. The last three
    // bytes are one character without such a form, so it becomes a single "?" and causes the
    // single message.
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", "Kuchen – 3 € „lecker“ \xE2\x98\xBA"));
    EXPECT_EQ(db::LeseBemerkungGewicht(tag).bemerkung, "Kuchen - 3 EUR \"lecker\" ?");
    ASSERT_EQ(pv.meldungen().size(), 1u);
    EXPECT_NE(pv.meldungen()[0].find("durch \"?\" ersetzt"), std::string::npos);

    // A memo an earlier version wrote in UTF-8, and one that differs from UTF-8 only in its umlauts.
    ASSERT_TRUE(db::Bemerkung_Speichern(tag - 1, "x"));
    // The first text is valid UTF-8 and has to be read as such. The second consists of two bytes
    // that cannot start a UTF-8 character, so it is read as code page 850 and gives "äö".
    for (const std::string& alt : {std::string("Erkältet, Grüße"), std::string("\x84\x94")}) {
        {
            db::TabelleOffen tt(tabelle);
            db::IndexOffen ti(db::DatenPfad("10000001.NDX"));
            db::MemoOffen m(db::DatenPfad("10000001.DBT"));
            const long r = db::SucheGenau(ti.h(), db::TagesSchluessel(tag - 1));
            std::string roh = db::LeseDS(tt.h(), r);
            // Writing a memo takes the number of the old block and returns the one now in use.
            // That number has to go back into the row, or the row would still point to the old
            // text.
            const long block =
                db::MemoSchreiben(m.h(), db::ZahlWert(db::DatenFeld_Lesen(tt.h(), 3, "", roh)), alt);
            db::Schreibe_Feld(tt.h(), 3, "", std::to_string(block), roh);
            db::SchreibeDS(tt.h(), r, roh);
        }
        EXPECT_EQ(db::LeseBemerkungGewicht(tag - 1).bemerkung, alt[0] == 'E' ? alt : "äö");
    }
    // Saves what was just read. After the loop the memo holds the two code page bytes, so reading
    // and writing must lead back to exactly those.
    ASSERT_TRUE(db::Bemerkung_Speichern(tag - 1, db::LeseBemerkungGewicht(tag - 1).bemerkung));
    EXPECT_EQ(memoBytes(tag - 1), "\x84\x94");
    EXPECT_TRUE(pruefen().empty()) << pruefen().front();

    // The same text through another xBase reader, and a remark that reader writes.
    if (std::system("perl -MXBase -e1 2>/dev/null") != 0) GTEST_SKIP() << "Perl XBase not installed";
    const auto skript = pv.wurzel / "bemerkung.pl";
    // Prints date and remark of each row and then overwrites the remark of the first. The script
    // counts records from 0, so its record 0 is record 1 here, the row of `tag`.
    test::schreibe(skript,
                   "use XBase;\nmy $t = new XBase '" + tabelle + "' or die XBase->errstr;\n"
                   "for my $i (0 .. $t->last_record) { my $h = $t->get_record_as_hash($i);\n"
                   "  print $h->{DATUM}, '=', $h->{BEMERKUNG}, \"|\" }\n"
                   "my $h = $t->get_record_as_hash(0);\n"
                   "$t->update_record_hash(0, BEMERKUNG => \"Gr\\x81n \\xE1\") or die $t->errstr;\n"
                   "$t->close;\n");
    std::string aus;
    // Error output is sent into the same pipe, so a failing script shows its reason in the
    // comparison below instead of just an empty text.
    if (FILE* p = ::popen(("perl '" + skript.string() + "' 2>&1").c_str(), "r")) {
        char puffer[4096];
        for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, p)) > 0;) aus.append(puffer, n);
        ::pclose(p);
    }
    EXPECT_EQ(aus,
              std::to_string(tag) + "=Kuchen - 3 EUR \"lecker\" ?|" + std::to_string(tag - 1) + "=\x84\x94|");
    // The script wrote the bytes 81 and E1, which are "ü" and "ß" in code page 850.
    EXPECT_EQ(db::LeseBemerkungGewicht(tag).bemerkung, "Grün ß");
}

// A remark for a day without a row appends the row and its key: failing at any step leaves no row
// without its key.
TEST_F(Tagebuch, RemarkFailingAtEveryStep) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("F", "Vollkornbrot", 1, 50));
    ASSERT_TRUE(db::SpeichererDaten(liste, datum, "72", "erste"));
    const auto daten = pv.wurzel / "DATEN";
    const auto sicherung = pv.wurzel / "DATEN.vorher";
    std::filesystem::copy(daten, sicherung);
    bool geschafft = false;
    for (long n = 1; n < 2000 && !geschafft; ++n) {
        std::filesystem::remove_all(daten);
        std::filesystem::copy(sicherung, daten);
        e::FehlerPlan plan;
        plan.ausloeser = n;
        plan.teilweise = true;
        e::FehlerDateisystem fehlerhaft(e::echtesDateisystem(), plan);
        bool ok = false;
        {
            e::DateisystemSicherung mitFehlern(fehlerhaft);
            // Aims at the day before `tag`, which has no row yet, so the call must add a row, a
            // key and a memo and not just change a text.
            ok = db::Bemerkung_Speichern(tag - 1, "gestern");
        }
        geschafft = !plan.ausgeloest;
        const auto gestern = db::LeseBemerkungGewicht(tag - 1);
        // No laden() comes first here, unlike in the test of a failing save: the tables have to be
        // sound without a load of the day in between.
        ASSERT_TRUE(pruefen().empty()) << "failing operation " << n << ": " << pruefen().front();
        // The row exists exactly when the call reported success. A failed call must not leave an
        // empty row that would pass for a recorded day.
        EXPECT_EQ(gestern.vorhanden, ok) << n;
        if (ok) {
            EXPECT_EQ(gestern.bemerkung, "gestern") << n;
        }
        EXPECT_EQ(db::LeseBemerkungGewicht(tag).bemerkung, "erste") << n;
    }
    EXPECT_TRUE(geschafft);
}

}  // namespace

namespace {

using test::Stillstand;
using test::StillstandDateisystem;

// The states a killed save leaves: for every number of changes before the death, the DATEN folder
// with its journal (only those that left one).
class TagebuchNachTod : public Tagebuch {
protected:
    std::vector<std::string> alteZeilen;
    std::filesystem::path daten, heil;

    void SetUp() override {
        Tagebuch::SetUp();
        db::Tagesliste alt;
        alt.hinzufuegen(eintrag("F", "Vollkornbrot", 2, 50));
        alt.hinzufuegen(eintrag("M", "Gouda", 1, 30, 3));
        alt.hinzufuegen(eintrag("A", "Brötchen", 1, 45));
        ASSERT_TRUE(db::SpeichererDaten(alt, datum, "72", "alt"));
        // Another day after it, so that cutting the tables short would lose rows.
        db::Tagesliste morgen;
        morgen.hinzufuegen(eintrag("F", "Gouda", 2, 30, 3));
        ASSERT_TRUE(db::SpeichererDaten(morgen, "22.12.2026", "71", "morgen"));
        db::Tagesliste vorher;
        alteZeilen = laden(vorher);
        daten = pv.wurzel / "DATEN";
        heil = pv.wurzel / "DATEN.heil";
        // Copied after the load, so each round starts from a state in which nothing is left for a
        // load to repair.
        std::filesystem::copy(daten, heil);
    }
    void zuruecksetzen() {
        std::filesystem::remove_all(daten);
        std::filesystem::copy(heil, daten);
    }
    struct Tod {
        bool journal = false;  // the death left the repair to the next load
        bool gespeichert = false;
        bool durch = false;    // the save made fewer changes than it was allowed: nothing was killed
    };
    // Runs the save of new entries and kills it after `n` changes.
    Tod toeteSpeichern(long n) {
        // Restoring and loading take place before the file system is replaced, so that every
        // change counted belongs to the save. The file system is put back at the end of the block,
        // which is when the dead program's folder can be examined.
        zuruecksetzen();
        db::Tagesliste l;
        laden(l);
        l.entfernen(0, tag);
        l.hinzufuegen(eintrag("Z", "Gouda", 3, 30, 3));
        Stillstand s{n, 0};
        Tod t;
        {
            StillstandDateisystem tot(s);
            e::DateisystemSicherung mitStillstand(tot);
            t.gespeichert = db::SpeichererDaten(l, datum, "70", "neu");
        }
        // The counter reaches at most n when the save needed no more changes than allowed, so
        // nothing was stopped and higher values of n would bring nothing new.
        t.durch = s.gesehen <= n;
        // Has to be looked at before the next laden(), which uses up the journal during the repair
        // and removes it.
        t.journal = std::filesystem::exists(daten / "00000001.SPJ");
        return t;
    }
    void erwarteAltenTag(const std::string& wo) {
        db::Tagesliste danach;
        // The load comes first because it performs the repair; everything below describes the
        // files after it.
        EXPECT_EQ(laden(danach), alteZeilen) << wo;
        // A failed assertion ends just this helper and not the test that called it, so the calling
        // loop goes on with its next round.
        ASSERT_TRUE(pruefen().empty()) << wo << ": " << pruefen().front();
        const auto zeile = db::LeseBemerkungGewicht(tag);
        EXPECT_DOUBLE_EQ(zeile.gewicht, 72) << wo;
        EXPECT_EQ(zeile.bemerkung, "alt") << wo;
        // The row of the following day was saved later and lies behind the restored one. A repair
        // that cut a table too far back would lose it.
        EXPECT_EQ(db::LeseBemerkungGewicht(tag + 1).bemerkung, "morgen") << wo;
        EXPECT_FALSE(std::filesystem::exists(daten / "00000001.SPJ")) << wo;
    }
};

// The program dies after every possible number of changes of a save: the next load finds the journal
// and brings the day back to where it was.
TEST_F(TagebuchNachTod, SaveKilledAfterEveryChangeIsRepairedByTheNextLoad) {
    bool durch = false;
    int mitJournal = 0;
    for (long n = 0; n < 2000 && !durch; ++n) {
        const Tod t = toeteSpeichern(n);
        durch = t.durch;
        mitJournal += t.journal;
        // Decided by what the save reported, not by whether it was stopped: it can die after the
        // point at which the new day counts, and then the new entries must be there.
        if (!t.gespeichert) {
            erwarteAltenTag("killed after " + std::to_string(n) + " changes");
            continue;
        }
        db::Tagesliste danach;
        ASSERT_EQ(laden(danach), (std::vector<std::string>{"A Brötchen 1x45", "M Gouda 1x30", "Z Gouda 3x30"}))
            << n;
        ASSERT_TRUE(pruefen().empty()) << "killed after " << n << " changes: " << pruefen().front();
    }
    EXPECT_TRUE(durch);
    EXPECT_GT(mitJournal, 0);  // some of the deaths left the repair to the next load
}

// A journal cut short anywhere (the program died while writing it, before any table changed) is
// never trusted: the repair would otherwise cut the tables to whatever half a number says.
TEST_F(TagebuchNachTod, HalfWrittenJournalIsNotTrusted) {
    std::string journal;
    for (long n = 0; n < 50 && journal.empty(); ++n)
        if (toeteSpeichern(n).journal) journal = test::lies(daten / "00000001.SPJ");
    // The end mark is the last thing the test cuts off. If the text did not contain it, the loop
    // below would not be cutting a complete journal.
    ASSERT_NE(journal.find("Ende=1"), std::string::npos) << journal;
    // Tries every length from an empty file up to just before the end mark, including cuts in the
    // middle of a number.
    for (std::size_t laenge = 0; laenge < journal.find("Ende="); ++laenge) {
        // The tables are the sound ones here, so a repair that followed a cut journal would show
        // as changed or lost rows.
        zuruecksetzen();
        test::schreibe(daten / "00000001.SPJ", journal.substr(0, laenge));
        erwarteAltenTag("journal cut at " + std::to_string(laenge));
    }
}

// The repair itself dies after every number of its own changes; the next repair still brings the
// day back to where it was before the save.
TEST_F(TagebuchNachTod, KilledRepairIsRepairedByTheNext) {
    int geprueft = 0;
    for (long n = 0; n < 400; ++n) {
        // The save is killed anew for each n, which also restores the folder. Deaths that left no
        // journal have nothing to repair and are passed over, as are all n beyond the length of a
        // full save.
        if (!toeteSpeichern(n).journal) continue;
        const auto totesSpeichern = pv.wurzel / "DATEN.tot";
        // The copy of the round before has to go first, since copying onto existing files fails.
        std::filesystem::remove_all(totesSpeichern);
        std::filesystem::copy(daten, totesSpeichern);
        bool durch = false;
        for (long m = 0; m < 400 && !durch; ++m) {
            // Each m starts from the same dead save, so the repair is cut short at a different
            // point of the same work and not continued from the last attempt.
            std::filesystem::remove_all(daten);
            std::filesystem::copy(totesSpeichern, daten);
            Stillstand s{m, 0};
            {
                StillstandDateisystem tot(s);
                e::DateisystemSicherung mitStillstand(tot);
                db::TagebuchWiederherstellen();
            }
            durch = s.gesehen <= m;
            // The load inside this helper is the second repair. It finds whatever the first left
            // behind, including the case m = 0, where the first changed nothing at all.
            erwarteAltenTag("save killed after " + std::to_string(n) + ", repair after " + std::to_string(m));
            ++geprueft;
        }
        EXPECT_TRUE(durch);
    }
    // Without a journal the loop body would be passed over every time and the test would succeed
    // without having checked a single repair.
    EXPECT_GT(geprueft, 10);
}

}  // namespace
