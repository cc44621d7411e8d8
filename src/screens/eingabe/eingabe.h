// Input rules shared by the screens, free of widgets: a key press on a text field, date fields, numbers
// with a decimal comma and the list colour scheme.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/plattform.h"

namespace logik {

// Weight limits of the person data screen and of the weight of the day.
inline constexpr double GEWICHT_MIN = 8.0;
inline constexpr double GEWICHT_MAX = 220.0;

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
// Characters (code points) of a UTF-8 text.
int Zeichenzahl(const std::string& s);
inline bool Ziffer(char c) { return c >= '0' && c <= '9'; }

// Date fields: digits, "." and backspace.
bool DatumTasteErlaubt(char zeichen);
// A date the program can keep: convertible and its day number within 0..99999 (error 19 otherwise).
std::optional<std::int32_t> VerwaltbaresDatum(const std::string& text);
// The date one day before or after, "dd.mm.yyyy"; nullopt when `text` is no valid date.
std::optional<std::string> DatumVerschieben(const std::string& text, int tage);

// A number typed with a decimal comma ("72,5"); 0 for no number.
double ZahlMitKomma(const std::string& text);
// `wert` in fixed point with `dezimalen` decimals and the decimal comma, in every locale.
std::string MitKomma(double wert, int dezimalen);

// Background of lists and date fields for the list colour scheme of the settings; nullopt leaves the
// control's own colour.
std::optional<platform::Farbe> Listenfarbe(int schema);

}  // namespace logik
