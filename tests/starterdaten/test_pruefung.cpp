// The rules the builder enforces on the sources, one fault per case on a small valid fixture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "auszug.h"
#include "pruefung.h"

using namespace starterdaten;
using ::testing::IsEmpty;

namespace {

Lebensmittel milch() {
    Lebensmittel l;
    l.bereich = 3;
    l.index = "Z030001";
    l.quelle = "typischer Wert: Testwert";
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
    quark.index = "Z030002";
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
    q.altSchluessel = {{"C010001", "Z030001", 3, "Milch 3,5 % Fett", "alt:2"}};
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
    q.alkohol = {{"Z030002", "Speisequark, mager", 0.0, "a:2"}};
    EXPECT_THAT(pruefen(q), IsEmpty());
}

TEST(Pruefung, GrenzwerteGeltenNochAlsGueltig) {
    Quellen q = fixture();
    auto& w = q.lebensmittel[0].werte;
    w[N_KALORIEN] = 64 * 1.15;  // exactly 15 % above 4 P + 9 F + 4 K
    w[N_WASSER] = 105 - 3.3 - 3.5 - 4.8;
    q.lebensmittel[1].werte[N_KALORIEN] = 64 - 15;  // 15 kcal below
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
        ::testing::AllOf(::testing::HasSubstr("Z030001"), ::testing::HasSubstr("Milch 3,5 % Fett"),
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
    Fall{"SchluesselZuKurz", [](Quellen& q) { q.lebensmittel[0].index = "Z03001"; q.altSchluessel.clear(); }, Regel::Schluessel},
    Fall{"SchluesselMitZifferVorn", [](Quellen& q) { q.lebensmittel[0].index = "0030001"; q.altSchluessel.clear(); },
         Regel::Schluessel},
    Fall{"SchluesselEinesAnderenBereichs", [](Quellen& q) { q.lebensmittel[0].index = "Z040001"; q.altSchluessel.clear(); },
         Regel::Schluessel},
    Fall{"SchluesselMitBuchstabenAusserhalbBls", [](Quellen& q) { q.lebensmittel[0].index = "A010001"; q.altSchluessel.clear(); },
         Regel::Schluessel},
    Fall{"SchluesselDoppelt", [](Quellen& q) { q.lebensmittel[1].index = "Z030001"; },
         Regel::SchluesselDoppelt},
    Fall{"BlsSchluesselMitTypischerQuelle", [](Quellen& q) { q.lebensmittel[1].index = "M111300"; },
         Regel::Quelle},
    Fall{"TypischerWertOhneGrund", [](Quellen& q) { q.lebensmittel[1].quelle = "typischer Wert: "; },
         Regel::Quelle},
    Fall{"RetinolUeberVitaminA", [](Quellen& q) {
        q.lebensmittel[0].werte[N_VITA] = 0.03; q.lebensmittel[0].retinol = 0.031; }, Regel::VitaminA},
    Fall{"AlterSchluesselWiederVergeben", [](Quellen& q) { q.altSchluessel[0].alt = "Z030002"; },
         Regel::AltSchluessel},
    Fall{"AlterSchluesselDoppelt", [](Quellen& q) { q.altSchluessel.push_back(q.altSchluessel[0]); },
         Regel::AltSchluessel},
    Fall{"AlterSchluesselZeigtInsLeere", [](Quellen& q) { q.altSchluessel[0].neu = "Z039999"; },
         Regel::AltSchluessel},
    Fall{"AlterSchluesselImFalschenBereich", [](Quellen& q) { q.altSchluessel[0].bereich = 4; },
         Regel::AltSchluessel},
    Fall{"AlterSchluesselFuehrtZuAnderemNamen", [](Quellen& q) { q.altSchluessel[0].name = "Milch"; },
         Regel::AltSchluessel},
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
    Fall{"AlkoholNameWeichtAb", [](Quellen& q) { q.alkohol = {{"Z030002", "Quark", 0.0, "a:2"}}; },
         Regel::Alkohol},
    Fall{"AlkoholSchluesselFehlt", [](Quellen& q) { q.alkohol = {{"Z080001", "Bier", 4.0, "a:2"}}; },
         Regel::Alkohol},
    Fall{"EinheitPortionFehlt", [](Quellen& q) { q.einheiten.pop_back(); }, Regel::Einheit},
    Fall{"EinheitencodeDoppelt", [](Quellen& q) { q.einheiten[4].code = "001"; }, Regel::Einheit}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A BLS-keyed food: the extract decides its values, vitamin A converted from RE to RAE with the
// food's retinol part; the rules for typical values do not apply to it.
TEST(Auszug, BlsSchluesselTragenDieWerteDesAuszugs) {
    Quellen q = fixture();
    Lebensmittel& m = q.lebensmittel[0];
    m.index = "M111300";
    m.quelle = "BLS 4.0";
    m.werte[N_KALORIEN] = 62;  // more than 15 % off 4 P + 9 F + 4 K: only the extract counts here
    m.werte[N_PROTEIN] = 3.37;
    m.werte[N_VITA] = 0.04;  // (0.05 RE + 0.03 retinol) / 2
    m.retinol = 0.03;
    BlsAuszug auszug;
    auszug["M111300"].werte[N_KALORIEN] = 62;
    auszug["M111300"].werte[N_PROTEIN] = 3.37;
    auszug["M111300"].werte[N_VITA] = 0.05;
    auszug["M111300"].werte[N_FETT] = std::nullopt;  // not determined: the typical value stays
    auszug["M111300"].alkohol = 0.2;                 // traces outside the alcohol list are left out
    q.altSchluessel[0] = {"C010009", "M111300", 3, "Milch 3,5 % Fett", "alt:2"};
    EXPECT_THAT(pruefen(q), IsEmpty());
    EXPECT_THAT(auszugPruefen(q, auszug), IsEmpty());

    struct Fall {
        const char* name;
        std::function<void(Quellen&, BlsAuszug&)> aendern;
        Regel regel;
    };
    const Fall faelle[] = {
        {"WertWeichtAb", [](Quellen& q, BlsAuszug&) { q.lebensmittel[0].werte[N_PROTEIN] = 3.3; }, Regel::BlsWert},
        {"VitaminANichtUmgerechnet", [](Quellen& q, BlsAuszug&) { q.lebensmittel[0].werte[N_VITA] = 0.05; },
         Regel::BlsWert},
        {"RetinolUeberRetinolaequivalent",
         [](Quellen& q, BlsAuszug&) { q.lebensmittel[0].retinol = 0.06; q.lebensmittel[0].werte[N_VITA] = 0.055; },
         Regel::VitaminA},
        {"AlkoholDerGetraenkeliste",
         [](Quellen& q, BlsAuszug&) { q.alkohol = {{"M111300", "Milch 3,5 % Fett", 0.0, "a:2"}}; },
         Regel::BlsWert},
        {"KeinCodeDesAuszugs", [](Quellen&, BlsAuszug& a) { a.erase("M111300"); }, Regel::Schluessel},
        {"AlterSchluesselIstBlsCode", [](Quellen& q, BlsAuszug& a) { a["C010009"]; }, Regel::AltSchluessel},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Quellen qf = q;
        BlsAuszug af = auszug;
        f.aendern(qf, af);
        const auto v = auszugPruefen(qf, af);
        ASSERT_EQ(v.size(), 1u) << (v.empty() ? "" : meldung(v[0]));
        EXPECT_EQ(v[0].regel, f.regel) << meldung(v[0]);
    }
}
