// The rules every shipped food, group, dish and template entry must keep. The builder refuses to
// build while one is broken, naming the entry and the rule.
#pragma once

#include <string>
#include <vector>

#include "quellen.h"

namespace starterdaten {

enum class Regel {
    Energie,            // typical values: energy within 15 % or 15 kcal of the main nutrients' energy
    Summe,              // typical values: water + protein + fat + carbohydrates + fibre at most 105 g
    Negativ,            // no negative value
    Broteinheiten,      // bread units = carbohydrates / 12, to two decimals
    Schluessel,         // a BLS 4.0 code, or "Z" + area + serial for a food without one
    SchluesselDoppelt,  // a key is used once in all areas
    Gruppe,             // the group exists
    Einheit,            // the unit is in the units table
    Menge,              // whole grams 1..9999
    Name,               // 1..60 characters of code page 850, unique within its area
    Feldgroesse,        // the stored value fits its field
    GruppenNummern,     // groups of an area numbered 1..n in order, names fit their field
    Zutat,              // a dish component names an existing food, with a valid count and weight
    Gericht,            // a dish has a name, a group and 1..30 components
    Vorlage,            // a template entry names an existing food once per area
    Alkohol,            // an entry of the alcohol list names an existing food by key and name
    VitaminA,           // retinol part 0..VITA (both retinol activity equivalents)
    Quelle,             // "BLS 4.0" exactly for the BLS-keyed foods, else "typischer Wert: <why>"
    AltSchluessel,      // a former key: once, never a current key, naming a food of its area
    BlsWert,            // a BLS-keyed food holds the extract's values (auszug.h)
};

struct Verstoss {
    std::string wer;  // the entry, with its place in the sources
    Regel regel;
    std::string text;  // the rule in words, with the values concerned
};

std::vector<Verstoss> pruefen(const Quellen& quellen);

// A key of the BLS 4.0 key space: seven characters, a main-group letter of BLS 4.0 first.
bool blsSchluessel(const std::string& schluessel);
// The key of a starter food without BLS counterpart: "Z", the area in two digits, a serial in four.
bool eigenerSchluessel(const std::string& schluessel, int bereich);
inline constexpr const char* QUELLE_BLS = "BLS 4.0";
inline constexpr const char* QUELLE_TYPISCH = "typischer Wert: ";

// "wer: text", one line per violation.
std::string meldung(const Verstoss& v);

// Length in code points of a UTF-8 text.
std::size_t zeichenAnzahl(const std::string& utf8);

}  // namespace starterdaten
