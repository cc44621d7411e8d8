// The personal data file (".fod") and the tables it owns: creating a new data file with its diary,
// day table and personal database "Standard", opening one, and deleting a person.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/plattform.h"

namespace db {

inline constexpr int MaxDatendateien = 10;

// Results of DB_ERSTELLEN besides 0 and 61 (disk full): every further failure has been shown.
inline constexpr int ERSTELLEN_ALLE_NAMEN_BELEGT = 34;
inline constexpr int ERSTELLEN_GEMELDET = 220;

struct Personendaten {
    std::string Vorname;
    std::string Nachname;
    std::string Geburtsdatum;
    std::string Gewicht;
    std::string Groesse;
    std::string Geschlecht;
    std::string KoerperlicheArbeit;
};

// The forty lines of a new data file.
std::vector<std::string> DatendateiZeilen(const Personendaten& p, const std::string& tagebuchName,
                                          long persDB, const platform::Datum& heute);

// Creates the diary and day tables for AktuelleDatenbank (another free name when it is taken, noted
// in `datendatei`) and personal database "Standard" from the template; `persDB` receives its number.
// With `vorhandeneDB` set, that database of the diary is used instead and nothing is registered.
// `inhaber` is the new person ("Nachname Vorname"), who is not loaded yet; without it, the loaded one.
// Returns 0, 61 (disk full) or one of the results above.
int DB_ERSTELLEN(const std::string& datendatei, long& persDB, long vorhandeneDB = 0,
                 const std::optional<std::string>& inhaber = std::nullopt);

// The whole sequence of a new data file at `pfad`: diary name, tables, "Anzahl", the file itself
// and "Aktuelle Datei". True when the file exists afterwards; on failure nothing of it is left.
bool NeueDatendatei(platform::Maske& maske, const std::string& pfad, const Personendaten& person);

// Deletes the data file, its diary and day files and its personal databases; marks the catalogue
// for compaction at the next start. False when refused or failed (message shown).
bool LoeschePerson(const std::string& pfad);

}  // namespace db
