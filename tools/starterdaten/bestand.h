// Every table of the shipped data as plain values: file names, field layouts, indexes and records.
// Nothing here touches a file; tabellen.h writes these through the engine.
//
// Layout choices where the program leaves them open:
// - Food tables (areas 1..10): 43 fields. 1 INDEX C7, 2 GRUPPE N2, 3 NAMEN C60, 4 HERKUNFT C10 (origin
//   of the values: "BLS 4.0" for a food keyed by its BLS code, else "Vitanor"), 5 MENGE N4 (grams of one unit), 6..42 the 37 nutrients in catalogue
//   order (N8 for the nutrients stored in the smaller unit, N9.3 for the others), 43 EINHEIT C3 (code
//   of the units table).
// - The group numbers of the food tables (GRUPPE), of the combination table (UGRUPPE) and of the BLS
//   and combination group tables (HAUPTGRU) are N2 fields with numeric indexes, so that "7" and "07"
//   find the same group and no other. The personal tables keep the character keys of their fixed
//   layout ("7 "). Gruppe.dbf has the layout of the combination group table.
// - Units table: CODE C3, NAME C15; index on CODE.
// - Combination table: fields 4 and 5 are ANZAHL C90 and GRAMM C150; NAHRUNGSM C240 and OGRUPPE C90
//   hold 30 components.
// - Catalogue of personal databases: PERSDBNR C5, NAME C30, PERSON C8, STATUS C1 ("0"), INHABER C61.
//   The template database 1 is registered as "Standard" for the diary name 00000000, which no data
//   file ever gets, so no person sees it in his list.
// - Translation of former keys (BLSII/altindex.dbf): ALT C7, NEU C7, BEREICH N2; unique index on ALT.
#pragma once

#include <string>
#include <vector>

#include "quellen.h"

namespace starterdaten {

struct IndexDef {
    std::string datei;        // relative to the program directory
    std::vector<int> felder;  // key = these fields' stored texts, in order (1-based field numbers)
    bool numerisch = false;
    bool eindeutig = false;
};

struct TabellenDef {
    std::string datei;                // relative to the program directory
    std::vector<std::string> felder;  // field definitions as DBF_Anlegen takes them
    std::vector<IndexDef> indexe;
    std::string memo;  // memo file, "" without; the memo field holds the memo's text
    int memoFeld = 0;
};

// Field values 1..n in UTF-8 (index 0 unused); numbers as decimal text.
using Satz = std::vector<std::string>;

struct Tabelle {
    TabellenDef def;
    std::vector<Satz> saetze;
};

// A reference table of data/referenz: field definitions one per line, CSV with the field names.
struct Referenz {
    std::string felderDatei, csvDatei;  // relative to the data directory
    TabellenDef def;                    // without fields: they come from the .felder file
};
std::vector<Referenz> referenzTabellen();
// Reads a reference table's sources into a table; throws QuellenFehler when a CSV column is no field.
Tabelle referenzLesen(const std::string& datenVerzeichnis, const Referenz& referenz);

// All tables built from checked sources, in a fixed order.
std::vector<Tabelle> bestand(const Quellen& quellen);

// The field name of a field definition such as "NUMERIC(8,FETT)" or "MEMO(TEXT)".
std::string feldName(const std::string& definition);
// The key expression of an index: its fields' names joined by "+" ("NAME+PERSON").
std::string schluesselAusdruck(const TabellenDef& tabelle, const IndexDef& index);

// The stored text of a nutrient value: value × divisor, with no or three decimals.
std::string gespeicherterWert(double wert, int divisor);

}  // namespace starterdaten
