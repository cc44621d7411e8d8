#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "hilfen.h"
#include "shell/profil.h"
#include "shell/text.h"

namespace shell {
namespace {

using test::lesen;
using test::schreiben;
using test::TempVerzeichnis;
using namespace std::string_literals;

struct LeseFall {
    friend void PrintTo(const LeseFall& f, std::ostream* os) { *os << f.name; }
    const char* name;
    std::string inhalt;
    const char* sektion;
    const char* schluessel;
    std::string erwartet;  // the default is "VORGABE"
};

class ProfilLesen : public testing::TestWithParam<LeseFall> {};

TEST_P(ProfilLesen, LiefertWertWieDieOriginalfunktion) {
    const LeseFall& f = GetParam();
    TempVerzeichnis dir;
    const std::string datei = dir / "test.fod";
    schreiben(datei, f.inhalt);
    std::string wert;
    const int n = ReadProfileString(f.sektion, f.schluessel, "VORGABE", wert, datei);
    EXPECT_EQ(wert, f.erwartet);
    EXPECT_EQ(static_cast<std::size_t>(n), zeichenAnzahl(f.erwartet));
}

const std::string lang(300, 'x');
const std::string langeUmlaute = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "ä";
    return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Faelle, ProfilLesen,
    testing::Values(LeseFall{"einfach", "[S]\nk=v\n", "S", "k", "v"},
                    LeseFall{"sektionUndSchluesselOhneFall", "[Personendaten]\nVORNAME=Eva\n",
                             "personendaten", "Vorname", "Eva"},
                    LeseFall{"umlautOhneFall", "[P]\nGRÖßE=180\n", "p", "größe", "180"},
                    LeseFall{"blanksGetrimmt", "  [ S ]  \n   k   =   a b   \n", "S", "k", "a b"},
                    LeseFall{"anfuehrungszeichenEinPaar", "[D]\nDatenbank=\"D00000001\"\n", "D", "Datenbank",
                             "D00000001"},
                    LeseFall{"nurEinPaarEntfernt", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
                    LeseFall{"einzelnesAnfuehrungszeichen", "[S]\nk=\"\n", "S", "k", "\""},
                    LeseFall{"gleichheitszeichenImWert", "[S]\nk=a=b\n", "S", "k", "a=b"},
                    LeseFall{"leererWert", "[S]\nk=\n", "S", "k", ""},
                    LeseFall{"fehlenderSchluessel", "[S]\nx=1\n", "S", "k", "VORGABE"},
                    LeseFall{"fehlendeSektion", "[T]\nk=1\n", "S", "k", "VORGABE"},
                    LeseFall{"leereDatei", "", "S", "k", "VORGABE"},
                    LeseFall{"ersteDoppelteSektionGewinnt", "[S]\na=1\n[T]\n[s]\nk=2\n", "S", "k", "VORGABE"},
                    LeseFall{"ersterDoppelterSchluesselGewinnt", "[S]\nk=1\nK=2\n", "S", "k", "1"},
                    LeseFall{"zeileOhneGleichIgnoriert", "[S]\nk\nk=2\n", "S", "k", "2"},
                    LeseFall{"kommentarIgnoriert", "[S]\n;k=1\nk=2\n", "S", "k", "2"},
                    LeseFall{"schluesselVorSektionIgnoriert", "k=1\n[S]\n", "S", "k", "VORGABE"},
                    LeseFall{"windowsZeilenenden", "[S]\r\nk=v\r\nx=y\r\n", "S", "k", "v"},
                    LeseFall{"letzteZeileOhneZeilenende", "[S]\nk=v", "S", "k", "v"},
                    LeseFall{"nulSchneidetAb", "[S]\nk=ab\0cd\n"s, "S", "k", "ab"},
                    LeseFall{"langerWert254Zeichen", "[S]\nk=" + lang + "\n", "S", "k",
                             std::string(254, 'x')},
                    LeseFall{"langeUmlauteNachZeichen", "[S]\nk=" + langeUmlaute + "\n", "S", "k",
                             std::string(ersteZeichen(langeUmlaute, 254))},
                    LeseFall{"windows1252",
                             "[Personendaten]\nGr\xF6\xDF"
                             "e=180\nName=J\xFCrgen\n",
                             "Personendaten", "Name", "Jürgen"},
                    LeseFall{"bomAmAnfang", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"}),
    [](const testing::TestParamInfo<LeseFall>& i) { return std::string(i.param.name); });

TEST(ProfilLesen, FehlendeOderUnlesbareDateiLiefertVorgabe) {
    TempVerzeichnis dir;
    std::string wert;
    EXPECT_EQ(ReadProfileString("S", "k", "", wert, dir / "fehlt.ini"), 0);
    EXPECT_EQ(wert, "");
    EXPECT_EQ(ReadProfileString("S", "k", "abc", wert, dir.pfad().string()), 3);  // a directory
    EXPECT_EQ(wert, "abc");
}

TEST(ProfilLesen, IntMitFuehrenderZahl) {
    TempVerzeichnis dir;
    const std::string datei = dir / "v.ini";
    schreiben(datei, "[D]\na=12abc\nb=\nc= -3\nd=abc\ne=7.9\n");
    EXPECT_EQ(ReadProfileInt("D", "a", 1, datei), 12);
    EXPECT_EQ(ReadProfileInt("D", "b", 1, datei), 0);
    EXPECT_EQ(ReadProfileInt("D", "c", 1, datei), -3);
    EXPECT_EQ(ReadProfileInt("D", "d", 1, datei), 0);
    EXPECT_EQ(ReadProfileInt("D", "e", 1, datei), 7);
    EXPECT_EQ(ReadProfileInt("D", "fehlt", 1, datei), 1);
}

TEST(ProfilLesen, StripNull) {
    EXPECT_EQ(StripNull("abc\0\0\0"s), "abc");
    EXPECT_EQ(StripNull("abc"), "abc");
    EXPECT_EQ(StripNull("\0x"s), "");
}

struct SchreibFall {
    friend void PrintTo(const SchreibFall& f, std::ostream* os) { *os << f.name; }
    const char* name;
    std::string vorher;
    const char* sektion;
    const char* schluessel;
    const char* wert;
    std::string nachher;
};

class ProfilSchreiben : public testing::TestWithParam<SchreibFall> {};

TEST_P(ProfilSchreiben, AendertNurDieEineZeile) {
    const SchreibFall& f = GetParam();
    TempVerzeichnis dir;
    const std::string datei = dir / "test.fod";
    if (!f.vorher.empty()) schreiben(datei, f.vorher);
    ASSERT_EQ(WriteProfileString(f.sektion, f.schluessel, f.wert, datei), 1);
    EXPECT_EQ(lesen(datei), f.nachher);
    std::string wert;
    ReadProfileString(f.sektion, f.schluessel, "", wert, datei);
    EXPECT_EQ(wert, f.wert);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ProfilSchreiben,
    testing::Values(
        SchreibFall{"neueDatei", "", "S", "k", "v", "[S]\nk=v\n"},
        SchreibFall{"ersetztWertBehaeltCrLfUndAndereZeilen", "[A]\r\nx = 1 \r\n[S]\r\nk=alt\r\n; Notiz\r\n",
                    "S", "k", "neu", "[A]\r\nx = 1 \r\n[S]\r\nk=neu\r\n; Notiz\r\n"},
        SchreibFall{"behaeltSchreibweiseDesSchluessels", "[modus]\n  MODUS = Anfaenger\n", "Modus", "Modus",
                    "Fortgeschritten", "[modus]\nMODUS=Fortgeschritten\n"},
        SchreibFall{"fuegtAmEndeDerSektionEin", "[S]\na=1\n\n[T]\nb=2\n", "S", "k", "v",
                    "[S]\na=1\nk=v\n\n[T]\nb=2\n"},
        SchreibFall{"neueSektionAnDateiOhneZeilenende", "[A]\nx=1", "S", "k", "v", "[A]\nx=1\n[S]\nk=v\n"},
        SchreibFall{"neueSektionImCrLfStil", "[A]\r\nx=1\r\n", "S", "k", "v", "[A]\r\nx=1\r\n[S]\r\nk=v\r\n"},
        SchreibFall{"nurErsterDoppelterSchluessel", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
        SchreibFall{"ersteDoppelteSektion", "[S]\na=1\n[S]\nk=2\n", "S", "k", "3",
                    "[S]\na=1\nk=3\n[S]\nk=2\n"},
        SchreibFall{"fremdeZeilenBleiben", "Kopf\n[S]\nohne gleich\nx=a\0b\nk=1\n"s, "S", "k", "2",
                    "Kopf\n[S]\nohne gleich\nx=a\0b\nk=2\n"s},
        SchreibFall{"bomBleibt", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "2", "\xEF\xBB\xBF[S]\nk=2\n"},
        SchreibFall{"windows1252WirdUtf8", "[P]\nName=J\xFCrgen\nk=1\n", "P", "k", "2",
                    "[P]\nName=Jürgen\nk=2\n"},
        SchreibFall{"leererWert", "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"}),
    [](const testing::TestParamInfo<SchreibFall>& i) { return std::string(i.param.name); });

TEST(ProfilSchreiben, WeistEintraegeAbDieDieDateiZerbraechen) {
    TempVerzeichnis dir;
    const std::string datei = dir / "p.fod";
    const std::string vorher = "[S]\nk=1\n";
    schreiben(datei, vorher);
    const struct {
        const char* sektion;
        const char* schluessel;
        std::string wert;
    } faelle[] = {{"S", "k", "a\nb=c"}, {"S", "k", "a\rb"},     {"S", "k", "a\0b"s}, {"S]x", "k", "v"},
                  {"S", "k=x", "v"},    {"", "k", "v"},         {"S", " ", "v"},     {"S", "[T]", "v"},
                  {"S\n[T", "k", "v"},  {"S", "k", "J\xFCrgen"}};
    for (const auto& f : faelle) {
        EXPECT_EQ(WriteProfileString(f.sektion, f.schluessel, f.wert, datei), 0)
            << f.sektion << "/" << f.schluessel;
        EXPECT_EQ(lesen(datei), vorher);
    }
}

TEST(ProfilSchreiben, FehlgeschlagenesSchreibenLaesstDateiUnversehrt) {
    TempVerzeichnis dir;
    // The temporary file name (name + ".XXXXXX") exceeds the longest name the file system takes.
    const std::string datei = dir / std::string(250, 'n');
    schreiben(datei, "[S]\nk=1\n");
    EXPECT_EQ(WriteProfileString("S", "k", "2", datei), 0);
    EXPECT_EQ(lesen(datei), "[S]\nk=1\n");
    EXPECT_EQ(WriteProfileString("S", "k", "2", dir / "fehlt/p.fod"), 0);
    EXPECT_EQ(WriteProfileString("S", "k", "2", dir.pfad().string()), 0);              // a directory
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.pfad()), {}), 1);  // no temporary left
}

// A writer killed between creating its temporary file and renaming it leaves that file; the next
// write of the same file clears what dead writers left (their own naming only).
TEST(ProfilSchreiben, AbgebrocheneSchreiberHinterlassenKeineTempdateien) {
    TempVerzeichnis dir;
    const std::string datei = dir / "eva.fod";
    schreiben(datei, "[Gewicht]\nZeitraum=1\n");
    schreiben(dir / "eva.fod.backup", "fremd");
    for (int runde = 0; runde < 30; ++runde) {
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            for (int i = 0;; ++i) WriteProfileString("Gewicht", "Zeitraum", std::to_string(i), datei);
        }
        ::usleep(static_cast<useconds_t>(2000 + 700 * runde));
        ::kill(kind, SIGKILL);
        ::waitpid(kind, nullptr, 0);
    }
    ASSERT_EQ(WriteProfileString("Gewicht", "Zeitraum", "7", datei), 1);
    std::vector<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(dir.pfad())) namen.push_back(e.path().filename());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"eva.fod", "eva.fod.backup"}));
    EXPECT_EQ(lesen(datei), "[Gewicht]\nZeitraum=7\n");
}

