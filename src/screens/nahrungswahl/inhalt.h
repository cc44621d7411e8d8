// The nutrient contents window of one food or dish as text: its caption and its panels of rows
// (caption, value, unit).
#pragma once

#include <string>
#include <vector>

#include "nutrition/inhaltsstoffe.h"

namespace logik {

struct Inhaltszeile {
    int nummer = 0;            // nutrient number; 0 for the kilojoule row
    std::string beschriftung;  // "Kalorien:"
    std::string wert;          // FormatZahl, without a trailing comma
    std::string einheit;
    friend bool operator==(const Inhaltszeile&, const Inhaltszeile&) = default;
};

struct Inhaltsgruppe {
    std::string titel;  // "Energie", ..., "Fettlösliche Vitamine"
    std::vector<Inhaltszeile> zeilen;
};

// Every shown nutrient (selenium, chromium and molybdenum are not) in the window's panels; a nutrient
// the food has no value for shows KEINE_ANGABE.
inline constexpr const char* KEINE_ANGABE = "k. A.";
std::vector<Inhaltsgruppe> Inhaltsanzeige(const lib::Stoffwerte& werte, const lib::Fehlend& fehlend = {});

// "Inhalt für " + the grams with a sign position + "g " + the name without trailing blanks; for a dish
// "Inhalt für eine Portion " + its name.
std::string Inhaltstitel(double gramm, const std::string& name, bool gericht);

// The amount the window is opened for: count x grams per unit, 100 g when that is 0.
double Inhaltsmenge(int menge, int gramm);

}  // namespace logik
