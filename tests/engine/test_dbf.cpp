/*
 * Drives the table engine through its public calls and checks three views of the result: the error
 * codes and values handed back, the handle's in-memory state, and the raw bytes of the stored
 * file. A typical test creates a table through the fixture's helpers, closes it, then reopens it
 * or patches its bytes to see what the next open makes of them. Record numbers and field numbers
 * start at 1, and number, name and record arguments are often passed in and out, so tests set them
 * again before a call. Sizes are spelled out as header plus count times record length, where a
 * record is one deletion mark byte plus the field widths.
 */
#include <cstring>

#include "engine_test.h"

namespace dbf_engine::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Dbf : public EngineTest {};

TEST_F(Dbf, CreatedHeaderIsByteExact) {
    int h = anlegen("T.DBF", {"C(10,NAME)", "NUMERIC(5,GEWICHT,1)"});
    // The size is 32 bytes of fixed header, two 32-byte field descriptors and one terminator byte:
    // 32 + 64 + 1 = 97. Bytes not set below must be zero.
    Bytes erwartet(97, 0);
    erwartet[0] = 3;
    erwartet[1] = 26, erwartet[2] = 12, erwartet[3] = 21;  // the fake clock's 2026-12-21
    // The header length is stored low byte first at offset 8 and the record length at offset 10.
    // The latter is 1 + 10 + 5 = 16, the 1 being the deletion mark.
    erwartet[8] = 97;
    erwartet[10] = 16;
    std::memcpy(&erwartet[32], "NAME", 4);
    // Within a descriptor the type sits at offset 11, the length at 16 and the decimals at 17; the
    // first descriptor starts at 32, the second at 64.
    erwartet[32 + 11] = 'C', erwartet[32 + 16] = 10;
    std::memcpy(&erwartet[64], "GEWICHT", 7);
    erwartet[64 + 11] = 'N', erwartet[64 + 16] = 5, erwartet[64 + 17] = 1;
    erwartet[96] = 13;
    EXPECT_EQ(bytes("T.DBF"), erwartet);

    const DBF_Handle* d = DBF_HandleDaten(h);
    ASSERT_NE(d, nullptr);
    // Positions count from 1 and the deletion mark takes position 1, so the first field starts at
    // 2 and the next at 2 + 10 = 12.
    EXPECT_EQ(d->felder[1].position, 2);
    EXPECT_EQ(d->felder[2].position, 12);
    int fehler = 0, version = 0, felder = 0, satzlaenge = 0;
    // memo and saetze start with values the new table cannot have, so the expectations below prove
    // that the call has set them.
    bool memo = true;
    std::int32_t saetze = -1;
    std::string aenderung;
    DBF_Info(h, fehler, version, memo, saetze, felder, satzlaenge, aenderung);
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(version, 3);
    EXPECT_FALSE(memo);
    EXPECT_EQ(saetze, 0);
    EXPECT_EQ(felder, 2);
    EXPECT_EQ(satzlaenge, 16);
    EXPECT_EQ(aenderung, "12-21-2026");
    schliessen(h);
    EXPECT_EQ(bytes("T.DBF").size(), 97u);  // no end-of-file byte 26
}

// The update year as other xBase readers take it: ours (year mod 100) and other tools' (year - 1900).
TEST_F(Dbf, UpdateYearReadsAsOtherReadersTakeIt) {
    int neu = anlegen("J.DBF", {"C(1,A)"});
    schliessen(neu);
    // These pairs pin the turning point: a stored 79 reads as 2079 but 80 as 1980. A stored 126 is
    // 1900 + 126 = 2026, the same year as a stored 26.
    for (auto [jahr, text] : {std::pair{26, "12-21-2026"}, {126, "12-21-2026"}, {0, "12-21-2000"},
                              {79, "12-21-2079"}, {80, "12-21-1980"}, {99, "12-21-1999"}}) {
        // The byte is patched while no handle is open, so the following open has to read it from
        // the file.
        bytes("J.DBF")[1] = static_cast<std::uint8_t>(jahr);
        int h = oeffnen("J.DBF", 8), fehler = 0, version = 0, felder = 0, satzlaenge = 0;
        bool memo = false;
        std::int32_t saetze = 0;
        std::string aenderung;
        DBF_Info(h, fehler, version, memo, saetze, felder, satzlaenge, aenderung);
        EXPECT_EQ(aenderung, text) << jahr;
        schliessen(h);
    }
}

