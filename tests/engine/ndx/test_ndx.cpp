/*
 * Drives the index engine through its NDX_ calls and compares the outcome with expected error
 * codes, entries and file bytes. The tests create an index or lay hand-built pages in the
 * in-memory file system, change or search it through a handle, then look at the tree by traversal,
 * by the engine's own check or by reading raw 512-byte pages. A handle keeps its position between
 * calls, so the step codes 1 and -1 depend on the search before them. Modes are sums: 0 opens, 1
 * creates, 2 creates over an existing file, 3 empties; 4 defers writes, 8 is read only, 16 shares
 * the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <set>

#include "engine/ndx/ndx_format.h"
#include "ndx_umgebung.h"

namespace dbf_engine::test {
namespace {

using NdxFormat = IndexUmgebung;
using NdxSuche = IndexUmgebung;
using NdxFehler = IndexUmgebung;

// An entry is 8 bytes of child pointer and record number plus the key, rounded up to a multiple of
// 4: length 10 gives 18, so 20. The maximum is what fits in 512 bytes beside the 4-byte key count
// and a closing 4-byte pointer: 504 / 20 = 25, and 504 / 12 = 42 for length 1.
TEST_F(NdxFormat, NewHeaderPerKeyLength) {
    struct Fall {
        int laenge;
        bool numerisch;
        int eintrag, maximum, gespeicherteLaenge;
    } faelle[] = {{10, false, 20, 25, 10},
                  {8, false, 16, 31, 8},
                  {100, false, 108, 4, 100},
                  {1, false, 12, 42, 1},
                  {8, true, 16, 31, 8}};
    for (const auto& f : faelle) {
        const std::string name = "L" + std::to_string(f.laenge) + (f.numerisch ? "N" : "C") + ".NDX";
        int h = anlegen(name, f.laenge, f.numerisch, true, 1, "DATUM");
        schliessen(h);
        // An index closed without an insertion consists of the header page alone, although that
        // header already names page 1 as root and page 2 as next free.
        const auto& b = fs_.inhalt(name);
        ASSERT_EQ(b.size(), 512u) << "the root page is not written";
        EXPECT_EQ(le32an(b, 0), 1u);
        EXPECT_EQ(le32an(b, 4), 2u);
        EXPECT_EQ(le16(&b[12]), f.gespeicherteLaenge);
        EXPECT_EQ(le16(&b[14]), f.maximum);
        EXPECT_EQ(le16(&b[16]), f.numerisch ? 1 : 0);
        EXPECT_EQ(le16(&b[18]), f.eintrag);
        // Byte 20 is where shared handles count changes and byte 22 holds the damage mark; the OR
        // is 0 only if all three bytes are.
        EXPECT_EQ(b[20] | b[21] | b[22], 0);
        EXPECT_EQ(b[23], 1);
        // The explicit length 6 takes in the zero byte after the text, so the terminator in the
        // file is checked too.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[24]), 6), std::string("DATUM\0", 6));
    }
}

// With 10-byte keys a page holds 25 entries, so the 26th insertion is the first that must split.
// Page 0 is the header, 1 the old leaf, 2 the new leaf and 3 the new root, which makes four pages.
TEST_F(NdxFormat, TwentySixKeysSplitTheRootLeaf) {
    int h = anlegen("SPLIT", 10);
    for (int i = 1; i <= 26; ++i) ASSERT_EQ(einfuegen(h, taste("K" + std::to_string(100 + i), 10), i), 0);
    schliessen(h);

    const auto& b = fs_.inhalt("SPLIT.NDX");
    ASSERT_EQ(b.size(), 4u * 512);
    EXPECT_EQ(le32an(b, 0), 3u) << "root";
    EXPECT_EQ(le32an(b, 4), 4u) << "next free page";
    // Entries count from 1 and follow the 4-byte key count: eintrag(2, 14) is 1024 + 4 + 13 * 20 =
    // 1288. An entry holds the child page at +0, the record number at +4 and the key at +8.
    auto eintrag = [&](int seite, int i) { return static_cast<std::size_t>(seite) * 512 + 4 + (i - 1) * 20; };
    auto schluessel = [&](int seite, int i) {
        return std::string(reinterpret_cast<const char*>(&b[eintrag(seite, i) + 8]), 10);
    };
    // Old page keeps 13, new page gets 13 followed by a zero pointer.
    EXPECT_EQ(le32an(b, 512), 13u);
    EXPECT_EQ(le32an(b, 1024), 13u);
    // Page 1 keeps K101 to K113 and page 2 gets K114 to K126; a leaf entry carries child pointer
    // 0.
    for (int i = 1; i <= 13; ++i) {
        EXPECT_EQ(schluessel(1, i), taste("K" + std::to_string(100 + i), 10));
        EXPECT_EQ(le32an(b, eintrag(1, i)), 0u);
        EXPECT_EQ(le32an(b, eintrag(1, i) + 4), static_cast<std::uint32_t>(i));
        EXPECT_EQ(schluessel(2, i), taste("K" + std::to_string(113 + i), 10));
    }
    EXPECT_EQ(le32an(b, eintrag(2, 14)), 0u);
    // The new root: one separator (the 13th key) to page 1, the rightmost pointer to page 2.
    EXPECT_EQ(le32an(b, 1536), 1u);
    // The separator K113 is a copy of the largest key in page 1, not moved out of it, so the
    // leaves alone hold all 26 entries.
    EXPECT_EQ(le32an(b, eintrag(3, 1)), 1u);
    EXPECT_EQ(le32an(b, eintrag(3, 1) + 4), 0u) << "inner entries carry record number 0";
    EXPECT_EQ(schluessel(3, 1), taste("K113", 10));
    EXPECT_EQ(le32an(b, eintrag(3, 2)), 2u);
}

// An entry is the pair of key and record number. Inserting the same pair again succeeds without
// adding one; in a unique index a second record for a stored key gives 124, whether its number is
// higher or lower. A wrong key length gives 125, record number 0 gives 113.
TEST_F(NdxFormat, DuplicatesAndUniqueness) {
    int h = anlegen("DUP", 4);
    EXPECT_EQ(einfuegen(h, "ABCD", 5), 0);
    EXPECT_EQ(einfuegen(h, "ABCD", 5), 0);
    EXPECT_EQ(einfuegen(h, "ABCD", 3), 0);
    EXPECT_EQ(alle(h), (Eintraege{{"ABCD", 3}, {"ABCD", 5}})) << "equal keys by record number";

    int u = anlegen("UNI", 4, false, true);
    EXPECT_EQ(einfuegen(u, "ABCD", 5), 0);
    EXPECT_EQ(einfuegen(u, "ABCD", 6), 124);
    EXPECT_EQ(einfuegen(u, "ABCD", 4), 124);
    EXPECT_EQ(einfuegen(u, "ABCE", 4), 0);
    EXPECT_EQ(alle(u), (Eintraege{{"ABCD", 5}, {"ABCE", 4}}));
    EXPECT_EQ(einfuegen(h, "ABC", 1), 125);
    EXPECT_EQ(einfuegen(h, "ABCDE", 1), 125);
    EXPECT_EQ(einfuegen(h, "ABCD", 0), 113);
}

// Five entries inserted out of order. The tree order that the tests on this fixture count on is
// BROT 7, MEHL 1, MEHL 4, MILCH 2, QUARK 9.
class NdxGefuellt : public IndexUmgebung {
protected:
    void SetUp() override {
        h_ = anlegen("LEBENSM", 8);
        // A failed ASSERT_EQ leaves SetUp, and googletest then skips the test body, so no test
        // runs on a half-filled index.
        for (auto [s, n] : Eintraege{{"MEHL", 4}, {"MILCH", 2}, {"BROT", 7}, {"MEHL", 1}, {"QUARK", 9}})
            ASSERT_EQ(einfuegen(h_, taste(s, 8), n), 0);
    }
    int h_ = 0;
};

// Code 0 seeks the first key beginning with the text, -2 and 2 go to the first and last entry, 3
// to the first entry behind all equal keys, -3 to an exact key and record. An error leaves key and
// record as given. Record 0 with code -3 asks for the key alone and stays 0.
TEST_F(NdxGefuellt, SearchCodes) {
    struct Fall {
        const char* name;
        std::string schluessel;
        int richtung;
        std::int32_t satz;
        int fehler;
        std::string gefunden;
        std::int32_t gefundenSatz;
    } faelle[] = {
        {"seek prefix", "MEH", 0, 0, 0, taste("MEHL", 8), 1},
        {"seek exact", taste("MILCH", 8), 0, 0, 0, taste("MILCH", 8), 2},
        {"seek without prefix", "MEZ", 0, 0, 122, "MEZ", 0},
        {"seek past the end", "ZZ", 0, 0, 122, "ZZ", 0},
        {"first", "x", -2, 0, 0, taste("BROT", 8), 7},
        {"last", "x", 2, 0, 0, taste("QUARK", 8), 9},
        {"after equal keys", taste("MEHL", 8), 3, 0, 0, taste("MILCH", 8), 2},
        {"after the last key", taste("QUARK", 8), 3, 0, 123, taste("QUARK", 8), 0},
        {"exact found", taste("MEHL", 8), -3, 4, 0, taste("MEHL", 8), 4},
        {"exact wrong record", taste("MEHL", 8), -3, 3, 122, taste("MEHL", 8), 3},
        {"exact record 0", taste("MEHL", 8), -3, 0, 0, taste("MEHL", 8), 0},
        {"bad code", "MEHL", 4, 0, 117, "MEHL", 0},
        {"bad code", "MEHL", -4, 0, 117, "MEHL", 0},
    };
    // A text seek that finds nothing gives 122 even behind the last key, whereas code 3 gives 123
    // there. The rows contain no steps, so none depends on the position left by the one before.
    for (const auto& f : faelle) {
        auto e = positionieren(h_, f.schluessel, f.richtung, f.satz);
        EXPECT_EQ(e.fehler, f.fehler) << f.name;
        EXPECT_EQ(e.schluessel, f.gefunden) << f.name;
        EXPECT_EQ(e.satz, f.gefundenSatz) << f.name;
    }
}

// A step works from the entry last reached; without a search before it, it gives 122. Running into
// either end gives 123 and leaves the position where it was.
TEST_F(NdxGefuellt, StepsBothWaysAndStopAtTheEnds) {
    auto e = positionieren(h_, "", 1);
    EXPECT_EQ(e.fehler, 122) << "never positioned";
    ASSERT_EQ(positionieren(h_, "x", -2).fehler, 0);
    Eintraege vor;
    for (;;) {
        // The text and the 77 are markers: a successful step overwrites them, and the step past
        // QUARK must hand them back untouched.
        e = positionieren(h_, "unchanged", 1, 77);
        if (e.fehler) break;
        vor.emplace_back(e.schluessel, e.satz);
    }
    EXPECT_EQ(e.fehler, 123);
    EXPECT_EQ(e.schluessel, "unchanged");
    EXPECT_EQ(e.satz, 77);
    // BROT is missing because code -2 already stood on it and the first step goes to its
    // successor.
    EXPECT_EQ(
        vor,
        (Eintraege{
            {taste("MEHL", 8), 1}, {taste("MEHL", 8), 4}, {taste("MILCH", 8), 2}, {taste("QUARK", 8), 9}}));
    EXPECT_EQ(positionieren(h_, "", 1).fehler, 123) << "still at the end";
    // The failed steps left the position on QUARK 9, so one step back reaches MILCH 2, not QUARK
    // again.
    EXPECT_EQ(positionieren(h_, "", -1).satz, 2);
    ASSERT_EQ(positionieren(h_, "x", -2).fehler, 0);
    EXPECT_EQ(positionieren(h_, "", -1).fehler, 123);
    EXPECT_EQ(positionieren(h_, "", 1).satz, 1);
}

// Changes elsewhere in the tree do not move the position: it stays on MILCH 2 while MOHN is put
// behind it, and on MOHN while QUARK disappears. Once the current entry itself is deleted, a step
// has nothing to continue from, which gives 122 rather than the 123 of an end.
TEST_F(NdxGefuellt, StepAfterChangesContinuesFromTheLastEntry) {
    ASSERT_EQ(positionieren(h_, "MI", 0).satz, 2);
    ASSERT_EQ(einfuegen(h_, taste("MOHN", 8), 3), 0);
    EXPECT_EQ(positionieren(h_, "", 1).schluessel, taste("MOHN", 8));
    ASSERT_EQ(loeschen(h_, taste("QUARK", 8), 9), 0);
    EXPECT_EQ(positionieren(h_, "", 1).fehler, 123);
    ASSERT_EQ(loeschen(h_, taste("MOHN", 8), 3), 0);
    EXPECT_EQ(positionieren(h_, "", 1).fehler, 122) << "the last entry was deleted";
    EXPECT_EQ(loeschen(h_, taste("MOHN", 8), 3), 122);
}

// A seek in an empty index gives 123, unlike the 122 for a text not found among existing keys.
// Deleting the only entry leaves page 1 in place as root with a key count of 0, and searches treat
// it like an index never filled.
TEST_F(NdxSuche, EmptyIndexAndDeletingTheOnlyKey) {
    int h = anlegen("LEER", 5);
    EXPECT_EQ(positionieren(h, "A", 0).fehler, 123);
    EXPECT_EQ(positionieren(h, "", -2).fehler, 123);
    ASSERT_EQ(einfuegen(h, "AAAAA", 1), 0);
    ASSERT_EQ(loeschen(h, "AAAAA", 1), 0);
    EXPECT_EQ(positionieren(h, "A", 0).fehler, 123);
    schliessen(h);
    const auto& b = fs_.inhalt("LEER.NDX");
    EXPECT_EQ(le32an(b, 0), 1u);
    EXPECT_EQ(le32an(b, 512), 0u) << "root page with 0 keys";
}

// Keys that agree in their first bytes and differ later, with bytes above 127 (OEM umlauts sort
// after every ASCII letter), of a length that is no multiple of 8: seeks for prefixes of every length
// and for texts longer than the key, and code 3, must agree with the byte order of the keys.
TEST_F(NdxSuche, SeeksOrderKeysByUnsignedBytes) {
    // An entry takes 8 + 21 = 29 bytes, rounded up to 32, so a page holds 15 and the 200 keys
    // spread over many pages.
    const int laenge = 21;
    int h = anlegen("LANG", laenge);
    // Ascending as unsigned bytes: 0x41, 0x7A, 0x81, 0xE1. A comparison of signed chars would put
    // the last two before 'A'. std::string compares as unsigned bytes, so the sorted set below can
    // serve as the model.
    const std::string alphabet = {'A', 'z', '\x81', '\xE1'};
    std::mt19937 rng(7);
    auto zeichen = [&] { return alphabet[rng() % alphabet.size()]; };
    std::set<std::string> schluessel;
    while (schluessel.size() < 200) {
        std::string s(6, 'M');
        while (s.size() < static_cast<std::size_t>(laenge)) s += zeichen();
        schluessel.insert(s);
    }
    std::int32_t satz = 0;
    for (const std::string& s : schluessel) ASSERT_EQ(einfuegen(h, s, ++satz), 0);
    auto gespeichert = [&] { return *std::next(schluessel.begin(), rng() % schluessel.size()); };
    // The set is walked in ascending order when inserting, so a key's record number is its rank
    // from 1; the distance from the beginning gives the same number back.
    auto satzVon = [&](std::set<std::string>::const_iterator it) {
        return static_cast<std::int32_t>(std::distance(schluessel.cbegin(), it)) + 1;
    };
    for (int i = 0; i < 300; ++i) {
        // A stored key's prefix of 7..21 bytes, a third of them with another last byte, or the whole
        // key and one byte more.
        std::string text = gespeichert().substr(0, 7 + rng() % 16);
        // 7 + rng() % 16 is 7 to 22 and substr stops at the end of the key, so 21 and 22 both give
        // the whole key. One byte more makes a text of 22 bytes that no stored key can begin with,
        // and the seek must then give 122.
        if (text.size() == static_cast<std::size_t>(laenge) && i % 4 == 0)
            text += 'A';
        else if (i % 3 == 0)
            text.back() = zeichen();
        // If any stored keys begin with the text, the first of them is also the first key not less
        // than the text, so lower_bound names the entry the seek must return.
        const auto ab = schluessel.lower_bound(text);
        const auto e = positionieren(h, text, 0);
        if (ab != schluessel.end() && ab->compare(0, text.size(), text) == 0) {
            EXPECT_EQ(e.fehler, 0) << i;
            EXPECT_EQ(e.satz, satzVon(ab)) << i;
        } else {
            EXPECT_EQ(e.fehler, 122) << i;
        }
        // Code 3 from a stored key (every other time) or a text of the key's length.
        std::string ganz = gespeichert();
        if (i % 2) ganz.back() = zeichen();
        // upper_bound skips the key itself if it is stored; if the changed last byte made an
        // unknown key, it gives the next greater one. Code 3 must treat both cases the same way.
        const auto nach = schluessel.upper_bound(ganz);
        const auto d = positionieren(h, ganz, 3);
        EXPECT_EQ(d.fehler, nach == schluessel.end() ? 123 : 0) << i;
        if (nach != schluessel.end()) {
            EXPECT_EQ(d.satz, satzVon(nach)) << i;
        }
    }
}

// Numeric keys are ordered and compared by value, so blanks and spelling do not matter. There are
// no prefixes: code 0 takes the first value at or after the one given, so 45001 leads to 45001.5,
// and 45003, above the greatest key, fails with 123.
TEST_F(NdxSuche, NumericKeys) {
    int h = anlegen("TAGE", 8, true);
    for (auto [s, n] : Eintraege{{"45000", 1}, {" 45002", 2}, {"-3.5", 3}, {"45001.5", 4}, {"45000", 5}})
        ASSERT_EQ(einfuegen(h, s, n), 0);
    EXPECT_TRUE(pruefen(h).empty());
    struct Fall {
        std::string schluessel;
        int richtung;
        int fehler;
        std::string gefunden;
        std::int32_t satz;
    } faelle[] = {
        {"45000", 0, 0, "45000", 1},   // the caller's text when the value is the one found
        {"44999", 0, 0, " 45000", 1},  // a search returns non-negative values with a blank
        {"45001", 0, 0, " 45001.5", 4},   {"-10", 0, 0, "-3.5", 3},
        {"45003", 0, 123, "45003", 0},  // nothing at or after the value
        {"45000", 3, 0, " 45001.5", 4},   {"", 2, 0, " 45002", 2},
        {" 45000 ", -3, 0, " 45000 ", 5},
    };
    for (const auto& f : faelle) {
        // Code -3 needs a record number; 5 picks the second of the two entries with value 45000.
        auto e = positionieren(h, f.schluessel, f.richtung, f.richtung == -3 ? 5 : 0);
        EXPECT_EQ(e.fehler, f.fehler) << f.schluessel;
        EXPECT_EQ(e.schluessel, f.gefunden) << f.schluessel;
        EXPECT_EQ(e.satz, f.satz) << f.schluessel;
    }
    ASSERT_EQ(positionieren(h, "", -2).fehler, 0);
    EXPECT_EQ(positionieren(h, "", 1).schluessel, "45000") << "a step returns no blank";
    EXPECT_EQ(alle(h), (Eintraege{{"-3.5", 3}, {"45000", 1}, {"45000", 5}, {"45001.5", 4}, {"45002", 2}}));
    // The spelling differs from the inserted "45000", but value and record 5 identify the entry;
    // the one with record 1 stays.
    EXPECT_EQ(loeschen(h, "45000.0", 5), 0);
    EXPECT_EQ(alle(h).size(), 4u);
}

// A defers its writes, C gets the same insertions with immediate writes as the yardstick, and B
// serves to take the cache away from A.
TEST_F(NdxSuche, DeferredWritesReachTheFileWhenTheCacheChangesHands) {
    int a = anlegen("A", 10, false, false, 1 + 4);
    int b = anlegen("B", 10, false, false, 1);
    int c = anlegen("C", 10, false, false, 1);
    // 7919 and 1000 share no factor, so the 300 keys differ and arrive in scattered order. Each
    // round ends with C, which takes the cache from A, so the sizes agree before either index is
    // closed.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(einfuegen(a, taste("K" + std::to_string(i * 7919 % 1000), 10), i + 1), 0);
        ASSERT_EQ(einfuegen(c, taste("K" + std::to_string(i * 7919 % 1000), 10), i + 1), 0);
    }
    EXPECT_EQ(fs_.inhalt("A.NDX").size(), fs_.inhalt("C.NDX").size());
    ASSERT_EQ(einfuegen(a, taste("LETZTER", 10), 999), 0);
    // This has to be a copy, taken while A's last key still waits in the cache: a reference would
    // follow the file, and the comparison after B's insertion could find no difference.
    const auto vorher = fs_.inhalt("A.NDX");
    ASSERT_EQ(einfuegen(b, taste("X", 10), 1), 0) << "index B takes the cache: A's pages are written";
    EXPECT_NE(fs_.inhalt("A.NDX"), vorher);
    ASSERT_EQ(einfuegen(c, taste("LETZTER", 10), 999), 0);
    schliessen(a);
    schliessen(c);
    EXPECT_EQ(fs_.inhalt("A.NDX"), fs_.inhalt("C.NDX")) << "deferred and immediate writes give the same file";
    schliessen(b);
}

// Mode 3 opens an existing index, drops its entries and keeps its definition: key length,
// uniqueness and expression come back from the header. It also accepts a file with the damage
// mark, which a plain open refuses with 155.
TEST_F(NdxSuche, EmptyingForReindexing) {
    int h = anlegen("RE", 10, false, true, 1, "UPPER(NAME)");
    for (int i = 0; i < 100; ++i) ASSERT_EQ(einfuegen(h, taste(std::to_string(i), 10), i + 1), 0);
    schliessen(h);
    fs_.inhalt("RE.NDX")[22] = 1;   // damaged: re-indexing is the remedy
    // The outputs start at -1, a value none of them may end with, so the checks below show that
    // each was filled in.
    int fehler = -1, typ = -1, einz = -1, l = -1, num = -1;
    std::string a;
    NDX_Oeffnen(h, fehler, "RE.NDX", typ, einz, a, l, num, 3);
    ASSERT_EQ(fehler, 0);
    EXPECT_EQ(typ, 0);
    EXPECT_EQ(einz, 1);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(a, "UPPER(NAME)");
    EXPECT_EQ(fs_.inhalt("RE.NDX").size(), 512u);
    EXPECT_EQ(positionieren(h, "", -2).fehler, 123);
    ASSERT_EQ(einfuegen(h, taste("NEU", 10), 1), 0);
    EXPECT_EQ(alle(h), (Eintraege{{taste("NEU", 10), 1}}));
    schliessen(h);
    h = oeffnen("RE.NDX", fehler);
    EXPECT_EQ(fehler, 0) << "the damage mark went with the old tree";
    if (h) schliessen(h);
}

// Each row must fail before the file is touched. That matters most for mode 2, which with valid
// arguments would replace DA.NDX. The refused mode sums are 12 = 8 + 4, 20 = 16 + 4 and 9 = 8 + 1.
TEST_F(NdxFehler, OpenAndCreateErrors) {
    int h = anlegen("DA", 10);
    schliessen(h);
    const auto original = fs_.inhalt("DA.NDX");
    struct Fall {
        const char* name;
        std::string datei;
        int modus, laenge;
        std::string ausdruck;
        int fehler;
        int numerisch = 0;
    } faelle[] = {
        {"missing", "FEHLT", 0, 10, "", 53},
        {"missing, emptying", "FEHLT", 3, 10, "", 53},
        {"create over existing", "DA", 1, 10, "", 105},
        {"expression too long", "DA", 2, 10, std::string(221, 'X'), 121},
        {"key length 0", "DA", 2, 0, "", 125},
        {"key length 101", "DA", 2, 101, "", 125},
        {"numeric key of length 5", "DA", 2, 5, "", 125, 1},
        {"numeric key of length 10", "DA", 2, 10, "", 125, 1},
        {"read only with deferred writes", "DA", 12, 10, "", 117},
        {"shared with deferred writes", "DA", 20, 10, "", 117},
        {"create read only", "DA", 9, 10, "", 117},
    };
    for (const auto& f : faelle) {
        // The handle starts at 7, so the 0 expected later shows that the engine cleared it on
        // failure.
        int hh = 7, fehler = -1, typ = 0, einz = 0, l = f.laenge, num = f.numerisch;
        std::string a = f.ausdruck;
        NDX_Oeffnen(hh, fehler, f.datei, typ, einz, a, l, num, f.modus);
        EXPECT_EQ(fehler, f.fehler) << f.name;
        EXPECT_EQ(hh, 0) << f.name;
        EXPECT_EQ(fs_.inhalt("DA.NDX"), original) << f.name << ": nothing changed on disk";
    }
    EXPECT_FALSE(fs_.existiert("FEHLT.NDX"));
}

TEST_F(NdxFehler, DamagedHeaders) {
    // The base header describes 10-byte keys in 20-byte entries, 25 to a page, with root 1 and
    // next free page 2. `aendern` changes one field of it, and the unchanged row "sound" shows
    // that the base is accepted, so the error of a changed row comes from that field.
    auto kopf = [](auto aendern) {
        std::vector<std::uint8_t> b(512, 0);
        setzeLe32(&b[0], 1);
        setzeLe32(&b[4], 2);
        setzeLe16(&b[12], 10);
        setzeLe16(&b[14], 25);
        setzeLe16(&b[18], 20);
        aendern(b);
        return b;
    };
    // 42 entries of 20 bytes need 840 bytes, more than a page; a 13-byte key needs an entry of at
    // least 21; root 9 lies beyond next free page 2; and 112 is above the 108 that a 100-byte key
    // takes. The mark gives 155, a header that contradicts itself gives 120.
    struct Fall {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int fehler;
    } faelle[] = {
        {"sound", kopf([](auto&) {}), 0},
        {"damage mark", kopf([](auto& b) { b[22] = 1; }), 155},
        {"entry size 8", kopf([](auto& b) { setzeLe16(&b[18], 8); }), 120},
        {"entry size 112", kopf([](auto& b) { setzeLe16(&b[18], 112); }), 120},
        {"43 keys per page", kopf([](auto& b) { setzeLe16(&b[14], 43); }), 120},
        {"keys do not fit the page", kopf([](auto& b) { setzeLe16(&b[14], 42); }), 120},
        {"key longer than entry", kopf([](auto& b) { setzeLe16(&b[12], 13); }), 120},
        {"root 0", kopf([](auto& b) { setzeLe32(&b[0], 0); }), 120},
        {"root beyond the pages", kopf([](auto& b) { setzeLe32(&b[0], 9); }), 120},
        {"short header", std::vector<std::uint8_t>(100, 0), 120},
    };
    for (const auto& f : faelle) {
        fs_.ablegen("K.NDX", f.bytes);
        int fehler = -1;
        int h = oeffnen("K.NDX", fehler);
        EXPECT_EQ(fehler, f.fehler) << f.name;
        // A handle is given out exactly when the code is 0, so a refused file leaves nothing to
        // close.
        EXPECT_EQ(h != 0, f.fehler == 0) << f.name;
        if (h) schliessen(h);
    }
}

// Insertion and deletion are refused with 105 while searches work, and closing must not write
// either.
TEST_F(NdxFehler, ReadOnlyHandleWritesNothing) {
    int h = anlegen("RO", 4);
    ASSERT_EQ(einfuegen(h, "ABCD", 1), 0);
    schliessen(h);
    const auto original = fs_.inhalt("RO.NDX");
    int fehler = -1;
    h = oeffnen("RO.NDX", fehler, 8);
    ASSERT_EQ(fehler, 0);
    EXPECT_EQ(einfuegen(h, "ABCE", 2), 105);
    EXPECT_EQ(loeschen(h, "ABCD", 1), 105);
    EXPECT_EQ(positionieren(h, "AB", 0).satz, 1);
    schliessen(h);
    EXPECT_EQ(fs_.inhalt("RO.NDX"), original);
}

// Ten indexes can be open at once; the next open gives 101 and handle 0. After closing, the old
// handles are refused with 52, for an insertion as for a second close.
TEST_F(NdxFehler, SlotsAndHandles) {
    std::vector<int> offen;
    for (int i = 0; i < 10; ++i) offen.push_back(anlegen("S" + std::to_string(i), 4));
    int fehler = -1;
    EXPECT_EQ(oeffnen("S0.NDX", fehler), 0);
    EXPECT_EQ(fehler, 101);
    for (int& h : offen) schliessen(h);
    EXPECT_EQ(einfuegen(3, "ABCD", 1), 52);
    // Called directly, since the helper `schliessen` expects code 0.
    NDX_Schliessen(offen[0], fehler);
    EXPECT_EQ(fehler, 52);
}

// Pages as a damaged or hostile file may hold them. Every case must end with an error code and
// the check must name the problem.
class NdxBeschaedigt : public IndexUmgebung {
protected:
    // Header for key length 4 (entry 12, 42 keys), root `wurzel`, `seiten` pages in use.
    static std::vector<std::uint8_t> datei(std::uint32_t wurzel, std::uint32_t seiten) {
        // All bytes start at zero, so a page that a test does not fill is an empty leaf. `seiten`
        // includes the header page: valid page numbers run from 1 to seiten - 1.
        std::vector<std::uint8_t> b(512 * seiten, 0);
        setzeLe32(&b[0], wurzel);
        setzeLe32(&b[4], seiten);
        setzeLe16(&b[12], 4);
        setzeLe16(&b[14], 42);
        setzeLe16(&b[18], 12);
        return b;
    }
    static void eintrag(std::vector<std::uint8_t>& b, std::uint32_t seite, int i, std::uint32_t kind,
                        std::uint32_t satz, const char* schluessel) {
        // `kind` is the child page, 0 in a leaf. Entry 1 of page 1 starts at byte 516; exactly 4
        // key bytes are copied, so no terminator is stored.
        std::uint8_t* e = &b[seite * 512 + 4 + static_cast<std::size_t>(i - 1) * 12];
        setzeLe32(e, kind);
        setzeLe32(e + 4, satz);
        std::memcpy(e + 8, schluessel, 4);
    }
    static void anzahl(std::vector<std::uint8_t>& b, std::uint32_t seite, std::uint32_t k) {
        setzeLe32(&b[seite * 512], k);
    }
};

// Each case puts an acceptable header over a broken tree and gives a part of the message the check
// must report. Opening therefore succeeds, and the error has to come from the calls that read the
// pages.
TEST_F(NdxBeschaedigt, HostilePagesGiveErrorsNotCrashes) {
    struct Fall {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* problem;
    };
    std::vector<Fall> faelle;
    {  // An inner page pointing to itself.
        auto b = datei(1, 2);
        anzahl(b, 1, 1);
        eintrag(b, 1, 1, 1, 5, "AAAA");
        // The pointer behind the last entry leads to the greater keys; after one 12-byte entry it
        // lies at 512 + 4 + 12 = 528. Here both ways down lead back to page 1.
        setzeLe32(&b[512 + 4 + 12], 1);
        faelle.push_back({"self", b, "verweist auf sich selbst"});
    }
    {  // A child beyond the pages in use.
        // With 2 pages in use only page 1 is valid, so the children 7 and 9 are both outside.
        auto b = datei(1, 2);
        anzahl(b, 1, 1);
        eintrag(b, 1, 1, 7, 5, "AAAA");
        setzeLe32(&b[512 + 4 + 12], 9);
        faelle.push_back({"outside", b, "außerhalb"});
    }
    {  // A chain of 30 inner pages.
        // Pages 1 to 30 lead to the next page by both pointers and page 31 is the leaf, so every
        // way down has 31 levels, whatever key is searched.
        auto b = datei(1, 32);
        for (std::uint32_t p = 1; p <= 30; ++p) {
            anzahl(b, p, 1);
            eintrag(b, p, 1, p + 1, 0, "MMMM");
            setzeLe32(&b[p * 512 + 4 + 12], p + 1);
        }
        anzahl(b, 31, 1);
        eintrag(b, 31, 1, 0, 1, "MMMM");
        faelle.push_back({"too deep", b, "tiefer als 25"});
    }
    {  // Two pages pointing at each other.
        // 3 - p turns 1 into 2 and 2 into 1.
        auto b = datei(1, 3);
        for (std::uint32_t p : {1u, 2u}) {
            anzahl(b, p, 1);
            eintrag(b, p, 1, 3 - p, 1, "AAAA");
            setzeLe32(&b[p * 512 + 4 + 12], 3 - p);
        }
        faelle.push_back({"cycle", b, "mehrfach"});
    }
    {  // More keys than a page holds.
        auto b = datei(1, 2);
        // Read as a signed number this count would be -1 and would pass a mere test for more than
        // 42.
        anzahl(b, 1, 0xFFFFFFFF);
        faelle.push_back({"key count", b, "höchstens 42"});
    }
    {  // A DAG: every pointer of the root and its children leads to the same empty page.
        auto b = datei(1, 4);
        for (std::uint32_t p : {1u, 2u}) {
            anzahl(b, p, 42);
            for (int i = 1; i <= 43; ++i) eintrag(b, p, i, p + 1, 1, "AAAA");
        }
        faelle.push_back({"shared subtree", b, "mehrfach"});
    }
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        fs_.ablegen("B.NDX", f.bytes);
        int fehler = -1;
        int h = oeffnen("B.NDX", fehler);
        ASSERT_EQ(fehler, 0);
        for (int richtung : {0, -2, 2, 3, -3}) {
            auto e = positionieren(h, "AAAA", richtung, 5);
            EXPECT_NE(e.fehler, 0) << richtung;
        }
        // The results are not looked at: these steps only have to return, although no search
        // before them succeeded.
        for (int i = 0; i < 50; ++i) positionieren(h, "", 1);
        EXPECT_NE(einfuegen(h, "ZZZZ", 3), 0);
        Eintraege e;
        // Called directly because `alle` expects code 0, while here the traversal must end with
        // 155. The callback accepts every entry, so ending the walk is up to the engine.
        NDX_Durchlaufen(h, fehler, [&](const std::string& s, std::int32_t n) {
            e.emplace_back(s, n);
            return true;
        });
        EXPECT_EQ(fehler, 155);
        // The check itself finishes with code 0 and reports the damage as texts; it is enough that
        // one of them contains the expected part.
        auto probleme = pruefen(h);
        ASSERT_FALSE(probleme.empty());
        bool genannt = false;
        for (const auto& p : probleme) genannt = genannt || p.find(f.problem) != std::string::npos;
        EXPECT_TRUE(genannt) << probleme.front();
        schliessen(h);
    }
}

TEST_F(NdxBeschaedigt, IndexOfAnotherToolWithRecordZeroInInnerPages) {
    // Written the way other dBASE tools write: inner entries carry record number 0.
    auto b = datei(3, 4);
    // Page 3 is the root: its entry BBBB leads to page 1, the pointer behind it to page 2. The
    // separator's record number 0 is lower than the 4 and 8 stored in the leaf below it.
    anzahl(b, 1, 2);
    eintrag(b, 1, 1, 0, 4, "BBBB");
    eintrag(b, 1, 2, 0, 8, "BBBB");
    anzahl(b, 2, 2);
    eintrag(b, 2, 1, 0, 2, "CCCC");
    eintrag(b, 2, 2, 0, 1, "DDDD");
    anzahl(b, 3, 1);
    eintrag(b, 3, 1, 1, 0, "BBBB");
    setzeLe32(&b[3 * 512 + 4 + 12], 2);
    fs_.ablegen("FREMD.NDX", b);
    int fehler = -1;
    int h = oeffnen("FREMD.NDX", fehler);
    ASSERT_EQ(fehler, 0);
    EXPECT_TRUE(pruefen(h).empty());
    // Comparing (BBBB, 8) with the separator (BBBB, 0) as pairs would lead to page 2 and miss the
    // entry; for an equal key the descent has to reach page 1.
    EXPECT_EQ(positionieren(h, "BBBB", -3, 8).fehler, 0);
    EXPECT_EQ(positionieren(h, "C", 0).satz, 2);
    // Record 6 belongs between 4 and 8, and 9 behind the last entry of page 1, although both are
    // above the separator's 0.
    ASSERT_EQ(einfuegen(h, "BBBB", 6), 0);
    ASSERT_EQ(einfuegen(h, "BBBB", 9), 0);
    ASSERT_EQ(loeschen(h, "DDDD", 1), 0);
    EXPECT_TRUE(pruefen(h).empty());
    EXPECT_EQ(alle(h), (Eintraege{{"BBBB", 4}, {"BBBB", 6}, {"BBBB", 8}, {"BBBB", 9}, {"CCCC", 2}}));
    schliessen(h);
}

}  // namespace
}  // namespace dbf_engine::test

namespace dbf_engine::test {
namespace {

using NdxTeilen = IndexUmgebung;

// Two handles on one file, both opened with mode 16, change it in turn. Searches, steps and the
// check through one handle must reflect what the other has just inserted or deleted.
TEST_F(NdxTeilen, SharedHandlesSeeEachOthersChanges) {
    int a = anlegen("GETEILT", 6, false, false, 1 + 16);
    int fehler = -1;
    int b = oeffnen("GETEILT.NDX", fehler, 16);
    ASSERT_EQ(fehler, 0);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(einfuegen(a, taste("A" + std::to_string(i), 6), i + 1), 0);
    EXPECT_EQ(fs_.inhalt("GETEILT.NDX")[20], 40) << "every change counts in the header";
    EXPECT_EQ(positionieren(b, "A39", 0).satz, 40);
    // Blanks sort before digits, so A3 comes ahead of A30 to A39 and is the first key with this
    // prefix. The steps below then pass A30 and reach A30X, which the other handle put in front of
    // A31.
    ASSERT_EQ(positionieren(a, "A3", 0).satz, 4);
    ASSERT_EQ(einfuegen(b, taste("A30X", 6), 99), 0);
    EXPECT_EQ(positionieren(a, "", 1).schluessel, taste("A30", 6));
    EXPECT_EQ(positionieren(a, "", 1).schluessel, taste("A30X", 6))
        << "the other handle's key, seen by a step";
    ASSERT_EQ(loeschen(a, taste("A31", 6), 32), 0);
    EXPECT_EQ(positionieren(b, "A31", 0).fehler, 122);
    EXPECT_TRUE(pruefen(b).empty());
    schliessen(a);
    schliessen(b);

    int c = anlegen("ALLEIN", 6);
    ASSERT_EQ(einfuegen(c, taste("A", 6), 1), 0);
    EXPECT_EQ(fs_.inhalt("ALLEIN.NDX")[20], 0) << "handles that do not lock leave the counter alone";
    schliessen(c);
}

// The foreign lock is taken through a second file object, past the engine, and covers the whole
// file. Search, insertion and deletion each give 5 and write nothing; once the lock is gone the
// same handle works again without being reopened.
TEST_F(NdxTeilen, ALockHeldElsewhereIsRetriedThenGivesUp) {
    int h = anlegen("GESPERRT", 6, false, false, 1 + 16);
    ASSERT_EQ(einfuegen(h, taste("A", 6), 1), 0);
    const auto vorher = fs_.inhalt("GESPERRT.NDX");
    std::unique_ptr<Datei> fremd;
    ASSERT_EQ(fs_.oeffnen("GESPERRT.NDX", Zugriff::LesenSchreiben, Teilen::Alle, false, fremd), 0);
    ASSERT_EQ(fremd->sperren(0, BIS_ENDE), 0);
    // The wait is measured on the test platform's clock: at least 30 ticks must pass during the
    // one search.
    const auto start = plattform_.uhr.tickStand;
    EXPECT_EQ(positionieren(h, "A", 0).fehler, 5);
    EXPECT_GE(plattform_.uhr.tickStand - start, 3u * 10) << "RETRY waits of DELAY x 5 ms";
    EXPECT_EQ(einfuegen(h, taste("B", 6), 2), 5);
    EXPECT_EQ(loeschen(h, taste("A", 6), 1), 5);
    EXPECT_EQ(fs_.inhalt("GESPERRT.NDX"), vorher);
    ASSERT_EQ(fremd->entsperren(0, BIS_ENDE), 0);
    EXPECT_EQ(positionieren(h, "A", 0).satz, 1);
    EXPECT_EQ(einfuegen(h, taste("B", 6), 2), 0);
    schliessen(h);
}

}  // namespace
}  // namespace dbf_engine::test

namespace dbf_engine::test {
namespace {

// The second handle is read only and opened under the name in lower case, which must still count
// as the same file. With mode 4 the first handle's changes may still be waiting in memory when the
// second one searches.
TEST_F(NdxTeilen, TwoHandlesOfThisProgramOnOneFile) {
    for (int modus : {0, 4}) {
        SCOPED_TRACE(modus);
        // Mode 2 is needed because the second round meets the file left by the first.
        int a = anlegen("ZWEI", 8, false, false, 2);
        schliessen(a);
        int fehler = -1;
        a = oeffnen("ZWEI.NDX", fehler, modus);
        int b = oeffnen("zwei.ndx", fehler, 8);
        ASSERT_EQ(fehler, 0);
        // This makes the second handle read the empty tree, so the later searches fail if it goes
        // on using what it read here.
        EXPECT_EQ(positionieren(b, "", -2).fehler, 123);
        for (int i = 0; i < 400; ++i) ASSERT_EQ(einfuegen(a, taste("K" + std::to_string(i), 8), i + 1), 0);
        // K37 finds the key itself, record 38, because its blanks sort before the digits of K370
        // to K379.
        for (int i = 0; i < 400; i += 37) EXPECT_EQ(positionieren(b, "K" + std::to_string(i), 0).satz, i + 1);
        for (int i = 0; i < 400; i += 2) ASSERT_EQ(loeschen(a, taste("K" + std::to_string(i), 8), i + 1), 0);
        EXPECT_EQ(positionieren(b, "K10", 0).schluessel, taste("K101", 8)) << "K10 and K100 are gone";
        EXPECT_EQ(alle(b).size(), 200u);
        schliessen(a);
        schliessen(b);
    }
}

}  // namespace
}  // namespace dbf_engine::test

namespace dbf_engine::test {
namespace {

// More pages than the window below the cache holds: waiting pages go to the file as their pieces
// leave, and the file must end up as an immediate build writes it.
TEST_F(NdxSuche, DeferredBuildLargerThanItsWindow) {
    // With 100-byte keys a page holds 4 entries, so the 30000 entries need at least 7500 leaf
    // pages in each file.
    int a = anlegen("GROSS_A", 100, false, false, 1 + 4);
    int b = anlegen("GROSS_B", 100, false, false, 1);
    for (int i = 0; i < 30000; ++i) {
        // 7919 and 30011 share no factor and i stays below 30011, so all keys differ; their
        // scattered order makes the insertions touch pages all over the tree.
        const std::string k = taste("K" + std::to_string(i * 7919 % 30011), 100);
        ASSERT_EQ(einfuegen(a, k, i + 1), 0);
        ASSERT_EQ(einfuegen(b, k, i + 1), 0);
    }
    EXPECT_GT(fs_.inhalt("GROSS_A.NDX").size(), 4u << 20) << "pieces went to the file before close";
    schliessen(a);
    schliessen(b);
    EXPECT_EQ(fs_.inhalt("GROSS_A.NDX"), fs_.inhalt("GROSS_B.NDX"));
    int fehler = -1;
    a = oeffnen("GROSS_A.NDX", fehler);
    EXPECT_TRUE(pruefen(a).empty());
    EXPECT_EQ(alle(a).size(), 30000u);
    schliessen(a);
}

}  // namespace
}  // namespace dbf_engine::test

namespace dbf_engine::test {
namespace {

using NdxAufbau = IndexUmgebung;

// Builds `h` from `eintraege` through NDX_Aufbauen; returns fehler.
int aufbauen(int h, const Eintraege& eintraege) {
    // The callback hands out one entry per call and ends the input by returning false; `i` is
    // captured by reference so that it keeps its place between calls.
    std::size_t i = 0;
    int fehler = -1;
    NDX_Aufbauen(h, fehler, [&](std::string& s, std::int32_t& n) {
        if (i == eintraege.size()) return false;
        s = eintraege[i].first;
        n = eintraege[i++].second;
        return true;
    });
    return fehler;
}

// Bottom up and by insertion the same entries give the same index content; the built tree passes
// the check at every size from one leaf to several inner levels, in both write modes, and takes
// later insertions and deletions like any other.
TEST_F(NdxAufbau, BottomUpEqualsInsertionAndStaysUsable) {
    // A page holds 25 of these entries, so 25 fill one leaf and 26 are the first to need a second
    // one.
    for (int anzahl : {0, 1, 25, 26, 27, 676, 677, 703, 5000}) {
        for (int modus : {2, 6}) {
            SCOPED_TRACE(std::to_string(anzahl) + " entries, modus " + std::to_string(modus));
            Eintraege eintraege;
            for (int i = 0; i < anzahl; ++i)
                eintraege.emplace_back(taste("K" + std::to_string((i * 7919) % 1000), 10), i + 1);
            // The last item repeats the first, so building must drop the repetition just as
            // insertion does. For size 0 it is a single new entry instead, so no round builds from
            // an empty list.
            eintraege.push_back(eintraege.empty() ? Eintraege::value_type{taste("A", 10), 1} : eintraege[0]);
            int gebaut = anlegen("B.NDX", 10, false, false, modus);
            ASSERT_EQ(aufbauen(gebaut, eintraege), 0);
            int eingefuegt = anlegen("E.NDX", 10, false, false, 2);
            for (const auto& [s, n] : eintraege) ASSERT_EQ(einfuegen(eingefuegt, s, n), 0);
            // Closing and reopening makes the checks below work on what reached the file, which
            // matters for mode 6 with its deferred writes.
            schliessen(gebaut);
            int fehler = -1;
            gebaut = oeffnen("B.NDX", fehler);
            ASSERT_EQ(fehler, 0);
            EXPECT_EQ(pruefen(gebaut), std::vector<std::string>{});
            // The entries are compared, not the file bytes, since the two ways may fill their
            // pages differently.
            EXPECT_EQ(alle(gebaut), alle(eingefuegt));
            const auto& [k, n] = eintraege[eintraege.size() / 2];
            EXPECT_EQ(positionieren(gebaut, k, -3, n).fehler, 0);
            EXPECT_EQ(loeschen(gebaut, k, n), 0);
            // Record 99999 is above all those used, so this is a new entry even where the key K0
            // is already stored.
            EXPECT_EQ(einfuegen(gebaut, taste("K0", 10), 99999), 0);
            EXPECT_EQ(pruefen(gebaut), std::vector<std::string>{});
            schliessen(gebaut);
            schliessen(eingefuegt);
        }
    }
}

TEST_F(NdxAufbau, NumericKeysUniqueIndexesAndRefusedInput) {
    int h = anlegen("Z.NDX", 8, true);
    // -0 equals 0, so the record number decides: 0 with record 3 comes before -0 with record 4.
    // The sign survives in storage, while 1e3 comes back as 1000.
    ASSERT_EQ(aufbauen(h, {{"3", 1}, {"-0", 4}, {"-2.5", 2}, {"0", 3}, {"1e3", 5}}), 0);
    EXPECT_EQ(alle(h), (Eintraege{{"-2.5", 2}, {"0", 3}, {"-0", 4}, {"3", 1}, {"1000", 5}}));
    EXPECT_EQ(pruefen(h), std::vector<std::string>{});
    schliessen(h);

    // Refused before anything is written: the index stays empty and usable.
    h = anlegen("U.NDX", 4, false, true);
    // The refused entry stands behind valid ones here and in the next list, and still none of
    // those may be left in the index.
    EXPECT_EQ(aufbauen(h, {{"abcd", 1}, {"wxyz", 2}, {"abcd", 3}}), F_DOPPELT);
    EXPECT_EQ(aufbauen(h, {{"abcd", 1}, {"abc", 2}}), F_SCHLUESSEL_LAENGE);
    EXPECT_EQ(aufbauen(h, {{"abcd", 0}}), F_SATZNR);
    EXPECT_EQ(alle(h), Eintraege{});
    // An entry given twice is one entry, not a duplicate.
    EXPECT_EQ(aufbauen(h, {{"wxyz", 2}, {"abcd", 1}, {"wxyz", 2}}), 0);
    EXPECT_EQ(alle(h), (Eintraege{{"abcd", 1}, {"wxyz", 2}}));
    // An index that holds entries gets the new ones inserted.
    EXPECT_EQ(aufbauen(h, {{"mmmm", 3}}), 0);
    // The conflict is with an entry stored by the call before, not within the list itself.
    EXPECT_EQ(aufbauen(h, {{"mmmm", 4}}), F_DOPPELT);
    EXPECT_EQ(alle(h), (Eintraege{{"abcd", 1}, {"mmmm", 3}, {"wxyz", 2}}));
    schliessen(h);

    int fehler = -1;
    h = oeffnen("U.NDX", fehler, 8);
    // Even an empty input is refused on a read-only handle: the mode decides, not the number of
    // entries.
    EXPECT_EQ(aufbauen(h, {}), F_DATEIMODUS);
    schliessen(h);
}

}  // namespace
}  // namespace dbf_engine::test
