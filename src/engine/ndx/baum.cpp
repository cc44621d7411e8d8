// Invariants the write paths keep (and pruefen() checks):
//   1. Entries of a page are in strictly ascending order of (key, record number).
//   2. The key of an inner entry is >= every key of its child's subtree and <= every key to its
//      right; this engine keeps it equal to the largest key of the subtree. Inner entries carry
//      record number 0, as dBASE III writes them (other readers take a record number there for a
//      value of its own); comparisons then use the last record of the subtree.
//   3. No page other than the root is empty, and an inner page has at least one key: an inner page
//      left with only its rightmost pointer is bypassed, which makes that subtree one level
//      shallower. Leaves may therefore lie at different depths (never deeper than 25 levels).
//   4. Page numbers only grow: a new page is the next free page, pages are never given back.
//
// Write order with immediate writes, so that a failure part way leaves a tree that still opens and
// finds every entry it held before (deferred writes reach the file at close, the header last):
//   insertion:  new pages, then the header (next free page, root), then the changed existing pages
//               from the top down. Until the old page of a split is rewritten it still holds all its
//               entries, and the new pages are reachable only once the parent names them.
//   deletion:   changed pages from the bottom up, then the header (root). A separator may for a
//               moment be larger than its subtree, which searches tolerate; a page dropping out of
//               the tree is unlinked by its parent and not written at all.
#include "engine/ndx/baum.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

