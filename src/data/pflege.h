// Food and group maintenance: own foods stored in a BLS area, deletion of foods, taking a BLS food over
// into a personal area, new groups, deletion of groups with their foods and the renumbering after it.
//
// Every operation is one change through the journal "NAHRUNG.SPJ" in BLSII (data/journal.h): the
// files of the area are copied aside first, so a failure or a dead process leaves the area as it was
// before. The counters in vitanor.ini ("AktIndex", "Geloeschte Saetze") are written after the change
// is done: one left behind is harmless, since a key already taken is skipped and a counter only times
// the next reorganisation.
//
// Group keys: the food tables' GRUPPE field and the group index always take GruppenSchluessel ("7"
// in BLS areas and the combination area, "7 " in personal areas), the form the listing of a group
// seeks; the group indexes the program ships hold numeric keys, which compare by value.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/katalog.h"
#include "data/tagebuch.h"

namespace db {

// The journal of the food tables; undone before each change and at start-up.
inline constexpr const char* NAHRUNG_JOURNAL = "NAHRUNG.SPJ";
bool NahrungWiederherstellen();

// The change of one or more areas' files (table, indexes, group table) and, when `memo` is set, the
// combination memo, run through the food tables' journal. `aendern` writes after the files were
// copied aside; false or a throw puts them back.
bool BereichAendern(const std::vector<const Bereichspfade*>& bereiche, bool memo,
                    const std::function<bool()>& aendern);

// Adds `anzahl` to the "Geloeschte Saetze" counter of the area (11: "Kombination").
void ZaehleGeloeschte(int bereich, long anzahl);

// The value pages of the own-food entry screen: status text, and per row its label and nutrient.
// A row without a label is locked; the trace-element page keeps selenium, chromium and molybdenum
// (18, 21, 22) in rows 4, 7 and 8, locked, since only ranges are known of them.
struct Erfassungszeile {
    const char* beschriftung;
    int stoff;  // nutrient number; 0 for an empty row
};
struct Erfassungsseite {
    int status;  // status text shown when the page is chosen
    std::array<Erfassungszeile, 9> zeilen;
};
inline constexpr int ERFASSUNG_ZEILEN = 9;
inline constexpr std::array<Erfassungsseite, 5> ERFASSUNGSSEITEN = {{
    {28, {{{"Vitamin A:", 23}, {"Vitamin D:", 24}, {"Vitamin E:", 25}, {"Vitamin K:", 26},
           {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}}},
    {29, {{{"Vitamin B1:", 27}, {"Vitamin B2:", 28}, {"Niacin:", 29}, {"Vitamin B6:", 30}, {"Folsäure:", 31},
           {"Pantothensäure:", 32}, {"Biotin:", 33}, {"Vitamin B12:", 34}, {"Vitamin C:", 35}}}},
    {23, {{{"Calcium:", 9}, {"Magnesium:", 10}, {"Natrium:", 11}, {"Kalium:", 12}, {"Phosphor:", 13},
           {"", 0}, {"", 0}, {"", 0}, {"", 0}}}},
    {25, {{{"Eisen:", 14}, {"Fluor:", 15}, {"Jod:", 16}, {"Zink:", 17}, {"", 18}, {"Kupfer:", 19},
           {"Mangan:", 20}, {"", 21}, {"", 22}}}},
    {24, {{{"Wasser:", 8}, {"Energie:", 1}, {"Eiweiß:", 2}, {"Fett:", 3}, {"Kohlenhydrate:", 4},
           {"Cholesterin:", 5}, {"Ballaststoffe:", 6}, {"m. u. Fettsäuren:", 7}, {"Purin:", 37}}}},
}};

// Page (1..5) and row (0..8) of the own-food entry screen showing the value that made the last
// NeuesNahrungsmittelSpeichern fail.
extern int FehlerSeite;
extern int FehlerZeile;

// A nutrient as the own-food entry needs it: table field, conversion factor, display name.
struct Naehrstoffangabe {
    std::string feld;
    int faktor = 1;
    std::string name;
};
using Naehrstoffangaben = std::array<Naehrstoffangabe, 38>;

struct EigenesNahrungsmittel {
    std::string name;
    int gruppe = 1;             // group number (list position + 1)
    std::string menge;          // standard amount as typed
    int einheitPosition = 0;    // position in the unit list (the units table's record = position + 2)
    std::array<double, 38> werte{};  // per 100 g in display units, by nutrient number
};

// The name an own food is stored under: cut to 56 characters, trimmed, followed by " ***".
std::string EigenerNahrungsmittelname(const std::string& name);

// NeuesNahrungsmittelSpeichern: stores `n` in BLS area `bereich` under the key after "AktIndex".
bool NeuesNahrungsmittelSpeichern(const EigenesNahrungsmittel& n, int bereich, const Naehrstoffangaben& stoffe);

// What LoescheNahrungsmittel needs of the open screens.
struct OffeneMasken {
    // True when the planning screen is open and lists the food of this name.
    std::function<bool(const std::string& name)> inPlanung;
    // Day lists (with their day) whose entries of the food go to their removed entries.
    std::vector<std::pair<Tagesliste*, std::int32_t>> tageslisten;
};

// LoescheNahrungsmittel: deletes the food `name` of `bereich` (catalogue by `bls`). From the own-food
// screen (`maskenTag` TAG_EIGENE_NAHRUNG) a BLS key, and a food a diary day or a dish uses, are
// refused with their messages.
bool LoescheNahrungsmittel(const std::string& maskenTag, int bereich, const std::string& name, bool bls,
                           OffeneMasken& offen);

// LoescheBLSIINa: marks the food deleted without checks and counts it; keys stay until the
// reorganisation.
bool LoescheBLSIINa(const std::string& name, int bereich);

// UebernehmeNa: the BLS food `name` of `blsBereich` into personal area `persBereich`, group `gruppe`.
// True when taken over (or when the user cancelled the duplicate question).
bool UebernehmeNa(const std::string& name, int blsBereich, int persBereich, int gruppe);

// The live foods of BLS group `gruppe` of `blsBereich`, in the order of its group index, taken over
// one by one (UebernehmeNa) into personal area `persBereich`, group `persGruppe`; `fortschritt` hears
// of each before (`fertig` of `anzahl` done). Stops at the first food refused. A row read past the
// table's end (113) stops it as well and reorganises the BLS area when the automatic setting is on.
bool UebernehmeGruppe(
    int blsBereich, int gruppe, int persBereich, int persGruppe,
    const std::function<void(const std::string& name, long fertig, long anzahl)>& fortschritt);

// NeueGruppe: appends a group and returns its number; 0 on failure.
int NeueGruppe(const std::string& name, int bereich, bool bls);
// Its step for callers inside a change of their own: appends the group to `p`'s group table and index
// and returns its number; raises on failure.
int GruppeAnfuegen(const Bereichspfade& p, const std::string& name);

// LoescheGruppe: deletes group `gruppe` (asking first when it has foods, which go with it) and
// renumbers the later groups and their foods.
bool LoescheGruppe(const std::string& maskenTag, int bereich, int gruppe, bool bls);

// The parts of LoescheGruppe, for callers inside a change of their own (files open by nobody).
// LoescheAlleNaZuGruppe gives the number of foods marked deleted, -1 when refused.
long LoescheAlleNaZuGruppe(const std::string& maskenTag, int bereich, int gruppe, bool bls);
void ReorgGruppen(int bereich, int gruppe, bool bls);

}  // namespace db