TEST_F(Dbf, AppendCountsAtOnceOrAtCloseWhenDeferred) {
    // Mode 5 is mode 1 with 4 added, and the 4 defers the record count.
    for (int modus : {1, 5}) {
        const std::string name = "A" + std::to_string(modus) + ".DBF";
        int h = anlegen(name, {"C(4,K)"}, modus);
        EXPECT_EQ(anhaengen(h, {"eins"}), 1);
        EXPECT_EQ(anhaengen(h, {"zwei"}), 2);
        // Byte 4 is the low byte of the record count. The deferred table still shows 0 here
        // although both appends have already returned their record numbers.
        EXPECT_EQ(bytes(name)[4], modus == 5 ? 0 : 2) << modus;
        // Deferred appends are collected and written in one go, before the header that counts them.
        EXPECT_EQ(bytes(name).size(), modus == 5 ? 65u : 65u + 2 * 5) << modus;
        schliessen(h);
        EXPECT_EQ(bytes(name)[4], 2) << modus;
        EXPECT_EQ(bytes(name).size(), 65u + 2 * 5);
        h = oeffnen(name);
        std::vector<std::string> werte;
        int fehler = 0, anzahl = 0;
        DBF_LeseSatz(h, fehler, anzahl, werte, 2);
        EXPECT_EQ(fehler, 0);
        // Entry 0 is the raw record with its deletion mark and the field values follow from entry
        // 1, so one field gives two entries.
        EXPECT_EQ(werte, (std::vector<std::string>{" zwei", "zwei"}));
        schliessen(h);
    }
}

// Collected appends beyond one write's worth, read back between appends: every record is where its
// number says, and the count reaches the file only after the records.
TEST_F(Dbf, DeferredAppendsAreReadBackAndWrittenBeforeTheCount) {
    int h = anlegen("V.DBF", {"C(200,T)"}, 5);
    for (int i = 1; i <= 1000; ++i) {
        ASSERT_EQ(anhaengen(h, {std::to_string(i)}), i);
        // This happens at 333, 666 and 999 and reads the record before the newest one, which the
        // file's own count does not cover yet.
        if (i % 333 == 0) {
            std::vector<std::string> werte;
            int fehler = 0, anzahl = 0;
            DBF_LeseSatz(h, fehler, anzahl, werte, i - 1);
            ASSERT_EQ(fehler, 0);
            EXPECT_EQ(werte[1], std::to_string(i - 1));
        }
    }
    // The full count of 1000 is 0x3E8, with low byte 0xE8, so a header written too early would
    // show up in this single byte.
    EXPECT_EQ(bytes("V.DBF")[4], 0);
    schliessen(h);
    EXPECT_EQ(bytes("V.DBF").size(), 65u + 1000 * 201);
    h = oeffnen("V.DBF");
    std::vector<std::string> werte;
    int fehler = 0, anzahl = 0;
    // The order jumps from the last record to the first and then to neighbours in the middle, so a
    // correct result cannot come from reading straight through.
    for (std::int32_t nr : {1000, 1, 500, 501, 999}) {
        DBF_LeseSatz(h, fehler, anzahl, werte, nr);
        ASSERT_EQ(fehler, 0);
        EXPECT_EQ(werte[1], std::to_string(nr));
    }
    schliessen(h);
}

TEST_F(Dbf, OpenModesAndTheirErrors) {
    int h = anlegen("M.DBF", {"C(2,A)"});
    schliessen(h);
    // Mode 1 refuses to create over an existing table with 105, while mode 2, used at the end of
    // this test, replaces it. A missing file gives 53, and the combinations 9, 12, 20 and 64 give
    // 117. The entry "M" also shows that the extension is added on opening.
    struct Fall {
        const char* name;
        int modus;
        int fehler;
    } faelle[] = {
        {"M.DBF", 1, 105}, {"FEHLT.DBF", 0, 53}, {"FEHLT.DBF", 3, 53}, {"M.DBF", 12, 117}, {"M.DBF", 20, 117},
        {"M.DBF", 9, 117}, {"M.DBF", 64, 117},   {"m.dbf", 0, 0},      {"M", 56, 0},       {"M.DBF", 24, 0},
    };
    for (const auto& f : faelle) {
        int fehler = -1, version = 0;
        // The handle starts out non-zero so that a failing open is seen to reset it to 0.
        h = 7;
        DBF_Oeffnen(h, fehler, f.name, version, f.modus);
        EXPECT_EQ(fehler, f.fehler) << f.name << " " << f.modus;
        if (f.fehler) {
            EXPECT_EQ(h, 0);
        } else {
            EXPECT_EQ(version, 3);
            schliessen(h);
        }
    }
    // The extension is added when the file name itself has no dot, whatever the directories hold.
    h = anlegen("daten.alt/Tagebuch ", {"C(2,A)"});
    // The blank at the end of the given name is dropped before the extension is added.
    EXPECT_EQ(DBF_HandleDaten(h)->name, "daten.alt/Tagebuch.DBF");
    EXPECT_TRUE(mfs.existiert("daten.alt/Tagebuch.DBF"));
    schliessen(h);
    // Creating over an existing table replaces it.
    h = anlegen("M.DBF", {"C(3,B)"}, 2);
    EXPECT_EQ(DBF_HandleDaten(h)->felder[1].laenge, 3);
    schliessen(h);
}

