// Numbers as text in files, tables and keys: always with a decimal point. The GUI toolkit switches the
// process to the user's locale, and printf/strtod then write and stop at a decimal comma.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace dbf_engine {

// As printf's "%.*f", "%.*e" or "%.*g" with `stellen` digits, in every locale.
std::string ZahlText(double wert, std::chars_format format, int stellen);

// As strtod in the C locale: leading white space, a sign, digits with one decimal point and an
// exponent, up to the first other character; 0 when no number starts the text or it is out of range.
double ZahlLesen(std::string_view text);

}  // namespace dbf_engine
