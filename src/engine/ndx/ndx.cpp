// Index handles, the shared page cache, locking, and the NDX_ operations over the tree of baum.cpp.
// The file layout is in ndx_format.h.
//
// Cache: MAXBUFS slots for the current index only (the index used last). A page is found through a
// map from page number to slot, valid only when the slot still holds that page. Free slots are
// used first, then round robin. With deferred writes a changed page stays dirty in its slot and is
// handed on when it is replaced, when another index takes the cache, or at close; without, it is
// written to the file first and enters the cache clean, so the cache never holds what the file does
// not (a failed write leaves cache and file agreeing). Below the cache each handle that does not
// lock keeps a window of file pieces (Lesefenster), which serves its clean pages.
#include "engine/ndx/ndx.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/common/engine.h"
#include "engine/common/ohne_ausnahme.h"
#include "engine/ndx/baum.h"

namespace dbf_engine {
namespace {

using ndx::Baum;
using ndx::Kopf;
using ndx::Layout;
using ndx::Pfad;
using ndx::Seite;
using ndx::SEITE;

// Copies of the file in 32 KiB pieces, for handles that do not lock, as many as the handle uses of
// its file, up to 64 MiB; beyond that a clock keeps the pieces used since it passed last, which the
// inner pages of every descent are. The page cache holds only MAXBUFS pages; an ordered walk, a run
// of seeks or a build over a larger index would otherwise move each page through the file one by
// one. Clean pages of these handles are served from here and do not enter the page cache. Read, it
// never holds what the file does not: a write through the handle updates it, a write through
// another handle of this program on the same file empties it. With deferred writes a page leaving
// the page cache waits here and reaches the file when its piece leaves the window or the handle
// writes everything out (before the header).
class Lesefenster {
public:
    static constexpr std::size_t STUECK = 64 * SEITE;
    static constexpr std::size_t MIN_STUECKE = 128;   // 4 MiB
    static constexpr std::size_t MAX_STUECKE = 2048;  // 64 MiB

    // The window may hold the whole file, at least 4 MiB and at most 64 MiB: a damaged tree
    // naming pages far beyond the file cannot make it grow past that.
    void bemessen(std::uint64_t seitenInDatei) {
        if (seitenInDatei == bemessenFuer_) return;
        bemessenFuer_ = seitenInDatei;
        grenze_ = static_cast<std::size_t>(
            std::clamp<std::uint64_t>(seitenInDatei * SEITE / STUECK + 1, MIN_STUECKE, MAX_STUECKE));
    }

    int lesen(Datei& d, std::uint32_t nr, Seite& s) {
        const Seite* hier = nullptr;
        if (int f = ansehen(d, nr, hier)) return f;
        s = *hier;
        return F_KEIN;
    }

    // Page `nr` where the window holds it, valid until the window next reads or writes a piece.
    int ansehen(Datei& d, std::uint32_t nr, const Seite*& s) {
        Stueck* p = nullptr;
        if (int f = stueck(d, nr, p)) return f;
        s = &p->daten[versatz(nr) / SEITE];
        return F_KEIN;
    }

    // A page a deferred handle changed: written to the file later.
    int ablegen(Datei& d, std::uint32_t nr, const Seite& s) {
        Stueck* p = nullptr;
        if (int f = stueck(d, nr, p)) return f;
        const std::size_t i = versatz(nr) / SEITE;
        p->daten[i] = s;
        p->von = std::min(p->von, i);
        p->bis = std::max(p->bis, i + 1);
        return F_KEIN;
    }

    // A page just written to the file by the handle.
    void geschrieben(std::uint32_t nr, const Seite& s) {
        if (auto it = karte_.find(stueckNr(nr)); it != karte_.end())
            stuecke_[it->second].daten[versatz(nr) / SEITE] = s;
    }

    int zurueckschreiben(Datei& d) {
        for (Stueck& p : stuecke_)
            if (int f = schreiben(d, p)) return f;
        return F_KEIN;
    }

private:
    static constexpr std::uint64_t KEINS = ~std::uint64_t{0};
    struct Stueck {
        std::uint64_t nr = KEINS;
        bool benutzt = false;
        std::size_t von = SIZE_MAX, bis = 0;  // pages waiting for the file
        // STUECK / SEITE pages, left uninitialised until read: zeroing 32 KiB that the read then
        // overwrites cost the seeks of a large index about a third of their time.
        std::unique_ptr<Seite[]> daten;
    };
    static std::uint8_t* bytes(Stueck& p) { return reinterpret_cast<std::uint8_t*>(p.daten.get()); }

    static std::uint64_t stueckNr(std::uint32_t nr) {
        return static_cast<std::uint64_t>(nr) * SEITE / STUECK;
    }
    static std::size_t versatz(std::uint32_t nr) {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(nr) * SEITE % STUECK);
    }

    int schreiben(Datei& d, Stueck& p) {
        if (p.bis == 0) return F_KEIN;
        const std::size_t n = (p.bis - p.von) * SEITE;
        if (int f = mitWiederholung(
                [&] { return d.schreiben(p.nr * STUECK + p.von * SEITE, bytes(p) + p.von * SEITE, n); }))
            return f;
        p.von = SIZE_MAX;
        p.bis = 0;
        return F_KEIN;
    }

