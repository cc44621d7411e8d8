#include "engine/dbf/datum.h"

#include <cstdio>
#include <vector>

namespace dbf_engine {
namespace {

bool istSchaltjahr(int j) { return (j % 4 == 0 && j % 100 != 0) || j % 400 == 0; }

bool gueltig(const Kalendertag& t) {
    constexpr int kTage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.jahr < 1 || t.jahr > 9999 || t.monat < 1 || t.monat > 12 || t.tag < 1) return false;
    const int max = kTage[t.monat - 1] + (t.monat == 2 && istSchaltjahr(t.jahr) ? 1 : 0);
    return t.tag <= max;
}

bool nurZiffern(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Splits at one kind of separator; empty when the text mixes separators or has none.
std::vector<std::string> teile(const std::string& s, char& trenner) {
    trenner = 0;
    std::vector<std::string> t(1);
    for (char c : s) {
        if (c == '.' || c == '/' || c == '-') {
            if (trenner && c != trenner) return {};
            trenner = c;
            t.emplace_back();
        } else {
            t.back() += c;
        }
    }
    return trenner ? t : std::vector<std::string>{};
}

}  // namespace

std::optional<Kalendertag> datumLesen(const std::string& text) {
    Kalendertag t;
    if (text.size() == 8 && nurZiffern(text)) {
        t = {std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2))};
        return gueltig(t) ? std::optional(t) : std::nullopt;
    }
    char trenner = 0;
    auto teil = teile(text, trenner);
    if (teil.size() != 3) return std::nullopt;
    for (const auto& p : teil)
        if (!nurZiffern(p) || p.size() > 4) return std::nullopt;
    if (teil[0].size() == 4 && trenner == '-') {
        if (teil[1].size() > 2 || teil[2].size() > 2) return std::nullopt;
        t = {std::stoi(teil[0]), std::stoi(teil[1]), std::stoi(teil[2])};
    } else {
        if (teil[0].size() > 2 || teil[1].size() > 2 || (teil[2].size() != 2 && teil[2].size() != 4))
            return std::nullopt;
        int jahr = std::stoi(teil[2]);
        if (teil[2].size() == 2) jahr += jahr < 30 ? 2000 : 1900;
        t = {jahr, std::stoi(teil[1]), std::stoi(teil[0])};
    }
    return gueltig(t) ? std::optional(t) : std::nullopt;
}

std::string datumFeld(const Kalendertag& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.jahr, t.monat, t.tag);
    return buf;
}

std::array<std::uint8_t, 3> kopfDatum(const Kalendertag& t) {
    return {static_cast<std::uint8_t>(t.jahr % 100), static_cast<std::uint8_t>(t.monat),
            static_cast<std::uint8_t>(t.tag)};
}

std::string aenderungText(const std::array<std::uint8_t, 3>& b) {
    // Read as other xBase readers do: we store the year mod 100, tools that count from 1900 store 126
    // for 2026, and both must come out as 2026, not 1926.
    const unsigned jahr = b[0] < 80 ? 2000u + b[0] : 1900u + b[0];
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02u-%02u-%04u", unsigned{b[1]}, unsigned{b[2]}, jahr);
    return buf;
}

}  // namespace dbf_engine
