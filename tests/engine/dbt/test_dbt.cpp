#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/common/common.h"
#include "engine/dbt/dbt.h"
#include "platform/fakes.h"

namespace dbf_engine {
namespace {

class MemoUmgebung : public ::testing::Test {
protected:
    MemoUmgebung() { DB_Zuruecksetzen(); }
    ~MemoUmgebung() override { DB_Zuruecksetzen(); }

    int oeffnen(const std::string& name, int& fehler, int modus = 0, int typ = 3, int bloecke = 1) {
        int h = 7;
        typ_ = typ;
        bloecke_ = bloecke;
        DBT_Oeffnen(h, fehler, name, typ_, bloecke_, modus);
        return h;
    }
    int anlegen(const std::string& name, int typ = 3, int bloecke = 1, int modus = 1) {
        int fehler = -1;
        const int h = oeffnen(name, fehler, modus, typ, bloecke);
        EXPECT_EQ(fehler, 0) << name;
        return h;
    }
    // Writes `text` over the memo `blocknr` names; returns the error, `blocknr` the new block.
    int schreiben(int h, std::string& blocknr, const std::string& text) {
        int fehler = -1;
        DBT_SchreibeMemo(h, fehler, blocknr, text);
        return fehler;
    }
    std::pair<int, std::string> lesen(int h, const std::string& blocknr) {
        int fehler = -1;
        std::string text = "vorher";
        DBT_LeseMemo(h, fehler, blocknr, text);
        return {fehler, text};
    }
    void schliessen(int& h, int modus = 0) {
        int fehler = -1;
        DBT_Schliessen(h, fehler, modus);
        EXPECT_EQ(fehler, 0);
        EXPECT_EQ(h, 0);
    }
    std::vector<std::uint8_t>& bytes(const std::string& name) { return fs_.inhalt(name); }

