// Input rules of the person data screen: weight, height and birth date.
#pragma once

#include <string>

#include "platform/plattform.h"
#include "screens/eingabe/eingabe.h"

namespace logik {

inline constexpr int GROESSE_MIN = 72;
inline constexpr int GROESSE_MAX = 220;
inline constexpr int GROESSE_VORGABE = 170;
inline constexpr double GEWICHT_VORGABE = 65.0;

// Weight field: digits, backspace and the decimal comma, at most 4 characters.
bool PersonGewichtTasteErlaubt(const Taste& t);
// Height field: digits and backspace.
bool GroesseTasteErlaubt(char zeichen);

double GewichtKlemmen(double kg);
int GroesseKlemmen(int cm);
// The weight in its display mask: " ##.0" up to 99.5 kg, "###.0" above, with the decimal comma.
std::string GewichtMaske(double kg);
// The weight as the person data file keeps it: decimal point, one decimal.
std::string GewichtProfiltext(double kg);

// Birth date: convertible, day number within 0..99999 and not after today.
bool GeburtsdatumGueltig(const std::string& text, const platform::Datum& heute);

}  // namespace logik
