// The B-tree algorithms of the index over an abstract page source: descent, steps, insertion with
// page splits, deletion, an ordered walk and the integrity check. ndx.cpp supplies the pages (its
// cache over the file); the algorithms never touch a file themselves.
//
// Every walk is bounded: a descent by the depth limit (25 levels) and by the path (a page already on
// the path is a cycle), a step by the number of pages the source can hold, a full walk and the check
// by visiting each page at most once. A page number is valid when 1 <= n < next free page.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ndx/ndx_format.h"

namespace dbf_engine::ndx {

class SeitenQuelle {
public:
    virtual ~SeitenQuelle() = default;
    // Page `nr`; a page beyond the end of the file is an empty page.
    virtual int holen(std::uint32_t nr, Seite& s) = 0;
    // The same without a copy; the page stays valid until the next call to the source.
    virtual int ansehen(std::uint32_t nr, const Seite*& s) = 0;
    virtual int ablegen(std::uint32_t nr, const Seite& s) = 0;
    // The header in memory changed (root or next free page) and must reach the file before any
    // existing page refers to a new one.
    virtual int kopfAblegen() = 0;
    // An upper bound of the pages that can hold entries (pages in the file and in the cache).
    virtual int seitenGrenze(std::uint64_t& grenze) = 0;
};

// A key as the caller gives it: text for character keys, its numeric value for numeric ones.
struct Suchwert {
    std::string_view text;
    double zahl = 0;
};

struct Ebene {
    std::uint32_t seite = 0;
    int pos = 0;  // 1-based; k + 1 = rightmost pointer (inner) or past the last entry (leaf)
    bool innen = false;
    bool geladen = true;  // false: an inner page a descent only looked at; `daten` is not it
    Seite daten{};
};

struct Pfad {
    int tiefe = 0;                             // 0: no current path
    std::array<Ebene, MAX_TIEFE + 1> ebene{};  // levels 1..tiefe, 1 = root
    Ebene& operator[](int i) { return ebene[static_cast<std::size_t>(i)]; }
    const Ebene& operator[](int i) const { return ebene[static_cast<std::size_t>(i)]; }
};

// Comparison of a search key with a stored key: < 0, 0, > 0. Character keys by byte value, where a
// shorter text that starts the stored key is smaller; numeric keys by value.
inline int vergleicheSchluessel(const Layout& lay, const Suchwert& such, const std::uint8_t* schluessel) {
    if (lay.numerisch()) {
        const double d = leDouble(schluessel);
        return such.zahl < d ? -1 : (such.zahl > d ? 1 : 0);
    }
    const std::size_t l = static_cast<std::size_t>(lay.laenge());
    const std::size_t n = std::min(such.text.size(), l);
    const int c = n ? std::memcmp(such.text.data(), schluessel, n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return such.text.size() < l ? -1 : (such.text.size() > l ? 1 : 0);
}

class Baum {
public:
    Baum(Kopf& kopf, SeitenQuelle& quelle, Pfad& pfad)
        : kopf_(kopf), lay_(kopf), quelle_(quelle), pfad_(pfad) {}

    // Descends from the root for the direction codes -3 (exact: key and record number), -2 (first),
    // 0 (first entry >= key), 2 (last) and 3 (first entry > key). The path ends in a leaf at the
    // entry found, or past its last entry. `doppelt` is set when code -3 met an entry with an equal
    // key next to the place found. 0, 120 (root), 123 (empty page), 155 (damaged) or an I/O error.
    int absteigen(int code, const Suchwert& such, std::uint32_t satznr, bool& doppelt);

    // Steps to the next / previous entry: 0, 123 at the end (path unchanged), 155 or an I/O error
    // (path dropped).
    int weiter();
    int zurueck();

    bool positioniert() const { return pfad_.tiefe > 0; }
    // The leaf position is past its last entry (or the page is empty).
    bool hinterEnde() const {
        if (pfad_.tiefe == 0) return true;
        const Ebene& e = pfad_[pfad_.tiefe];
        return e.pos < 1 || e.pos > static_cast<int>(Layout::anzahl(e.daten));
    }
    // The entry at the leaf position (only when not hinterEnde()).
    const std::uint8_t* schluessel() const {
        return lay_.schluessel(pfad_[pfad_.tiefe].daten, pfad_[pfad_.tiefe].pos);
    }
    std::uint32_t satz() const { return lay_.satz(pfad_[pfad_.tiefe].daten, pfad_[pfad_.tiefe].pos); }

    // Inserts `eintrag` (entry size bytes, child 0) before the leaf position of the path left by
    // absteigen(-3). Splits as needed; drops the path.
    int einfuegen(const std::uint8_t* eintrag);
    // Removes the leaf entry at the path position (found by absteigen(-3)); drops the path.
    int loeschen();

private:
    int seiteHolen(int ebene, std::uint32_t nr);
    int letzterSatz(std::uint32_t nr, int ebene, std::uint32_t& satz);
    int position(const Seite& s, bool innen, int ebene, int code, const Suchwert& such, std::uint32_t satznr,
                 int& pos);
    int vergleiche(const Seite& s, bool innen, int i, int ebene, int code, const Suchwert& such,
                   std::uint32_t satznr, int& c);
    int laden(int l);
    int pruefeVerweis(std::uint32_t nr, int ebene) const;
    int verbrauchen(std::uint64_t& budget, bool& bekannt);

    Kopf& kopf_;
    Layout lay_;
    SeitenQuelle& quelle_;
    Pfad& pfad_;
};

// Visits every leaf entry in order; stops early when `besuch` returns false. Each page is visited
// once: a page met twice, a bad pointer or an overfull page gives 155.
using Besuch = std::function<bool(const std::uint8_t* schluessel, std::uint32_t satz)>;
int durchlaufen(const Kopf& kopf, SeitenQuelle& quelle, const Besuch& besuch);

// Builds the tree of an empty index bottom up: the entries (entry size bytes each, child 0, in
// strictly ascending order of key and record number) fill leaves from page `erste` on, each inner
// level follows the one below, the root comes last; then root and next free page are set in `kopf`.
// Inner entries carry the largest key of their subtree and record number 0, as insertion writes
// them. `ablegen` receives the pages in ascending page order. 0 or the error of `ablegen`.
using SeitenAblage = std::function<int(std::uint32_t nr, const Seite& s)>;
int bauen(Kopf& kopf, std::uint32_t erste, const std::vector<const std::uint8_t*>& eintraege,
          const SeitenAblage& ablegen);

struct Pruefung {
    std::vector<std::string> probleme;  // empty: the tree is sound
    std::uint64_t eintraege = 0;
    int tiefe = 0;
    std::uint32_t seiten = 0;  // pages reachable from the root
};

// Checks the header and the whole tree: page numbers, key counts, depth, order of the entries within
// and across pages, separators against their subtrees, uniqueness. Never stops at the first problem
// unless the structure below it cannot be walked.
Pruefung pruefen(const Kopf& kopf, SeitenQuelle& quelle);

}  // namespace dbf_engine::ndx
