// Personal databases: numbered sets of food and group tables (areas 1..10) and the catalogue table
// that lists them (PersDBTabelle with indexes on number, name, person and name + person).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Maske;
class Liste;
}  // namespace platform

namespace db {

// Creation modes of add_persdb.
inline constexpr int PERSDB_VORLAGE = -1;  // copy the template database 00001 (new data file)
inline constexpr int PERSDB_LEER = 0;      // create empty tables
inline constexpr int PERSDB_IMPORT = 2;    // copy from the export descriptor in ImportDeskriptor

// Path of the export descriptor chosen for an import (kept by the main window's import command).
extern std::string ImportDeskriptor;

long FreiePersDBNr();
// Creates the files of personal database `nr` for diary `person` under `name` and registers it.
// Returns 0, or the failure number after everything was shown (61 disk full: the files are gone).
// `inhaber` is the owner recorded in the catalogue ("Nachname Vorname"); without it, the loaded person.
int add_persdb(long nr, const std::string& person, const std::string& name, int modus,
               const std::optional<std::string>& inhaber = std::nullopt);
bool persdb_exist(const std::string& name);
// The number of the current diary's database `name`, 0 when it has none (no message).
long PersDBNummer(const std::string& name);
long persdb_nr_zu_name(const std::string& name);
std::string persdb_name_zu_nr(long nr);
bool persdb_change_name(const std::string& neu, const std::string& alt);
bool persdb_delete(const std::string& name);
bool ImportPersDB(const std::string& name);
// Writes the four-line descriptor `deskriptor` and copies the sixty files of the current diary's
// database `name` beside it. False after a message; a failed export leaves none of its files.
bool ExportPersDB(const std::string& name, const std::string& deskriptor);
// False when the compaction failed (reported): the catalogue is then to be compacted again.
bool ReorgPersDBKatalog();
void ListePersDB(platform::Maske& maske, platform::Liste& liste);

// The six files of an area of a personal database, in copy order: letter and extension.
struct PersDBDatei {
    char buchstabe;
    const char* endung;
};
inline constexpr PersDBDatei PERSDB_DATEIEN[] = {{'d', ".DBF"}, {'n', ".NDX"}, {'g', ".NDX"},
                                                 {'i', ".NDX"}, {'b', ".DBF"}, {'r', ".NDX"}};

// Removes the catalogue row `satz` (already read as `roh`) with its four keys; used by LoeschePerson.
void EntfernePersDBZeile(long satz);
// Removes personal database `nr` (never the template): its catalogue row, as far as registered, and
// its files. Throws Laufzeitfehler.
void EntfernePersDB(long nr);

// Appends a catalogue row for database `nr` of diary `person` with its four keys; `inhaber` is the
// owner's "last name first name".
void RegistrierePersDB(long nr, const std::string& person, const std::string& name, const std::string& inhaber);

// Number (five digits) and name of every live catalogue row of diary `person`. Raises on failure.
std::vector<std::pair<std::string, std::string>> PersDBsDerPerson(const std::string& person);

}  // namespace db