namespace dbf_engine::ndx {
namespace {

int vergleicheZahl(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int vergleicheSatz(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Stored key against stored key.
int vergleicheGespeichert(const Layout& lay, const std::uint8_t* a, const std::uint8_t* b) {
    if (lay.numerisch()) return vergleicheZahl(leDouble(a), leDouble(b));
    const int c = std::memcmp(a, b, static_cast<std::size_t>(lay.laenge()));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void seiteLeeren(Seite& s) { s.fill(0x20); }

// The slot after the last of `n` entries: the pointer, and zero bytes for the rest of the slot as far
// as the page holds it (readers of inner pages take that slot's record number as well).
void schlussSlot(const Layout& lay, Seite& s, int n, std::uint32_t zeiger) {
    const std::size_t v = lay.versatz(n + 1);
    std::memset(&s[v], 0, std::min(static_cast<std::size_t>(lay.eintrag()), SEITE - v));
    setzeLe32(&s[v], zeiger);
}

// Writes `n` entries from `liste` plus the pointer after them into a fresh page.
void seiteBauen(const Layout& lay, Seite& s, const std::uint8_t* liste, int n, std::uint32_t zeiger) {
    seiteLeeren(s);
    Layout::setzeAnzahl(s, static_cast<std::uint32_t>(n));
    std::memcpy(&s[4], liste, static_cast<std::size_t>(n) * static_cast<std::size_t>(lay.eintrag()));
    schlussSlot(lay, s, n, zeiger);
}

}  // namespace

int Baum::pruefeVerweis(std::uint32_t nr, int ebene) const {
    if (ebene > MAX_TIEFE || nr < 1 || nr >= kopf_.frei()) return F_INDEX_DEFEKT;
    for (int i = 1; i < ebene; ++i)
        if (pfad_[i].seite == nr) return F_INDEX_DEFEKT;
    return F_KEIN;
}

// Reads page `nr` into path level `ebene` and checks its key count.
int Baum::seiteHolen(int ebene, std::uint32_t nr) {
    if (int f = pruefeVerweis(nr, ebene)) return f;
    Ebene& e = pfad_[ebene];
    if (int f = quelle_.holen(nr, e.daten)) return f;
    if (Layout::anzahl(e.daten) > static_cast<std::uint32_t>(lay_.maximum())) return F_INDEX_DEFEKT;
    e.seite = nr;
    e.innen = lay_.innen(e.daten);
    e.pos = 0;
    e.geladen = true;
    return F_KEIN;
}

// Record number of the last entry of the rightmost leaf below page `nr`: what an inner entry with
// record number 0 stands for.
int Baum::letzterSatz(std::uint32_t nr, int ebene, std::uint32_t& satz) {
    for (int tiefe = ebene; tiefe <= MAX_TIEFE; ++tiefe) {
        if (nr < 1 || nr >= kopf_.frei()) return F_INDEX_DEFEKT;
        const Seite* seite = nullptr;
        if (int f = quelle_.ansehen(nr, seite)) return f;
        const Seite& s = *seite;
        const std::uint32_t k = Layout::anzahl(s);
        if (k > static_cast<std::uint32_t>(lay_.maximum())) return F_INDEX_DEFEKT;
        if (!lay_.innen(s)) {
            satz = k ? lay_.satz(s, static_cast<int>(k)) : 0;
            return F_KEIN;
        }
        nr = lay_.kind(s, static_cast<int>(k) + 1);
    }
    return F_INDEX_DEFEKT;
}

int Baum::vergleiche(const Seite& s, bool innen, int i, int ebene, int code, const Suchwert& such,
                     std::uint32_t satznr, int& c) {
    if (code == -2 || code == 2) {  // every entry counts as greater (first) or smaller (last)
        c = code == -2 ? -1 : 1;
        return F_KEIN;
    }
    c = vergleicheSchluessel(lay_, such, lay_.schluessel(s, i));
    if (c == 0 && code == 3) c = 1;
    if (c == 0 && code == -3) {
        std::uint32_t r = lay_.satz(s, i);
        if (innen && r == 0)
            if (int f = letzterSatz(lay_.kind(s, i), ebene + 1, r)) return f;
        c = vergleicheSatz(satznr, r);
    }
    return F_KEIN;
}

namespace {

// Byte order of the first `n` bytes, compared eight at a time (the keys of a page differ late:
// names share their first letters).
int vergleicheBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
    }
    for (; n > 0; ++a, ++b, --n)
        if (*a != *b) return *a < *b ? -1 : 1;
    return 0;
}

// Codes 0 and 3 on character keys: no record number takes part, so the search compares the text
// with the stored keys directly. The first entry with key >= text (code 0) or > text (code 3).
int zeichenPosition(const Layout& lay, const Seite& s, int k, std::string_view text, bool gleichGroesser) {
    const std::size_t l = static_cast<std::size_t>(lay.laenge());
    const std::size_t n = std::min(text.size(), l);
    const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
    // The text against an entry whose first n bytes equal it: shorter is smaller, longer greater.
    const int gleich = text.size() < l ? -1 : (text.size() > l ? 1 : (gleichGroesser ? 1 : 0));
    int lo = 1, hi = k + 1;
    while (lo < hi) {
        const int mitte = lo + (hi - lo) / 2;
        int c = vergleicheBytes(t, lay.schluessel(s, mitte), n);
        if (c == 0) c = gleich;
        if (c <= 0)
            hi = mitte;
        else
            lo = mitte + 1;
    }
    return lo;
}

}  // namespace

// The first entry that is >= the search key (k + 1 when all are smaller), by binary search over the
// ordered entries.
int Baum::position(const Seite& s, bool innen, int ebene, int code, const Suchwert& such,
                   std::uint32_t satznr, int& pos) {
    const int k = static_cast<int>(Layout::anzahl(s));
    if ((code == 0 || code == 3) && !lay_.numerisch()) {
        pos = zeichenPosition(lay_, s, k, such.text, code == 3);
        return F_KEIN;
    }
    int lo = 1, hi = k + 1;
    while (lo < hi) {
        const int mitte = lo + (hi - lo) / 2;
        int c;
        if (int f = vergleiche(s, innen, mitte, ebene, code, such, satznr, c)) return f;
        if (c <= 0)
            hi = mitte;
        else
            lo = mitte + 1;
    }
    pos = lo;
    return F_KEIN;
}

// Inner pages are searched where the source holds them and only the leaf is copied into the path,
// so a seek touches each level's page once; a step that climbs loads the inner page then. Code -3
// compares record numbers through further pages (and precedes every change), so it copies all.
int Baum::absteigen(int code, const Suchwert& such, std::uint32_t satznr, bool& doppelt) {
    pfad_.tiefe = 0;
    if (kopf_.wurzel() < 1) return F_NDX_KOPF;
    std::uint32_t nr = kopf_.wurzel();
    for (int ebene = 1;; ++ebene) {
        Ebene& e = pfad_[ebene];
        const Seite* s = &e.daten;
        if (code == -3) {
            if (int f = seiteHolen(ebene, nr)) return f;
        } else {
            if (int f = pruefeVerweis(nr, ebene)) return f;
            if (int f = quelle_.ansehen(nr, s)) return f;
            // The binary search visits a few cache lines of the page one after the other; asked
            // for together, a page not in the processor's cache costs one wait instead of four.
            for (std::size_t b = 0; b < SEITE; b += 64) __builtin_prefetch(s->data() + b);
            if (Layout::anzahl(*s) > static_cast<std::uint32_t>(lay_.maximum())) return F_INDEX_DEFEKT;
            e.seite = nr;
            e.innen = lay_.innen(*s);
            e.pos = 0;
            e.geladen = !e.innen;
            if (e.geladen) {
                e.daten = *s;
                s = &e.daten;
            }
        }
        pfad_.tiefe = ebene;
        const int k = static_cast<int>(Layout::anzahl(*s));
        if (k == 0) return F_INDEX_ENDE;
        if (int f = position(*s, e.innen, ebene, code, such, satznr, e.pos)) return f;
        if (code == -3) {
            // An equal key, if the index holds one, is next to the place of (key, record number).
            for (int i : {e.pos - 1, e.pos})
                if (i >= 1 && i <= k && vergleicheSchluessel(lay_, such, lay_.schluessel(*s, i)) == 0)
                    doppelt = true;
        }
        if (!e.innen) {
            if (code == 2) e.pos = k;
            return F_KEIN;
        }
        nr = lay_.kind(*s, e.pos);
    }
}

// Copies the page of path level `l` when the descent only looked at it; 0 or as seiteHolen.
int Baum::laden(int l) {
    Ebene& e = pfad_[l];
    if (e.geladen) return F_KEIN;
    if (int f = quelle_.holen(e.seite, e.daten)) return f;
    const std::uint32_t k = Layout::anzahl(e.daten);
    // The page changed under the path only if the tree is damaged (every change drops the path).
    if (k > static_cast<std::uint32_t>(lay_.maximum()) || !lay_.innen(e.daten) ||
        e.pos > static_cast<int>(k) + 1)
        return F_INDEX_DEFEKT;
    e.geladen = true;
    return F_KEIN;
}

// One more page visited by a step; the first visit asks the source for its page bound.
int Baum::verbrauchen(std::uint64_t& budget, bool& bekannt) {
    if (!bekannt) {
        if (int f = quelle_.seitenGrenze(budget)) return f;
        budget += MAX_TIEFE + 2;
        bekannt = true;
    }
    return budget-- == 0 ? F_INDEX_DEFEKT : F_KEIN;
}

int Baum::weiter() {
    if (pfad_.tiefe == 0) return F_INDEX_ENDE;
    const int tiefeVorher = pfad_.tiefe;
    // Empty pages inside a damaged tree are skipped; the budget keeps that walk finite.
    std::uint64_t budget = 0;
    bool budgetBekannt = false;
    int l = pfad_.tiefe;
    for (;;) {
        if (int f = laden(l)) {
            pfad_.tiefe = 0;
            return f;
        }
        Ebene& e = pfad_[l];
        const int k = static_cast<int>(Layout::anzahl(e.daten));
        const int grenze = e.innen ? k + 1 : k;
        if (e.pos + 1 > grenze) {
            if (l == 1) {  // past the root: the end (the caller finds its last entry again)
                pfad_.tiefe = tiefeVorher;
                return F_INDEX_ENDE;
            }
            --l;
            continue;
        }
        ++e.pos;
        if (!e.innen) {
            pfad_.tiefe = l;
            return F_KEIN;
        }
        if (int f = verbrauchen(budget, budgetBekannt)) {
            pfad_.tiefe = 0;
            return f;
        }
        const std::uint32_t kind = lay_.kind(e.daten, e.pos);
        if (int f = seiteHolen(l + 1, kind)) {
            pfad_.tiefe = 0;
            return f;
        }
        ++l;
    }
}

int Baum::zurueck() {
    if (pfad_.tiefe == 0) return F_INDEX_ENDE;
    const int tiefeVorher = pfad_.tiefe;
    std::uint64_t budget = 0;
    bool budgetBekannt = false;
    int l = pfad_.tiefe;
    for (;;) {
        if (int f = laden(l)) {
            pfad_.tiefe = 0;
            return f;
        }
        Ebene& e = pfad_[l];
        if (e.pos - 1 < 1) {
            if (l == 1) {
                pfad_.tiefe = tiefeVorher;
                return F_INDEX_ENDE;
            }
            --l;
            continue;
        }
        --e.pos;
        if (!e.innen) {
            pfad_.tiefe = l;
            return F_KEIN;
        }
        if (int f = verbrauchen(budget, budgetBekannt)) {
            pfad_.tiefe = 0;
            return f;
        }
        const std::uint32_t kind = lay_.kind(e.daten, e.pos);
        if (int f = seiteHolen(l + 1, kind)) {
            pfad_.tiefe = 0;
            return f;
        }
        ++l;
        Ebene& c = pfad_[l];
        const int k = static_cast<int>(Layout::anzahl(c.daten));
        c.pos = c.innen ? k + 2 : k + 1;
    }
}

int Baum::einfuegen(const std::uint8_t* eintrag) {
    if (pfad_.tiefe == 0) return F_INDEX_DEFEKT;
    for (int l = 1; l <= pfad_.tiefe; ++l)
        if (int f = laden(l)) return f;
    const std::size_t E = static_cast<std::size_t>(lay_.eintrag());
    const int M = lay_.maximum();

    // Up to M + 1 entries plus the pointer after them.
    std::array<std::uint8_t, (42 + 1) * 108 + 4> liste;
    std::array<std::uint8_t, 108> neu;
    std::memcpy(neu.data(), eintrag, E);
    std::uint32_t folgeZeiger = 0;  // inner levels: the new page, placed right after the separator

    struct NeueSeite {
        std::uint32_t nr;
        Seite daten;
    };
    std::vector<NeueSeite> neueSeiten;
    int obersteGeaendert = pfad_.tiefe;  // changed existing pages: levels obersteGeaendert..tiefe
    const std::uint32_t freiVorher = kopf_.frei(), wurzelVorher = kopf_.wurzel();

    for (int l = pfad_.tiefe;; --l) {
        Ebene& e = pfad_[l];
        const int k = static_cast<int>(Layout::anzahl(e.daten));
        const int pos = std::clamp(e.pos, 1, k + 1);
        // The list: entries before pos, the new one, the rest, then the trailing pointer.
        std::uint8_t* z = liste.data();
        const std::uint8_t* alt = lay_.eintragZeiger(e.daten, 1);
        std::memcpy(z, alt, static_cast<std::size_t>(pos - 1) * E);
        std::memcpy(z + static_cast<std::size_t>(pos - 1) * E, neu.data(), E);
        std::memcpy(z + static_cast<std::size_t>(pos) * E, alt + static_cast<std::size_t>(pos - 1) * E,
                    static_cast<std::size_t>(k - pos + 1) * E + 4);
        const int n = k + 1;
        if (!e.innen) setzeLe32(z + static_cast<std::size_t>(n) * E, 0);
        // The pointer right after the separator (entry pos + 1's child, or the trailing pointer)
        // now leads to the new page.
        if (e.innen) setzeLe32(z + static_cast<std::size_t>(pos) * E, folgeZeiger);
        obersteGeaendert = l;

        if (n <= M) {
            seiteBauen(lay_, e.daten, z, n, le32(z + static_cast<std::size_t>(n) * E));
            break;
        }

        // Split.
        const std::uint32_t altNr = e.seite;
        NeueSeite rechts{kopf_.frei(), {}};
        kopf_.setzeFrei(kopf_.frei() + 1);
        int behalten;
        if (!e.innen) {
            behalten = M / 2 + 1;
            seiteBauen(lay_, rechts.daten, z + static_cast<std::size_t>(behalten) * E, n - behalten, 0);
            seiteBauen(lay_, e.daten, z, behalten, 0);
            std::memcpy(neu.data(), z + static_cast<std::size_t>(behalten - 1) * E, E);
        } else {
            behalten = M / 2;
            const std::uint8_t* trenn = z + static_cast<std::size_t>(behalten) * E;
            seiteBauen(lay_, rechts.daten, trenn + E, n - behalten - 1,
                       le32(z + static_cast<std::size_t>(n) * E));
            seiteBauen(lay_, e.daten, z, behalten, le32(trenn + E_KIND));
            std::memcpy(neu.data(), trenn, E);
        }
        setzeLe32(neu.data() + E_KIND, altNr);
        setzeLe32(neu.data() + E_SATZ, 0);  // inner entries carry record number 0, as dBASE writes them
        folgeZeiger = rechts.nr;
        neueSeiten.push_back(rechts);

        if (l == 1) {
            NeueSeite wurzel{kopf_.frei(), {}};
            kopf_.setzeFrei(kopf_.frei() + 1);
            seiteBauen(lay_, wurzel.daten, neu.data(), 1, rechts.nr);
            kopf_.setzeWurzel(wurzel.nr);
            neueSeiten.push_back(wurzel);
            break;
        }
    }

    const int tiefe = pfad_.tiefe;
    pfad_.tiefe = 0;
    for (const NeueSeite& s : neueSeiten)
        if (int f = quelle_.ablegen(s.nr, s.daten)) return f;
    if (kopf_.frei() != freiVorher || kopf_.wurzel() != wurzelVorher)
        if (int f = quelle_.kopfAblegen()) return f;
    for (int l = obersteGeaendert; l <= tiefe; ++l)
        if (int f = quelle_.ablegen(pfad_[l].seite, pfad_[l].daten)) return f;
    return F_KEIN;
}

int bauen(Kopf& kopf, std::uint32_t erste, const std::vector<const std::uint8_t*>& eintraege,
          const SeitenAblage& ablegen) {
    const Layout lay(kopf);
    const std::size_t E = static_cast<std::size_t>(lay.eintrag());
    const std::size_t M = static_cast<std::size_t>(lay.maximum());
    if (eintraege.empty()) return F_KEIN;
    struct Kind {
        std::uint32_t seite;
        const std::uint8_t* groesster;  // entry holding the largest key of the subtree
    };
    std::vector<Kind> ebene, darueber;
    std::uint32_t nr = erste;
    std::array<std::uint8_t, (42 + 1) * 108 + 4> liste;
    Seite s;

    // Leaves, full.
    for (std::size_t i = 0; i < eintraege.size(); i += M) {
        const std::size_t n = std::min(M, eintraege.size() - i);
        for (std::size_t j = 0; j < n; ++j) std::memcpy(liste.data() + j * E, eintraege[i + j], E);
        seiteBauen(lay, s, liste.data(), static_cast<int>(n), 0);
        if (int f = ablegen(nr, s)) return f;
        ebene.push_back({nr++, eintraege[i + n - 1]});
    }
    // Inner levels: up to M keys and the rightmost pointer, so M + 1 children a page. A last page
    // that would get a single child (no key) takes one from its neighbour.
    while (ebene.size() > 1) {
        darueber.clear();
        const std::size_t gruppe = M + 1;
        for (std::size_t i = 0; i < ebene.size();) {
            std::size_t n = std::min(gruppe, ebene.size() - i);
            const std::size_t rest = ebene.size() - i - n;
            if (rest == 1) --n;
            for (std::size_t j = 0; j + 1 < n; ++j) {
                std::uint8_t* z = liste.data() + j * E;
                std::memcpy(z, ebene[i + j].groesster, E);
                setzeLe32(z + E_KIND, ebene[i + j].seite);
                setzeLe32(z + E_SATZ, 0);  // inner entries carry record number 0, as dBASE writes them
            }
            seiteBauen(lay, s, liste.data(), static_cast<int>(n - 1), ebene[i + n - 1].seite);
            if (int f = ablegen(nr, s)) return f;
            darueber.push_back({nr++, ebene[i + n - 1].groesster});
            i += n;
        }
        ebene.swap(darueber);
    }
    kopf.setzeWurzel(ebene.front().seite);
    kopf.setzeFrei(nr);
    return F_KEIN;
}

int Baum::loeschen() {
    if (pfad_.tiefe == 0 || hinterEnde()) return F_SCHLUESSEL_FEHLT;
    for (int l = 1; l <= pfad_.tiefe; ++l)
        if (int f = laden(l)) return f;
    const std::size_t E = static_cast<std::size_t>(lay_.eintrag());
    std::vector<int> geaendert;  // levels to write, deepest first
    const std::uint32_t wurzelVorher = kopf_.wurzel();

    // What the level above must do for the page just handled.
    bool entfernen = true;        // remove the entry at the path position
    std::uint32_t neuesKind = 0;  // replace the pointer at the path position
    bool maxNeu = false;          // the subtree's largest entry changed to `maxEintrag`
    std::array<std::uint8_t, 108> maxEintrag;

    for (int l = pfad_.tiefe; l >= 1; --l) {
        Ebene& e = pfad_[l];
        Seite& s = e.daten;
        const int k = static_cast<int>(Layout::anzahl(s));
        const int pos = e.pos;
        if (pos < 1 || pos > k + (e.innen ? 1 : 0)) return F_INDEX_DEFEKT;

        if (entfernen) {
            entfernen = false;
            if (!e.innen) {
                std::memmove(lay_.eintragZeiger(s, pos), lay_.eintragZeiger(s, pos + 1),
                             static_cast<std::size_t>(k - pos) * E);
                Layout::setzeAnzahl(s, static_cast<std::uint32_t>(k - 1));
                schlussSlot(lay_, s, k - 1, 0);
                if (k - 1 == 0 && l > 1) {  // the leaf drops out: its parent unlinks it
                    entfernen = true;
                    maxNeu = false;
                    continue;
                }
                geaendert.push_back(l);
                maxNeu = pos == k && k > 1;
                if (maxNeu) std::memcpy(maxEintrag.data(), lay_.eintragZeiger(s, k - 1), E);
            } else {
                if (pos <= k) {
                    // The subtree of entry pos is gone; its separator goes with it.
                    std::memmove(lay_.eintragZeiger(s, pos), lay_.eintragZeiger(s, pos + 1),
                                 static_cast<std::size_t>(k - pos) * E + 4);
                    maxNeu = false;
                } else {
                    // The rightmost subtree is gone: entry k's child becomes the rightmost pointer and
                    // entry k, the largest of that subtree, becomes this page's largest entry.
                    std::memcpy(maxEintrag.data(), lay_.eintragZeiger(s, k), E);
                    maxNeu = true;
                }
                Layout::setzeAnzahl(s, static_cast<std::uint32_t>(k - 1));
                schlussSlot(lay_, s, k - 1, lay_.kind(s, k));
                if (k - 1 == 0) {
                    const std::uint32_t rest = lay_.kind(s, 1);
                    if (l == 1) {
                        kopf_.setzeWurzel(rest);
                        break;
                    }
                    neuesKind = rest;  // the page is bypassed
                    continue;
                }
                geaendert.push_back(l);
            }
            if (!maxNeu || l == 1) break;
            continue;
        }

        // The page below changed: new child pointer and/or new largest entry.
        if (neuesKind != 0) lay_.setzeKind(s, pos, neuesKind);
        neuesKind = 0;
        if (maxNeu && pos <= k) {
            std::memcpy(lay_.eintragZeiger(s, pos) + E_SATZ, maxEintrag.data() + E_SATZ, E - E_SATZ);
            setzeLe32(lay_.eintragZeiger(s, pos) + E_SATZ, 0);
            maxNeu = false;
        }
        geaendert.push_back(l);
        if (!maxNeu) break;
    }

    pfad_.tiefe = 0;
    for (int l : geaendert)
        if (int f = quelle_.ablegen(pfad_[l].seite, pfad_[l].daten)) return f;
    if (kopf_.wurzel() != wurzelVorher)
        if (int f = quelle_.kopfAblegen()) return f;
    return F_KEIN;
}

// ---------------------------------------------------------------------------------------------
// Ordered walk and integrity check: depth-first with an explicit stack, each page at most once.

namespace {

struct Rahmen {
    std::uint32_t nr;
    Seite daten;
    int k;
    bool innen;
    int naechstes;  // next slot to descend into (inner) or 0 (leaf, done)
};

}  // namespace

int durchlaufen(const Kopf& kopf, SeitenQuelle& quelle, const Besuch& besuch) {
    const Layout lay(kopf);
    std::unordered_set<std::uint32_t> gesehen;
    std::vector<Rahmen> stapel;
    stapel.reserve(MAX_TIEFE);
    auto betreten = [&](std::uint32_t nr) -> int {
        if (stapel.size() >= static_cast<std::size_t>(MAX_TIEFE) || nr < 1 || nr >= kopf.frei() ||
            !gesehen.insert(nr).second)
            return F_INDEX_DEFEKT;
        Rahmen r{nr, {}, 0, false, 1};
        if (int f = quelle.holen(nr, r.daten)) return f;
        const std::uint32_t k = Layout::anzahl(r.daten);
        if (k > static_cast<std::uint32_t>(lay.maximum())) return F_INDEX_DEFEKT;
        r.k = static_cast<int>(k);
        r.innen = lay.innen(r.daten);
        stapel.push_back(r);
        return F_KEIN;
    };
    if (int f = betreten(kopf.wurzel())) return f;
    while (!stapel.empty()) {
        Rahmen& r = stapel.back();
        if (!r.innen) {
            for (int i = 1; i <= r.k; ++i)
                if (!besuch(lay.schluessel(r.daten, i), lay.satz(r.daten, i))) return F_KEIN;
            stapel.pop_back();
            continue;
        }
        if (r.naechstes > r.k + 1) {
            stapel.pop_back();
            continue;
        }
        const std::uint32_t kind = lay.kind(r.daten, r.naechstes++);
        if (int f = betreten(kind)) return f;
    }
    return F_KEIN;
}

namespace {

class Pruefer {
public:
    Pruefer(const Kopf& kopf, SeitenQuelle& quelle) : kopf_(kopf), lay_(kopf), quelle_(quelle) {}

