// The own-food entry rules without a window: how values are shown and read, the stored name, and
// which rows of a value page take input.
#include <gtest/gtest.h>

#include "screens/erfassung/erfassung.h"

namespace {

TEST(Erfassungswert, ShownWholeOrWithThreeDecimals) {
    struct Fall {
        double wert;
        const char* text;
    } faelle[] = {{12, "12"}, {0, "0"}, {0.1234, "0,123"}, {1.5, "1,5"}, {0.0005, "0,001"}, {5.0001, "5"}};
    for (const auto& f : faelle) EXPECT_EQ(logik::ErfassungswertText(f.wert), f.text) << f.wert;
}

TEST(Erfassungswert, FirstCommaIsThePointAndTheLeadingNumberCounts) {
    struct Fall {
        const char* text;
        double wert;
    } faelle[] = {{"1,5", 1.5}, {"1,5,2", 1.5}, {"", 0}, {"007", 7}, {",5", 0.5}, {"12", 12}};
    for (const auto& f : faelle) EXPECT_DOUBLE_EQ(logik::ErfassungswertLesen(f.text), f.wert) << f.text;
    for (char c : {'0', '9', ',', '\b'}) EXPECT_TRUE(logik::WertTasteErlaubt(c)) << c;
    for (char c : {'.', '-', 'a', ' '}) EXPECT_FALSE(logik::WertTasteErlaubt(c)) << c;
}

TEST(Erfassungsname, FirstLetterUpperCasedAndStoredFormCutTo56) {
    EXPECT_EQ(logik::NameMitGrossbuchstabe("müsli"), "Müsli");
    EXPECT_EQ(logik::NameMitGrossbuchstabe("äpfel, roh"), "Äpfel, roh");
    EXPECT_EQ(logik::GespeicherterName("müsli"), "Müsli ***");
    EXPECT_EQ(logik::GespeicherterName("  brei  "), "Brei ***");
    const std::string lang(52, 'x');
    EXPECT_EQ(logik::GespeicherterName(lang + "öööö" + "abcdef"), "X" + lang.substr(1) + "öööö ***");
}

// Each page frees the rows it uses and locks the others; rows 4, 7 and 8 of the trace elements stay
// locked and keep no value.
TEST(Erfassungsseiten, RowsUsedByEachPage) {
    const char* offen[] = {"111100000", "111111111", "111110000", "111101100", "111111111"};
    logik::Erfassung e;
    for (int s = 0; s < 5; ++s) {
        const auto a = e.zeigen(s, {});
        std::string zeilen;
        for (int z = 0; z < db::ERFASSUNG_ZEILEN; ++z) {
            zeilen += e.zeileOffen(z) ? '1' : '0';
            EXPECT_EQ(a[z].gesperrt, !e.zeileOffen(z)) << s << z;
            if (!e.zeileOffen(z)) {
                EXPECT_EQ(a[z].wert + a[z].beschriftung + a[z].einheit, "") << s << z;
            }
        }
        EXPECT_EQ(zeilen, offen[s]) << s;
    }
    const auto spuren = e.zeigen(3, {});
    EXPECT_EQ(spuren[5].beschriftung, "Kupfer:");
    EXPECT_EQ(spuren[5].einheit, "mg");
}

TEST(Erfassungsseiten, ValuesSurvivePageChangesAndLockedRowsTakeNothing) {
    logik::Erfassung e;
    e.zeigen(4, {});
    // Other contents: water, energy, protein; carbohydrates typed with a comma.
    e.zeigen(3, {"80", "350", "12,5", "", "60,5,1", "", "", "", "3"});
    EXPECT_DOUBLE_EQ(e.werte()[8], 80);
    EXPECT_DOUBLE_EQ(e.werte()[1], 350);
    EXPECT_DOUBLE_EQ(e.werte()[2], 12.5);
    EXPECT_DOUBLE_EQ(e.werte()[4], 60.5);
    EXPECT_DOUBLE_EQ(e.werte()[37], 3);
    // Trace elements: a text in a locked row (selenium) is not taken.
    const auto sonstige = e.zeigen(4, {"2", "", "", "", "9", "", "", "9", "9"});
    EXPECT_DOUBLE_EQ(e.werte()[14], 2);
    EXPECT_EQ(e.werte()[18] + e.werte()[21] + e.werte()[22], 0);
    EXPECT_EQ(sonstige[2].wert, "12,5");
    EXPECT_EQ(e.letzteSeite(), 4);

    e.loeschen();
    EXPECT_EQ(e.seite(), logik::Erfassung::KEINE);
    e.uebernehmen({"1", "1", "1", "1", "1", "1", "1", "1", "1"});  // no page on show: nothing taken
    EXPECT_EQ(e.werte()[8], 0);
    EXPECT_EQ(e.zeigen(e.letzteSeite(), {})[0].wert, "0");
    e.sperren();  // an area was chosen
    EXPECT_FALSE(e.zeileOffen(0));
    EXPECT_TRUE(e.anzeige()[0].gesperrt);
}

}  // namespace
