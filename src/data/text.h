// Text helpers of the data layer: character sets, trimming, padding by characters, leading-number
// values and fixed-width numbers.
#pragma once

#include <cstddef>
#include <string>

namespace db {

// Character sets: table text is OEM (code page 850), memory text UTF-8.
std::string ZuOEM(std::string text);
std::string ZuANSI(std::string text);
// True when every character of the (UTF-8) text has a place in code page 850.
bool OEMDarstellbar(const std::string& text);
// Typographic characters code page 850 lacks (dashes, curly quotes, narrow and no-break blanks, the
// ellipsis, the euro sign) by their plain forms; everything else unchanged.
std::string SchlichteZeichen(const std::string& text);
// A free text (a day's remark) for its memo: plain forms, then code page 850 like every other text in
// our files; `ersetzt` gets the number of characters that became "?".
std::string MemoTextZuOEM(const std::string& text, int& ersetzt);
// A memo's bytes as text: code page 850, or UTF-8 as earlier versions of the program wrote remarks.
std::string MemoTextLesen(const std::string& roh);

std::string Trimmen(const std::string& text);
// Pads with blanks or cuts to `breite` characters (code points).
std::string Auffuellen(const std::string& text, std::size_t breite);
std::string RechtsTrimmen(const std::string& text);
// Leading-number value of a text ("12ab" = 12, "" = 0).
long ZahlWert(const std::string& text);
double ZahlWertDezimal(const std::string& text);

// Formats n with leading zeros to `stellen` digits ("00000", "00000000").
std::string MitNullen(long n, int stellen);
// True when `text` has exactly `stellen` characters, all digits.
bool NurZiffern(const std::string& text, std::size_t stellen);

}  // namespace db
