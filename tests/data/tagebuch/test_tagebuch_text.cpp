#include <gtest/gtest.h>

#include "data/tagebuch.h"

namespace {

using namespace db;

TEST(Tageszahl, KnownDaysAndRoundTrip) {
    EXPECT_EQ(Tageszahl(1899, 12, 30), 0);
    EXPECT_EQ(Tageszahl(1900, 1, 1), 2);
    EXPECT_EQ(Tageszahl(1995, 1, 1), 34700);
    for (std::int32_t z : {0, 2, 60, 61, 34700, 35124, 46000, 99999})
        EXPECT_EQ(Tageszahl(DatumAusTageszahl(z)), z) << z;
}

TEST(Tageszahl, LeseDatum) {
    struct Fall {
        const char* text;
        std::optional<std::int32_t> zahl;
    };
    for (const Fall& f :
         {Fall{"01.01.1995", 34700}, Fall{"01.01.95", 34700}, Fall{"1.1.1995", 34700},
          Fall{"29.02.1996", Tageszahl(1996, 2, 29)}, Fall{"29.02.1995", std::nullopt},
          Fall{"31.04.1995", std::nullopt}, Fall{"30.04.1995", Tageszahl(1995, 4, 30)},
          Fall{"00.01.1995", std::nullopt}, Fall{"01.13.1995", std::nullopt},
          Fall{"01.01.3001", std::nullopt}, Fall{"__.__.____", std::nullopt}, Fall{"", std::nullopt},
          Fall{"01011995", std::nullopt}, Fall{"31.12.3000", Tageszahl(3000, 12, 31)}}) {
        EXPECT_EQ(LeseDatum(f.text), f.zahl) << f.text;
    }
    EXPECT_EQ(DatumText(34700), "01.01.1995");
}

TEST(Anzeige, Name20) {
    struct Fall {
        const char* text;
        int breite;
        const char* ergebnis;
    };
    for (const Fall& f : {Fall{"", 19, ""}, Fall{"Brot", 6, "Brot  "}, Fall{"Vollkornbrot", 6, "Vollk."},
                          Fall{"Äpfelmus", 5, "Äpfe."}, Fall{"Vitamin C Tabletten", 12, "Vit.C Table."},
                          Fall{"Vitamin C", 12, "Vitamin C   "}, Fall{"Kakao   ", 5, "Kakao"}}) {
        EXPECT_EQ(Name_20(f.text, f.breite), f.ergebnis) << f.text;
    }
}

TEST(Anzeige, DisplayLine) {
    EXPECT_EQ(Anzeigezeile(2, 150, "Brot"), "2  Brot                a  150 g ");
    EXPECT_EQ(Anzeigezeile(12, 5, "Käse, Gouda 45% Fett i. Tr."), "12 Käse, Gouda 45% Fe. a    5 g ");
    EXPECT_EQ(Anzeigezeile(1, 1000, "Milch", 17), "1  Milch             a 1000 g ");
}

TEST(Tagesliste, RemovedEntriesKeepStoredOnesOnly) {
    Tagesliste liste;
    liste.kapazitaet = 3;
    TagesEintrag neu, alt;
    alt.SatzNr = 17;
    EXPECT_TRUE(liste.hinzufuegen(alt));
    EXPECT_TRUE(liste.hinzufuegen(neu));
    EXPECT_TRUE(liste.hinzufuegen(alt));
    EXPECT_FALSE(liste.hinzufuegen(neu));
    liste.entfernen(1, 100);
    liste.entfernen(5, 100);
    EXPECT_TRUE(liste.entfernt.empty());
    TagesEintrag mittag;
    mittag.Mahlzeit = "M";
    mittag.SatzNr = 20;
    liste.hinzufuegen(mittag);
    liste.mahlzeitEntfernen("M", 101);
    EXPECT_EQ(liste.eintraege.size(), 2u);
    EXPECT_EQ(liste.entfernt.back(), (EntfernterEintrag{20, 101}));
    liste.entfernt.pop_back();
    LoescheTagesEintraege(liste, 100);
    EXPECT_TRUE(liste.eintraege.empty());
    EXPECT_EQ(liste.entfernt, (std::vector<EntfernterEintrag>{{17, 100}, {17, 100}}));
}

TEST(Gewicht, WeightTextOfADay) {
    struct Fall {
        const char* text;
        double ergebnis;
    };
    for (const Fall& f : {Fall{"72.5", 72.5}, Fall{"72,56", 72.5}, Fall{"  0.0", 65}, Fall{"", 65},
                          Fall{"80", 80}, Fall{"71,", 71}}) {
        EXPECT_DOUBLE_EQ(GewichtAusText(f.text, 65), f.ergebnis) << f.text;
    }
    EXPECT_DOUBLE_EQ(GewichtAusText("", 64.5), 64.5);
}

TEST(Vorkommen, SortedAndFormatted) {
    const auto zeilen =
        VorkommenZeilen({{"A000001", "Apfel", 2, 300, 1.5}, {"B000001", "Banane", 1, 120, 12.3456}}, "mg");
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[0], "   1    Banane" + std::string(39, ' ') + "  " + "         120 g     12,346 mg");
    EXPECT_EQ(zeilen[1], "   2    Apfel" + std::string(40, ' ') + "  " + "         300 g       1,50 mg");
}

}  // namespace
