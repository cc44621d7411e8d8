// The reports against the recording printer page (fakes.h): formats, layout in twips, limits, page
// breaks and every failure path.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../data/programmverzeichnis.h"
#include "print/druck.h"
#include "shell/text.h"

namespace {

namespace fs = std::filesystem;

using druck::FormatWert;

// The field is nine characters wide: at most eight for the number, cut and not rounded, then a
// blank. 12345.678 becomes 12345,678 and then 12345,67. Whole numbers such as 3 get two decimals
// and one more blank, so their comma stays in the column of 3,141.
TEST(FormatWert, ExamplesAndSmallValues) {
    const std::pair<double, const char*> faelle[] = {
        {3.14159, "   3,141 "}, {0.25, "   0,250 "},   {12.5, "  12,500 "},    {3, "   3,00  "},
        {250, " 250,00  "},    {1234.5678, "1234,567 "}, {12345, "12345,00 "},  {12345.678, "12345,67 "},
        {0, "   0,000 "},
        // Between 0 and 0.01 the general rule holds: three decimals, cut.
        {0.005, "   0,005 "},  {0.0099, "   0,009 "},  {0.0004, "   0,000 "},  {0.3, "   0,300 "},
        {99.999, "  99,999 "}, {999.5, " 999,500 "},  {123456789, "12345678 "},
    };
    for (const auto& [wert, erwartet] : faelle) EXPECT_EQ(FormatWert(wert), erwartet) << wert;
}

TEST(Name_20, FitsAndShortensVitamins) {
    const std::tuple<const char*, int, const char*> faelle[] = {
        {"", 9, ""},
        {"Eisen", 9, "Eisen    "},
        {"Magnesium   ", 9, "Magnesium"},
        {"Kohlenhydrate", 9, "Kohlenhy."},
        {"Vitamin B12", 9, "Vit.B12  "},     // "Vit." + the text after 8 characters
        {"Vitamin C", 9, "Vitamin C"},       // not longer than the width: unchanged
        {"Vitamin B1 (Thiamin)", 9, "Vit.B1 (."},
        {"Äpfel süß", 5, "Äpfe."},           // characters, not bytes
    };
    for (const auto& [text, breite, erwartet] : faelle) EXPECT_EQ(druck::Name_20(text, breite), erwartet) << text;
}

// The digit after # decides the word: 0, 1 and 6 give viel, 2, 3 and 7 wenig, 4, 5 and 8 ohne.
TEST(Suchkriterium, ByTheLastCode) {
    const std::pair<const char*, const char*> faelle[] = {
        {"Kalorien#0", "viel"}, {"Fett#1", "viel"},   {"VitC#6", "viel"},  {"Fett#2", "wenig"},
        {"Fett#3", "wenig"},    {"Fett#7", "wenig"},  {"Fett#4", "ohne"},  {"Fett#5", "ohne"},
        {"Fett#8", "ohne"},     {"Fett#9", ""},       {"", ""},
    };
    for (const auto& [k, erwartet] : faelle) EXPECT_EQ(druck::Suchkriterium(k), erwartet) << k;
}

TEST(Umbrechen, BreakBlankOrCut) {
    // One more than the line limit of 76, and without a blank to break at, so the text is cut
    // hard.
    const std::string lang(77, 'x');
    EXPECT_EQ(druck::Umbrechen(lang), (std::vector<std::string>{std::string(76, 'x'), "x"}));
    EXPECT_EQ(druck::Umbrechen(""), std::vector<std::string>{});
    EXPECT_EQ(druck::Umbrechen("Zwiebeln schälen\r\nund würfeln"),
              (std::vector<std::string>{"Zwiebeln schälen", "und würfeln"}));
    const std::string worte = std::string(70, 'a') + " " + std::string(10, 'b');
    EXPECT_EQ(druck::Umbrechen(worte), (std::vector<std::string>{std::string(70, 'a'), std::string(10, 'b')}));
    // 76 characters of umlauts are 76 characters, not 152 bytes.
    std::string umlaute;
    for (int i = 0; i < 80; ++i) umlaute += "ü";
    const auto z = druck::Umbrechen(umlaute);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(shell::zeichenAnzahl(z[0]), 76u);
    EXPECT_EQ(shell::zeichenAnzahl(z[1]), 4u);
}

TEST(Naehrstoffblock, SeventeenLinesWithoutTheTraceRanges) {
    lib::Stoffwerte w{};
    // Each value equals its substance number, so a printed figure tells which substance landed in
    // a cell: on the right, 19 in row 0 and 23 in row 2. Four numbers in two rows show that
    // omitted substances close up instead of leaving blank rows.
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) w[static_cast<std::size_t>(n)] = n;
    const auto zeilen = druck::Naehrstoffblock(w);
    ASSERT_EQ(zeilen.size(), 17u);
    EXPECT_EQ(zeilen[0], "Kalorien              :    1,00  kcal     Kupfer                :   19,00  mg");
    EXPECT_EQ(zeilen[2].substr(42), "Vitamin A             :   23,00  mg");
    EXPECT_EQ(zeilen[16].substr(42), "Purin                 :   37,00  mg");
    for (const auto& z : zeilen)
        for (const char* fehlt : {"Selen", "Chrom", "Molyb"}) EXPECT_EQ(z.find(fehlt), std::string::npos) << z;
}

