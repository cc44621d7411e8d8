#include "data/text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/common/zahlen.h"
#include "engine/common/zeichensatz.h"
#include "shell/text.h"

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

std::string SchlichteZeichen(const std::string& text) {
    static const std::pair<std::string_view, std::string_view> ERSATZ[] = {
        {"\xE2\x80\x90", "-"},  {"\xE2\x80\x91", "-"},  {"\xE2\x80\x93", "-"},   {"\xE2\x80\x94", "-"},
        {"\xE2\x80\x98", "'"},  {"\xE2\x80\x99", "'"},  {"\xE2\x80\x9A", "'"},   {"\xE2\x80\x9C", "\""},
        {"\xE2\x80\x9D", "\""}, {"\xE2\x80\x9E", "\""}, {"\xC2\xA0", " "},       {"\xE2\x80\xAF", " "},
        {"\xE2\x80\xA6", "..."}, {"\xE2\x82\xAC", "EUR"}};
    const std::string_view t(text);
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < t.size();) {
        const auto* e = std::find_if(std::begin(ERSATZ), std::end(ERSATZ),
                                     [&](const auto& p) { return t.substr(i, p.first.size()) == p.first; });
        if (e == std::end(ERSATZ)) {
            s += t[i++];
        } else {
            s += e->second;
            i += e->first.size();
        }
    }
    return s;
}

std::string MemoTextZuOEM(const std::string& text, int& ersetzt) {
    std::string s = SchlichteZeichen(text);
    ersetzt = e::DB_Zeichensatz(false, s);
    return s;
}

std::string MemoTextLesen(const std::string& roh) {
    // Code page 850 text with umlauts is practically never valid UTF-8 (an umlaut byte would have to
    // follow a box-drawing or accented capital), so a valid non-ASCII sequence marks an old memo.
    const bool ascii =
        std::all_of(roh.begin(), roh.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && shell::istUtf8(roh)) return roh;
    return ZuANSI(roh);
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
