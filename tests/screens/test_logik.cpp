// The screens' computations without a window: day chart geometry and drawing (golden text), the
// recommended-values form, and the date rules of the screens.
#include <gtest/gtest.h>

#include <map>

#include "data/tagebuch.h"
#include "platform/fakes.h"
#include "screens/eingabe/eingabe.h"
#include "screens/gerichte/gericht.h"
#include "screens/nahrungswahl/inhalt.h"
#include "screens/sollwerte/sollwert_formular.h"
#include "screens/auswertung/tagesgrafik_geometrie.h"

namespace {

using logik::SollwertFormular;

// A value the food has none for reads "k. A.", a stored 0 reads as a number.
TEST(Inhaltsanzeige, UndeterminedValuesSayKeineAngabe) {
    lib::Stoffwerte werte{};
    werte[1] = 100;
    lib::Fehlend fehlend{};
    fehlend[17] = fehlend[37] = true;
    std::map<int, std::string> zeilen;
    for (const auto& g : logik::Inhaltsanzeige(werte, fehlend))
        for (const auto& z : g.zeilen) zeilen[z.nummer] = z.wert;
    EXPECT_EQ(zeilen[17], "k. A.");
    EXPECT_EQ(zeilen[37], "k. A.");
    EXPECT_EQ(zeilen[14], "0,00");
    EXPECT_EQ(zeilen[0], "418,4");
}

TEST(TagesgrafikGeometrie, BarTopsFollowTheCompressedScale) {
    const logik::TagesgrafikGeometrie g;
    struct Fall {
        double wert;
        int oben;
    } faelle[] = {{0, 210}, {0.4, 210}, {1, 209}, {100, 110}, {190, 20}, {250, 20}, {-3, 210}};
    for (const auto& f : faelle) EXPECT_EQ(g.oben(f.wert), f.oben) << f.wert;
    EXPECT_EQ(g.balkenLinks(0), 60);
    EXPECT_EQ(g.balkenRechts(7), 399);
    EXPECT_LT(g.balkenRechts(7) + 4, g.breite);
}

const std::vector<std::string> SKALA_AUFRUFE = {
    "textfarbe 0,0,0", "stift 2 1 128,128,128", "bewege 56 109",   "linie 403 109",  "text 2 103 100 %",
    "bewege 56 49",    "linie 403 49",          "text 2 43 200 %", "bewege 56 29",   "linie 403 29",
    "text 2 23 300 %", "bewege 56 19",          "linie 403 19",    "text 2 5 400 %", "stift 0 1 0,0,0",
    "bewege 56 210",   "linie 403 210",         "text 2 203 0 %"};

TEST(TagesgrafikZeichnen, EmptyChartDrawsOnlyTheScale) {
    platform::FakeZeichenflaeche f;
    logik::Zeichne(lib::Tagesgrafik{}, {}, f);
    EXPECT_EQ(f.aufrufe, SKALA_AUFRUFE);
}

TEST(TagesgrafikZeichnen, BarsAreRowsInTheirSlotColour) {
    lib::Tagesgrafik t;
    t.balken[0].wert = 2;
    t.balken[2].wert = 0.4;  // rounds to no row
    t.balken[7].wert = 1;
    platform::FakeZeichenflaeche f;
    logik::Zeichne(t, {}, f);
    auto soll = SKALA_AUFRUFE;
    soll.insert(soll.end(), {"stift 0 1 0,0,255", "bewege 60 209", "linie 91 209", "bewege 60 208",
                             "linie 91 208", "stift 0 1 64,64,64", "bewege 368 209", "linie 399 209"});
    EXPECT_EQ(f.aufrufe, soll);
}

// Nine clicks: the ninth nutrient takes slot 0 with its own value and slot 0's colour.
TEST(TagesgrafikZeichnen, NinthBarReplacesTheFirst) {
    lib::Stoffwerte soll{};
    soll.fill(100);
    lib::Tagesgrafik t;
    const char* namen[] = {"Calcium", "Magnesium", "Natrium", "Kalium", "Phosphor",
                           "Eisen",   "Jod",       "Zink",    "Fett"};
    for (const char* n : namen) {
        ASSERT_EQ(t.hinzufuegen(n, soll, [](int n) { return std::optional<double>(n == 3 ? 2 : 50); }),
                  lib::Tagesgrafik::Ergebnis::Gezeichnet);
    }
    EXPECT_EQ(t.balken[0].legende, "Fett");
    EXPECT_EQ(t.balken[0].menge, "2 g");
    EXPECT_EQ(t.balken[1].legende, "Magnesium");
    platform::FakeZeichenflaeche f;
    logik::Zeichne(t, {}, f);
    const auto erster = std::find(f.aufrufe.begin(), f.aufrufe.end(), "stift 0 1 0,0,255");
    ASSERT_NE(erster, f.aufrufe.end());
    EXPECT_EQ(std::vector<std::string>(erster + 1, erster + 5),
              (std::vector<std::string>{"bewege 60 209", "linie 91 209", "bewege 60 208", "linie 91 208"}));
    EXPECT_EQ(*(erster + 5), "stift 0 1 0,255,0");
}

TEST(Eingabezahl, DigitsWithOneComma) {
    struct Fall {
        const char* text;
        std::optional<double> wert;
    } faelle[] = {{"12", 12},
                  {"12,5", 12.5},
                  {",5", 0.5},
                  {"0", 0},
                  {"", std::nullopt},
                  {",", std::nullopt},
                  {"1,2,3", std::nullopt},
                  {"12.5", std::nullopt},
                  {"1 2", std::nullopt}};
    for (const auto& f : faelle) EXPECT_EQ(logik::Eingabezahl(f.text), f.wert) << f.text;
}

lib::Stoffwerte Beispielwerte() {
    lib::Stoffwerte s{};
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) s[static_cast<std::size_t>(n)] = n * 10;
    s[1] = 2400;
    s[3] = 79.12087912;
    s[4] = 330;
    return s;
}