// The dialog result packs three choices: 1 and 3 include the text, 3 and 4 mean all dishes, and
// adding 10 asks for the contents. So 13 is text, all dishes and contents. Gerichtsergebnis must
// give back the same number.
TEST(Gerichtsauswahl, ResultOfTheDialog) {
    const std::tuple<int, bool, bool, bool> faelle[] = {
        {1, true, false, false}, {2, false, false, false}, {3, true, true, false}, {4, false, true, false},
        {11, true, false, true}, {12, false, false, true}, {13, true, true, true}, {14, false, true, true},
    };
    for (const auto& [ergebnis, text, alle, inhalt] : faelle) {
        const auto w = druck::Gerichtsauswahl(ergebnis);
        ASSERT_TRUE(w) << ergebnis;
        EXPECT_EQ(w->mitText, text) << ergebnis;
        EXPECT_EQ(w->alle, alle) << ergebnis;
        EXPECT_EQ(w->mitInhalt, inhalt) << ergebnis;
        EXPECT_EQ(druck::Gerichtsergebnis(*w), ergebnis);
    }
    // Numbers beside the two blocks 1 to 4 and 11 to 14 yield no selection at all rather than a
    // default one.
    for (int nichts : {0, 5, 10, 15, -1}) EXPECT_FALSE(druck::Gerichtsauswahl(nichts)) << nichts;
}

// ---------------------------------------------------------------------------------------------

class Speisen final : public db::NahrungsmittelSuche {
public:
    std::map<std::pair<int, std::string>, db::FeldSatz> saetze;
    Treffer sucheNachName(int, const std::string&) override { return {}; }
    Treffer sucheNachSchluessel(int bereich, const std::string& schluessel) override {
        const auto it = saetze.find({bereich, schluessel});
        if (it == saetze.end()) return {};
        return {Status::Gefunden, it->second};
    }
};

