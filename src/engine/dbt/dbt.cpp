// The .DBT memo file.
//
// FILE. Block 0 is the header; memos start at block 1. Numbers are little-endian.
//
// HEADER (512 bytes)
//   OFFSET SIZE  MEANING
//        0    4  next block: dBASE III the first block after the used ones (where the next appended
//                memo goes); dBASE IV the start of the free-block chain (here: the block after the
//                used ones, which is where that chain ends for every file this engine writes)
//        4    4  not used (0 when created)
//        8    8  dBASE IV: base name of the file (no path, no extension), blank padded; else 0
//       16    4  not used (0 when created); other tools put a version byte 3 at 16 into dBASE III files
//       20    4  block size in bytes: 512 for dBASE III, n x 512 (n <= 32) for dBASE IV
//       24  488  not used (0 when created)
//
// dBASE III MEMO at block b (offset b x 512), whole consecutive 512-byte blocks:
//   the text, two bytes 26 (0x1A 0x1A), blanks (0x20) to the end of the last block. A reader stops at
//   the first 26, so memos of older files with a single 26 still read.
//
// dBASE IV MEMO at block b (offset b x block size):
//   OFFSET SIZE  MEANING
//        0    2  255 255 (signature)
//        2    2  8 0
//        4    4  total length L = text length + 8; the text length is 0..32767
//        8  L-8  the text; zero bytes to the end of the last block
//
// MEMO FIELD of the table: the first block as text, dBASE III right-aligned in 10 characters
// ("         5"), dBASE IV 10 digits ("0000000005"); 0 or blank means no memo.
//
// A file is dBASE IV when the next block is > 1 and block 1 starts with 255 255, or the block size
// lies between 512 and 16384 (both exclusive), or the header holds the file's own base name (unless
// byte 16 marks it as dBASE III).
//
// Invariants of the write path:
//   1. A memo's blocks are written before the header that counts them, so a failed write never
//      leaves a header naming blocks that hold no memo of ours.
//   2. A memo is rewritten in place only when the memo found at its block covers the new one;
//      otherwise it goes after the last used block (never over the header, never into a gap past
//      the end of the file). Blocks of a moved memo are not reused.
//   3. Nothing is written through a read-only handle, not even the header at close.
//   4. A deferred handle that does not lock collects appended memos and writes them in one go
//      before any read, any other write and at close: the header still follows its blocks.
#include "engine/dbt/dbt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "engine/common/engine.h"
#include "engine/common/ohne_ausnahme.h"

namespace dbf_engine {
namespace {

constexpr std::size_t BLOCK = 512;
constexpr std::size_t K_NAECHSTER = 0;
constexpr std::size_t K_NAME = 8;
constexpr std::size_t K_VERSION = 16;
constexpr std::size_t K_BLOCKGROESSE = 20;
constexpr std::uint8_t ENDE = 0x1A;
constexpr std::uint32_t MAX_TEXT_IV = 32767;
constexpr int MAX_BLOECKE = 32;
constexpr std::size_t LESE_BLOECKE = 8;  // dBASE III memos are read this many blocks at a time

struct DbtHandle {
    std::array<std::uint8_t, BLOCK> kopf{};
    bool aufgeschoben = false;
    int modus = 0;
    std::string name;
    int dateinummer = -1;
    bool sperren = false;
    bool kopfGeaendert = false;
    int typ = 3;
    bool nurLesen = false;
    std::uint32_t letzterBlock = 0;
    std::uint32_t letzteLaenge = 0;

    std::unique_ptr<Datei> datei;
    // A deferred handle that does not lock collects consecutive writes (appended memos) and writes
    // them in one go before any read, before any other write (the header's above all) and at close.
    std::string sammlung;
    std::uint64_t sammlungPos = 0;
    // A handle that does not lock and has read a few memos keeps the pieces of a small file it
    // reads (at most the file, up to 8 MiB); any write of this program to the file drops them.
    struct Stueck {
        std::vector<std::uint8_t> daten;
        std::size_t gueltig = 0;  // bytes read from the file; fewer than the piece at its end
    };
    std::map<std::uint64_t, Stueck> fenster;
    unsigned lesungen = 0;
    std::uint32_t blockgroesse = BLOCK;  // dBASE IV: from the header, checked on opening
    std::uint64_t dateiGroesse = 0;      // as far as known: asked when opening and locking, own writes

