#include "engine/common/zeichensatz.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace dbf_engine {
namespace {

// Unicode code points of the bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

void utf8Anhaengen(std::string& aus, char32_t c) {
    if (c < 0x80) {
        aus += static_cast<char>(c);
    } else if (c < 0x800) {
        aus += static_cast<char>(0xC0 | (c >> 6));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        aus += static_cast<char>(0xE0 | (c >> 12));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`; returns false (consuming one byte) for an invalid one.
bool utf8Lesen(const std::string& s, std::size_t& i, char32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = b(i);
    int folge = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    if (folge < 0 || i + static_cast<std::size_t>(folge) >= s.size()) {
        ++i;
        return false;
    }
    c = folge == 0 ? b0 : static_cast<char32_t>(b0 & (0x3F >> folge));
    for (int k = 1; k <= folge; ++k) {
        const std::uint8_t bk = b(i + static_cast<std::size_t>(k));
        if ((bk & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (bk & 0x3F);
    }
    constexpr char32_t kMindest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMindest[folge] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(folge) + 1;
    return true;
}

}  // namespace

int DB_Zeichensatz(bool nachAnsi, std::string& text) {
    std::string aus;
    aus.reserve(text.size() * (nachAnsi ? 2 : 1));
    int ersetzt = 0;
    if (nachAnsi) {
        for (char ch : text) {
            const auto b = static_cast<std::uint8_t>(ch);
            utf8Anhaengen(aus, b < 0x80 ? char32_t{b} : char32_t{kCp850[b - 0x80]});
        }
    } else {
        for (std::size_t i = 0; i < text.size();) {
            char32_t c = 0;
            if (!utf8Lesen(text, i, c)) {
                aus += '?';
                ++ersetzt;
            } else if (c < 0x80) {
                aus += static_cast<char>(c);
            } else {
                const auto* p = std::find(std::begin(kCp850), std::end(kCp850), static_cast<char16_t>(c));
                if (c > 0xFFFF || p == std::end(kCp850)) {
                    aus += '?';
                    ++ersetzt;
                } else {
                    aus += static_cast<char>(0x80 + (p - std::begin(kCp850)));
                }
            }
        }
    }
    text = std::move(aus);
    return ersetzt;
}

std::string nachUtf8(std::string cp850) {
    DB_Zeichensatz(true, cp850);
    return cp850;
}

std::string nachCp850(std::string utf8) {
    DB_Zeichensatz(false, utf8);
    return utf8;
}

}  // namespace dbf_engine
