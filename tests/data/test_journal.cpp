// Whole files replaced through the journal: failing or killed at every step, the targets are all old
// or all new afterwards, and no journal or before-image is left.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/journal.h"
#include "engine/dbf_engine.h"
#include "programmverzeichnis.h"
#include "stillstand.h"

namespace {

namespace e = dbf_engine;
namespace fs = std::filesystem;

TEST(Journal, FilesReplacedAllOrNothing) {
    test::Programmverzeichnis pv;
    const fs::path d = pv.wurzel / "BLSII";
    const std::string journal = (d / "tausch.SPJ").string();
    auto anlegen = [&] {
        for (const auto& p : fs::directory_iterator(d)) fs::remove(p.path());
        test::schreibe(d / "a.dbf", "alt a");
        test::schreibe(d / "b.ndx", "alt b");
        test::schreibe(d / "a.neu", "neu a");
        test::schreibe(d / "b.neu", "neu b");
        test::schreibe(d / "c.neu", "neu c");  // c.dbf does not exist before
    };
    const std::vector<db::Dateiersatz> ersatz = {{(d / "a.dbf").string(), (d / "a.neu").string()},
                                                 {(d / "b.ndx").string(), (d / "b.neu").string()},
                                                 {(d / "c.dbf").string(), (d / "c.neu").string()}};
    auto zustand = [&] {
        std::string z;
        for (const char* n : {"a.dbf", "b.ndx", "c.dbf"}) z += fs::exists(d / n) ? test::lies(d / n) + ";" : "-;";
        return z;
    };
    const std::string alt = "alt a;alt b;-;", neu = "neu a;neu b;neu c;";
    const bool durch = test::BeiJedemAbbruch(
        anlegen,
        [&] {
            try {
                db::DateienErsetzen(journal, ersatz);
                return true;
            } catch (const db::schale::Laufzeitfehler&) {
                return false;
            }
        },
        [&](bool ok, const std::string& wo) {
            ASSERT_TRUE(db::JournalZuruecknehmen(journal));
            ASSERT_EQ(zustand(), ok ? neu : alt) << wo;
            // No journal or before-image is left; a working file only where removing it was what failed.
            for (const auto& p : fs::directory_iterator(d))
                EXPECT_FALSE(p.path().filename().string().starts_with("tausch.SPJ")) << wo << ": " << p.path();
        });
    EXPECT_TRUE(durch);
}

}  // namespace