    std::uint32_t naechster() const { return le32(&kopf[K_NAECHSTER]); }
    void setzeNaechster(std::uint32_t b) {
        setzeLe32(&kopf[K_NAECHSTER], b);
        kopfGeaendert = true;
    }
};

SlotTabelle<DbtHandle>& handles() {
    static SlotTabelle<DbtHandle> t;
    return t;
}

constexpr std::size_t SAMMLUNG = 64 * 1024;
constexpr std::size_t STUECK = 32 * 1024;
constexpr std::uint64_t FENSTER_DATEI = 8 << 20;  // files up to this size are kept
constexpr unsigned FENSTER_AB = 8;                // reads of a handle before it keeps pieces

// Drops the pieces every handle of this program keeps of the file `d` writes.
void fensterVerwerfen(DbtHandle& d) {
    const std::uint64_t k = d.datei->kennung();
    handles().fuerAlleOffenen([&](DbtHandle& x) {
        if (x.datei && x.datei->kennung() == k) x.fenster.clear();
    });
    d.fenster.clear();  // also before the handle has its slot
}

// Writes what the handle collected. When that fails, the blocks are not in the file, so neither
// the next block of the header nor the known size may count them (write path invariant 1).
int sammlungSchreiben(DbtHandle& d) {
    if (d.sammlung.empty()) return F_KEIN;
    fensterVerwerfen(d);
    const int f = mitWiederholung(
        [&] { return d.datei->schreiben(d.sammlungPos, d.sammlung.data(), d.sammlung.size()); });
    if (f) {
        const std::uint64_t block = d.sammlungPos / (d.typ == 4 ? d.blockgroesse : BLOCK);
        if (d.naechster() > block) d.setzeNaechster(static_cast<std::uint32_t>(block));
        d.dateiGroesse = std::min(d.dateiGroesse, d.sammlungPos);
    }
    d.sammlung.clear();
    return f;
}

int lesen(DbtHandle& d, std::uint64_t pos, void* ziel, std::size_t n, std::size_t& gelesen) {
    if (int f = sammlungSchreiben(d)) return f;
    if (d.sperren || d.dateiGroesse > FENSTER_DATEI || ++d.lesungen <= FENSTER_AB)
        return mitWiederholung([&] { return d.datei->lesen(pos, ziel, n, gelesen); });
    gelesen = 0;
    while (gelesen < n) {
        const std::uint64_t p = pos + gelesen;
        auto it = d.fenster.find(p / STUECK);
        if (it == d.fenster.end()) {
            DbtHandle::Stueck st;
            st.daten.resize(STUECK);
            if (int f = mitWiederholung(
                    [&] { return d.datei->lesen(p / STUECK * STUECK, st.daten.data(), STUECK, st.gueltig); }))
                return f;
            it = d.fenster.emplace(p / STUECK, std::move(st)).first;
        }
        const std::size_t versatz = static_cast<std::size_t>(p % STUECK);
        const DbtHandle::Stueck& st = it->second;
        if (versatz >= st.gueltig) break;  // the end of the file
        const std::size_t m = std::min(n - gelesen, st.gueltig - versatz);
        std::memcpy(static_cast<std::uint8_t*>(ziel) + gelesen, st.daten.data() + versatz, m);
        gelesen += m;
    }
    return F_KEIN;
}

int lesenGenau(DbtHandle& d, std::uint64_t pos, void* ziel, std::size_t n) {
    std::size_t gelesen = 0;
    if (int f = lesen(d, pos, ziel, n, gelesen)) return f;
    return gelesen < n ? F_SATZNR : F_KEIN;
}

int schreiben(DbtHandle& d, std::uint64_t pos, const void* quelle, std::size_t n) {
    fensterVerwerfen(d);
    const bool sammeln = d.aufgeschoben && !d.sperren && pos != 0 && n < SAMMLUNG;
    const bool anschliessend =
        !d.sammlung.empty() && pos == d.sammlungPos + d.sammlung.size() && d.sammlung.size() + n <= SAMMLUNG;
    if (!(sammeln && anschliessend))
        if (int f = sammlungSchreiben(d)) return f;
    if (sammeln) {
        if (d.sammlung.empty()) d.sammlungPos = pos;
        d.sammlung.append(static_cast<const char*>(quelle), n);
    } else if (int f = mitWiederholung([&] { return d.datei->schreiben(pos, quelle, n); })) {
        return f;
    }
    d.dateiGroesse = std::max<std::uint64_t>(d.dateiGroesse, pos + n);
    return F_KEIN;
}

// The file's size, asked of the file (another program may have appended).
int groesse(DbtHandle& d, std::uint64_t& bytes) {
    if (int f = sammlungSchreiben(d)) return f;
    if (int f = mitWiederholung([&] { return d.datei->groesse(bytes); })) return f;
    d.dateiGroesse = bytes;
    return F_KEIN;
}

int kopfLesen(DbtHandle& d) { return lesenGenau(d, 0, d.kopf.data(), BLOCK); }

int kopfSchreiben(DbtHandle& d) {
    if (int f = schreiben(d, 0, d.kopf.data(), BLOCK)) return f;
    d.kopfGeaendert = false;
    return F_KEIN;
}

// The block number a memo field holds: blanks, digits; anything else ends the number. -1 when it
// does not fit a block number.
std::int64_t blockWert(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    bool negativ = false;
    if (text[i] == '-' || text[i] == '+') negativ = text[i++] == '-';
    std::int64_t wert = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        wert = wert * 10 + (text[i] - '0');
        if (wert > 0xFFFFFFFFLL) return -1;
    }
    return negativ ? -wert : wert;
}

std::string blockText(std::uint32_t block, int typ) {
    std::string z = std::to_string(block);
    return typ == 4 ? std::string(10 - z.size(), '0') + z : std::string(10 - z.size(), ' ') + z;
}

// The base name of a file: after the last path separator, before the first ".".
std::string basisName(const std::string& name) {
    const auto trenner = name.find_last_of("\\/");
    std::string b = trenner == std::string::npos ? name : name.substr(trenner + 1);
    return b.substr(0, b.find('.'));
}

bool gleichOhneFall(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto k = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return k(x) == k(y);
           });
}

