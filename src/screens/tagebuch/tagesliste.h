// The entry table of the food selection screen as the day list shows it: which entries a meal shows
// and their lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tagebuch.h"

namespace logik {

inline constexpr std::size_t AUSWAHL_KAPAZITAET = 80;

// Meal letter of a meal name: its first character ("F", "M", "Z", "A").
std::string Mahlzeitcode(const std::string& mahlzeit);

// A new entry (record number 0) with its display line.
db::TagesEintrag NeuerEintrag(const std::string& mahlzeitcode, const std::string& name, int menge,
                              double gramm, int bereich, int quelle);

// The line of an entry in the day list; with all meals shown the meal letter follows it.
std::string Listenzeile(const db::TagesEintrag& e, bool alleMahlzeiten);

// Positions in the entry table of the entries the day list shows, in table order.
std::vector<std::size_t> SichtbareEintraege(const db::Tagesliste& liste, bool alleMahlzeiten,
                                            const std::string& mahlzeitcode);

}  // namespace logik
