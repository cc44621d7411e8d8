// The 37 nutrients as the food tables store them, in the order of the nutrient numbers 1..37.
// The builder keeps its own copy because it links the engine only; the column names of the food
// sources and the field names of the tables are the same words.
#pragma once

#include <array>
#include <string_view>

namespace starterdaten {

struct Naehrstoff {
    std::string_view feld;  // column of the sources and field of the food tables
    int divisor;            // stored value = value in the display unit × divisor
};

inline constexpr int ANZAHL_NAEHRSTOFFE = 37;

inline constexpr std::array<Naehrstoff, ANZAHL_NAEHRSTOFFE> NAEHRSTOFFE = {{
    {"KALORIEN", 1},   {"PROTEIN", 1000}, {"FETT", 1000},   {"KOHLE", 1000},  {"CHOLEST", 1},
    {"BALLAST", 1000}, {"FP", 1000},      {"WASSER", 1000}, {"CALCIUM", 1},   {"MAGNES", 1},
    {"NATRIUM", 1},    {"KALIUM", 1},     {"PHOSPHOR", 1},  {"EISEN", 1000},  {"FLUOR", 1},
    {"JOD", 1},        {"ZINK", 1000},    {"SELEN", 1},     {"KUPFER", 1000}, {"MANGAN", 1000},
    {"CHROM", 1},      {"MOLY", 1},       {"VITA", 1000},   {"VITD", 1},      {"VITE", 1000},
    {"VITK", 1},       {"VITB1", 1000},   {"VITB2", 1000},  {"NIACIN", 1000}, {"VITB6", 1000},
    {"FOLS", 1},       {"PANTOT", 1000},  {"BIOTIN", 1},    {"VITB12", 1},    {"VITC", 1000},
    {"BROTEIN", 1},    {"PURIN", 1},
}};

// Positions (0-based) of the nutrients the checks use.
enum NaehrstoffIndex : int {
    N_KALORIEN = 0,
    N_PROTEIN = 1,
    N_FETT = 2,
    N_KOHLE = 3,
    N_BALLAST = 5,
    N_WASSER = 7,
    N_VITA = 22,
    N_BROTEIN = 35,
};

// Largest stored value a nutrient field holds: eight digits for the fields in the smaller unit,
// five digits and three decimals for the others (chromium and molybdenum need them in mg).
inline constexpr double groessterGespeicherterWert(int divisor) {
    return divisor == 1000 ? 99'999'999.0 : 99'999.999;
}

}  // namespace starterdaten
