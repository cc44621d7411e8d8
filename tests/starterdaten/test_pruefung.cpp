// The rules the builder enforces on the sources, one fault per case on a small valid fixture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "pruefung.h"

using namespace starterdaten;
using ::testing::IsEmpty;

namespace {

Lebensmittel milch() {
    Lebensmittel l;
    l.bereich = 3;
    l.index = "C010001";
    l.gruppe = 1;
    l.name = "Milch 3,5 % Fett";
    l.menge = 200;
    l.einheit = "Glas";
    l.werte[N_KALORIEN] = 64;
    l.werte[N_PROTEIN] = 3.3;
    l.werte[N_FETT] = 3.5;
    l.werte[N_KOHLE] = 4.8;
    l.werte[N_WASSER] = 87.5;
    l.werte[N_BROTEIN] = 0.4;
    l.ort = "bereich_03.csv:2";
    return l;
}

Quellen fixture() {
    Quellen q;
    q.lebensmittel = {milch()};
    Lebensmittel quark = milch();
    quark.index = "C030001";
    quark.name = "Speisequark, mager";
    quark.gruppe = 2;
    quark.menge = 250;
    quark.einheit = "Becher";
    q.lebensmittel.push_back(quark);
    q.gruppen = {{3, 1, "Milch", "MILCH", "gruppen.csv:2"}, {3, 2, "Quark", "QUARK", "gruppen.csv:3"}};
    q.einheiten = {{"000", "100 g"}, {"001", "g"}, {"004", "Glas"}, {"006", "Becher"}, {"009", "Portion"}};
    q.gerichtGruppen = {{11, 1, "Frühstück", "FRUEHSTUECK", "gerichte_gruppen.csv:2"}};
    q.gerichte = {{"Quark mit Milch",
                   1,
                   "Verrühren.",
                   {{3, "Speisequark, mager", 1, 250, "z:2"}, {3, "Milch 3,5 % Fett", 1, 50, "z:3"}},
                   "g:2"}};
    q.vorlageGruppen = {{3, 1, "Mein Frühstück", "", "vg:2"}};
    q.vorlage = {{3, 1, "Milch 3,5 % Fett", "v:2"}};
    return q;
}

struct Fall {
    const char* name;
    std::function<void(Quellen&)> aendern;
    Regel regel;
};

class Regeln : public ::testing::TestWithParam<Fall> {};

}  // namespace

TEST(Pruefung, GueltigeQuellenHabenKeinenVerstoss) {
    Quellen q = fixture();
    q.alkohol = {{"C030001", "Speisequark, mager", 0.0, "a:2"}};
    EXPECT_THAT(pruefen(q), IsEmpty());
}

TEST(Pruefung, GrenzwerteGeltenNochAlsGueltig) {
    Quellen q = fixture();
    auto& w = q.lebensmittel[0].werte;
    w[N_KALORIEN] = 64 * 1.15;  // exactly 15 % above 4 P + 9 F + 4 K
    w[N_WASSER] = 105 - 3.3 - 3.5 - 4.8;
    q.lebensmittel[1].werte[N_KALORIEN] = 64 - 15;  // 15 kcal below
    q.lebensmittel[1].index = "c030001";            // lower-case letter first is a letter
    q.lebensmittel[1].werte[N_KOHLE] = 3.3;         // 0.275 bread units, rounded up
    q.lebensmittel[1].werte[N_BROTEIN] = 0.28;
    EXPECT_THAT(pruefen(q), IsEmpty());
}

TEST_P(Regeln, MeldetDenVerstossMitSeinerRegel) {
    Quellen q = fixture();
    GetParam().aendern(q);
    const auto v = pruefen(q);
    ASSERT_EQ(v.size(), 1u) << (v.empty() ? "" : meldung(v[0]));
    EXPECT_EQ(v[0].regel, GetParam().regel) << meldung(v[0]);
}

