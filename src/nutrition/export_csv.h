// Export of a period of the diary for a dietitian: two CSV files in the form a spreadsheet on a
// German desktop opens directly (";" between fields, decimal comma, UTF-8 with byte-order mark, CR LF,
// a header line with nutrient names and units).
//
//   <stem>_Eintraege.csv  one line per diary entry: date, weekday, meal, food, count, grams per unit,
//                         grams, area, key and the entry's 37 nutrients in display units
//   <stem>_Tage.csv       one line per day with a day row: date, weight, note, then per nutrient the
//                         stored day total, the recommended value and the percentage
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nutrition/inhaltsstoffe.h"

namespace lib {

// One field of a line: quoted when it holds ";", a quote or a line break (quotes doubled). Text that
// begins like a formula ("=", "+", "-", "@") gets a leading apostrophe, so a note can never become a
// formula in the dietitian's spreadsheet.
std::string CsvText(const std::string& text);

// A number with the decimal comma and at most `dezimalen` decimals, trailing zeros dropped ("12,5",
// "3", "0,001"); independent of the process locale.
std::string CsvZahl(double wert, int dezimalen);

struct CsvDateien {
    std::string eintraege, tage;
};
// The two file names for what the user chose: a trailing ".csv" is dropped from the stem.
CsvDateien CsvNamen(const std::string& ziel);

// The lines of both files (without line ends; the first line of each starts with the byte-order
// mark) for the current person's diary from `von` to `bis`, with `soll` as the recommended values.
struct CsvExport {
    std::vector<std::string> eintraege, tage;
    int anzahlEintraege = 0, anzahlTage = 0;
};
CsvExport TagebuchCsv(std::int32_t von, std::int32_t bis, const Stoffwerte& soll);

// Writes both files for the current person with the recommended values loaded for it. False after a
// failure that has been shown; nothing is left half written.
bool ExportTagebuch(std::int32_t von, std::int32_t bis, const std::string& ziel, CsvExport* ergebnis = nullptr);

// For scripts: loads the data file `datendatei` read only (program directory from the settings file,
// recommended values without the calorie automatic) and exports as above. 0 done, 2 failure (told on
// stderr through the platform's default message box).
int ExportTagebuchAusDatei(const std::string& datendatei, const std::string& von, const std::string& bis,
                           const std::string& ziel);

}  // namespace lib
