// The command-line tool, run as a program: its output forms are what scripts rely on.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_test.h"

namespace dbf_engine::test {
namespace {

namespace fs = std::filesystem;

struct Ergebnis {
    int status = -1;
    std::string aus;
    std::string fehler;
};

std::string inAnfuehrung(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

Ergebnis ausfuehren(const std::string& programm, const std::vector<std::string>& argumente,
                    const fs::path& dir) {
    std::string befehl = inAnfuehrung(programm);
    for (const auto& a : argumente) befehl += " " + inAnfuehrung(a);
    const fs::path fehlerDatei = dir / "stderr.txt";
    befehl += " 2>" + inAnfuehrung(fehlerDatei.string());
    Ergebnis e;
    FILE* p = ::popen(befehl.c_str(), "r");
    if (!p) return e;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) e.aus.append(buf, n);
    const int s = ::pclose(p);
    e.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    std::ifstream f(fehlerDatei);
    std::stringstream ss;
    ss << f.rdbuf();
    e.fehler = ss.str();
    return e;
}

class VitanorDb : public ::testing::Test {
protected:
    VitanorDb() {
        dir = fs::path(VITANOR_BINARY_DIR) / "test-tmp" /
              (std::string("vitanor-db-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        DB_Zuruecksetzen();
    }
    ~VitanorDb() override {
        DB_Zuruecksetzen();
        fs::remove_all(dir);
    }
    Ergebnis db(const std::vector<std::string>& argumente) {
        return ausfuehren(VITANOR_DB_PROGRAMM, argumente, dir);
    }
    std::string datei(const std::string& name) const { return (dir / name).string(); }

    // A table written by the engine, with a deleted record and text that needs quoting.
    std::string beispiel() {
        const std::string name = datei("Lebensmittel.dbf");
        int h = 0, fehler = 0, version = 3;
        DBF_Anlegen(name, h, {"C(12,NAME)", "N(6,MENGE,1)", "D(TAG)"}, version, 1, fehler);
        EXPECT_EQ(fehler, 0);
        const std::vector<std::vector<std::string>> saetze = {
            {"", nachCp850("Käse"), "12.5", "21.12.2026"},
            {"*", "Brot, \"hell\"", "-3", ""},
            {"", "Milch", "", "20260101"},
        };
        for (auto w : saetze) {
            std::int32_t nr = 0;
            DBF_SchreibeSatz(h, fehler, 0, w, nr);
            EXPECT_EQ(fehler, 0);
        }
        DBF_Schliessen(h, fehler, 0);
        return name;
    }

    platform::TestPlattform plattform;
    fs::path dir;
};

TEST_F(VitanorDb, InfoAndDump) {
    const std::string t = beispiel();
    Ergebnis e = db({"info", t});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.aus,
              "version: 3\nmemo: 0\nrecords: 3\nrecord_length: 27\nupdated: 12-21-2026\nfields: 3\n"
              "field: NAME C 12 0\nfield: MENGE N 6 1\nfield: TAG D 8 0\n");
    e = db({"dump", t});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.aus,
              "recno,deleted,NAME,MENGE,TAG\r\n"
              "1,0,Käse,  12.5,20261221\r\n"
              "2,1,\"Brot, \"\"hell\"\"\",    -3,\r\n"
              "3,0,Milch,,20260101\r\n");
}

TEST_F(VitanorDb, CheckReportsDamagedRecords) {
    const std::string t = beispiel();
    EXPECT_EQ(db({"check", t}).status, 0);
    {
        std::fstream f(t, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(129 + 27 * 1);  // record 2: deletion byte
        f.put('X');
        f.seekp(129 + 27 * 2 + 13);  // record 3: MENGE
        f.write("1x2", 3);
    }
    Ergebnis e = db({"check", t});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.aus, t + ": Satz 2: Löschkennzeichen ist weder Leerzeichen noch *\n" + t +
                         ": Satz 3: Feld MENGE enthält \"1x2   \"\n");
    EXPECT_EQ(db({"check", t, "nur-ein-argument.ndx"}).status, 2);
}

// Other readers refuse a header with record length 0 and a memo version byte without a memo file.
TEST_F(VitanorDb, CheckReportsHeadersOtherReadersRefuse) {
    const std::string t = beispiel();
    const auto setzen = [&](std::streamoff pos, std::initializer_list<char> bytes) {
        std::fstream f(t, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(pos);
        for (char b : bytes) f.put(b);
    };
    setzen(10, {0, 0});
    Ergebnis e = db({"check", t});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.aus.find(t + ": Satzlänge 0 im Dateikopf, die Felder ergeben 27"), std::string::npos) << e.aus;
    setzen(10, {27, 0});
    setzen(0, {static_cast<char>(0x83)});
    e = db({"check", t});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.aus.find("Versionsbyte 131 kündigt eine Memodatei an"), std::string::npos) << e.aus;
    EXPECT_NE(e.aus.find("Memodatei " + datei("Lebensmittel.DBT") + " fehlt"), std::string::npos) << e.aus;
    setzen(0, {3});
    EXPECT_EQ(db({"check", t}).status, 0);
}

TEST_F(VitanorDb, IndexKeysSeekAndCheck) {
    const std::string t = beispiel();
    const std::string namen = datei("namen.ndx"), mengen = datei("mengen.ndx");
    ASSERT_EQ(db({"index", t, "name", namen}).status, 0);
    ASSERT_EQ(db({"index", t, "MENGE", mengen, "--unique"}).status, 0);
    Ergebnis e = db({"keys", namen});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.aus, "Brot, \"hell\"\t2\nKäse        \t1\nMilch       \t3\n");
    EXPECT_EQ(db({"keys", mengen}).aus, "-3\t2\n0\t3\n12.5\t1\n");
    e = db({"seek", namen, "Mi"});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.aus, "Milch       \t3\n");
    EXPECT_EQ(db({"seek", namen, "Kä"}).aus, "Käse        \t1\n");
    e = db({"seek", namen, "Z"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.aus, "");
    EXPECT_EQ(db({"seek", mengen, "12.5"}).aus, "12.5\t1\n");
    EXPECT_EQ(db({"check", t, namen, "NAME", mengen, "MENGE"}).status, 0);

    // The key of a live record goes missing, and an index meets the wrong field.
    int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
    std::string ausdruck;
    NDX_Oeffnen(h, fehler, namen, typ, eindeutig, ausdruck, laenge, numerisch, 0);
    ASSERT_EQ(fehler, 0);
    EXPECT_EQ(ausdruck, "NAME");
    NDX_Loeschen(h, fehler, "Milch       ", 3);
    EXPECT_EQ(fehler, 0);
    NDX_Einfuegen(h, fehler, "Milch       ", 1);
    NDX_Schliessen(h, fehler);
    e = db({"check", t, namen, "NAME", mengen, "TAG"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.aus, namen + ": Schlüssel \"Milch       \" mit Satz 1: das Feld enthält \"Käse        \"\n" +
                         namen + ": Satz 1 steht 2-mal im Index\n" + namen + ": Satz 3 fehlt im Index\n" +
                         mengen + ": Schlüssel passen nicht zum Feld TAG\n");
}

TEST_F(VitanorDb, MemoAndMemoCheck) {
    const std::string t = datei("Kombination.dbf"), m = datei("Kombination.dbt");
    int h = 0, hm = 0, fehler = 0, version = 3, typ = 3, bloecke = 0;
    DBF_Anlegen(t, h, {"C(8,NAME)", "MEMO(TEXT)"}, version, 1, fehler);
    ASSERT_EQ(fehler, 0);
    DBT_Oeffnen(hm, fehler, m, typ, bloecke, 1);
    ASSERT_EQ(fehler, 0);
    const std::string texte[] = {nachCp850("Müsli mit Äpfeln\r\nund Milch"), std::string(700, 'x')};
    for (const auto& text : texte) {
        std::string block;
        DBT_SchreibeMemo(hm, fehler, block, text);
        ASSERT_EQ(fehler, 0);
        std::vector<std::string> w{"", "Gericht", block};
        std::int32_t nr = 0;
        DBF_SchreibeSatz(h, fehler, 0, w, nr);
    }
    DBT_Schliessen(hm, fehler, 0);
    DBF_Schliessen(h, fehler, 0);

    Ergebnis e = db({"memo", m, "1"});
    EXPECT_EQ(e.status, 0) << e.fehler;
    EXPECT_EQ(e.aus, "Müsli mit Äpfeln\r\nund Milch");
    EXPECT_EQ(db({"memo", m, "2"}).aus, std::string(700, 'x'));
    EXPECT_EQ(db({"memo", m, "9"}).status, 2);
    EXPECT_EQ(db({"check", t, "--memo", m, "TEXT"}).status, 0);

    DBF_Oeffnen(h, fehler, t, version, 0);
    std::int32_t nr = 2;
    std::vector<std::string> w{"", "Gericht", "99"};
    DBF_SchreibeSatz(h, fehler, 0, w, nr);
    DBF_Schliessen(h, fehler, 0);
    e = db({"check", t, "--memo", m, "TEXT"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.aus.rfind(m + ": ", 0), 0u) << e.aus;
    EXPECT_EQ(db({"check", t, "--memo", m, "NAME"}).status, 1);
}

TEST_F(VitanorDb, FailedIndexBuildLeavesNoFile) {
    const std::string t = beispiel();
    int h = 0, fehler = 0, version = 0;
    DBF_Oeffnen(h, fehler, t, version, 0);
    std::int32_t nr = 0;
    std::vector<std::string> w{"", "Milch"};
    DBF_SchreibeSatz(h, fehler, 0, w, nr);
    DBF_Schliessen(h, fehler, 0);
    Ergebnis e = db({"index", t, "NAME", datei("eindeutig.ndx"), "--unique"});
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.fehler.find("Doppelte Schlüssel nicht zulässig"), std::string::npos) << e.fehler;
    EXPECT_FALSE(fs::exists(datei("eindeutig.ndx")));
    EXPECT_EQ(db({"index", t, "GIBTS", datei("x.ndx")}).status, 2);
}

TEST_F(VitanorDb, UsageAndErrors) {
    Ergebnis e = db({"--help"});
    EXPECT_EQ(e.status, 0);
    EXPECT_NE(e.aus.find("vitanor-db BEFEHL"), std::string::npos);
    struct Fall {
        std::vector<std::string> argumente;
        const char* meldung;
    } faelle[] = {
        {{}, "Aufruf:"},
        {{"info"}, "Aufruf:"},
        {{"unbekannt", "x"}, "Aufruf:"},
        {{"info", datei("fehlt.dbf")}, "fehlt.dbf: ERROR  53 : Datei nicht gefunden"},
    };
    for (const auto& f : faelle) {
        e = db(f.argumente);
        EXPECT_EQ(e.status, 2);
        EXPECT_NE(e.fehler.find(f.meldung), std::string::npos) << e.fehler;
    }
    std::ofstream(datei("kaputt.dbf")) << "nur ein paar Bytes";
    e = db({"dump", datei("kaputt.dbf")});
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.fehler.find("Ungültige Daten im DBF-Dateikopf"), std::string::npos) << e.fehler;
}

