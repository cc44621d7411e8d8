// The recommended values of reference persons from the shipped reference table, read through the
// engine as the program reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/dbf_engine.h"
#include "nutrition/tabellen.h"
#include "platform/fakes.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace {

namespace e = dbf_engine;
using namespace lib;

std::vector<std::string> Zeilen(const std::string& pfad) {
    std::ifstream f(pfad);
    std::vector<std::string> z;
    for (std::string s; std::getline(f, s);)
        if (!s.empty()) z.push_back(s);
    return z;
}

std::vector<std::string> Spalten(const std::string& zeile) {
    std::vector<std::string> s;
    std::stringstream ss(zeile);
    for (std::string t; std::getline(ss, t, ';');) s.push_back(t);
    if (!zeile.empty() && zeile.back() == ';') s.emplace_back();
    return s;
}

// A table with a character index over its first field, from the reference sources of data/referenz.
void Baue(const std::string& quelle, const std::string& tabelle, const std::string& index, int laenge,
          bool numerisch) {
    const auto felder = Zeilen(std::string(VITANOR_SOURCE_DIR) + "/data/referenz/" + quelle + ".felder");
    const auto zeilen = Zeilen(std::string(VITANOR_SOURCE_DIR) + "/data/referenz/" + quelle + ".csv");
    int h = 0, fehler = 0, version = 3;
    e::DBF_Anlegen(tabelle, h, felder, version, 1, fehler);
    ASSERT_EQ(fehler, 0);
    int x = 0, typ = numerisch ? 1 : 0, eindeutig = 1, l = laenge, num = numerisch ? 1 : 0;
    std::string ausdruck = "SCHLUESSEL";
    e::NDX_Oeffnen(x, fehler, index, typ, eindeutig, ausdruck, l, num, 1);
    ASSERT_EQ(fehler, 0);
    for (std::size_t i = 1; i < zeilen.size(); ++i) {
        auto werte = Spalten(zeilen[i]);
        werte.resize(felder.size());
        werte.insert(werte.begin(), "");
        std::int32_t nr = 0;
        e::DBF_SchreibeSatz(h, fehler, static_cast<int>(felder.size()), werte, nr);
        ASSERT_EQ(fehler, 0);
        std::string k = werte[1];
        if (!numerisch) k.resize(static_cast<std::size_t>(laenge), ' ');
        e::NDX_Einfuegen(x, fehler, k, nr);
        ASSERT_EQ(fehler, 0) << k;
    }
    e::NDX_Schliessen(x, fehler);
    e::DBF_Schliessen(h, fehler, 0);
}

class Referenztabellen : public ::testing::Test {
protected:
    e::SpeicherDateisystem fs;
    e::DateisystemSicherung sicherung{fs};
    platform::TestPlattform tp;

    void SetUp() override {
        shell::global().Programmverzeichnis = "/prog";
        Baue("inhalt", "/prog/BLSII/INHALT.DBF", "/prog/BLSII/INHALT.NDX", 20, false);
        Baue("gewicht", "/prog/BLSII/Gewicht.dbf", "/prog/BLSII/GEWICHT.ndx", 8, true);
        tp.uhr.zeit.datum = {2026, 12, 21};
    }
    void TearDown() override { shell::globalZuruecksetzen(); }
};

// Energy from the table (light activity); fat 30 % and carbohydrates 55 % from group 6 on, 32.5 % and
// 52.5 % before; fibre 12.5 g per 1000 kcal, at least 30 g from group 6.
void PruefeReferenzpersonen(Referenztabelle& inhalt) {
    struct Fall {
        int alter;
        char geschlecht;
        double energie, fett, kohle, ballast, brot;
    };
    for (const Fall& f :
         {Fall{20, 'M', 2400, 79.12, 330, 30, 27.5}, Fall{30, 'M', 2300, 75.82, 316.25, 30, 26.35},
          Fall{30, 'W', 1800, 59.34, 247.5, 30, 20.63}, Fall{14, 'M', 2300, 82.14, 301.88, 28.75, 25.16},
          Fall{14, 'W', 1900, 67.86, 249.38, 23.75, 20.78}, Fall{15, 'W', 2000, 65.93, 275, 30, 22.92},
          Fall{70, 'M', 2100, 69.23, 288.75, 30, 24.06}}) {
        const auto w = Standardwerte(Altersgruppe(f.alter), f.geschlecht, "1", 70, inhalt).Sollwert;
        const std::string fall = std::to_string(f.alter) + f.geschlecht;
        EXPECT_DOUBLE_EQ(w[1], f.energie) << fall;
        EXPECT_NEAR(w[3], f.fett, 0.005) << fall;
        EXPECT_NEAR(w[4], f.kohle, 0.005) << fall;
        EXPECT_NEAR(w[6], f.ballast, 0.005) << fall;
        EXPECT_NEAR(w[36], f.brot, 0.005) << fall;
        EXPECT_GT(w[2], 0) << fall;
    }
    const auto o = Standardwerte(8, 'M', "1", 70, inhalt).obergrenzen;
    EXPECT_GT(o.Kupfer, Standardwerte(8, 'M', "1", 70, inhalt).Sollwert[19]);
    EXPECT_GT(o.Selen, 0);
}

