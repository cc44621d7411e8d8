#include "screens/logik/eingabe.h"

#include <algorithm>
#include <cmath>

#include "data/tagebuch.h"
#include "engine/common/zahlen.h"

namespace logik {
namespace {

bool ziffer(char c) { return c >= '0' && c <= '9'; }

// Byte offsets of code points, so a selection counted in characters cuts UTF-8 text correctly.
std::size_t byteVon(const std::string& s, int zeichen) {
    std::size_t i = 0;
    for (int n = 0; i < s.size() && n < zeichen; ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int zeichenAnzahl(const std::string& s) {
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Fixed-point with `dezimalen` decimals and a decimal comma.
std::string mitKomma(double wert, int dezimalen) {
    std::string t = dbf_engine::ZahlText(wert, std::chars_format::fixed, dezimalen);
    std::replace(t.begin(), t.end(), '.', ',');
    return t;
}

}  // namespace

std::string NachTaste(const Taste& t) {
    const int laenge = zeichenAnzahl(t.text);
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

bool MengenTasteErlaubt(const Taste& t) {
    if (t.zeichen == '\b') return true;
    if (!ziffer(t.zeichen)) return false;
    const std::string neu = NachTaste(t);
    return std::any_of(neu.begin(), neu.end(), [](char c) { return c >= '1' && c <= '9'; });
}

std::string MengeNachVerlassen(const std::string& text) {
    std::string t = text;
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    const auto erste = t.find_first_not_of('0');
    t = erste == std::string::npos ? std::string{} : t.substr(erste);
    if (t.empty() || !std::all_of(t.begin(), t.end(), ziffer)) return "1";
    return t;
}

bool ProduktZuHoch(long menge, long gramm) { return menge * gramm > PRODUKT_MAX; }

bool DatumTasteErlaubt(char zeichen) { return ziffer(zeichen) || zeichen == '.' || zeichen == '\b'; }

std::optional<std::int32_t> VerwaltbaresDatum(const std::string& text) {
    const auto zahl = db::LeseDatum(text);
    if (!zahl || *zahl < 0 || *zahl > 99999) return std::nullopt;
    return zahl;
}

std::optional<std::string> DatumVerschieben(const std::string& text, int tage) {
    const auto zahl = VerwaltbaresDatum(text);
    if (!zahl) return std::nullopt;
    return db::DatumText(*zahl + tage);
}

bool PersonGewichtTasteErlaubt(const Taste& t) {
    if (t.zeichen == '\b') return true;
    if (!ziffer(t.zeichen) && t.zeichen != ',') return false;
    return zeichenAnzahl(NachTaste(t)) <= 4;
}

bool GroesseTasteErlaubt(char zeichen) { return ziffer(zeichen) || zeichen == '\b'; }

double ZahlMitKomma(const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    return db::Zahlwert(t);
}

double GewichtKlemmen(double kg) { return std::clamp(kg, GEWICHT_MIN, GEWICHT_MAX); }

int GroesseKlemmen(int cm) { return std::clamp(cm, GROESSE_MIN, GROESSE_MAX); }

std::string GewichtMaske(double kg) {
    const double r = std::round(kg * 10) / 10;
    return r <= 99.5 ? " " + mitKomma(r, 1) : mitKomma(r, 1);
}

std::string GewichtProfiltext(double kg) {
    return dbf_engine::ZahlText(std::round(kg * 10) / 10, std::chars_format::fixed, 1);
}

bool GeburtsdatumGueltig(const std::string& text, const platform::Datum& heute) {
    const auto zahl = VerwaltbaresDatum(text);
    return zahl && *zahl <= db::Tageszahl(heute);
}

bool TagesgewichtTasteErlaubt(char zeichen) { return ziffer(zeichen) || zeichen == ',' || zeichen == '\b'; }

std::string TagesgewichtNachVerlassen(const std::string& text) {
    const double kg = ZahlMitKomma(text);
    if (kg > GEWICHT_MAX) return "220";
    if (kg < GEWICHT_MIN) return "8";
    return text;
}

std::string TagesgewichtSchritt(const std::string& text, int richtung) {
    const double kg = std::round((ZahlMitKomma(text) + 0.1 * richtung) * 10) / 10;
    if (richtung < 0 && kg < 20) return "20";
    if (richtung > 0 && kg > GEWICHT_MAX) return "220.0";
    return TagesgewichtText(kg);
}

std::string TagesgewichtText(double kg) { return mitKomma(std::round(kg * 10) / 10, 1); }

}  // namespace logik
