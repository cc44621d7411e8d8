// Reading the sources: values, the places named in messages, and the faults that stop a build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "csv.h"
#include "quellen.h"

using namespace starterdaten;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const std::string KOPF =
    "INDEX;GRUPPE;NAMEN;MENGE;EINHEIT;KALORIEN;PROTEIN;FETT;KOHLE;CHOLEST;BALLAST;FP;WASSER;CALCIUM;MAGNES;"
    "NATRIUM;KALIUM;PHOSPHOR;EISEN;FLUOR;JOD;ZINK;SELEN;KUPFER;MANGAN;CHROM;MOLY;VITA;VITD;VITE;VITK;VITB1;"
    "VITB2;NIACIN;VITB6;FOLS;PANTOT;BIOTIN;VITB12;VITC;BROTEIN;PURIN;RETINOL;QUELLE\n";

// A complete source directory with one food in area 3 and empty other areas.
class QuellVerzeichnis : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("quellen_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "lebensmittel");
        for (int b = 1; b <= 10; ++b) {
            char name[40];
            std::snprintf(name, sizeof name, "lebensmittel/bereich_%02d.csv", b);
            schreiben(name, KOPF + (b == 3 ? zeile : ""));
        }
        schreiben("lebensmittel/gruppen.csv", "BEREICH;GRUPPE;NAME;SUCHSCHL\n3;1;Milch;MILCH\n");
        schreiben("lebensmittel/alkohol.csv", "INDEX;NAMEN;ALKOHOL\nC010001;Vollmilch;0.5\n");
        schreiben("einheiten.csv",
                  "\xEF\xBB\xBF"
                  "CODE;NAME\r\n000;100 g\r\n004;Glas\r\n");
        schreiben("gerichte_gruppen.csv", "GRUPPE;NAME;SUCHSCHL\n1;Frühstück;F\n");
        schreiben("gerichte.csv", "NAME;GRUPPE;TEXT\nMilchglas;1;\"Kalt; gut gerührt \"\"genießen\"\"\"\n");
        schreiben("gerichte_zutaten.csv",
                  "GERICHT;BEREICH;NAHRUNGSMITTEL;ANZAHL;GRAMM\n\nMilchglas;3;Vollmilch;2;200\n");
        schreiben("vorlage_gruppen.csv", "BEREICH;GRUPPE;NAME;SUCHSCHL\n3;1;Getränke;\n");
        schreiben("vorlage.csv", "BEREICH;GRUPPE;NAHRUNGSMITTEL\n3;1;Vollmilch\n");
        schreiben("lebensmittel/altschluessel.csv", "ALT;NEU;BEREICH;NAME\nC010009;C010001;3;Vollmilch\n");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void schreiben(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    std::string zeile =
        "C010001;1;Vollmilch;200;Glas;64;3.3;3.5;4.8;12;0;0.1;87.5;120;12;45;150;92;0.05;17;"
        "15;0.4;1.5;0.01;0.003;0.002;0.005;0.03;0.08;0.08;0.4;0.04;0.18;0.09;0.04;6;0.35;3.5;"
        "0.4;1;0.4;;0.03;BLS 4.0\n";
    fs::path dir_;
};

}  // namespace

TEST_F(QuellVerzeichnis, LiestAlleQuellenMitWertenUndOrten) {
    const Quellen q = quellenLesen(dir_.string());
    ASSERT_EQ(q.lebensmittel.size(), 1u);
    const auto& l = q.lebensmittel[0];
    EXPECT_EQ(l.bereich, 3);
    EXPECT_EQ(l.index, "C010001");
    EXPECT_EQ(l.einheit, "Glas");
    EXPECT_DOUBLE_EQ(l.werte[N_KALORIEN], 64);
    EXPECT_DOUBLE_EQ(l.werte[N_PROTEIN], 3.3);
    EXPECT_DOUBLE_EQ(l.werte[N_BROTEIN], 0.4);
    EXPECT_DOUBLE_EQ(l.werte[36], 0.0);  // an empty field counts as 0
    EXPECT_THAT(l.ort, HasSubstr("bereich_03.csv:2"));
    EXPECT_DOUBLE_EQ(l.alkohol, 0.5);  // from the alcohol list
    ASSERT_EQ(q.einheiten.size(), 2u);
    EXPECT_EQ(q.einheiten[0].code, "000");
    EXPECT_EQ(q.einheiten[1].name, "Glas");
    ASSERT_EQ(q.gerichte.size(), 1u);
    EXPECT_EQ(q.gerichte[0].text, "Kalt; gut gerührt \"genießen\"");
    ASSERT_EQ(q.gerichte[0].zutaten.size(), 1u);
    EXPECT_EQ(q.gerichte[0].zutaten[0].anzahl, 2);
    EXPECT_EQ(q.gerichte[0].zutaten[0].gramm, 200);
    EXPECT_THAT(q.gerichte[0].zutaten[0].ort, HasSubstr("gerichte_zutaten.csv:3"));
    EXPECT_EQ(q.vorlage.at(0).name, "Vollmilch");
    EXPECT_EQ(q.gruppen.at(0).suchschluessel, "MILCH");
    EXPECT_DOUBLE_EQ(l.retinol, 0.03);
    EXPECT_EQ(l.quelle, "BLS 4.0");
    ASSERT_EQ(q.altSchluessel.size(), 1u);
    EXPECT_EQ(q.altSchluessel[0].alt, "C010009");
    EXPECT_EQ(q.altSchluessel[0].neu, "C010001");
    EXPECT_EQ(q.altSchluessel[0].bereich, 3);
}

TEST_F(QuellVerzeichnis, FehlerNennenDateiZeileUndUrsache) {
    struct Fall {
        std::string datei, text, erwartet;
    };
    const std::vector<Fall> faelle = {
        {"lebensmittel/bereich_03.csv",
         KOPF + "C010001;1;Vollmilch;200;Glas;6,4" + std::string(38, ';') + "\n",
         "bereich_03.csv:2 (KALORIEN): \"6,4\" ist keine Zahl"},
        {"lebensmittel/bereich_05.csv", KOPF + "E010001;1;Kohl\n", "bereich_05.csv:2: 3 Felder statt 44"},
        {"lebensmittel/gruppen.csv", "BEREICH;GRUPPE;NAME\n3;1;Milch\n", "Spalte SUCHSCHL fehlt"},
        {"gerichte_zutaten.csv", "GERICHT;BEREICH;NAHRUNGSMITTEL;ANZAHL;GRAMM\nTee;8;Tee;1;200\n",
         "gerichte_zutaten.csv:2: Gericht \"Tee\" ist nicht erfasst"},
        {"gerichte.csv", "NAME;GRUPPE;TEXT\nMilchglas;eins;\n",
         "gerichte.csv:2 (GRUPPE): \"eins\" ist keine ganze Zahl"},
        {"gerichte.csv", "NAME;GRUPPE;TEXT\nMilchglas;1;\"offen\n", "Anführungszeichen nicht geschlossen"},
    };
    for (const auto& f : faelle) {
        SetUp();
        schreiben(f.datei, f.text);
        try {
            quellenLesen(dir_.string());
            ADD_FAILURE() << f.erwartet;
        } catch (const QuellenFehler& e) {
            EXPECT_THAT(e.what(), HasSubstr(f.erwartet));
        }
    }
    SetUp();
    fs::remove(dir_ / "lebensmittel/bereich_10.csv");
    EXPECT_THROW(quellenLesen(dir_.string()), QuellenFehler);
}
