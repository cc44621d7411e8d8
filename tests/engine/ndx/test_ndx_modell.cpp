// Random insertions, deletions, searches and steps on an index, checked against an ordered set of
// (key, record) pairs; the tree's invariants are checked after every batch.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "ndx_umgebung.h"

namespace dbf_engine::test {
namespace {

struct Variante {
    const char* name;
    bool numerisch;
    bool eindeutig;
    bool aufgeschoben;
    int laenge;
};

std::ostream& operator<<(std::ostream& o, const Variante& v) { return o << v.name; }

class NdxModell : public IndexUmgebung, public ::testing::WithParamInterface<Variante> {
protected:
    // Keys are held as the index orders them: character keys as padded text, numeric keys as
    // text of a double whose order is taken from its value.
    struct Eintrag {
        std::string text;
        double zahl;
        std::int32_t satz;
    };
    struct Ordnung {
        bool numerisch;
        bool operator()(const Eintrag& a, const Eintrag& b) const {
            if (numerisch ? a.zahl != b.zahl : a.text != b.text)
                return numerisch ? a.zahl < b.zahl : a.text < b.text;
            return a.satz < b.satz;
        }
    };
    using Modell = std::set<Eintrag, Ordnung>;

    std::string zufallsSchluessel(std::mt19937& rng) {
        const Variante& v = GetParam();
        if (v.numerisch) {
            const int n = std::uniform_int_distribution<int>(-40, 400)(rng);
            std::ostringstream o;
            o << (n % 7 == 0 ? " " : "") << n / 2.0;
            return o.str();
        }
        const int n = std::uniform_int_distribution<int>(1, std::min(v.laenge, 4))(rng);
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('A' + std::uniform_int_distribution<int>(0, 3)(rng));
        return taste(s, v.laenge);
    }

    Eintrag eintrag(const std::string& s, std::int32_t satz) const {
        return {s, GetParam().numerisch ? std::stod(s) : 0.0, satz};
    }

    bool gleich(const Eintrag& a, const Eintrag& b) const {
        return GetParam().numerisch ? a.zahl == b.zahl : a.text == b.text;
    }

    void erwarteTreffer(const Ergebnis& e, const Eintrag& m, const std::string& wo) {
        ASSERT_EQ(e.fehler, 0) << wo;
        EXPECT_EQ(e.satz, m.satz) << wo;
        if (GetParam().numerisch)
            EXPECT_EQ(std::stod(e.schluessel), m.zahl) << wo;
        else
            EXPECT_EQ(e.schluessel, m.text) << wo;
    }

