#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>

#include "data/tagebuch.h"
#include "nutrition/gewicht.h"
#include "platform/fakes.h"

namespace {

using namespace lib;

TEST(Alter, BirthdayOn29February) {
    const platform::Datum geburt{1960, 2, 29};
    EXPECT_EQ(Lebensalter(geburt, {1995, 2, 27}), 34);
    EXPECT_EQ(Lebensalter(geburt, {1995, 2, 28}), 35);
    EXPECT_EQ(Lebensalter(geburt, {1995, 3, 1}), 35);
    EXPECT_EQ(Lebensalter(geburt, {1996, 2, 28}), 35);
    EXPECT_EQ(Lebensalter(geburt, {1996, 2, 29}), 36);
    EXPECT_EQ(Lebensalter({2026, 6, 1}, {2026, 12, 21}), 1);  // below 1 counts as 1
}

TEST(Alter, ScreenDateElseStoredDate) {
    const platform::Datum heute{2026, 12, 21};
    EXPECT_EQ(AlterFuerBewertung("22.12.2008", "01.01.1950", heute), 17);
    EXPECT_EQ(AlterFuerBewertung("__.__.____", "21.12.2007", heute), 19);
    EXPECT_EQ(AlterFuerBewertung("", "", heute), std::nullopt);
}

TEST(Bewertung, BmiBoundaries) {
    struct Fall {
        int gewicht, groesse, klasse;
    };
    for (const Fall& f : {Fall{79, 200, 1}, Fall{80, 200, 2}, Fall{104, 200, 2}, Fall{105, 200, 3},
                          Fall{110, 200, 3}, Fall{111, 200, 4}, Fall{118, 200, 4}, Fall{119, 200, 5}}) {
        EXPECT_EQ(BMIKlasse(f.gewicht, f.groesse), f.klasse) << f.gewicht;
    }
    // 26.01: just above 26
    EXPECT_EQ(BMIKlasse(26, 100), 2);
    EXPECT_EQ(BMIKlasse(2601, 1000), 3);
}

TEST(Bewertung, BrocaBoundaries) {
    struct Fall {
        double gewicht;
        int klasse;
        const char* urteil;
    };
    for (const Fall& f :
         {Fall{80, 3, "Normalgewicht nach BROCA"}, Fall{80.5, 4, "leichtes Übergewicht nach BROCA"},
          Fall{71.9, 2, "leichtes Untergewicht nach BROCA"}, Fall{72, 3, "Normalgewicht nach BROCA"},
          Fall{63.9, 1, "starkes Untergewicht nach BROCA"}, Fall{88, 4, "leichtes Übergewicht nach BROCA"},
          Fall{88.1, 5, "starkes Übergewicht nach BROCA"}}) {
        EXPECT_EQ(BrocaKlasse(f.gewicht, 180), f.klasse) << f.gewicht;
        EXPECT_EQ(Urteil(Methode::Broca, f.klasse), f.urteil);
    }
}

class FakeNorm final : public NormalgewichtTabelle {
public:
    std::map<int, std::pair<std::string, std::string>> zeilen;
    std::optional<std::string> norm(int groesse, char g) override {
        const auto it = zeilen.find(groesse);
        if (it == zeilen.end()) return std::nullopt;
        return g == 'M' ? it->second.first : it->second.second;
    }
};

TEST(Bewertung, MethodByAgeAndHeight) {
    FakeNorm tabelle;
    tabelle.zeilen[165] = {"50,0", "48"};
    Gewichtsbewertung b;
    // Table method: age below 19 and height below 166.
    EXPECT_EQ(b.berechne(55.1, 165, 18, 'M', false, tabelle),
              (Bewertung{Methode::Tabelle, 3, "leichtes Übergewicht", "G_MEN3.bmp"}));
    EXPECT_EQ(b.berechne(60, 165, 18, 'M', false, tabelle)->klasse, 4);
    EXPECT_EQ(b.berechne(62.6, 165, 18, 'M', false, tabelle)->klasse, 5);
    EXPECT_EQ(b.berechne(43, 165, 18, 'W', false, tabelle)->bild, "G_WMEN1.bmp");
    // BMI at 166 cm or from 19 years: 70 / 1.66^2 = 25.4
    EXPECT_EQ(b.berechne(70, 166, 18, 'W', false, tabelle),
              (Bewertung{Methode::BMI, 2, "Normalgewicht nach BMI", "G_WMEN2.bmp"}));
    EXPECT_EQ(b.berechne(70, 165, 19, 'M', true, tabelle)->methode, Methode::Broca);
    EXPECT_EQ(b.berechne(72, 165, 19, 'M', true, tabelle)->urteil, "starkes Übergewicht nach BROCA");
}

TEST(Bewertung, MissingHeightSwitchesTheAssessmentOff) {
    platform::TestPlattform tp;
    FakeNorm tabelle;
    Gewichtsbewertung b;
    EXPECT_EQ(b.berechne(40, 150, 12, 'M', false, tabelle), std::nullopt);
    EXPECT_TRUE(b.abgeschaltet);
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text, "Fehler beim lesen der Gewichts-Datenbank!");
    tabelle.zeilen[150] = {"40", "40"};
    EXPECT_EQ(b.berechne(40, 150, 12, 'M', false, tabelle), std::nullopt);
    EXPECT_EQ(tp.meldung.meldungen.size(), 1u);
}

