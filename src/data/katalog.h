// The catalogue of every table, index and memo path of the program, and the data layer's global state
// that lives for the whole run.
//
// Two catalogues: the BLS catalogue (filled once at start-up from the program directory) and the
// personal catalogue (filled for the selected personal database). Food operations pick one by a flag;
// the combination area 11 always comes from the BLS catalogue.
#pragma once

#include <array>
#include <string>

#include "data/naehrstofffelder.h"
#include "data/text.h"
#include "shell/zustand.h"

namespace db {

inline constexpr int AnzahlBereiche = 10;  // food areas 1..10
using shell::KombinationBereich;           // the combination (dish) area
inline constexpr long MaxPersDBNr = 99999;
inline constexpr long VorlagePersDB = 1;  // the shipped template, copied for every new data file

inline constexpr const char* BLS_VERZEICHNIS = "BLSII";
inline constexpr const char* DATEN_VERZEICHNIS = "DATEN";

// The catalogue lives in the shell's global state; the data layer fills it.
using shell::Bereichspfade;
using Katalog = shell::Datenbankkatalog;

// Area names 1..10 (index 0 empty); the same for the BLS areas and those of every personal database.
extern const std::array<std::string, AnzahlBereiche + 1> Bereichsname;

inline Katalog& BLSKatalog() { return shell::global().blsKatalog; }
inline Katalog& PersKatalog() { return shell::global().persKatalog; }
inline const std::string& Programmpfad() { return shell::global().Programmverzeichnis; }
// The diary name of the current data file, eight digits.
inline std::string& AktuelleDatenbank() { return shell::global().vorgaben.AktuelleDatenbank; }

extern std::string AktuellePersDB;  // name of the selected personal database
extern bool PersDBNamenOk;          // success flag of the last InitPersDBNamen
// Read status of the last LeseDS / LeseDS_Vektor: 0, an engine code (113 = past the end) or -1
// (personal data missing: the food selection screen closes when next activated).
extern long LeseStatus;
extern int MengeSperre;  // 1 = MengeUndEinheitEintragen does nothing

// program path + "/BLSII/" + name, program path + "/DATEN/" + name.
std::string BLSPfad(const std::string& name);
std::string DatenPfad(const std::string& name);

// Fills the BLS catalogue from the program directory (start-up).
void InitBLSKatalog();

// Fills `k` with the personal database `nr`'s names. Refuses numbers outside 1..99999 (reported,
// catalogue unchanged, flag false).
bool InitPersDBNamen(long nr, Katalog& k);

// The catalogue for a food operation: BLS when `bls` is set or the area is the combination area.
const Katalog& KatalogFuer(int bereich, bool bls);
const Bereichspfade& Pfade(int bereich, bool bls);

// The day table's name: the diary name with "1" as first character.
std::string TagesName(const std::string& tagebuchName);

}  // namespace db
