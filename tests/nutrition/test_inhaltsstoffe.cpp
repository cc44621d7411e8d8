#include <gtest/gtest.h>

#include <set>

#include "nutrition/inhaltsstoffe.h"
#include "nutrition/meldung.h"
#include "platform/fakes.h"

namespace {

using namespace lib;

TEST(Katalog, NumbersFieldsAndPanelsAreConsistent) {
    std::set<std::string_view> felder;
    int inPanels = 0;
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        const auto& s = Katalog[static_cast<std::size_t>(n)];
        EXPECT_EQ(s.nummer, n);
        EXPECT_TRUE(s.divisor == 1 || s.divisor == 1000) << n;
        felder.insert(s.feld);
        EXPECT_EQ(s.gruppe == Gruppe::Keine, IstSpurenbereich(n)) << n;
    }
    EXPECT_EQ(felder.size(), 37u);
    for (const auto& p : Panels) inPanels += static_cast<int>(PanelMitglieder(p.gruppe).size());
    EXPECT_EQ(inPanels, 34);
    EXPECT_EQ(PanelMitglieder(Gruppe::Sonstige), (std::vector<int>{8, 1, 2, 3, 4, 5, 6, 7, 36, 37}));
    EXPECT_EQ(PanelMitglieder(Gruppe::Spurenelemente), (std::vector<int>{14, 15, 16, 17, 19, 20}));
    EXPECT_EQ(PanelTitel(Gruppe::WasserloeslicheVitamine), "Wasserlösliche Vitamine");
}

TEST(Katalog, NamesToNumbersAndUnits) {
    struct Fall {
        const char* name;
        int nummer;
        const char* einheit;
    };
    for (const Fall& f :
         {Fall{"Energie (Kalorien)", 1, "kcal"}, Fall{"mehrfach ungesättigte Fettsäuren", 7, "g"},
          Fall{"m. u. Fettsäuren", 7, "g"}, Fall{"Wasser", 8, "ml"}, Fall{"Chrom", 21, "mg"},
          Fall{"Purin", 37, "mg"}, Fall{"purin", 0, ""}, Fall{"Fett ", 0, ""}, Fall{"", 0, ""}}) {
        EXPECT_EQ(InhaltsstoffNummer(f.name), f.nummer) << f.name;
        EXPECT_EQ(InhaltsstoffEinheit(f.name), f.einheit) << f.name;
    }
}

TEST(Katalog, PrintNames) {
    struct Fall {
        const char* feld;
        const char* kurz;
        const char* lang;
    };
    for (const Fall& f :
         {Fall{"Kohle#irgendwas", "Kohlenhydrate", "Kohlenhydrate"},
          Fall{"Kohle   ", "Kohlenhydrate", "Kohlenhydrate"}, Fall{"Zink", "Zink", "Zink"},
          Fall{"Kalorien", "Kalorien", "Energie (Kalorien)"}, Fall{"Eiweiß", "Eiweiß", "Eiweiß (Protein)"},
          Fall{"VitB12", "Vitamin B12", "Vitamin B12 (Cobalamin)"}, Fall{"Natrium", "Natrium", "Natrium"},
          Fall{"", "", ""}, Fall{"#x", "", ""}}) {
        EXPECT_EQ(Stoffname(f.feld), f.kurz) << f.feld;
        EXPECT_EQ(Stoffname_E(f.feld), f.lang) << f.feld;
    }
}

TEST(Zahlen, CommaAndPointSwapOnlyTheFirst) {
    std::string a = "1,5,5";
    KommaZuPunkt(a);
    EXPECT_EQ(a, "1.5,5");
    std::string b = "12.5";
    PunktZuKomma(b);
    EXPECT_EQ(b, "12,5");
    std::string c = "12";
    PunktZuKomma(c);
    EXPECT_EQ(c, "12");
}

TEST(Zahlen, ZahlwertReadsTheLeadingNumber) {
    struct Fall {
        const char* text;
        double wert;
    };
    for (const Fall& f : {Fall{"  12.5", 12.5}, Fall{"", 0}, Fall{"abc", 0}, Fall{"7,9", 7},
                          Fall{"-3.25x", -3.25}, Fall{"1.2.3", 1.2}, Fall{"   ", 0}}) {
        EXPECT_DOUBLE_EQ(Zahlwert(f.text), f.wert) << f.text;
    }
}

TEST(Zahlen, FormatZahl) {
    struct Fall {
        double wert;
        const char* text;
    };
    for (const Fall& f :
         {Fall{5, "5,00"},       Fall{0.25, "0,25"},    Fall{3.5, "3,5"},      Fall{12.5, "12,50"},
          Fall{250, "250"},      Fall{1234.7, "1235"},  Fall{1, "1,00"},       Fall{1.5, "1,5"},
          Fall{0, "0,00"},       Fall{100, "100"},      Fall{99, "99,00"},     Fall{0.0004, "0"},
          Fall{0.1235, "0,124"}, Fall{6.1725, "6,173"}, Fall{12.345, "12,35"}, Fall{150.25, "150,3"},
          Fall{999.96, "1000"},  Fall{1234.5, "1235"},  Fall{79.12, "79,12"},  Fall{27.5, "27,50"},
          Fall{330, "330"}}) {
        EXPECT_EQ(FormatZahl(f.wert), f.text) << f.wert;
    }
    EXPECT_EQ(Kilojoule(2400), "10042");
}