TEST_F(Referenztabellen, ReferencePersonsByAgeGroupAndSex) {
    auto inhalt = InhaltTabelle::oeffnen();
    ASSERT_TRUE(inhalt);
    PruefeReferenzpersonen(*inhalt);
}

TEST(ShippedReferenceTable, ReferencePersons) {
    const char* umgebung = std::getenv("VITANOR_STAGE_DIR");
    const std::string stufe = umgebung ? umgebung : VITANOR_BINARY_DIR "/programmverzeichnis";
    if (!std::filesystem::exists(stufe + "/BLSII/INHALT.DBF"))
        GTEST_SKIP() << "no shipped INHALT.DBF in the program directory";
    platform::TestPlattform tp;
    shell::global().Programmverzeichnis = stufe;
    auto inhalt = InhaltTabelle::oeffnen();
    ASSERT_TRUE(inhalt);
    PruefeReferenzpersonen(*inhalt);
    auto gewicht = GewichtTabelle::oeffnen();
    ASSERT_TRUE(gewicht);
    EXPECT_TRUE(gewicht->norm(150, 'W'));
    shell::globalZuruecksetzen();
}

TEST_F(Referenztabellen, LoadingTheCurrentPerson) {
    auto& g = shell::global();
    g.person.Geburtsdatum = "22.12.2001";  // 25 tomorrow: still group 7
    g.person.Geschlecht = "1";
    g.person.Gewicht = 80;
    g.person.KoerperlicheArbeit = "3";
    const auto st = SollwerteLaden();
    EXPECT_EQ(st.ergebnis, SollwertStatus::Ergebnis::Ok);
    EXPECT_DOUBLE_EQ(AktuelleSollwerte().Sollwert[1], 2400 + 1200);
    EXPECT_DOUBLE_EQ(AktuelleSollwerte().Sollwert[8], 35 * 80);

    fs.loeschen("/prog/BLSII/INHALT.NDX");
    EXPECT_EQ(SollwerteLaden().ergebnis, SollwertStatus::Ergebnis::Abgebrochen);
    EXPECT_EQ(tp.meldung.meldungen.at(0).text, "Datenbank nicht vorhanden !");
}

TEST_F(Referenztabellen, NormalWeightTable) {
    auto gewicht = GewichtTabelle::oeffnen();
    ASSERT_TRUE(gewicht);
    const auto m = gewicht->norm(150, 'M');
    ASSERT_TRUE(m);
    EXPECT_GT(Zahlwert(*m), 30);
    EXPECT_FALSE(gewicht->norm(190, 'M'));
    Gewichtsbewertung b;
    const auto bew = b.berechne(Zahlwert(*m), 150, 12, 'M', false, *gewicht);
    ASSERT_TRUE(bew);
    EXPECT_EQ(bew->klasse, 2);
}

}  // namespace

namespace {

// The hooks the shell's start-up calls while loading a data file with the calorie automatic on.
class Automatik : public Referenztabellen {
protected:
    std::filesystem::path fod =
        std::filesystem::temp_directory_path() / ("vitanor-automatik-" + std::to_string(::getpid()) + ".fod");
    const std::int32_t heute = db::Tageszahl(2026, 12, 21);

    void SetUp() override {
        Referenztabellen::SetUp();
        auto& g = shell::global();
        g.person = {"Eva", "Muster", "Eva Muster", "22.12.2001", 60, 165, "2", "1"};
        g.vorgaben.Kalorienautomatik = true;
        g.vorgaben.AktuelleDatenbank = "00000001";
        g.Dateipfad = fod.string();
        std::ofstream(fod) << "[Sollwerte]\nAutomatik=1\nKalorien=2000\nAutomatik Datum=01.12.2026\n";
        Anmelden();
    }
    void TearDown() override {
        shell::startHooks() = {};
        db::SetzeTagessummen(nullptr);
        SetzeKalAutomatikAnzeige(nullptr);
        std::filesystem::remove(fod);
        Referenztabellen::TearDown();
    }

