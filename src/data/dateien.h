// File copy, deletion and existence tests of the data layer. They go through the engine's file system
// seam, so names are found without regard to case and tests can make any step fail.
#pragma once

#include <string>
#include <vector>

namespace db {

// True when the file (or a file matching a pattern with "*" and "?") exists.
bool DateiVorhanden(const std::string& pfad);

// Copies a file, replacing the target: the copy is written to the target's name + KOPIE_ENDUNG and
// renamed over it, so a failed copy leaves the old target. Throws Laufzeitfehler with 53 (source
// missing), 61 (disk full), 75 (source and target are one file) or the file system's error.
inline constexpr const char* KOPIE_ENDUNG = ".$$$";
void KopiereDatei(const std::string& von, const std::string& nach);

// Deletes one file; false when it did not exist.
bool LoescheDatei(const std::string& pfad);

// Deletes the files of `verzeichnis` whose names match `muster` (DOS pattern, no directory part).
// Returns how many were deleted.
int LoescheDateien(const std::string& verzeichnis, const std::string& muster);

// Writes a text file line by line (CR LF after each line), replacing an existing one. Throws
// Laufzeitfehler (61 disk full, ...); on failure the old file (or none) is left as it was.
void SchreibeTextdatei(const std::string& pfad, const std::vector<std::string>& zeilen);
// The same for bytes as they are.
void SchreibeDatei(const std::string& pfad, const std::string& bytes);

}  // namespace db