    // The piece holding page `nr`, read when missing; a piece used since the clock hand passed it
    // last stays, a waiting one is written before it goes.
    int stueck(Datei& d, std::uint32_t nr, Stueck*& p) {
        const std::uint64_t st = stueckNr(nr);
        if (auto it = karte_.find(st); it != karte_.end()) {
            p = &stuecke_[it->second];
            p->benutzt = true;
            return F_KEIN;
        }
        std::size_t i;
        if (stuecke_.size() < grenze_) {
            i = stuecke_.size();
            stuecke_.emplace_back();
            stuecke_[i].daten = std::make_unique_for_overwrite<Seite[]>(STUECK / SEITE);
        } else {
            while (stuecke_[zeiger_].benutzt) {
                stuecke_[zeiger_].benutzt = false;
                zeiger_ = (zeiger_ + 1) % stuecke_.size();
            }
            i = zeiger_;
            if (int f = schreiben(d, stuecke_[i])) return f;
            zeiger_ = (zeiger_ + 1) % stuecke_.size();
            karte_.erase(stuecke_[i].nr);
        }
        p = &stuecke_[i];
        p->nr = KEINS;
        std::size_t gelesen = 0;
        if (int f = mitWiederholung([&] { return d.lesen(st * STUECK, bytes(*p), STUECK, gelesen); }))
            return f;
        std::fill(bytes(*p) + std::min(gelesen, STUECK), bytes(*p) + STUECK, 0);
        p->nr = st;
        p->benutzt = true;
        karte_[st] = i;
        return F_KEIN;
    }

    std::unordered_map<std::uint64_t, std::size_t> karte_;
    std::vector<Stueck> stuecke_;
    std::size_t zeiger_ = 0;
    std::size_t grenze_ = MIN_STUECKE;
    std::uint64_t bemessenFuer_ = KEINS;
};

struct NdxHandle {
    Kopf kopf;
    bool aufgeschoben = false;
    std::string name;
    int dateinummer = -1;
    int modus = 0;
    bool sperren = false;
    bool geaendert = false;      // dirty cached pages or header not yet written
    bool kopfGeaendert = false;  // header in memory newer than the file's
    bool nurLesen = false;
    int letzterZaehler = -1;  // change counter seen last

    std::unique_ptr<Datei> datei;
    std::unique_ptr<Pfad> pfad;
    std::unique_ptr<Lesefenster> fenster;  // handles that do not lock only
    std::string nameKlein;                 // the name folded, to find other handles of the file
    std::uint64_t seitenInDatei = 0;       // as far as known: at opening, and after own writes
    // The entry returned last (raw key bytes), and whether the path must be re-found before a step.
    std::array<std::uint8_t, ndx::MAX_LAENGE> letzterSchluessel{};
    std::uint32_t letzterSatz = 0;
    bool hatPosition = false;
    bool ungueltig = false;
};

SlotTabelle<NdxHandle>& handles() {
    static SlotTabelle<NdxHandle> t;
    return t;
}

// Page numbers from here on are read and written around the cache (a damaged header may name pages
// far beyond any file; the map must not grow with them).
constexpr std::uint32_t KARTE_MAX = 1u << 20;

struct Puffer {
    std::uint32_t nr = 0;  // 0: slot holds nothing (page 0 is never cached)
    bool schmutzig = false;
    Seite daten{};
};

struct Cache {
    unsigned generation = ~0u;
    int besitzer = 0;
    std::vector<Puffer> puffer;
    std::size_t benutzt = 0;
    std::size_t letzter = SIZE_MAX;    // slot replaced last
    std::vector<std::uint32_t> karte;  // page -> slot + 1

