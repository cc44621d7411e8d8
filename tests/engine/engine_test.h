// Shared fixture of the engine tests: an in-memory file system, a fixed clock (2026-12-21) and a
// fresh engine per test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dbf_engine.h"
#include "platform/fakes.h"

namespace dbf_engine::test {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : sicherung_(mfs) { DB_Zuruecksetzen(); }
    ~EngineTest() override { DB_Zuruecksetzen(); }

    // Creates a table from field definitions and returns its open handle (mode 0 action 1).
    int anlegen(const std::string& name, const std::vector<std::string>& felder, int modus = 1,
                int version = 3) {
        int h = 0, fehler = 0;
        DBF_Anlegen(name, h, felder, version, modus, fehler);
        EXPECT_EQ(fehler, 0) << name;
        return h;
    }
    int oeffnen(const std::string& name, int modus = 0, int* version = nullptr) {
        int h = 0, fehler = 0, v = 0;
        DBF_Oeffnen(h, fehler, name, v, modus);
        EXPECT_EQ(fehler, 0) << name;
        if (version) *version = v;
        return h;
    }
    void schliessen(int& h, int modus = 0) {
        int fehler = 0;
        DBF_Schliessen(h, fehler, modus);
        EXPECT_EQ(fehler, 0);
    }
    std::int32_t anhaengen(int h, std::vector<std::string> werte) {
        werte.insert(werte.begin(), "");
        int fehler = 0;
        std::int32_t nr = 0;
        DBF_SchreibeSatz(h, fehler, 0, werte, nr);
        EXPECT_EQ(fehler, 0);
        return nr;
    }
    std::vector<std::uint8_t>& bytes(const std::string& name) { return mfs.inhalt(name); }

    platform::TestPlattform plattform;
    SpeicherDateisystem mfs;

private:
    DateisystemSicherung sicherung_;
};

}  // namespace dbf_engine::test
