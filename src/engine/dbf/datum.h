// Dates in tables: date fields are stored "YYYYMMDD" (or blank); the header holds the last update as
// three bytes (year mod 100, month, day).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dbf_engine {

struct Kalendertag {
    int jahr = 0, monat = 0, tag = 0;
};

// Interprets a date as the German locale writes it: day first "21.12.2026", "21.12.26", "1.2.2026",
// also with "/" or "-"; the ISO form "2026-12-21"; and the stored form "20261221". Two-digit years
// 00..29 are 2000..2029, 30..99 are 1930..1999. Nothing else, and no impossible day, is a date.
std::optional<Kalendertag> datumLesen(const std::string& text);

// "YYYYMMDD".
std::string datumFeld(const Kalendertag& t);

// The header bytes of a day, and the "MM-DD-YYYY" text DBF_Info reports for header bytes (a stored
// year below 80 is 2000 + year, any other 1900 + year, as other xBase readers take it).
std::array<std::uint8_t, 3> kopfDatum(const Kalendertag& t);
std::string aenderungText(const std::array<std::uint8_t, 3>& bytes);

}  // namespace dbf_engine
