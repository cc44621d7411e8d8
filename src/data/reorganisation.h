// The reorganisation the data routines start when a read runs past a table's end (read status 113).
// The reorganisation module installs the real compactions at start-up; until then nothing happens.
#pragma once

#include <functional>

namespace db {

inline constexpr int TAGEBUCH = 0;  // "area" of the diary table of the current data file

struct ReorgHaken {
    std::function<void(int bereich, bool bls)> bereich;  // ReorgBLSIIDB
    std::function<void()> tagebuch;                      // ReorgPersDB
};
ReorgHaken& Reorganisation();

// After a read reported 113 and the routine has closed its files: reorganises the table when the
// automatic setting is on, then clears LeseStatus.
void ReorganisiereNachLesefehler(int bereich, bool bls);

}  // namespace db
