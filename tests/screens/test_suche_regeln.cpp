// The food search, the nutrient search's ranking and the planning totals without a window, over
// areas held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "screens/planung/planung.h"
#include "screens/suche/inhaltsstoffsuche.h"
#include "screens/suche/nahrungssuche.h"

namespace {

using namespace logik;

// Ten areas of (name, group) pairs in record order; the prefix reader serves them in name order.
class Speicherbereiche : public SuchDaten {
public:
    std::map<int, std::vector<Suchsatz>> bereiche;
    int lesefehlerIn = 0;
    class Leser : public Bereichsleser {
    public:
        Leser(std::vector<Suchsatz> s, bool fehler) : saetze_(std::move(s)), fehler_(fehler) {}
        Status naechster(Suchsatz& s) override {
            if (fehler_) return Status::Lesefehler;
            if (i_ >= saetze_.size()) return Status::Ende;
            s = saetze_[i_++];
            return Status::Satz;
        }
        std::string gruppenname(const std::string& g) override { return "Gruppe " + g; }

    private:
        std::vector<Suchsatz> saetze_;
        std::size_t i_ = 0;
        bool fehler_;
    };
    std::unique_ptr<Bereichsleser> praefix(int b, bool, const std::string& anfang) override {
        std::vector<Suchsatz> s;
        for (const auto& x : bereiche[b])
            if (x.name >= anfang) s.push_back(x);
        std::sort(s.begin(), s.end(), [](const auto& a, const auto& c) { return a.name < c.name; });
        return std::make_unique<Leser>(s, b == lesefehlerIn);
    }
    std::unique_ptr<Bereichsleser> alle(int b, bool) override {
        return std::make_unique<Leser>(bereiche[b], b == lesefehlerIn);
    }
    std::string zuTabelle(const std::string& t) override { return t; }
    std::string vonTabelle(const std::string& t) override { return t; }
};

Speicherbereiche Obstbereiche() {
    Speicherbereiche d;
    d.bereiche[1] = {{"Apfelsaft", "1"}, {"Apfel grün", "1"}, {"Apfel", "1"}, {"Birne", "1"}, {"Ohne Gruppe Apfel", ""}};
    d.bereiche[3] = {{"Saft, Orange", "2"}, {"Milchsaft", "2"}, {"Saftkuchen", "2"}, {"Apfelmus", ""}};
    d.bereiche[8] = {{"Orangensaft", "4"}, {"Saft Traube", "4"}};
    return d;
}

std::vector<std::string> Namen(const std::vector<Suchtreffer>& t) {
    std::vector<std::string> n;
    for (const auto& x : t) n.push_back(x.name);
    return n;
}

TEST(Nahrungssuche, TermIsNormalised) {
    const std::pair<const char*, const char*> faelle[] = {
        {"apfel", "Apfel"},           {"APFEL", "Apfel"},         {"apfel grün", "Apfel grün"},
        {"apfel GRÜN", "Apfel GRÜN"}, {"äpfel", "Äpfel"},         {"ÖL", "Öl"},
        {"*SAFT", "*saft"},           {"", ""},                   {"saft", "Saft"}};
    for (const auto& [ein, aus] : faelle) EXPECT_EQ(Suchbegriff(ein), aus) << ein;
}

TEST(Nahrungssuche, PrefixAndSubstring) {
    auto d = Obstbereiche();
    struct Fall {
        const char* begriff;
        std::vector<std::string> namen;
    } faelle[] = {
        // In name order per area; a food without a group is no hit.
        {"Apfel", {"Apfel", "Apfel grün", "Apfelsaft"}},
        {"Apfel grün", {"Apfel grün"}},
        // Without asterisk only names beginning with the term, case-sensitive.
        {"Saft", {"Saft, Orange", "Saftkuchen", "Saft Traube"}},
        // With asterisk every name containing it, in record order.
        {"*saft", {"Apfelsaft", "Milchsaft", "Orangensaft"}},
        {"Kiwi", {}},
    };
    for (const auto& f : faelle) {
        const auto e = Nahrungssuche(d, Suchbegriff(f.begriff), false);
        EXPECT_EQ(Namen(e.treffer), f.namen) << f.begriff;
        EXPECT_FALSE(e.abgebrochen);
    }
    const auto e = Nahrungssuche(d, "Orangensaft", false);
    ASSERT_EQ(e.treffer.size(), 1u);
    EXPECT_EQ(e.treffer[0], (Suchtreffer{8, "Gruppe 4", "Orangensaft"}));
}

TEST(Nahrungssuche, HitLimitCancelAndReadFailure) {
    Speicherbereiche d;
    for (int b = 1; b <= 10; ++b)
        for (int i = 0; i < 80; ++i) d.bereiche[b].push_back({"Speise " + std::to_string(b * 100 + i), "1"});
    // Only "*" matches every named food: the search stops at the 500th hit.
    auto alle = Nahrungssuche(d, "*", false);
    EXPECT_EQ(alle.treffer.size(), MAX_TREFFER);
    EXPECT_EQ(alle.treffer.back().bereich, 7);

    // Cancelled in the third area: the hits of areas 1 and 2 and those of area 3 up to the cancel.
    auto e = Nahrungssuche(d, "*", false, [](const std::vector<Suchtreffer>& t) {
        return !(t.back().bereich == 3 && t.back().name == "Speise 304");
    });
    EXPECT_TRUE(e.abgebrochen);
    ASSERT_EQ(e.treffer.size(), 165u);
    EXPECT_EQ(e.treffer.back().name, "Speise 304");

    // A long run of records without a hit still gives the user a turn, so the search can be cancelled.
    int aufrufe = 0;
    e = Nahrungssuche(d, "*gibt es nicht", false, [&](const auto&) { return ++aufrufe < 3; });
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_TRUE(e.treffer.empty());

    d.lesefehlerIn = 2;
    e = Nahrungssuche(d, "*", false);
    EXPECT_EQ(e.lesefehlerBereich, 2);
    EXPECT_EQ(e.treffer.size(), 80u);
}

// --- nutrient search ------------------------------------------------------------------------

TEST(Verknuepfung, GridRowsColumnsAndLimits) {
    const int zeilen[9] = {0, 1, 0, 1, 0, 1, 2, 2, 2};
    const Richtung spalten[9] = {Richtung::Viel, Richtung::Viel, Richtung::Wenig, Richtung::Wenig, Richtung::Ohne,
                                 Richtung::Ohne, Richtung::Viel, Richtung::Wenig, Richtung::Ohne};
    for (int z = 0; z < 9; ++z) {
        EXPECT_EQ(ZeileDerZelle(z), zeilen[z]) << z;
        EXPECT_EQ(SpalteDerZelle(z), spalten[z]) << z;
        EXPECT_EQ(ZelleBei(zeilen[z], spalten[z]), z);
    }
    Verknuepfung v;
    EXPECT_TRUE(v.ablegen(7, 9));    // row 3 first: still the third criterion
    EXPECT_FALSE(v.ablegen(6, 14));  // row 3 already holds one
    EXPECT_TRUE(v.ablegen(0, 1));
    EXPECT_TRUE(v.ablegen(5, 35));
    EXPECT_FALSE(v.ablegen(3, 14));  // a fourth nutrient cannot be dropped
    EXPECT_EQ(v.anzahl(), 3);
    EXPECT_EQ(v.kriterien(), (std::vector<Kriterium>{{1, 0, Richtung::Viel}, {35, 5, Richtung::Ohne},
                                                      {9, 7, Richtung::Wenig}}));
    EXPECT_EQ(v.gedaechtnis(1), "VitC#5");
    EXPECT_TRUE(v.entfernen(5));
    EXPECT_FALSE(v.entfernen(5));
    EXPECT_EQ(v.gedaechtnis(1), "");
    EXPECT_TRUE(v.ablegen(3, 14));
    const std::pair<int, int> n[] = {{50, 50}, {9, 10}, {10, 10}, {300, 300}, {301, 10}, {-5, 10}};
    for (auto [ein, aus] : n) EXPECT_EQ(MaxAnzahlGespeichert(ein), aus) << ein;
    EXPECT_EQ(MaxAnzahlSchritt(10, -1), 10);
    EXPECT_EQ(MaxAnzahlSchritt(300, 1), 300);
    EXPECT_EQ(MaxAnzahlSchritt(290, 1), 300);
}

// An area in memory: the criteria values per record, names "F1", "F2", ...
class Speicherstoffe : public StoffsuchDaten {
public:
    std::vector<std::array<double, 3>> werte;
    class Leser : public Stoffleser {
    public:
        explicit Leser(const std::vector<std::array<double, 3>>& w) : w_(w) {}
        long anzahl() const override { return static_cast<long>(w_.size()); }
        Status naechster(Stofftreffer& t, long& nr) override {
            if (i_ >= w_.size()) return Status::Ende;
            t.werte = w_[i_++];
            t.name = "F" + std::to_string(i_);
            t.gruppe = "G";
            nr = static_cast<long>(i_);
            return Status::Satz;
        }

