// The diary as CSV for a spreadsheet on a German desktop.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "../data/bestand.h"
#include "../data/programmverzeichnis.h"
#include "../data/tagebuch/tagebuch_bestand.h"
#include "data/tagebuch.h"
#include "nutrition/export_csv.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tagesauswertung.h"

namespace {

using namespace lib;
namespace fs = std::filesystem;

const std::string BOM = "\xEF\xBB\xBF";

std::vector<std::string> Felder(const std::string& zeile) {
    std::vector<std::string> f(1);
    bool zitat = false;
    for (std::size_t i = 0; i < zeile.size(); ++i) {
        const char c = zeile[i];
        if (zitat && c == '"' && i + 1 < zeile.size() && zeile[i + 1] == '"') {
            f.back() += '"';
            ++i;
        } else if (c == '"') {
            zitat = !zitat;
        } else if (c == ';' && !zitat) {
            f.emplace_back();
        } else {
            f.back() += c;
        }
    }
    return f;
}

std::string Anfang(const std::string& zeile, const std::string& wie) { return zeile.substr(0, wie.size()); }

TEST(CsvFelder, QuotingNumbersAndFormulas) {
    EXPECT_EQ(CsvText("Vollkornbrötchen"), "Vollkornbrötchen");
    EXPECT_EQ(CsvText("Tee; ohne Zucker"), "\"Tee; ohne Zucker\"");
    EXPECT_EQ(CsvText("Zeile 1\r\nZeile \"2\""), "\"Zeile 1\r\nZeile \"\"2\"\"\"");
    EXPECT_EQ(CsvText("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\"");
    EXPECT_EQ(CsvText("-5 kg"), "'-5 kg");
    EXPECT_EQ(CsvZahl(12.5, 2), "12,5");
    EXPECT_EQ(CsvZahl(319.5, 0), "320");
    EXPECT_EQ(CsvZahl(3, 3), "3");
    EXPECT_EQ(CsvZahl(0.0004, 3), "0");
    EXPECT_EQ(CsvZahl(-0.0001, 2), "0");
    EXPECT_EQ(CsvZahl(1234567.125, 3), "1234567,125");
    EXPECT_EQ(CsvNamen("/tmp/Mai.CSV").eintraege, "/tmp/Mai_Eintraege.csv");
    EXPECT_EQ(CsvNamen("/tmp/Mai").tage, "/tmp/Mai_Tage.csv");
}

class TagebuchCsvTest : public ::testing::Test {
protected:
    test::Programmverzeichnis pv;
    const std::int32_t tag1 = db::Tageszahl(2026, 12, 21);

    void SetUp() override {
        test::legeBLSBereichAn(
            1, {"Brot"},
            {{"B100000", 1, "Vollkornbrot", "50", ""}, {"B110000", 1, "Vollkornbrötchen", "45", ""}});
        setze("B100000", {{"KALORIEN", "213"}, {"EISEN", "2000"}, {"KOHLE", "41000"}});
        setze("B110000", {{"KALORIEN", "250"}, {"PROTEIN", "9500"}});
        shell::global().Dateipfad = (pv.wurzel / "config" / "person.fod").string();
        test::schreibe(shell::global().Dateipfad, "[Personendaten]\nGewicht=70\n");
        test::legeTagebuchAn("00000001", true);
        TagebuchAnbinden();

        db::Tagesliste a;
        a.hinzufuegen(eintrag("A", "Vollkornbrot", 3, 50));
        a.hinzufuegen(eintrag("F", "Vollkornbrötchen", 2, 45));
        ASSERT_TRUE(db::SpeichererDaten(a, "21.12.2026", "71,5", "Kaffee; viel\nMüde"));
        db::Tagesliste b;
        b.hinzufuegen(eintrag("M", "Vollkornbrot", 1, 100));
        ASSERT_TRUE(db::SpeichererDaten(b, "23.12.2026", "", ""));
        // Outside the period.
        db::Tagesliste c;
        c.hinzufuegen(eintrag("M", "Vollkornbrot", 1, 100));
        ASSERT_TRUE(db::SpeichererDaten(c, "24.12.2026", "", ""));
        soll[1] = 2000;
        soll[3] = 0;
        soll[14] = 15;
    }
    void TearDown() override { db::SetzeTagessummen(nullptr); }

    Stoffwerte soll{};

    static void setze(const std::string& schluessel,
                      const std::vector<std::pair<std::string, std::string>>& werte) {
        test::setzeFelder(1, schluessel, werte);
    }

    static db::TagesEintrag eintrag(const std::string& mahlzeit, const std::string& name, int menge,
                                    double einheit) {
        db::TagesEintrag e;
        e.Mahlzeit = mahlzeit;
        e.Name = name;
        e.Menge = menge;
        e.Einheit = einheit;
        e.Bereich = 1;
        return e;
    }
};

TEST_F(TagebuchCsvTest, EntriesOneLinePerRowInMealOrder) {
    const auto csv = TagebuchCsv(tag1, tag1 + 2, soll);
    ASSERT_EQ(csv.eintraege.size(), 4u);
    EXPECT_EQ(csv.anzahlEintraege, 3);
    EXPECT_EQ(csv.eintraege[0].rfind(BOM + "Datum;Wochentag;Mahlzeit;Nahrungsmittel;Anzahl;Gramm je Einheit;"
                                           "Gramm;Bereich;Schlüssel;Energie (Kalorien) [kcal];"
                                           "Eiweiß (Protein) [g];Fett [g];",
                                     0),
              0u);
    EXPECT_EQ(Felder(csv.eintraege[0]).size(), 9u + 37u);
    EXPECT_EQ(Felder(csv.eintraege[0]).back(), "Purin [mg]");
    // Breakfast comes before dinner although it was recorded second.
    const auto f = Felder(csv.eintraege[1]);
    ASSERT_EQ(f.size(), 46u);
    EXPECT_EQ(std::vector<std::string>(f.begin(), f.begin() + 12),
              (std::vector<std::string>{"21.12.2026", "Montag", "Frühstück", "Vollkornbrötchen", "2", "45", "90",
                                        "Fisch", "B110000", "225", "8,55", "0"}));
    EXPECT_EQ(Anfang(csv.eintraege[2],
              "21.12.2026;Montag;Abendessen;Vollkornbrot;3;50;150;Fisch;B100000;319,5;0;0;"),
              "21.12.2026;Montag;Abendessen;Vollkornbrot;3;50;150;Fisch;B100000;319,5;0;0;");
    EXPECT_EQ(Felder(csv.eintraege[2])[9 + 14 - 1], "3");  // iron: 2 mg per 100 g
    EXPECT_EQ(Anfang(csv.eintraege[3], "23.12.2026;Mittwoch;Mittagessen;Vollkornbrot;1;100;100;"),
              "23.12.2026;Mittwoch;Mittagessen;Vollkornbrot;1;100;100;");
}

TEST_F(TagebuchCsvTest, DaysCarryTheStoredTotalsRecommendationAndPercent) {
    const auto csv = TagebuchCsv(tag1, tag1 + 2, soll);
    ASSERT_EQ(csv.tage.size(), 3u);
    const auto kopf = Felder(csv.tage[0]);
    ASSERT_EQ(kopf.size(), 4u + 3 * 37u);
    EXPECT_EQ(kopf[0], BOM + "Datum");
    EXPECT_EQ(std::vector<std::string>(kopf.begin() + 2, kopf.begin() + 7),
              (std::vector<std::string>{"Gewicht [kg]", "Bemerkung", "Energie (Kalorien) [kcal]",
                                        "Sollwert Energie (Kalorien) [kcal]", "Energie (Kalorien) [%]"}));
    // The note with ";" and a line break stays one quoted field.
    const std::string erwartet = "21.12.2026;Montag;71,5;\"Kaffee; viel\nMüde\";544;2000;";
    EXPECT_EQ(Anfang(csv.tage[1], erwartet), erwartet);
    for (const auto& [zeile, tag] : {std::pair{csv.tage[1], tag1}, std::pair{csv.tage[2], tag1 + 2}}) {
        const auto f = Felder(zeile);
        ASSERT_EQ(f.size(), kopf.size());
        const auto gespeichert = db::LeseTageswerte(tag);
        ASSERT_TRUE(gespeichert);
        for (int n = 1; n <= 37; ++n)
            EXPECT_EQ(f[4 + 3 * (n - 1)], CsvZahl((*gespeichert)[static_cast<std::size_t>(n)], 2)) << n;
    }
    const auto f = Felder(csv.tage[1]);
    EXPECT_EQ(f[6], "27,2");  // 544 of 2000 kcal (544.5 stored as the field rounds)
    EXPECT_EQ(f[4 + 3 * 2 + 2], "");  // no recommendation for fat: no percent
    EXPECT_EQ(Felder(csv.tage[2])[2], "");  // no weight recorded
}

TEST_F(TagebuchCsvTest, WritesBothFilesWithCrLf) {
    AktuelleSollwerte().Sollwert = soll;
    const std::string ziel = (pv.wurzel / "Export.csv").string();
    CsvExport csv;
    ASSERT_TRUE(ExportTagebuch(tag1, tag1 + 3, ziel, &csv));
    EXPECT_EQ(csv.anzahlTage, 3);
    const std::string eintraege = test::lies(pv.wurzel / "Export_Eintraege.csv");
    EXPECT_EQ(eintraege.substr(0, 9), BOM + "Datum;");
    EXPECT_EQ(std::count(eintraege.begin(), eintraege.end(), '\n'), 5);
    EXPECT_NE(eintraege.find("\r\n21.12.2026;Montag;Frühstück;Vollkornbrötchen;"), std::string::npos);
    const std::string tage = test::lies(pv.wurzel / "Export_Tage.csv");
    EXPECT_NE(tage.find("\"Kaffee; viel\nMüde\""), std::string::npos);
    EXPECT_EQ(tage.substr(tage.size() - 2), "\r\n");
    test::keineOffenenHandles();
}

TEST_F(TagebuchCsvTest, ScriptCommandExportsWithoutTheProgram) {
    test::schreibe(pv.ini(), "[Programmverzeichnis]\nProgramm=" + pv.wurzel.string() + "\n");
    const auto fod = pv.wurzel / "anna.fod";
    test::schreibe(fod, "[Personendaten]\nVorname=Anna\nGewicht=70\nGeburtsdatum=01.01.1980\nGeschlecht=2\n"
                        "[Datenbank]\nDatenbank=\"D00000001\"\nPersDB = 00002\n");
    const auto aus = pv.wurzel / "aus";
    auto lauf = [&](const std::string& argumente) {
        const std::string befehl = std::string(VITANOR_DB_PROGRAMM) + " export-tagebuch " + argumente +
                                   " 2>" + (pv.wurzel / "fehler.txt").string();
        return WEXITSTATUS(std::system(befehl.c_str()));
    };
    ASSERT_EQ(lauf(fod.string() + " 21.12.2026 31.12.2026 " + aus.string()), 0) << test::lies(pv.wurzel / "fehler.txt");
    const auto csv = TagebuchCsv(tag1, db::Tageszahl(2026, 12, 31), soll);
    std::string erwartet;
    for (const auto& z : csv.eintraege) erwartet += z + "\r\n";
    EXPECT_EQ(test::lies(pv.wurzel / "aus_Eintraege.csv"), erwartet);
    const std::string tage = test::lies(pv.wurzel / "aus_Tage.csv");
    EXPECT_EQ(std::count(tage.begin(), tage.end(), '\n'), 4 + 1);  // header, three days, one note break

    EXPECT_EQ(lauf(fod.string() + " 31.12.2026 21.12.2026 " + aus.string()), 2);
    EXPECT_NE(test::lies(pv.wurzel / "fehler.txt").find("ungültig"), std::string::npos);
    EXPECT_EQ(lauf((pv.wurzel / "fehlt.fod").string() + " 21.12.2026 31.12.2026 " + aus.string()), 2);
}

TEST_F(TagebuchCsvTest, AnEmptyPeriodGivesTheHeadersOnly) {
    const auto csv = TagebuchCsv(tag1 - 10, tag1 - 1, soll);
    EXPECT_EQ(csv.eintraege.size(), 1u);
    EXPECT_EQ(csv.tage.size(), 1u);
}

}  // namespace