// The Perl XBase module (Debian libdbd-xbase-perl) stands for the other dBASE III tools.
class XBase : public VitanorDb {
protected:
    void SetUp() override {
        if (std::system("perl -MXBase -e1 2>/dev/null") != 0) GTEST_SKIP() << "Perl XBase not installed";
    }
    Ergebnis perl(const std::string& skript) {
        const std::string pfad = datei("skript.pl");
        std::ofstream(pfad) << "use XBase;\n" << skript;
        return ausfuehren("perl", {pfad}, dir);
    }
};

TEST_F(XBase, TheirTableReadsHere) {
    Ergebnis p = perl("my $t = XBase->create(name => '" + datei("xbase.dbf") +
                      "', field_names => ['NAME', 'MENGE', 'TAG'], field_types => ['C', 'N', 'D'],"
                      " field_lengths => [10, 5, 8], field_decimals => [0, 1, 0]) or die XBase->errstr;\n"
                      "$t->set_record(0, 'Apfel', 1.5, '20261221');\n"
                      "$t->set_record(1, 'B,\"x\"', -2, '20260101');\n"
                      "$t->delete_record(1);\n"
                      "$t->close;\n");
    ASSERT_EQ(p.status, 0) << p.fehler;
    const std::string t = datei("XBASE.DBF");  // found whatever the case
    Ergebnis e = db({"dump", t});
    EXPECT_EQ(e.status, 0) << e.fehler;
    EXPECT_EQ(e.aus,
              "recno,deleted,NAME,MENGE,TAG\r\n"
              "1,0,Apfel,  1.5,20261221\r\n"
              "2,1,\"B,\"\"x\"\"\", -2.0,20260101\r\n");
    EXPECT_EQ(db({"check", t}).status, 0);
}