    platform::TestPlattform plattform_;
    SpeicherDateisystem fs_;
    DateisystemSicherung sicherung_{fs_};
    int typ_ = 0, bloecke_ = 0;
};

using DbtFormat = MemoUmgebung;
using DbtFehler = MemoUmgebung;

TEST_F(DbtFormat, HalloAsTheFirstDbase3Memo) {
    int h = anlegen("KOMB");
    std::string blocknr;
    ASSERT_EQ(schreiben(h, blocknr, "Hallo"), 0);
    EXPECT_EQ(blocknr, "         1");
    schliessen(h);
    const auto& b = bytes("KOMB.DBT");
    ASSERT_EQ(b.size(), 1024u);
    EXPECT_EQ(le32(&b[0]), 2u) << "next block";
    EXPECT_EQ(le32(&b[20]), 512u) << "block size";
    for (std::size_t i = 4; i < 512; ++i) {
        if (i < 20 || i >= 24) {
            ASSERT_EQ(b[i], 0) << i;
        }
    }
    EXPECT_EQ(std::string(b.begin() + 512, b.begin() + 519), "Hallo\x1a\x1a");
    EXPECT_EQ(std::string(b.begin() + 519, b.end()), std::string(505, ' '));
}

TEST_F(DbtFormat, Dbase3BlocksKeepTheTerminatorAndReuseFittingPlaces) {
    int h = anlegen("BL");
    struct Schritt {
        const char* name;
        std::string alt;  // block number text passed in
        std::size_t laenge;
        std::string neu;  // block number expected back
        std::uint32_t naechster;
    } schritte[] = {
        {"510 characters: one block", "", 510, "         1", 2},
        {"511 characters: two blocks (both end marks)", "", 511, "         2", 4},
        {"shorter text over block 1 stays there", "1", 300, "         1", 4},
        {"longer text over block 1 moves", "         1", 600, "         4", 6},
        {"text over block 2 one byte too long for both end marks moves", "2", 1023, "         6", 9},
        {"a field that names no memo appends", "0", 5, "         9", 10},
    };
    std::map<std::string, std::string> inhalt;
    for (const auto& s : schritte) {
        std::string blocknr = s.alt;
        const std::string text(s.laenge, static_cast<char>('a' + s.laenge % 26));
        ASSERT_EQ(schreiben(h, blocknr, text), 0) << s.name;
        EXPECT_EQ(blocknr, s.neu) << s.name;
        EXPECT_EQ(le32(&bytes("BL.DBT")[0]), s.naechster) << s.name;
        inhalt[blocknr] = text;
    }
    inhalt.erase("         1");  // block 1 was rewritten by step 3; step 4 left it alone
    for (const auto& [blocknr, text] : inhalt)
        EXPECT_EQ(lesen(h, blocknr), std::make_pair(0, text)) << blocknr;
    EXPECT_EQ(lesen(h, "1").second, std::string(300, 'a' + 300 % 26))
        << "the moved memo's old place is left as it was";
    schliessen(h);
}

TEST_F(DbtFormat, Dbase3ReadErrors) {
    int h = anlegen("LE");
    std::string blocknr;
    ASSERT_EQ(schreiben(h, blocknr, "Text"), 0);
    EXPECT_EQ(lesen(h, "0").first, 113);
    EXPECT_EQ(lesen(h, "").first, 113);
    EXPECT_EQ(lesen(h, "2").first, 113) << "at the next block";
    EXPECT_EQ(lesen(h, "99999999999").first, 113);
    EXPECT_EQ(lesen(h, "-1").first, 113);
    schliessen(h);
    // A memo without its terminator: next block 3, two blocks of letters.
    std::vector<std::uint8_t> b(3 * 512, 'x');
    std::fill(b.begin(), b.begin() + 512, 0);
    setzeLe32(&b[0], 3);
    setzeLe32(&b[20], 512);
    fs_.ablegen("OHNE.DBT", b);
    int fehler = -1;
    h = oeffnen("OHNE.DBT", fehler);
    ASSERT_EQ(fehler, 0);
    EXPECT_EQ(typ_, 3);
    auto [f, text] = lesen(h, "1");
    EXPECT_EQ(f, 113);
    EXPECT_EQ(text, std::string(1024, 'x')) << "as far as concatenated";
    schliessen(h);
}

// A header whose next block is 0 or beyond the file would send the next memo over another one.
TEST_F(DbtFehler, Dbase3NextBlockOutsideTheFileIsDamage) {
    for (std::uint32_t naechster : {0u, 9u}) {
        std::vector<std::uint8_t> b(3 * 512, ' ');
        std::fill(b.begin(), b.begin() + 512, 0);
        setzeLe32(&b[0], naechster);
        setzeLe32(&b[20], 512);
        std::memcpy(&b[512], "Montag\x1a", 7);
        std::memcpy(&b[1024], "Dienstag\x1a", 9);
        fs_.ablegen("KAPUTT.DBT", b);
        int fehler = -1;
        int h = oeffnen("KAPUTT.DBT", fehler);
        ASSERT_EQ(fehler, 0);
        std::string blocknr;
        EXPECT_EQ(schreiben(h, blocknr, "Mittwoch"), 113) << naechster;
        EXPECT_FALSE(DBT_Pruefen(h, fehler, {}).empty()) << naechster;
        schliessen(h);
        EXPECT_EQ(bytes("KAPUTT.DBT"), b) << "nothing written through a damaged header";
    }
}

TEST_F(DbtFormat, Dbase4Memos) {
    int h = anlegen("memo4.dbt", 4, 2);
    EXPECT_EQ(typ_, 4);
    std::string blocknr = "0";
    ASSERT_EQ(schreiben(h, blocknr, "Hallo"), 0);
    EXPECT_EQ(blocknr, "0000000001");
    std::string zweiter;
    ASSERT_EQ(schreiben(h, zweiter, std::string(2000, 'z')), 0);
    EXPECT_EQ(zweiter, "0000000002") << "1024-byte blocks";
    ASSERT_EQ(schreiben(h, blocknr, "Hallo Welt"), 0);
    EXPECT_EQ(blocknr, "0000000001") << "fits its block";
    schliessen(h);
    const auto& b = bytes("memo4.dbt");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "memo4   ");
    EXPECT_EQ(le32(&b[20]), 1024u);
    EXPECT_EQ(le32(&b[0]), 4u) << "after the used blocks";
    const std::uint8_t kopf[] = {0xFF, 0xFF, 8, 0, 18, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(kopf), std::end(kopf), b.begin() + 1024));
    EXPECT_EQ(std::string(b.begin() + 1032, b.begin() + 1042), "Hallo Welt");
    EXPECT_TRUE(std::all_of(b.begin() + 1042, b.begin() + 2048, [](auto c) { return c == 0; }));