    Puffer* finden(std::uint32_t nr) {
        if (nr >= karte.size() || karte[nr] == 0) return nullptr;
        Puffer& p = puffer[karte[nr] - 1];
        return p.nr == nr ? &p : nullptr;
    }
    void verwerfen() {
        for (std::size_t i = 0; i < benutzt; ++i) puffer[i] = Puffer{};
        benutzt = 0;
        letzter = SIZE_MAX;
    }
};

Cache& cache() {
    static Cache c;
    static const Einstellungen& e = einstellungen();
    if (c.generation != e.generation) {
        c = Cache{};
        c.generation = e.generation;
        c.puffer.resize(static_cast<std::size_t>(std::max(0, e.MAXBUFS)));
    }
    return c;
}

Lesefenster& fenster(NdxHandle& h) {
    if (!h.fenster) h.fenster = std::make_unique<Lesefenster>();
    h.fenster->bemessen(h.seitenInDatei);
    return *h.fenster;
}

int seiteLesen(NdxHandle& h, std::uint32_t nr, Seite& s) {
    if (!h.sperren) return fenster(h).lesen(*h.datei, nr, s);
    std::size_t gelesen = 0;
    const int f = mitWiederholung(
        [&] { return h.datei->lesen(static_cast<std::uint64_t>(nr) * SEITE, s.data(), SEITE, gelesen); });
    if (f) return f;
    std::fill(s.begin() + static_cast<std::ptrdiff_t>(std::min(gelesen, SEITE)), s.end(), 0);
    return F_KEIN;
}

// Other handles of this program on the same file lose their window when this one changes the file.
void andereFensterVerwerfen(NdxHandle& h) {
    for (int i = 1; i <= handles().groesse(); ++i) {
        NdxHandle* andere = handles().offen(i);
        if (andere && andere != &h && andere->fenster && andere->nameKlein == h.nameKlein)
            andere->fenster.reset();
    }
}

int seiteSchreiben(NdxHandle& h, std::uint32_t nr, const Seite& s) {
    if (int f = mitWiederholung(
            [&] { return h.datei->schreiben(static_cast<std::uint64_t>(nr) * SEITE, s.data(), SEITE); }))
        return f;
    if (h.fenster) h.fenster->geschrieben(nr, s);
    h.seitenInDatei = std::max<std::uint64_t>(h.seitenInDatei, static_cast<std::uint64_t>(nr) + 1);
    andereFensterVerwerfen(h);
    return F_KEIN;
}

// A changed page leaving the page cache: to the file, or for deferred handles into the window.
int seiteAbgeben(NdxHandle& h, std::uint32_t nr, const Seite& s) {
    if (!h.aufgeschoben) return seiteSchreiben(h, nr, s);
    if (int f = fenster(h).ablegen(*h.datei, nr, s)) return f;
    h.seitenInDatei = std::max<std::uint64_t>(h.seitenInDatei, static_cast<std::uint64_t>(nr) + 1);
    andereFensterVerwerfen(h);
    return F_KEIN;
}

int kopfSchreiben(NdxHandle& h) {
    if (int f = seiteSchreiben(h, 0, h.kopf.roh)) return f;
    h.kopfGeaendert = false;
    // Other handles of this program on the file that hold no changes of their own follow the new
    // header (root, pages in use) and find their position again.
    for (int i = 1; i <= handles().groesse(); ++i) {
        NdxHandle* andere = handles().offen(i);
        if (!andere || andere == &h || andere->nameKlein != h.nameKlein || andere->geaendert) continue;
        andere->kopf = h.kopf;
        andere->ungueltig = true;
    }
    return F_KEIN;
}

int kopfLesen(NdxHandle& h, Kopf& k) {
    return mitWiederholung([&] { return h.datei->lesenGenau(0, k.roh.data(), SEITE, F_NDX_KOPF); });
}

// Puts a page into the cache, writing a dirty victim first.
int einlagern(NdxHandle& h, Cache& c, std::uint32_t nr, const Seite& s, bool schmutzig) {
    if (Puffer* p = c.finden(nr)) {
        p->daten = s;
        p->schmutzig = p->schmutzig || schmutzig;
        return F_KEIN;
    }
    if (c.puffer.empty() || nr >= KARTE_MAX) return schmutzig ? seiteSchreiben(h, nr, s) : F_KEIN;
    std::size_t i;
    if (c.benutzt < c.puffer.size()) {
        i = c.benutzt++;
    } else {
        i = c.letzter == SIZE_MAX ? 0 : (c.letzter + 1) % c.puffer.size();
        Puffer& opfer = c.puffer[i];
        if (opfer.schmutzig)
            if (int f = seiteAbgeben(h, opfer.nr, opfer.daten)) return f;
        c.letzter = i;
    }
    if (nr >= c.karte.size()) c.karte.resize(std::max<std::size_t>(nr + 1, c.karte.size() * 2), 0);
    Puffer& p = c.puffer[i];
    p.nr = nr;
    p.schmutzig = schmutzig;
    p.daten = s;
    c.karte[nr] = static_cast<std::uint32_t>(i + 1);
    return F_KEIN;
}

// Writes the dirty pages and the header of `h`, which owns the cache.
int zurueckschreiben(NdxHandle& h, bool besitzer) {
    if (!h.geaendert) return F_KEIN;
    Cache& c = cache();
    for (std::size_t i = 0; besitzer && i < c.benutzt; ++i) {
        Puffer& p = c.puffer[i];
        if (!p.schmutzig) continue;
        if (int f = seiteAbgeben(h, p.nr, p.daten)) return f;
        p.schmutzig = false;
    }
    if (h.fenster)
        if (int f = h.fenster->zurueckschreiben(*h.datei)) return f;
    if (h.kopfGeaendert)
        if (int f = kopfSchreiben(h)) return f;
    h.geaendert = false;
    return F_KEIN;
}

// Makes `slot` the owner of the cache, writing out what the previous owner deferred.
int aktuellMachen(int slot) {
    Cache& c = cache();
    if (c.besitzer == slot) return F_KEIN;
    if (NdxHandle* alt = handles().offen(c.besitzer))
        if (int f = zurueckschreiben(*alt, true)) return f;
    c.verwerfen();
    c.besitzer = slot;
    return F_KEIN;
}

class CacheQuelle final : public ndx::SeitenQuelle {
public:
    explicit CacheQuelle(NdxHandle& h) : h_(h), cache_(cache()) {}

    int holen(std::uint32_t nr, Seite& s) override {
        if (Puffer* p = cache_.finden(nr)) {
            s = p->daten;
            return F_KEIN;
        }
        if (int f = seiteLesen(h_, nr, s)) return f;
        // A handle that does not lock has the page in its window already; a second copy in the
        // page cache would only push out the pages that wait for the file.
        if (!h_.sperren) return F_KEIN;
        return einlagern(h_, cache_, nr, s, false);
    }

    int ansehen(std::uint32_t nr, const Seite*& s) override {
        if (Puffer* p = cache_.finden(nr)) {
            s = &p->daten;
            return F_KEIN;
        }
        if (!h_.sperren) return fenster(h_).ansehen(*h_.datei, nr, s);
        if (int f = holen(nr, eigene_)) return f;
        Puffer* p = cache_.finden(nr);
        s = p ? &p->daten : &eigene_;
        return F_KEIN;
    }

    int ablegen(std::uint32_t nr, const Seite& s) override {
        h_.geaendert = true;
        if (h_.aufgeschoben) return einlagern(h_, cache_, nr, s, true);
        if (int f = seiteSchreiben(h_, nr, s)) return f;
        return einlagern(h_, cache_, nr, s, false);
    }

    int kopfAblegen() override {
        h_.kopfGeaendert = true;
        h_.geaendert = true;
        return h_.aufgeschoben ? F_KEIN : kopfSchreiben(h_);
    }

