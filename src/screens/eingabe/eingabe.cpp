#include "screens/eingabe/eingabe.h"

#include <algorithm>

#include "data/tagebuch.h"
#include "engine/common/zahlen.h"
#include "nutrition/tagesauswertung.h"

namespace logik {
namespace {

// Byte offsets of code points, so a selection counted in characters cuts UTF-8 text correctly.
std::size_t byteVon(const std::string& s, int zeichen) {
    std::size_t i = 0;
    for (int n = 0; i < s.size() && n < zeichen; ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

}  // namespace

int Zeichenzahl(const std::string& s) {
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string MitKomma(double wert, int dezimalen) {
    std::string t = dbf_engine::ZahlText(wert, std::chars_format::fixed, dezimalen);
    std::replace(t.begin(), t.end(), '.', ',');
    return t;
}

std::string NachTaste(const Taste& t) {
    const int laenge = Zeichenzahl(t.text);
    const int anfang = std::clamp(t.auswahlAnfang, 0, laenge);
    const int ende = std::clamp(anfang + std::max(t.auswahlLaenge, 0), anfang, laenge);
    std::string s = t.text;
    if (t.zeichen == '\b') {
        if (ende > anfang) return s.erase(byteVon(s, anfang), byteVon(s, ende) - byteVon(s, anfang));
        if (anfang == 0) return s;
        return s.erase(byteVon(s, anfang - 1), byteVon(s, anfang) - byteVon(s, anfang - 1));
    }
    s.replace(byteVon(s, anfang), byteVon(s, ende) - byteVon(s, anfang), 1, t.zeichen);
    return s;
}

bool DatumTasteErlaubt(char zeichen) { return Ziffer(zeichen) || zeichen == '.' || zeichen == '\b'; }

std::optional<std::int32_t> VerwaltbaresDatum(const std::string& text) { return lib::Tagesdatum(text); }

std::optional<std::string> DatumVerschieben(const std::string& text, int tage) {
    const auto zahl = VerwaltbaresDatum(text);
    if (!zahl) return std::nullopt;
    return db::DatumText(*zahl + tage);
}

double ZahlMitKomma(const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    return db::Zahlwert(t);
}

std::optional<platform::Farbe> Listenfarbe(int schema) {
    switch (schema) {
        case 0:
            return platform::Farbe{0, 128, 128};
        case 1:
            return platform::Farbe{0, 255, 255};
        case 2:
            return platform::Farbe{255, 255, 255};
        case 3:
            return platform::Farbe{255, 255, 224};
        case 4:
            return platform::Farbe{0, 192, 192};
        default:
            return std::nullopt;
    }
}

}  // namespace logik
