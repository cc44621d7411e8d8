// Rules of the weight of the day on the food selection screen.
#pragma once

#include <string>

#include "screens/eingabe/eingabe.h"

namespace logik {

// Digits, the decimal comma and backspace.
bool TagesgewichtTasteErlaubt(char zeichen);
// On leaving: above 220 becomes "220", below 8 becomes "8"; other texts stay.
std::string TagesgewichtNachVerlassen(const std::string& text);
// One spin step of 0.1 kg; below 20 gives "20", above 220 gives "220,0" (shown, like every number, with
// the decimal comma).
std::string TagesgewichtSchritt(const std::string& text, int richtung);
// One decimal with the decimal comma ("72,5").
std::string TagesgewichtText(double kg);

}  // namespace logik