    int fehler = -1;
    h = oeffnen("MEMO4.DBT", fehler);
    ASSERT_EQ(fehler, 0);
    EXPECT_EQ(typ_, 4);
    EXPECT_EQ(bloecke_, 2);
    EXPECT_EQ(lesen(h, "0000000001"), std::make_pair(0, std::string("Hallo Welt")));
    EXPECT_EQ(lesen(h, zweiter), std::make_pair(0, std::string(2000, 'z')));
    EXPECT_EQ(schreiben(h, zweiter, std::string(32768, 'x')), 110) << "longer than a dBASE IV memo can be";
    EXPECT_EQ(zweiter, "0000000002");
    schliessen(h);
}

TEST_F(DbtFormat, Dbase4BlockHeaders) {
    auto datei = [](std::uint32_t laenge, std::uint8_t sig) {
        std::vector<std::uint8_t> b(3 * 512, 0);
        setzeLe32(&b[0], 3);
        setzeLe32(&b[20], 512);
        std::memcpy(&b[8], "IV      ", 8);
        b[512] = sig;
        b[513] = 0xFF;
        b[514] = 8;
        setzeLe32(&b[516], laenge);
        std::memset(&b[520], 'q', 1024 - 8);
        return b;
    };
    struct Fall {
        const char* name;
        std::vector<std::uint8_t> b;
        int fehler;
        std::string text;
    } faelle[] = {
        {"length 8 is empty", datei(8, 0xFF), 0, ""},
        {"length 12", datei(12, 0xFF), 0, "qqqq"},
        {"no signature", datei(12, 0xFE), 113, ""},
        {"length below 8", datei(7, 0xFF), 113, ""},
        {"length over 32767 + 8", datei(32776, 0xFF), 113, ""},
        {"length beyond the file", datei(5000, 0xFF), 113, ""},
    };
    for (const auto& f : faelle) {
        fs_.ablegen("IV.DBT", f.b);
        int fehler = -1;
        int h = oeffnen("IV.DBT", fehler);
        ASSERT_EQ(fehler, 0) << f.name;
        EXPECT_EQ(typ_, 4) << f.name << ": own base name in the header";
        EXPECT_EQ(lesen(h, "1"), std::make_pair(f.fehler, f.text)) << f.name;
        EXPECT_EQ(lesen(h, "0").first, 113) << f.name;
        EXPECT_EQ(lesen(h, "5").first, 113) << f.name;
        schliessen(h);
    }
}