TEST_F(Dbf, FirstOpenInitialisesTheEngineAndCreateOverRespectsSharing) {
    EXPECT_FALSE(einstellungen().initialisiert);
    int h = anlegen("E.DBF", {"C(1,A)"}, 49);  // create, exclusive
    EXPECT_TRUE(einstellungen().initialisiert);
    // This limit is the one that TooManyOpenTablesGive101 fills up.
    EXPECT_EQ(einstellungen().MAXDBFS, 10);
    int h2 = 0, fehler = 0, version = 3;
    // Mode 2 replaces a table, but it must not remove the old file when another handle holds it
    // exclusively. Once that handle is closed, the same call succeeds.
    DBF_Oeffnen(h2, fehler, "E.DBF", version, 2);
    EXPECT_EQ(fehler, 5);  // still there, exclusively held
    EXPECT_TRUE(mfs.existiert("E.DBF"));
    schliessen(h);
    DBF_Oeffnen(h2, fehler, "E.DBF", version, 2);
    EXPECT_EQ(fehler, 0);
    schliessen(h2);
}

TEST_F(Dbf, ReadOnlyHandleRefusesEveryWriteAndWritesNothing) {
    int h = anlegen("R.DBF", {"C(3,A)"});
    anhaengen(h, {"abc"});
    schliessen(h);
    // This is a copy of the file's bytes, so it keeps the old state for the comparison at the end.
    const Bytes vorher = bytes("R.DBF");
    h = oeffnen("R.DBF", 8);
    int fehler = 0, nr = 0;
    std::int32_t satznr = 0;
    DBF_SchreibeRohsatz(h, fehler, satznr, " xyz");
    EXPECT_EQ(fehler, 105);
    std::vector<std::string> werte{"", "xyz"};
    DBF_SchreibeSatz(h, fehler, 0, werte, satznr);
    EXPECT_EQ(fehler, 105);
    DBF_StrukturSchreiben(h, fehler);
    EXPECT_EQ(fehler, 105);
    DBF_Kuerzen(h, fehler, 0);
    EXPECT_EQ(fehler, 105);
    // The new field changes the handle's field list, so the closing comparison also shows that
    // closing a read-only handle does not write the changed structure.
    DBF_FeldDefinieren(h, fehler, nr, "NEU", "C", 2, 0);  // memory only
    schliessen(h);
    EXPECT_EQ(bytes("R.DBF"), vorher);
}

TEST_F(Dbf, TooManyOpenTablesGive101) {
    int h = anlegen("S.DBF", {"C(1,A)"});
    std::vector<int> offen{h};
    // The creating handle plus nine more make ten, which is the MAXDBFS limit, so the eleventh
    // open fails.
    for (int i = 2; i <= 10; ++i) offen.push_back(oeffnen("S.DBF", 8));
    int fehler = 0, version = 0, h11 = 5;
    DBF_Oeffnen(h11, fehler, "S.DBF", version, 8);
    EXPECT_EQ(fehler, 101);
    EXPECT_EQ(h11, 0);
    for (int& x : offen) schliessen(x);
    // After all are closed the numbering starts again at 1, so closed handles really free their
    // places.
    EXPECT_EQ(oeffnen("S.DBF", 8), 1);
}