TEST(SollwertFormular, OpeningShowsFormatZahlAndLeavesRangeElementsEmpty) {
    SollwertFormular f;
    f.laden(Beispielwerte());
    EXPECT_EQ(f.text[1], "2400");
    EXPECT_EQ(f.text[3], "79,12");
    EXPECT_EQ(f.text[18], "");
    EXPECT_EQ(f.text[21], "");
    EXPECT_TRUE(f.unveraendert);
}

TEST(SollwertFormular, OkCasesInTheirOrder) {
    const auto soll = Beispielwerte();
    struct Fall {
        const char* name;
        void (*aendern)(SollwertFormular&);
        SollwertFormular::Fall erwartet;
    } faelle[] = {
        {"nothing changed", [](SollwertFormular&) {}, SollwertFormular::Fall::Speichern},
        {"other field only", [](SollwertFormular& f) { f.text[9] = "900"; },
         SollwertFormular::Fall::Speichern},
        {"energy typed",
         [](SollwertFormular& f) {
             f.text[1] = "2500";
             f.geaendertFeld(1);
         },
         SollwertFormular::Fall::Energie},
        {"energy typed back to the same number",
         [](SollwertFormular& f) {
             f.text[1] = "2400,0";
             f.geaendertFeld(1);
         },
         SollwertFormular::Fall::Energie},
        {"carbohydrates then energy: energy wins",
         [](SollwertFormular& f) {
             f.text[4] = "300";
             f.geaendertFeld(4);
             f.text[1] = "2000";
         },
         SollwertFormular::Fall::Energie},
        {"carbohydrates",
         [](SollwertFormular& f) {
             f.text[4] = "300";
             f.geaendertFeld(4);
         },
         SollwertFormular::Fall::Kohlenhydrate},
        {"fat",
         [](SollwertFormular& f) {
             f.text[3] = "70";
             f.geaendertFeld(3);
         },
         SollwertFormular::Fall::Fett},
        {"fat first, carbohydrates differ too",
         [](SollwertFormular& f) {
             f.text[3] = "70";
             f.geaendertFeld(3);
             f.text[4] = "300";
             f.geaendertFeld(4);
         },
         SollwertFormular::Fall::Kohlenhydrate},
        {"after DGE the screen counts as unchanged",
         [](SollwertFormular& f) {
             auto w = Beispielwerte();
             w[1] = 2000;
             f.dgeWerte(w);
         },
         SollwertFormular::Fall::Speichern},
    };
    for (const auto& fall : faelle) {
        SollwertFormular f;
        f.laden(soll);
        fall.aendern(f);
        EXPECT_EQ(f.okFall(soll), fall.erwartet) << fall.name;
    }
}

