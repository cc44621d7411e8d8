// Text helpers for the shell: UTF-8 checks, the Windows-1252 fallback of profile files, trimming,
// case folding and cutting by code points (never by bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

bool istUtf8(std::string_view text);
std::string cp1252ZuUtf8(std::string_view text);

// Blanks, tabs and a stray carriage return, as the profile functions trim them.
std::string_view trimmen(std::string_view text);

// Case-insensitive comparison over ASCII and the Latin-1 letters ("GRÖSSE" is not "größe", but
// "GRÖßE" is): enough for section and key names of German profile files.
bool gleichOhneFall(std::string_view a, std::string_view b);
std::string grossbuchstaben(std::string_view text);

std::size_t zeichenAnzahl(std::string_view text);
// The first `anzahl` code points of `text`.
std::string_view ersteZeichen(std::string_view text, std::size_t anzahl);

// Leading-number conversion: optional blanks, sign, digits, one decimal point; 0 for anything else.
double FuehrendeZahl(std::string_view text);
// The same, cut to a 16-bit integer (clamped, never wrapped).
std::int16_t FuehrendeZahl16(std::string_view text);

}  // namespace shell
