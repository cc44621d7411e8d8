// The period evaluation: its periods and point offsets, the chart's curves and geometry, the
// evaluation period and the standard legend as stored, and the distribution's ranges.
#include <gtest/gtest.h>

#include "../data/bestand.h"
#include "../data/programmverzeichnis.h"
#include "../data/tagebuch/tagebuch_bestand.h"
#include "data/tagebuch.h"
#include "fixtures.h"
#include "nutrition/tagesauswertung.h"
#include "nutrition/zeitraumauswertung.h"
#include "platform/fakes.h"

namespace {

using namespace lib;

const std::int32_t HEUTE = db::Tageszahl(2026, 12, 21);

TEST(Periode, PointsFactorAndDaysRead) {
    struct Fall {
        Auswertungsart art;
        int tage;  // user-defined: days from "Ab" to "Bis" inclusive
        Auswertungsart ergebnis;
        int punkte, faktor, gelesen;
    };
    using A = Auswertungsart;
    for (const Fall& f : {Fall{A::Woche, 0, A::Woche, 7, 1, 7}, Fall{A::Monat, 0, A::Monat, 31, 1, 31},
                          Fall{A::Benutzerdefiniert, 1, A::Benutzerdefiniert, 1, 1, 1},
                          Fall{A::Benutzerdefiniert, 31, A::Benutzerdefiniert, 31, 1, 31},
                          Fall{A::Benutzerdefiniert, 32, A::Verdichtet, 16, 2, 32},
                          Fall{A::Benutzerdefiniert, 90, A::Verdichtet, 30, 3, 90},
                          Fall{A::Benutzerdefiniert, 365, A::Verdichtet, 30, 12, 360},
                          Fall{A::Benutzerdefiniert, 95, A::Verdichtet, 24, 4, 96},
                          Fall{A::Verdichtet, 63, A::Verdichtet, 21, 3, 63}}) {
        const std::int32_t ab = HEUTE - 10 - f.tage + 1, bis = HEUTE - 10;
        const auto p = Periode(f.art, HEUTE, ab, bis);
        ASSERT_TRUE(p) << f.tage;
        EXPECT_EQ(p->art, f.ergebnis) << f.tage;
        EXPECT_EQ(p->punkte, f.punkte) << f.tage;
        EXPECT_EQ(p->faktor, f.faktor) << f.tage;
        EXPECT_EQ(p->tageGelesen(), f.gelesen) << f.tage;
        // Week and month end today, a user-defined period at its end date.
        EXPECT_EQ(p->letzterTag, f.art == A::Woche || f.art == A::Monat ? HEUTE : bis) << f.tage;
    }
    EXPECT_FALSE(Periode(Auswertungsart::Benutzerdefiniert, HEUTE, HEUTE, HEUTE - 1));
}

TEST(Periode, XOffsetsOfThePoints) {
    struct Fall {
        Auswertungsart art;
        int punkte;
        std::vector<int> x;
    };
    using A = Auswertungsart;
    for (const Fall& f : {Fall{A::Woche, 7, {0, 91, 182, 273, 364, 455, 546}},
                          Fall{A::Monat, 31, {0, 18, 36, 54}},
                          // 560 / 6 = 93.3 -> 93, minus 15 / 6: a step of 90.5
                          Fall{A::Benutzerdefiniert, 7, {0, 90, 181, 272, 362, 452, 543}},
                          Fall{A::Benutzerdefiniert, 27, {0, 21, 42}},
                          Fall{A::Verdichtet, 30, {0, 19, 38}}, Fall{A::Benutzerdefiniert, 1, {0}}}) {
        for (std::size_t i = 0; i < f.x.size(); ++i)
            EXPECT_EQ(ProzNachKoord(f.art, f.punkte, static_cast<int>(i), 0).x, f.x[i])
                << static_cast<int>(f.art) << "/" << f.punkte << " point " << i;
    }
    EXPECT_EQ(ProzNachKoord(Auswertungsart::Monat, 31, 30, 0).x, 540);
    EXPECT_EQ(ProzNachKoord(Auswertungsart::Woche, 7, 0, 100).y, 100);
    EXPECT_EQ(ProzNachKoord(Auswertungsart::Woche, 7, 0, 400).y, 190);
    EXPECT_EQ(ProzNachKoord(Auswertungsart::Woche, 7, 0, 250).y, 170);
}

// Day k of the diary (its day number) has k percent; labels name the day number.
struct FakeReihe {
    std::vector<std::int32_t> gelesen;  // last day of each read
    std::vector<bool> beschriftet;
    bool scheitert = false;
    Tagesreihe reihe() {
        return [this](std::int32_t letzter, const std::string&, double, std::vector<db::AuswertungsPunkt>& p,
                      bool beschriften) {
            gelesen.push_back(letzter);
            beschriftet.push_back(beschriften);
            if (scheitert) return false;
            const auto n = static_cast<std::int32_t>(p.size());
            for (std::int32_t k = 0; k < n; ++k) {
                const std::int32_t tag = letzter - n + 1 + k;
                p[static_cast<std::size_t>(k)].wert = tag - (HEUTE - 400);
                if (beschriften) p[static_cast<std::size_t>(k)].tag = std::to_string(tag);
            }
            return true;
        };
    }
};

TEST(Periodengrafik, CondensedPointsAreMeansOfTheirDays) {
    FakeReihe r;
    Periodengrafik g;
    g.periode = *Periode(Auswertungsart::Benutzerdefiniert, HEUTE, HEUTE - 94, HEUTE);  // 95 days, f 4
    ASSERT_TRUE(g.hinzufuegen("Eisen", {}, r.reihe()));
    const auto& k = g.kurven[0];
    ASSERT_EQ(k.punkte.size(), 24u);
    EXPECT_EQ(r.beschriftet, std::vector<bool>{false});
    // 96 days ending today: the first point is the mean of the days HEUTE-95 .. HEUTE-92.
    EXPECT_DOUBLE_EQ(k.punkte[0].wert, (305 + 306 + 307 + 308) / 4.0);
    EXPECT_DOUBLE_EQ(k.punkte[23].wert, (397 + 398 + 399 + 400) / 4.0);
    EXPECT_EQ(k.punkte[0].tag, "");
    // 24 points: a step of 24 - 15 / 23; 398.5 % lies near the top.
    EXPECT_EQ(k.punkte[23].lage, (Punkt{537, 190}));
}

TEST(Periodengrafik, SlotsWrapModesReReadAFailedReadClears) {
    FakeReihe r;
    Periodengrafik g;
    g.periode = *Periode(Auswertungsart::Woche, HEUTE, 0, 0);
    const char* namen[] = {"Eisen", "Calcium", "Zink", "Jod", "Kalium", "Natrium", "Magnesium",
                           "Energie (Kalorien)", "Vitamin C (Ascorbinsäure)"};
    for (const char* n : namen) ASSERT_TRUE(g.hinzufuegen(n, {}, r.reihe())) << n;
    EXPECT_EQ(g.zaehler, 1);
    EXPECT_EQ(g.kurven[0].legende, "Vitamin C (Ascorbinsäure)");  // the ninth replaced the first
    EXPECT_EQ(g.kurven[1].legende, "Calcium");
    EXPECT_EQ(g.kurven[0].punkte[6].tag, std::to_string(HEUTE));

    ASSERT_TRUE(g.hinzufuegen("mehrfach ungesättigte Fettsäuren", {}, r.reihe()));
    EXPECT_EQ(g.kurven[1].legende, "m. u. Fettsäuren");
    EXPECT_TRUE(g.hinzufuegen("kein Stoff", {}, r.reihe()));
    EXPECT_EQ(g.zaehler, 2);

    r.gelesen.clear();
    ASSERT_TRUE(g.setzePeriode(*Periode(Auswertungsart::Monat, HEUTE, 0, 0), {}, r.reihe()));
    EXPECT_EQ(r.gelesen.size(), 8u);  // every active curve
    for (const auto& k : g.kurven) EXPECT_EQ(k.punkte.size(), 31u);

    r.scheitert = true;
    EXPECT_FALSE(g.hinzufuegen("Eisen", {}, r.reihe()));
    EXPECT_EQ(g.zaehler, 0);
    EXPECT_FALSE(g.kurven[2].aktiv);
    EXPECT_EQ(g.kurven[2].legende, "");
    EXPECT_TRUE(g.kurven[3].aktiv);
    EXPECT_FALSE(g.setzePeriode(*Periode(Auswertungsart::Woche, HEUTE, 0, 0), {}, r.reihe()));
    for (const auto& k : g.kurven) EXPECT_FALSE(k.aktiv);

    r.scheitert = false;
    ASSERT_TRUE(g.standardLegende({"Eisen", "", "m. u. Fettsäuren", "", "", "", "", ""}, {}, r.reihe()));
    EXPECT_TRUE(g.kurven[0].aktiv);
    EXPECT_FALSE(g.kurven[1].aktiv);
    EXPECT_EQ(g.kurven[2].stoff, 7);
    EXPECT_EQ(g.zaehler, 3);
    g.leeren();
    EXPECT_EQ(g.zaehler, 0);
    EXPECT_FALSE(g.kurven[0].aktiv);
}

std::array<shell::Stift, 8> Stifte() {
    std::array<shell::Stift, 8> s;
    for (std::size_t k = 0; k < 8; ++k) s[k] = shell::LEGENDEN_STIFTE[k];
    return s;
}

TEST(Auswertungsbild, LabelsOfWeekMonthAndTrendCurve) {
    FakeReihe r;
    Periodengrafik g;
    g.periode = *Periode(Auswertungsart::Monat, HEUTE, 0, 0);
    Tagesreihe monat = [](std::int32_t letzter, const std::string& f, double s,
                          std::vector<db::AuswertungsPunkt>& p, bool b) {
        for (std::size_t k = 0; k < p.size(); ++k) {
            const auto d = db::DatumAusTageszahl(letzter - static_cast<std::int32_t>(p.size() - 1 - k));
            p[k] = {50, (d.tag < 10 ? " " : "") + std::to_string(d.tag), db::Monatskuerzel(d.monat), d.tag == 3};
        }
        (void)f, (void)s, (void)b;
        return true;
    };
    ASSERT_TRUE(g.hinzufuegen("Eisen", {}, monat));
    ASSERT_TRUE(g.hinzufuegen("Zink", {}, monat));
    auto bild = Bild(g, Stifte());
    ASSERT_EQ(bild.linien.size(), 2u);
    EXPECT_EQ(bild.linien[0].punkte.front(), (Punkt{44, 159}));
    EXPECT_EQ(bild.linien[1].punkte.back(), (Punkt{44 + 540, 159}));
    EXPECT_EQ(bild.linien[1].stift.farbe, (platform::Farbe{0, 255, 0}));
    // 21.11. to 21.12.: "Nov" under the first point, "Dez" beside the first point of December, and
    // one day label per point: the labels stand once for both curves.
    const platform::Farbe schwarz{0, 0, 0};
    ASSERT_EQ(bild.beschriftungen.size(), 33u);
    EXPECT_EQ(bild.beschriftungen[0], (Beschriftung{34, 219, "Nov", schwarz}));
    EXPECT_EQ(bild.beschriftungen[1], (Beschriftung{39, 212, "21", schwarz}));
    EXPECT_EQ(bild.beschriftungen[11], (Beschriftung{44 + 10 * 18 + 10, 219, "Dez", schwarz}));
    EXPECT_EQ(bild.beschriftungen[12], (Beschriftung{44 + 10 * 18 - 5, 212, " 1", schwarz}));
    // The 3 December has a remark: its label is red.
    EXPECT_EQ(bild.beschriftungen[14], (Beschriftung{44 + 12 * 18 - 5, 212, " 3", BEMERKUNG_FARBE}));

    ASSERT_TRUE(g.setzePeriode(*Periode(Auswertungsart::Woche, HEUTE, 0, 0), {}, monat));
    bild = Bild(g, Stifte());
    ASSERT_EQ(bild.beschriftungen.size(), 7u);  // no month labels in a week
    EXPECT_EQ(bild.beschriftungen[6], (Beschriftung{44 + 546 - 5, 212, "21", schwarz}));

    ASSERT_TRUE(g.setzePeriode(*Periode(Auswertungsart::Benutzerdefiniert, HEUTE, HEUTE - 364, HEUTE), {},
                               r.reihe()));
    bild = Bild(g, Stifte());
    EXPECT_EQ(bild.beschriftungen,
              (std::vector<Beschriftung>{{294, 216, "TRENDKURVE", TREND_FARBE},
                                         {44, 212, "22. Dez 25", TREND_FARBE},
                                         {544, 212, "21. Dez 26", TREND_FARBE}}));

    g.leeren();
    EXPECT_TRUE(Bild(g, Stifte()).beschriftungen.empty());
}

TEST(Auswertungsbild, DrawnWithTheLegendPens) {
    Periodengrafik g;
    g.periode = *Periode(Auswertungsart::Woche, HEUTE, 0, 0);
    FakeReihe r;
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(g.hinzufuegen("Eisen", {}, r.reihe()));
    platform::FakeZeichenflaeche f;
    Zeichne(Bild(g, Stifte()), f);
    const auto& a = f.aufrufe;
    auto da = [&a](const std::string& s) { return std::find(a.begin(), a.end(), s) != a.end(); };
    EXPECT_TRUE(da("stift 2 1 128,0,0"));  // slot 6: dotted dark red
    EXPECT_TRUE(da("text 2 105 100 %"));
    EXPECT_TRUE(da("text 2 15 400 %"));
    EXPECT_EQ(a.back(), "textfarbe 0,0,0");
}

// ---------------------------------------------------------------------------------------------
// On a real diary.

class AuswertungImTagebuch : public ::testing::Test {
protected:
    test::Programmverzeichnis pv;