TEST_F(DbtFormat, FormatDetectionOnOpening) {
    auto kopf = [](std::uint32_t naechster, std::uint32_t groesse, const char* name, bool block1IV) {
        std::vector<std::uint8_t> b(2 * 512, ' ');
        std::fill(b.begin(), b.begin() + 512, 0);
        setzeLe32(&b[0], naechster);
        setzeLe32(&b[20], groesse);
        std::memcpy(&b[8], name, std::strlen(name));
        if (block1IV) b[512] = b[513] = 0xFF;
        return b;
    };
    struct Fall {
        const char* name;
        std::vector<std::uint8_t> b;
        int fehler, typ, bloecke;
    } faelle[] = {
        {"plain dBASE III", kopf(2, 512, "", false), 0, 3, 0},
        {"block 1 with a dBASE IV header", kopf(2, 512, "", true), 0, 4, 1},
        {"first block is the next one: no memo yet", kopf(1, 512, "", true), 0, 3, 0},
        {"block size 2048", kopf(2, 2048, "", false), 0, 4, 4},
        {"own name, block size 512", kopf(2, 512, "erkenn", false), 0, 4, 1},
        {"other name", kopf(2, 512, "anders", false), 0, 3, 0},
        {"own name, 33 blocks", kopf(2, 33 * 512, "ERKENN", false), 113, 0, 0},
        {"own name, block size not a multiple of 512", kopf(2, 700, "ERKENN", false), 113, 0, 0},
        {"own name, block size 0", kopf(2, 0, "ERKENN", false), 0, 4, 1},
        {"own name, marked dBASE III",
         [&] {
             auto b = kopf(2, 512, "erkenn", false);
             b[16] = 3;
             return b;
         }(),
         0, 3, 0},
        {"short header", std::vector<std::uint8_t>(100, 0), 113, 0, 0},
    };
    for (const auto& f : faelle) {
        fs_.ablegen("erkenn.dbt", f.b);
        int fehler = -1;
        int h = oeffnen("erkenn.dbt", fehler, 0, -1, 0);
        EXPECT_EQ(fehler, f.fehler) << f.name;
        if (fehler != 0) {
            EXPECT_EQ(h, 0) << f.name;
            continue;
        }
        EXPECT_EQ(typ_, f.typ) << f.name;
        EXPECT_EQ(bloecke_, f.bloecke) << f.name;
        schliessen(h);
    }
}

TEST_F(DbtFehler, OpenErrorsChangeNothing) {
    int h = anlegen("DA");
    std::string b;
    ASSERT_EQ(schreiben(h, b, "bleibt"), 0);
    schliessen(h);
    const auto original = bytes("DA.DBT");
    struct Fall {
        const char* name;
        std::string datei;
        int modus, typ, bloecke, fehler;
    } faelle[] = {
        {"missing", "FEHLT", 0, 3, 1, 53},
        {"action 3", "DA", 3, 3, 1, 117},
        {"create over existing", "DA", 1, 3, 1, 105},
        {"33 blocks", "DA", 2, 4, 33, 113},
        {"read only with deferred writes", "DA", 12, 3, 1, 117},
    };
    for (const auto& f : faelle) {
        int fehler = -1;
        EXPECT_EQ(oeffnen(f.datei, fehler, f.modus, f.typ, f.bloecke), 0) << f.name;
        EXPECT_EQ(fehler, f.fehler) << f.name;
        EXPECT_EQ(bytes("DA.DBT"), original) << f.name;
    }
    EXPECT_FALSE(fs_.existiert("FEHLT.DBT"));
}

TEST_F(DbtFehler, ReadOnlyHandlesWriteNothing) {
    int h = anlegen("RO", 3, 1, 1 + 4);
    std::string b;
    ASSERT_EQ(schreiben(h, b, "eins"), 0);
    // Deferred: the header waits for close (and the memo with it, collected for one write).
    const auto offen = bytes("RO.DBT");
    EXPECT_TRUE(offen.size() < 4 || le32(&offen[0]) == 0u);
    schliessen(h);
    EXPECT_EQ(le32(&bytes("RO.DBT")[0]), 2u);
    const auto original = bytes("RO.DBT");
    int fehler = -1;
    h = oeffnen("RO.DBT", fehler, 8);
    ASSERT_EQ(fehler, 0);
    EXPECT_EQ(schreiben(h, b, "zwei"), 105);
    EXPECT_EQ(lesen(h, b), std::make_pair(0, std::string("eins")));
    schliessen(h);
    EXPECT_EQ(bytes("RO.DBT"), original);
}

TEST_F(DbtFehler, CloseWithoutTheHeaderAndBadHandles) {
    int h = anlegen("OHNE");
    schliessen(h);
    int fehler = -1;
    h = oeffnen("OHNE", fehler, 4);
    std::string b;
    ASSERT_EQ(schreiben(h, b, "Text"), 0);
    schliessen(h, 2);
    EXPECT_EQ(le32(&bytes("OHNE.DBT")[0]), 1u) << "modus 2 keeps the header as it was";
    DBT_LeseMemo(3, fehler, b, b);
    EXPECT_EQ(fehler, 52);
    DBT_Schliessen(h, fehler, 0);
    EXPECT_EQ(fehler, 52);
    std::vector<int> offen;
    for (int i = 0; i < 10; ++i) offen.push_back(anlegen("M" + std::to_string(i)));
    EXPECT_EQ(oeffnen("M0", fehler), 0);
    EXPECT_EQ(fehler, 101);
    for (int& o : offen) schliessen(o);
}

