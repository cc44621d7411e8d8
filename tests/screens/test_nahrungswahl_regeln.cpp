// The food picker's rules without a window: area and source, the amounts "&Einfügen -->" takes and the
// entries a chosen food or dish gives the host.
#include <gtest/gtest.h>

#include "nahrungsdaten_fake.h"
#include "screens/nahrungswahl/nahrungswahl.h"

namespace {

using logik::Nahrungswahl;
using S = logik::AuswahlDaten::PersStatus;

TEST(Nahrungswahl, AreasAndSource) {
    Nahrungswahl w(true);
    EXPECT_EQ(w.bereich(), 0);
    EXPECT_FALSE(w.standardmenge());  // no area chosen yet
    w.bereichWaehlen(4);
    EXPECT_EQ(w.bereich(), 5);
    EXPECT_TRUE(w.mengenfelderAktiv());
    EXPECT_TRUE(w.ausPersoenlicher());
    EXPECT_TRUE(w.standardmenge());
    // Dishes bring their own amounts and never come from the personal database.
    w.bereichWaehlen(10);
    EXPECT_TRUE(w.gericht());
    EXPECT_FALSE(w.mengenfelderAktiv());
    EXPECT_FALSE(w.ausPersoenlicher());
    EXPECT_FALSE(w.standardmenge());
    // The source button keeps the area; the host pops its button out.
    w.quelleWaehlen(false);
    EXPECT_EQ(w.bereich(), 11);
    EXPECT_FALSE(w.persoenlich());
}

TEST(Nahrungswahl, AmountsOfEinfuegenAndTheirLimit) {
    struct Fall {
        int bereich, menge, gramm;
        Nahrungswahl::Mengen erwartet;
    } faelle[] = {
        {1, 0, 0, {1, 1, false}},          // empty fields become 1
        {1, 2, 0, {2, 1, false}},
        {1, 99, 1010, {99, 1010, false}},  // 99 990 g is the most one entry holds
        {1, 99, 1011, {99, 1011, true}},   // error 14
        {1, 11, 9999, {11, 9999, true}},
        {11, 99, 9999, {99, 9999, false}},  // a dish ignores the disabled fields
    };
    for (const auto& f : faelle) {
        Nahrungswahl w;
        w.bereichWaehlen(f.bereich - 1);
        const auto m = w.einfuegenMengen(f.menge, f.gramm);
        EXPECT_EQ(m.menge, f.erwartet.menge) << f.menge << " x " << f.gramm;
        EXPECT_EQ(m.gramm, f.erwartet.gramm) << f.menge << " x " << f.gramm;
        EXPECT_EQ(m.zuHoch, f.erwartet.zuHoch) << f.menge << " x " << f.gramm;
    }
    EXPECT_EQ(logik::MengenSchritt(99, 1, logik::MENGE_MAX), 99);
    EXPECT_EQ(logik::MengenSchritt(1, -1, logik::EINHEIT_MAX), 1);
    EXPECT_EQ(logik::MengenSchritt(9998, 1, logik::EINHEIT_MAX), 9999);
}

// What the host gets: entries without a meal, standard foods from their area, personal foods from
// the area of the BLS food they refer to, dishes as their ingredients.
TEST(Nahrungswahl, EntriesHandedToTheHost) {
    PickerDaten daten;
    Nahrungswahl w;
    EXPECT_TRUE(w.eintraege(daten, "Apfel roh", 1, 100).eintraege.empty());  // no area yet
    w.bereichWaehlen(5);
    auto e = w.eintraege(daten, "Apfel roh", 2, 125).eintraege;
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].Mahlzeit, "");
    EXPECT_EQ(e[0].Name, "Apfel roh");
    EXPECT_EQ(e[0].Menge, 2);
    EXPECT_EQ(e[0].Einheit, 125);
    EXPECT_EQ(e[0].Bereich, 6);
    EXPECT_EQ(e[0].Quelle, 1);

    w.quelleWaehlen(true);
    daten.persoenlich = {S::Gefunden, 3};
    e = w.eintraege(daten, "Apfel roh", 1, 100).eintraege;
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].Bereich, 3);
    EXPECT_EQ(e[0].Quelle, 0);
    daten.persoenlich = {S::NichtGefunden, 0};
    auto ergebnis = w.eintraege(daten, "Apfel roh", 1, 100);
    EXPECT_TRUE(ergebnis.eintraege.empty());
    EXPECT_EQ(ergebnis.fehler, 0);
    daten.persoenlich = {S::DatenbankFehlt, 0};
    ergebnis = w.eintraege(daten, "Apfel roh", 1, 100);
    EXPECT_TRUE(ergebnis.eintraege.empty());
    EXPECT_EQ(ergebnis.fehler, 1);

    w.bereichWaehlen(10);  // dishes: the personal source does not count
    e = w.eintraege(daten, "Linseneintopf", 5, 500).eintraege;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].Name, "Möhre roh");
    EXPECT_EQ(e[1].Menge, 2);
    EXPECT_EQ(e[1].Einheit, 60);
    EXPECT_EQ(e[1].Mahlzeit, "");
    EXPECT_EQ(e[1].Quelle, 1);
}

}  // namespace