TEST_F(Dbf, FieldDefinitionRules) {
    // A name may have at most 10 characters, and blanks around it are accepted. Decimals stop at
    // 15 and must leave room in the field: N(16,15) passes, N(17,16) and N(5,5) give 111. Version
    // matters too: N of length 20 and type F are refused in version 3 but accepted in version 4.
    // Type letters must be upper case.
    struct Fall {
        const char* name;
        const char* typ;
        int laenge, dezimalen, version, fehler;
    } faelle[] = {
        {"1ST", "C", 5, 0, 3, 106},
        {"_X", "C", 5, 0, 3, 106},
        {"NAME-1", "C", 5, 0, 3, 106},
        {"", "C", 5, 0, 3, 106},
        {"ELFZEICHENX", "C", 5, 0, 3, 106},
        {"0K", "C", 5, 0, 3, 0},
        {" name ", "C", 5, 0, 3, 0},
        {"N", "N", 16, 15, 3, 0},
        {"N", "N", 17, 16, 3, 111},
        {"N", "N", 5, 5, 3, 111},
        {"N", "N", 20, 0, 3, 110},
        {"N", "N", 20, 0, 4, 0},
        {"F", "F", 10, 2, 3, 103},
        {"F", "F", 20, 2, 4, 0},
        {"C", "C", 255, 0, 3, 110},
        {"C", "C", 0, 0, 3, 110},
        {"D", "D", 7, 0, 3, 110},
        {"L", "L", 1, 0, 3, 0},
        {"M", "M", 10, 0, 3, 0},
        {"X", "X", 5, 0, 3, 103},
        {"X", "c", 5, 0, 3, 103},
    };
    for (const auto& f : faelle) {
        int h = 0, fehler = 0, version = f.version;
        // Mode 2 replaces F.DBF each time, so no case sees the field or the version of the one
        // before it.
        DBF_Oeffnen(h, fehler, "F.DBF", version, 2);
        ASSERT_EQ(fehler, 0);
        int nr = 1;
        DBF_FeldDefinieren(h, fehler, nr, f.name, f.typ, f.laenge, f.dezimalen);
        EXPECT_EQ(fehler, f.fehler) << f.name << " " << f.typ << f.laenge;
        schliessen(h);
    }
}

TEST_F(Dbf, FieldNumbersAndDuplicateNames) {
    int h = 0, fehler = 0, version = 3;
    DBF_Oeffnen(h, fehler, "G.DBF", version, 1);
    // Number 0 lets the engine choose: a new name gets the next free number, and a known name,
    // compared without regard to case, gets the number of its field.
    int nr = 0;
    DBF_FeldDefinieren(h, fehler, nr, "A", "C", 5, 0);
    EXPECT_EQ(nr, 1);
    // Only field 1 exists, so number 3 would leave a gap; only the next number, 2, would extend
    // the list.
    nr = 3;
    DBF_FeldDefinieren(h, fehler, nr, "B", "C", 5, 0);
    EXPECT_EQ(fehler, 108);
    // With an explicit number the name must not belong to another field, so A as field 2 collides
    // with field 1 instead of replacing it.
    nr = 2;
    DBF_FeldDefinieren(h, fehler, nr, "A", "C", 5, 0);
    EXPECT_EQ(fehler, 109);
    nr = 0;
    DBF_FeldDefinieren(h, fehler, nr, "a", "N", 4, 1);  // same name: replaces field 1
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(DBF_HandleDaten(h)->felder[1].typ, 'N');
    nr = -1;
    DBF_FeldDefinieren(h, fehler, nr, "C", "C", 5, 0);
    EXPECT_EQ(fehler, 116);
    DBF_StrukturSchreiben(h, fehler);
    EXPECT_EQ(fehler, 0);
    schliessen(h);

    // A table without fields can be opened for creation, but its structure cannot be written.
    DBF_Oeffnen(h, fehler, "LEER.DBF", version, 1);
    DBF_StrukturSchreiben(h, fehler);
    EXPECT_EQ(fehler, 107);
    schliessen(h);
}

TEST_F(Dbf, FieldsOutsideTheStoredRecordAreRefused) {
    int h = 0, fehler = 0, version = 3, nr = 1;
    DBF_Oeffnen(h, fehler, "N.DBF", version, 1);
    DBF_FeldDefinieren(h, fehler, nr, "A", "C", 5, 0);
    std::string satz, feldname, wert;
    nr = 1;
    // Field 1 is defined at this point, but it has no place in a record until the structure has
    // been written.
    DBF_FeldEinsetzen(h, fehler, nr, feldname, "x", satz);  // no structure written yet
    EXPECT_EQ(fehler, 114);
    DBF_StrukturSchreiben(h, fehler);
    schliessen(h);

    h = oeffnen("N.DBF");
    nr = 2;
    DBF_FeldDefinieren(h, fehler, nr, "B", "C", 5, 0);  // in memory only
    ASSERT_EQ(fehler, 0);
    std::vector<std::string> werte{"", "a", "b"};
    std::int32_t satznr = 0;
    DBF_SchreibeSatz(h, fehler, 0, werte, satznr);
    EXPECT_EQ(fehler, 114);
    // The stored record is 1 + 5 = 6 bytes long. Field 2 would start at position 7, so even a
    // record of the proper length has no room for it.
    satz = std::string(6, ' ');
    nr = 2;
    DBF_FeldHolen(h, fehler, nr, feldname, wert, satz);
    EXPECT_EQ(fehler, 114);
    schliessen(h);
}

