#include "shell/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace shell {
namespace {

// Decodes the code point at `i` of valid UTF-8 and advances `i`.
char32_t naechster(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int laenge = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + static_cast<std::size_t>(laenge) > s.size()) laenge = 1;
    char32_t cp = laenge == 1 ? b : laenge == 2 ? (b & 0x1F) : laenge == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < laenge; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<std::size_t>(laenge);
    return cp;
}

void anhaengen(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool latin1Gross(char32_t c) { return c >= 0xC0 && c <= 0xDE && c != 0xD7; }
bool latin1Klein(char32_t c) { return c >= 0xE0 && c <= 0xFE && c != 0xF7; }

char32_t falten(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || latin1Gross(c)) return c + 32;
    return c;
}

}  // namespace

bool istUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t laenge;
        char32_t minimum;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            laenge = 2, minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            laenge = 3, minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            laenge = 4, minimum = 0x10000;
        } else {
            return false;
        }
        if (i + laenge > s.size()) return false;
        char32_t cp = b & (laenge == 2 ? 0x1F : laenge == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < laenge; ++k) {
            const auto f = static_cast<unsigned char>(s[i + k]);
            if ((f & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (f & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += laenge;
    }
    return true;
}

std::string cp1252ZuUtf8(std::string_view s) {
    // 0x80..0x9F; the five unassigned bytes keep their C1 code points.
    static constexpr std::array<char16_t, 32> obere = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (unsigned char b : s) {
        if (b >= 0x80 && b <= 0x9F)
            anhaengen(out, obere[b - 0x80]);
        else
            anhaengen(out, b);
    }
    return out;
}

std::string_view trimmen(std::string_view s) {
    constexpr std::string_view blanks = " \t\r";
    const auto anfang = s.find_first_not_of(blanks);
    if (anfang == std::string_view::npos) return {};
    const auto ende = s.find_last_not_of(blanks);
    return s.substr(anfang, ende - anfang + 1);
}

bool gleichOhneFall(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (falten(naechster(a, i)) != falten(naechster(b, j))) return false;
    return i == a.size() && j == b.size();
}

std::string grossbuchstaben(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = naechster(s, i);
        if ((c >= 'a' && c <= 'z') || latin1Klein(c)) c -= 32;
        anhaengen(out, c);
    }
    return out;
}

std::size_t zeichenAnzahl(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string_view ersteZeichen(std::string_view s, std::size_t anzahl) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < anzahl && i < s.size(); ++n) naechster(s, i);
    return s.substr(0, std::min(i, s.size()));
}

double FuehrendeZahl(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    double vorzeichen = 1;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) vorzeichen = s[i++] == '-' ? -1 : 1;
    double wert = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') wert = wert * 10 + (s[i++] - '0');
    if (i < s.size() && s[i] == '.') {
        double stelle = 0.1;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, stelle /= 10)
            wert += (s[i] - '0') * stelle;
    }
    return vorzeichen * wert;
}

std::int16_t FuehrendeZahl16(std::string_view s) {
    const double w = std::trunc(FuehrendeZahl(s));
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(w, lo, hi));
}

}  // namespace shell