// An in-memory source whose maps the tests fill directly. Each lookup has its own way to say
// missing: nullopt for a dish, an empty hit for a food, an empty string for a text.
class TestQuelle final : public druck::Quelle {
public:
    std::map<std::int32_t, std::vector<db::GespeicherteZeile>> tagebuch;
    std::map<std::string, db::Komponenten> gerichte;
    std::map<std::string, std::string> texte;
    Speisen speisen;
    // Simulates a diary that cannot be read, which is not the same as a period without entries:
    // that one yields an empty map.
    bool tagebuchFehlt = false;
    std::optional<std::map<std::int32_t, std::vector<db::GespeicherteZeile>>> tage(std::int32_t von,
                                                                                 std::int32_t bis) override {
        if (tagebuchFehlt) return std::nullopt;
        std::map<std::int32_t, std::vector<db::GespeicherteZeile>> t;
        for (const auto& [tag, z] : tagebuch)
            if (tag >= von && tag <= bis) t[tag] = z;
        return t;
    }
    db::NahrungsmittelSuche& nahrungsmittel() override { return speisen; }
    std::optional<db::Komponenten> gericht(const std::string& name) override {
        const auto it = gerichte.find(name);
        if (it == gerichte.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> text(const std::string& name) override {
        const auto it = texte.find(name);
        // A dish without a text is a normal case and must not look like a read failure, so it gets
        // an empty string and not nullopt.
        return it == texte.end() ? std::string() : it->second;
    }
};

constexpr std::int32_t MONTAG = db::Tageszahl(2026, 12, 21);

class Druck : public ::testing::Test {
protected:
    // Members are built before this body runs, so the directory and the fakes already exist here.
    // shell::global() outlives the single test, therefore person and log path are set afresh each
    // time.
    Druck() {
        shell::global().person.Vorname = "Erika";
        shell::global().person.Nachname = "Muster";
        shell::global().person.Name = "Erika Muster";
        shell::global().Protokollmodus = 1;
        shell::global().FehlerLogPfad = (verzeichnis.wurzel / "error.log").string();
        // Stored in the OEM code page, while the expected printouts are UTF-8, so the report has
        // to convert names on the way.
        q.speisen.saetze[{1, "T010001"}] = db::FeldSatz{{"NAMEN", db::ZuOEM("Kabeljau gedünstet")}, {"Kalorien", "80"},
                                                        {"Protein", "18"}};
        q.speisen.saetze[{6, "F110100"}] = db::FeldSatz{{"NAMEN", "Apfel"}, {"Kalorien", "52"}};
    }
    platform::FakeDruckseite& seite() { return verzeichnis.plattform.drucker.seite; }
    const std::vector<std::string>& aufrufe() { return seite().aufrufe; }
    std::vector<std::string> gedruckt() {
        std::vector<std::string> t;
        // Entries read drucke x y text. For drucke 0 940 Anzahl the search from position 7 finds
        // the blank at 8, the next one at 12, and the text starts at 13; blanks inside the text
        // are kept.
        for (const auto& a : aufrufe())
            if (a.rfind("drucke ", 0) == 0) t.push_back(a.substr(a.find(' ', a.find(' ', 7) + 1) + 1));
        return t;
    }
    std::vector<std::string> meldungen() { return verzeichnis.meldungen(); }
    void ZeigerUndFensterZu() {
        EXPECT_FALSE(verzeichnis.plattform.drucker.offen);
        EXPECT_FALSE(verzeichnis.plattform.zeiger.aktiv);
        // Without this count the check would also pass for a report that never showed the
        // hourglass.
        EXPECT_GE(verzeichnis.plattform.zeiger.sanduhren, 1);
    }
    test::Programmverzeichnis verzeichnis;
    TestQuelle q;
};

db::GespeicherteZeile Zeile(const char* menge, const char* einheit, const char* mahlzeit, int bereich,
                            const char* schluessel) {
    return {menge, einheit, mahlzeit, bereich, schluessel};
}

// The complete call list is compared, so the order of drawing counts as well. The title starts at
// (11100 - 4320) / 2 = 3390. Food rows are 290 twips apart, 240 for the line and 50 of spacing,
// hence 1960 and 2250.
TEST_F(Druck, FoodListLayoutInTwips) {
    q.tagebuch[MONTAG] = {Zeile(" 2", "    150", "M", 1, "T010001"), Zeile(" 1", "    125", "Z", 6, "F110100")};
    ASSERT_TRUE(druck::Drucken(MONTAG, MONTAG + 6, q));
    const std::string name57 = "Kabeljau gedünstet" + std::string(57 - 18, ' ');
    const std::string titel = "Nahrungsmittelliste für Erika Muster";   // 36 characters of 120 twips
    const std::vector<std::string> erwartet = {
        "linie 0 0 11100 0", "linie 11100 0 11100 900", "linie 11100 900 0 900", "linie 0 900 0 0",
        "drucke " + std::to_string((11100 - 36 * 120) / 2) + " 400 " + titel,
        "drucke 0 940 Anzahl Nahrungsmittel                                               Menge Art",
        "linie 0 1200 11100 1200",
        "drucke 0 1500 Montag, den 21.12.2026",
        "linie 0 1760 11100 1760",
        "drucke 0 1960  2     " + name57 + "     150g M",
        "drucke 0 2250  1     Apfel" + std::string(52, ' ') + "     125g Z",
        "ende"};
    EXPECT_EQ(aufrufe(), erwartet);
    EXPECT_EQ(verzeichnis.plattform.drucker.meldungen,
              std::vector<std::string>{"Nahrungsmittelliste wird gedruckt..."});
    EXPECT_TRUE(meldungen().empty());
    ZeigerUndFensterZu();
}

TEST_F(Druck, EmptyPeriodPrintsTitleAndColumnsOnly) {
    ASSERT_TRUE(druck::Drucken(MONTAG, MONTAG + 30, q));
    // Title and column heading; days without entries get no heading of their own.
    EXPECT_EQ(gedruckt().size(), 2u);
    EXPECT_EQ(aufrufe().back(), "ende");
}

TEST_F(Druck, EightyEntriesOfADayAndPagesBreakByThemselves) {
    // The data layer hands out at most 80 rows a day; the report prints what it gets and breaks pages.
    for (int i = 0; i < 80; ++i) q.tagebuch[MONTAG].push_back(Zeile(" 1", "    100", "F", 6, "F110100"));
    ASSERT_TRUE(druck::Drucken(MONTAG, MONTAG, q));
    EXPECT_EQ(gedruckt().size(), 83u);
    EXPECT_EQ(seite().seiten, 2);
    // The page itself records seitenumbruch, while a page change between dishes appears as neue
    // seite. 80 rows of 290 twips need 23200, so a break is due, and the row after it starts at
    // the top left corner.
    const auto umbruch = std::find(aufrufe().begin(), aufrufe().end(), "seitenumbruch");
    ASSERT_NE(umbruch, aufrufe().end());
    EXPECT_EQ(std::next(umbruch)->substr(0, 10), "drucke 0 0");
}

TEST_F(Druck, MissingFoodIsSkippedWithItsMessage) {
    q.tagebuch[MONTAG] = {Zeile(" 1", "    100", "F", 6, "X999999"), Zeile(" 1", "    125", "A", 6, "F110100")};
    ASSERT_TRUE(druck::Drucken(MONTAG, MONTAG, q));
    EXPECT_EQ(meldungen(), std::vector<std::string>{"Fehlerhafte BLS-Datenbank !"});
    EXPECT_EQ(verzeichnis.plattform.meldung.meldungen[0].titel, "Fehler");
    // Title, column heading, day heading and the apple: the unknown food costs only its own row,
    // and the job still succeeds.
    EXPECT_EQ(gedruckt().size(), 4u);
}

TEST_F(Druck, PrinterFailuresOfTheFoodListShow57OthersLog46) {
    q.tagebuch[MONTAG] = {Zeile(" 1", "    125", "A", 6, "F110100")};
    seite().fehlerNach = 6;
    EXPECT_FALSE(druck::Drucken(MONTAG, MONTAG, q));
    EXPECT_EQ(meldungen().back(), "Fehler beim Ausdruck!\nDruck wurde nicht vollständig ausgeführt!");
    // The food list reports its failure on screen only. This also ensures that the log read
    // further down was written by Druck_Inhalt_Maske alone.
    EXPECT_FALSE(fs::exists(verzeichnis.wurzel / "error.log"));
    ZeigerUndFensterZu();

    // In the nutrient block the log names the line.
    seite().aufrufe.clear();
    seite().fehlerNach = 12;
    std::array<std::string, 38> felder{};
    EXPECT_FALSE(druck::Druck_Inhalt_Maske(true, "", felder));
    EXPECT_EQ(meldungen().back(), "Es ist ein unerwarteter Fehler aufgetreten!\nDer Ausdruck kann nicht korrekt ausgeführt werden.");
    const std::string log = test::lies(verzeichnis.wurzel / "error.log");
    EXPECT_NE(log.find("Modul: DRUCK Prozedur: Druck_Inhalt_Maske Parameter: i=8"), std::string::npos)
        << log;
    ZeigerUndFensterZu();
}

TEST_F(Druck, NoPrinterAtAll) {
    verzeichnis.plattform.drucker.verfuegbar = false;
    EXPECT_FALSE(druck::Drucken(MONTAG, MONTAG, q));
    EXPECT_EQ(meldungen().back(), "Fehler beim Ausdruck!\nDruck wurde nicht vollständig ausgeführt!");
    // The dish is not registered in q, but a missing dish would only be skipped; the false comes
    // from the printer.
    EXPECT_FALSE(druck::DruckeGericht({"Fischpfanne"}, true, false, q));
    EXPECT_EQ(meldungen().back().substr(0, 20), "Es ist ein unerwarte");
    ZeigerUndFensterZu();
}

TEST_F(Druck, DiaryFailureEndsTheJobQuietly) {
    q.tagebuchFehlt = true;   // the data layer has shown its message
    // nullopt from tage() fails the job without a second message, unlike the empty period, which
    // prints its headings and succeeds.
    EXPECT_FALSE(druck::Drucken(MONTAG, MONTAG, q));
    EXPECT_TRUE(meldungen().empty());
    ZeigerUndFensterZu();
}

// One portion holds 2 x 150 g from range 1 and 1 x 12.5 g from range 6. The 12.5 is treated in two
// ways: the dish's food list prints it as it is, the nutrient sum counts 12.
db::Komponenten Fischpfanne() {
    db::Komponenten k{};
    k[0] = {"T010001", 2, 150, 1};
    k[1] = {"F110100", 1, 12.5, 6};
    return k;
}

TEST_F(Druck, DishWithFoodsTextAndContents) {
    q.gerichte["Fischpfanne"] = Fischpfanne();
    q.texte["Fischpfanne"] = "Fisch in Stücke schneiden.";
    ASSERT_TRUE(druck::DruckeGericht({"Fischpfanne"}, true, true, q));
    const auto t = gedruckt();
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t[0], "Fischpfanne");
    EXPECT_EQ(t[1], "Anz. Nahrungsmittel                                                  Menge");
    EXPECT_EQ(t[2], "2    Kabeljau gedünstet" + std::string(42, ' ') + "    a  150 g ");
    EXPECT_EQ(t[3], "1    Apfel" + std::string(55, ' ') + "    a 12.5 g ");
    EXPECT_EQ(t[4], "Text");
    EXPECT_EQ(t[5], "Fisch in Stücke schneiden.");
    EXPECT_EQ(t[6], "Inhaltsstoffe für eine Portion Fischpfanne");
    ASSERT_EQ(t.size(), 7u + 17u);
    // 300 g cod at 80 kcal and 12 g (12.5 rounds to even) apple at 52 kcal: 240 + 6.24.
    EXPECT_EQ(t[7].substr(0, 33), "Kalorien              :  246,240 ");
    // The box and the bold heading of the dish.
    EXPECT_EQ(aufrufe()[0], "schrift 12 fett");
    EXPECT_EQ(aufrufe()[1], "linie 0 0 11100 0");
    EXPECT_EQ(aufrufe()[3], "linie 11100 600 0 600");
    EXPECT_EQ(aufrufe()[5], "schrift 18 fett");
    // At 18 points a letter is 18 x 12 = 216 twips wide, so eleven letters take 2376 and the
    // centred heading starts at 4362. The prefix compared ends after the y position.
    EXPECT_EQ(aufrufe()[6].substr(0, 7 + 4 + 4), "drucke " + std::to_string((11100 - 11 * 216) / 2) + " 100");
    EXPECT_EQ(verzeichnis.plattform.drucker.meldungen, std::vector<std::string>{"Kombination wird gedruckt..."});
    ZeigerUndFensterZu();
}

TEST_F(Druck, DishWithoutTextPrintsTheHeadingAndAnEmptyBody) {
    q.gerichte["Fischpfanne"] = Fischpfanne();
    ASSERT_TRUE(druck::DruckeGericht({"Fischpfanne"}, true, false, q));
    const auto t = gedruckt();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t.back(), "Text");
    // Adds up the layout from the top: 18 x 24 = 432 for the heading, 288 for a 12-point line, 60
    // + 288 for each of the two foods, and the gaps between, together 1986. Two more calls follow
    // this one.
    EXPECT_EQ(aufrufe()[aufrufe().size() - 3], "drucke 0 " + std::to_string(0 + 100 + 432 + 250 + 288 + 20 + 2 * (60 + 288) + 100 + 50 + 50) + " Text");
}

