#include <gtest/gtest.h>

#include <new>

#include "hilfen.h"
#include "platform/fakes.h"
#include "shell/fake_hauptfenster.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/zustand.h"

namespace shell {
namespace {

using test::lesen;
using test::TempVerzeichnis;

class Fehler : public testing::Test {
protected:
    void SetUp() override {
        globalZuruecksetzen();
        anmelden(fenster);
        global().Protokollmodus = 1;
        global().FehlerLogPfad = dir / "error.log";
        tp.uhr.zeit = {{2026, 3, 7}, 9, 5, 2};
    }
    void TearDown() override { globalZuruecksetzen(); }

    std::vector<std::string> texte() const {
        std::vector<std::string> t;
        for (const auto& m : tp.meldung.meldungen) t.push_back(m.text);
        return t;
    }

    platform::TestPlattform tp;
    FakeHauptfenster fenster;
    TempVerzeichnis dir;
};

TEST_F(Fehler, LogFileZeilenformatMitVorzeichenstelle) {
    LogFile("MDIForm1", "mnu_lexikon_Click", "", 53);
    LogFile("lib", "Laden", "unbekannt", -1);
    LogFile("DB", "x", "p", 5);
    EXPECT_EQ(
        lesen(dir / "error.log"),
        "Datum: 07.03.2026 09:05:02 Modul: MDIForm1 Prozedur: mnu_lexikon_Click Parameter:  Status:  53\r\n"
        "Datum: 07.03.2026 09:05:02 Modul: lib Prozedur: Laden Parameter: unbekannt Status: -1\r\n"
        "Datum: 07.03.2026 09:05:02 Modul: DB Prozedur: x Parameter: p Status:  5\r\n");
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

TEST_F(Fehler, LogFileModi) {
    global().Protokollmodus = 0;
    LogFile("M", "P", "", 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));

    global().Protokollmodus = 2;
    LogFile("M", "erste", "", 1);
    LogFile("M", "zweite", "", 2);
    EXPECT_EQ(lesen(dir / "error.log"),
              "Datum: 07.03.2026 09:05:02 Modul: M Prozedur: zweite Parameter:  Status:  2\r\n");

    global().Protokollmodus = 3;  // any other value appends
    LogFile("M", "dritte", "", 3);
    EXPECT_NE(lesen(dir / "error.log").find("zweite"), std::string::npos);
    EXPECT_NE(lesen(dir / "error.log").find("dritte"), std::string::npos);
}

TEST_F(Fehler, LogFileImFehlendenProgrammverzeichnisBeendetMitFehler7) {
    global().FehlerLogPfad = dir / "gibtsnicht/error.log";
    EXPECT_THROW(LogFile("M", "P", "", 53), ProgrammEnde);
    ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
    EXPECT_EQ(tp.meldung.meldungen[0].text,
              "In der Datei 'VITANOR.INI' ist ein falscher Programmpfad eingetragen!");
    EXPECT_EQ(tp.meldung.meldungen[0].stil, 16);
    EXPECT_EQ(tp.meldung.meldungen[0].titel, "Vitanor");
    EXPECT_EQ(fenster.beendet, 1);
}

TEST_F(Fehler, LogFileAndereFehlerZeigen63UndKehrenZurueck) {
    global().FehlerLogPfad = "/dev/full";  // opens, every write fails
    EXPECT_NO_THROW(LogFile("M", "P", "", 53));
    EXPECT_EQ(texte(),
              std::vector<std::string>{"Fehler in der Funktion LogFile!\n"
                                       "Logfile-Eintrag kann unvollständig oder nicht vorhanden sein."});
    EXPECT_EQ(tp.meldung.meldungen[0].stil, 48);
    EXPECT_EQ(fenster.beendet, 0);
}

struct PfadFall {
    friend void PrintTo(const PfadFall& f, std::ostream* os) { *os << f.name; }
    const char* name;
    std::function<void()> rumpf;
    std::vector<std::string> meldungen;
    bool protokolliert;
};

class Fehlerpfad_ : public Fehler, public testing::WithParamInterface<PfadFall> {};

TEST_P(Fehlerpfad_, ReagiertJeFehlernummer) {
    const PfadFall& f = GetParam();
    global().Dateipfad = "/home/eva/eva.fod";
    EXPECT_FALSE(StandardFehlerpfad({"MDIForm1", "mnu_tag_Click", "", 22, 48, false}, f.rumpf));
    EXPECT_EQ(texte(), f.meldungen);
    const std::string log = lesen(dir / "error.log");
    EXPECT_EQ(!log.empty(), f.protokolliert) << log;
    EXPECT_GE(tp.zeiger.rueckstellungen, 1);
    EXPECT_FALSE(tp.zeiger.aktiv);
    EXPECT_EQ(fenster.beendet, 0);
}

const std::string fehler22 =
    "Es ist ein unerwarteter Fehler aufgetreten.\nDer letzte Befehl konnte nicht korrekt ausgeführt werden!";

INSTANTIATE_TEST_SUITE_P(
    Faelle, Fehlerpfad_,
    testing::Values(PfadFall{"keinSpeicher",
                             [] { throw Laufzeitfehler(7); },
                             {"Es ist nicht mehr genügend Speicher vorhanden, um die Maske anzuzeigen!"},
                             false},
                    PfadFall{"badAlloc",
                             [] { throw std::bad_alloc(); },
                             {"Es ist nicht mehr genügend Speicher vorhanden, um die Maske anzuzeigen!"},
                             false},
                    PfadFall{"bereitsGemeldet", [] { throw Laufzeitfehler(AlreadyReported); }, {}, false},
                    PfadFall{"anderer",
                             [] {
                                 platform::Sanduhr s;
                                 throw Laufzeitfehler(53, "db0001.dbf");
                             },
                             {fehler22},
                             true},
                    PfadFall{"fremdeAusnahme", [] { throw std::out_of_range("x"); }, {fehler22}, true},
                    PfadFall{"einstellungsdatei",
                             [] { throw Laufzeitfehler(75, "", Profilbezug::Einstellungsdatei); },
                             {"Der Eintrag in die Datei 'VITANOR.INI' war nicht erfolgreich.\n"
                              "Bitte überprüfen Sie, ob die Datei im Windows-Verzeichnis vorhanden ist."},
                             false},
                    PfadFall{"personendatei",
                             [] { throw Laufzeitfehler(75, "", Profilbezug::Personendatei); },
                             {"Der Eintrag in die Datei /home/eva/eva.fod war nicht erfolgreich.\nBitte "
                              "überprüfen Sie die Datei."},
                             false}),
    [](const testing::TestParamInfo<PfadFall>& i) { return std::string(i.param.name); });

TEST_F(Fehler, FehlerpfadProtokolliertModulProzedurParameter) {
    StandardFehlerpfad({"MDIForm1", "mnu_lexikon_Click", "hilfe", 22, 48, false},
                       [] { throw Laufzeitfehler(53); });
    EXPECT_EQ(lesen(dir / "error.log"),
              "Datum: 07.03.2026 09:05:02 Modul: MDIForm1 Prozedur: mnu_lexikon_Click Parameter: hilfe "
              "Status:  53\r\n");
    EXPECT_EQ(tp.meldung.meldungen.at(0).stil, 48);
}

TEST_F(Fehler, FehlerpfadErfolgUndBeenden) {
    int gelaufen = 0;
    EXPECT_TRUE(StandardFehlerpfad({"M", "P"}, [&] { ++gelaufen; }));
    EXPECT_EQ(gelaufen, 1);
    EXPECT_EQ(tp.zeiger.rueckstellungen, 1);

    EXPECT_FALSE(StandardFehlerpfad({"MDIFORM1", "MDIFORM_LOAD", "unbekannt", 18, 16, true},
                                    [] { throw Laufzeitfehler(53); }));
    EXPECT_EQ(texte().back(), "Unbehebbarer Programmfehler! - Programm wird abgebrochen");
    EXPECT_EQ(tp.meldung.meldungen.back().stil, 16);
    EXPECT_EQ(fenster.beendet, 1);
}

TEST_F(Fehler, ProgrammEndeImRumpfEndetStill) {
    EXPECT_FALSE(StandardFehlerpfad({"M", "P"}, [] { programmBeenden(); }));
    EXPECT_TRUE(tp.meldung.meldungen.empty());
    EXPECT_EQ(fenster.beendet, 1);
    EXPECT_THROW(programmBeenden(), ProgrammEnde);
    EXPECT_EQ(fenster.beendet, 1);  // told only once
}

TEST_F(Fehler, PflichtleseUndSchreibfehlerZeigen20Und26) {
    platform::PlattformSicherung sicherung;
    global().Dateipfad = dir / "fehlt/eva.fod";
    setzeIniDatei(dir / "fehlt/vitanor.ini");
    EXPECT_FALSE(StandardFehlerpfad({"M", "P"}, [] { EinstellungPflicht("Einstellungen", "Sound"); }));
    EXPECT_FALSE(StandardFehlerpfad({"M", "P"}, [] { PersonendateiSchreiben("Modus", "Modus", "x"); }));
    setzeIniDatei(std::nullopt);
    ASSERT_EQ(texte().size(), 2u);
    EXPECT_TRUE(texte()[0].starts_with("Der Eintrag in die Datei 'VITANOR.INI' war nicht erfolgreich."));
    EXPECT_TRUE(texte()[1].starts_with("Der Eintrag in die Datei " + dir / "fehlt/eva.fod"));
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));
}

TEST_F(Fehler, FehlenderLogOrdnerImFehlerpfadBeendetStattAbzustuerzen) {
    global().FehlerLogPfad = dir / "gibtsnicht/error.log";
    EXPECT_FALSE(StandardFehlerpfad({"M", "P"}, [] { throw Laufzeitfehler(53); }));
    EXPECT_EQ(texte(), std::vector<std::string>{
                           "In der Datei 'VITANOR.INI' ist ein falscher Programmpfad eingetragen!"});
    EXPECT_EQ(fenster.beendet, 1);
}

}  // namespace
}  // namespace shell
