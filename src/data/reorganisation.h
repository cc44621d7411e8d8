// Reorganisation: the compactions that remove the rows deletions only marked, and the hooks through
// which reads that ran past a table's end start them.
//
// Every compaction is built beside the table (a copy compacted in place, its indexes built anew from
// empty) and swapped in with its indexes through the journal of the files' folder (DateienErsetzen):
// a failure or a killed process at any point leaves the table and its indexes as they were, and the
// next trigger, which first undoes a swap left behind, does the whole job again.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace db {

inline constexpr int TAGEBUCH = 0;  // "area" of the diary table of the current data file

struct ReorgHaken {
    std::function<void(int bereich, bool bls)> bereich;  // ReorgBLSIIDB
    std::function<void()> tagebuch;                      // ReorgPersDB
};
ReorgHaken& Reorganisation();

// After a read reported 113 and the routine has closed its files: reorganises the table when the
// automatic setting is on, then clears LeseStatus. The read helpers mark the table and the data
// routines call this through ReorganisiereVorgemerkte (db.h).
void ReorganisiereNachLesefehler(int bereich, bool bls);

// Compactions that have succeeded so far: a reader holding record numbers from before reads again.
long Verdichtungen();

// The modeless waiting window the screens register at start-up (none in tests and tools).
struct Wartefenster {
    std::function<void()> zeigen, schliessen;
};
Wartefenster& ReorgWartefenster();

// Compacts the diary table of the current data file and rebuilds its index. False when it failed
// (reported with 55; the files are as before).
bool ReorgPersDB();
// Compacts an area's food table (BLS or personal catalogue) and rebuilds its name, key and group
// indexes. False when it failed (reported with 55; the files are as before).
bool ReorgBLSIIDB(int bereich, bool bls);

// The compaction itself: the live rows of `tabelle` moved together in record order, each index of
// `indexe` built from empty with the key its expression names (fields joined by "+"), everything
// swapped in through `journal`. Raises on failure (reported); the files are then as before.
void Kompaktieren(const std::string& journal, const std::string& tabelle, const std::vector<std::string>& indexe);

// Installs ReorgPersDB and ReorgBLSIIDB as the hooks (start-up).
void ReorganisationAnmelden();

}  // namespace db