    Pruefung los() {
        if (kopf_.schaden() != 0)
            melden("Kopf: Schadensmarke gesetzt (Byte 22 = " + std::to_string(kopf_.schaden()) + ")");
        if (layoutPruefen(kopf_) != F_KEIN) {
            melden("Kopf: unzulässige Schlüssellänge, Eintragsgröße oder Schlüsselzahl je Seite");
            return std::move(ergebnis_);
        }
        if (wurzelPruefen(kopf_) != F_KEIN) {
            melden("Kopf: Wurzelseite " + std::to_string(kopf_.wurzel()) +
                   " außerhalb der belegten Seiten (" + std::to_string(kopf_.frei()) + ")");
            return std::move(ergebnis_);
        }
        seite(kopf_.wurzel(), 1, nullptr, nullptr);
        return std::move(ergebnis_);
    }

private:
    void melden(std::string text) {
        if (ergebnis_.probleme.size() < 1000) ergebnis_.probleme.push_back(std::move(text));
    }

    static std::string ort(std::uint32_t nr, int i = 0) {
        return "Seite " + std::to_string(nr) + (i ? ", Eintrag " + std::to_string(i) : "");
    }

    // (key, record) order of two stored entries; record 0 of an inner entry counts as "any".
    int vergleiche(const std::uint8_t* a, const std::uint8_t* b) const {
        const int c = vergleicheGespeichert(lay_, a + E_SCHLUESSEL, b + E_SCHLUESSEL);
        if (c != 0) return c;
        const std::uint32_t ra = le32(a + E_SATZ), rb = le32(b + E_SATZ);
        if (ra == 0 || rb == 0) return 0;
        return vergleicheSatz(ra, rb);
    }
    // a before b; with record 0 on either side equal keys may follow each other.
    bool kleiner(const std::uint8_t* a, const std::uint8_t* b) const {
        const int c = vergleiche(a, b);
        return c < 0 || (c == 0 && (le32(a + E_SATZ) == 0 || le32(b + E_SATZ) == 0));
    }