    void SetUp() override {
        test::legeBLSBereichAn(1, {"Brot"}, {{"B100000", 1, "Vollkornbrot", "50", ""}});
        const auto& b = db::BLSKatalog().Bereich[1];
        db::TabelleOffen t(b.Tabelle);
        db::IndexOffen i(b.SchluesselIndex);
        const long r = db::SucheGenau(i.h(), "B100000");
        std::string roh = db::LeseDS(t.h(), r);
        db::Schreibe_Feld(t.h(), 0, "KALORIEN", "200", roh);
        db::Schreibe_Feld(t.h(), 0, "EISEN", "2000", roh);
        db::SchreibeDS(t.h(), r, roh);
        shell::global().Dateipfad = (pv.wurzel / "config" / "person.fod").string();
        test::schreibe(shell::global().Dateipfad, "[Personendaten]\nGewicht=70\n");
        test::legeTagebuchAn("00000001", true);
        TagebuchAnbinden();
        pv.plattform.uhr.zeit.datum = {2026, 12, 21};
    }
    void TearDown() override { db::SetzeTagessummen(nullptr); }

    static void speichern(const std::string& datum, int gramm, const std::string& bemerkung) {
        db::Tagesliste l;
        db::TagesEintrag e;
        e.Mahlzeit = "F";
        e.Name = "Vollkornbrot";
        e.Einheit = gramm;
        l.hinzufuegen(e);
        ASSERT_TRUE(db::SpeichererDaten(l, datum, "", bemerkung));
    }
};

TEST_F(AuswertungImTagebuch, ZeroRecommendationAtTheTopAndRemarkDaysInRed) {
    speichern("19.12.2026", 100, "");
    speichern("20.12.2026", 50, "Geburtstag");
    Stoffwerte soll{};
    soll[1] = 400;  // energy: 200 kcal of 400 is 50 %; iron has no recommendation
    Periodengrafik g;
    g.periode = *Periode(Auswertungsart::Woche, HEUTE, 0, 0);
    ASSERT_TRUE(g.hinzufuegen("Energie (Kalorien)", soll, TagesreiheDesTagebuchs()));
    ASSERT_TRUE(g.hinzufuegen("Eisen", soll, TagesreiheDesTagebuchs()));
    EXPECT_EQ(g.kurven[0].punkte[4].lage.y, 50);
    EXPECT_EQ(g.kurven[0].punkte[6].lage.y, 0);  // no record
    EXPECT_DOUBLE_EQ(g.kurven[1].punkte[4].wert, 400);
    EXPECT_EQ(g.kurven[1].punkte[4].lage.y, 190);

    const auto bild = Bild(g, Stifte());
    EXPECT_EQ(bild.linien[1].punkte[4], (Punkt{44 + 4 * 91, 19}));  // drawn at the top
    ASSERT_EQ(bild.beschriftungen.size(), 7u);
    EXPECT_EQ(bild.beschriftungen[5].text, "20");
    EXPECT_EQ(bild.beschriftungen[5].farbe, BEMERKUNG_FARBE);
    EXPECT_EQ(bild.beschriftungen[4].farbe, (platform::Farbe{0, 0, 0}));
}

TEST_F(AuswertungImTagebuch, OneDistributionLinePerFood) {
    speichern("19.12.2026", 100, "");
    speichern("20.12.2026", 50, "");
    const auto heute = db::Tageszahl(2026, 12, 21);
    const auto woche = Verteilungszeitraum(Verteilungsart::Woche, 0, heute, std::nullopt);
    ASSERT_TRUE(woche);
    const auto zeilen = Verteilung("Eisen", *woche);
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0], "   2    Vollkornbrot" + std::string(33, ' ') + "           150 g       3,00 mg");
    EXPECT_TRUE(Verteilung("Eisen", {heute, heute}).empty());

    // A missing day table: error 1, nothing drawn, the slot cleared.
    std::filesystem::remove(db::DatenPfad("10000001.DBF"));
    Periodengrafik g;
    g.periode = *Periode(Auswertungsart::Woche, heute, 0, 0);
    EXPECT_FALSE(g.hinzufuegen("Eisen", {}, TagesreiheDesTagebuchs()));
    EXPECT_EQ(pv.meldungen().back(), "Persönliche Daten sind nicht vorhanden!");
    EXPECT_EQ(g.zaehler, 0);
}