std::uint64_t aufrunden(std::uint64_t bytes, std::uint64_t block) { return (bytes + block - 1) / block; }

// ---------------------------------------------------------------------------------------------
// Reading.

int leseIII(DbtHandle& d, std::int64_t b, std::string& text) {
    const std::uint32_t naechster = d.naechster();
    if (b < 1 || b >= naechster) return F_SATZNR;  // nothing has been written there
    text.clear();
    std::array<std::uint8_t, LESE_BLOECKE * BLOCK> puffer;
    std::uint32_t bloecke = 0;
    // Most memos are short: two blocks first, then larger reads. The end of the file ends the walk.
    for (std::uint64_t k = static_cast<std::uint64_t>(b), stueck = 2; k < naechster; stueck = LESE_BLOECKE) {
        const std::size_t anzahl = static_cast<std::size_t>(std::min<std::uint64_t>(stueck, naechster - k));
        std::size_t n = 0;
        if (int f = lesen(d, k * BLOCK, puffer.data(), anzahl * BLOCK, n)) return f;
        if (n == 0) break;
        const auto* ende = static_cast<const std::uint8_t*>(std::memchr(puffer.data(), ENDE, n));
        if (ende) {
            const std::size_t vor = static_cast<std::size_t>(ende - puffer.data());
            text.append(reinterpret_cast<const char*>(puffer.data()), vor);
            d.letzteLaenge = static_cast<std::uint32_t>(BLOCK * (bloecke + vor / BLOCK + 1));
            return F_KEIN;
        }
        text.append(reinterpret_cast<const char*>(puffer.data()), n);
        bloecke += static_cast<std::uint32_t>(aufrunden(n, BLOCK));
        k += anzahl;
    }
    d.letzteLaenge = static_cast<std::uint32_t>(BLOCK * bloecke);
    return F_SATZNR;  // no terminator before the used blocks (or the file) end
}