    // The day table with `kalorien` on each of the 14 days before today.
    void tage(double kalorien) {
        int h = 0, fehler = 0, version = 3;
        e::DBF_Anlegen("/prog/DATEN/10000001.DBF", h,
                       {"NUMERIC(5,DATUM)", "NUMERIC(5,GEWICHT,1)", "NUMERIC(5,KALORIEN)"}, version, 1,
                       fehler);
        int x = 0, typ = 0, eindeutig = 0, laenge = 5, numerisch = 0;
        std::string ausdruck = "DATUM";
        e::NDX_Oeffnen(x, fehler, "/prog/DATEN/10000001.NDX", typ, eindeutig, ausdruck, laenge, numerisch, 1);
        for (std::int32_t t = heute - 14; kalorien > 0 && t < heute; ++t) {
            std::vector<std::string> w{"", std::to_string(t), "60.0",
                                       std::to_string(static_cast<int>(kalorien))};
            std::int32_t nr = 0;
            e::DBF_SchreibeSatz(h, fehler, 3, w, nr);
            e::NDX_Einfuegen(x, fehler, std::to_string(t), nr);
        }
        e::NDX_Schliessen(x, fehler);
        e::DBF_Schliessen(h, fehler, 0);
    }

    std::string profil(const std::string& k) {
        std::string w;
        shell::ReadProfileString("Sollwerte", k, "", w, fod.string());
        return w;
    }
};

TEST_F(Automatik, NewValueAndTheValuesDerivedFromIt) {
    tage(1800);
    std::vector<double> gezeigt;
    SetzeKalAutomatikAnzeige([&](const KalAutomatikErgebnis& e) {
        gezeigt = {e.bisher, e.durchschnitt, e.neu};
    });
    auto& h = shell::startHooks().ernaehrung;
    h.sollwerteBerechnen();
    EXPECT_DOUBLE_EQ(h.kalorienSollwert(), 2000);  // the stored value, no surcharge, automatic not yet run
    h.kalorienautomatik();
    EXPECT_EQ(gezeigt, (std::vector<double>{2000, 1800, 1800}));
    EXPECT_DOUBLE_EQ(h.kalorienSollwert(), 1800);
    EXPECT_DOUBLE_EQ(AktuelleSollwerte().Sollwert[4], 1800 * 0.55 / 4);
    EXPECT_EQ(profil("Kalorien"), "1800");
    EXPECT_EQ(profil("Automatik Datum"), "21.12.2026");
}

TEST_F(Automatik, NoDaysSwitchTheAutomaticOff) {
    tage(0);
    auto& h = shell::startHooks().ernaehrung;
    h.sollwerteBerechnen();
    h.kalorienautomatik();
    EXPECT_FALSE(shell::global().vorgaben.Kalorienautomatik);
    EXPECT_FALSE(shell::global().menue.haken("mnu_kal"));
    EXPECT_EQ(profil("Automatik"), "0");
    EXPECT_DOUBLE_EQ(h.kalorienSollwert(), 2000);
    EXPECT_EQ(tp.meldung.meldungen.at(0).text.rfind("Kalorienautomatik:\nFür den relevanten Zeitraum", 0),
              0u);
}

}  // namespace

namespace {

TEST_F(Referenztabellen, WeightAssessmentOfThePersonDataScreen) {
    auto& g = shell::global();
    g.person.Geburtsdatum = "01.01.2014";  // 12 years old
    Gewichtsbewertung b;
    const auto norm = Zahlwert(GewichtTabelle::oeffnen()->norm(150, 'W').value());
    const auto tabelle = GEWICHT_BERECH(b, norm, 150, "__.__.____", "weiblich");
    ASSERT_TRUE(tabelle);
    EXPECT_EQ(tabelle->methode, Methode::Tabelle);
    EXPECT_EQ(tabelle->bild, "G_WMEN2.bmp");
    g.gewichtssystem = shell::Gewichtssystem::BROCA;
    const auto broca = GEWICHT_BERECH(b, 80, 180, "01.01.1980", "männlich");
    ASSERT_TRUE(broca);
    EXPECT_EQ(broca->urteil, "Normalgewicht nach BROCA");
    g.person.Geburtsdatum.clear();
    EXPECT_FALSE(GEWICHT_BERECH(b, 80, 180, "", "männlich"));  // no birth date: nothing to assess
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

}  // namespace
