// The .NDX file: a B-tree of 512-byte pages mapping fixed-length keys to table record numbers.
//
// FILE. Page n lies at offset n x 512. Page 0 is the header, the tree pages follow. All numbers are
// little-endian. A page at or beyond the end of the file reads as an empty page (0 keys): a new index
// has a root page 1 that was never written.
//
// HEADER (page 0)
//   OFFSET SIZE  MEANING
//        0    4  root page number (>= 1)
//        4    4  next free page number = pages in use, header included (>= 2)
//        8    4  not used
//       12    2  key length in bytes, 1..100 (8 for numeric keys)
//       14    2  maximum keys per page = 508 \ entry size (accepted: 4..42)
//       16    2  key type: 0 character, 1 numeric (IEEE double)
//       18    2  entry size = key length rounded up to a multiple of 4, plus 8 (accepted: 12..108)
//       20    1  change counter, incremented by every insertion and deletion of a locking handle
//       21    1  0
//       22    1  damage mark: anything but 0 makes the index unusable (155)
//       23    1  unique flag: 1 = duplicate keys not allowed
//       24  488  key expression (at most 220 characters used), NUL padded
//
// PAGE
//   OFFSET SIZE  MEANING
//        0    4  number of keys k (at most the maximum of the header)
//        4  k*E  entries of entry size E, in ascending order of (key, record number)
//   4 + k*E   4  inner pages only: the rightmost child pointer (first 4 bytes of entry slot k + 1);
//                the rest of that slot is written as zero bytes (readers take a record number there)
//   The rest of the page is not significant (written as blanks).
//
// ENTRY
//   OFFSET SIZE  MEANING
//        0    4  child page: 0 in a leaf; in an inner page the page holding the keys <= this key
//        4    4  record number: >= 1 in leaves; 0 in inner entries, as dBASE writes them (entries
//                read from other tools' files may carry one)
//        8    L  key: character keys as bytes (ordered by byte value), numeric keys as a double
//    8 + L    -  padding up to E, not significant
//
// A page is an inner page when it has keys and the child pointer of its first entry is not 0.
// In an inner page the key of entry i is the largest key of the subtree of its child; everything in
// the subtree of child i + 1 (or of the rightmost pointer) is greater, or equal with a greater record
// number. The tree is at most 25 levels deep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/common/engine.h"

namespace dbf_engine::ndx {

inline constexpr std::size_t SEITE = 512;
inline constexpr int MAX_TIEFE = 25;
inline constexpr int MAX_LAENGE = 100;
inline constexpr std::size_t MAX_AUSDRUCK = 220;
using Seite = std::array<std::uint8_t, SEITE>;

// Header offsets.
inline constexpr std::size_t K_WURZEL = 0;
inline constexpr std::size_t K_FREI = 4;
inline constexpr std::size_t K_LAENGE = 12;
inline constexpr std::size_t K_MAXIMUM = 14;
inline constexpr std::size_t K_TYP = 16;
inline constexpr std::size_t K_EINTRAG = 18;
inline constexpr std::size_t K_ZAEHLER = 20;
inline constexpr std::size_t K_SCHADEN = 22;
inline constexpr std::size_t K_EINDEUTIG = 23;
inline constexpr std::size_t K_AUSDRUCK = 24;

// Entry offsets.
inline constexpr std::size_t E_KIND = 0;
inline constexpr std::size_t E_SATZ = 4;
inline constexpr std::size_t E_SCHLUESSEL = 8;

inline constexpr int eintragGroesse(int laenge) { return (laenge + 3) / 4 * 4 + 8; }
inline constexpr int maxSchluessel(int eintrag) { return 508 / eintrag; }

// The header in memory; the bytes it does not name are kept as read.
struct Kopf {
    Seite roh{};