// Reads the 8-byte block header of a dBASE IV memo at block `b`: 0 and its total length, or 113.
int leseKopfIV(DbtHandle& d, std::int64_t b, std::uint32_t& laenge) {
    if (b < 1) return F_SATZNR;
    if (static_cast<std::uint64_t>(b) > d.dateiGroesse / BLOCK + 1) {
        std::uint64_t g = 0;
        if (int f = groesse(d, g)) return f;
        if (static_cast<std::uint64_t>(b) > g / BLOCK + 1) return F_SATZNR;
    }
    std::array<std::uint8_t, 8> k;
    if (int f = lesenGenau(d, static_cast<std::uint64_t>(b) * d.blockgroesse, k.data(), k.size())) return f;
    if (k[0] != 0xFF || k[1] != 0xFF) return F_SATZNR;
    laenge = le32(&k[4]);
    if (laenge < 8 || laenge - 8 > MAX_TEXT_IV) return F_SATZNR;
    return F_KEIN;
}

int leseIV(DbtHandle& d, std::int64_t b, std::string& text) {
    text.clear();
    std::uint32_t laenge = 0;
    if (int f = leseKopfIV(d, b, laenge)) return f;
    std::string t(laenge - 8, '\0');
    if (int f = lesenGenau(d, static_cast<std::uint64_t>(b) * d.blockgroesse + 8, t.data(), t.size()))
        return f;
    text = std::move(t);
    d.letzteLaenge = laenge;
    return F_KEIN;
}

int lese(DbtHandle& d, std::int64_t b, std::string& text) {
    const int f = d.typ == 4 ? leseIV(d, b, text) : leseIII(d, b, text);
    if (f == F_KEIN) d.letzterBlock = static_cast<std::uint32_t>(b);
    return f;
}

// Blocks a memo at `b` occupies, after a successful read.
std::uint64_t belegteBloecke(const DbtHandle& d) {
    return d.typ == 4 ? aufrunden(d.letzteLaenge, d.blockgroesse) : d.letzteLaenge / BLOCK;
}

// ---------------------------------------------------------------------------------------------
// Writing.

// A dBASE III next block of 0 or past the end of the file is a damaged header: appending there would
// overwrite other memos or leave a gap, so nothing is written through it.
bool naechsterGueltig(const DbtHandle& d) {
    return d.typ == 4 ||
           (d.naechster() >= 1 && d.naechster() <= std::max<std::uint64_t>(1, aufrunden(d.dateiGroesse, BLOCK)));
}

int schreibeIII(DbtHandle& d, std::string& blocknr, const std::string& text) {
    // Two end marks as dBASE III writes them: other readers (Perl XBase) take the end mark of a file
    // from its last memo, and a single 26 there or here cuts or runs on the other memos.
    const std::uint64_t n = aufrunden(text.size() + 2, BLOCK);
    std::uint64_t start = 0;
    if (const std::int64_t b = blockWert(blocknr); b > 0) {
        // No readable memo there means appending; a failing device is reported.
        std::string alt;
        const int f = leseIII(d, b, alt);
        if (f != F_KEIN && f != F_SATZNR) return f;
        if (f == F_KEIN && d.letzteLaenge >= text.size() + 2) start = static_cast<std::uint64_t>(b);
    }
    const bool anhaengen = start == 0;
    if (anhaengen) {
        if (!naechsterGueltig(d)) return F_SATZNR;
        start = d.naechster();
        if (start + n > 0xFFFFFFFFu) return F_SATZNR;
    }
    std::string puffer(static_cast<std::size_t>(n * BLOCK), ' ');
    std::memcpy(puffer.data(), text.data(), text.size());
    puffer[text.size()] = puffer[text.size() + 1] = static_cast<char>(ENDE);
    if (int f = schreiben(d, start * BLOCK, puffer.data(), puffer.size())) return f;
    if (anhaengen) d.setzeNaechster(static_cast<std::uint32_t>(start + n));
    blocknr = blockText(static_cast<std::uint32_t>(start), 3);
    return F_KEIN;
}