TEST_F(Druck, AllDishesANewPageBetweenMissingOnesSkipped) {
    q.gerichte["Fischpfanne"] = Fischpfanne();
    q.gerichte["Apfelmus"] = Fischpfanne();
    ASSERT_TRUE(druck::DruckeGericht({"Fischpfanne", "Gibt es nicht", "Apfelmus"}, false, false, q));
    // Three names give two page changes, even though one of them has no dish.
    EXPECT_EQ(std::count(aufrufe().begin(), aufrufe().end(), "neue seite"), 2);
    EXPECT_EQ(aufrufe().back(), "ende");
    const auto t = gedruckt();
    EXPECT_EQ(std::count(t.begin(), t.end(), "Apfelmus"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Text"), 0);
}

TEST_F(Druck, DishWithAMissingFoodEndsThatDish) {
    auto k = Fischpfanne();
    k[0].schluessel = "X000000";
    q.gerichte["Fischpfanne"] = k;
    ASSERT_TRUE(druck::DruckeGericht({"Fischpfanne"}, true, true, q));
    EXPECT_EQ(meldungen(), std::vector<std::string>{"Kein entsprechender Datensatz gefunden"});
    EXPECT_EQ(verzeichnis.plattform.meldung.meldungen[0].stil, platform::MB_STOP);
    // Only the name and the column heading. The unknown food comes first, so the apple, the text
    // and the contents are dropped too, yet the job as a whole succeeds.
    EXPECT_EQ(gedruckt().size(), 2u);
}

// A source whose dish texts throw, while foods and dishes still come from the wrapped TestQuelle.
// It keeps only a reference, so the wrapped source must outlive it.
class KaputteQuelle final : public druck::Quelle {
public:
    explicit KaputteQuelle(TestQuelle& q) : q_(q) {}
    std::optional<std::map<std::int32_t, std::vector<db::GespeicherteZeile>>> tage(std::int32_t, std::int32_t) override {
        return std::nullopt;
    }
    db::NahrungsmittelSuche& nahrungsmittel() override { return q_.speisen; }
    std::optional<db::Komponenten> gericht(const std::string& n) override { return q_.gericht(n); }
    // An exception instead of nullopt: the report has to catch it, show the message and still
    // release printer and pointer.
    std::optional<std::string> text(const std::string&) override { throw shell::Laufzeitfehler(5); }

private:
    TestQuelle& q_;
};

TEST_F(Druck, DishTextFailureShows44WithoutLogging) {
    q.gerichte["Fischpfanne"] = Fischpfanne();
    KaputteQuelle kaputt(q);
    EXPECT_FALSE(druck::DruckeGericht({"Fischpfanne"}, true, false, kaputt));
    EXPECT_EQ(meldungen(), std::vector<std::string>{"Fehler beim Lesen der Kombinations-Text Datenbank!"});
    EXPECT_FALSE(fs::exists(verzeichnis.wurzel / "error.log"));
    ZeigerUndFensterZu();
}

// Every printed line stays on the paper: the recording page's letters are 12 twips wide per point, and
// trailing blanks leave no ink.
std::vector<std::string> UeberDenRand(const std::vector<std::string>& aufrufe) {
    std::vector<std::string> zuBreit;
    // Size assumed until the first schrift entry; a letter is then 120 twips wide.
    double punkte = 10;
    for (const auto& a : aufrufe) {
        if (a.rfind("schrift ", 0) == 0) punkte = std::stod(a.substr(8));
        if (a.rfind("drucke ", 0) != 0) continue;
        const auto x = a.find(' ', 7), y = a.find(' ', x + 1);
        const double links = std::stod(a.substr(7, x - 7));
        std::string text = a.substr(y + 1);
        // For a text of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so
        // the whole text goes and the width is 0.
        text.erase(text.find_last_not_of(' ') + 1);
        const double breite = static_cast<double>(shell::zeichenAnzahl(text)) * 12 * punkte;
        if (links < 0 || links + breite > druck::BREITE) zuBreit.push_back(a);
    }
    return zuBreit;
}

TEST_F(Druck, LongDishNamesAndTitlesStayOnThePaper) {
    // At 18 points the 58 characters would take 58 x 216 = 12528 twips, more than the 11100 of the
    // box. The name must still be printed in full, so the heading has to use a smaller size.
    const std::string name = "Wiener Schnitzel (Kalb, paniert) mit Kartoffel-Gurkensalat";   // 58 characters
    q.gerichte[name] = Fischpfanne();
    q.texte[name] = "Panieren und braten.";
    ASSERT_TRUE(druck::DruckeGericht({name}, true, true, q));
    EXPECT_EQ(gedruckt()[0], name);
    EXPECT_EQ(UeberDenRand(aufrufe()), std::vector<std::string>{});

    seite().aufrufe.clear();
    std::array<std::string, 38> felder{};
    // 17 + 60 = 77 characters; at the 14 points of the usual heading they would need 77 x 168 =
    // 12936 twips.
    const std::string titel = "Inhalt für  100g " + std::string(60, 'N');
    ASSERT_TRUE(druck::Druck_Inhalt_Maske(false, titel, felder));
    EXPECT_EQ(gedruckt()[0], titel);
    EXPECT_EQ(UeberDenRand(aufrufe()), std::vector<std::string>{});
}

TEST_F(Druck, ScreenValues) {
    std::array<std::string, 38> felder{};
    // Index 1 is Kalorien, and the texts use a decimal comma. Fields left unset still get their
    // rows.
    felder[1] = "2400";
    felder[2] = "60,5";
    ASSERT_TRUE(druck::Druck_Inhalt_Maske(true, "", felder));
    const auto t = gedruckt();
    ASSERT_EQ(t.size(), 18u);
    EXPECT_EQ(t[0], "Sollwerte für Erika Muster");
    EXPECT_EQ(t[1].substr(0, 33), "Kalorien              : 2400,00  ");
    EXPECT_EQ(t[2].substr(0, 33), "Protein               :   60,500 ");
    EXPECT_EQ(aufrufe()[0], "linie 0 20 11100 20");
    EXPECT_EQ(aufrufe()[1], "schrift 14 fett");
    EXPECT_EQ(aufrufe()[2], "drucke 0 70 Sollwerte für Erika Muster");
    EXPECT_EQ(verzeichnis.plattform.drucker.meldungen, std::vector<std::string>{"Sollwerte werden ausgedruckt..."});

    seite().aufrufe.clear();
    ASSERT_TRUE(druck::Druck_Inhalt_Maske(false, "Apfel, 125 g", felder));
    EXPECT_EQ(gedruckt()[0], "Apfel, 125 g");
    EXPECT_EQ(verzeichnis.plattform.drucker.meldungen.back(), "Werte werden ausgedruckt...");
}

TEST_F(Druck, NutrientSearchResult) {
    // Protein comes in mg and is printed in g: 18000 becomes 18,00, while the calories stay at 80.
    // The nameless third entry ends the list, so the fourth is not printed: two headings, two
    // column lines and two foods make six.
    std::vector<druck::Suchtreffer> treffer = {{"Kabeljau gedünstet", "Seefisch", {80, 18000, 0}},
                                               {"Apfel", "Kernobst", {52, 30, 0}},
                                               {"", "", {}},
                                               {"nach dem Ende", "", {}}};
    ASSERT_TRUE(druck::DruckeInhalt({"Kalorien#0", "Protein#3", ""}, 1, treffer));
    const auto t = gedruckt();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], "Auszug aus der Datenbank Fisch");
    EXPECT_EQ(t[1], "Nahrungsmittel mit viel Kalorien, wenig Protein");
    EXPECT_EQ(t[2], "Nahrungsmittel                 Untergruppe    Kalorien  Protein   ");
    EXPECT_EQ(t[3], "je 100g" + std::string(39, ' ') + "in kcal" + std::string(3, ' ') + "in g");
    EXPECT_EQ(t[4], "Kabeljau gedünstet" + std::string(11, ' ') + "  Seefisch        " + "  80,00     18,00  ");
    EXPECT_EQ(aufrufe()[4], "schrift 16 fett");
    ZeigerUndFensterZu();
}

TEST_F(Druck, PdfPathIsShown) {
    // With a target set, the job ends with a message naming it; without one, as in the food list
    // test, no message appears.
    seite().ziel = "/home/erika/Dokumente/Vitanor-Nahrungsmittelliste.pdf";
    ASSERT_TRUE(druck::Drucken(MONTAG, MONTAG, q));
    EXPECT_EQ(meldungen().back(),
              "Der Ausdruck wurde als PDF-Datei gespeichert:\n/home/erika/Dokumente/Vitanor-Nahrungsmittelliste.pdf");
    EXPECT_FALSE(verzeichnis.plattform.drucker.offen);   // closed before the path is shown
}

}  // namespace