    void vergleicheGanz(int h, const Modell& m) {
        ASSERT_EQ(pruefen(h), std::vector<std::string>{});
        const Eintraege ist = alle(h);
        ASSERT_EQ(ist.size(), m.size());
        auto it = m.begin();
        for (const auto& [s, n] : ist) {
            ASSERT_EQ(n, it->satz);
            if (GetParam().numerisch)
                ASSERT_EQ(std::stod(s), it->zahl);
            else
                ASSERT_EQ(s, it->text);
            ++it;
        }
    }
};

TEST_P(NdxModell, RandomOperationsAgreeWithAnOrderedSet) {
    const Variante& v = GetParam();
    const int modus = 1 + (v.aufgeschoben ? 4 : 0);
    int h = anlegen("MODELL", v.laenge, v.numerisch, v.eindeutig, modus);
    Modell m(Ordnung{v.numerisch});
    std::mt19937 rng(20261221);
    std::optional<Eintrag> aktuell;  // the entry returned last by a search or step

    auto wahl = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int runde = 0; runde < 100; ++runde) {
        for (int schritt = 0; schritt < 100; ++schritt) {
            const int art = wahl(20);
            const std::string wo = "round " + std::to_string(runde) + " step " + std::to_string(schritt);
            if (art < 9) {  // insert
                const std::string s = zufallsSchluessel(rng);
                const Eintrag e = eintrag(s, 1 + wahl(3000));
                int erwartet = 0;
                if (v.eindeutig) {
                    auto it = m.lower_bound({e.text, e.zahl, 0});
                    if (it != m.end() && gleich(*it, e)) erwartet = 124;
                }
                ASSERT_EQ(einfuegen(h, s, e.satz), erwartet) << wo << " " << s;
                if (erwartet == 0) m.insert(e);
            } else if (art < 13) {  // delete, mostly something present
                if (!m.empty() && wahl(5) > 0) {
                    auto it = std::next(m.begin(), wahl(static_cast<int>(m.size())));
                    ASSERT_EQ(loeschen(h, it->text, it->satz), 0) << wo;
                    m.erase(it);
                } else {
                    const Eintrag e = eintrag(zufallsSchluessel(rng), 1 + wahl(3000));
                    ASSERT_EQ(loeschen(h, e.text, e.satz), m.count(e) ? 0 : 122) << wo;
                    m.erase(e);
                }
            } else if (art < 16) {  // seek (code 0) or first after equal keys (code 3)
                std::string s = zufallsSchluessel(rng);
                const bool nachGleichen = wahl(3) == 0;
                if (!v.numerisch && !nachGleichen) s.resize(1 + wahl(v.laenge));  // a prefix
                const Eintrag such = eintrag(s, 0);
                auto it =
                    nachGleichen ? m.upper_bound({such.text, such.zahl, INT32_MAX}) : m.lower_bound(such);
                auto e = positionieren(h, s, nachGleichen ? 3 : 0);
                const bool passt =
                    it != m.end() && (v.numerisch || nachGleichen || it->text.compare(0, s.size(), s) == 0);
                if (passt) {
                    erwarteTreffer(e, *it, wo);
                    aktuell = *it;
                } else {
                    // Character seeks report a missing prefix (122), everything else the end (123).
                    EXPECT_EQ(e.fehler, nachGleichen || v.numerisch || m.empty() ? 123 : 122) << wo;
                    EXPECT_EQ(e.schluessel, s) << wo;
                }
            } else if (art < 17) {  // first or last
                const bool erstes = wahl(2) == 0;
                auto e = positionieren(h, "", erstes ? -2 : 2);
                if (m.empty()) {
                    EXPECT_EQ(e.fehler, 123) << wo;
                } else {
                    const Eintrag& z = erstes ? *m.begin() : *m.rbegin();
                    erwarteTreffer(e, z, wo);
                    aktuell = z;
                }
            } else {  // a few steps from the last entry returned
                const int richtung = wahl(2) ? 1 : -1;
                for (int i = 0; i < 1 + wahl(30); ++i) {
                    auto e = positionieren(h, "", richtung);
                    if (!aktuell || !m.count(*aktuell)) {
                        EXPECT_EQ(e.fehler, 122) << wo;
                        break;
                    }
                    auto it = m.find(*aktuell);
                    if (richtung == 1 ? std::next(it) == m.end() : it == m.begin()) {
                        EXPECT_EQ(e.fehler, 123) << wo;
                        break;
                    }
                    it = richtung == 1 ? std::next(it) : std::prev(it);
                    erwarteTreffer(e, *it, wo);
                    aktuell = *it;
                }
            }
        }
        vergleicheGanz(h, m);
        if (runde % 10 == 9) {  // what was written must also be what is read after reopening
            schliessen(h);
            int fehler = -1;
            h = oeffnen("MODELL.NDX", fehler, v.aufgeschoben ? 4 : 0);
            ASSERT_EQ(fehler, 0);
            aktuell.reset();
            vergleicheGanz(h, m);
        }
    }
    schliessen(h);
}

INSTANTIATE_TEST_SUITE_P(Varianten, NdxModell,
                         ::testing::Values(Variante{"character", false, false, false, 10},
                                           Variante{"characterUniqueDeferred", false, true, true, 10},
                                           Variante{"longKeysDeferred", false, false, true, 100},
                                           Variante{"longKeysUnique", false, true, false, 100},
                                           Variante{"oneByteKeys", false, false, false, 1},
                                           Variante{"numeric", true, false, false, 8},
                                           Variante{"numericUniqueDeferred", true, true, true, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbf_engine::test