TEST_F(Dbf, FeldDefinitionParser) {
    // Type words may be written out and in either case. Date, logical and memo fields take only a
    // name because their lengths are fixed at 8, 1 and 10. A definition that cannot be parsed
    // gives 5, while one that parses but breaks a field rule gives that rule's error.
    struct Fall {
        std::vector<std::string> felder;
        int fehler;
    } faelle[] = {
        {{"character(8,name)", "numeric(6,PROTEIN,2)", "N(5,DATUM)", "DATE(GEBURT)", "L(OK)", "MEMO(TEXT)"},
         0},
        {{"C10,NAME)"}, 5},
        {{"C(10)"}, 5},
        {{"N(5)"}, 5},
        {{"C(10,NAME"}, 5},
        {{"TEXT(10,NAME)"}, 110},  // no type: the definition fails
        {{"C(10,NAME)", "C(5,NAME)"}, 109},
    };
    for (const auto& f : faelle) {
        int h = 0, fehler = -1, version = 3;
        DBF_Anlegen("P.DBF", h, f.felder, version, 2, fehler);
        EXPECT_EQ(fehler, f.fehler) << f.felder[0];
        if (h) {
            if (!fehler) {
                const DBF_Handle* d = DBF_HandleDaten(h);
                EXPECT_EQ(d->anzahlFelder, 6);
                // Stored names are upper case and filled up to 10 characters with zero bytes, so
                // the expected string needs its explicit length.
                EXPECT_EQ(d->felder[1].name, std::string("NAME\0\0\0\0\0\0", 10));
                EXPECT_EQ(d->felder[2].dezimalen, 2);
                EXPECT_EQ(d->felder[4].laenge, 8);
                EXPECT_EQ(d->felder[6].laenge, 10);
                EXPECT_EQ(d->kopf.satzLaenge, 1 + 8 + 6 + 5 + 8 + 1 + 10);
                EXPECT_EQ(bytes("P.DBF")[0], 0x83);  // a memo field marks the version byte
            }
            schliessen(h);
        }
    }
}

TEST_F(Dbf, ReadingOutOfRangeLeavesValuesAlone) {
    int h = anlegen("L.DBF", {"C(6,NAME)", "N(4,WERT)"});
    anhaengen(h, {"ab", "12"});
    // Both outputs hold marker values; refused reads must leave them as they are.
    std::vector<std::string> werte{"unberuehrt"};
    std::string satz = "alt";
    int fehler = 0, anzahl = 0;
    // The table holds one record, so 0, 2 and -1 are just below, just above and well outside the
    // valid range.
    for (std::int32_t nr : {0, 2, -1}) {
        DBF_LeseSatz(h, fehler, anzahl, werte, nr);
        EXPECT_EQ(fehler, 113);
        DBF_LeseRohsatz(h, fehler, nr, satz);
        EXPECT_EQ(fehler, 113);
    }
    EXPECT_EQ(werte, std::vector<std::string>{"unberuehrt"});
    EXPECT_EQ(satz, "alt");
    DBF_LeseSatz(h, fehler, anzahl, werte, 1);
    EXPECT_EQ(anzahl, 2);
    // The raw record is 1 + 6 + 4 = 11 characters. As single values, text loses its trailing
    // blanks while a number keeps its leading ones.
    EXPECT_EQ(werte, (std::vector<std::string>{" ab      12", "ab", "  12"}));
    schliessen(h);
}

