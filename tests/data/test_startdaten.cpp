// The data layer over the shipped data of the stage directory: a fresh installation's first data
// file, the template, and listing the shipped foods.
#include <gtest/gtest.h>

#include "bestand.h"
#include "data/datendatei.h"
#include "data/nahrungsmittel.h"
#include "data/persdb.h"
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

}  // namespace