TEST(Verteilungszeitraum, RangesOfTheOptions) {
    const Zeitspanne z{HEUTE - 40, HEUTE - 2, false};
    struct Fall {
        Verteilungsart art;
        std::optional<Tagesbereich> bereich;
    };
    for (const Fall& f : {Fall{Verteilungsart::Tag, Tagesbereich{HEUTE - 3, HEUTE - 3}},
                          Fall{Verteilungsart::Woche, Tagesbereich{HEUTE - 7, HEUTE}},
                          Fall{Verteilungsart::Monat, Tagesbereich{HEUTE - 31, HEUTE}},
                          Fall{Verteilungsart::Benutzerdefiniert, Tagesbereich{HEUTE - 40, HEUTE - 2}}})
        EXPECT_EQ(Verteilungszeitraum(f.art, HEUTE - 3, HEUTE, z), f.bereich) << static_cast<int>(f.art);
    EXPECT_FALSE(Verteilungszeitraum(Verteilungsart::Benutzerdefiniert, HEUTE, HEUTE, std::nullopt));
}

// ---------------------------------------------------------------------------------------------
// The evaluation period and the standard legend in the data file.

TEST(Auswertungszeitraum, StoredTextsToDays) {
    struct Fall {
        const char *ab, *bis;
        std::optional<std::int32_t> von, bis_;
        bool heute;
    };
    for (const Fall& f : {Fall{"", "", HEUTE - 30, HEUTE, true}, Fall{"01.12.2026", "heute", HEUTE - 20, HEUTE, true},
                          Fall{"01.12.2026", "10.12.2026", HEUTE - 20, HEUTE - 11, false},
                          Fall{"31.11.2026", "heute", std::nullopt, std::nullopt, true},
                          Fall{"01.12.2026", "Mittwoch", std::nullopt, std::nullopt, false}}) {
        const auto z = Auswertungszeitraum(f.ab, f.bis, HEUTE);
        ASSERT_EQ(z.has_value(), f.von.has_value()) << f.ab << " " << f.bis;
        if (!z) continue;
        EXPECT_EQ(z->ab, *f.von) << f.ab;
        EXPECT_EQ(z->bis, *f.bis_) << f.bis;
        EXPECT_EQ(z->heute, f.heute) << f.bis;
    }
    EXPECT_EQ(ZeitraumVorbelegen("", "heute", HEUTE), (Zeitraumfelder{"21.11.2026", "21.12.2026", true}));
    EXPECT_EQ(ZeitraumVorbelegen("01.01.2026", "", HEUTE), (Zeitraumfelder{"01.01.2026", "21.12.2026", true}));
    EXPECT_EQ(ZeitraumVorbelegen("01.01.2026", "02.02.2026", HEUTE),
              (Zeitraumfelder{"01.01.2026", "02.02.2026", false}));
}