TEST_F(Dbf, FieldGetAndPut) {
    int h = anlegen("V.DBF", {"C(8,VORNAME)", "C(8,NAME)", "N(5,BETRAG)"});
    std::string satz = "zu kurz", feldname = "", wert;
    int fehler = 0, nr = 0;
    feldname = "name";
    // The search ignores case and takes the first field that contains the text, so "name" finds
    // VORNAME before NAME.
    DBF_FeldEinsetzen(h, fehler, nr, feldname, "Anna", satz);  // blank record first; found by substring
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(satz, " Anna" + std::string(17, ' '));
    nr = 2;
    // A non-zero number decides alone. A search by name would have found field 1 again, but number
    // 2 is used and feldname returns that field's name. The value is cut to the field's 8
    // characters.
    DBF_FeldEinsetzen(h, fehler, nr, feldname, "Meier-Luedenscheidt", satz);
    EXPECT_EQ(feldname, std::string("NAME\0\0\0\0\0\0", 10));
    nr = 3;
    // Numbers are set to the right and their text is not converted, so the comma stays. A number
    // that is too long keeps its first five characters.
    DBF_FeldEinsetzen(h, fehler, nr, feldname, "7,5", satz);
    EXPECT_EQ(satz, " Anna    Meier-Lu  7,5");
    DBF_FeldEinsetzen(h, fehler, nr, feldname, "1234567", satz);
    // Offset 17 is the mark plus the two 8-character fields before BETRAG, counted from 0.
    EXPECT_EQ(satz.substr(17), "12345");

    nr = 2;
    DBF_FeldHolen(h, fehler, nr, feldname, wert, satz);
    EXPECT_EQ(wert, "Meier-Lu");
    nr = 0;
    feldname = "betr";
    DBF_FeldHolen(h, fehler, nr, feldname, wert, satz);
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(wert, "12345");
    // The table has three fields, so number 4 is out of range. An unknown name gives 106, and a
    // record shorter than the table's record length gives 114.
    struct Fall {
        int nr;
        const char* name;
        std::string satz;
        int fehler;
    } faelle[] = {{4, "", satz, 116}, {0, "GIBTS", satz, 106}, {1, "", "kurz", 114}};
    for (const auto& f : faelle) {
        int n = f.nr;
        std::string fn = f.name;
        DBF_FeldHolen(h, fehler, n, fn, wert, f.satz);
        EXPECT_EQ(fehler, f.fehler);
    }
    schliessen(h);
}

TEST_F(Dbf, RecordValuesDatesAndDeletionMark) {
    int h = anlegen("D.DBF", {"C(4,NAME)", "D(TAG)", "N(6,MENGE,2)", "L(OK)"});
    std::vector<std::string> werte{"*", "Brot", "21.12.2026", "12.5", "T"};
    std::int32_t nr = 0;
    int fehler = 0, anzahl = 0;
    DBF_SchreibeSatz(h, fehler, 0, werte, nr);
    ASSERT_EQ(fehler, 0);
    // The "*" passed in entry 0 becomes the deletion mark, and the call returns the finished
    // record in the same entry: 1 + 4 + 8 + 6 + 1 = 20 characters. 12.5 is set to the right as
    // given, without a second decimal.
    EXPECT_EQ(werte[0], "*Brot20261221  12.5T");

    // Accepted forms are eight digits, day.month.year and year-month-day; a two-digit 26 becomes
    // 2026, and blanks mean no date. The day must exist: 29 February passes in 2024 and fails in
    // 2026.
    struct Datum {
        const char* ein;
        const char* gespeichert;  // nullptr: 146
    } daten[] = {{"20261221", "20261221"},   {"1.2.2026", "20260201"}, {"2026-12-21", "20261221"},
                 {"29.02.2024", "20240229"}, {"21.12.26", "20261221"}, {"  ", "        "},
                 {"abc", nullptr},           {"29.02.2026", nullptr},  {"32.01.2026", nullptr},
                 {"12/21/2026", nullptr},    {"21.12", nullptr}};
    for (const auto& d : daten) {
        std::vector<std::string> w{"", "x", d.ein};
        std::int32_t satznr = 1;
        // Only the first two fields are passed. The record is rebuilt rather than merged, so MENGE
        // and OK from the first write end up blank, as the check after the loop shows.
        DBF_SchreibeSatz(h, fehler, 2, w, satznr);
        EXPECT_EQ(fehler, d.gespeichert ? 0 : 146) << d.ein;
        DBF_LeseSatz(h, fehler, anzahl, werte, 1);
        if (d.gespeichert) {
            // Offset 5 skips the deletion mark and the four characters of NAME.
            EXPECT_EQ(werte[0].substr(5, 8), d.gespeichert) << d.ein;
        }
    }
    DBF_LeseSatz(h, fehler, anzahl, werte, 1);
    EXPECT_EQ(werte[0], " x" + std::string(18, ' '));  // the last good write; 146 wrote nothing
    // The writes in the loop named record 1, so they replaced it and appended nothing.
    EXPECT_EQ(DBF_HandleDaten(h)->kopf.anzahlSaetze, 1);
    schliessen(h);
}

