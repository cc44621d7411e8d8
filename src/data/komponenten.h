// The component lists of a combination row: keys, quantities, grams per unit and areas, each a text
// of fixed-width pieces followed by one blank.
#pragma once

#include <array>
#include <string>

namespace db {

inline constexpr int MaxKomponenten = 30;

struct Komponente {
    std::string schluessel;  // 7 characters; empty beyond the last component
    int menge = 0;
    double gramm = 0;
    int bereich = 0;
};

using Komponenten = std::array<Komponente, MaxKomponenten>;

// Decodes fields 3, 4, 5 and 7 of a combination row; pieces beyond the 30th are ignored.
void ZerlegeKombnahrungsmittel(const std::string& schluessel, const std::string& mengen,
                               const std::string& gramm, const std::string& bereiche, Komponenten& k);

}  // namespace db