    private:
        const std::vector<std::array<double, 3>>& w_;
        std::size_t i_ = 0;
    };
    std::unique_ptr<Stoffleser> oeffnen(int, bool, const std::vector<int>&) override {
        return std::make_unique<Leser>(werte);
    }
};

std::vector<std::string> Namen(const std::vector<Stofftreffer>& t) {
    std::vector<std::string> n;
    for (const auto& x : t) n.push_back(x.name);
    return n;
}

TEST(Inhaltsstoffsuche, RankingAndFilters) {
    Speicherstoffe d;
    //            F1         F2         F3         F4         F5         F6
    d.werte = {{0, 5, 0}, {3, 0, 1}, {0, 2, 0}, {9, 0, 0}, {0, 0, 4}, {7, 1, 2}};
    const Kriterium viel0{1, 0, Richtung::Viel}, wenig0{1, 2, Richtung::Wenig}, ohne0{1, 4, Richtung::Ohne};
    const Kriterium ohne1{2, 5, Richtung::Ohne}, viel1{2, 1, Richtung::Viel}, wenig1{2, 3, Richtung::Wenig};
    const Kriterium viel2{3, 6, Richtung::Viel};
    struct Fall {
        const char* was;
        std::vector<Kriterium> k;
        int n;
        std::vector<std::string> namen;
    } faelle[] = {
        // A single "ohne": the first N foods without the nutrient, in record order.
        {"ohne", {ohne0}, 2, {"F1", "F3"}},
        {"ohne alle", {ohne0}, 50, {"F1", "F3", "F5"}},
        // "viel": the first kept must have some; the rest by value, largest first, best N.
        {"viel", {viel0}, 3, {"F4", "F6", "F2"}},
        {"viel alle", {viel0}, 50, {"F4", "F6", "F2", "F3", "F5"}},
        // "wenig" from the first food with some, smallest first (later zeros beat it).
        {"wenig", {wenig0}, 50, {"F3", "F5", "F2", "F6", "F4"}},
        // A second "ohne" filters, so fewer than N may remain.
        {"viel + ohne", {viel0, ohne1}, 3, {"F4", "F2"}},
        {"viel + viel", {viel0, viel1}, 3, {"F6", "F4", "F2"}},
        {"ohne + wenig", {ohne0, wenig1}, 50, {"F5", "F3", "F1"}},
        // The tertiary criterion re-orders what the secondary left.
        {"viel + ohne + viel", {viel0, ohne1, viel2}, 50, {"F5", "F2", "F4"}},
    };
    for (const auto& f : faelle) {
        const auto e = Inhaltsstoffsuche(d, 1, false, f.k, f.n);
        EXPECT_EQ(Namen(e.treffer), f.namen) << f.was;
    }
    const auto e = Inhaltsstoffsuche(d, 1, false, {viel0, ohne1, viel2}, 50);
    EXPECT_EQ(e.kleinster[0], 0);
    EXPECT_EQ(e.groesster[0], 9);
    EXPECT_EQ(e.groesster[1], 5);
    EXPECT_EQ(e.groesster[2], 4);

    // "viel" over an area of zeros keeps nothing.
    d.werte = {{0, 0, 0}, {0, 0, 0}};
    EXPECT_TRUE(Inhaltsstoffsuche(d, 1, false, {viel0}, 50).treffer.empty());

    // Cancelled after the second record: those seen so far are ranked.
    d.werte = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const auto abbruch = Inhaltsstoffsuche(d, 1, false, {viel0}, 50, [](long nr, long) { return nr < 2; });
    EXPECT_TRUE(abbruch.abgebrochen);
    EXPECT_EQ(Namen(abbruch.treffer), (std::vector<std::string>{"F2", "F1"}));
}

// --- planning -------------------------------------------------------------------------------

TEST(Planung, PercentagesAndGauges) {
    struct Fall {
        double summe, soll, prozent;
        int balken;
    } faelle[] = {
        {0, 0, 0, 0}, {0.0001, 0, 0, 0}, {0.0002, 0, 150, 150},  // no recommendation
        {50, 100, 50, 50}, {300, 100, 300, 150}, {1e308 * 10, 1, 0, 150},
    };
    for (const auto& f : faelle) {
        const double p = PlanProzent(f.summe, f.soll);
        if (std::isfinite(f.summe)) {
            EXPECT_DOUBLE_EQ(p, f.prozent) << f.summe;
        }
        EXPECT_EQ(Balkenwert(p), f.balken) << f.summe;
        // Only a value that cannot be shown differs while the screen loads.
        EXPECT_EQ(Balkenwert(p, true), std::isfinite(p) ? f.balken : 149) << f.summe;
    }
}

db::TagesEintrag Eintrag(const std::string& name, int menge, double gramm) {
    db::TagesEintrag e;
    e.Name = name;
    e.Menge = menge;
    e.Einheit = gramm;
    return e;
}

lib::Stoffwerte Werte(double w) {
    lib::Stoffwerte s{};
    for (std::size_t k = 1; k < s.size(); ++k) s[k] = w * static_cast<double>(k);
    return s;
}

TEST(Planung, TotalsAreStoredDayPlusAdditionsMinusRemovals) {
    Plan p;
    p.starten(Werte(10), {Eintrag("Brot", 2, 50)});
    ASSERT_EQ(p.posten().size(), 1u);
    EXPECT_EQ(p.posten()[0].zeile, "2  Brot              a   50 g B");
    EXPECT_FALSE(p.uebernehmbar(0));
    ASSERT_TRUE(p.hinzufuegen(Eintrag("Apfel roh", 1, 125), Werte(1)));
    ASSERT_TRUE(p.hinzufuegen(Eintrag("Sehr langer Name eines Essens", 3, 1000), Werte(0.5)));
    EXPECT_EQ(p.posten()[2].zeile, "3  Sehr langer Name. a 1000 g");
    EXPECT_DOUBLE_EQ(p.summen()[1], 11.5);
    EXPECT_DOUBLE_EQ(p.summen()[37], 37 * 11.5);
    p.entfernen(1);
    EXPECT_DOUBLE_EQ(p.summen()[1], 10.5);
    // A diary line's contents are in the stored totals: removing it takes them out.
    p.entfernen(0, Werte(4));
    EXPECT_DOUBLE_EQ(p.summen()[2], 2 * 6.5);
    p.entfernen(0);
    for (std::size_t k = 1; k < p.summen().size(); ++k) EXPECT_NEAR(p.summen()[k], 6.0 * static_cast<double>(k), 1e-9);
    EXPECT_TRUE(p.posten().empty());

    lib::Stoffwerte soll{};
    soll[1] = 2000;
    EXPECT_DOUBLE_EQ(p.prozent(1, soll), 6.0 / 2000 * 100);
    EXPECT_EQ(p.prozent(2, soll), 150);  // no recommendation, some planned

    for (std::size_t i = 0; i < PLAN_MAX; ++i) EXPECT_TRUE(p.hinzufuegen(Eintrag("X", 1, 1), Werte(0)));
    EXPECT_FALSE(p.hinzufuegen(Eintrag("X", 1, 1), Werte(1)));
    EXPECT_DOUBLE_EQ(p.summen()[1], 6.0);
    p.alsUebernommen(3);
    EXPECT_FALSE(p.uebernehmbar(3));
    EXPECT_TRUE(p.posten()[3].zeile.ends_with(" g  B"));
}

TEST(Planung, EighthNutrientReplacesTheFirstSlot) {
    Stoffplaetze s;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.waehlen(10 + i), i);
    EXPECT_EQ(s.waehlen(30), 0);
    EXPECT_EQ(s.stoff(0), 30);
    EXPECT_EQ(s.stoff(1), 11);
}

}  // namespace