TEST_F(Dbf, TwoHandlesOnOneTableSeeEachOthersWrites) {
    int schreiber = anlegen("Z.DBF", {"C(2,A)"});
    anhaengen(schreiber, {"a"});
    anhaengen(schreiber, {"b"});
    int leser = oeffnen("z.dbf", 8);
    std::string satz;
    int fehler = 0;
    // This read gives the reader a chance to buffer what follows record 1; record 2 must still
    // arrive with the change made through the other handle afterwards.
    DBF_LeseRohsatz(leser, fehler, 1, satz);
    std::int32_t nr = 2;
    DBF_SchreibeRohsatz(schreiber, fehler, nr, "*b ");
    DBF_LeseRohsatz(leser, fehler, 2, satz);
    EXPECT_EQ(satz, "*b ");
    schliessen(leser);
    schliessen(schreiber);
}

TEST_F(Dbf, TruncationKeepsTheFirstRecords) {
    int h = anlegen("K.DBF", {"C(2,A)"});
    for (const char* w : {"a", "b", "c", "d"}) anhaengen(h, {w});
    int fehler = 0;
    // The table has four records, and truncating cannot extend it.
    DBF_Kuerzen(h, fehler, 5);
    EXPECT_EQ(fehler, 113);
    DBF_Kuerzen(h, fehler, 2);
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(bytes("K.DBF").size(), 65u + 2 * 3);
    EXPECT_EQ(bytes("K.DBF")[4], 2);
    // Numbering goes on from the shortened count, so the new record takes the place of the old
    // third one.
    EXPECT_EQ(anhaengen(h, {"e"}), 3);
    schliessen(h);
    h = oeffnen("K.DBF", 16);
    // One of three records would be a valid length, so the 105 comes from mode 16, which does not
    // allow truncation.
    DBF_Kuerzen(h, fehler, 1);
    EXPECT_EQ(fehler, 105);
    schliessen(h);
}

TEST_F(Dbf, CloseModes) {
    int h = anlegen("C.DBF", {"C(2,A)"});
    schliessen(h);
    h = oeffnen("C.DBF", 4);
    anhaengen(h, {"a"});
    schliessen(h, 2);  // without the header: the deferred count never reaches the file
    EXPECT_EQ(bytes("C.DBF")[4], 0);
    int fehler = 0;
    h = 0;
    DBF_Schliessen(h, fehler, 0);
    EXPECT_EQ(fehler, F_DATEINUMMER);

    // A header write failing at close keeps the handle in mode 0 and frees it in mode 1.
    FehlerPlan plan;
    FehlerDateisystem ffs(mfs, plan);
    // From here on the engine's file access goes through the failing file system, so the table
    // must be opened after this line to be affected.
    DateisystemSicherung s(ffs);
    h = oeffnen("C.DBF", 4);
    std::int32_t nr = 0;
    DBF_SchreibeRohsatz(h, fehler, nr, " bb");
    ASSERT_EQ(fehler, 0);
    // The counter holds the operations done so far, so the next one fails. Mode 4 has deferred
    // work until closing, which puts the failure inside the close.
    plan.ausloeser = plan.zaehler + 1;
    DBF_Schliessen(h, fehler, 0);
    EXPECT_EQ(fehler, F_GERAET);
    EXPECT_NE(h, 0);
    // The failed close has moved the counter on, so the trigger has to be set again for the second
    // attempt.
    plan.ausloeser = plan.zaehler + 1;
    DBF_Schliessen(h, fehler, 1);
    EXPECT_EQ(fehler, F_GERAET);
    EXPECT_EQ(h, 0);
}

