// Read access to the food database: foods of a group, groups of an area, standard amount and unit
// of a food, and the checks whether a food is in use.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Maske;
class Liste;
}  // namespace platform

namespace db {

// Field numbers of a food table row (a dish row holds its name and group elsewhere) and of a group
// table row, for the routines that read rows by number.
namespace nahrungsfelder {
inline constexpr int F_INDEX = 1, F_GRUPPE = 2, F_NAMEN = 3, F_BLSINDEX = 4, F_MENGE = 5, F_EINHEIT = 43;
inline constexpr int F_KOMB_NAMEN = 2, F_KOMB_GRUPPE = 6;
inline constexpr int F_UNTERGRU = 2;  // group table
}  // namespace nahrungsfelder

// Screen tags whose amount fields LeseNahrungsmittel leaves alone.
inline constexpr const char* TAG_EIGENE_NAHRUNG = "BLS_Erfassen";
inline constexpr const char* TAG_PERSDB = "PersDB";

// Fields of a screen read or written here.
inline constexpr const char* FELD_NAHRUNGSMITTEL = "Nahrungsmittel";  // the food chosen
inline constexpr const char* FELD_MENGE = "Menge";                    // standard amount in g
inline constexpr const char* FELD_ANZAHL = "Anzahl";                  // quantity
inline constexpr const char* FELD_EINHEIT = "Einheit";                // unit name

inline constexpr const char* EINHEIT_PORTION = "Portion";

// "7" in BLS tables and the combination area, "7 " in personal tables.
std::string GruppenSchluessel(int gruppe, int bereich, bool bls);
// A key whose first character is not a digit belongs to a BLS entry; seven digits mark an own food.
bool IstBLSSchluessel(const std::string& schluessel);

// The translation of the keys the starter foods carried before they took their BLS 4.0 codes.
inline constexpr const char* ALTINDEX_TABELLE = "altindex.dbf";  // ALT C7, NEU C7, BEREICH N2
inline constexpr const char* ALTINDEX_INDEX = "altindex.ndx";    // on ALT
// The key a former starter key of area `bereich` became; every other key comes back unchanged, also
// when the program directory has no translation table. Diaries, dishes and personal databases
// written with former keys are never rewritten: their keys are translated where they are looked up.
std::string AktuellerSchluessel(int bereich, const std::string& schluessel);

void LeseNahrungsmittel(platform::Maske& maske, platform::Liste& liste, int gruppe, int bereich, bool bls);
void KombiGruppen(platform::Liste& liste);
void ListeGruppen(platform::Maske& maske, platform::Liste& liste, int bereich, int modus);
// The unit names of the units table from its second record on (list position p is record p + 2).
void ListeEinheiten(platform::Liste& liste);
void MengeUndEinheitEintragen(platform::Maske& maske, int bereich, int modus);
long SucheEigendefNa(int bereich, const std::string& name);
long GruppeExistiert(int bereich, bool bls, const std::string& name);
// The diary names (eight digits) of every data file in DATEN, the current one first.
std::vector<std::string> Tagebuecher();
// Whether a live diary row of any data file / a live dish uses the food (message shown). Also true
// when a table could not be read through (49 shown): a deletion must not go ahead then.
bool ExistiertErfNaInPers(const std::string& schluessel);
bool ExistiertErfNaInKomb(const std::string& schluessel);
// Fields 3, 4, 5 and 7 of the combination row.
bool ExistiertEigendefNa(const std::string& nahrungsm, const std::string& mengen, const std::string& gramm,
                         const std::string& bereiche, const std::string& name);
long GerichtExistiert(const std::string& name);

}  // namespace db