TEST(Gewichtskurve, MaximumAndMinimum) {
    const std::vector<double> w{0, 70, 0, 68.5, 72};
    EXPECT_EQ(Maximum(w, 4), 72);
    EXPECT_EQ(Minimum(w, 4, 0), 0);
    EXPECT_EQ(Minimum(w, 4, 1), 68.5);
    EXPECT_EQ(Minimum({0, 0, 5, 3}, 3, 1), 0);  // a zero first element stays the start value
}

TEST(Gewichtskurve, Periods) {
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    struct Fall {
        int code;
        const char* ab;
        int punkte, schritt, zurueck;
        const char* titel;
    };
    for (const Fall& f : {Fall{1, "", 30, 1, 29, "Gewichtsentwicklung im letzten Monat"},
                          Fall{2, "", 45, 2, 89, "Gewichtsentwicklung im letzten Quartal"},
                          Fall{3, "", 45, 4, 179, "Gewichtsentwicklung im letzten halben Jahr"},
                          Fall{4, "", 52, 7, 359, "Gewichtsentwicklung im letzten Jahr"},
                          Fall{5, "11.12.2026", 11, 1, 9, "Gewichtsentwicklung seit dem 11.12.2026"},
                          Fall{5, "23.08.2026", 51, 1, 49, "Gewichtsentwicklung seit dem 23.08.2026"}}) {
        const auto z = Zeitraum(f.code, f.ab, heute);
        ASSERT_TRUE(z) << f.code;
        EXPECT_EQ(z->punkte, f.punkte) << f.code << f.ab;
        EXPECT_EQ(z->schritt, f.schritt) << f.code;
        EXPECT_EQ(heute - z->ersterTag, f.zurueck) << f.code << f.ab;
        EXPECT_EQ(z->titel, f.titel);
    }
    EXPECT_FALSE(Zeitraum(5, "31.02.2026", heute));
    EXPECT_FALSE(Zeitraum(6, "", heute));
}

struct KurvenFall {
    const char* name;
    int code;
    std::map<std::int32_t, double> gewichte;  // days back from today -> weight
    double koerpergewicht;
    std::vector<std::string> aufrufe;
};

class KurvenTest : public ::testing::TestWithParam<KurvenFall> {};