TEST_F(XBase, OurTableReadsThere) {
    const std::string t = beispiel();
    Ergebnis p = perl("my $t = new XBase '" + t +
                      "' or die XBase->errstr;\n"
                      "print $t->last_record + 1, ' ', join(',', $t->field_names), ' ', $t->get_last_change, \"\\n\";\n"
                      "for my $i (0 .. $t->last_record) {\n"
                      "  print join('|', map { defined $_ ? $_ : '' } $t->get_record($i)), \"\\n\";\n"
                      "}\n");
    ASSERT_EQ(p.status, 0) << p.fehler;
    EXPECT_EQ(p.aus,
              "3 NAME,MENGE,TAG 2026/12/21\n"
              "0|K\x84se|12.5|20261221\n"
              "1|Brot, \"hell\"|-3|\n"
              "0|Milch||20260101\n");
}


// Python's dbfread (Debian python3-dbfread) as a second reader: values in code page 850, the deleted
// record apart, the numbers, and the update date of the header.
TEST_F(VitanorDb, OurTableReadsInDbfread) {
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-dbfread not installed";
    const std::string t = beispiel();
    const std::string skript = datei("lies.py");
    std::ofstream(skript) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], encoding='cp850', load=True)\n"
                             "print(t.date, len(t.records), len(t.deleted), t.deleted[0]['NAME'])\n"
                             "for r in t.records: print(r['NAME'], r['MENGE'], r['TAG'])\n";
    Ergebnis p = ausfuehren("/usr/bin/python3", {skript, t}, dir);
    ASSERT_EQ(p.status, 0) << p.fehler;
    EXPECT_EQ(p.aus,
              "2026-12-21 2 1 Brot, \"hell\"\n"
              "K\xc3\xa4se 12.5 2026-12-21\n"
              "Milch None 2026-01-01\n");
    EXPECT_NE(db({"info", t}).aus.find("updated: 12-21-2026\n"), std::string::npos) << "the date dbfread shows";
}