    std::uint32_t wurzel() const { return le32(&roh[K_WURZEL]); }
    std::uint32_t frei() const { return le32(&roh[K_FREI]); }
    int laenge() const { return le16(&roh[K_LAENGE]); }
    int maximum() const { return le16(&roh[K_MAXIMUM]); }
    bool numerisch() const { return le16(&roh[K_TYP]) == 1; }
    int typ() const { return le16(&roh[K_TYP]); }
    int eintrag() const { return le16(&roh[K_EINTRAG]); }
    std::uint8_t zaehler() const { return roh[K_ZAEHLER]; }
    std::uint8_t schaden() const { return roh[K_SCHADEN]; }
    bool eindeutig() const { return roh[K_EINDEUTIG] == 1; }

    void setzeWurzel(std::uint32_t v) { setzeLe32(&roh[K_WURZEL], v); }
    void setzeFrei(std::uint32_t v) { setzeLe32(&roh[K_FREI], v); }
    void setzeZaehler(std::uint8_t v) { roh[K_ZAEHLER] = v; }
};

// Checks that a header read from a file describes a page layout this engine can walk safely:
// 0 or 120. (The damage mark and the root are checked separately.)
inline int layoutPruefen(const Kopf& k) {
    const int e = k.eintrag(), m = k.maximum(), l = k.laenge();
    if (e < 12 || e > 108 || e % 4 != 0 || m < 4 || m > 42) return F_NDX_KOPF;
    if (l < 1 || l > MAX_LAENGE || l + 8 > e || (k.numerisch() && l != 8)) return F_NDX_KOPF;
    // k entries plus the rightmost pointer must fit in the page.
    if (4 + static_cast<std::size_t>(m) * static_cast<std::size_t>(e) + 4 > SEITE) return F_NDX_KOPF;
    return F_KEIN;
}

// The root must be a tree page below the next free page.
inline int wurzelPruefen(const Kopf& k) {
    return k.wurzel() < 1 || k.frei() < 2 || k.wurzel() >= k.frei() ? F_NDX_KOPF : F_KEIN;
}

inline int kopfPruefen(const Kopf& k) {
    const int f = layoutPruefen(k);
    return f != F_KEIN ? f : wurzelPruefen(k);
}

// Access to the entries of one page of a given layout. Entry numbers are 1-based; slot k + 1 of an
// inner page holds the rightmost pointer.
class Layout {
public:
    Layout() = default;
    explicit Layout(const Kopf& k)
        : laenge_(k.laenge()), eintrag_(k.eintrag()), maximum_(k.maximum()), numerisch_(k.numerisch()) {}

    int laenge() const { return laenge_; }
    int eintrag() const { return eintrag_; }
    int maximum() const { return maximum_; }
    bool numerisch() const { return numerisch_; }

    std::size_t versatz(int i) const { return 4 + static_cast<std::size_t>(i - 1) * eintrag_; }
    static std::uint32_t anzahl(const Seite& s) { return le32(&s[0]); }
    static void setzeAnzahl(Seite& s, std::uint32_t k) { setzeLe32(&s[0], k); }
    std::uint32_t kind(const Seite& s, int i) const { return le32(&s[versatz(i) + E_KIND]); }
    void setzeKind(Seite& s, int i, std::uint32_t v) const { setzeLe32(&s[versatz(i) + E_KIND], v); }
    std::uint32_t satz(const Seite& s, int i) const { return le32(&s[versatz(i) + E_SATZ]); }
    const std::uint8_t* schluessel(const Seite& s, int i) const { return &s[versatz(i) + E_SCHLUESSEL]; }
    std::uint8_t* eintragZeiger(Seite& s, int i) const { return &s[versatz(i)]; }
    const std::uint8_t* eintragZeiger(const Seite& s, int i) const { return &s[versatz(i)]; }
    // Inner page: it has keys and its first child pointer is set. An empty page counts as a leaf.
    bool innen(const Seite& s) const { return anzahl(s) > 0 && kind(s, 1) != 0; }

private:
    int laenge_ = 0;
    int eintrag_ = 12;
    int maximum_ = 0;
    bool numerisch_ = false;
};

inline double leDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void setzeLeDouble(std::uint8_t* p, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace dbf_engine::ndx
