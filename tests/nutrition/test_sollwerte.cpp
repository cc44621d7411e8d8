#include <gtest/gtest.h>

#include "fixtures.h"
#include "nutrition/gewicht.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tagesauswertung.h"
#include "platform/fakes.h"
#include "shell/fehler.h"
#include "shell/zustand.h"

namespace {

using namespace lib;
using testfix::MapProfil;
using testfix::MapTage;

TEST(Sollwerte, AgeGroups) {
    struct Fall {
        int alter, gruppe;
    };
    for (const Fall& f : {Fall{1, 1}, Fall{3, 1}, Fall{4, 2}, Fall{9, 3}, Fall{10, 4}, Fall{12, 4},
                          Fall{13, 5}, Fall{14, 5}, Fall{15, 6}, Fall{18, 6}, Fall{19, 7}, Fall{24, 7},
                          Fall{25, 8}, Fall{49, 8}, Fall{50, 9}, Fall{64, 9}, Fall{65, 10}, Fall{99, 10}}) {
        EXPECT_EQ(Altersgruppe(f.alter), f.gruppe) << f.alter;
    }
}

TEST(Sollwerte, AbfrageInhaltFallsBackToTheColumnForBothSexes) {
    auto r = testfix::Referenz();
    EXPECT_EQ(AbfrageInhalt(8, 'M', "Protein", r), 60);
    EXPECT_EQ(AbfrageInhalt(8, 'W', "Protein", r), 48);  // 0 in F8W
    EXPECT_EQ(AbfrageInhalt(8, 'W', "Fett", r), 30);     // no F8W field
    EXPECT_EQ(AbfrageInhalt(8, 'M', "Jod", r), 0);       // no record
}

TEST(Sollwerte, DerivedFromEnergy) {
    auto r = testfix::Referenz();
    const auto w = Standardwerte(8, 'M', "1", 80, r).Sollwert;
    EXPECT_DOUBLE_EQ(w[1], 2400);
    EXPECT_NEAR(w[3], 79.12, 0.005);
    EXPECT_EQ(FormatZahl(w[3]), "79,12");
    EXPECT_DOUBLE_EQ(w[4], 330);
    EXPECT_DOUBLE_EQ(w[36], 27.5);
    EXPECT_DOUBLE_EQ(w[6], 30);
    EXPECT_DOUBLE_EQ(w[7], w[3] * 0.25);
    EXPECT_DOUBLE_EQ(w[8], 35 * 80);
    EXPECT_DOUBLE_EQ(w[9], 1000);
    const auto o = Standardwerte(8, 'M', "1", 80, r).obergrenzen;
    EXPECT_EQ(o, (Obergrenzen{70, 1.5, 5, 0, 0}));
}

TEST(Sollwerte, FibreRaisedTo30FromGroup6) {
    auto r = testfix::Referenz();
    EXPECT_DOUBLE_EQ(Standardwerte(5, 'M', "1", 50, r).Sollwert[6], 25);
    EXPECT_DOUBLE_EQ(Standardwerte(6, 'M', "1", 50, r).Sollwert[6], 30);
    EXPECT_DOUBLE_EQ(Standardwerte(6, 'M', "2", 50, r).Sollwert[6], 32.5);  // 2600 kcal: above 30
}

TEST(Sollwerte, ActivitySurcharge) {
    auto r = testfix::Referenz();
    for (auto [code, energie] :
         {std::pair{"1", 2400.0}, {"2", 3000.0}, {"3", 3600.0}, {"4", 4000.0}, {"", 2400.0}, {"9", 2400.0}}) {
        const auto w = Standardwerte(8, 'M', code, 80, r).Sollwert;
        EXPECT_DOUBLE_EQ(w[1], energie) << code;
        EXPECT_DOUBLE_EQ(w[4], energie * 0.55 / 4) << code;
    }
}

class SollwerteLaden : public ::testing::Test {
protected:
    platform::TestPlattform tp;
    testfix::MapReferenz referenz = testfix::Referenz();
    MapProfil profil;
    MapTage tage;
    TagesTabelleOeffnen oeffnen = [this] { return std::unique_ptr<TagesTabelle>(new Weiter(tage)); };
    Person person{"15.06.1980", "1", 80, "2"};
    Sollwerte ergebnis;

    // Hands out the fixture's day table to code that owns what it opens.
    struct Weiter final : TagesTabelle {
        explicit Weiter(MapTage& t) : t_(t) {}
        int suche(const std::string& s) override { return t_.suche(s); }
        std::string feld(const std::string& n) override { return t_.feld(n); }
        MapTage& t_;
    };

