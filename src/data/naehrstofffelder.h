// The nutrient fields of the food and day tables, without further dependencies (the starter-data
// builder, which links the engine only, can share them).
#pragma once

#include <array>

namespace db {

// The 37 nutrient fields of the food and day tables in nutrient order (index 0 unused), with the
// divisor from a stored food value to the display unit.
struct NaehrstoffFeld {
    const char* name;
    int divisor;
};
inline constexpr std::array<NaehrstoffFeld, 38> NaehrstoffFelder = {{
    {"", 0},           {"KALORIEN", 1},   {"PROTEIN", 1000}, {"FETT", 1000},   {"KOHLE", 1000},
    {"CHOLEST", 1},    {"BALLAST", 1000}, {"FP", 1000},      {"WASSER", 1000}, {"CALCIUM", 1},
    {"MAGNES", 1},     {"NATRIUM", 1},    {"KALIUM", 1},     {"PHOSPHOR", 1},  {"EISEN", 1000},
    {"FLUOR", 1},      {"JOD", 1},        {"ZINK", 1000},    {"SELEN", 1},     {"KUPFER", 1000},
    {"MANGAN", 1000},  {"CHROM", 1},      {"MOLY", 1},       {"VITA", 1000},   {"VITD", 1},
    {"VITE", 1000},    {"VITK", 1},       {"VITB1", 1000},   {"VITB2", 1000},  {"NIACIN", 1000},
    {"VITB6", 1000},   {"FOLS", 1},       {"PANTOT", 1000},  {"BIOTIN", 1},    {"VITB12", 1},
    {"VITC", 1000},    {"BROTEIN", 1},    {"PURIN", 1},
}};

}  // namespace db
