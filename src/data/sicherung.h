// A person in one file: the backup ("Datensicherung") is a zip holding the data file, the diary and
// day tables with index and memo, the person's personal databases, and a manifest ("manifest.ini")
// with the format, the program version, the diary name, the personal databases (number and name, i.e.
// their catalogue rows) and size and SHA-256 of every file.
//
// A backup comes from outside: reading it refuses names that are absolute, contain "..", or are not
// exactly the files the manifest must list, damaged or truncated zips, wrong sizes or checksums, a
// newer format, and tables that do not pass the engine's check. Restoring works on copies and swaps
// them in at the end through the day save's journal, so it happens completely or not at all.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace db {

inline constexpr int SICHERUNG_FORMAT = 1;
inline constexpr const char* SICHERUNG_MANIFEST = "manifest.ini";
inline constexpr const char* SICHERUNG_DATENDATEI = "person.fod";

struct Sicherungsgrenzen {
    std::uint64_t datei = std::uint64_t{256} << 20;   // bytes of one file
    std::uint64_t gesamt = std::uint64_t{1} << 30;    // bytes of all files together
    std::size_t persDB = 30;                          // personal databases (60 files each)
};

struct Sicherung {
    int format = 0;
    std::string programm;    // "Vitanor 0.1.0"
    std::string erstellt;    // "dd.mm.yyyy hh:mm"
    std::string tagebuch;    // diary name, eight digits
    std::string person;      // "first name last name", for the dialog
    std::string datendatei;  // the data file's name when it was saved
    std::vector<std::pair<std::string, std::string>> persDB;  // number (five digits) and name
    std::map<std::string, std::string> dateien;               // name in the zip -> bytes
};

// SHA-256 of `daten` as 64 lower-case hex digits.
std::string Sha256(const std::string& daten);

// The names the manifest of `s` must list (besides itself): data file, diary, day table, and the
// sixty files of each personal database.
std::vector<std::string> SicherungDateinamen(const Sicherung& s);

// The manifest of `s` (sizes and checksums of its files) and the zip bytes of the backup.
std::string SicherungManifest(const Sicherung& s);
std::string SicherungPacken(const Sicherung& s);
// A zip of the given files in this order (names in UTF-8).
std::string ZipPacken(const std::vector<std::pair<std::string, std::string>>& dateien);

// Reads a backup from zip bytes: the manifest and every file, with names, sizes and checksums
// checked. "" when sound, else the message that says what is wrong.
std::string SicherungLesen(const std::string& zip, Sicherung& aus, const Sicherungsgrenzen& grenzen = {});

// Writes every file of `s` below `verzeichnis` (as "N_" + its bare name) and runs the engine's check
// over each table with its indexes and memo, and checks the data file names the backup's diary. ""
// when sound, else the message.
std::string SicherungPruefen(const Sicherung& s, const std::string& verzeichnis);

// The backup of the current person (data file, diary, personal databases) written to `ziel`. False
// after a failure that has been shown; a partly written file is removed.
bool SicherungErstellen(const std::string& ziel);

// Reads and checks the backup file `pfad` completely; nullopt after the refusal has been shown.
std::optional<Sicherung> SicherungOeffnen(const std::string& pfad);

struct Einspielziel {
    // true: over the person whose data file is `datendatei` (its diary name must be the backup's, and
    // no other running program may have it loaded);
    // false: as a new person, `datendatei` being a file that does not exist yet.
    bool ueberschreiben = false;
    std::string datendatei;
};

// Restores a backup read by SicherungOeffnen. Everything is checked and prepared on copies before
// the first file is replaced. True when done; false after a refusal or failure that has been shown,
// with the program directory as it was.
bool SicherungEinspielen(const Sicherung& s, const Einspielziel& ziel);

// After a restore cut short (a crash, a kill): undoes its half-replaced files and removes its work
// files. Runs at start-up and before every restore.
void SicherungAufraeumen();

// The work directory of restores below the program directory, and the journal of the swap.
std::string SicherungArbeitsverzeichnis();
std::string SicherungJournal();

}  // namespace db