    void SetUp() override { tp.uhr.zeit.datum = {2026, 12, 21}; }
    SollwertStatus laden(bool automatik) {
        return SollwerteBerechnen(person, automatik, profil, &referenz, oeffnen, ergebnis);
    }
};

TEST_F(SollwerteLaden, UserValuesReplaceComputedOnesAfterAllRules) {
    profil.werte[{"Sollwerte", "Kalorien"}] = "2000";
    profil.werte[{"Sollwerte", "Calcium"}] = "1200.5";
    profil.werte[{"Sollwerte", "Purin"}] = "viel";  // not a number: the computed value stays
    EXPECT_EQ(laden(false).ergebnis, SollwertStatus::Ergebnis::Ok);
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[1], 2000);
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[4], 3000 * 0.55 / 4);  // from 2400 + 600, not from 2000
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[9], 1200.5);
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[37], 500);
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

TEST_F(SollwerteLaden, AutomaticTakesTheStoredEnergyWithoutSurcharge) {
    profil.werte[{"Sollwerte", "Kalorien"}] = "2200";
    profil.werte[{"Sollwerte", "Automatik Datum"}] = "10.12.2026";
    const auto st = laden(true);
    EXPECT_EQ(st.ergebnis, SollwertStatus::Ergebnis::Ok);
    EXPECT_FALSE(st.automatikLauf);
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[1], 2200);
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[4], 2200 * 0.55 / 4);
}

TEST_F(SollwerteLaden, AutomaticRunsAfter14DaysAndTheDerivedValuesFollow) {
    profil.werte[{"Sollwerte", "Kalorien"}] = "2000";
    profil.werte[{"Sollwerte", "Automatik Datum"}] = "06.12.2026";  // 15 days back
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    for (int i = 1; i <= 14; ++i) tage.tage[heute - 15 + i] = {1800, 70};
    const auto st = laden(true);
    ASSERT_TRUE(st.automatikLauf);
    EXPECT_EQ(st.automatikLauf->ausgang, KalAutomatikErgebnis::Ausgang::Neu);
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[1], 1800);
    EXPECT_DOUBLE_EQ(ergebnis.Sollwert[4], 1800 * 0.55 / 4);
    EXPECT_EQ(profil.werte[(std::pair<std::string, std::string>{"Sollwerte", "Automatik Datum"})],
              "21.12.2026");
}

TEST_F(SollwerteLaden, FailuresOfTheLoad) {
    EXPECT_EQ(laden(true).ergebnis, SollwertStatus::Ergebnis::LadenFehlgeschlagen);  // keys missing
    profil.werte[{"Sollwerte", "Kalorien"}] = "2000";
    profil.werte[{"Sollwerte", "Automatik Datum"}] = "kein Datum";
    const auto st = laden(true);
    EXPECT_EQ(st.ergebnis, SollwertStatus::Ergebnis::LadenFehlgeschlagen);
    EXPECT_FALSE(st.automatik);
    person.geburtsdatum = "31.02.1980";
    EXPECT_THROW(laden(false), shell::Laufzeitfehler);
    EXPECT_EQ(SollwerteBerechnen(person, false, profil, nullptr, oeffnen, ergebnis).ergebnis,
              SollwertStatus::Ergebnis::Abgebrochen);
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text, "Datenbank nicht vorhanden !");
}

// Calorie automatic, S = 2000: 14 days of `kalorien` each, the weight on the first and the last day.
struct AutomatikFall {
    const char* name;
    double kalorien;
    double w1, w14;
    double neu;
};

class AutomatikTabelle : public SollwerteLaden, public ::testing::WithParamInterface<AutomatikFall> {};