TEST_P(KurvenTest, DrawsOnTheCanvas) {
    platform::TestPlattform tp;
    tp.uhr.zeit.datum = {2026, 12, 21};
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    const auto& f = GetParam();
    const GewichtDesTages gewicht = [&](std::int32_t tag, double standard) {
        const auto it = f.gewichte.find(heute - tag);
        return it == f.gewichte.end() ? standard : it->second;
    };
    platform::FakeZeichenflaeche flaeche;
    Gewichtsverlauf verlauf;
    ASSERT_TRUE(verlauf.Gewichts_Werte(f.code, "", f.koerpergewicht, gewicht, flaeche));
    EXPECT_EQ(flaeche.aufrufe, f.aufrufe);
}

std::vector<std::string> Waagerecht(int punkte, const std::string& min, const std::string& max) {
    std::vector<std::string> a{"stift 0 1 0,0,255", "bewege 19 28"};
    for (int i = 1; i < punkte; ++i)
        a.push_back("linie " +
                    std::to_string(static_cast<int>(std::nearbyint(19 + 230.0 / (punkte - 1) * i))) + " 28");
    a.push_back("text 2 48 " + min);
    a.push_back("text 2 4 " + max);
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Gewicht, KurvenTest,
    ::testing::Values(
        // No weight at all: two points of the body weight.
        KurvenFall{"OhneGewicht", 1, {}, 70, Waagerecht(2, "0", "140")},
        // One weight 20 days ago fills every later day: a horizontal line at 27.5 rounded to 28.
        KurvenFall{"EinGewicht", 1, {{20, 80}}, 70, Waagerecht(21, "0", "160")},
        // Only today: the look-ahead runs through the month, the second point repeats it.
        KurvenFall{"NurHeute", 1, {{0, 75}}, 70, Waagerecht(2, "0", "150")},
        // A falling weight in the quarter: 80 kg 89 days back, 78.5 kg 45 days back, 77 kg 1 day back.
        KurvenFall{"Quartal",
                   2,
                   {{89, 80}, {45, 78.5}, {1, 77}},
                   70,
                   [] {
                       std::vector<std::string> a{"stift 0 1 0,0,255", "bewege 19 5"};
                       for (int i = 2; i <= 45; ++i) {
                           const int zurueck = 89 - 2 * (i - 1);
                           const double w = zurueck > 45 ? 80 : zurueck > 1 ? 78.5 : 77;
                           const int x = static_cast<int>(std::nearbyint(19 + 230.0 / 44 * (i - 1)));
                           const int y = static_cast<int>(std::nearbyint(50 - (w - 77) * 15));
                           a.push_back("linie " + std::to_string(x) + " " + std::to_string(y));
                       }
                       a.push_back("text 2 48 77");
                       a.push_back("text 2 4 80");
                       return a;
                   }()},
        KurvenFall{"Bruchteile",
                   1,
                   {{29, 72.5}, {0, 71.5}},
                   70,
                   [] {
                       std::vector<std::string> a{"stift 0 1 0,0,255", "bewege 19 5"};
                       for (int i = 1; i < 30; ++i)
                           a.push_back("linie " +
                                       std::to_string(static_cast<int>(std::nearbyint(19 + 230.0 / 29 * i))) +
                                       (i < 29 ? " 5" : " 50"));
                       a.push_back("text 1 48 71,5");
                       a.push_back("text 1 4 72,5");
                       return a;
                   }()}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(Gewichtskurve, FailureSwitchesTheCurveOff) {
    platform::TestPlattform tp;
    platform::FakeZeichenflaeche flaeche;
    Gewichtsverlauf verlauf;
    const GewichtDesTages kaputt = [](std::int32_t, double) -> double {
        throw std::runtime_error("Lesefehler");
    };
    EXPECT_FALSE(verlauf.Gewichts_Werte(1, "", 70, kaputt, flaeche));
    EXPECT_TRUE(verlauf.abgeschaltet);
    EXPECT_TRUE(flaeche.aufrufe.empty());
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text, "Fehler beim Erstellen der Grafik!");
    const GewichtDesTages gut = [](std::int32_t, double s) { return s; };
    EXPECT_FALSE(verlauf.Gewichts_Werte(1, "", 70, gut, flaeche));
}

}  // namespace
