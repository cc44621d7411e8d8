// The data layer over the shipped data of the stage directory: a fresh installation's first data
// file, the template, and listing the shipped foods.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bestand.h"
#include "data/datendatei.h"
#include "data/db.h"
#include "data/tagebuch.h"
#include "data/nahrungsmittel.h"
#include "data/persdb.h"
#include "data/reorganisation.h"
#include "programmverzeichnis.h"

namespace {

using test::Programmverzeichnis;

class Startdaten : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment names the stage directory; the build's own one when it does not reach us.
        const char* umgebung = std::getenv("VITANOR_STAGE_DIR");
        const test::fs::path stage = umgebung ? umgebung : VITANOR_BINARY_DIR "/programmverzeichnis";
        ASSERT_TRUE(test::fs::exists(stage / "BLSII" / "persdb.dbf")) << stage;
        for (const char* verzeichnis : {"BLSII", "DATEN"})
            test::fs::copy(stage / verzeichnis, pv.wurzel / verzeichnis,
                           test::fs::copy_options::recursive | test::fs::copy_options::overwrite_existing);
    }
    void TearDown() override { test::keineOffenenHandles(); }

    Programmverzeichnis pv;
};

TEST_F(Startdaten, ErsteDateiBekommtStandardAusDerVorlage) {
    platform::FakeMaske maske("Personendaten");
    ASSERT_TRUE(db::NeueDatendatei(maske, (pv.wurzel / "erika.fod").string(),
                                   {"Erika", "Muster", "01.02.1960", "65", "170", "2", "2"}));
    EXPECT_EQ(db::AktuelleDatenbank(), "00000001");
    EXPECT_EQ(db::persdb_nr_zu_name("Standard"), 2);
    for (const char* datei : {"d01.DBF", "n05.NDX", "b10.DBF", "r07.NDX"})
        EXPECT_EQ(test::lies(pv.daten(std::string("00002") + datei)),
                  test::lies(pv.daten(std::string("00001") + datei)))
            << datei;
    // The template is registered for nobody's diary, so the person sees only his own.
    platform::FakeListe liste;
    db::ListePersDB(maske, liste);
    ASSERT_EQ(liste.anzahl(), 1);
    EXPECT_EQ(liste.text(0), "Standard");
    EXPECT_TRUE(pv.meldungen().empty());
}

TEST_F(Startdaten, GruppenLebensmittelUndEinheiten) {
    platform::FakeMaske auswahl("Nahrung_Auswahl");
    int ausDerEinheitentabelle = 0;
    for (int bereich = 1; bereich <= db::AnzahlBereiche; ++bereich) {
        SCOPED_TRACE(bereich);
        platform::FakeListe gruppen;
        db::ListeGruppen(auswahl, gruppen, bereich, 0);
        ASSERT_GT(gruppen.anzahl(), 0);
        for (int g = 1; g <= gruppen.anzahl(); ++g) {
            platform::FakeListe nahrung;
            db::LeseNahrungsmittel(auswahl, nahrung, g, bereich, true);
            ASSERT_GT(nahrung.anzahl(), 0) << gruppen.text(g - 1);
            auswahl.felder = {{"Nahrungsmittel", nahrung.text(0)}};
            db::MengeUndEinheitEintragen(auswahl, bereich, 0);
            EXPECT_FALSE(auswahl.felder["Menge"].empty()) << nahrung.text(0);
            EXPECT_EQ(auswahl.felder["Anzahl"], "1");
            ausDerEinheitentabelle += auswahl.felder["Einheit"] != "Portion";
        }
    }
    EXPECT_GT(ausDerEinheitentabelle, 0);
    platform::FakeListe gerichte;
    db::KombiGruppen(gerichte);
    EXPECT_GT(gerichte.anzahl(), 0);
    EXPECT_TRUE(pv.meldungen().empty());
}

// A diary, a dish and a personal database entry written under the keys of the previous starter
// data (fixtures/tagebuch_vorher.csv) after the program directory got the current starter data.
struct AlteZeile {
    std::string mahlzeit;
    int bereich = 0;
    std::string schluessel;
    int menge = 0, gramm = 0;
    std::string name;
};

std::vector<AlteZeile> alteZeilen() {
    std::ifstream ein(VITANOR_SOURCE_DIR "/tests/data/fixtures/tagebuch_vorher.csv");
    std::vector<AlteZeile> zeilen;
    std::string zeile;
    std::getline(ein, zeile);
    while (std::getline(ein, zeile)) {
        std::vector<std::string> f;
        std::stringstream s(zeile);
        for (std::string x; std::getline(s, x, ';');) f.push_back(x);
        zeilen.push_back({f.at(0), std::stoi(f.at(1)), f.at(2), std::stoi(f.at(3)), std::stoi(f.at(4)), f.at(5)});
    }
    return zeilen;
}