TEST_P(AutomatikTabelle, NewValue) {
    const auto& f = GetParam();
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    for (int i = 1; i <= 14; ++i)
        tage.tage[heute - 15 + i] = {f.kalorien, i == 1 ? f.w1 : i == 14 ? f.w14 : 0};
    double s = 2000;
    const auto e = Kal_Automatik(s, profil, oeffnen);
    EXPECT_EQ(e.ausgang, KalAutomatikErgebnis::Ausgang::Neu);
    EXPECT_DOUBLE_EQ(e.neu, f.neu);
    EXPECT_DOUBLE_EQ(s, f.neu);
    EXPECT_DOUBLE_EQ(e.bisher, 2000);
    EXPECT_DOUBLE_EQ(e.durchschnitt, f.kalorien);
    EXPECT_EQ(profil.lesen("Sollwerte", "Kalorien"), FormatMuster(f.neu, "0"));
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

INSTANTIATE_TEST_SUITE_P(Kal_Automatik, AutomatikTabelle,
                         ::testing::Values(AutomatikFall{"StabilNahe", 1980, 70, 70.5, 2000},
                                           AutomatikFall{"StabilSonst", 1800, 70, 70, 1800},
                                           AutomatikFall{"StabilGrenze102", 2040, 70, 70, 2040},
                                           AutomatikFall{"ZunahmeNahe", 1980, 70, 77, 1800},
                                           AutomatikFall{"ZunahmeUnter100", 1800, 70, 77, 1600},
                                           AutomatikFall{"ZunahmeUeberGleich", 2200, 70, 77, 2000},
                                           AutomatikFall{"ZunahmeUeberRGroesser", 2100, 70, 77, 1900},
                                           AutomatikFall{"ZunahmeUeberSonst", 2400, 70, 77, 2200},
                                           AutomatikFall{"AbnahmeNahe", 1980, 70, 63, 2200},
                                           AutomatikFall{"AbnahmeUeber100", 2100, 70, 63, 2300},
                                           AutomatikFall{"AbnahmeUnterGleich", 1800, 70, 63, 2000},
                                           AutomatikFall{"AbnahmeUnterRGroesser", 1900, 70, 63, 2100},
                                           AutomatikFall{"AbnahmeUnterSonst", 1600, 70, 63, 1800},
                                           AutomatikFall{"OhneGewicht", 1800, 0, 0, 1800}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST_F(SollwerteLaden, AutomaticNeverBelow500) {
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    for (int i = 1; i <= 14; ++i) tage.tage[heute - 15 + i] = {300, 70};
    double s = 600;
    EXPECT_EQ(Kal_Automatik(s, profil, oeffnen).neu, 500);
    EXPECT_EQ(s, 500);
}

TEST_F(SollwerteLaden, AutomaticRefusals) {
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    struct Fall {
        double kalorien, w14;
        const char* anfang;
    };
    for (const Fall& f : {Fall{580, 70, "Vitanor kann mit den ermittelten Durchschnittswerten"},
                          Fall{6020, 70, "Vitanor kann mit den ermittelten Durchschnittswerten"},
                          Fall{2000, 99, "Vitanor kann mit den Daten der Gewichtsentwicklung"}}) {
        tp.meldung.meldungen.clear();
        for (int i = 1; i <= 14; ++i)
            tage.tage[heute - 15 + i] = {f.kalorien, i == 1 ? 70 : i == 14 ? f.w14 : 0};
        double s = 2000;
        EXPECT_EQ(Kal_Automatik(s, profil, oeffnen).ausgang, KalAutomatikErgebnis::Ausgang::Unveraendert);
        EXPECT_EQ(s, 2000);
        ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
        EXPECT_EQ(tp.meldung.meldungen[0].text.rfind(f.anfang, 0), 0u) << tp.meldung.meldungen[0].text;
    }
    EXPECT_TRUE(profil.werte.empty());
}

TEST_F(SollwerteLaden, MissingDaysAreAskedAbout) {
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    for (int i = 1; i <= 14; ++i)
        if (i != 5 && i != 6) tage.tage[heute - 15 + i] = {2000, 70};
    tp.meldung.antworten = {platform::ID_NEIN};
    double s = 1800;
    auto e = Kal_Automatik(s, profil, oeffnen);
    EXPECT_EQ(e.ausgang, KalAutomatikErgebnis::Ausgang::Unveraendert);
    EXPECT_EQ(e.fehlendeTage, 2);
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text,
              "Vitanor hat an insgesamt 2 Tagen keinen Eintrag gefunden.\nWollen Sie den neu berechneten "
              "Kalorien-Sollwert trotzdem übernehmen ?");
    EXPECT_EQ(tp.meldung.meldungen[0].stil, platform::MB_JANEIN | platform::MB_FRAGE);
    EXPECT_EQ(s, 1800);

    e = Kal_Automatik(s, profil, oeffnen);  // Yes: the missing days count with the day before
    EXPECT_EQ(e.ausgang, KalAutomatikErgebnis::Ausgang::Neu);
    EXPECT_EQ(e.durchschnitt, 2000);

    // One missing day, and an empty first day, are not asked about.
    tage.tage.erase(heute - 14);
    tage.tage[heute - 10] = {2000, 70};
    tp.meldung.meldungen.clear();
    e = Kal_Automatik(s, profil, oeffnen);
    EXPECT_EQ(e.fehlendeTage, 1);
    EXPECT_TRUE(tp.meldung.meldungen.empty());
    EXPECT_EQ(e.durchschnitt, RundeGerade(13 * 2000 / 14.0));
}

TEST_F(SollwerteLaden, AutomaticIndexFailures) {
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);
    tage.status[heute - 14] = 123;
    double s = 2000;
    EXPECT_EQ(Kal_Automatik(s, profil, oeffnen).ausgang, KalAutomatikErgebnis::Ausgang::AutomatikAus);
    EXPECT_EQ(profil.lesen("Sollwerte", "Automatik"), "0");
    EXPECT_EQ(tp.meldung.meldungen.at(0).text.rfind("Kalorienautomatik:\nFür den relevanten Zeitraum", 0),
              0u);

    tp.meldung.meldungen.clear();
    tage.status[heute - 14] = 107;
    EXPECT_EQ(Kal_Automatik(s, profil, oeffnen).ausgang, KalAutomatikErgebnis::Ausgang::ProgrammEnde);
    ASSERT_EQ(tp.meldung.meldungen.size(), 2u);
    EXPECT_EQ(tp.meldung.meldungen[0].text, "Fehler beim Öffnen der Indexdatei!");
    EXPECT_EQ(tp.meldung.meldungen[1].text, "Unbehebbarer Programmfehler! - Programm wird abgebrochen");

    tp.meldung.meldungen.clear();
    tage.status.clear();
    tage.tage[heute - 3] = {40000, 0};
    EXPECT_EQ(Kal_Automatik(s, profil, oeffnen).ausgang, KalAutomatikErgebnis::Ausgang::Unveraendert);
    EXPECT_EQ(tp.meldung.meldungen.at(0).text.rfind("Ein Wert von 40000 kcal an einem Tag", 0), 0u);

    tp.meldung.meldungen.clear();
    oeffnen = [] { return std::unique_ptr<TagesTabelle>{}; };
    EXPECT_EQ(Kal_Automatik(s, profil, oeffnen).ausgang, KalAutomatikErgebnis::Ausgang::Unveraendert);
    EXPECT_EQ(tp.meldung.meldungen.at(0).text, "Datenbank nicht vorhanden !");
    EXPECT_EQ(s, 2000);
}

TEST(Standardwerte, ScreenTexts) {
    platform::TestPlattform tp;
    auto r = testfix::Referenz();
    const auto a = Inhaltsstoffe(1, "1", 30, 80, &r);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kilojoule, "10042");
    EXPECT_EQ(a->text[1], "2400 kcal");
    EXPECT_EQ(a->text[3], "79,12 g");
    EXPECT_EQ(a->text[19], "1,00 - 1,5 mg");
    EXPECT_EQ(a->text[20], "2,00 - 5,00 mg");
    EXPECT_EQ(a->text[37], "500 mg");
    EXPECT_EQ(a->text[18], "");
    EXPECT_EQ(a->text[22], "");
    EXPECT_EQ(tp.zeiger.sanduhren, 1);
    EXPECT_FALSE(tp.zeiger.aktiv);
    EXPECT_FALSE(Inhaltsstoffe(1, "1", 30, 80, nullptr));
    EXPECT_EQ(tp.meldung.meldungen.at(0).text, "Datenbank nicht vorhanden !");
}

