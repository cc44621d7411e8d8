// Input rules of the person data and food selection screens, free of widgets: which key a field
// accepts, what a field holds after the user leaves it, and the limits of the spin buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/plattform.h"

namespace logik {

inline constexpr int MENGE_MAX = 99;
inline constexpr int EINHEIT_MAX = 9999;
inline constexpr long PRODUKT_MAX = 99999;  // count x grams per unit of one entry

// A key press on a text field: the text as it is, the selection it replaces and the character typed
// ('\b' for backspace).
struct Taste {
    std::string text;
    int auswahlAnfang = 0;
    int auswahlLaenge = 0;
    char zeichen = 0;
};

// The text after the key would be applied (the selection replaced; backspace removes the selection or
// the character before the cursor).
std::string NachTaste(const Taste& t);

// Count and grams fields: digits and backspace; a digit that would leave the value 0 is refused.
bool MengenTasteErlaubt(const Taste& t);
// On leaving: leading zeros go, an empty or zero value becomes "1".
std::string MengeNachVerlassen(const std::string& text);
// Count x grams per unit above the limit (error 14).
bool ProduktZuHoch(long menge, long gramm);

// Date fields: digits, "." and backspace.
bool DatumTasteErlaubt(char zeichen);
// A date the program can keep: convertible and its day number within 0..99999.
std::optional<std::int32_t> VerwaltbaresDatum(const std::string& text);
// The date one day before or after, "dd.mm.yyyy"; nullopt when `text` is no valid date.
std::optional<std::string> DatumVerschieben(const std::string& text, int tage);

// --- Weight and height of the person data screen ------------------------------------------------

inline constexpr double GEWICHT_MIN = 8.0;
inline constexpr double GEWICHT_MAX = 220.0;
inline constexpr int GROESSE_MIN = 72;
inline constexpr int GROESSE_MAX = 220;
inline constexpr int GROESSE_VORGABE = 170;
inline constexpr double GEWICHT_VORGABE = 65.0;

// Weight field: digits, backspace and the decimal comma, at most 4 characters.
bool PersonGewichtTasteErlaubt(const Taste& t);
// Height field: digits and backspace.
bool GroesseTasteErlaubt(char zeichen);

// A number typed with a decimal comma ("72,5"); 0 for no number.
double ZahlMitKomma(const std::string& text);
double GewichtKlemmen(double kg);
int GroesseKlemmen(int cm);
// The weight in its display mask: " ##.0" up to 99.5 kg, "###.0" above, with the decimal comma.
std::string GewichtMaske(double kg);
// The weight as the person data file keeps it: decimal point, one decimal.
std::string GewichtProfiltext(double kg);

// Birth date: convertible, day number within 0..99999 and not after today.
bool GeburtsdatumGueltig(const std::string& text, const platform::Datum& heute);

// --- Weight of the day on the food selection screen ---------------------------------------------

// Digits, the decimal comma and backspace.
bool TagesgewichtTasteErlaubt(char zeichen);
// On leaving: above 220 becomes "220", below 8 becomes "8"; other texts stay.
std::string TagesgewichtNachVerlassen(const std::string& text);
// One spin step of 0.1 kg; below 20 gives "20", above 220 gives "220.0".
std::string TagesgewichtSchritt(const std::string& text, int richtung);
// One decimal with the decimal comma ("72,5").
std::string TagesgewichtText(double kg);

}  // namespace logik
