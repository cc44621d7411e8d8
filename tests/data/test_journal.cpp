// Whole files replaced through the journal: failing or killed at every step, the targets are all old
// or all new afterwards, and no journal or before-image is left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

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

// Two programs on one program directory: the journal of a change the other one is still making is not
// a dead program's. The second waits for the first instead of undoing its change under it.
TEST(Journal, AChangeOfAnotherRunningProgramIsNotUndone) {
    test::Programmverzeichnis pv;
    const fs::path d = pv.wurzel / "BLSII";
    const std::string journal = (d / "tausch.SPJ").string();
    test::schreibe(d / "a.dbf", "alt a");
    test::schreibe(d / "a.neu", "neu a");
    const std::vector<db::Dateiersatz> ersatz = {{(d / "a.dbf").string(), (d / "a.neu").string()}};
    int mitten[2], weiter[2];
    ASSERT_EQ(::pipe(mitten), 0);
    ASSERT_EQ(::pipe(weiter), 0);
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        int code = 1;
        try {
            db::DateienErsetzen(journal, ersatz, [&](int schritt) {
                if (schritt != 2) return;  // the journal is written, nothing replaced yet
                char c = 0;
                if (::write(mitten[1], "x", 1) != 1 || ::read(weiter[0], &c, 1) != 1) ::_exit(3);
            });
            code = 0;
        } catch (...) {
        }
        ::_exit(code);
    }
    char c = 0;
    ASSERT_EQ(::read(mitten[0], &c, 1), 1);
    bool zurueck = false;
    std::thread zweites([&] { zurueck = db::JournalZuruecknehmen(journal); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fs::exists(journal)) << "the running change was undone";
    ASSERT_EQ(::write(weiter[1], "x", 1), 1);
    zweites.join();
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(zurueck);
    EXPECT_EQ(test::lies(d / "a.dbf"), "neu a");
    EXPECT_FALSE(fs::exists(journal));
    for (int f : {mitten[0], mitten[1], weiter[0], weiter[1]}) ::close(f);
}

}  // namespace
