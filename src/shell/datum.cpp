#include "shell/datum.h"

#include <charconv>
#include <cstdio>

namespace shell {
namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar (civil-from-days algorithm).
long tageSeitEpoche(int j, int m, int t) {
    j -= m <= 2;
    const long era = (j >= 0 ? j : j - 399) / 400;
    const long jahrDerEra = j - era * 400;
    const long tagDesJahres = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t - 1;
    const long tagDerEra = jahrDerEra * 365 + jahrDerEra / 4 - jahrDerEra / 100 + tagDesJahres;
    return era * 146097 + tagDerEra - 719468;
}

const long NULLPUNKT = tageSeitEpoche(1899, 12, 30);

bool schaltjahr(int j) { return (j % 4 == 0 && j % 100 != 0) || j % 400 == 0; }

std::optional<int> zahl(std::string_view s) {
    int wert = 0;
    auto [ende, fehler] = std::from_chars(s.data(), s.data() + s.size(), wert);
    if (fehler != std::errc{} || ende != s.data() + s.size() || s.empty()) return std::nullopt;
    return wert;
}

}  // namespace

long Tagesnummer(const platform::Datum& d) { return tageSeitEpoche(d.jahr, d.monat, d.tag) - NULLPUNKT; }

platform::Datum ausTagesnummer(long tage) {
    long z = tage + NULLPUNKT + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long tagDerEra = z - era * 146097;
    const long jahrDerEra = (tagDerEra - tagDerEra / 1460 + tagDerEra / 36524 - tagDerEra / 146096) / 365;
    const long tagDesJahres = tagDerEra - (365 * jahrDerEra + jahrDerEra / 4 - jahrDerEra / 100);
    const long mp = (5 * tagDesJahres + 2) / 153;
    const int tag = static_cast<int>(tagDesJahres - (153 * mp + 2) / 5 + 1);
    const int monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int jahr = static_cast<int>(jahrDerEra + era * 400 + (monat <= 2));
    return {jahr, monat, tag};
}

std::string Datumstext(const platform::Datum& d) {
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%02d.%02d.%04d", d.tag % 100, d.monat % 100, d.jahr % 10000);
    return puffer;
}

std::optional<platform::Datum> DatumLesen(std::string_view text) {
    const auto p1 = text.find('.');
    if (p1 == std::string_view::npos) return std::nullopt;
    const auto p2 = text.find('.', p1 + 1);
    if (p2 == std::string_view::npos) return std::nullopt;
    const auto t = zahl(text.substr(0, p1)), m = zahl(text.substr(p1 + 1, p2 - p1 - 1)),
               j = zahl(text.substr(p2 + 1));
    if (!t || !m || !j) return std::nullopt;
    // Only a two-digit year is completed; "0001" is the year 1, as written.
    const std::string_view jahrText = text.substr(p2 + 1);
    const int jahr = jahrText.size() <= 2 ? *j + 1900 : *j;
    if (*m < 1 || *m > 12 || jahr < 1 || jahr > 3000) return std::nullopt;
    static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int letzter = *m == 2 && schaltjahr(jahr) ? 29 : tage[*m - 1];
    if (*t < 1 || *t > letzter) return std::nullopt;
    return platform::Datum{jahr, *m, *t};
}

}  // namespace shell
