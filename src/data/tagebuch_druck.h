// The diary as the printed food list reads it: the rows of each day of a period as they are stored.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace db {

struct GespeicherteZeile {
    std::string menge;       // MENGE as stored, right-aligned in 2 characters
    std::string einheit;     // M_EINHEIT as stored, right-aligned in 7 characters
    std::string mahlzeit;    // meal letter
    int bereich = 0;         // INDEX1
    std::string schluessel;  // INDEX2
};

// The live rows of every day from `von` to `bis` that has any, at most 80 per day, in stored order.
// nullopt after a reported failure (a missing diary shows error 1).
std::optional<std::map<std::int32_t, std::vector<GespeicherteZeile>>> TagebuchZeilen(std::int32_t von,
                                                                                    std::int32_t bis);

}  // namespace db