TEST(Zahlen, FormatMusterPictures) {
    struct Fall {
        double wert;
        const char* muster;
        const char* text;
    };
    for (const Fall& f :
         {Fall{1234.5, "0", "1235"}, Fall{-2.5, "0", "-3"}, Fall{12.5, "0.##", "12,5"},
          Fall{12, "0.##", "12,"}, Fall{0.5, "##.0", ",5"}, Fall{3.14159, "#####0.00#", "3,142"},
          Fall{3, "#####0.00#", "3,00"}, Fall{0.004, "0.00", "0,00"}, Fall{1.005, "0.00", "1,01"}}) {
        EXPECT_EQ(FormatMuster(f.wert, f.muster), f.text) << f.wert << " " << f.muster;
    }
}

TEST(Zahlen, HalfToEven) {
    for (auto [wert, gerundet] : {std::pair{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {150.5, 150.0}, {-2.5, -2.0}})
        EXPECT_EQ(RundeGerade(wert), gerundet) << wert;
}

TEST(NahrungsmittelWerte, IronOf50Grams) {
    const FeldSatz satz{{"EISEN", "12345"}};
    const auto werte = NahrungsmittelWerte(satz, 50);
    ASSERT_TRUE(werte);
    EXPECT_DOUBLE_EQ((*werte)[14], 6.1725);
    EXPECT_DOUBLE_EQ(NahrungsmittelWerte(satz, 100).value()[14], 12.345);
}

TEST(NahrungsmittelWerte, RoundsAbove100HalfToEven) {
    struct Fall {
        const char* kalorien;
        double wert;
    };
    for (const Fall& f : {Fall{"100.4", 100.4}, Fall{"100.6", 101}, Fall{"150.5", 150}, Fall{"151.5", 152},
                          Fall{"99.5", 99.5}, Fall{"", 0}, Fall{"x", 0}}) {
        const FeldSatz satz{{"Kalorien", f.kalorien}};
        EXPECT_DOUBLE_EQ(NahrungsmittelWerte(satz, 100).value()[1], f.wert) << f.kalorien;
    }
}

TEST(NahrungsmittelWerte, LeavesOutSeleniumChromiumMolybdenum) {
    const FeldSatz satz{{"Selen", "10"}, {"Chrom", "10"}, {"Moly", "10"}, {"Kupfer", "1000"}};
    const auto werte = NahrungsmittelWerte(satz, 100).value();
    EXPECT_EQ(werte[18], 0);
    EXPECT_EQ(werte[21], 0);
    EXPECT_EQ(werte[22], 0);
    EXPECT_DOUBLE_EQ(werte[19], 1);
    const auto summe = Beitrag(satz, 100);
    EXPECT_DOUBLE_EQ(summe[18], 10);
    EXPECT_DOUBLE_EQ(summe[22], 10);
}

// A blank field is a value not determined: 0 in the sums, told apart from a stored 0.
TEST(NahrungsmittelWerte, BlankFieldsAreNotDetermined) {
    const FeldSatz satz{{"Zink", "        "}, {"Eisen", "0"}, {"Purin", ""}};
    const auto fehlend = NichtBestimmt(satz);
    EXPECT_TRUE(fehlend[17]);
    EXPECT_TRUE(fehlend[37]);
    EXPECT_FALSE(fehlend[14]);
    EXPECT_FALSE(fehlend[1]);  // a field the record does not have is no statement
    EXPECT_EQ(NahrungsmittelWerte(satz, 100).value()[17], 0);
}

TEST(NahrungsmittelWerte, ValueBeyond16BitsStopsAndIsReported) {
    platform::TestPlattform tp;
    std::vector<std::string> log;
    SetzeProtokoll(
        [&](const std::string&, const std::string&, const std::string& p, int) { log.push_back(p); });
    const FeldSatz satz{{"Natrium", "40000"}};
    EXPECT_FALSE(NahrungsmittelWerte(satz, 100));
    SetzeProtokoll(nullptr);
    ASSERT_EQ(tp.meldung.meldungen.size(), 2u);
    EXPECT_EQ(tp.meldung.meldungen[0].text,
              "Vitanor hat einen zu hohen Wert berechnet, bitte verringern Sie Ihre Vorgabemenge!");
    EXPECT_EQ(tp.meldung.meldungen[0].stil, platform::MB_INFORMATION);
    EXPECT_EQ(tp.meldung.meldungen[1].stil, platform::MB_STOP);
    EXPECT_EQ(tp.meldung.meldungen[0].titel, "Vitanor");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Natrium: Wert: 40000");
    EXPECT_TRUE(NahrungsmittelWerte(satz, 80));  // 32000 still fits
}

}  // namespace
