// Integrity check of a table with its indexes and memo files: what `vitanor-db check` prints, and
// what tests and the reorganisation call before and after changing tables. Every file is opened
// read only; nothing is repaired.
#pragma once

#include <string>
#include <vector>

namespace dbf_engine {

struct IndexPruefung {
    std::string index;  // .NDX file
    std::string feld;   // the table field its keys are built from
};

struct MemoPruefung {
    std::string memo;  // .DBT file
    std::string feld;  // the memo field holding block numbers
};

struct PruefAuftrag {
    std::string tabelle;
    std::vector<IndexPruefung> indexe;
    std::vector<MemoPruefung> memos;
};

// The problems found, one UTF-8 line each (empty: everything is sound). Checked: the table opens with
// validation and holds every counted record; every record has a deletion byte " " or "*" and its
// date, numeric and logical fields hold values of their type; each index opens, its tree is in
// order and sound, every key points to a record whose field gives that key, and every record that
// is not marked deleted is found exactly once; every memo reference can be read.
std::vector<std::string> DB_Pruefen(const PruefAuftrag& auftrag);

// A numeric field's text as the format stores it: blank, or an optional sign, digits and at most one
// decimal point, blank padded.
bool IstZahlfeld(const std::string& feld);

}  // namespace dbf_engine