TEST(Pruefung, MeldungNenntNahrungsmittelUndOrt) {
    Quellen q = fixture();
    q.lebensmittel[0].werte[N_KALORIEN] = 200;
    const auto v = pruefen(q);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_THAT(
        meldung(v[0]),
        ::testing::AllOf(::testing::HasSubstr("C010001"), ::testing::HasSubstr("Milch 3,5 % Fett"),
                         ::testing::HasSubstr("bereich_03.csv:2"), ::testing::HasSubstr("Energie 200 kcal")));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pruefung, Regeln, ::testing::Values(
    Fall{"EnergieZuHoch", [](Quellen& q) { q.lebensmittel[0].werte[N_KALORIEN] = 80; }, Regel::Energie},
    Fall{"EnergieZuNiedrig", [](Quellen& q) { q.lebensmittel[0].werte[N_KALORIEN] = 40; }, Regel::Energie},
    Fall{"EnergieBallastZaehltDoppelt", [](Quellen& q) {
        q.lebensmittel[0].werte[N_BALLAST] = 30; q.lebensmittel[0].werte[N_WASSER] = 50; }, Regel::Energie},
    Fall{"AlkoholZaehltSiebenfach", [](Quellen& q) { q.lebensmittel[0].alkohol = 5; }, Regel::Energie},
    Fall{"SummeUeber105", [](Quellen& q) { q.lebensmittel[0].werte[N_WASSER] = 94; }, Regel::Summe},
    Fall{"NegativerWert", [](Quellen& q) { q.lebensmittel[0].werte[20] = -0.1; }, Regel::Negativ},
    Fall{"BroteinheitenFalsch", [](Quellen& q) { q.lebensmittel[0].werte[N_BROTEIN] = 0.41; },
         Regel::Broteinheiten},
    Fall{"BroteinheitenMitDreiStellen", [](Quellen& q) { q.lebensmittel[0].werte[N_BROTEIN] = 0.401; },
         Regel::Broteinheiten},
    Fall{"SchluesselZuKurz", [](Quellen& q) { q.lebensmittel[0].index = "C01001"; }, Regel::Schluessel},
    Fall{"SchluesselMitZifferVorn", [](Quellen& q) { q.lebensmittel[0].index = "0010001"; },
         Regel::Schluessel},
    Fall{"SchluesselDoppelt", [](Quellen& q) { q.lebensmittel[1].index = "C010001"; },
         Regel::SchluesselDoppelt},
    Fall{"GruppeFehlt", [](Quellen& q) { q.lebensmittel[1].gruppe = 3; }, Regel::Gruppe},
    Fall{"EinheitUnbekannt", [](Quellen& q) { q.lebensmittel[0].einheit = "Eimer"; }, Regel::Einheit},
    Fall{"MengeNull", [](Quellen& q) { q.lebensmittel[0].menge = 0; }, Regel::Menge},
    Fall{"MengeMitNachkomma", [](Quellen& q) { q.lebensmittel[0].menge = 12.5; }, Regel::Menge},
    Fall{"NameZuLang", [](Quellen& q) { q.lebensmittel[1].name = std::string(61, 'x');
        q.gerichte[0].zutaten[0].name = q.lebensmittel[1].name; }, Regel::Name},
    Fall{"NameNichtInCp850", [](Quellen& q) { q.lebensmittel[1].name = "Quark \xE2\x82\xAC";
        q.gerichte[0].zutaten[0].name = q.lebensmittel[1].name; }, Regel::Name},
    Fall{"NameDoppeltImBereich", [](Quellen& q) { q.lebensmittel[1].name = q.lebensmittel[0].name;
        q.gerichte[0].zutaten.erase(q.gerichte[0].zutaten.begin()); }, Regel::Name},
    Fall{"WertPasstNichtInsFeld", [](Quellen& q) { q.lebensmittel[0].werte[9] = 100000; },
         Regel::Feldgroesse},
    Fall{"GruppennummerLuecke", [](Quellen& q) { q.gruppen[1].nummer = 3; q.lebensmittel[1].gruppe = 3; },
         Regel::GruppenNummern},
    Fall{"GruppennameZuLang", [](Quellen& q) { q.gruppen[0].name = std::string(36, 'g'); },
         Regel::GruppenNummern},
    Fall{"ZutatFehlt", [](Quellen& q) { q.gerichte[0].zutaten[0].name = "Sahnequark"; }, Regel::Zutat},
    Fall{"ZutatImFalschenBereich", [](Quellen& q) { q.gerichte[0].zutaten[0].bereich = 4; }, Regel::Zutat},
    Fall{"ZutatAnzahlNull", [](Quellen& q) { q.gerichte[0].zutaten[0].anzahl = 0; }, Regel::Zutat},
    Fall{"GerichtOhneZutaten", [](Quellen& q) { q.gerichte[0].zutaten.clear(); }, Regel::Gericht},
    Fall{"GerichtMitEinunddreissigZutaten", [](Quellen& q) {
        q.gerichte[0].zutaten.resize(31, q.gerichte[0].zutaten[0]); }, Regel::Gericht},
    Fall{"GerichtgruppeFehlt", [](Quellen& q) { q.gerichte[0].gruppe = 2; }, Regel::Gruppe},
    Fall{"VorlageNahrungsmittelFehlt", [](Quellen& q) { q.vorlage[0].name = "Kakao"; }, Regel::Vorlage},
    Fall{"VorlageDoppelt", [](Quellen& q) { q.vorlage.push_back(q.vorlage[0]); }, Regel::Vorlage},
    Fall{"VorlagegruppeFehlt", [](Quellen& q) { q.vorlage[0].gruppe = 2; }, Regel::Gruppe},
    Fall{"AlkoholNameWeichtAb", [](Quellen& q) { q.alkohol = {{"C030001", "Quark", 0.0, "a:2"}}; },
         Regel::Alkohol},
    Fall{"AlkoholSchluesselFehlt", [](Quellen& q) { q.alkohol = {{"H010001", "Bier", 4.0, "a:2"}}; },
         Regel::Alkohol},
    Fall{"EinheitPortionFehlt", [](Quellen& q) { q.einheiten.pop_back(); }, Regel::Einheit},
    Fall{"EinheitencodeDoppelt", [](Quellen& q) { q.einheiten[4].code = "001"; }, Regel::Einheit}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on