    int seitenGrenze(std::uint64_t& grenze) override {
        grenze = h_.seitenInDatei + cache().puffer.size();
        return F_KEIN;
    }

private:
    NdxHandle& h_;
    Cache& cache_;
    Seite eigene_;  // pages the cache cannot hold
};

// ---------------------------------------------------------------------------------------------
// Keys.

// The numeric value of a key text, read as far as it forms a number (blanks before it, a sign,
// digits, a decimal point, an exponent); 0 when it holds none.
double zahlWert(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    std::string z;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') z += '-';
        ++i;
    }
    auto ziffern = [&] {
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') z += t[i++];
    };
    ziffern();
    if (i < t.size() && t[i] == '.') {
        z += t[i++];
        ziffern();
    }
    if (i + 1 < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        const std::size_t vorher = z.size(), j = i;
        z += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) z += t[i++];
        const std::size_t n = z.size();
        ziffern();
        if (z.size() == n) {  // no exponent digits: the number ended before the letter
            z.resize(vorher);
            i = j;
        }
    }
    double wert = 0;
    const auto r = std::from_chars(z.data(), z.data() + z.size(), wert);
    return r.ec == std::errc() ? wert : 0.0;
}

std::string zahlText(double wert, bool mitBlank) {
    char puffer[64];
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::general, 15);
    std::string s(puffer, r.ptr);
    if (mitBlank && !(wert < 0)) s.insert(s.begin(), ' ');
    return s;
}

