// Indexes written here, read by another dBASE tool: Perl's XBase::Index (Debian libdbd-xbase-perl).
// Skipped when the module is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/common/common.h"
#include "engine/ndx/ndx.h"
#include "ndx_umgebung.h"

namespace dbf_engine::test {
namespace {

namespace fs = std::filesystem;

class NdxAustausch : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("perl -MXBase -e1 2>/dev/null") != 0) GTEST_SKIP() << "Perl XBase not installed";
        verzeichnis_ =
            fs::path(VITANOR_BINARY_DIR) / "test-tmp" /
            (std::string("ndx-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(verzeichnis_);
        fs::create_directories(verzeichnis_);
        DB_Zuruecksetzen();
    }
    void TearDown() override {
        DB_Zuruecksetzen();
        fs::remove_all(verzeichnis_);
    }

    // Every (key, record) XBase::Index reads from `datei`, one "key<TAB>record" line each.
    std::string perlLiest(const std::string& datei) {
        const fs::path skript = verzeichnis_ / "lies.pl";
        std::ofstream(skript)
            << "use XBase::Index;\n"
            << "my $i = XBase::Index->new('" << datei << "') or die XBase::Index->errstr;\n"
            << "$i->prepare_select or die $i->errstr;\n"
            << "while (my ($k, $v) = $i->fetch) { $k =~ s/\\s+$//; print \"$k\\t$v\\n\"; }\n";
        std::string aus;
        if (FILE* p = popen(("perl " + skript.string() + " 2>&1").c_str(), "r")) {
            char puffer[4096];
            for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, p)) > 0;) aus.append(puffer, n);
            pclose(p);
        }
        return aus;
    }

    fs::path verzeichnis_;
};

TEST_F(NdxAustausch, OurCharacterAndNumericIndexesReadThere) {
    struct Fall {
        const char* name;
        bool numerisch;
        int laenge;
    } faelle[] = {{"namen.ndx", false, 20}, {"tage.ndx", true, 8}, {"lang.ndx", false, 100}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string datei = (verzeichnis_ / f.name).string();
        int h = 0, fehler = -1, typ = 0, einz = 0, l = f.laenge, num = f.numerisch;
        std::string ausdruck = f.numerisch ? "DATUM" : "NAME";
        NDX_Oeffnen(h, fehler, datei, typ, einz, ausdruck, l, num, 1);
        ASSERT_EQ(fehler, 0);
        std::ostringstream erwartet;
        // Inserted out of order and partly deleted again, so splits and deletions both show.
        std::map<std::pair<long, std::string>, int> soll;
        for (int i = 0; i < 600; ++i) {
            const long wert = 45000 + (i * 7919) % 600;
            const std::string text =
                f.numerisch ? std::to_string(wert) : taste("N" + std::to_string(wert), f.laenge);
            NDX_Einfuegen(h, fehler, text, i + 1);
            ASSERT_EQ(fehler, 0);
            soll[{f.numerisch ? wert : 0, text}] = i + 1;
        }
        for (int i = 0; i < 600; i += 3) {
            const long wert = 45000 + (i * 7919) % 600;
            const std::string text =
                f.numerisch ? std::to_string(wert) : taste("N" + std::to_string(wert), f.laenge);
            NDX_Loeschen(h, fehler, text, i + 1);
            ASSERT_EQ(fehler, 0);
            soll.erase({f.numerisch ? wert : 0, text});
        }
        NDX_Schliessen(h, fehler);
        ASSERT_EQ(fehler, 0);
        for (const auto& [k, satz] : soll) {
            std::string text = k.second;
            text.erase(text.find_last_not_of(' ') + 1);
            erwartet << text << '\t' << satz << '\n';
        }
        EXPECT_EQ(perlLiest(datei), erwartet.str());
    }
}

// Built bottom up (full leaves, three levels), the index reads there like one built by insertion.
TEST_F(NdxAustausch, IndexesBuiltBottomUpReadThere) {
    for (bool numerisch : {false, true}) {
        SCOPED_TRACE(numerisch ? "numeric" : "character");
        const std::string datei = (verzeichnis_ / (numerisch ? "tage.ndx" : "namen.ndx")).string();
        int h = 0, fehler = -1, typ = 0, einz = 0, l = numerisch ? 8 : 24, num = numerisch;
        std::string ausdruck = numerisch ? "DATUM" : "NAME";
        NDX_Oeffnen(h, fehler, datei, typ, einz, ausdruck, l, num, 1);
        ASSERT_EQ(fehler, 0);
        std::map<std::pair<long, std::string>, int> soll;
        int i = 0;
        NDX_Aufbauen(h, fehler, [&](std::string& text, std::int32_t& satz) {
            if (i == 8000) return false;
            const long wert = 45000 + (i * 7919) % 8000;
            text = numerisch ? std::to_string(wert) : taste("N" + std::to_string(wert), 24);
            satz = ++i;
            soll[{numerisch ? wert : 0, text}] = satz;
            return true;
        });
        ASSERT_EQ(fehler, 0);
        NDX_Schliessen(h, fehler);
        ASSERT_EQ(fehler, 0);
        std::ostringstream erwartet;
        for (const auto& [k, satz] : soll) {
            std::string text = k.second;
            text.erase(text.find_last_not_of(' ') + 1);
            erwartet << text << '\t' << satz << '\n';
        }
        EXPECT_EQ(perlLiest(datei), erwartet.str());
    }
}

}  // namespace
}  // namespace dbf_engine::test