TEST_F(DbtFehler, CheckNamesBadAndSharedReferences) {
    int h = anlegen("PR");
    std::string a, b, c;
    ASSERT_EQ(schreiben(h, a, std::string(700, 'a')), 0);  // blocks 1-2
    ASSERT_EQ(schreiben(h, b, "b"), 0);                    // block 3
    int fehler = -1;
    EXPECT_TRUE(DBT_Pruefen(h, fehler, {a, b, "", "         0"}).empty());
    EXPECT_EQ(fehler, 0);
    const auto probleme = DBT_Pruefen(h, fehler, {a, b, "2", "9", b});
    ASSERT_EQ(probleme.size(), 3u);
    EXPECT_NE(probleme[0].find("\"9\""), std::string::npos) << probleme[0];
    EXPECT_NE(probleme[1].find("auch von"), std::string::npos) << probleme[1];
    EXPECT_NE(probleme[2].find("liegt im Memo"), std::string::npos) << probleme[2];
    schliessen(h);
}

TEST_F(MemoUmgebung, SharedHandlesSeeEachOthersMemos) {
    int a = anlegen("TEIL", 3, 1, 1 + 16);
    int fehler = -1;
    int b = oeffnen("TEIL", fehler, 16);
    ASSERT_EQ(fehler, 0);
    std::string x, y;
    ASSERT_EQ(schreiben(a, x, "von a"), 0);
    ASSERT_EQ(schreiben(b, y, "von b"), 0);
    EXPECT_EQ(y, "         2") << "b re-read the header before appending";
    EXPECT_EQ(lesen(a, y), std::make_pair(0, std::string("von b")));
    std::unique_ptr<Datei> fremd;
    ASSERT_EQ(fs_.oeffnen("TEIL.DBT", Zugriff::LesenSchreiben, Teilen::Alle, false, fremd), 0);
    ASSERT_EQ(fremd->sperren(0, BIS_ENDE), 0);
    EXPECT_EQ(schreiben(a, x, "gesperrt"), 5);
    EXPECT_EQ(x, "         1");
    ASSERT_EQ(fremd->entsperren(0, BIS_ENDE), 0);
    EXPECT_EQ(schreiben(a, x, "frei"), 0);
    schliessen(a);
    schliessen(b);
}

// Random writes and rewrites against a map of block number -> text, for both formats.
TEST_F(MemoUmgebung, RandomWritesReadBackAndNeverOverlap) {
    for (auto [typ, bloecke] : {std::pair{3, 1}, std::pair{4, 1}, std::pair{4, 4}}) {
        SCOPED_TRACE("type " + std::to_string(typ) + ", blocks " + std::to_string(bloecke));
        const std::string name = "ZUFALL" + std::to_string(typ) + std::to_string(bloecke);
        int h = anlegen(name, typ, bloecke, 1 + (typ == 4 ? 4 : 0));
        std::mt19937 rng(7);
        std::map<std::string, std::string> modell;
        std::vector<std::string> felder(40);  // the memo fields of 40 records
        for (int i = 0; i < 600; ++i) {
            std::string& feld = felder[rng() % felder.size()];
            const std::size_t laenge = rng() % 4 == 0 ? rng() % 5000 : rng() % 600;
            std::string text(laenge, ' ');
            for (char& c : text) c = static_cast<char>('A' + rng() % 26);
            const std::string alt = feld;
            ASSERT_EQ(schreiben(h, feld, text), 0);
            if (feld != alt) modell.erase(alt);
            modell[feld] = text;
        }
        for (const auto& [blocknr, text] : modell)
            ASSERT_EQ(lesen(h, blocknr), std::make_pair(0, text)) << blocknr;
        int fehler = -1;
        EXPECT_EQ(DBT_Pruefen(h, fehler, felder), std::vector<std::string>{});
        schliessen(h);
        h = oeffnen(name, fehler);
        ASSERT_EQ(fehler, 0);
        for (const auto& [blocknr, text] : modell)
            ASSERT_EQ(lesen(h, blocknr), std::make_pair(0, text)) << blocknr;
        schliessen(h);
    }
}