TEST(ProfilSchreiben, BehaeltDateirechte) {
    TempVerzeichnis dir;
    const std::string datei = dir / "p.fod";
    schreiben(datei, "[S]\n");
    std::filesystem::permissions(datei, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write |
                                            std::filesystem::perms::group_read);
    ASSERT_EQ(WriteProfileString("S", "k", "v", datei), 1);
    EXPECT_EQ(std::filesystem::status(datei).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

class ProfilPfad : public testing::Test {
protected:
    void SetUp() override {
        if (const char* alt = std::getenv("VITANOR_CONFIG_DIR")) alt_ = alt;
    }
    void TearDown() override {
        setzeIniDatei(std::nullopt);
        if (alt_)
            ::setenv("VITANOR_CONFIG_DIR", alt_->c_str(), 1);
        else
            ::unsetenv("VITANOR_CONFIG_DIR");
    }
    std::optional<std::string> alt_;
};

TEST_F(ProfilPfad, BlosserNameGehtInsEinstellungsverzeichnis) {
    TempVerzeichnis dir;
    ::setenv("VITANOR_CONFIG_DIR", (dir / "konfig").c_str(), 1);
    EXPECT_EQ(Profilpfad("vitanor.ini"), dir / "konfig/vitanor.ini");
    EXPECT_EQ(Profilpfad("/abs/p.fod"), "/abs/p.fod");
    // The settings directory is created on the first write.
    ASSERT_EQ(WriteProfileString("Datenbanken", "Anzahl", "2", "vitanor.ini"), 1);
    EXPECT_EQ(lesen(dir / "konfig/vitanor.ini"), "[Datenbanken]\nAnzahl=2\n");
}

TEST_F(ProfilPfad, OhneKonfigVariableGiltXdg) {
    ::unsetenv("VITANOR_CONFIG_DIR");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string altXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(Einstellungsverzeichnis(), "/xdg/vitanor");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Einstellungsverzeichnis(), std::string(std::getenv("HOME")) + "/.config/vitanor");
    if (xdg) ::setenv("XDG_CONFIG_HOME", altXdg.c_str(), 1);
}

TEST_F(ProfilPfad, IniOptionLenktNurDieEinstellungsdateiUm) {
    TempVerzeichnis dir;
    ::setenv("VITANOR_CONFIG_DIR", dir.pfad().c_str(), 1);
    setzeIniDatei(dir / "anders/eigene.ini");
    EXPECT_EQ(Profilpfad("VITANOR.INI"), dir / "anders/eigene.ini");
    EXPECT_EQ(Profilpfad("export.ini"), dir / "export.ini");
}

TEST(Text, FuehrendeZahl) {
    EXPECT_EQ(FuehrendeZahl("12abc"), 12);
    EXPECT_EQ(FuehrendeZahl(""), 0);
    EXPECT_EQ(FuehrendeZahl("  -2.5kg"), -2.5);
    EXPECT_EQ(FuehrendeZahl("0201"), 201);
    EXPECT_EQ(FuehrendeZahl("x1"), 0);
    EXPECT_EQ(FuehrendeZahl16("99999999"), 32767);
}

}  // namespace
}  // namespace shell