// With the standard amounts pending, a differing fat or carbohydrate field alone asks for nothing.
TEST(SollwertFormular, PendingStandardAmountsAndConsumedCases) {
    const auto soll = Beispielwerte();
    SollwertFormular f;
    f.laden(soll);
    f.text[1] = "2000";
    f.geaendertFeld(1);
    ASSERT_EQ(f.okFall(soll), SollwertFormular::Fall::Energie);
    auto nachher = soll;
    nachher[1] = 2000;
    lib::Stoffwerte neu = f.werte(nachher);
    neu[3] = 65.93;
    neu[4] = 275;
    f.anpassen({true, true, false, false, false}, neu);
    f.fallErledigt();
    EXPECT_EQ(f.text[3], "65,93");
    EXPECT_EQ(f.okFall(nachher), SollwertFormular::Fall::Speichern);
    const auto s = f.speichern(nachher);
    EXPECT_EQ(s.fehlerFeld, 0);
    EXPECT_EQ(s.schluessel, (std::vector<std::pair<int, std::string>>{{3, "65.93"}, {4, "275"}}));
    EXPECT_DOUBLE_EQ(s.soll[3], 65.93);
}

TEST(SollwertFormular, SavingWritesChangedFieldsAndStopsAtTheFirstNonNumber) {
    const auto soll = Beispielwerte();
    SollwertFormular f;
    f.laden(soll);
    f.text[9] = "1000,5";
    f.text[12] = "12,3,4";
    f.text[14] = "7";
    auto s = f.speichern(soll);
    EXPECT_EQ(s.fehlerFeld, 12);
    EXPECT_EQ(s.schluessel, (std::vector<std::pair<int, std::string>>{{9, "1000.5"}}));
    f.text[12] = "120";
    s = f.speichern(soll);
    EXPECT_EQ(s.fehlerFeld, 0);
    EXPECT_EQ(s.schluessel.size(), 2u);  // 12 is unchanged again, 9 and 14 are written
    EXPECT_DOUBLE_EQ(s.soll[9], 1000.5);
}

// The empty, disabled fields of selenium, chromium and molybdenum never zero their values.
TEST(SollwertFormular, RangeElementsKeepTheirValues) {
    const auto soll = Beispielwerte();
    SollwertFormular f;
    f.laden(soll);
    auto s = f.speichern(soll);
    EXPECT_TRUE(s.schluessel.empty());
    EXPECT_EQ(s.soll, soll);
    f.dgeWerte(soll);
    f.text[18] = "99";
    s = f.speichern(soll);
    EXPECT_TRUE(s.schluessel.empty());
    EXPECT_DOUBLE_EQ(s.soll[18], 180);
}

TEST(Datumsregeln, DayNumbersTheScreensAccept) {
    EXPECT_EQ(logik::VerwaltbaresDatum("01.01.1995"), 34700);
    EXPECT_EQ(logik::VerwaltbaresDatum("1.1.95"), 34700);
    for (const char* t : {"31.04.1995", "__.__.____", "", "01.01.1899", "01.01.2200"})
        EXPECT_FALSE(logik::VerwaltbaresDatum(t)) << t;
}

}  // namespace

namespace {

db::TagesEintrag zutat(const char* name, int menge, double gramm) {
    db::TagesEintrag e;
    e.Name = name;
    e.Menge = menge;
    e.Einheit = gramm;
    e.Bereich = 7;
    e.Mahlzeit = "F";
    return e;
}

// The dish being edited: its lines, the limit of 30 ingredients and what counts as a change.
TEST(Gericht, LinesLimitAndModifiedFlag) {
    logik::Gericht g;
    EXPECT_FALSE(g.offen());
    g.neu("Abendbrot");
    EXPECT_TRUE(g.geaendert());
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(g.hinzufuegen(zutat("Vollkornbrot", 2, 50)));
    EXPECT_FALSE(g.hinzufuegen(zutat("Butter", 1, 10)));
    EXPECT_EQ(g.zutaten().front().Anzeige, "2  Vollkornbrot        a   50 g");
    EXPECT_TRUE(g.zutaten().front().Mahlzeit.empty());

    g.laden("Käsebrot", {zutat("Gouda, 45 % Fett i. Tr.", 12, 1250)}, "Text");
    EXPECT_FALSE(g.geaendert());
    EXPECT_EQ(g.zutaten().at(0).Anzeige, "12 Gouda, 45 % Fett i. a 1250 g");
    g.setzeText("Text");
    EXPECT_FALSE(g.geaendert());  // the same text changes nothing
    g.setzeText("Neu");
    EXPECT_TRUE(g.geaendert());
    g.gespeichert();
    g.entfernen(5);  // no such line
    EXPECT_FALSE(g.geaendert());
    g.entfernen(0);
    EXPECT_TRUE(g.geaendert());
    g.schliessen();
    EXPECT_FALSE(g.offen());
    EXPECT_FALSE(g.geaendert());

    for (int position = 1; position <= 6; ++position) EXPECT_EQ(logik::GruppeLoeschbar(position), position > 4);
}

}  // namespace
