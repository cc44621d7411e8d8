#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "nutrition/meldung.h"
#include "nutrition/tagesauswertung.h"
#include "platform/fakes.h"
#include "shell/fehler.h"

namespace {

using namespace lib;

TEST(Skala, PercentAndCompressedScale) {
    struct Fall {
        double aufnahme, soll, balken;
    };
    for (const Fall& f :
         {Fall{0, 0, 0}, Fall{5, 0, 190}, Fall{100, 100, 100}, Fall{150, 100, 135}, Fall{250, 100, 170},
          Fall{350, 100, 185}, Fall{500, 100, 190}, Fall{60, 100, 60}, Fall{200, 100, 160},
          Fall{300, 100, 180}, Fall{400, 100, 190}, Fall{119.6, 100, 119.8}, Fall{40000, 2000, 190}}) {
        EXPECT_DOUBLE_EQ(BalkenWert(f.aufnahme, f.soll), f.balken) << f.aufnahme << "/" << f.soll;
    }
}

TEST(Skala, AmountTexts) {
    struct Fall {
        double wert;
        const char* text;
    };
    for (const Fall& f : {Fall{1234.5, "1234 mg"}, Fall{1235.5, "1236 mg"}, Fall{12.5, "12,5 mg"},
                          Fall{40000, "k.A. mg"}, Fall{32000, "k.A. mg"}, Fall{1000, "1000 mg"},
                          Fall{3, "3 mg"}, Fall{0.456, "0,46 mg"}, Fall{0, "0 mg"}}) {
        EXPECT_EQ(MengenText(f.wert, "mg"), f.text) << f.wert;
    }
}

// Foods by (area, name).
class FakeSuche final : public db::NahrungsmittelSuche {
public:
    std::map<std::pair<int, std::string>, db::FeldSatz> speisen;
    bool dateienDa = true;
    int wirft = 0;  // a run-time failure of the table with this number
    Treffer sucheNachName(int bereich, const std::string& name) override {
        if (wirft != 0) throw shell::Laufzeitfehler(wirft, name);
        if (!dateienDa) return {Status::DatenbankFehlt, {}};
        const auto it = speisen.find({bereich, name});
        if (it == speisen.end()) return {Status::NichtGefunden, {}};
        return {Status::Gefunden, it->second};
    }
    Treffer sucheNachSchluessel(int bereich, const std::string& schluessel) override {
        if (!dateienDa) return {Status::DatenbankFehlt, {}};
        for (const auto& [k, satz] : speisen)
            if (k.first == bereich && satz.feld("INDEX") == schluessel) return {Status::Gefunden, satz};
        return {Status::NichtGefunden, {}};
    }
};

db::TagesEintrag Eintrag(const std::string& name, int menge, double einheit, int bereich = 1) {
    db::TagesEintrag e;
    e.Mahlzeit = "F";
    e.Name = name;
    e.Menge = menge;
    e.Einheit = einheit;
    e.Bereich = bereich;
    return e;
}

TEST(WerteBerechnen, SumsAllNutrientsWithoutRounding) {
    FakeSuche suche;
    suche.speisen[{1, "Brot"}] = {{"Kalorien", "250"}, {"Kohle", "48000"}, {"Selen", "3"}};
    suche.speisen[{3, "Käse"}] = {{"Kalorien", "401"}, {"Calcium", "700"}};
    Stoffwerte summen{};
    ASSERT_TRUE(WerteBerechnen({Eintrag("Brot", 2, 50), Eintrag("Käse", 1, 30, 3), Eintrag("Brot", 1, 41)},
                               suche, summen));
    EXPECT_DOUBLE_EQ(summen[1], 250 * 1.41 + 401 * 0.3);  // 352.5 + 120.3: no rounding
    EXPECT_DOUBLE_EQ(summen[4], 48 * 1.41);
    EXPECT_DOUBLE_EQ(summen[9], 210);
    EXPECT_DOUBLE_EQ(summen[18], 3 * 1.41);  // selenium is summed here

    Stoffwerte leer{};
    EXPECT_TRUE(WerteBerechnen({}, suche, leer));
    EXPECT_EQ(leer, Stoffwerte{});
}

TEST(WerteBerechnen, FailsOnUnknownFoodOrMissingTable) {
    platform::TestPlattform tp;
    FakeSuche suche;
    suche.speisen[{1, "Brot"}] = {{"Kalorien", "250"}};
    Stoffwerte summen{};
    EXPECT_FALSE(WerteBerechnen({Eintrag("Brot", 1, 100), Eintrag("Bro", 1, 100)}, suche, summen));
    EXPECT_TRUE(tp.meldung.meldungen.empty());

    suche.dateienDa = false;
    EXPECT_FALSE(WerteBerechnen({Eintrag("Brot", 1, 100)}, suche, summen));
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text, "Datenbank nicht vorhanden !");
}

TEST(WerteBerechnen, TableFailuresAreReportedOnce) {
    platform::TestPlattform tp;
    FakeSuche suche;
    Stoffwerte summen{};
    suche.wirft = shell::AlreadyReported;
    EXPECT_FALSE(WerteBerechnen({Eintrag("Brot", 1, 100)}, suche, summen));
    EXPECT_TRUE(tp.meldung.meldungen.empty());
    suche.wirft = 61;
    EXPECT_FALSE(WerteBerechnen({Eintrag("Brot", 1, 100)}, suche, summen));
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text.rfind("Es ist ein unerwarteter Fehler aufgetreten.", 0), 0u);
}