TEST(Anpassung, DependentValuesFromTheCurrentEnergy) {
    auto r = testfix::Referenz();
    Stoffwerte aktuell{};
    aktuell[1] = 2400;
    aktuell[3] = 50;
    aktuell[4] = 200;
    Anpassung alle{true, true, true, true, true};
    auto w = SollwertAnpassung(alle, aktuell, 8, 'M', r);
    EXPECT_NEAR(w[3], 79.12, 0.005);
    EXPECT_DOUBLE_EQ(w[4], 330);
    EXPECT_DOUBLE_EQ(w[6], 30);
    EXPECT_DOUBLE_EQ(w[7], w[3] * 0.25);
    EXPECT_DOUBLE_EQ(w[36], 27.5);

    // Only the bread units: from the carbohydrates as they stand.
    w = SollwertAnpassung(Anpassung{false, false, false, true, true}, aktuell, 8, 'M', r);
    EXPECT_DOUBLE_EQ(w[7], 12.5);
    EXPECT_DOUBLE_EQ(w[36], 200 / 12.0);
    EXPECT_DOUBLE_EQ(w[3], 50);

    Stoffwerte soll = aktuell;
    MapProfil profil;
    AnpassungUebernehmen(Anpassung{true, false, false, false, true},
                         SollwertAnpassung(alle, aktuell, 8, 'M', r), soll, profil);
    EXPECT_NEAR(soll[3], 79.12, 0.005);
    EXPECT_DOUBLE_EQ(soll[4], 200);
    EXPECT_EQ(profil.lesen("Sollwerte", "Fett"), "79");
    EXPECT_EQ(profil.lesen("Sollwerte", "Brotein"), "28");  // 27.5 formatted "0"
    EXPECT_EQ(profil.lesen("Sollwerte", "Kohle"), "");
}

