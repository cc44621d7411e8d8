#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/common/common.h"
#include "engine/common/zahlen.h"
#include "platform/fakes.h"

namespace dbf_engine {
namespace {

namespace fs = std::filesystem;

// A private directory below the build tree, removed afterwards.
struct TempVerzeichnis {
    fs::path pfad;
    TempVerzeichnis() {
        pfad = fs::path(VITANOR_BINARY_DIR) / "test-tmp" /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-common");
        fs::remove_all(pfad);
        fs::create_directories(pfad);
    }
    ~TempVerzeichnis() { fs::remove_all(pfad); }
    std::string operator/(const std::string& n) const { return (pfad / n).string(); }
};

TEST(FehlerText, EngineMessagesAndPlatformNumbers) {
    struct Fall {
        int nummer;
        const char* text;
    } faelle[] = {
        {0, "Keine Fehler festgestellt"},
        {101, " Zu wenige Datei-Handles für diesen Dateityp verfügbar"},
        {113, "Unzul. DBF-Datensatz- oder DBT-Sektornr./-Blockgröße"},
        {117, "Unzulässiger Modus"},
        {146, "Unzulässiges Datumformat"},
        {149, "Unzuläss. DATE-Datumcode 'A..' in Ausdruck"},
        {155, "Index beschädigt (Re-Index erforderlich)"},
        {201, "Unzuläss. Verschlüsselungsmaschinen-Typ"},
        {103, "ERROR  103 : Anwendungs- oder objektdefinierter Fehler"},
        {53, "ERROR  53 : Datei nicht gefunden"},
        {5, "ERROR  5 : Unzulässiger Prozeduraufruf"},
        {-2, "ERROR -2 : Anwendungs- oder objektdefinierter Fehler"},
    };
    for (const auto& f : faelle) {
        std::string text = "alt";
        DB_FehlerText(f.nummer, text);
        EXPECT_EQ(text, f.text) << f.nummer;
    }
}

TEST(Modus, AcceptedValuesPerKind) {
    const std::set<int> oeffnen = {0, 4, 8, 16, 24, 32, 40, 48, 52, 56, 60};
    const std::set<int> anlegen = {0, 4, 16, 32, 48, 52};
    for (Dateiart art : {Dateiart::Tabelle, Dateiart::Index, Dateiart::Memo}) {
        for (int wert = -1; wert <= 70; ++wert) {
            const int aktion = wert & 3, flags = wert & ~3;
            bool erwartet = wert >= 0 && wert < 64 &&
                            (aktion == 0 ? oeffnen.count(flags) > 0 : anlegen.count(flags) > 0) &&
                            !(aktion == 3 && art == Dateiart::Memo);
            Modus m;
            EXPECT_EQ(modusPruefen(wert, art, m), erwartet ? F_KEIN : F_MODUS) << wert;
        }
    }
}

TEST(Modus, DerivedFlags) {
    struct Fall {
        int wert;
        bool nurLesen, aufgeschoben, sperren;
        Teilen teilen;
    } faelle[] = {
        {0, false, false, false, Teilen::Standard}, {4, false, true, false, Teilen::Standard},
        {8, true, false, false, Teilen::Standard},  {17, false, false, true, Teilen::Alle},
        {24, true, false, true, Teilen::Alle},      {40, true, false, true, Teilen::SchreibenVerweigern},
        {53, false, true, false, Teilen::Exklusiv}, {60, true, true, false, Teilen::Exklusiv},
    };
    for (const auto& f : faelle) {
        Modus m;
        ASSERT_EQ(modusPruefen(f.wert, Dateiart::Tabelle, m), F_KEIN);
        EXPECT_EQ(m.nurLesen, f.nurLesen) << f.wert;
        EXPECT_EQ(m.aufgeschoben, f.aufgeschoben) << f.wert;
        EXPECT_EQ(m.sperren, f.sperren) << f.wert;
        EXPECT_EQ(m.teilen, f.teilen) << f.wert;
    }
}

TEST(Init, SecondCallKeepsSettingsAndTooFewHandlesGive100) {
    SpeicherDateisystem mfs;
    DateisystemSicherung s(mfs);
    DB_Zuruecksetzen();
    int fehler = -9;
    EXPECT_FALSE(DB_Init(fehler));
    EXPECT_EQ(einstellungen().RETRY, 3);
    EXPECT_EQ(einstellungen().DELAY, 2);
    EXPECT_EQ(einstellungen().MAXBUFS, 120);
    EXPECT_EQ(einstellungen().DATE, "YYYYMMDD");
    EXPECT_EQ(einstellungen().VBFILES, 41);
    einstellungen().RETRY = 7;  // a second call must not reset anything
    fehler = 0;
    EXPECT_FALSE(DB_Init(fehler));
    EXPECT_EQ(einstellungen().RETRY, 7);

    DB_Zuruecksetzen();
    mfs.handleGrenze = 30;  // one fewer than the 10 + 10 + 10 + 1 the engine needs
    EXPECT_TRUE(DB_Init(fehler));
    EXPECT_EQ(fehler, F_HANDLES_GESAMT);
    EXPECT_FALSE(einstellungen().initialisiert);
    mfs.handleGrenze = 31;
    EXPECT_FALSE(DB_Init(fehler));
    DB_Zuruecksetzen();
}

TEST(NetzWarten, RetriesWaitOnTheClockThenGiveUpWith5) {
    platform::TestPlattform tp;
    DB_Zuruecksetzen();
    int fehler = 0;
    ASSERT_FALSE(DB_Init(fehler));
    int versuche = 0;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(DB_NetzWarten(versuche, fehler));
        EXPECT_EQ(versuche, i);
        EXPECT_EQ(tp.uhr.tickStand, 10u * static_cast<unsigned>(i));
    }
    EXPECT_TRUE(DB_NetzWarten(versuche, fehler));
    EXPECT_EQ(fehler, F_WIEDERHOLUNGEN);
    EXPECT_EQ(tp.uhr.tickStand, 30u);
    DB_Zuruecksetzen();
}

TEST(Zeichensatz, GermanTextRoundTripsThroughCodePage850) {
    std::string t = "Müsli, Weißbrot, Käse, Öl, Ü";
    EXPECT_EQ(DB_Zeichensatz(false, t), 0);
    EXPECT_EQ(t,
              "M\x81sli, Wei\xE1"
              "brot, K\x84se, \x99l, \x9A");
    DB_Zeichensatz(true, t);
    EXPECT_EQ(t, "Müsli, Weißbrot, Käse, Öl, Ü");

    std::string alle;
    for (int b = 0; b < 256; ++b) alle += static_cast<char>(b);
    EXPECT_EQ(nachCp850(nachUtf8(alle)), alle);
}

TEST(Zeichensatz, UnmappableAndInvalidBecomeQuestionMarks) {
    struct Fall {
        const char* ein;
        const char* aus;
        int ersetzt;
    } faelle[] = {
        {"5 €", "5 ?", 1},
        {"a\xFF"
         "b",
         "a?b", 1},             // not UTF-8 at all
        {"\xC3", "?", 1},       // truncated sequence
        {"\xC0\xAF", "??", 2},  // overlong form
        {"Ω😀", "??", 2},
    };
    for (const auto& f : faelle) {
        std::string t = f.ein;
        EXPECT_EQ(DB_Zeichensatz(false, t), f.ersetzt) << f.ein;
        EXPECT_EQ(t, f.aus) << f.ein;
    }
}

TEST(DateiVorhanden, CaseInsensitiveAndPatternsOnRealFiles) {
    TempVerzeichnis tmp;
    fs::create_directories(tmp.pfad / "BLSII");
    std::ofstream(tmp / "BLSII/DB0001.DBF") << "x";
    std::ofstream(tmp / "BLSII/db0002.dbf") << "x";
    fs::create_directories(tmp.pfad / "BLSII/db0003.dbf");  // a directory is no file

    EXPECT_TRUE(DB_DateiVorhanden(tmp / "BLSII/db0001.dbf"));
    EXPECT_TRUE(DB_DateiVorhanden(tmp / "blsii/DB0002.DBF"));
    EXPECT_FALSE(DB_DateiVorhanden(tmp / "BLSII/db0003.dbf"));
    EXPECT_FALSE(DB_DateiVorhanden(""));
    EXPECT_TRUE(DB_DateiVorhanden(tmp / "BLSII/db*.dbf"));
    EXPECT_TRUE(DB_DateiVorhanden(tmp / "BLSII/DB000?.*"));
    EXPECT_FALSE(DB_DateiVorhanden(tmp / "BLSII/*.ndx"));
    EXPECT_EQ(echtesDateisystem().suchen(tmp / "blsii/*.*").size(), 2u);

    // A new file keeps its own case; opening again finds the existing one whatever the spelling.
    std::unique_ptr<Datei> d;
    ASSERT_EQ(echtesDateisystem().oeffnen(tmp / "blsii/Komb.dbf", Zugriff::LesenSchreiben, Teilen::Standard,
                                          true, d),
              F_KEIN);
    EXPECT_TRUE(fs::exists(tmp.pfad / "BLSII/Komb.dbf"));
    d.reset();
    ASSERT_EQ(echtesDateisystem().oeffnen(tmp / "BLSII/db0001.DBF", Zugriff::LesenSchreiben, Teilen::Standard,
                                          true, d),
              F_KEIN);
    EXPECT_FALSE(fs::exists(tmp.pfad / "BLSII/db0001.DBF"));
    EXPECT_EQ(fs::file_size(tmp.pfad / "BLSII/DB0001.DBF"), 0u);
}

TEST(DateiVorhanden, PatternsInMemory) {
    SpeicherDateisystem mfs;
    DateisystemSicherung s(mfs);
    mfs.ablegen("DATEN/DB0001.DBF", {});
    EXPECT_TRUE(DB_DateiVorhanden("daten/db0001.dbf"));
    EXPECT_TRUE(DB_DateiVorhanden("Daten/db*.DBF"));
    EXPECT_FALSE(DB_DateiVorhanden("BLSII/db*.dbf"));
}

// The sharing modes and range locks hold between two opens exactly as between two programs.
void teilenUndSperrenPruefen(Dateisystem& dfs, const std::string& name) {
    std::unique_ptr<Datei> a, b;
    ASSERT_EQ(dfs.oeffnen(name, Zugriff::LesenSchreiben, Teilen::Exklusiv, true, a), F_KEIN);
    EXPECT_EQ(dfs.oeffnen(name, Zugriff::Lesen, Teilen::Alle, false, b), F_GESPERRT);
    a.reset();
    ASSERT_EQ(dfs.oeffnen(name, Zugriff::Lesen, Teilen::SchreibenVerweigern, false, a), F_KEIN);
    EXPECT_EQ(dfs.oeffnen(name, Zugriff::LesenSchreiben, Teilen::Alle, false, b), F_GESPERRT);
    ASSERT_EQ(dfs.oeffnen(name, Zugriff::Lesen, Teilen::Alle, false, b), F_KEIN);
    a.reset();
    b.reset();

    ASSERT_EQ(dfs.oeffnen(name, Zugriff::LesenSchreiben, Teilen::Alle, false, a), F_KEIN);
    ASSERT_EQ(dfs.oeffnen(name, Zugriff::LesenSchreiben, Teilen::Alle, false, b), F_KEIN);
    ASSERT_EQ(a->sperren(1, 96), F_KEIN);
    EXPECT_EQ(b->sperren(90, 10), F_GESPERRT);
    EXPECT_EQ(b->sperren(97, 16), F_KEIN);
    EXPECT_EQ(b->sperren(0, BIS_ENDE), F_GESPERRT);
    {
        // Another open and close of the same file must not drop the first lock.
        std::unique_ptr<Datei> c;
        ASSERT_EQ(dfs.oeffnen(name, Zugriff::Lesen, Teilen::Alle, false, c), F_KEIN);
    }
    EXPECT_EQ(b->sperren(1, 1), F_GESPERRT);
    ASSERT_EQ(a->entsperren(1, 96), F_KEIN);
    EXPECT_EQ(b->sperren(1, 1), F_KEIN);
    b.reset();

    // Read-only opens can lock too: they exclude writers, not each other.
    std::unique_ptr<Datei> r1, r2;
    ASSERT_EQ(dfs.oeffnen(name, Zugriff::Lesen, Teilen::Alle, false, r1), F_KEIN);
    ASSERT_EQ(dfs.oeffnen(name, Zugriff::Lesen, Teilen::Alle, false, r2), F_KEIN);
    EXPECT_EQ(r1->sperren(0, BIS_ENDE), F_KEIN);
    EXPECT_EQ(r2->sperren(0, BIS_ENDE), F_KEIN);
    EXPECT_EQ(a->sperren(0, 1), F_GESPERRT);
    ASSERT_EQ(r1->entsperren(0, BIS_ENDE), F_KEIN);
    ASSERT_EQ(r2->entsperren(0, BIS_ENDE), F_KEIN);
    EXPECT_EQ(a->sperren(0, 1), F_KEIN);
    EXPECT_EQ(r1->sperren(0, 1), F_GESPERRT);
}

TEST(Teilen, RealFiles) {
    TempVerzeichnis tmp;
    teilenUndSperrenPruefen(echtesDateisystem(), tmp / "t.dbf");
}

TEST(Teilen, InMemory) {
    SpeicherDateisystem mfs;
    teilenUndSperrenPruefen(mfs, "t.dbf");
}

TEST(FehlerDatei, FailsExactlyTheNthOperation) {
    SpeicherDateisystem mfs;
    FehlerPlan plan;
    plan.ausloeser = 3;
    plan.code = F_DATENTRAEGER_VOLL;
    plan.teilweise = true;
    FehlerDateisystem ffs(mfs, plan);
    std::unique_ptr<Datei> d;
    ASSERT_EQ(ffs.oeffnen("x", Zugriff::LesenSchreiben, Teilen::Standard, true, d), F_KEIN);  // 1
    ASSERT_EQ(d->schreiben(0, "abcd", 4), F_KEIN);                                            // 2
    EXPECT_EQ(d->schreiben(4, "efgh", 4), F_DATENTRAEGER_VOLL);                               // 3
    EXPECT_TRUE(plan.ausgeloest);
    std::uint64_t g = 0;
    ASSERT_EQ(d->groesse(g), F_KEIN);
    EXPECT_EQ(g, 6u);  // half of the failed write landed
    char buf[8];
    EXPECT_EQ(d->lesenGenau(0, buf, 8, F_SATZNR), F_SATZNR);
}

struct TestHandle {
    int dateinummer = -1;
    std::string name;
};

TEST(SlotTabelle, FirstFreeSlotAndStaleAfterReset) {
    SpeicherDateisystem mfs;
    DateisystemSicherung s(mfs);
    DB_Zuruecksetzen();
    int fehler = 0;
    ASSERT_FALSE(DB_Init(fehler));
    SlotTabelle<TestHandle> t;
    t.bereitstellen(2);
    EXPECT_EQ(t.freierSlot(), 1);
    t[1].dateinummer = dateinummerBelegen();
    EXPECT_EQ(t[1].dateinummer, 1);
    EXPECT_EQ(t.freierSlot(), 2);
    t[2].dateinummer = dateinummerBelegen();
    EXPECT_EQ(t.freierSlot(), 0);
    EXPECT_NE(t.offen(2), nullptr);
    EXPECT_EQ(t.offen(0), nullptr);
    EXPECT_EQ(t.offen(3), nullptr);
    t.freigeben(1);
    EXPECT_EQ(t.offen(1), nullptr);
    EXPECT_EQ(dateinummerBelegen(), 1);  // returned to the pool
    DB_Zuruecksetzen();
    EXPECT_EQ(t.offen(2), nullptr);
}

// The user's locale (decimal comma) must not reach numbers in files: the C locale's printf and strtod
// are the reference, the helpers run under de_DE.
TEST(Zahlen, SchreibenUndLesenOhneGebietsschema) {
    struct Fall {
        double wert;
        std::chars_format format;
        int stellen;
        const char* printf;
    } faelle[] = {
        {70.5, std::chars_format::fixed, 1, "%.1f"},     {-0.125, std::chars_format::fixed, 3, "%.3f"},
        {1234.5, std::chars_format::fixed, 0, "%.0f"},   {0.1 + 0.2, std::chars_format::general, 15, "%.15g"},
        {1e-7, std::chars_format::general, 15, "%.15g"}, {70.5, std::chars_format::scientific, 14, "%.14e"},
        {1e300, std::chars_format::fixed, 2, "%.2f"},
    };
    std::vector<std::string> erwartet;
    for (const Fall& f : faelle) {
        char puffer[400];
        std::snprintf(puffer, sizeof puffer, f.printf, f.wert);
        erwartet.push_back(puffer);
    }
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    char komma[8];
    std::snprintf(komma, sizeof komma, "%.1f", 0.5);
    EXPECT_STREQ(komma, "0,5");  // the locale is in force
    for (std::size_t i = 0; i < std::size(faelle); ++i)
        EXPECT_EQ(ZahlText(faelle[i].wert, faelle[i].format, faelle[i].stellen), erwartet[i]) << faelle[i].printf;
    const struct {
        const char* text;
        double wert;
    } lesen[] = {{"70.5", 70.5},   {" \t-1.5e2x", -150}, {"+3", 3},   {".5", 0.5},  {"5.", 5},
                 {"70,5", 70},     {"abc", 0},            {"", 0},     {"--1", 0},   {"1e999", 0},
                 {"12.3.4", 12.3}, {"2e", 2}};
    for (const auto& l : lesen) EXPECT_EQ(ZahlLesen(l.text), l.wert) << l.text;
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace dbf_engine
