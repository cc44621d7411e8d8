#include "screens/tagebuch/tagesgewicht.h"

#include <cmath>

namespace logik {

bool TagesgewichtTasteErlaubt(char zeichen) { return Ziffer(zeichen) || zeichen == ',' || zeichen == '\b'; }

std::string TagesgewichtNachVerlassen(const std::string& text) {
    const double kg = ZahlMitKomma(text);
    if (kg > GEWICHT_MAX) return "220";
    if (kg < GEWICHT_MIN) return "8";
    return text;
}

std::string TagesgewichtSchritt(const std::string& text, int richtung) {
    const double kg = std::round((ZahlMitKomma(text) + 0.1 * richtung) * 10) / 10;
    if (richtung < 0 && kg < 20) return "20";
    if (richtung > 0 && kg > GEWICHT_MAX) return TagesgewichtText(GEWICHT_MAX);
    return TagesgewichtText(kg);
}

std::string TagesgewichtText(double kg) { return MitKomma(std::round(kg * 10) / 10, 1); }

}  // namespace logik