std::string_view trimmen(std::string_view t) {
    const auto a = t.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Pages in the file, the bound of every step's walk (other programs may have added some).
int seitenZaehlen(NdxHandle& h) {
    std::uint64_t bytes = 0;
    if (int f = mitWiederholung([&] { return h.datei->groesse(bytes); })) return f;
    h.seitenInDatei = std::max(h.seitenInDatei, (bytes + SEITE - 1) / SEITE);
    return F_KEIN;
}

// ---------------------------------------------------------------------------------------------
// Operation frame: the handle, its whole-file lock for shared handles, the header re-read.

struct Vorgang {
    NdxHandle* h = nullptr;
    int slot = 0;
    BereichsSperre sperre;

    // 0, 52 (not open) or the lock / header error.
    int beginnen(int handle) {
        slot = handle;
        h = handles().offen(handle);
        if (!h) return F_DATEINUMMER;
        if (!h->pfad) h->pfad = std::make_unique<Pfad>();
        if (!h->sperren) return F_KEIN;
        if (int f = sperre.sperren(*h->datei, 0, BIS_ENDE)) return f;
        Kopf k;
        if (int f = kopfLesen(*h, k)) return f;
        if (k.schaden() != 0) return F_INDEX_DEFEKT;
        if (int f = ndx::kopfPruefen(k)) return f;
        if (int f = seitenZaehlen(*h)) return f;
        if (k.zaehler() != h->letzterZaehler) {
            // Another program changed the tree: the path may name pages that are no longer so.
            h->letzterZaehler = k.zaehler();
            h->ungueltig = true;
        }
        h->kopf = k;
        // Pages are re-read on each visit while other programs may write.
        if (cache().besitzer == slot) cache().verwerfen();
        return F_KEIN;
    }
};

// After a failed write the file, not memory, is the truth (only pages already written differ).
void nachFehler(NdxHandle& h) {
    if (h.aufgeschoben) return;
    Kopf k;
    if (kopfLesen(h, k) == F_KEIN && ndx::kopfPruefen(k) == F_KEIN) h.kopf = k;
    h.kopfGeaendert = false;
    h.ungueltig = true;
    h.pfad->tiefe = 0;
}

bool beginntMit(const std::string& schluessel, const std::uint8_t* gespeichert, int laenge) {
    return schluessel.size() <= static_cast<std::size_t>(laenge) &&
           std::memcmp(schluessel.data(), gespeichert, schluessel.size()) == 0;
}

bool exaktGefunden(const Baum& baum, const Layout& lay, const ndx::Suchwert& such, std::uint32_t satznr) {
    if (baum.hinterEnde() || ndx::vergleicheSchluessel(lay, such, baum.schluessel()) != 0) return false;
    return satznr == 0 || baum.satz() == satznr;
}

// Search or step without locking (the caller holds what is needed). Results as NDX_Positionieren;
// code -3 leaves `schluessel` and `satznr` alone.
int positionieren(Vorgang& v, std::string& schluessel, std::int32_t& satznr, int richtung, bool& doppelt) {
    NdxHandle& h = *v.h;
    Pfad& pfad = *h.pfad;
    CacheQuelle quelle(h);
    Baum baum(h.kopf, quelle, pfad);
    const Layout lay(h.kopf);
    const bool schritt = richtung == 1 || richtung == -1;

    if (h.ungueltig || cache().besitzer != v.slot) {
        if (int f = aktuellMachen(v.slot)) return f;
        if (schritt) {
            // Continue from the entry returned last, wherever the tree has moved it.
            if (!h.hatPosition) return F_SCHLUESSEL_FEHLT;
            const std::uint8_t* roh = h.letzterSchluessel.data();
            const ndx::Suchwert such{
                {reinterpret_cast<const char*>(roh), static_cast<std::size_t>(lay.laenge())},
                lay.numerisch() ? ndx::leDouble(roh) : 0.0};
            bool d = false;
            int f = baum.absteigen(-3, such, h.letzterSatz, d);
            if (f == F_KEIN && !exaktGefunden(baum, lay, such, h.letzterSatz)) f = F_SCHLUESSEL_FEHLT;
            if (f) return f;
            h.ungueltig = false;
        }
    }

    ndx::Suchwert such{schluessel, lay.numerisch() ? zahlWert(schluessel) : 0.0};
    int f;
    if (schritt) {
        f = pfad.tiefe == 0 ? F_SCHLUESSEL_FEHLT : (richtung == 1 ? baum.weiter() : baum.zurueck());
    } else {
        f = baum.absteigen(richtung, such, static_cast<std::uint32_t>(satznr), doppelt);
        if (richtung == -3) {
            // The path now lies elsewhere than the entry returned last, which the next step follows.
            h.ungueltig = true;
            if (f == F_KEIN && !exaktGefunden(baum, lay, such, static_cast<std::uint32_t>(satznr)))
                f = F_SCHLUESSEL_FEHLT;
            return f;
        }
        // A separator larger than its subtree (other tools, an interrupted deletion) can end a descent
        // after the last entry of a leaf that is not the last one: the entry sought is the next one.
        // Past the last entry, a character seek has found no key starting with the text (122);
        // otherwise the index has ended (123).
        if (f == F_KEIN && baum.hinterEnde() && baum.weiter() != F_KEIN)
            f = richtung == 0 && !lay.numerisch() ? F_SCHLUESSEL_FEHLT : F_INDEX_ENDE;
    }
    if (f == F_KEIN) {
        const std::uint8_t* k = baum.schluessel();
        if (richtung == 0 && !lay.numerisch() && !beginntMit(schluessel, k, lay.laenge()))
            f = F_SCHLUESSEL_FEHLT;
        else if (richtung == 3 && ndx::vergleicheSchluessel(lay, such, k) == 0)
            f = F_INDEX_ENDE;
    }
    if (f) {
        h.ungueltig = true;  // the path moved: the next step starts again from the last entry
        return f;
    }

    const std::uint8_t* k = baum.schluessel();
    std::memcpy(h.letzterSchluessel.data(), k, static_cast<std::size_t>(lay.laenge()));
    h.letzterSatz = baum.satz();
    h.hatPosition = true;
    h.ungueltig = false;
    satznr = static_cast<std::int32_t>(baum.satz());
    if (!lay.numerisch()) {
        schluessel.assign(reinterpret_cast<const char*>(k), static_cast<std::size_t>(lay.laenge()));
    } else {
        const double wert = ndx::leDouble(k);
        if (trimmen(schluessel).empty() || wert != such.zahl) schluessel = zahlText(wert, !schritt);
    }
    return F_KEIN;
}

// Bookkeeping after a change: change counter for other programs, header, commit.
int abschliessen(NdxHandle& h) {
    if (h.sperren) {
        const auto z = static_cast<std::uint8_t>(h.kopf.zaehler() + 1);
        h.kopf.setzeZaehler(z);
        h.letzterZaehler = z;
        h.kopfGeaendert = true;
    }
    h.geaendert = true;
    h.ungueltig = true;
    if (h.kopfGeaendert && !h.aufgeschoben)
        if (int f = kopfSchreiben(h)) return f;
    if (h.sperren) DB_DateiFestschreiben(h.name);
    return F_KEIN;
}

std::string ausdruckAusKopf(const Kopf& k) {
    const char* p = reinterpret_cast<const char*>(&k.roh[ndx::K_AUSDRUCK]);
    std::size_t n = 0;
    while (n < ndx::MAX_AUSDRUCK && p[n] != '\0') ++n;
    return std::string(p, n);
}

struct OeffnenArgumente {
    int& typ;
    int& eindeutig;
    std::string& ausdruck;
    int& laenge;
    int& numerisch;
};

int oeffnen(NdxHandle& h, const std::string& datei, const Modus& m, OeffnenArgumente& a) {
    Dateisystem& fs = dateisystem();
    BereichsSperre sperre;
    auto sperrenFallsNoetig = [&]() -> int {
        return m.sperren ? sperre.sperren(*h.datei, 0, BIS_ENDE) : F_KEIN;
    };

    if (m.aktion == 0) {
        if (int f = dateiOeffnen(datei, m, false, h.datei)) return f;
        if (int f = kopfLesen(h, h.kopf)) return f;
        if (h.kopf.schaden() != 0) return F_INDEX_DEFEKT;
        if (int f = ndx::kopfPruefen(h.kopf)) return f;
        if (int f = seitenZaehlen(h)) return f;
        a.typ = a.numerisch = h.kopf.typ();
        a.eindeutig = h.kopf.roh[ndx::K_EINDEUTIG];
        a.laenge = h.kopf.laenge();
        a.ausdruck = ausdruckAusKopf(h.kopf);
        return F_KEIN;
    }

    if (m.aktion == 3) {
        if (int f = dateiOeffnen(datei, m, false, h.datei)) return f;
        if (int f = sperrenFallsNoetig()) return f;
        if (int f = kopfLesen(h, h.kopf)) return f;
        if (int f = ndx::layoutPruefen(h.kopf)) return f;
        h.kopf.setzeFrei(2);
        h.kopf.setzeWurzel(1);
        // Emptied, the index is sound again; a damage mark left would refuse it to every later open.
        h.kopf.roh[ndx::K_SCHADEN] = 0;
        if (int f = mitWiederholung([&] { return h.datei->kuerzen(SEITE); })) return f;
    } else {
        // The arguments are checked before anything on disk changes.
        if (a.ausdruck.size() > ndx::MAX_AUSDRUCK) return F_AUSDRUCK;
        // A numeric key is always stored as an 8-byte double; any other length is the caller's error.
        if (a.laenge < 1 || a.laenge > ndx::MAX_LAENGE || (a.numerisch != 0 && a.laenge != 8))
            return F_SCHLUESSEL_LAENGE;
        if (fs.existiert(datei)) {
            if (m.aktion == 1) return F_DATEIMODUS;
            if (int f = mitWiederholung([&] { return fs.loeschen(datei); })) return f;
        }
        if (int f = dateiOeffnen(datei, m, true, h.datei)) return f;
        if (int f = sperrenFallsNoetig()) return f;
        Seite& r = h.kopf.roh;
        r.fill(0);
        const int eintrag = ndx::eintragGroesse(a.laenge);
        h.kopf.setzeWurzel(1);
        h.kopf.setzeFrei(2);
        setzeLe16(&r[ndx::K_LAENGE], static_cast<std::uint16_t>(a.laenge));
        setzeLe16(&r[ndx::K_MAXIMUM], static_cast<std::uint16_t>(ndx::maxSchluessel(eintrag)));
        setzeLe16(&r[ndx::K_TYP], a.numerisch != 0 ? 1 : 0);
        setzeLe16(&r[ndx::K_EINTRAG], static_cast<std::uint16_t>(eintrag));
        r[ndx::K_EINDEUTIG] = a.eindeutig == 1 ? 1 : 0;
        std::memcpy(&r[ndx::K_AUSDRUCK], a.ausdruck.data(), a.ausdruck.size());
    }
    if (int f = kopfSchreiben(h)) return f;
    // A deferred handle's pages reach the disk when the system writes them anyway; forcing the
    // empty header there first would buy nothing and cost a commit of file and directory.
    if (!m.aufgeschoben || m.sperren) DB_DateiFestschreiben(datei);
    if (int f = seitenZaehlen(h)) return f;
    a.typ = a.numerisch = h.kopf.typ();
    a.eindeutig = h.kopf.eindeutig() ? 1 : 0;
    a.laenge = h.kopf.laenge();
    a.ausdruck = ausdruckAusKopf(h.kopf);
    return F_KEIN;
}

// Inserts one entry inside an operation frame (the handle checked for writing): as NDX_Einfuegen.
int einfuegen(Vorgang& v, const std::string& schluessel, std::int32_t satznr) {
    NdxHandle* hd = v.h;
    if (satznr < 1) return F_SATZNR;
    const Layout lay(hd->kopf);
    if (!lay.numerisch() && schluessel.size() != static_cast<std::size_t>(lay.laenge()))
        return F_SCHLUESSEL_LAENGE;
    std::string s = schluessel;
    std::int32_t n = satznr;
    bool doppelt = false;
    int f = positionieren(v, s, n, -3, doppelt);
    if (hd->kopf.eindeutig() && doppelt) f = F_DOPPELT;
    if (f != F_SCHLUESSEL_FEHLT && f != F_INDEX_ENDE) return f;
    std::array<std::uint8_t, 108> eintrag{};
    setzeLe32(&eintrag[ndx::E_SATZ], static_cast<std::uint32_t>(satznr));
    if (lay.numerisch())
        ndx::setzeLeDouble(&eintrag[ndx::E_SCHLUESSEL], zahlWert(trimmen(schluessel)));
    else
        std::memcpy(&eintrag[ndx::E_SCHLUESSEL], schluessel.data(), schluessel.size());
    CacheQuelle quelle(*hd);
    Baum baum(hd->kopf, quelle, *hd->pfad);
    f = baum.einfuegen(eintrag.data());
    if (f == F_KEIN) f = abschliessen(*hd);
    if (f) nachFehler(*hd);
    return f;
}

// The order of entries: key, then record number. A prefix of the key as a number settles most
// comparisons of a sort without touching the entries.
struct Sortiert {
    std::uint64_t praefix;
    std::uint32_t index;
};

std::uint64_t sortierPraefix(const Layout& lay, const std::uint8_t* schluessel) {
    if (lay.numerisch()) {
        double d = ndx::leDouble(schluessel);
        if (d == 0) d = 0;  // -0 and 0 are one value
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
    }
    std::uint64_t p = 0;
    for (int i = 0; i < 8; ++i) p = (p << 8) | (i < lay.laenge() ? schluessel[i] : 0);
    return p;
}

// Sorts the collected entries, drops repeated ones and checks uniqueness; 0 or 124.
int sortieren(const Layout& lay, bool eindeutig, const std::vector<std::uint8_t>& daten,
              std::vector<const std::uint8_t*>& folge) {
    const std::size_t E = static_cast<std::size_t>(lay.eintrag());
    const std::size_t n = daten.size() / E;
    std::vector<Sortiert> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = {sortierPraefix(lay, &daten[i * E + ndx::E_SCHLUESSEL]), static_cast<std::uint32_t>(i)};
    const auto schluesselVergleich = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint8_t* x = &daten[a * E + ndx::E_SCHLUESSEL];
        const std::uint8_t* y = &daten[b * E + ndx::E_SCHLUESSEL];
        if (lay.numerisch()) return 0;  // the prefix holds the whole value
        return lay.laenge() > 8 ? std::memcmp(x + 8, y + 8, static_cast<std::size_t>(lay.laenge()) - 8) : 0;
    };
    const auto satz = [&](std::uint32_t a) { return le32(&daten[a * E + ndx::E_SATZ]); };
    std::sort(s.begin(), s.end(), [&](const Sortiert& a, const Sortiert& b) {
        if (a.praefix != b.praefix) return a.praefix < b.praefix;
        if (const int c = schluesselVergleich(a.index, b.index)) return c < 0;
        return satz(a.index) < satz(b.index);
    });
    folge.clear();
    folge.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && s[i].praefix == s[i - 1].praefix &&
            schluesselVergleich(s[i].index, s[i - 1].index) == 0) {
            if (satz(s[i].index) == satz(s[i - 1].index)) continue;
            if (eindeutig) return F_DOPPELT;
        }
        folge.push_back(&daten[s[i].index * E]);
    }
    return F_KEIN;
}

