// A temporary program directory with "BLSII" and "DATEN", its own settings directory and the platform
// fakes, for one test. The data layer's global state starts empty and is left empty.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/db.h"
#include "data/katalog.h"
#include "data/schale.h"
#include "platform/fakes.h"
#include "shell/zustand.h"

namespace test {

namespace fs = std::filesystem;

inline std::string lies(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void schreibe(const fs::path& p, const std::string& inhalt) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << inhalt;
}

class Programmverzeichnis {
public:
    Programmverzeichnis() {
        static int zaehler = 0;
        wurzel = fs::temp_directory_path() /
                 ("vitanor-daten-" + std::to_string(::getpid()) + "-" + std::to_string(++zaehler));
        fs::remove_all(wurzel);
        fs::create_directories(wurzel / "BLSII");
        fs::create_directories(wurzel / "DATEN");
        fs::create_directories(wurzel / "config");
        ::setenv("VITANOR_CONFIG_DIR", (wurzel / "config").c_str(), 1);
        zuruecksetzen();
        shell::global().Programmverzeichnis = wurzel.string();
        db::InitBLSKatalog();
    }
    ~Programmverzeichnis() {
        zuruecksetzen();
        std::error_code ec;
        fs::remove_all(wurzel, ec);
    }
    Programmverzeichnis(const Programmverzeichnis&) = delete;
    Programmverzeichnis& operator=(const Programmverzeichnis&) = delete;

    // The shipped "BLSII" and "DATEN" of the build's stage copied in.
    void stageKopieren() const {
        const char* umgebung = std::getenv("VITANOR_STAGE_DIR");
        const fs::path stage = umgebung ? umgebung : VITANOR_BINARY_DIR "/programmverzeichnis";
        ASSERT_TRUE(fs::exists(stage / "BLSII" / "db0011.dbf")) << stage;
        for (const char* verzeichnis : {"BLSII", "DATEN"})
            fs::copy(stage / verzeichnis, wurzel / verzeichnis,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    fs::path blsii(const std::string& name) const { return wurzel / "BLSII" / name; }
    fs::path daten(const std::string& name) const { return wurzel / "DATEN" / name; }
    fs::path ini() const { return wurzel / "config" / "vitanor.ini"; }

    // Texts of all message boxes shown so far.
    std::vector<std::string> meldungen() const {
        std::vector<std::string> t;
        for (const auto& m : plattform.meldung.meldungen) t.push_back(m.text);
        return t;
    }

    fs::path wurzel;
    platform::TestPlattform plattform;

private:
    static void zuruecksetzen() {
        shell::globalZuruecksetzen();
        db::AktuellePersDB.clear();
        db::LeseStatus = 0;
        db::MengeSperre = 0;
        db::detail::VorgemerkteTabelleNehmen();  // a table marked by a read past its end
    }
};

}  // namespace test
