// The day totals the diary stores, computed by WerteBerechnen from the food tables.
#include <gtest/gtest.h>

#include "../data/bestand.h"
#include "../data/programmverzeichnis.h"
#include "../data/tagebuch/tagebuch_bestand.h"
#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"
#include "nutrition/tagesauswertung.h"

namespace {

using namespace lib;

class Tagessummen : public ::testing::Test {
protected:
    test::Programmverzeichnis pv;
    const std::int32_t tag = db::Tageszahl(2026, 12, 21);

    void SetUp() override {
        test::legeBLSBereichAn(
            1, {"Brot"},
            {{"B100000", 1, "Vollkornbrot", "50", ""}, {"B110000", 1, "Vollkornbrötchen", "45", ""}});
        setze("B100000", {{"KALORIEN", "213"}, {"EISEN", "2000"}, {"SELEN", "7"}, {"KOHLE", "41000"}});
        setze("B110000", {{"KALORIEN", "999"}});
        shell::global().Dateipfad = (pv.wurzel / "config" / "person.fod").string();
        test::schreibe(shell::global().Dateipfad, "[Personendaten]\nGewicht=70\n");
        test::legeTagebuchAn("00000001", true);
        TagebuchAnbinden();
    }
    void TearDown() override { db::SetzeTagessummen(nullptr); }

    static void setze(const std::string& schluessel,
                      const std::vector<std::pair<std::string, std::string>>& werte) {
        test::setzeFelder(1, schluessel, werte);
    }

    static db::TagesEintrag eintrag(const std::string& name, int menge, double einheit) {
        db::TagesEintrag e;
        e.Mahlzeit = "F";
        e.Name = name;
        e.Menge = menge;
        e.Einheit = einheit;
        e.Bereich = 1;
        return e;
    }
};

TEST_F(Tagessummen, StoredWithoutRoundingAndWithTheRangeNutrients) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("Vollkornbrot", 3, 50));  // 150 g: 319.5 kcal, no rounding to 320 here
    ASSERT_TRUE(db::SpeichererDaten(liste, "21.12.2026", "70", ""));
    const auto summen = db::LeseTageswerte(tag);
    ASSERT_TRUE(summen);
    EXPECT_DOUBLE_EQ((*summen)[1], 320);    // KALORIEN is NUMERIC(5): the field's own rounding
    EXPECT_DOUBLE_EQ((*summen)[14], 3);     // 2 mg per 100 g
    EXPECT_DOUBLE_EQ((*summen)[18], 10.5);  // selenium is summed
    EXPECT_DOUBLE_EQ((*summen)[4], 61.5);
}

TEST_F(Tagessummen, ANameOnlyStartingLikeAFoodTakesNoValues) {
    db::BLSNahrungsmittel speisen;
    Stoffwerte summen{};
    EXPECT_FALSE(WerteBerechnen({eintrag("Vollkorn", 1, 100)}, speisen, summen));
    EXPECT_EQ(summen, Stoffwerte{});
    EXPECT_TRUE(WerteBerechnen({eintrag("Vollkornbrot", 1, 100)}, speisen, summen));
    EXPECT_DOUBLE_EQ(summen[1], 213);
}

TEST_F(Tagessummen, PortionOfADish) {
    test::legeKombinationenAn(
        {"Brot"}, {{"0000001", "Brotzeit", "B100000 B110000 ", "01 02 ", "0050 0025 ", 1, "01 01 "}});
    const auto k = db::LeseGericht("Brotzeit");
    ASSERT_TRUE(k);
    db::BLSNahrungsmittel speisen;
    const auto w = PortionWerte(*k, speisen);
    ASSERT_TRUE(w);
    // 50 g: 106.5 kcal -> 106 (whole above 100, half to even); 50 g: 499.5 -> 500
    EXPECT_DOUBLE_EQ((*w)[1], 106 + 500);
    EXPECT_DOUBLE_EQ((*w)[14], 1);
    EXPECT_DOUBLE_EQ((*w)[18], 0);  // not for a single food
}

TEST_F(Tagessummen, ContentsOfOneFood) {
    db::BLSNahrungsmittel speisen;
    const auto w = NahrungsmittelInhalt(speisen, 1, "B100000", 50);
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ((*w)[1], 106);  // 106.5 kcal: whole above 100, half to even
    EXPECT_DOUBLE_EQ((*w)[14], 1);
    EXPECT_FALSE(NahrungsmittelInhalt(speisen, 1, "B999999", 50));
    EXPECT_EQ(pv.meldungen().back(), "Datensatz konnte nicht gefunden werden!");
    EXPECT_FALSE(NahrungsmittelInhalt(speisen, 5, "G000000", 50));
    EXPECT_EQ(pv.meldungen().back(), "Datenbank nicht vorhanden !");
}

TEST_F(Tagessummen, DayChartReadsTheStoredTotals) {
    db::Tagesliste liste;
    liste.hinzufuegen(eintrag("Vollkornbrot", 2, 50));
    ASSERT_TRUE(db::SpeichererDaten(liste, "21.12.2026", "70", ""));
    Stoffwerte soll{};
    soll[1] = 2130;
    soll[14] = 15;
    Tagesgrafik g;
    EXPECT_EQ(g.hinzufuegen("Energie (Kalorien)", soll, TageswerteVon(tag)),
              Tagesgrafik::Ergebnis::Gezeichnet);
    EXPECT_EQ(g.hinzufuegen("Eisen", soll, TageswerteVon(tag)), Tagesgrafik::Ergebnis::Gezeichnet);
    EXPECT_EQ(g.balken[0].menge, "213 kcal");
    EXPECT_DOUBLE_EQ(g.balken[0].wert, 10);
    EXPECT_EQ(g.balken[1].menge, "2 mg");
    EXPECT_EQ(g.hinzufuegen("Fett", soll, TageswerteVon(tag - 1)), Tagesgrafik::Ergebnis::KeinEintrag);
}

}  // namespace
