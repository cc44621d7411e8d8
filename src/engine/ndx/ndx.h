// dBASE III compatible indexes (.NDX): a B-tree of 512-byte pages from fixed-length keys to record
// numbers. The caller builds every key (character keys in code page 850, of exactly the key length;
// numeric keys as number text) and inserts and deletes keys itself: the engine evaluates no key
// expression and does not follow table changes. The byte layout is documented in ndx_format.h, the
// tree's invariants and write order in baum.cpp.
//
// Every operation takes the index handle `h` (a slot number, 0 = not open) and `fehler`, sets
// `fehler` to 0 or an error number of fehler.h, and never throws.
//
// Handle states: free -> open (header in memory) -> positioned (after a successful search or step)
// -> closed. An insertion or deletion keeps the last position but marks it for re-finding, so the
// next step continues from the entry last returned (122 if that entry was deleted).
//
// All open indexes share one page cache of MAXBUFS pages, owned by the index used last. With the
// deferred-write flag (4) changed pages reach the file when they leave the cache, when another index
// takes the cache, and at close; otherwise every change is written at once. Shared and deny-write
// handles lock the whole file for each operation, re-read the header and start with an empty cache.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dbf_engine {

// Open (action 0), create (1: new, 2: over an existing file) or empty for re-indexing (3).
// Create: `eindeutig` 1 = unique, `ausdruck` the key expression (at most 220 characters), `laenge`
// the key length 1..100 (8 for numeric keys), `numerisch` non-zero = numeric keys. All of them and
// `typ` (0 character, 1 numeric) are returned as stored. A name without "." gets ".NDX".
void NDX_Oeffnen(int& h, int& fehler, const std::string& name, int& typ, int& eindeutig,
                 std::string& ausdruck, int& laenge, int& numerisch, int modus);

// Search or step; `schluessel` and `satznr` receive the entry found (restored on error):
//    0  first entry >= schluessel; character keys: 122 unless it starts with schluessel
//    1  next entry (123 at the end)          -1  previous entry (123 at the beginning)
//    2  last entry                           -2  first entry
//    3  first entry > schluessel (123 when there is none)
//   -3  exact search for schluessel and satznr: 0 or 122
// Numeric keys are returned as number text (with a leading blank for non-negative values after a
// search, without after a step; schluessel itself when its value is the one found).
void NDX_Positionieren(int h, int& fehler, std::string& schluessel, std::int32_t& satznr, int richtung);

// Inserts (schluessel, satznr). Present already: nothing changes, 0. Unique index and the key is
// present with another record: 124. 105 read only, 113 satznr < 1, 125 wrong character key length.
void NDX_Einfuegen(int h, int& fehler, const std::string& schluessel, std::int32_t satznr);

// Removes (schluessel, satznr): 122 when it is not in the index, 105 read only.
void NDX_Loeschen(int h, int& fehler, const std::string& schluessel, std::int32_t satznr);

// Fills an index with many entries at once, as re-indexing does: `quelle` supplies them in any order
// (key as for NDX_Einfuegen, record number) and returns false after the last. An empty index is
// built bottom up: the entries are sorted, leaves written full and the inner levels above them, the
// header last (with immediate writes at once, deferred at close); one that holds entries gets each
// entry inserted. Errors as NDX_Einfuegen (124 for a duplicate key of a unique index, 125, 113),
// checked before anything is written; an entry given twice is stored once. 7 when memory runs out.
using NDX_Quelle = std::function<bool(std::string& schluessel, std::int32_t& satznr)>;
void NDX_Aufbauen(int h, int& fehler, const NDX_Quelle& quelle);

// Writes pending pages and the header, closes; `h` becomes 0. A failed write is reported, and the
// handle is closed all the same.
void NDX_Schliessen(int& h, int& fehler);

// Index handles still free (of MAXNDXS), so that callers keeping indexes open can stay within them.
int NDX_FreieHandles();

// ---------------------------------------------------------------------------------------------
// For tools and integrity checks.

struct NDX_Info {
    int laenge = 0;
    bool numerisch = false;
    bool eindeutig = false;
    std::string ausdruck;
    std::uint32_t wurzel = 0;
    std::uint32_t seiten = 0;  // next free page (header included)
    int maximum = 0;           // keys per page
};
void NDX_Kopfdaten(int h, int& fehler, NDX_Info& info);

// Calls `besuch` for every entry in key order (keys as NDX_Positionieren returns them after a step)
// until it returns false. Visits each page once; a damaged tree ends the walk with 155. Leaves the
// current position alone.
void NDX_Durchlaufen(int h, int& fehler,
                     const std::function<bool(const std::string& schluessel, std::int32_t satznr)>& besuch);

// Checks the header and the whole tree (page numbers, key counts, depth, order of all entries,
// separators, uniqueness). Returns the problems found, each naming the page and entry; empty when
// the index is sound. `fehler` reports only a bad handle.
std::vector<std::string> NDX_Pruefen(int h, int& fehler);

}  // namespace dbf_engine