// The Nth file operation of a sequence of memo writes fails, for every N.
TEST_F(MemoUmgebung, EveryFailedWriteIsReportedAndEarlierMemosStayReadable) {
    for (bool teilweise : {false, true}) {
        bool ohneAusfall = false;
        for (long n = 1; !ohneAusfall; ++n) {
            SCOPED_TRACE("failing operation " + std::to_string(n) + (teilweise ? ", torn" : ""));
            SpeicherDateisystem platte;
            FehlerPlan plan;
            plan.ausloeser = n;
            plan.teilweise = teilweise;
            std::map<std::string, std::string> fertig;
            bool fehlgeschlagen = false;
            {
                FehlerDateisystem fehlerhaft(platte, plan);
                DateisystemSicherung s(fehlerhaft);
                DB_Zuruecksetzen();
                int fehler = -1;
                int h = oeffnen("AUS", fehler, 1);
                fehlgeschlagen = fehler != 0;
                std::vector<std::string> felder(5);
                for (int i = 0; i < 30 && !fehlgeschlagen; ++i) {
                    std::string& feld = felder[static_cast<std::size_t>(i) % felder.size()];
                    const std::string alt = feld, text(static_cast<std::size_t>(i * 97 % 1300), 'a' + i % 26);
                    DBT_SchreibeMemo(h, fehler, feld, text);
                    if (fehler != 0) {
                        fehlgeschlagen = true;
                        EXPECT_EQ(feld, alt) << "a failed write leaves the field alone";
                        fertig.erase(alt);  // it may have been overwritten in place
                    } else {
                        if (feld != alt) fertig.erase(alt);
                        fertig[feld] = text;
                    }
                }
                if (h != 0) {
                    DBT_Schliessen(h, fehler, 1);
                    fehlgeschlagen = fehlgeschlagen || fehler != 0;
                }
                DB_Zuruecksetzen();
            }
            EXPECT_EQ(fehlgeschlagen, plan.ausgeloest);
            ohneAusfall = !plan.ausgeloest;
            if (!platte.existiert("AUS.DBT") || platte.inhalt("AUS.DBT").size() < 512) continue;
            DateisystemSicherung s(platte);
            int fehler = -1;
            int h = oeffnen("AUS", fehler);
            ASSERT_EQ(fehler, 0);
            if (!teilweise) {
                for (const auto& [blocknr, text] : fertig)
                    EXPECT_EQ(lesen(h, blocknr), std::make_pair(0, text));
            }
            schliessen(h);
        }
    }
}

