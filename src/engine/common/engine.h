// What all engine operations share: lazy initialisation with its settings, handle slots, open modes,
// the sharing retry rule and a few file helpers. The file kinds (dbf/, ndx/, dbt/) build on this.
//
// Conventions of every operation: `fehler` is set to 0 on success or to a number of fehler.h; nothing
// throws; a handle is a slot number from 1 upwards (0 = not open).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/datei.h"
#include "engine/common/fehler.h"

namespace dbf_engine {

// ---------------------------------------------------------------------------------------------
// Settings. All 0 before initialisation; `DB_Init` applies the defaults and nothing changes them.

struct Einstellungen {
    int DELAY = 0;     // retry wait unit: the wait is DELAY x 5 ms
    int RETRY = 0;     // retries after a sharing violation
    int MAXDBFS = 0;   // table handle slots
    int MAXDBTS = 0;   // memo handle slots
    int MAXNDXS = 0;   // index handle slots
    int MAXBUFS = 0;   // 512-byte index pages in the page cache
    int MAXFLDS = 0;   // fields per table
    int VBFILES = 0;   // operating-system file handles granted
    std::string DATE;  // display pattern of date fields
    bool initialisiert = false;
    // Counts initialisations, so handle tables of an earlier run are recognised as stale.
    unsigned generation = 0;
};

Einstellungen& einstellungen();

// Initialises the engine once. Returns true when initialisation FAILED (`fehler` 7 or 100), false
// when it succeeded now or earlier (then `fehler` is left alone on the earlier path).
bool DB_Init(int& fehler);

// Back to the uninitialised state, closing every handle of every kind. For tests and fuzzers.
void DB_Zuruecksetzen();

// ---------------------------------------------------------------------------------------------
// Open modes: modus = action (0 open, 1 create new, 2 create over, 3 special) + flags
// (4 deferred writes, 8 read only, 16 shared, 32 deny write, 48 exclusive).

enum class Dateiart { Tabelle, Index, Memo };

struct Modus {
    int wert = 0;
    int aktion = 0;
    bool nurLesen = false;
    bool aufgeschoben = false;
    bool sperren = false;  // lock-needed: shared and deny-write opens (16 <= modus < 48)
    Teilen teilen = Teilen::Standard;
    Zugriff zugriff() const { return nurLesen ? Zugriff::Lesen : Zugriff::LesenSchreiben; }
};

// 0 and the decoded mode, or 117 for a value outside the accepted set (action 3 is refused for memos).
int modusPruefen(int wert, Dateiart art, Modus& modus);

// ---------------------------------------------------------------------------------------------
// Sharing violations. An operation that meets 70 calls `DB_NetzWarten` with its own counter
// (starting at 0) and repeats the failed step until it returns true.

// Increments `versuche`; beyond RETRY sets `fehler` = 5 and returns true (give up), otherwise waits
// DELAY x 5 ms on the platform clock and returns false.
bool DB_NetzWarten(int& versuche, int& fehler);

// Runs `schritt` (returning an error number) again while it reports 70 and retries remain.
template <class Schritt>
int mitWiederholung(Schritt&& schritt) {
    int versuche = 0;
    int f = schritt();
    while (f == F_GESPERRT) {
        if (DB_NetzWarten(versuche, f)) return f;
        f = schritt();
    }
    return f;
}

// Opens `name` for `modus` (sharing, access; `anlegen` creates or empties), with the retry rule.
int dateiOeffnen(const std::string& name, const Modus& modus, bool anlegen, std::unique_ptr<Datei>& datei);

// Locks a byte range with the retry rule; the guard unlocks on every way out.
class BereichsSperre {
public:
    BereichsSperre() = default;
    ~BereichsSperre() { loesen(); }
    BereichsSperre(const BereichsSperre&) = delete;
    BereichsSperre& operator=(const BereichsSperre&) = delete;
    // 0 when locked (or already held by this guard), else 5 or the I/O error.
    int sperren(Datei& d, std::uint64_t pos, std::uint64_t laenge);
    void loesen();
    bool gehalten() const { return datei_ != nullptr; }

private:
    Datei* datei_ = nullptr;
    std::uint64_t pos_ = 0, laenge_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Handle slots of one file kind: slot 0 is the empty template, slots 1..max are handles. `Handle`
// is default-constructible with `int dateinummer = -1` meaning free.

// Operating-system file numbers shared by all kinds, 1..VBFILES; 0 when none is left.
int dateinummerBelegen();
void dateinummerFreigeben(int nummer);

// Every slot table registers itself so that `DB_Zuruecksetzen` can close its handles at once.
class Leerbar {
public:
    Leerbar();
    virtual void leeren() = 0;

protected:
    ~Leerbar();
};

template <class Handle>
class SlotTabelle final : public Leerbar {
public:
    void leeren() override {
        slots_.clear();
        generation_ = ~0u;
    }
    // Makes the table match the current initialisation: max + 1 slots, all free.
    void bereitstellen(int max) {
        const unsigned g = einstellungen().generation;
        if (generation_ == g && slots_.size() == static_cast<std::size_t>(max) + 1) return;
        slots_.clear();
        slots_.resize(static_cast<std::size_t>(max) + 1);
        generation_ = g;
    }
    // What every open operation starts with: initialise the engine when needed, size the table to the
    // setting `max` and take a free slot. 0 with `fehler` set when initialising fails or no slot is
    // free (101).
    int slotZumOeffnen(int& fehler, int Einstellungen::*max) {
        if (!einstellungen().initialisiert && DB_Init(fehler)) return 0;
        bereitstellen(einstellungen().*max);
        const int slot = freierSlot();
        if (slot == 0) fehler = F_HANDLES_TYP;
        return slot;
    }
    // The first free slot 1..max, 0 when there is none.
    int freierSlot() {
        for (std::size_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].dateinummer == -1) return static_cast<int>(i);
        return 0;
    }
    // The open handle `h`, or nullptr when `h` is out of range or free.
    Handle* offen(int h) {
        if (generation_ != einstellungen().generation || !einstellungen().initialisiert) return nullptr;
        if (h < 1 || static_cast<std::size_t>(h) >= slots_.size()) return nullptr;
        Handle& s = slots_[static_cast<std::size_t>(h)];
        return s.dateinummer == -1 ? nullptr : &s;
    }
    Handle& operator[](int h) { return slots_[static_cast<std::size_t>(h)]; }
    // Copies the empty slot over `h`, which closes its file and returns its file number.
    void freigeben(int h) {
        if (h < 1 || static_cast<std::size_t>(h) >= slots_.size()) return;
        Handle& s = slots_[static_cast<std::size_t>(h)];
        if (s.dateinummer > 0) dateinummerFreigeben(s.dateinummer);
        s = Handle{};
    }
    int groesse() const { return static_cast<int>(slots_.size()) - 1; }
    // Free slots of the setting `max`, initialising the engine when needed (0 when that fails).
    int freieSlots(int Einstellungen::*max) {
        int fehler = 0;
        if (!einstellungen().initialisiert && DB_Init(fehler)) return 0;
        bereitstellen(einstellungen().*max);
        int n = 0;
        for (std::size_t i = 1; i < slots_.size(); ++i) n += slots_[i].dateinummer == -1;
        return n;
    }
    // Calls `f` with every open handle.
    template <class F>
    void fuerAlleOffenen(F&& f) {
        for (std::size_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].dateinummer != -1) f(slots_[i]);
    }

private:
    std::vector<Handle> slots_;
    unsigned generation_ = ~0u;
};

// ---------------------------------------------------------------------------------------------
// Helpers of Part "configuration": file existence and commit.

// True when `name` is not empty and a file matching it exists (patterns with "*" and "?" allowed).
bool DB_DateiVorhanden(const std::string& name);

// Forces the file's data and directory entry to the disk; errors are ignored.
void DB_DateiFestschreiben(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Little-endian fields of the file formats.

inline std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void setzeLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void setzeLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace dbf_engine