// Bottom-up build of an empty index from the entries of `quelle`.
int aufbauen(Vorgang& v, const NDX_Quelle& quelle) {
    NdxHandle& h = *v.h;
    const Layout lay(h.kopf);
    const std::size_t E = static_cast<std::size_t>(lay.eintrag());
    std::vector<std::uint8_t> daten;
    std::string schluessel;
    std::int32_t satznr = 0;
    while (quelle(schluessel, satznr)) {
        if (satznr < 1) return F_SATZNR;
        if (!lay.numerisch() && schluessel.size() != static_cast<std::size_t>(lay.laenge()))
            return F_SCHLUESSEL_LAENGE;
        const std::size_t p = daten.size();
        daten.resize(p + E, 0);
        setzeLe32(&daten[p + ndx::E_SATZ], static_cast<std::uint32_t>(satznr));
        if (lay.numerisch())
            ndx::setzeLeDouble(&daten[p + ndx::E_SCHLUESSEL], zahlWert(trimmen(schluessel)));
        else
            std::memcpy(&daten[p + ndx::E_SCHLUESSEL], schluessel.data(), schluessel.size());
    }
    std::vector<const std::uint8_t*> folge;
    if (int f = sortieren(lay, h.kopf.eindeutig(), daten, folge)) return f;
    if (folge.empty()) return F_KEIN;

    // The pages go straight to the file in long runs; what cache and windows held of the empty
    // index is gone.
    cache().verwerfen();
    h.fenster.reset();
    andereFensterVerwerfen(h);
    h.pfad->tiefe = 0;
    h.hatPosition = false;
    std::vector<std::uint8_t> lauf;
    std::uint32_t laufStart = 0;
    const auto ausschreiben = [&]() -> int {
        if (lauf.empty()) return F_KEIN;
        const int f = mitWiederholung([&] {
            return h.datei->schreiben(static_cast<std::uint64_t>(laufStart) * SEITE, lauf.data(),
                                      lauf.size());
        });
        lauf.clear();
        return f;
    };
    const Kopf vorher = h.kopf;
    int f = ndx::bauen(h.kopf, 1, folge, [&](std::uint32_t nr, const Seite& s) {
        if (lauf.empty()) laufStart = nr;
        lauf.insert(lauf.end(), s.begin(), s.end());
        return lauf.size() >= 256 * SEITE ? ausschreiben() : F_KEIN;
    });
    if (!f) f = ausschreiben();
    if (f) {
        h.kopf = vorher;
        return f;
    }
    h.seitenInDatei = std::max<std::uint64_t>(h.seitenInDatei, h.kopf.frei());
    h.kopfGeaendert = true;
    return abschliessen(h);
}

