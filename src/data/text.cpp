#include "data/text.h"

#include <algorithm>
#include <cstdlib>

#include "engine/common/zahlen.h"
#include "engine/common/zeichensatz.h"

namespace db {

namespace e = dbf_engine;

std::string ZuOEM(std::string text) {
    e::DB_Zeichensatz(false, text);
    return text;
}

std::string ZuANSI(std::string text) {
    e::DB_Zeichensatz(true, text);
    return text;
}

bool OEMDarstellbar(const std::string& text) {
    std::string t = text;
    return e::DB_Zeichensatz(false, t) == 0;
}

std::string Trimmen(const std::string& text) {
    const auto a = text.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

std::string Auffuellen(const std::string& text, std::size_t breite) {
    std::size_t zeichen = 0, i = 0;
    while (i < text.size() && zeichen < breite) {
        const auto b = static_cast<unsigned char>(text[i]);
        i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        ++zeichen;
    }
    std::string s = text.substr(0, std::min(i, text.size()));
    s.append(breite - zeichen, ' ');
    return s;
}

std::string RechtsTrimmen(const std::string& text) {
    const auto b = text.find_last_not_of(' ');
    return b == std::string::npos ? "" : text.substr(0, b + 1);
}

long ZahlWert(const std::string& text) { return static_cast<long>(ZahlWertDezimal(text)); }

double ZahlWertDezimal(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '.')) ++j;
    return dbf_engine::ZahlLesen(std::string_view(text).substr(i, j - i));
}

std::string MitNullen(long n, int stellen) {
    std::string s = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(s.size()) < stellen) s.insert(0, static_cast<std::size_t>(stellen) - s.size(), '0');
    return n < 0 ? "-" + s : s;
}

bool NurZiffern(const std::string& text, std::size_t stellen) {
    if (text.size() != stellen) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace db
