// Import of the official BLS 4.0 data spreadsheet into the ten food areas.
//
// Reading: columns are found by component code (the header text before the first blank) and their
// unit in "[...]" is checked; a sheet that is not the BLS 4.0 data sheet is refused before anything
// is written. Writing: new tables and indexes are built beside the old ones and replace them through
// the journal of the day save, so a failure or a killed process leaves the old tables in place.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db::xlsx {
class Mappe;
struct Zelle;
}  // namespace db::xlsx

namespace db::bls {

inline constexpr int ANZAHL_STOFFE = 37;
inline constexpr std::size_t NAMENSBREITE = 60;   // NAMEN of the food tables
inline constexpr std::size_t GRUPPENBREITE = 35;  // UNTERGRU of the group tables
inline constexpr int MIN_KOMPONENTEN = 138;       // components of the BLS 4.0 data sheet
inline constexpr const char* HERKUNFT = "BLS 4.0";
inline constexpr const char* QUELLENDATEI = "bls40.txt";  // in BLSII once imported: source and licence
inline constexpr const char* JOURNAL = "blsimport.SPJ";   // in BLSII while the tables are swapped

// Per nutrient 1..37 (index 0 unused): value per 100 g in the display unit; nullopt = not determined.
using Werte = std::array<std::optional<double>, ANZAHL_STOFFE + 1>;

struct Lebensmittel {
    std::string code;  // "BLS Code", 7 characters
    std::string name;  // "Lebensmittelbezeichnung" as in the sheet (UTF-8)
    Werte werte;
};

struct Blattinhalt {
    std::vector<Lebensmittel> lebensmittel;
    int komponenten = 0;                     // component value columns found
    long abgewiesen = 0;                     // rows without a usable code
    std::vector<std::string> abgewieseneCodes;  // the first of them
    std::array<long, ANZAHL_STOFFE + 1> fehlend{};  // values not determined, per nutrient
    long unbekannteMarken = 0;               // text cells that are neither a number nor a known marker
};

// What a value cell means: a number, "not determined" ("-", empty) or below a limit ("TR", "<LOD",
// "<LOQ", "<LOD or <LOQ", taken as 0). Unknown texts count as not determined; `unbekannt` tells.
std::optional<double> Zellwert(const xlsx::Zelle& zelle, bool* unbekannt = nullptr);

// Reads and checks the data sheet; throws xlsx::Fehler with a German message when it is refused.
Blattinhalt LeseBlatt(xlsx::Mappe& mappe, const std::function<void(double)>& fortschritt = {});

// Area 1..10 and subgroup ("B1": letter and second place) of a BLS code.
int BereichFuer(std::string_view code);
std::string Untergruppe(std::string_view code);
// German group name of a subgroup, at most 35 characters, unique within its area.
std::string UntergruppenName(std::string_view untergruppe);

// A BLS code as a food key: 7 characters, a capital letter, then capitals or digits; never "Z"
// (reserved for starter foods without a BLS counterpart).
bool GueltigerCode(std::string_view code);

// The name cut to `breite` characters at a word boundary where one lies in the last third, with
// characters code page 850 lacks replaced by their plain forms (non-breaking hyphen, dashes, quotes).
std::string KurzName(std::string_view name, std::size_t breite = NAMENSBREITE);

struct Zusammenfassung {
    std::array<long, 11> importiert{};  // per area 1..10
    std::array<long, 11> behalten{};    // foods kept (own, starter foods without BLS code, referenced)
    std::array<long, ANZAHL_STOFFE + 1> fehlend{};
    long abgewiesen = 0;
    long unbekannteMarken = 0;
    // Values beyond what their column stores, set to its largest value: "FIELD von CODE".
    std::vector<std::string> gekappt;
    // The summary as German lines for the user; `stoffname` names nutrient n (field names when empty).
    std::vector<std::string> zeilen(const std::function<std::string(int)>& stoffname = {}) const;
};

// Imports the spreadsheet into the BLS catalogue's areas 1..10 of the current program directory.
// Throws xlsx::Fehler (refused sheet) or Laufzeitfehler (files); the old tables then stay as they were.
// `fortschritt` receives the share done (0..1) and a status text.
Zusammenfassung ImportiereBLS(const std::string& xlsxPfad,
                              const std::function<void(double, const std::string&)>& fortschritt = {});

// Finishes a swap a failure or a killed process left behind (at start-up and before an import).
void ImportWiederherstellen();

// The source and licence text the Info dialog and help show once BLS 4.0 is imported; empty before.
std::string Quellenangabe();

// Test seam: called after each step of the swap with its number (a test may end the process there).
void SetzeTauschHaken(std::function<void(int)> haken);

}  // namespace db::bls