bool istLeer(NdxHandle& h, int& f) {
    if (h.kopf.frei() != 2 || h.kopf.wurzel() != 1) return false;
    CacheQuelle quelle(h);
    const Seite* s = nullptr;
    f = quelle.ansehen(1, s);
    return f == F_KEIN && Layout::anzahl(*s) == 0;
}

}  // namespace

void NDX_Oeffnen(int& h, int& fehler, const std::string& name, int& typ, int& eindeutig,
                 std::string& ausdruck, int& laenge, int& numerisch, int modus) {
    ohneAusnahme(fehler, [&] {
        h = 0;
        auto& tabelle = handles();
        const int slot = tabelle.slotZumOeffnen(fehler, &Einstellungen::MAXNDXS);
        if (slot == 0) return;
        Modus m;
        if (int f = modusPruefen(modus, Dateiart::Index, m)) {
            fehler = f;
            return;
        }
        NdxHandle neu;
        const auto trenner = name.find_last_of("\\/");
        const bool mitEndung =
            name.find('.', trenner == std::string::npos ? 0 : trenner + 1) != std::string::npos;
        neu.name = mitEndung ? name : std::string(trimmen(name)) + ".NDX";
        neu.nameKlein = neu.name;
        for (char& c : neu.nameKlein)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        neu.modus = modus;
        neu.nurLesen = m.nurLesen;
        neu.sperren = m.sperren;
        neu.aufgeschoben = m.aufgeschoben && einstellungen().MAXBUFS > 0;
        neu.letzterZaehler = -1;
        neu.dateinummer = dateinummerBelegen();
        if (neu.dateinummer == 0) {
            fehler = F_ZUVIELE_DATEIEN;
            return;
        }
        OeffnenArgumente a{typ, eindeutig, ausdruck, laenge, numerisch};
        if (int f = oeffnen(neu, neu.name, m, a)) {
            dateinummerFreigeben(neu.dateinummer);
            fehler = f;
            return;
        }
        neu.pfad = std::make_unique<Pfad>();
        tabelle[slot] = std::move(neu);
        h = slot;
        fehler = F_KEIN;
    });
}

void NDX_Positionieren(int h, int& fehler, std::string& schluessel, std::int32_t& satznr, int richtung) {
    ohneAusnahme(fehler, [&] {
        if (richtung < -3 || richtung > 3) {
            fehler = F_MODUS;
            return;
        }
        Vorgang v;
        if (int f = v.beginnen(h)) {
            fehler = f;
            return;
        }
        bool doppelt = false;
        fehler = positionieren(v, schluessel, satznr, richtung, doppelt);
    });
}

