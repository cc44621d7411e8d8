// Small fixtures for the shell tests: a private directory per test and whole-file read/write.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace shell::test {

// Owns its directory and deletes it with all contents at the end of its life. Copying is disabled
// because two owners would delete the same path.
class TempVerzeichnis {
public:
    TempVerzeichnis() {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string vorlage = (std::filesystem::temp_directory_path() / "vitanor-shell-XXXXXX").string();
        if (!::mkdtemp(vorlage.data())) ADD_FAILURE() << "mkdtemp";
        pfad_ = vorlage;
    }
    ~TempVerzeichnis() {
        std::error_code e;
        // The error_code overload reports failures without throwing, as a destructor must.
        std::filesystem::remove_all(pfad_, e);
    }
    TempVerzeichnis(const TempVerzeichnis&) = delete;
    TempVerzeichnis& operator=(const TempVerzeichnis&) = delete;

    std::string operator/(const std::string& name) const { return (pfad_ / name).string(); }
    const std::filesystem::path& pfad() const { return pfad_; }

private:
    std::filesystem::path pfad_;
};

// Creates missing parent directories first and replaces any earlier content.
inline void schreiben(const std::string& pfad, const std::string& inhalt) {
    std::filesystem::create_directories(std::filesystem::path(pfad).parent_path());
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

// A file that cannot be opened reads as an empty string.
inline std::string lesen(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
}

}  // namespace shell::test
