// The pictures of the program directory's "bmp" folder, drawn by code.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bild.h"

namespace starterdaten {

// Cells of the shared picture strip "leiste.bmp": cell k starts at x = k × 24 + 2 and is 23 × 23
// pixels (y = 1); cells 0..10 are the areas 1..11. Every cell is also shipped as a file of its own
// ("bereich01.bmp" .. "bereich11.bmp", "quelle.bmp", "drucken.bmp", "maennlich.bmp", "weiblich.bmp",
// "taetigkeit1.bmp" .. "taetigkeit4.bmp", "datei.bmp").
inline constexpr int ZELLE_RASTER = 24;
inline constexpr int ZELLE_GROESSE = 23;
enum Zelle : int {
    Z_QUELLE = 11,  // personal / standard food database
    Z_DRUCKEN = 12,
    Z_MAENNLICH = 13,
    Z_WEIBLICH = 14,
    Z_TAETIGKEIT = 15,  // 15..18: activity 1..4
    Z_DATEI = 19,       // save to file
    ZELLEN = 20,
};

// File name and picture, in a fixed order.
std::vector<std::pair<std::string, Bild>> alleBilder();

// The icons of the nutrient search (32 × 32). SYMBOL_GRUND is transparent; it is the grey of the
// controls, so that the smoothed edges blend into it.
inline constexpr Rgb SYMBOL_GRUND{192, 192, 192};
std::vector<std::pair<std::string, Bild>> alleSymbole();

}  // namespace starterdaten