// Deferred writes collect appended memos: read back in between, all there after close, in both
// formats; and whichever write fails, the header never counts blocks the file does not hold.
TEST_F(MemoUmgebung, DeferredMemosAreCollectedAndTheHeaderFollowsThem) {
    for (int typ : {3, 4}) {
        SCOPED_TRACE(typ);
        bool ohneAusfall = false;
        for (long n = 1; !ohneAusfall; ++n) {
            SpeicherDateisystem platte;
            FehlerPlan plan;
            plan.ausloeser = n;
            std::vector<std::pair<std::string, std::string>> memos;
            {
                FehlerDateisystem fehlerhaft(platte, plan);
                DateisystemSicherung s(fehlerhaft);
                DB_Zuruecksetzen();
                int fehler = -1, bloecke = 1, t = typ;
                int h = 0;
                DBT_Oeffnen(h, fehler, "GESAMMELT", t, bloecke, 1 + 4);
                for (int i = 0; i < 200 && fehler == 0; ++i) {
                    std::string b,
                        text(static_cast<std::size_t>(100 + i * 37 % 900), static_cast<char>('a' + i % 26));
                    DBT_SchreibeMemo(h, fehler, b, text);
                    if (fehler == 0) memos.emplace_back(b, text);
                    if (fehler == 0 && i == 150) {
                        std::string gelesen;
                        DBT_LeseMemo(h, fehler, memos[20].first, gelesen);
                        if (fehler == 0) {
                            EXPECT_EQ(gelesen, memos[20].second);
                        }
                    }
                }
                if (h != 0) DBT_Schliessen(h, fehler, 1);
                DB_Zuruecksetzen();
            }
            ohneAusfall = !plan.ausgeloest;
            if (!platte.existiert("GESAMMELT.DBT")) continue;
            const auto& bytes = platte.inhalt("GESAMMELT.DBT");
            if (bytes.size() < 512) continue;
            EXPECT_LE(le32(&bytes[0]), (bytes.size() + 511) / 512) << "failing operation " << n;
            if (ohneAusfall) {
                DateisystemSicherung s(platte);
                int fehler = -1;
                int h = oeffnen("GESAMMELT", fehler);
                ASSERT_EQ(fehler, 0);
                ASSERT_EQ(memos.size(), 200u);
                for (const auto& [b, text] : memos) EXPECT_EQ(lesen(h, b), std::make_pair(0, text));
                schliessen(h);
            }
        }
    }
}

// A reader that keeps pieces of the file sees what another handle of this program writes in place,
// and what it writes itself.
TEST_F(MemoUmgebung, KeptPiecesFollowEveryWriteOfThisProgram) {
    int schreiber = anlegen("GETEILT");
    std::vector<std::string> b(40);
    for (std::size_t i = 0; i < b.size(); ++i)
        ASSERT_EQ(schreiben(schreiber, b[i], std::string(300, static_cast<char>('a' + i % 26))), 0);
    int fehler = -1;
    int leser = oeffnen("GETEILT", fehler);
    ASSERT_EQ(fehler, 0);
    for (int runde = 0; runde < 2; ++runde)
        for (std::size_t i = 0; i < b.size(); ++i)
            EXPECT_EQ(lesen(leser, b[i]).second, std::string(300, static_cast<char>('a' + i % 26)));
    std::string neu = b[7];
    ASSERT_EQ(schreiben(schreiber, neu, "anders"), 0);
    EXPECT_EQ(neu, b[7]) << "rewritten in place";
    EXPECT_EQ(lesen(leser, b[7]), std::make_pair(0, std::string("anders")));
    ASSERT_EQ(schreiben(leser, b[8], "vom Leser"), 0);
    EXPECT_EQ(lesen(leser, b[8]), std::make_pair(0, std::string("vom Leser")));
    schliessen(leser);
    schliessen(schreiber);
}

// Memo files read and written by Perl's XBase::Memo; skipped when the module is missing.
class DbtAustausch : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("perl -MXBase -e1 2>/dev/null") != 0) GTEST_SKIP() << "Perl XBase not installed";
        dir_ = std::filesystem::path(VITANOR_BINARY_DIR) / "test-tmp" /
               (std::string("dbt-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        DB_Zuruecksetzen();
    }
    void TearDown() override {
        DB_Zuruecksetzen();
        std::filesystem::remove_all(dir_);
    }
    std::string perl(const std::string& skript) {
        const auto pfad = dir_ / "skript.pl";
        std::ofstream(pfad) << "use XBase::Memo;\n" << skript;
        std::string aus;
        if (FILE* p = popen(("perl " + pfad.string() + " 2>&1").c_str(), "r")) {
            char puffer[4096];
            for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, p)) > 0;) aus.append(puffer, n);
            pclose(p);
        }
        return aus;
    }
    std::filesystem::path dir_;
};