// Damaged and foreign headers, built from a good two-field table by changing bytes.
TEST_F(Dbf, HeaderValidation) {
    int h = anlegen("GUT.DBF", {"C(10,NAME)", "N(5,GEWICHT,1)"});
    anhaengen(h, {"Apfel", "1.5"});
    schliessen(h);
    const Bytes gut = bytes("GUT.DBF");  // 97 header + 16 record

    // Each case changes its own copy of the good file, so no damage carries over to the next one.
    auto mit = [&](auto aendern) {
        Bytes b = gut;
        aendern(b);
        return b;
    };
    // Action 0 checks the header strictly, while action 3 accepts much of the damage. A count of 2
    // needs 97 + 2 * 16 = 129 bytes but the file has 113, so action 0 refuses it and action 3
    // opens it. A header reaching past the end of the file fails in both.
    struct Fall {
        const char* name;
        Bytes datei;
        int fehler0;  // action 0
        int fehler3;  // action 3
        int version0 = 3;
    } faelle[] = {
        {"gut", gut, 0, 0},
        {"extra byte after terminator", mit([](Bytes& b) {
             // The header length grows along with the inserted byte, so the record still starts
             // where the header says, at 98 instead of 97.
             b[8] = 98;
             b.insert(b.begin() + 97, 0);
         }),
         0, 0},
        {"terminator 26 one early", mit([](Bytes& b) {
             b[8] = 98;
             b.insert(b.begin() + 96, 26);
         }),
         0, 0},
        {"no terminator", mit([](Bytes& b) { b[96] = 'X'; }), 115, 0},
        {"truncated header", Bytes(gut.begin(), gut.begin() + 10), 115, 115},
        {"header length beyond file", mit([](Bytes& b) { b[9] = 0x01; }), 115, 115},
        {"header length too small", mit([](Bytes& b) { b[8] = 20; }), 115, 0},
        {"count beyond file", mit([](Bytes& b) { b[4] = 2; }), 115, 0},
        {"negative count", mit([](Bytes& b) { b[7] = 0x80; }), 115, 0},
        {"unknown version", mit([](Bytes& b) { b[0] = 5; }), 115, 0},
        {"dBASE IV memo version", mit([](Bytes& b) { b[0] = 0x8B; }), 0, 0, 4},
        {"N of length 20", mit([](Bytes& b) {
             // The record grows to 1 + 10 + 20 = 31 bytes and the file with it, so only the field
             // length is unusual. It makes the table count as version 4 although its version byte
             // still says 3.
             b[64 + 16] = 20;
             b[10] = 31;
             b.resize(97 + 31);
         }),
         0, 0, 4},
        {"unknown type", mit([](Bytes& b) { b[32 + 11] = 'Q'; }), 104, 0},
        {"length outside limits", mit([](Bytes& b) { b[32 + 16] = 255; }), 110, 0},
        {"stored record length ignored", mit([](Bytes& b) { b[10] = 99; }), 0, 0},
        {"too many descriptors", mit([](Bytes& b) {
             // The length 0x2101 is 8449 = 32 + 263 * 32 + 1, which leaves room for 263
             // descriptors. The file is enlarged to match, so the error is about their number and
             // not about a short file.
             b[8] = 0x01;
             b[9] = 0x21;
             b.resize(0x2101 + 16, 0);
         }),
         108, 108},
    };
    for (const auto& f : faelle) {
        mfs.ablegen("X.DBF", f.datei);
        for (int aktion : {0, 3}) {
            int hx = 0, fehler = -1, version = 0;
            DBF_Oeffnen(hx, fehler, "X.DBF", version, aktion);
            EXPECT_EQ(fehler, aktion == 0 ? f.fehler0 : f.fehler3) << f.name << " action " << aktion;
            if (aktion == 0 && !fehler) {
                EXPECT_EQ(version, f.version0) << f.name;
            }
            if (hx) {
                // Whatever opened can be read without leaving the file.
                std::string satz;
                DBF_LeseRohsatz(hx, fehler, 1, satz);
                // Mode 2 closes without writing the header, so action 3 meets the same damaged
                // bytes that action 0 saw.
                schliessen(hx, 2);
            }
        }
    }
    // Handle 1 is free again, so neither the refused opens nor the closed ones have left it in
    // use.
    EXPECT_EQ(DBF_HandleDaten(1), nullptr);
}

TEST_F(Dbf, ActionThreeRecoversATableWithABadCount) {
    int h = anlegen("B.DBF", {"C(3,A)"});
    anhaengen(h, {"a"});
    anhaengen(h, {"b"});
    schliessen(h);
    bytes("B.DBF")[4] = 9;  // count beyond the file
    int fehler = 0, version = 0;
    DBF_Oeffnen(h, fehler, "B.DBF", version, 0);
    EXPECT_EQ(fehler, 115);
    h = oeffnen("B.DBF", 3);
    std::string satz;
    // The header claims nine records, but the valid range follows what the file really holds,
    // which is two.
    DBF_LeseRohsatz(h, fehler, 3, satz);
    EXPECT_EQ(fehler, 113);
    // Truncating to the two real records writes a correct count, which is why the plain open below
    // succeeds again.
    DBF_Kuerzen(h, fehler, 2);
    EXPECT_EQ(fehler, 0);
    schliessen(h);
    h = oeffnen("B.DBF");
    DBF_LeseRohsatz(h, fehler, 2, satz);
    EXPECT_EQ(satz, " b  ");
    schliessen(h);
}

}  // namespace
}  // namespace dbf_engine::test