int schreibeIV(DbtHandle& d, std::string& blocknr, const std::string& text) {
    if (text.size() > MAX_TEXT_IV) return F_LAENGE;  // it could not be read back
    const std::uint32_t laenge = static_cast<std::uint32_t>(text.size() + 8);
    const std::uint64_t n = aufrunden(laenge, d.blockgroesse);
    const std::uint64_t g = d.dateiGroesse;
    std::uint64_t start = 0;
    if (const std::int64_t b = blockWert(blocknr);
        b > 0 && static_cast<std::uint64_t>(b) * d.blockgroesse + 8 <= g) {
        std::uint32_t alt = 0;
        const int f = leseKopfIV(d, b, alt);
        if (f != F_KEIN && f != F_SATZNR) return f;
        if (f == F_KEIN && aufrunden(alt, d.blockgroesse) >= n) start = static_cast<std::uint64_t>(b);
    }
    const std::uint64_t endeVorher = std::max<std::uint64_t>(1, aufrunden(g, d.blockgroesse));
    const bool anhaengen = start == 0;
    if (anhaengen) {
        start = endeVorher;
        if (start + n > 0xFFFFFFFFu) return F_SATZNR;
    }
    std::string puffer(static_cast<std::size_t>(n * d.blockgroesse), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(puffer.data());
    p[0] = p[1] = 0xFF;
    p[2] = 8;
    setzeLe32(p + 4, laenge);
    std::memcpy(p + 8, text.data(), text.size());
    if (int f = schreiben(d, start * d.blockgroesse, puffer.data(), puffer.size())) return f;
    // The free chain ends after the used blocks; a chain of another tool inside the file stays.
    if (anhaengen && (d.naechster() == 0 || d.naechster() >= endeVorher))
        d.setzeNaechster(static_cast<std::uint32_t>(start + n));
    blocknr = blockText(static_cast<std::uint32_t>(start), 4);
    return F_KEIN;
}

// ---------------------------------------------------------------------------------------------
// Opening.

int oeffnen(DbtHandle& d, const Modus& m, int& typ, int& bloecke) {
    Dateisystem& fs = dateisystem();
    BereichsSperre sperre;
    if (m.aktion == 0) {
        if (int f = dateiOeffnen(d.name, m, false, d.datei)) return f;
        if (int f = kopfLesen(d)) return f;
        std::string gespeichert(reinterpret_cast<const char*>(&d.kopf[K_NAME]), 8);
        gespeichert = gespeichert.substr(0, gespeichert.find('\0'));
        gespeichert.erase(gespeichert.find_last_not_of(' ') + 1);
        const std::uint32_t groesseImKopf = le32(&d.kopf[K_BLOCKGROESSE]);
        std::array<std::uint8_t, 2> block1{};
        std::size_t n = 0;
        if (int f = lesen(d, BLOCK, block1.data(), 2, n)) return f;
        // Other tools write the table's name into dBASE III headers too, marking them with version
        // byte 3 at offset 16; the name then says nothing about the format.
        const bool alsDrei = d.kopf[K_VERSION] == 3;
        const bool vier =
            (d.naechster() > 1 && n == 2 && block1[0] == 0xFF && block1[1] == 0xFF) ||
            (groesseImKopf > BLOCK && groesseImKopf < 16384) ||
            (!alsDrei && !gespeichert.empty() && gleichOhneFall(gespeichert, basisName(d.name)));
        d.typ = vier ? 4 : 3;
        if (vier) {
            if (groesseImKopf / BLOCK > MAX_BLOECKE) return F_SATZNR;
            // Memos start at block x size; only whole 512-byte units keep blocks apart and in range.
            d.blockgroesse = groesseImKopf == 0 ? BLOCK : groesseImKopf;
            if (d.blockgroesse % BLOCK != 0) return F_SATZNR;
            bloecke = static_cast<int>(d.blockgroesse / BLOCK);
        }
        typ = d.typ;
        std::uint64_t g = 0;
        return groesse(d, g);
    }

    // The arguments are checked before anything on disk changes.
    const bool vier = typ == 4;
    if (vier && (bloecke > MAX_BLOECKE || bloecke < 0)) return F_SATZNR;
    if (fs.existiert(d.name)) {
        if (m.aktion == 1) return F_DATEIMODUS;
        if (int f = mitWiederholung([&] { return fs.loeschen(d.name); })) return f;
    }
    if (int f = dateiOeffnen(d.name, m, true, d.datei)) return f;
    if (m.sperren)
        if (int f = sperre.sperren(*d.datei, 0, BIS_ENDE)) return f;
    d.kopf.fill(0);
    d.setzeNaechster(1);
    d.typ = vier ? 4 : 3;
    if (vier) {
        const std::string basis = basisName(d.name).substr(0, 8);
        std::memset(&d.kopf[K_NAME], ' ', 8);
        std::memcpy(&d.kopf[K_NAME], basis.data(), basis.size());
        d.blockgroesse = bloecke == 0 ? BLOCK : static_cast<std::uint32_t>(bloecke) * BLOCK;
    }
    setzeLe32(&d.kopf[K_BLOCKGROESSE], d.blockgroesse);
    if (!d.aufgeschoben)
        if (int f = kopfSchreiben(d)) return f;
    if (m.sperren) DB_DateiFestschreiben(d.name);
    typ = d.typ;
    return F_KEIN;
}

std::string trimmen(const std::string& t) {
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

}  // namespace

void DBT_Oeffnen(int& h, int& fehler, const std::string& name, int& typ, int& bloecke, int modus) {
    ohneAusnahme(fehler, [&] {
        h = 0;
        auto& tabelle = handles();
        const int slot = tabelle.slotZumOeffnen(fehler, &Einstellungen::MAXDBTS);
        if (slot == 0) return;
        Modus m;
        if (int f = modusPruefen(modus, Dateiart::Memo, m)) {
            fehler = f;
            return;
        }
        DbtHandle neu;
        const auto trenner = name.find_last_of("\\/");
        const bool mitEndung =
            name.find('.', trenner == std::string::npos ? 0 : trenner + 1) != std::string::npos;
        neu.name = mitEndung ? name : trimmen(name) + ".DBT";
        neu.modus = modus;
        neu.nurLesen = m.nurLesen;
        neu.sperren = m.sperren;
        neu.aufgeschoben = m.aufgeschoben;
        neu.dateinummer = dateinummerBelegen();
        if (neu.dateinummer == 0) {
            fehler = F_ZUVIELE_DATEIEN;
            return;
        }
        if (int f = oeffnen(neu, m, typ, bloecke)) {
            dateinummerFreigeben(neu.dateinummer);
            fehler = f;
            return;
        }
        tabelle[slot] = std::move(neu);
        h = slot;
        fehler = F_KEIN;
    });
}

void DBT_LeseMemo(int h, int& fehler, const std::string& blocknr, std::string& text) {
    ohneAusnahme(fehler, [&] {
        DbtHandle* d = handles().offen(h);
        if (!d) {
            fehler = F_DATEINUMMER;
            return;
        }
        if (d->sperren)
            if (int f = kopfLesen(*d)) {
                fehler = f;
                return;
            }
        fehler = lese(*d, blockWert(blocknr), text);
    });
}

void DBT_SchreibeMemo(int h, int& fehler, std::string& blocknr, const std::string& text) {
    ohneAusnahme(fehler, [&] {
        DbtHandle* d = handles().offen(h);
        if (!d) {
            fehler = F_DATEINUMMER;
            return;
        }
        if (d->nurLesen) {
            fehler = F_DATEIMODUS;
            return;
        }
        BereichsSperre sperre;
        if (d->sperren) {
            if (int f = sperre.sperren(*d->datei, 0, BIS_ENDE)) {
                fehler = f;
                return;
            }
            std::uint64_t g = 0;
            if (int f = kopfLesen(*d); f || (f = groesse(*d, g))) {
                fehler = f;
                return;
            }
        }
        std::string neu = blocknr;
        int f = d->typ == 4 ? schreibeIV(*d, neu, text) : schreibeIII(*d, neu, text);
        if (f == F_KEIN && d->kopfGeaendert && !d->aufgeschoben) f = kopfSchreiben(*d);
        if (d->sperren) DB_DateiFestschreiben(d->name);
        if (f == F_KEIN) blocknr = neu;
        fehler = f;
    });
}

void DBT_Schliessen(int& h, int& fehler, int modus) {
    ohneAusnahme(fehler, [&] {
        DbtHandle* d = handles().offen(h);
        if (!d) {
            fehler = F_DATEINUMMER;
            return;
        }
        // Collected memos reach the file in every close mode; the header follows them.
        int f = sammlungSchreiben(*d);
        if (modus < 2 && !d->sperren && !d->nurLesen && d->kopfGeaendert)
            if (const int k = kopfSchreiben(*d); f == F_KEIN) f = k;
        if (f != F_KEIN && modus != 1) {
            fehler = f;  // the handle stays open, so the caller may try again
            return;
        }
        dateinummerFreigeben(d->dateinummer);
        handles().freigeben(h);
        h = 0;
        fehler = f;
    });
}

std::vector<std::string> DBT_Pruefen(int h, int& fehler, const std::vector<std::string>& verweise) {
    return ohneAusnahme(fehler, [&]() -> std::vector<std::string> {
        DbtHandle* d = handles().offen(h);
        if (!d) {
            fehler = F_DATEINUMMER;
            return {};
        }
        fehler = F_KEIN;
        std::vector<std::string> probleme;
        if (d->sperren)
            if (int f = kopfLesen(*d)) return {"Kopf nicht lesbar: " + fehlerText(f)};
        if (!naechsterGueltig(*d))
            probleme.push_back("Kopf: nächster Block " + std::to_string(d->naechster()) +
                               " liegt nicht hinter den belegten Blöcken der Datei");
        std::map<std::uint64_t, std::pair<std::uint64_t, std::string>> belegt;  // start -> (end, reference)
        std::string text;
        for (const std::string& v : verweise) {
            const std::int64_t b = blockWert(v);
            if (b == 0) continue;
            if (int f = lese(*d, b, text)) {
                probleme.push_back("Verweis \"" + v + "\": " + fehlerText(f));
                continue;
            }
            const std::uint64_t start = static_cast<std::uint64_t>(b),
                                ende = start + std::max<std::uint64_t>(1, belegteBloecke(*d));
            auto [it, neu] = belegt.try_emplace(start, ende, v);
            if (!neu)
                probleme.push_back("Verweis \"" + v + "\": Block " + std::to_string(start) + " auch von \"" +
                                   it->second.second + "\" verwendet");
        }
        // Neighbours in block order must not overlap.
        for (auto it = belegt.begin(); it != belegt.end() && std::next(it) != belegt.end(); ++it) {
            const auto& [start, rest] = *std::next(it);
            if (it->second.first > start)
                probleme.push_back("Verweis \"" + rest.second + "\": Block " + std::to_string(start) +
                                   " liegt im Memo von \"" + it->second.second + "\"");
        }
        return probleme;
    });
}

}  // namespace dbf_engine