// Energy of the day by the foods' names, as the day evaluation adds it up.
bool Energie(const std::vector<db::TagesEintrag>& liste, db::NahrungsmittelSuche& suche,
             std::array<double, 38>& s) {
    for (const auto& e : liste) {
        const auto t = suche.sucheNachName(e.Bereich, e.Name);
        if (t.status != db::NahrungsmittelSuche::Status::Gefunden) return false;
        s[1] += db::Zahlwert(t.satz.feld("KALORIEN").value_or("")) / 100 * e.Menge * e.Einheit;
    }
    return true;
}

TEST_F(Startdaten, TagebuchGerichtUndPersoenlicheDatenbankMitFrueherenSchluesseln) {
    platform::FakeMaske person("Personendaten");
    ASSERT_TRUE(db::NeueDatendatei(person, (pv.wurzel / "erika.fod").string(),
                                   {"Erika", "Muster", "01.02.1960", "65", "170", "2", "2"}));
    const auto alt = alteZeilen();
    ASSERT_GE(alt.size(), 10u);
    const std::int32_t tag = db::Tageszahl(2026, 12, 21);
    {
        db::TabelleOffen t(db::DatenPfad(db::AktuelleDatenbank() + ".DBF"));
        db::IndexOffen i(db::DatenPfad(db::AktuelleDatenbank() + ".NDX"));
        for (const auto& z : alt) {
            std::vector<std::string> w = {"",           std::to_string(tag),         z.mahlzeit,
                                          std::to_string(z.bereich), z.schluessel, std::to_string(z.menge),
                                          std::to_string(z.gramm)};
            const long nr = db::SchreibeDS_Vektor(t.h(), 6, w, 0);
            ASSERT_TRUE(db::SchluesselEinfuegen(i, std::to_string(tag), nr > 0 ? nr : db::AnzahlDS(t.h())));
        }
    }

    // Loading: every row finds its food, under the name it had.
    platform::FakeMaske auswahl("Nahrung_Auswahl");
    platform::FakeListe anzeige;
    db::Tagesliste liste;
    ASSERT_TRUE(db::BereitsGegessenes(auswahl, anzeige, liste, tag));
    ASSERT_EQ(liste.eintraege.size(), alt.size());
    double energieNachSchluessel = 0;
    {
        db::BLSNahrungsmittel speisen;
        for (std::size_t k = 0; k < alt.size(); ++k) {
            EXPECT_EQ(liste.eintraege[k].Name, alt[k].name) << alt[k].schluessel;
            // Evaluation by key reaches the same record as the name.
            const auto t = speisen.sucheNachSchluessel(alt[k].bereich, alt[k].schluessel);
            ASSERT_EQ(t.status, db::NahrungsmittelSuche::Status::Gefunden) << alt[k].schluessel;
            EXPECT_EQ(db::Trimmen(db::ZuANSI(t.satz.feld("NAMEN").value_or(""))), alt[k].name);
            EXPECT_EQ(db::AktuellerSchluessel(alt[k].bereich, alt[k].schluessel),
                      db::Trimmen(t.satz.feld("INDEX").value_or("")));
            energieNachSchluessel +=
                db::Zahlwert(t.satz.feld("KALORIEN").value_or("")) / 100 * alt[k].menge * alt[k].gramm;
        }
    }
    EXPECT_EQ(db::AktuellerSchluessel(1, "T204100"), "T204100");  // a current key stays
    EXPECT_EQ(db::AktuellerSchluessel(2, "A010001"), "A010001");  // a former key of another area
    EXPECT_EQ(db::AktuellerSchluessel(1, "0000001"), "0000001");  // an own food's key

    // The food counts as in use under its current key, though its row carries the former one.
    EXPECT_TRUE(db::ExistiertErfNaInPers("T204100"));
    ASSERT_EQ(pv.meldungen().size(), 1u);

    // Saving the day evaluates it by name and writes the current keys; it reloads the same.
    db::SetzeTagessummen(Energie);
    ASSERT_TRUE(db::SpeichererDaten(liste, "21.12.2026", "65", ""));
    db::SetzeTagessummen(nullptr);
    const auto summen = db::LeseTageswerte(tag);
    ASSERT_TRUE(summen);
    EXPECT_NEAR((*summen)[1], energieNachSchluessel, 1.0);
    db::Tagesliste neu;
    platform::FakeListe anzeigeNeu;
    ASSERT_TRUE(db::BereitsGegessenes(auswahl, anzeigeNeu, neu, tag));
    ASSERT_EQ(neu.eintraege.size(), alt.size());
    for (std::size_t k = 0; k < alt.size(); ++k) EXPECT_EQ(neu.eintraege[k].Name, alt[k].name);
    // A row under the former key beside the saved ones: the occurrence report counts one food.
    {
        db::TabelleOffen t(db::DatenPfad(db::AktuelleDatenbank() + ".DBF"));
        db::IndexOffen i(db::DatenPfad(db::AktuelleDatenbank() + ".NDX"));
        std::vector<std::string> w = {"", std::to_string(tag), "A", "1", "A010001", "1", "100"};
        const long nr = db::SchreibeDS_Vektor(t.h(), 6, w, 0);
        ASSERT_TRUE(db::SchluesselEinfuegen(i, std::to_string(tag), nr > 0 ? nr : db::AnzahlDS(t.h())));
    }
    int kabeljau = 0;
    for (const auto& z : db::VorkommenInhaltsstoff("KALORIEN", 1, "kcal", tag, tag))
        kabeljau += z.find("Kabeljaufilet, roh") != std::string::npos;
    EXPECT_EQ(kabeljau, 1);

    // A dish of the combination area whose components carry former keys.
    {
        const auto& p = db::Pfade(db::KombinationBereich, true);
        db::TabelleOffen t(p.Tabelle);
        db::IndexOffen namen(p.NamenIndex);
        std::vector<std::string> w = {"", "0000999", "Altes Frühstück", "G010002 C050006 ", "02 01 ",
                                      "0050 0010 ",  "1",       "07 03 ",          ""};
        const long nr = db::SchreibeDS_Vektor(t.h(), 8, w, 0);
        ASSERT_TRUE(db::SchluesselEinfuegen(namen, db::ZuOEM("Altes Frühstück"), nr > 0 ? nr : db::AnzahlDS(t.h())));
    }
    db::Tagesliste gericht;
    platform::FakeListe anzeigeGericht;
    ASSERT_TRUE(db::KombNahrungsmittel_Splitten(gericht, anzeigeGericht, "Altes Frühstück", "F", 19));
    ASSERT_EQ(gericht.eintraege.size(), 2u);
    EXPECT_EQ(gericht.eintraege[0].Name, "Vollkornbrot");
    EXPECT_EQ(gericht.eintraege[1].Name, "Butter");

    // A personal database entry (Erika's copy of the template) that refers to a former key.
    {
        db::TabelleOffen t(db::DatenPfad("00002d03.DBF"));
        db::IndexOffen namen(db::DatenPfad("00002n03.NDX"));
        std::vector<std::string> w = {"", "C040001", "1 ", "Mein Gouda", "3"};
        const long nr = db::SchreibeDS_Vektor(t.h(), 4, w, 0);
        ASSERT_TRUE(db::SchluesselEinfuegen(namen, "Mein Gouda", nr > 0 ? nr : db::AnzahlDS(t.h())));
    }
    ASSERT_TRUE(db::InitPersDBNamen(2, db::PersKatalog()));
    auswahl.felder = {{"Nahrungsmittel", "Mein Gouda"}};
    db::MengeUndEinheitEintragen(auswahl, 3, 1);
    EXPECT_EQ(auswahl.felder["Menge"], "30");
    EXPECT_EQ(auswahl.felder["Einheit"], "Scheibe");
    EXPECT_EQ(pv.meldungen().size(), 1u) << pv.meldungen().back();
}

