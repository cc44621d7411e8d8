// Reading the BLS 4.0 data sheet: the xlsx reader, column mapping by code with unit checks, the
// marker policy, names, areas and groups, refused sheets. The sheets are built here in the official
// layout (418 columns).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "../xlsx_test.h"
#include "data/bls_import.h"
#include "data/xlsx.h"

namespace {

using db::bls::Lebensmittel;
using testxlsx::Gemeinsam;
using testxlsx::Inline;
using testxlsx::Leer;

class Zeilen final : public db::xlsx::Zeilenziel {
public:
    std::vector<std::pair<long, db::xlsx::Zeile>> zeilen;
    bool zeile(long nr, const db::xlsx::Zeile& z) override {
        zeilen.emplace_back(nr, z);
        return true;
    }
};

db::bls::Blattinhalt lies(const testxlsx::Arbeitsmappe& m) {
    const auto bytes = m.bytes();
    auto mappe = db::xlsx::Mappe::ausSpeicher(bytes.data(), bytes.size());
    return db::bls::LeseBlatt(mappe);
}

std::string refusal(const testxlsx::Arbeitsmappe& m) {
    try {
        lies(m);
    } catch (const db::xlsx::Fehler& f) {
        return f.what();
    }
    return "";
}

TEST(Xlsx, ReadsSharedInlineAndNumericCellsWithGapsAndFilters) {
    testxlsx::Arbeitsmappe m("Blatt");
    m.zeile({Gemeinsam{"a & b"}, Leer{}, 2.5, Inline{"Käse <1 %"}});
    m.zeile({Leer{}, 1e-3});
    const auto bytes = m.bytes();
    auto mappe = db::xlsx::Mappe::ausSpeicher(bytes.data(), bytes.size());
    EXPECT_EQ(mappe.blattName(), "Blatt");
    Zeilen z;
    mappe.lesen(z);
    ASSERT_EQ(z.zeilen.size(), 2u);
    const auto& r1 = z.zeilen[0].second;
    ASSERT_GE(r1.size(), 4u);
    EXPECT_EQ(r1[0].text, "a & b");
    EXPECT_EQ(r1[1].art, db::xlsx::Zelle::Art::Leer);
    EXPECT_EQ(r1[2].art, db::xlsx::Zelle::Art::Zahl);
    EXPECT_DOUBLE_EQ(r1[2].zahl, 2.5);
    EXPECT_EQ(r1[3].text, "Käse <1 %");
    EXPECT_DOUBLE_EQ(z.zeilen[1].second[1].zahl, 0.001);

    Zeilen gefiltert;
    gefiltert.nurSpalten = {false, false, true};
    auto mappe2 = db::xlsx::Mappe::ausSpeicher(bytes.data(), bytes.size());
    mappe2.lesen(gefiltert);
    EXPECT_EQ(gefiltert.zeilen[0].second[0].art, db::xlsx::Zelle::Art::Leer);
    EXPECT_DOUBLE_EQ(gefiltert.zeilen[0].second[2].zahl, 2.5);
}

TEST(Xlsx, RefusesWhatIsNoWorkbook) {
    const std::string kein = "PK\x03\x04 kein Zip";
    EXPECT_THROW(db::xlsx::Mappe::ausSpeicher(kein.data(), kein.size()), db::xlsx::Fehler);
    EXPECT_THROW(db::xlsx::Mappe::oeffnen("/gibt/es/nicht.xlsx"), db::xlsx::Fehler);
}

TEST(BLSBlatt, OfficialLayoutHas418Columns) {
    EXPECT_EQ(testxlsx::Komponenten().size(), 138u);
    EXPECT_EQ(testxlsx::KopfZeile().size(), 418u);
}

// Every mapped nutrient with its unit factor: each component gets a distinct value.
TEST(BLSBlatt, MapsEachNutrientByCodeWithItsUnitFactor) {
    testxlsx::Lebensmittel l{"B111000", "Vollkornbrot", {}, 0};
    double w = 1;
    for (const auto& k : testxlsx::Komponenten()) l.werte[k.code] = (w += 1);
    auto wert = [&](const char* code) { return std::get<double>(l.werte[code]); };
    l.werte["VITAA"] = 240.0;  // µg RAE
    const auto inhalt = lies(testxlsx::BLSMappe({l}));
    ASSERT_EQ(inhalt.lebensmittel.size(), 1u);
    const auto& v = inhalt.lebensmittel[0].werte;
    const std::vector<std::tuple<int, const char*, double>> faelle = {
        {1, "ENERCC", 1},   {2, "PROT625", 1}, {3, "FAT", 1},     {4, "CHO", 1},       {5, "CHORL", 1},
        {6, "FIBT", 1},     {7, "FAPU", 1},    {8, "WATER", 1},   {9, "CA", 1},        {10, "MG", 1},
        {11, "NA", 1},      {12, "K", 1},      {13, "P", 1},      {14, "FE", 1},       {15, "FD", 1},
        {16, "ID", 1},      {17, "ZN", 1},     {19, "CU", 0.001}, {20, "MN", 0.001},   {21, "CR", 0.001},
        {22, "MO", 0.001},  {24, "VITD", 1},   {25, "VITE", 1},   {26, "VITK", 1},     {27, "THIA", 1},
        {28, "RIBF", 1},    {29, "NIAEQ", 1},  {30, "VITB6", 0.001}, {31, "FOL", 1},   {32, "PANTAC", 1},
        {33, "BIOT", 1},    {34, "VITB12", 1}, {35, "VITC", 1},
    };
    for (const auto& [nr, code, faktor] : faelle) {
        ASSERT_TRUE(v[static_cast<std::size_t>(nr)]) << code;
        EXPECT_DOUBLE_EQ(*v[static_cast<std::size_t>(nr)], wert(code) * faktor) << code;
    }
    EXPECT_DOUBLE_EQ(*v[23], 0.24);                  // vitamin A as RAE in mg
    EXPECT_DOUBLE_EQ(*v[36], wert("CHO") / 12);      // bread units
    EXPECT_FALSE(v[18]);                             // selenium: not in BLS 4.0
    EXPECT_FALSE(v[37]);                             // purine: not in BLS 4.0
    EXPECT_EQ(inhalt.komponenten, 138);
}

TEST(BLSBlatt, MarkerPolicy) {
    using db::xlsx::Zelle;
    auto text = [](std::string t) {
        Zelle z;
        z.art = Zelle::Art::Text;
        z.text = std::move(t);
        return z;
    };
    struct Fall {
        Zelle zelle;
        std::optional<double> wert;
        bool unbekannt;
    };
    Zelle zahl;
    zahl.art = Zelle::Art::Zahl;
    zahl.zahl = 9.3000000000000007;
    const std::vector<Fall> faelle = {
        {zahl, 9.3000000000000007, false}, {Zelle{}, std::nullopt, false},     {text("-"), std::nullopt, false},
        {text(" "), std::nullopt, false},  {text("TR"), 0.0, false},           {text("<LOD"), 0.0, false},
        {text("<LOQ"), 0.0, false},        {text("<LOD or <LOQ"), 0.0, false}, {text("1,5"), 1.5, false},
        {text("n.a."), std::nullopt, true},
    };
    for (const auto& f : faelle) {
        bool unbekannt = false;
        EXPECT_EQ(db::bls::Zellwert(f.zelle, &unbekannt), f.wert) << f.zelle.text;
        EXPECT_EQ(unbekannt, f.unbekannt) << f.zelle.text;
    }
}

TEST(BLSBlatt, MissingValuesAreCountedAndVitaminAFallsBackToRE) {
    testxlsx::Lebensmittel a{"M111100", "Vollmilch", {{"ZN", Leer{}}, {"VITAA", Gemeinsam{"-"}},
                                                       {"VITA", 60.0}, {"RETOL", 40.0}, {"CU", Gemeinsam{"TR"}}}};
    testxlsx::Lebensmittel b{"G100000", "Gemüse", {{"VITAA", Gemeinsam{"-"}}, {"VITA", 60.0},
                                                    {"RETOL", Gemeinsam{"-"}}, {"CHO", Gemeinsam{"-"}}}};
    const auto inhalt = lies(testxlsx::BLSMappe({a, b}));
    const auto& va = inhalt.lebensmittel[0].werte;
    const auto& vb = inhalt.lebensmittel[1].werte;
    EXPECT_FALSE(va[17]);                         // empty zinc cell: not determined
    EXPECT_DOUBLE_EQ(*va[19], 0);                 // traces of copper count as 0
    EXPECT_DOUBLE_EQ(*va[23], (60.0 + 40.0) / 2 * 0.001);
    EXPECT_FALSE(vb[23]);                         // never RE alone
    EXPECT_FALSE(vb[4]);
    EXPECT_FALSE(vb[36]);                         // no carbohydrates, no bread units
    EXPECT_EQ(inhalt.fehlend[17], 1);
    EXPECT_EQ(inhalt.fehlend[23], 1);
    EXPECT_EQ(inhalt.fehlend[18], 2);
}

TEST(BLSBlatt, CodesThatAreNotLetterAndSixDigitsAreFoodsTooButBadOnesAreSkipped) {
    const auto inhalt = lies(testxlsx::BLSMappe({{"M5B1600", "Käse mit Buchstaben im Code", {}},
                                                 {"Z010001", "Reserviert", {}},
                                                 {"B11100", "Zu kurz", {}},
                                                 {"M5B1600", "Doppelt", {}},
                                                 {"b111000", "Klein", {}}}));
    ASSERT_EQ(inhalt.lebensmittel.size(), 1u);
    EXPECT_EQ(inhalt.lebensmittel[0].code, "M5B1600");
    EXPECT_EQ(inhalt.abgewiesen, 4);
}

TEST(BLSBlatt, HeaderWithMicroSignNonBreakingHyphenAndGreekMu) {
    // The official header has U+00B5 and U+2011; another writer may put U+03BC.
    const auto inhalt = lies(testxlsx::BLSMappe(
        {{"B111000", "Brot", {{"CU", 500.0}}}}, {{"CU", "CU Kupfer [\xCE\xBCg/100g]"}}));
    EXPECT_DOUBLE_EQ(*inhalt.lebensmittel[0].werte[19], 0.5);
}

TEST(BLSBlatt, RefusedSheetsSayWhatIsWrong) {
    testxlsx::Arbeitsmappe fremd;
    fremd.zeile({Gemeinsam{"Name"}, Gemeinsam{"Kalorien"}});
    fremd.zeile({Gemeinsam{"Apfel"}, 52.0});
    EXPECT_NE(refusal(fremd).find("\"BLS Code\" fehlt"), std::string::npos);

    EXPECT_NE(refusal(testxlsx::BLSMappe({{"B111000", "Brot", {}}}, {{"CU", "CU Kupfer [mg/100g]"}}))
                  .find("CU ist in mg statt in µg"),
              std::string::npos);
    EXPECT_NE(refusal(testxlsx::BLSMappe({{"B111000", "Brot", {}}}, {{"FAT", "FAT Fett [oz/100g]"}}))
                  .find("unbekannte Einheit bei FAT [oz]"),
              std::string::npos);

    testxlsx::Arbeitsmappe wenige("BLS");
    std::vector<testxlsx::Zelle> kopf = {Gemeinsam{"BLS Code"}, Gemeinsam{"Lebensmittelbezeichnung"}};
    for (int i = 0; i < 40; ++i) kopf.push_back(Gemeinsam{testxlsx::Kopf(testxlsx::Komponenten()[i])});
    wenige.zeile(kopf);
    EXPECT_NE(refusal(wenige).find("nur 40 Inhaltsstoffe statt 138"), std::string::npos);

    EXPECT_NE(refusal(testxlsx::BLSMappe({{"B111000", "Brot", {{"FAT", -1.0}}}})).find("ungültigen Wert"),
              std::string::npos);
    EXPECT_NE(refusal(testxlsx::BLSMappe({})).find("kein Lebensmittel"), std::string::npos);
}

TEST(BLSNamen, ShortenedAtAWordBoundaryWithPlainCharacters) {
    const std::string lang =
        "Kuhmilch, Vollmilch, mindestens 3,5 % Fett, pasteurisiert, homogenisiert, aus ökologischer "
        "Erzeugung, im Glas abgefüllt, gekühlt gelagert";  // 133 characters
    const std::string k = db::bls::KurzName(lang);
    EXPECT_EQ(k, "Kuhmilch, Vollmilch, mindestens 3,5 % Fett, pasteurisiert");
    EXPECT_EQ(db::bls::KurzName("Beta\u2011Carotin \u201Eroh\u201C"), "Beta-Carotin \"roh\"");
    EXPECT_EQ(db::bls::KurzName(std::string(120, 'x')), std::string(60, 'x'));  // no blank: cut
    EXPECT_EQ(db::bls::KurzName("Äpfel  roh"), "Äpfel roh");
    // 60 characters counted as characters, not bytes.
    std::string ae;
    for (int i = 0; i < 31; ++i) ae += "ä";
    EXPECT_EQ(db::bls::KurzName(std::string(30, 'a') + " " + ae), std::string(30, 'a') + " " + ae.substr(2 * 2));
}

TEST(BLSBereiche, AreaAndGroupOfEachCode) {
    const std::vector<std::tuple<const char*, int, const char*>> faelle = {
        {"T104100", 1, "Heringe, Makrelen, Thunfische"},         {"T910000", 10, "Fertiggerichte auf Fischbasis"},
        {"U501000", 2, "Schweinefleisch, Stücke"}, {"W210000", 2, "Brühwurst"},
        {"M111100", 3, "Milch und Sauermilch"},    {"E110000", 3, "Eier"},
        {"Q600000", 3, "Butter"},                  {"E410000", 4, "Teigwaren"},
        {"Q100000", 4, "Pflanzenöle, unter 30 % Linolsäure"}, {"X310000", 4, "Soßen"},
        {"G610100", 5, "Wurzel- und Knollengemüse"}, {"H710000", 5, "Hülsenfrüchte, reif"},
        {"H110000", 6, "Nüsse"},                   {"F110100", 6, "Kernobst"},
        {"B111000", 7, "Vollkornbrot"},            {"C131000", 7, "Getreide"},
        {"N410000", 8, "Kaffee"},                  {"P110000", 8, "Bier"},
        {"S510000", 9, "Schokolade"},              {"Y810000", 9, "Süßspeisen, Desserts"},
        {"Y110000", 10, "Gerichte mit Rind"},      {"M5B1600", 3, "Schnittkäse, halbfest"},
        {"XA00000", 10, "Belegte Brote, Toasts, Frühstück"},
    };
    for (const auto& [code, bereich, gruppe] : faelle) {
        EXPECT_EQ(db::bls::BereichFuer(code), bereich) << code;
        EXPECT_EQ(db::bls::UntergruppenName(db::bls::Untergruppe(code)), gruppe) << code;
    }
}

TEST(BLSBereiche, GroupNamesFitAndAreUniquePerArea) {
    std::map<int, std::set<std::string>> namen;
    for (const char b : std::string("BCDEFGHKMNPQRSTUVWXY"))
        for (char z = '0'; z <= '9'; ++z) {
            const std::string code = std::string{b, z} + "00000";
            const std::string name = db::bls::UntergruppenName(db::bls::Untergruppe(code));
            std::size_t zeichen = 0;
            for (unsigned char c : name) zeichen += (c & 0xC0) != 0x80;
            EXPECT_LE(zeichen, db::bls::GRUPPENBREITE) << name;
            EXPECT_TRUE(namen[db::bls::BereichFuer(code)].insert(name).second) << name;
        }
}

}  // namespace