TEST(PortionWerte, ComponentsRoundedToWholeGramsUpToTheFirstWithoutArea) {
    platform::TestPlattform tp;
    FakeSuche suche;
    suche.speisen[{1, "Brot"}] = {{"INDEX", "B100000"}, {"Kalorien", "250"}, {"Natrium", "500"}};
    suche.speisen[{3, "Käse"}] = {{"INDEX", "M111100"}, {"Kalorien", "401"}};
    // 2 x 20.25 g = 40.5 g -> 40 g; 3 x 50 g of cheese = 150 g: 601.5 kcal -> 602 (whole above 100)
    db::Komponenten k{};
    k[0] = {"B100000", 2, 20.25, 1};
    k[1] = {"M111100", 3, 50, 3};
    k[3] = {"B100000", 9, 9, 1};  // after the end of the list
    const auto w = PortionWerte(k, suche);
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ((*w)[1], 100 + 602);
    EXPECT_DOUBLE_EQ((*w)[11], 200);
    k = {};
    k[0] = {"X000000", 1, 10, 1};
    EXPECT_FALSE(PortionWerte(k, suche));
    EXPECT_EQ(tp.meldung.meldungen.at(0).text, "Datensatz konnte nicht gefunden werden!");
}

TEST(Tagesgrafik, NinthNutrientReplacesTheFirstBar) {
    Tagesgrafik g;
    Stoffwerte soll{};
    soll.fill(100);
    const auto tag = [](int n) -> std::optional<double> { return n * 10.0; };
    const char* namen[] = {"Fett", "Wasser", "Calcium", "Eisen",    "Jod",
                           "Zink", "Purin",  "Biotin",  "Folsäure", "mehrfach ungesättigte Fettsäuren"};
    for (const char* n : namen) EXPECT_EQ(g.hinzufuegen(n, soll, tag), Tagesgrafik::Ergebnis::Gezeichnet);
    EXPECT_TRUE(g.voll);
    EXPECT_EQ(g.zaehler, 2);
    EXPECT_EQ(g.balken[0].legende, "Folsäure");
    EXPECT_EQ(g.balken[1].legende, "m. u. Fettsäuren");
    EXPECT_EQ(g.balken[2].legende, "Calcium");
    EXPECT_EQ(g.balken[1].menge, "70 g");
    EXPECT_DOUBLE_EQ(g.balken[1].wert, 70);
    EXPECT_EQ(g.hinzufuegen("kein Stoff", soll, tag), Tagesgrafik::Ergebnis::KeinStoff);
    EXPECT_EQ(g.zaehler, 2);
    const Tagesgrafik::Tageswert kaputt = [](int) -> std::optional<double> {
        throw std::runtime_error("113");
    };
    EXPECT_THROW(g.hinzufuegen("Fett", soll, kaputt), std::runtime_error);
    EXPECT_EQ(g.zaehler, 2);
    EXPECT_EQ(g.balken[2].legende, "Calcium");
}

TEST(Tagesgrafik, DayWithoutRecordAndTooHighValue) {
    Tagesgrafik g;
    Stoffwerte soll{};
    soll[11] = 2000;
    std::vector<std::string> zuHoch;
    const auto hoch = [](int) -> std::optional<double> { return 40000.0; };
    const auto keiner = [](int) -> std::optional<double> { return std::nullopt; };
    g.hinzufuegen("Natrium", soll, hoch, [&](const std::string& s) { zuHoch.push_back(s); });
    EXPECT_EQ(zuHoch, std::vector<std::string>{"Natrium"});
    EXPECT_EQ(g.balken[0].menge, "k.A. mg");
    EXPECT_DOUBLE_EQ(g.balken[0].wert, 190);

    EXPECT_EQ(g.hinzufuegen("Fett", soll, keiner), Tagesgrafik::Ergebnis::KeinEintrag);
    EXPECT_EQ(g.zaehler, 2);
    EXPECT_EQ(g.balken[1].legende, "Fett");
    EXPECT_EQ(g.balken[1].menge, "");

    EXPECT_FALSE(g.neuBerechnen(soll, keiner));
    EXPECT_EQ(g.balken[0].legende, "Natrium");
    EXPECT_EQ(g.balken[0].menge, "");
    EXPECT_EQ(g.balken[0].wert, 0);
}

TEST(Tagesgrafik, StandardLegendFillsAndClearsSlots) {
    Tagesgrafik g;
    Stoffwerte soll{};
    soll.fill(50);
    const auto tag = [](int) -> std::optional<double> { return 25.0; };
    g.hinzufuegen("Purin", soll, tag);
    EXPECT_TRUE(g.standardLegende({"Fett", "", "m. u. Fettsäuren"}, soll, tag));
    EXPECT_EQ(g.balken[0].legende, "Fett");
    EXPECT_EQ(g.balken[1], Tagesgrafik::Balken{});
    EXPECT_EQ(g.balken[2].legende, "m. u. Fettsäuren");
    EXPECT_DOUBLE_EQ(g.balken[2].wert, 50);
    EXPECT_EQ(g.zaehler, 3);
    g.leeren();
    EXPECT_EQ(g.zaehler, 0);
    EXPECT_EQ(g.balken[0], Tagesgrafik::Balken{});
}

TEST(Datum, AendereDatum) {
    EXPECT_EQ(AendereDatum("31.12.1999", 1), "01.01.2000");
    EXPECT_EQ(AendereDatum("1.03.1996", -1), "29.02.1996");
    EXPECT_EQ(AendereDatum("01.03.1995", -1), "28.02.1995");
    EXPECT_EQ(AendereDatum("31.04.1995", 1), std::nullopt);
}

}  // namespace