// The shipped areas compact to the same rows, every index rebuilt from its own expression: the
// lookups after it answer as before and the indexes check clean.
TEST_F(Startdaten, MitgelieferteBereicheUeberstehenDieReorganisation) {
    for (int bereich = 1; bereich <= db::KombinationBereich; ++bereich) {
        SCOPED_TRACE(bereich);
        const db::Bereichspfade& b = db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)];
        const auto zeilen = [&b] {
            db::TabelleOffen t(b.Tabelle);
            std::vector<std::string> z;
            for (long r = 1, n = db::AnzahlDS(t.h()); r <= n; ++r) z.push_back(db::LeseDS(t.h(), r));
            return z;
        };
        const auto vorher = zeilen();
        std::string schluessel;
        long erster = 0;
        {
            db::IndexOffen i(b.SchluesselIndex);
            erster = db::Su_ErstenSchluessel(i.h(), schluessel);
        }
        ASSERT_TRUE(db::ReorgBLSIIDB(bereich, true));
        EXPECT_EQ(zeilen(), vorher) << "nothing was deleted";
        EXPECT_EQ(db::SucheGenau(db::IndexOffen(b.SchluesselIndex).h(), schluessel), erster);
        const char* gruppe = bereich == db::KombinationBereich ? "UGRUPPE" : "GRUPPE";
        const auto probleme = dbf_engine::DB_Pruefen(
            {b.Tabelle, {{b.NamenIndex, "NAMEN"}, {b.SchluesselIndex, "INDEX"}, {b.GruppenIndex, gruppe}}, {}});
        EXPECT_TRUE(probleme.empty()) << probleme.front();
    }
    EXPECT_TRUE(pv.meldungen().empty());
}

}  // namespace