TEST(Auswertungszeitraum, OkChecksAndWrites) {
    platform::TestPlattform tp;
    tp.uhr.zeit.datum = {2026, 12, 21};
    shell::globalZuruecksetzen();
    struct Fall {
        Zeitraumfelder felder;
        ZeitraumPruefung ergebnis;
        const char* meldung;  // nullptr: none
    };
    using P = ZeitraumPruefung;
    const char* datum = "Dieses Datum kann vom Programm nicht verwaltet werden!";
    for (const Fall& f : {Fall{{"31.02.2026", "01.03.2026", false}, P::AbUngueltig, datum},
                          Fall{{"01.02.2026", "1.13.2026", false}, P::BisUngueltig, datum},
                          Fall{{"01.03.2026", "01.03.2026", false}, P::AbUngueltig, datum},
                          Fall{{"22.12.2026", "", true}, P::AbUngueltig, datum},
                          Fall{{"20.12.2025", "", true}, P::ZuLang,
                               "Der Auswertungszeitraum darf 1 Jahr nicht überschreiten!"},
                          Fall{{"21.12.2025", "01.01.2000", true}, P::Gespeichert, nullptr},
                          Fall{{"01.02.2026", "01.03.2026", false}, P::Gespeichert, nullptr}}) {
        testfix::MapProfil profil;
        tp.meldung.meldungen.clear();
        EXPECT_EQ(AuswertungszeitraumSpeichern(f.felder, profil), f.ergebnis) << f.felder.ab;
        ASSERT_EQ(tp.meldung.meldungen.size(), f.meldung ? 1u : 0u) << f.felder.ab;
        if (f.meldung) {
            EXPECT_EQ(tp.meldung.meldungen[0].text, f.meldung);
            EXPECT_TRUE(profil.werte.empty());
            continue;
        }
        const std::string bis = f.felder.aktuellerTag ? "heute" : f.felder.bis;
        EXPECT_EQ((profil.werte[{"Auswertungszeitraum", "Bis"}]), bis);
        EXPECT_EQ(shell::global().vorgaben.AuswertungAb, f.felder.ab);
        EXPECT_EQ(shell::global().vorgaben.AuswertungBis, bis);
    }
    shell::globalZuruecksetzen();
}