void NDX_Einfuegen(int h, int& fehler, const std::string& schluessel, std::int32_t satznr) {
    ohneAusnahme(fehler, [&] {
        NdxHandle* hd = handles().offen(h);
        if (!hd) {
            fehler = F_DATEINUMMER;
            return;
        }
        if (hd->nurLesen) {
            fehler = F_DATEIMODUS;
            return;
        }
        if (satznr < 1) {
            fehler = F_SATZNR;
            return;
        }
        Vorgang v;
        if (int f = v.beginnen(h)) {
            fehler = f;
            return;
        }
        fehler = einfuegen(v, schluessel, satznr);
    });
}

void NDX_Aufbauen(int h, int& fehler, const NDX_Quelle& quelle) {
    ohneAusnahme(fehler, [&] {
        NdxHandle* hd = handles().offen(h);
        if (!hd) {
            fehler = F_DATEINUMMER;
            return;
        }
        if (hd->nurLesen) {
            fehler = F_DATEIMODUS;
            return;
        }
        Vorgang v;
        if (int f = v.beginnen(h)) {
            fehler = f;
            return;
        }
        if (int f = aktuellMachen(h)) {
            fehler = f;
            return;
        }
        int f = F_KEIN;
        if (istLeer(*hd, f)) {
            fehler = aufbauen(v, quelle);
            return;
        }
        std::string schluessel;
        std::int32_t satznr = 0;
        while (f == F_KEIN && quelle(schluessel, satznr)) f = einfuegen(v, schluessel, satznr);
        fehler = f;
    });
}

void NDX_Loeschen(int h, int& fehler, const std::string& schluessel, std::int32_t satznr) {
    ohneAusnahme(fehler, [&] {
        NdxHandle* hd = handles().offen(h);
        if (!hd) {
            fehler = F_DATEINUMMER;
            return;
        }
        if (hd->nurLesen) {
            fehler = F_DATEIMODUS;
            return;
        }
        Vorgang v;
        if (int f = v.beginnen(h)) {
            fehler = f;
            return;
        }
        std::string s = schluessel;
        std::int32_t n = satznr;
        bool doppelt = false;
        if (int f = positionieren(v, s, n, -3, doppelt)) {
            fehler = f == F_INDEX_ENDE ? F_SCHLUESSEL_FEHLT : f;  // an empty index holds no such entry
            return;
        }
        CacheQuelle quelle(*hd);
        Baum baum(hd->kopf, quelle, *hd->pfad);
        int f = baum.loeschen();
        if (f == F_KEIN) f = abschliessen(*hd);
        if (f) nachFehler(*hd);
        fehler = f;
    });
}

void NDX_Schliessen(int& h, int& fehler) {
    ohneAusnahme(fehler, [&] {
        NdxHandle* hd = handles().offen(h);
        if (!hd) {
            fehler = F_DATEINUMMER;
            return;
        }
        int f = F_KEIN;
        Cache& c = cache();
        if (hd->geaendert && !hd->sperren) f = zurueckschreiben(*hd, c.besitzer == h);
        if (c.besitzer == h) {
            c.verwerfen();
            c.besitzer = 0;
        }
        dateinummerFreigeben(hd->dateinummer);
        handles().freigeben(h);
        h = 0;
        fehler = f;
    });
}

int NDX_FreieHandles() { return handles().freieSlots(&Einstellungen::MAXNDXS); }

void NDX_Kopfdaten(int h, int& fehler, NDX_Info& info) {
    ohneAusnahme(fehler, [&] {
        Vorgang v;
        if (int f = v.beginnen(h)) {
            fehler = f;
            return;
        }
        const Kopf& k = v.h->kopf;
        info = NDX_Info{k.laenge(), k.numerisch(), k.eindeutig(), ausdruckAusKopf(k),
                        k.wurzel(), k.frei(),      k.maximum()};
        fehler = F_KEIN;
    });
}

void NDX_Durchlaufen(int h, int& fehler,
                     const std::function<bool(const std::string& schluessel, std::int32_t satznr)>& besuch) {
    ohneAusnahme(fehler, [&] {
        Vorgang v;
        if (int f = v.beginnen(h)) {
            fehler = f;
            return;
        }
        if (int f = aktuellMachen(h)) {
            fehler = f;
            return;
        }
        const Layout lay(v.h->kopf);
        CacheQuelle quelle(*v.h);
        std::string text;
        fehler = ndx::durchlaufen(v.h->kopf, quelle, [&](const std::uint8_t* k, std::uint32_t satz) {
            if (lay.numerisch())
                text = zahlText(ndx::leDouble(k), false);
            else
                text.assign(reinterpret_cast<const char*>(k), static_cast<std::size_t>(lay.laenge()));
            return besuch(text, static_cast<std::int32_t>(satz));
        });
    });
}

std::vector<std::string> NDX_Pruefen(int h, int& fehler) {
    return ohneAusnahme(fehler, [&]() -> std::vector<std::string> {
        Vorgang v;
        if (int f = v.beginnen(h)) {
            fehler = f;
            if (f == F_DATEINUMMER) return {};
            return {"Index nicht lesbar: " + fehlerText(f)};
        }
        if (int f = aktuellMachen(h)) {
            fehler = F_KEIN;
            return {"Zurückgestellte Seiten nicht schreibbar: " + fehlerText(f)};
        }
        CacheQuelle quelle(*v.h);
        fehler = F_KEIN;
        return ndx::pruefen(v.h->kopf, quelle).probleme;
    });
}

}  // namespace dbf_engine
