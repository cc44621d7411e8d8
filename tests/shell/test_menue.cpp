#include <gtest/gtest.h>

#include <set>

#include "platform/fakes.h"
#include "shell/fake_hauptfenster.h"
#include "shell/menue.h"
#include "shell/zustand.h"

namespace shell {
namespace {

std::set<std::string> sichtbare(const MenueModell& m) {
    std::set<std::string> s;
    for (const MenuePunkt& p : MENUEBAUM)
        if (m.sichtbar(p.name)) s.insert(std::string(p.name));
    return s;
}

std::set<std::string> alleAusser(const MenueModell& m, const std::set<std::string>& weg) {
    std::set<std::string> s = sichtbare(MenueModell{});
    for (const auto& n : weg) s.erase(n);
    (void)m;
    return s;
}

TEST(Menuebaum, AnfangszustandUndStruktur) {
    const MenueModell m;
    std::set<std::string> namen;
    for (const MenuePunkt& p : MENUEBAUM) {
        EXPECT_TRUE(namen.insert(std::string(p.name)).second) << p.name;
        if (!p.eltern.empty()) {
            EXPECT_TRUE(namen.count(std::string(p.eltern))) << p.name << " before its parent";
        }
    }
    EXPECT_EQ(MENUEBAUM.size(), 66u);
    EXPECT_FALSE(m.aktiv("mnu_kop"));
    EXPECT_FALSE(m.aktiv("mnu_einfueg"));
    EXPECT_FALSE(m.sichtbar("mnu_snd"));
    EXPECT_FALSE(m.aktiv("mnu_snd"));
    EXPECT_TRUE(m.haken("mnu_stddb"));
    EXPECT_FALSE(m.sichtbar("mnu_beend2"));
    EXPECT_EQ(m.beschriftung("mnu_bemerk"), "&Bemerkungen... ");
    EXPECT_EQ(m.beschriftung("mnu_oeffnen"), "Ö&ffnen...");
    EXPECT_EQ(m.beschriftung("mnu_Modus"), "Modus: &Fortgeschritten");
    EXPECT_THROW(m.sichtbar("mnu_gibtsnicht"), std::invalid_argument);
}

TEST(Menuebaum, AnfaengerVerbirgtGenauDieListe) {
    MenueModell m;
    const std::set<std::string> vorher = sichtbare(m);
    m.setzeModus(Modus::Anfaenger);
    EXPECT_EQ(sichtbare(m), alleAusser(m, {"mnu_kop",
                                           "mnu_einfueg",
                                           "trenner_bearbeiten_1",
                                           "mnu_plan",
                                           "mnu_persdb",
                                           "mnu_nahrung_komb",
                                           "mnu_Inhalt",
                                           "mnu_erfass",
                                           "trenner_masken_1",
                                           "trenner_masken_2",
                                           "mnu_verteil",
                                           "trenner_auswertung_2",
                                           "mnu_stdleg",
                                           "mnu_kal",
                                           "mnu_reorg",
                                           "mnu_komb",
                                           "mnu_persdb_select",
                                           "mnu_stddb",
                                           "trenner_optionen_3",
                                           "mnu_imp",
                                           "mnu_imp_pers",
                                           "mnu_exp_pers",
                                           "mnu_imp_bls",
                                           "trenner_datei_1"}));
    EXPECT_TRUE(m.sichtbar("mnu_druck_ein"));
    EXPECT_TRUE(m.sichtbar("trenner_datei_2"));
    EXPECT_EQ(m.beschriftung("mnu_Modus"), "Modus: &Anfänger");
    m.setzeModus(Modus::Fortgeschritten);
    EXPECT_EQ(sichtbare(m), vorher);
    EXPECT_EQ(m.beschriftung("mnu_Modus"), "Modus: &Fortgeschritten");
}

TEST(Menuebaum, ErsterStartZeigtNurHilfeMitBeenden) {
    MenueModell m;
    m.setzeModus(Modus::Anfaenger);
    const std::set<std::string> vorher = sichtbare(m);
    m.setzeErsterStart(true);
    std::set<std::string> oben;
    for (const MenuePunkt& p : MENUEBAUM)
        if (p.eltern.empty() && m.sichtbar(p.name)) oben.insert(std::string(p.name));
    EXPECT_EQ(oben, std::set<std::string>{"mnu_hilfe"});
    EXPECT_TRUE(m.sichtbar("mnu_beend2"));
    m.setzeErsterStart(false);
    EXPECT_EQ(sichtbare(m), vorher);
}

TEST(Menuebaum, OhneDateiBleibenNeuOeffnenLoeschenBeenden) {
    MenueModell m;
    const std::set<std::string> vorher = sichtbare(m);
    m.setzeOhneDatei(true);
    std::set<std::string> datei, oben;
    for (const MenuePunkt& p : MENUEBAUM) {
        if (p.eltern == "mnu_datei" && m.sichtbar(p.name)) datei.insert(std::string(p.name));
        if (p.eltern.empty() && m.sichtbar(p.name)) oben.insert(std::string(p.name));
    }
    EXPECT_EQ(datei, (std::set<std::string>{"mnu_neu", "mnu_oeffnen", "mnu_loesch", "mnu_beenden"}));
    EXPECT_EQ(oben, (std::set<std::string>{"mnu_datei", "mnu_hilfe"}));
    m.setzeOhneDatei(false);
    EXPECT_EQ(sichtbare(m), vorher);
}

TEST(Menuebaum, NahrungsquelleBeschriftungen) {
    MenueModell m;
    m.setzeNahrungsquelle(Nahrungsquelle::Persoenlich);
    EXPECT_EQ(m.beschriftung("mnu_stddb"), "persönliche &Datenbank");
    m.setzeNahrungsquelle(Nahrungsquelle::Persoenlich, true);
    EXPECT_EQ(m.beschriftung("mnu_stddb"), "Persönliche &Datenbank");
    m.setzeNahrungsquelle(Nahrungsquelle::Standard);
    EXPECT_EQ(m.beschriftung("mnu_stddb"), "&BLS II - Datenbank");
}

TEST(Menuebaum, FensterSpiegeltJedeAenderung) {
    MenueModell m;
    FakeHauptfenster f;
    m.verbinden(&f);
    EXPECT_EQ(f.sichtbar.size(), MENUEBAUM.size());
    EXPECT_FALSE(f.sichtbar.at("mnu_snd"));
    EXPECT_EQ(f.beschriftung.at("mnu_neu"), "&Neu");
    f.sichtbar.clear();
    m.setzeModus(Modus::Anfaenger);
    EXPECT_EQ(f.sichtbar.size(), 24u);  // only what changed
    EXPECT_FALSE(f.sichtbar.at("mnu_plan"));
    EXPECT_EQ(f.beschriftung.at("mnu_Modus"), "Modus: &Anfänger");
    m.setzeAktiv("mnu_einfueg", true);
    m.setzeHaken("mnu_kal", true);
    EXPECT_TRUE(f.aktiv.at("mnu_einfueg"));
    EXPECT_TRUE(f.haken.at("mnu_kal"));
}

TEST(ScreenOpenFlags, ZweitesOeffnenStelltNurWiederHer) {
    platform::TestPlattform tp;
    ScreenOpenFlags flags;
    EXPECT_EQ(flags.oeffnen(Bildschirm::Nahrungsmittelauswahl), Oeffnung::Anzeigen);
    EXPECT_EQ(flags[Bildschirm::Nahrungsmittelauswahl], 1);
    EXPECT_EQ(flags.oeffnen(Bildschirm::Nahrungsmittelauswahl), Oeffnung::Wiederherstellen);
    EXPECT_EQ(tp.zeiger.sanduhren, 1);
    flags.geschlossen(Bildschirm::Nahrungsmittelauswahl);
    EXPECT_EQ(flags.oeffnen(Bildschirm::Nahrungsmittelauswahl), Oeffnung::Anzeigen);
    flags.oeffnen(Bildschirm::Planung);
    flags.alleZuruecksetzen();
    EXPECT_FALSE(flags.offen(Bildschirm::Planung));
    EXPECT_FALSE(flags.offen(Bildschirm::Nahrungsmittelauswahl));
}

class Kopieren : public testing::Test {
protected:
    void SetUp() override { globalZuruecksetzen(); }
    void TearDown() override { globalZuruecksetzen(); }
    std::vector<Eintrag> tabelle{{"F", "Apfel F", "Apfel", 1, 100, 3, 17, 1},
                                 {"M", "Brot M", "Brot", 2, 50, 1, 18, 1},
                                 {"A", "Käse A", "Käse", 1, 30, 5, 19, 0}};
    platform::TestPlattform tp;
    Kopierpuffer puffer;
};

TEST_F(Kopieren, NachPositionOderNachNameUndAlsNeueEintraege) {
    puffer.kopieren(tabelle, {{2, "Käse A"}, {0, "Apfel F"}}, true);
    ASSERT_EQ(puffer.eintraege().size(), 2u);
    EXPECT_EQ(puffer.eintraege()[0].Name, "Käse");
    EXPECT_EQ(puffer.eintraege()[1].Name, "Apfel");
    EXPECT_EQ(puffer.eintraege()[0].SatzNr, 0);

    puffer.kopieren(tabelle, {{0, "  Brot "}}, false);
    ASSERT_EQ(puffer.eintraege().size(), 1u);
    EXPECT_EQ(puffer.eintraege()[0].Name, "Brot");
    EXPECT_EQ(puffer.eintraege()[0].Menge, 2);

    puffer.kopieren(tabelle, {}, false);
    EXPECT_TRUE(puffer.eintraege().empty());
    EXPECT_TRUE(puffer.gefuellt());
}

TEST_F(Kopieren, EinfuegenSetztMahlzeitUndHaeltGrenzen) {
    puffer.kopieren(tabelle, {{0, ""}, {1, ""}, {2, ""}}, true);
    std::vector<Eintrag> ziel;
    int anzahl = 0;
    EXPECT_EQ(puffer.einfuegen(ziel, anzahl, KAPAZITAET_AUSWAHL, "Zwischenmahlzeit"), 3);
    EXPECT_EQ(anzahl, 3);
    EXPECT_EQ(ziel[1].Mahlzeit, "Z");
    EXPECT_TRUE(tp.meldung.meldungen.empty());

    const struct {
        int kapazitaet;
        int vorher;
        int eingefuegt;
    } faelle[] = {{80, 80, 0}, {80, 78, 2}, {30, 30, 0}, {30, 29, 1}};
    for (const auto& f : faelle) {
        tp.meldung.meldungen.clear();
        ziel.clear();
        anzahl = f.vorher;
        EXPECT_EQ(puffer.einfuegen(ziel, anzahl, f.kapazitaet, ""), f.eingefuegt);
        EXPECT_EQ(anzahl, f.kapazitaet);
        ASSERT_EQ(tp.meldung.meldungen.size(), 1u);
        EXPECT_EQ(tp.meldung.meldungen[0].text, "Es können keine weiteren Nahrungsmittel eingefügt werden!");
        EXPECT_EQ(tp.meldung.meldungen[0].stil, 48);
        EXPECT_EQ(ziel.empty() ? "" : ziel[0].Mahlzeit, f.eingefuegt ? "F" : "");  // unchanged for a dish
    }
}

}  // namespace
}  // namespace shell
