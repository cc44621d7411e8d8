// Diary of a person: day numbers, the in-memory day list and the routines that load and save a day.
//
// A day number counts the days since 30 December 1899 (1 January 1900 is 2); it is the index key of the
// diary and the day table, written as decimal text without leading blanks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/plattform.h"

namespace db {

// Day number of a calendar date (proleptic Gregorian), valid for every date the program accepts.
constexpr std::int32_t Tageszahl(int jahr, int monat, int tag) {
    const int y = monat <= 2 ? jahr - 1 : jahr;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (monat + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + tag - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int32_t tageSeit1970 = era * 146097 + doe - 719468;
    return tageSeit1970 + 25569;   // 1 January 1970 is day 25569
}

constexpr std::int32_t Tageszahl(const platform::Datum& d) { return Tageszahl(d.jahr, d.monat, d.tag); }

constexpr platform::Datum DatumAusTageszahl(std::int32_t zahl) {
    const std::int32_t z = zahl - 25569 + 719468;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t doe = z - era * 146097;
    const std::int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int32_t mp = (5 * doy + 2) / 153;
    const int tag = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int jahr = static_cast<int>(yoe + era * 400 + (monat <= 2 ? 1 : 0));
    return platform::Datum{jahr, monat, tag};
}

constexpr bool Schaltjahr(int jahr) { return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0; }

constexpr int TageImMonat(int jahr, int monat) {
    constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monat == 2 && Schaltjahr(jahr) ? 29 : tage[monat - 1];
}

// One food of a day as the screens hold it until the day is saved.
struct TagesEintrag {
    std::string Mahlzeit;      // meal letter "F", "M", "Z" or "A"
    std::string Anzeige;       // display line
    std::string Name;          // food name (UTF-8)
    int Menge = 1;             // number of units 1..99
    double Einheit = 0;        // grams per unit 1..9999
    int Bereich = 1;           // food area 1..11
    std::int32_t SatzNr = 0;   // diary record; 0 = not stored yet
    int Quelle = 1;            // 1 = standard food database, 0 = personal
};

}  // namespace db
