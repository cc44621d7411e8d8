// The builder as the build runs it: it refuses broken sources and gives the same bytes every time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const fs::path DATEN = fs::path(VITANOR_SOURCE_DIR) / "data";

fs::path stufe() {
    const char* s = std::getenv("VITANOR_STAGE_DIR");
    return s != nullptr ? fs::path(s) : fs::path(VITANOR_BINARY_DIR) / "programmverzeichnis";
}

// One directory per test process (plain and sanitizer builds may test at the same time), removed
// when the process ends.
struct Wurzel {
    fs::path pfad = fs::path(::testing::TempDir()) / ("starterdaten_" + std::to_string(getpid()));
    ~Wurzel() {
        std::error_code egal;
        fs::remove_all(pfad, egal);
    }
} const wurzel;

fs::path tempVerzeichnis(const std::string& name) {
    const fs::path p = wurzel.pfad / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string lesen(const fs::path& p) {
    std::ifstream ein(p, std::ios::binary);
    std::ostringstream s;
    s << ein.rdbuf();
    return s.str();
}

// Runs the builder; returns its exit code and what it wrote to stderr.
int bauen(const fs::path& daten, const fs::path& ziel, std::string& meldungen) {
    const fs::path log = ziel.parent_path() / (ziel.filename().string() + ".log");
    const std::string befehl = std::string("'") + STARTERDATEN_PROGRAMM + "' '" + daten.string() + "' '" +
                               ziel.string() + "' 2> '" + log.string() + "'";
    const int status = std::system(befehl.c_str());
    meldungen = lesen(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Bauen, ErgibtBeiJedemLaufDieselbenBytes) {
    const fs::path ziel = tempVerzeichnis("neu");
    std::string meldungen;
    ASSERT_EQ(bauen(DATEN, ziel, meldungen), 0) << meldungen;
    std::size_t dateien = 0;
    for (const auto& e : fs::recursive_directory_iterator(ziel)) {
        if (!e.is_regular_file()) continue;
        const fs::path relativ = fs::relative(e.path(), ziel);
        ++dateien;
        ASSERT_TRUE(fs::exists(stufe() / relativ)) << relativ;
        EXPECT_TRUE(lesen(e.path()) == lesen(stufe() / relativ)) << relativ << " unterscheidet sich";
    }
    EXPECT_GT(dateien, 150u);
}

TEST(Bauen, VerweigertFehlerhafteQuellenUndNenntNahrungsmittelUndRegel) {
    const fs::path daten = tempVerzeichnis("kaputt_daten");
    fs::copy(DATEN, daten, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path datei = daten / "lebensmittel" / "bereich_03.csv";
    std::string text = lesen(datei);
    // A food with typical values: the energy rule applies to it.
    const std::string alt = "Z030002;4;Gouda, 45 % Fett i. Tr.;30;Scheibe;363;";
    ASSERT_NE(text.find(alt), std::string::npos);
    text.replace(text.find(alt), alt.size(), "Z030002;4;Gouda, 45 % Fett i. Tr.;30;Eimer;640;");
    std::ofstream(datei, std::ios::binary) << text;

    const fs::path ziel = tempVerzeichnis("kaputt");
    std::string meldungen;
    EXPECT_EQ(bauen(daten, ziel, meldungen), 1);
    EXPECT_THAT(meldungen, HasSubstr("Z030002 \"Gouda, 45 % Fett i. Tr.\""));
    EXPECT_THAT(meldungen, HasSubstr("Energie 640 kcal"));
    EXPECT_THAT(meldungen, HasSubstr("Einheit \"Eimer\" unbekannt"));
    EXPECT_FALSE(fs::exists(ziel / "BLSII" / "db0003.dbf"));
}

TEST(Bauen, MeldetEineFehlendeQuelleMitIhremPfad) {
    const fs::path daten = tempVerzeichnis("ohne_daten");
    fs::copy(DATEN, daten, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(daten / "gerichte.csv");
    std::string meldungen;
    EXPECT_EQ(bauen(daten, tempVerzeichnis("ohne"), meldungen), 2);
    EXPECT_THAT(meldungen, HasSubstr("gerichte.csv: Datei fehlt"));
}
