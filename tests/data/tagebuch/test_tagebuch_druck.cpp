// The diary rows of a period as the printed food list reads them: as stored, at most 80 a day.
#include <gtest/gtest.h>

#include "../programmverzeichnis.h"
#include "data/db.h"
#include "data/tagebuch.h"
#include "data/tagebuch_druck.h"
#include "tagebuch_bestand.h"

namespace {

TEST(TagebuchZeilen, AsStoredAtMostEightyADay) {
    test::Programmverzeichnis pv;
    test::legeTagebuchAn("00000001", true);
    const std::int32_t tag = db::Tageszahl(2026, 12, 21);
    {
        db::TabelleOffen t(db::DatenPfad("00000001.DBF"));
        db::IndexOffen i(db::DatenPfad("00000001.NDX"));
        auto anhaengen = [&](std::int32_t d, int menge, bool geloescht) {
            std::vector<std::string> werte = {"",  std::to_string(d), "M", "1", "B100000", std::to_string(menge),
                                              "150"};
            const long r = db::SchreibeDS_Vektor(t.h(), 6, werte, 0);
            if (geloescht) {
                std::string roh = db::LeseDS(t.h(), r);
                roh[0] = '*';
                db::SchreibeDS(t.h(), r, roh);
            }
            db::SchluesselEinfuegen(i, db::TagesSchluessel(d), r);
        };
        anhaengen(tag, 9, true);   // deleted: not printed
        for (int n = 0; n < 81; ++n) anhaengen(tag, 1 + n % 12, false);
        anhaengen(tag + 2, 3, false);
    }
    const auto tage = db::TagebuchZeilen(tag - 1, tag + 5);
    ASSERT_TRUE(tage);
    ASSERT_EQ(tage->size(), 2u);
    const auto& erster = tage->at(tag);
    EXPECT_EQ(erster.size(), 80u);
    EXPECT_EQ(erster[0].menge, " 1");
    EXPECT_EQ(erster[9].menge, "10");
    EXPECT_EQ(erster[0].einheit, "    150");
    EXPECT_EQ(erster[0].mahlzeit, "M");
    EXPECT_EQ(erster[0].bereich, 1);
    EXPECT_EQ(erster[0].schluessel, "B100000");
    EXPECT_EQ(tage->at(tag + 2).size(), 1u);
}

TEST(TagebuchZeilen, MissingDiaryShowsError1) {
    test::Programmverzeichnis pv;
    db::AktuelleDatenbank() = "00000009";
    EXPECT_FALSE(db::TagebuchZeilen(1, 2));
    ASSERT_EQ(pv.meldungen().size(), 1u);
}

}  // namespace
