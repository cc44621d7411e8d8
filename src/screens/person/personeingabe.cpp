#include "screens/person/personeingabe.h"

#include <algorithm>
#include <cmath>

#include "data/tagebuch.h"
#include "engine/common/zahlen.h"

namespace logik {

bool PersonGewichtTasteErlaubt(const Taste& t) {
    if (t.zeichen == '\b') return true;
    if (!Ziffer(t.zeichen) && t.zeichen != ',') return false;
    return Zeichenzahl(NachTaste(t)) <= 4;
}

bool GroesseTasteErlaubt(char zeichen) { return Ziffer(zeichen) || zeichen == '\b'; }

double GewichtKlemmen(double kg) { return std::clamp(kg, GEWICHT_MIN, GEWICHT_MAX); }

int GroesseKlemmen(int cm) { return std::clamp(cm, GROESSE_MIN, GROESSE_MAX); }

std::string GewichtMaske(double kg) {
    const double r = std::round(kg * 10) / 10;
    return r <= 99.5 ? " " + MitKomma(r, 1) : MitKomma(r, 1);
}

std::string GewichtProfiltext(double kg) {
    return dbf_engine::ZahlText(std::round(kg * 10) / 10, std::chars_format::fixed, 1);
}

bool GeburtsdatumGueltig(const std::string& text, const platform::Datum& heute) {
    const auto zahl = VerwaltbaresDatum(text);
    return zahl && *zahl <= db::Tageszahl(heute);
}

}  // namespace logik