class KaputtesProfil final : public Profil {
public:
    std::string lesen(const std::string&, const std::string&) override { return {}; }
    bool schreiben(const std::string&, const std::string&, const std::string&) override { return false; }
};

TEST(Standardlegende, StoredReadAndChosen) {
    platform::TestPlattform tp;
    testfix::MapProfil profil;
    ASSERT_TRUE(StandardLegendeSpeichern({"  Eisen", "m. u. Fettsäuren", "", "", "", "", "", "Zink"}, profil));
    EXPECT_EQ((profil.werte[{"Standard-Legende", "0"}]), "Eisen");
    EXPECT_EQ((profil.werte[{"Standard-Legende", "2"}]), "");
    EXPECT_EQ(LeseStandardLegende(profil),
              (std::array<std::string, 8>{"Eisen", "m. u. Fettsäuren", "", "", "", "", "", "Zink"}));
    EXPECT_TRUE(StandardLegende(profil));

    KaputtesProfil kaputt;
    EXPECT_FALSE(StandardLegendeSpeichern({"Eisen"}, kaputt));
    EXPECT_EQ(tp.meldung.meldungen.back().text.substr(0, 25), "Der Eintrag in die Datei ");
    EXPECT_FALSE(StandardLegende(kaputt));
    EXPECT_EQ(tp.meldung.meldungen.back().text, "Es ist keine Standardvorgabe gespeichert.");

    Legendenauswahl a;
    for (const char* n : {"Eisen", "mehrfach ungesättigte Fettsäuren", "Zink", "Jod", "Kalium", "Natrium",
                          "Calcium", "Fluor", "Kupfer"})
        a.hinzufuegen(n);
    EXPECT_EQ(a.panels[0], "Kupfer");  // after the eighth, the first again
    EXPECT_EQ(a.panels[1], "m. u. Fettsäuren");
    a.leeren();
    a.hinzufuegen("Jod");
    EXPECT_EQ(a.panels, (std::array<std::string, 8>{"Jod", "", "", "", "", "", "", ""}));
}

}  // namespace