TEST(Anpassung, FieldEntries) {
    EXPECT_FALSE(SollwertEingabeGueltig(""));
    EXPECT_FALSE(SollwertEingabeGueltig("32000,5"));
    EXPECT_TRUE(SollwertEingabeGueltig("32000"));
    EXPECT_TRUE(SollwertEingabeGueltig("0,25"));
    EXPECT_EQ(AlterSollwertText(0.25), "0,25");
    EXPECT_EQ(AlterSollwertText(79.1208791208791), "79,1208791208791");
    EXPECT_EQ(AlterSollwertText(2400), "2400");
}

}  // namespace

namespace {

using namespace lib;

TEST(Personendaten, ChecksBeforeTheStandardValues) {
    platform::TestPlattform tp;
    EXPECT_FALSE(PersonFuerStandardwerte("", "1", "01.01.1980"));
    EXPECT_FALSE(PersonFuerStandardwerte("2", "", "01.01.1980"));
    EXPECT_FALSE(PersonFuerStandardwerte("2", "1", "__.__.____"));
    EXPECT_FALSE(PersonFuerStandardwerte("2", "1", ".."));  // the empty mask as the field returns it
    EXPECT_TRUE(PersonFuerStandardwerte("2", "1", "01.01.1980"));
    ASSERT_EQ(tp.meldung.meldungen.size(), 4u);
    EXPECT_EQ(tp.meldung.meldungen[0].text,
              "Ganz schön faul..!\nBitte entscheiden Sie sich wenigstens für eine leichte Tätigkeit.");
    EXPECT_EQ(tp.meldung.meldungen[1].text, "Männchen oder Weibchen...?");
    EXPECT_EQ(tp.meldung.meldungen[2].text, "Ohne Altersangabe lassen sich keine Solldaten errechnen!");
}

TEST(Gewichtsbeobachtung, PeriodKeys) {
    platform::TestPlattform tp;
    testfix::MapProfil profil;
    EXPECT_EQ(GewichtszeitraumSpeichern(5, "22.12.2026", profil), ZeitraumErgebnis::DatumAbgelehnt);
    EXPECT_EQ(GewichtszeitraumSpeichern(5, "31.11.2026", profil), ZeitraumErgebnis::DatumAbgelehnt);
    EXPECT_TRUE(profil.werte.empty());
    ASSERT_EQ(tp.meldung.meldungen.size(), 2u);
    EXPECT_EQ(tp.meldung.meldungen[0].text, "Dieses Datum kann vom Programm nicht verwaltet werden!");
    EXPECT_EQ(GewichtszeitraumSpeichern(5, "21.12.2026", profil), ZeitraumErgebnis::Gespeichert);
    EXPECT_EQ(profil.lesen("Gewicht", "Zeitraum"), "5");
    EXPECT_EQ(profil.lesen("Gewicht", "Ab Datum"), "21.12.2026");
    EXPECT_EQ(GewichtszeitraumSpeichern(2, "", profil), ZeitraumErgebnis::Gespeichert);
    EXPECT_EQ(profil.lesen("Gewicht", "Zeitraum"), "2");
    shell::globalZuruecksetzen();
}

TEST(Standardlegende, KeysOfTheDataFile) {
    platform::TestPlattform tp;
    testfix::MapProfil profil;
    EXPECT_FALSE(StandardLegende(profil));
    EXPECT_EQ(tp.meldung.meldungen.at(0).text, "Es ist keine Standardvorgabe gespeichert.");
    profil.werte[{"Standard-Legende", "0"}] = " Fett";
    profil.werte[{"Standard-Legende", "2"}] = "m. u. Fettsäuren";
    const auto namen = StandardLegende(profil);
    ASSERT_TRUE(namen);
    EXPECT_EQ(*namen, (std::array<std::string, 8>{"Fett", "", "m. u. Fettsäuren"}));
}

}  // namespace