// A memo file both write into, as when another program adds a remark to our day table: the other
// reader takes the end mark from the file's last memo, so ours must carry the same two bytes 26.
TEST_F(DbtAustausch, OurMemosReadThereAfterTheyAppendedOne) {
    const std::string datei = (dir_ / "beide.dbt").string();
    int h = 0, fehler = -1, t = 3, bloecke = 1;
    DBT_Oeffnen(h, fehler, datei, t, bloecke, 1);
    ASSERT_EQ(fehler, 0);
    std::vector<std::string> felder(2), texte = {"Hallo", std::string(510, 'L')};
    for (std::size_t i = 0; i < felder.size(); ++i) {
        DBT_SchreibeMemo(h, fehler, felder[i], texte[i]);
        ASSERT_EQ(fehler, 0);
    }
    DBT_Schliessen(h, fehler, 0);
    std::string skript = "my $m = XBase::Memo->new('" + datei + "', dbf_version => 3) or die;\n"
                         "my $ihr = $m->write_record(-1, 'M', 'Ihrer');\n"
                         "$m = XBase::Memo->new('" + datei + "', dbf_version => 3) or die;\n";
    for (const auto& f : felder) skript += "print $m->read_record(" + f + " - 1), \"|\";\n";
    skript += "print $m->read_record($ihr), \"|\";\n";
    EXPECT_EQ(perl(skript), texte[0] + "|" + texte[1] + "|Ihrer|");
}

TEST_F(DbtAustausch, OurMemosReadThereAndTheirsHere) {
    for (int typ : {3, 4}) {
        SCOPED_TRACE(typ);
        const std::string unsere = (dir_ / ("unser" + std::to_string(typ) + ".dbt")).string();
        int h = 0, fehler = -1, t = typ, bloecke = 1;
        DBT_Oeffnen(h, fehler, unsere, t, bloecke, 1);
        ASSERT_EQ(fehler, 0);
        std::vector<std::string> felder(3), texte = {"Hallo", std::string(1500, 'L'), "Tschüss"};
        for (std::size_t i = 0; i < felder.size(); ++i) {
            DBT_SchreibeMemo(h, fehler, felder[i], texte[i]);
            ASSERT_EQ(fehler, 0);
        }
        DBT_Schliessen(h, fehler, 0);
        std::string skript = "my $m = XBase::Memo->new('" + unsere + "', dbf_version => " +
                             std::to_string(typ) + ") or die XBase::Memo->errstr;\n";
        for (const auto& f : felder) skript += "print $m->read_record(" + f + " - 1), \"|\";\n";
        EXPECT_EQ(perl(skript), texte[0] + "|" + texte[1] + "|" + texte[2] + "|");

        const std::string ihre = (dir_ / ("ihr" + std::to_string(typ) + ".dbt")).string();
        const std::string ausgabe =
            perl("XBase::Memo->new()->create(name => '" + ihre + "', version => " + std::to_string(typ) +
                 ", dbf_filename => 'ihr" + std::to_string(typ) +
                 "') or die 'create';\n"
                 "my $m = XBase::Memo->new('" +
                 ihre + "', dbf_version => " + std::to_string(typ) +
                 ") or die;\n"
                 "print $m->write_record(-1, 'M', 'Erster') + 1, ' ';\n"
                 "print $m->write_record(-1, 'M', 'x' x 1200) + 1, ' ';\n"
                 "print $m->write_record(-1, 'M', 'Dritter') + 1;\n");
        std::istringstream zahlen(ausgabe);
        std::vector<std::string> bloecke3(3);
        for (auto& b : bloecke3) {
            zahlen >> b;
            ASSERT_TRUE(zahlen && b.find_first_not_of("0123456789") == std::string::npos) << ausgabe;
        }
        DBT_Oeffnen(h, fehler, ihre, t, bloecke, 0);
        ASSERT_EQ(fehler, 0);
        EXPECT_EQ(t, typ);
        const std::vector<std::string> erwartet = {"Erster", std::string(1200, 'x'), "Dritter"};
        for (std::size_t i = 0; i < 3; ++i) {
            std::string text;
            DBT_LeseMemo(h, fehler, bloecke3[i], text);
            EXPECT_EQ(fehler, 0) << bloecke3[i];
            EXPECT_EQ(text, erwartet[i]) << bloecke3[i];
        }
        DBT_Schliessen(h, fehler, 0);
    }
}

}  // namespace
}  // namespace dbf_engine