    // Page `nr` at `ebene`; its entries must lie in (unten, oben].
    void seite(std::uint32_t nr, int ebene, const std::uint8_t* unten, const std::uint8_t* oben) {
        if (ebene > MAX_TIEFE) {
            melden(ort(nr) + ": Baum tiefer als 25 Ebenen");
            return;
        }
        if (nr < 1 || nr >= kopf_.frei()) {
            melden(ort(nr) + ": Verweis außerhalb der belegten Seiten");
            return;
        }
        if (!gesehen_.insert(nr).second) {
            melden(ort(nr) + ": mehrfach im Baum verwiesen");
            return;
        }
        Seite s;
        if (int f = quelle_.holen(nr, s)) {
            melden(ort(nr) + ": nicht lesbar (Fehler " + std::to_string(f) + ")");
            return;
        }
        ++ergebnis_.seiten;
        const std::uint32_t k32 = Layout::anzahl(s);
        if (k32 > static_cast<std::uint32_t>(lay_.maximum())) {
            melden(ort(nr) + ": " + std::to_string(k32) + " Schlüssel, höchstens " +
                   std::to_string(lay_.maximum()) + " zulässig");
            return;
        }
        const int k = static_cast<int>(k32);
        const bool innen = lay_.innen(s);
        if (k == 0 && (ebene > 1 || innen)) melden(ort(nr) + ": leere Seite im Baum");

        for (int i = 1; i <= k; ++i) {
            const std::uint8_t* e = lay_.eintragZeiger(s, i);
            if (i > 1 && !kleiner(lay_.eintragZeiger(s, i - 1), e))
                melden(ort(nr, i) + ": Reihenfolge verletzt");
            if (unten && !kleiner(unten, e))
                melden(ort(nr, i) + ": nicht größer als der linke Trennschlüssel");
            if (oben && vergleiche(e, oben) > 0) melden(ort(nr, i) + ": größer als der Trennschlüssel");
            if (!innen && le32(e + E_KIND) != 0) melden(ort(nr, i) + ": Verweis in einer Blattseite");
            if (!innen && le32(e + E_SATZ) == 0) melden(ort(nr, i) + ": Satznummer 0");
        }

        if (!innen) {
            ergebnis_.tiefe = std::max(ergebnis_.tiefe, ebene);
            for (int i = 1; i <= k; ++i) {
                const std::uint8_t* e = lay_.eintragZeiger(s, i);
                if (hatLetzten_) {
                    const int c =
                        vergleicheGespeichert(lay_, letzter_.data() + E_SCHLUESSEL, e + E_SCHLUESSEL);
                    if (c > 0 || (c == 0 && le32(letzter_.data() + E_SATZ) >= le32(e + E_SATZ)))
                        melden(ort(nr, i) + ": nicht größer als der vorige Eintrag");
                    else if (c == 0 && kopf_.eindeutig())
                        melden(ort(nr, i) + ": Schlüssel doppelt im eindeutigen Index (Sätze " +
                               std::to_string(le32(letzter_.data() + E_SATZ)) + " und " +
                               std::to_string(le32(e + E_SATZ)) + ")");
                }
                std::memcpy(letzter_.data(), e, static_cast<std::size_t>(lay_.eintrag()));
                hatLetzten_ = true;
                ++ergebnis_.eintraege;
            }
            return;
        }
        for (int i = 1; i <= k + 1; ++i) {
            const std::uint32_t kind = lay_.kind(s, i);
            if (kind == nr) {
                melden(ort(nr, i) + ": verweist auf sich selbst");
                continue;
            }
            if (kind == 0) {
                melden(ort(nr, i) + ": fehlender Verweis in einer inneren Seite");
                continue;
            }
            const std::uint8_t* links = i > 1 ? lay_.eintragZeiger(s, i - 1) : unten;
            const std::uint8_t* rechts = i <= k ? lay_.eintragZeiger(s, i) : oben;
            seite(kind, ebene + 1, links, rechts);
        }
    }

    const Kopf& kopf_;
    Layout lay_;
    SeitenQuelle& quelle_;
    Pruefung ergebnis_;
    std::unordered_set<std::uint32_t> gesehen_;
    std::array<std::uint8_t, 108> letzter_{};
    bool hatLetzten_ = false;
};

}  // namespace

Pruefung pruefen(const Kopf& kopf, SeitenQuelle& quelle) { return Pruefer(kopf, quelle).los(); }

}  // namespace dbf_engine::ndx