// The diary indexes a numeric day number with character keys of the field's width.
TEST_F(VitanorDb, CharacterIndexOverNumericFieldIsChecked) {
    const std::string t = datei("Tage.dbf"), x = datei("Tage.ndx");
    int h = 0, fehler = 0, version = 3;
    DBF_Anlegen(t, h, {"NUMERIC(5,DATUM)"}, version, 1, fehler);
    ASSERT_EQ(fehler, 0);
    for (const char* tag : {"46377", "46378"}) {
        std::vector<std::string> werte{"", tag};
        std::int32_t nr = 0;
        DBF_SchreibeSatz(h, fehler, 1, werte, nr);
        ASSERT_EQ(fehler, 0);
    }
    DBF_Schliessen(h, fehler, 0);
    int hx = 0, typ = 0, eindeutig = 0, laenge = 5, numerisch = 0;
    std::string ausdruck = "DATUM";
    NDX_Oeffnen(hx, fehler, x, typ, eindeutig, ausdruck, laenge, numerisch, 1);
    ASSERT_EQ(fehler, 0);
    NDX_Einfuegen(hx, fehler, "46377", 1);
    NDX_Einfuegen(hx, fehler, "46378", 2);
    NDX_Schliessen(hx, fehler);
    EXPECT_EQ(db({"check", t, x, "DATUM"}).status, 0);

    NDX_Oeffnen(hx, fehler, x, typ, eindeutig, ausdruck, laenge, numerisch, 0);
    NDX_Loeschen(hx, fehler, "46378", 2);
    NDX_Schliessen(hx, fehler);
    const auto e = db({"check", t, x, "DATUM"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.aus, x + ": Satz 2 fehlt im Index\n");
}

}  // namespace
}  // namespace dbf_engine::test
