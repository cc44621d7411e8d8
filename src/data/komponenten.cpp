#include "data/komponenten.h"

#include <vector>

#include "data/db.h"

namespace db {

namespace {

std::vector<std::string> stuecke(const std::string& text) {
    std::vector<std::string> s;
    const std::string t = RechtsTrimmen(text);
    std::size_t a = 0;
    while (a < t.size()) {
        const std::size_t b = t.find(' ', a);
        s.push_back(t.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return s;
}

}  // namespace

void ZerlegeKombnahrungsmittel(const std::string& schluessel, const std::string& mengen,
                               const std::string& gramm, const std::string& bereiche, Komponenten& k) {
    k = {};
    const auto s = stuecke(schluessel), m = stuecke(mengen), g = stuecke(gramm), b = stuecke(bereiche);
    const auto wert = [](const std::vector<std::string>& v, std::size_t i, std::size_t breite) {
        return i < v.size() ? v[i].substr(0, breite) : std::string();
    };
    for (std::size_t i = 0; i < s.size() && i < k.size(); ++i) {
        k[i].schluessel = s[i].substr(0, 7);
        k[i].menge = static_cast<int>(ZahlWert(wert(m, i, 2)));
        k[i].gramm = ZahlWertDezimal(i + 1 == g.size() ? wert(g, i, std::string::npos) : wert(g, i, 4));
        k[i].bereich = static_cast<int>(ZahlWert(wert(b, i, 2)));
    }
}

}  // namespace db
