// Test surroundings for indexes: in-memory files, a fresh engine per test, small helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/common.h"
#include "engine/ndx/ndx.h"
#include "platform/fakes.h"

namespace dbf_engine::test {

// A character key of exactly `laenge` bytes.
inline std::string taste(std::string s, int laenge) {
    // A longer text is cut to `laenge`, a shorter one filled with blanks, so taste("MEHL", 8) is
    // "MEHL" and four blanks.
    s.resize(static_cast<std::size_t>(laenge), ' ');
    return s;
}

using Eintraege = std::vector<std::pair<std::string, std::int32_t>>;

class IndexUmgebung : public ::testing::Test {
protected:
    // The members declared below exist before this body runs and until the destructor's body has
    // ended, so both resets happen while the fake file system is still in place.
    IndexUmgebung() { DB_Zuruecksetzen(); }
    ~IndexUmgebung() override { DB_Zuruecksetzen(); }

    int anlegen(const std::string& name, int laenge, bool numerisch = false, bool eindeutig = false,
                int modus = 1, const std::string& ausdruck = "NAME") {
        // `fehler` starts at -1, so a call that leaves it unset fails the check instead of passing
        // as 0.
        int h = 0, fehler = -1, typ = 0, einz = eindeutig ? 1 : 0, l = laenge, num = numerisch ? 1 : 0;
        std::string a = ausdruck;
        NDX_Oeffnen(h, fehler, name, typ, einz, a, l, num, modus);
        EXPECT_EQ(fehler, 0) << name;
        return h;
    }

    // Opens an existing index; returns the handle and sets `fehler`.
    int oeffnen(const std::string& name, int& fehler, int modus = 0) {
        int h = 0, typ = 0, einz = 0, l = 0, num = 0;
        std::string a;
        NDX_Oeffnen(h, fehler, name, typ, einz, a, l, num, modus);
        return h;
    }

    int einfuegen(int h, const std::string& s, std::int32_t satz) {
        int fehler = -1;
        NDX_Einfuegen(h, fehler, s, satz);
        return fehler;
    }

    int loeschen(int h, const std::string& s, std::int32_t satz) {
        int fehler = -1;
        NDX_Loeschen(h, fehler, s, satz);
        return fehler;
    }

    struct Ergebnis {
        int fehler;
        std::string schluessel;
        std::int32_t satz;
    };
    // `s` and `satz` are copies the engine may overwrite; returning them with the code shows a
    // test both what was found and what stayed as given after an error.
    Ergebnis positionieren(int h, std::string s, int richtung, std::int32_t satz = 0) {
        int fehler = -1;
        NDX_Positionieren(h, fehler, s, satz, richtung);
        return {fehler, s, satz};
    }

    Eintraege alle(int h) {
        Eintraege e;
        int fehler = -1;
        NDX_Durchlaufen(h, fehler, [&](const std::string& s, std::int32_t n) {
            e.emplace_back(s, n);
            return true;
        });
        EXPECT_EQ(fehler, 0);
        return e;
    }

    std::vector<std::string> pruefen(int h) {
        int fehler = -1;
        auto p = NDX_Pruefen(h, fehler);
        EXPECT_EQ(fehler, 0);
        return p;
    }

    void schliessen(int& h) {
        int fehler = -1;
        NDX_Schliessen(h, fehler);
        EXPECT_EQ(fehler, 0);
    }

    static std::uint32_t le32an(const std::vector<std::uint8_t>& b, std::size_t pos) {
        // at() checks the last of the four bytes before the pointer goes back to the first:
        // position 510 in a 512-byte file throws instead of reading past the end.
        return le32(&b.at(pos + 3) - 3);
    }

    platform::TestPlattform plattform_;
    // `fs_` comes before `sicherung_`, which is constructed from it and destroyed first.
    SpeicherDateisystem fs_;
    DateisystemSicherung sicherung_{fs_};
};

}  // namespace dbf_engine::test
