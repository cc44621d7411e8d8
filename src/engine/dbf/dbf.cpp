// dBASE III tables.
//
// FILE. All numbers little-endian. A header of 32 bytes, 32 bytes per field descriptor, one
// terminator byte, then the records back to back. No end-of-file byte 26 is written: a file ends
// right after its last record (or after the terminator when it has none); one found there is
// ignored, and so are any bytes after the counted records.
//
// HEADER
//   OFFSET SIZE  MEANING
//        0    1  version: 0x03 dBASE III, 0x83 dBASE III with memo, 0x8B dBASE IV with memo;
//                0x63 and 0x43 are read as dBASE IV
//        1    3  last update: year mod 100 (read as 2000 + value below 80, else 1900 +)
//        4    4  record count (signed 32-bit)
//        8    2  header length = 33 + 32 x fields (a reader accepts one extra byte after the terminator)
//       10    2  record length = 1 + sum of field lengths (recomputed from the descriptors on opening)
//       12    2  reserved                                         }
//       14    1  transaction flag                                 } 0 in new files; kept as read
//       15    1  encryption flag                                  } when an opened file's header is
//       16   12  multi-user area                                  } rewritten
//       28    1  index-file flag                                  }
//       29    3  reserved                                         }
//       32  32n  field descriptors
//    32+32n   1  terminator 0x0D
//
// FIELD DESCRIPTOR
//   OFFSET SIZE  MEANING
//        0   10  name, upper case, NUL padded
//       10    1  0
//       11    1  type letter C N F D L M
//       12    4  0
//       16    1  length: C 1..254, N 1..19 (1..20 dBASE IV), F 1..20 (dBASE IV only), D 8, L 1, M 10
//       17    1  decimals (N, F: 0..15 and less than the length)
//       18   14  0
//
// RECORD: one deletion byte (" " present, "*" deleted), then each field's text in exactly its length:
// C and L left-aligned, N F M right-aligned, blank padded; D "YYYYMMDD" or blank; M the memo's block
// number.
//
// CHECKS ON OPENING (action 0; action 3 skips all but those that keep reads inside the data):
//   file shorter than the header (115); unknown version byte (115); more descriptors than MAXFLDS
//   (108, always); descriptor area beyond the end of the file (115, always); unknown type letter
//   (104); length outside its type's limits (110); no terminator in the last or second-to-last
//   header byte (115); a negative record count or more records than the file holds (115).
//
// WRITE PATH INVARIANTS
//   1. A record is written before the header that counts it; a shrinking count is written before the
//      file is cut. So the stored count never covers bytes that are not in the file, and a failed
//      write leaves a table that opens with the records it had or the new ones.
//   2. The count in memory changes only once the record is in the file, and is taken back when the
//      header write that follows fails: a failed append never counts a record.
//   3. Nothing is written through a read-only handle, and closing it writes nothing.
//   4. Records are only written when the header has its structure (header length >= 33, count >= 0),
//      so no record can overwrite the header.
//   5. With locking needed, the header bytes are locked and re-read before every change, the appended
//      record's bytes are locked while written, the file is committed before the locks are released,
//      and every lock is released on every way out (BereichsSperre). A failed commit is reported.
//
// HANDLE STATES: free (dateinummer -1) -> open (DBF_Oeffnen) -> fields defined (new tables) ->
// structure written -> records written -> closed (free again). A failed open leaves the slot free.
#include "engine/dbf/dbf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/common/zahlen.h"
#include "engine/dbf/datum.h"
#include "platform/plattform.h"

namespace dbf_engine {
namespace {

constexpr int KOPF_GROESSE = 32;
constexpr int DESKRIPTOR_GROESSE = 32;
constexpr int MIN_KOPF_LAENGE = KOPF_GROESSE + 1;
constexpr std::uint8_t TERMINATOR = 0x0D;
constexpr std::uint8_t DATEIENDE = 0x1A;
constexpr std::uint8_t VERSION_III = 0x03;
constexpr std::uint8_t VERSION_III_MEMO = 0x83;
constexpr std::uint8_t VERSION_IV_MEMO = 0x8B;
constexpr std::uint8_t VERSION_IV_A = 0x63;
constexpr std::uint8_t VERSION_IV_B = 0x43;
constexpr std::size_t NAME_LAENGE = 10;
// Read-ahead window of handles that do not lock, used while reads are sequential; a random read
// reads its record alone.
constexpr std::size_t FENSTER = 64 * 1024;
// Appended records a deferred handle collects before writing them in one go.
constexpr std::size_t ANHANG = 64 * 1024;

SlotTabelle<DBF_Handle>& slots() {
    static SlotTabelle<DBF_Handle> t;
    return t;
}

// Another handle of this program on the same file must not read its records from an old window.
void fensterVerwerfen(const DBF_Handle& d) {
    const std::uint64_t k = d.datei->kennung();
    slots().fuerAlleOffenen([&](DBF_Handle& x) {
        if (x.datei && x.datei->kennung() == k) x.fensterGueltig = 0;
    });
}

// Writes the records a deferred handle collected, then counts them (write path invariant 2). Every
// operation but an append starts with this, so the header that counts them always follows them.
int anhangAusschreiben(DBF_Handle& d) {
    if (d.anhangAnzahl == 0) return F_KEIN;
    const std::int32_t anzahl = d.anhangAnzahl;
    const std::uint64_t off = d.kopf.kopfLaenge + std::uint64_t{d.kopf.satzLaenge} *
                                                      static_cast<std::uint64_t>(d.kopf.anzahlSaetze);
    const int f = d.datei->schreiben(off, d.anhang.data(), d.anhang.size());
    d.anhang.clear();
    d.anhangAnzahl = 0;
    if (f) return f;
    d.kopf.anzahlSaetze += anzahl;
    d.geaendert = true;
    return F_KEIN;
}

DBF_Handle* handle(int h, int& fehler) {
    DBF_Handle* d = slots().offen(h);
    if (!d) fehler = F_DATEINUMMER;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Header bytes.

void kopfKodieren(const DBF_Kopf& k, std::uint8_t* p) {
    std::memset(p, 0, KOPF_GROESSE);
    p[0] = k.version;
    std::copy(k.aenderung.begin(), k.aenderung.end(), p + 1);
    setzeLe32(p + 4, static_cast<std::uint32_t>(k.anzahlSaetze));
    setzeLe16(p + 8, k.kopfLaenge);
    setzeLe16(p + 10, k.satzLaenge);
    std::copy(k.reserviert.begin(), k.reserviert.end(), p + 12);
    p[14] = k.transaktion;
    p[15] = k.verschluesselung;
    std::copy(k.mehrplatz.begin(), k.mehrplatz.end(), p + 16);
    p[28] = k.indexFlag;
    std::copy(k.reserviert2.begin(), k.reserviert2.end(), p + 29);
}

DBF_Kopf kopfDekodieren(const std::uint8_t* p) {
    DBF_Kopf k;
    k.version = p[0];
    std::copy(p + 1, p + 4, k.aenderung.begin());
    k.anzahlSaetze = static_cast<std::int32_t>(le32(p + 4));
    k.kopfLaenge = le16(p + 8);
    k.satzLaenge = le16(p + 10);
    std::copy(p + 12, p + 14, k.reserviert.begin());
    k.transaktion = p[14];
    k.verschluesselung = p[15];
    std::copy(p + 16, p + 28, k.mehrplatz.begin());
    k.indexFlag = p[28];
    std::copy(p + 29, p + 32, k.reserviert2.begin());
    return k;
}

int kopfSchreiben(DBF_Handle& d) {
    std::uint8_t roh[KOPF_GROESSE];
    kopfKodieren(d.kopf, roh);
    return d.datei->schreiben(0, roh, KOPF_GROESSE);
}

// Takes what other programs may have changed (record count, date) from the file; the structure
// (header and record length) stays the one this handle validated.
int kopfNeuLesen(DBF_Handle& d) {
    std::uint8_t roh[KOPF_GROESSE];
    if (int f = d.datei->lesenGenau(0, roh, KOPF_GROESSE, F_DBF_KOPF)) return f;
    DBF_Kopf k = kopfDekodieren(roh);
    k.kopfLaenge = d.kopf.kopfLaenge;
    k.satzLaenge = d.kopf.satzLaenge;
    d.kopf = k;
    return F_KEIN;
}

std::array<std::uint8_t, 3> heute() {
    const platform::Datum t = platform::plattform().uhr->heute();
    return kopfDatum({t.jahr, t.monat, t.tag});
}

bool strukturVorhanden(const DBF_Handle& d) {
    return d.kopf.kopfLaenge >= MIN_KOPF_LAENGE && d.kopf.anzahlSaetze >= 0;
}

std::uint64_t satzOffset(const DBF_Handle& d, std::int32_t satznr) {
    return d.kopf.kopfLaenge + std::uint64_t{d.kopf.satzLaenge} * static_cast<std::uint64_t>(satznr - 1);
}

// ---------------------------------------------------------------------------------------------
// Field rules.

struct Grenzen {
    char typ;
    int min, max;
};

// Lengths a field of each type may have; N may be 20 long only in a dBASE IV table.
constexpr Grenzen kGrenzen[] = {{'C', 1, 254}, {'N', 1, 20}, {'F', 1, 20},
                                {'D', 8, 8},   {'L', 1, 1},  {'M', 10, 10}};

const Grenzen* grenzen(char typ) {
    for (const auto& g : kGrenzen)
        if (g.typ == typ) return &g;
    return nullptr;
}

bool rechtsbuendig(char typ) { return typ == 'F' || typ == 'M' || typ == 'N'; }

// The platform's numeric value of a text: blanks anywhere are skipped; an optional sign, digits,
// a decimal point and an exponent are read up to the first other character.
double zahlwert(const std::string& s) {
    std::string z;
    bool ziffer = false, punkt = false, exponent = false;
    for (char c : s) {
        if (c == ' ' || c == '\t') continue;
        const bool anfang = z.empty() || z.back() == 'e';
        if ((c == '+' || c == '-') && anfang) {
            z += c;
        } else if (c >= '0' && c <= '9') {
            z += c;
            ziffer = true;
        } else if (c == '.' && !punkt && !exponent) {
            z += c;
            punkt = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && ziffer && !exponent) {
            z += 'e';
            exponent = true;
        } else {
            break;
        }
    }
    if (!ziffer) return 0;
    while (!z.empty() && (z.back() == 'e' || z.back() == '+' || z.back() == '-')) z.pop_back();
    return ZahlLesen(z);
}

int ganzzahl(double v) {
    if (!(v > -1e9 && v < 1e9)) return v > 0 ? 1'000'000'000 : -1'000'000'000;
    return static_cast<int>(std::nearbyint(v));
}

std::string rtrim(std::string s, const char* zeichen = " ") {
    s.erase(s.find_last_not_of(zeichen) + 1);
    return s;
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : rtrim(s.substr(a));
}

std::string gross(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string gepolstert(std::string name) {
    name.resize(NAME_LAENGE, '\0');
    return name;
}

void positionenSetzen(DBF_Handle& d) {
    int pos = 1;
    for (int i = 1; i <= d.anzahlFelder; ++i) {
        d.felder[static_cast<std::size_t>(i)].position = pos + 1;
        pos += d.felder[static_cast<std::size_t>(i)].laenge;
    }
}

int satzLaengeAusFeldern(const DBF_Handle& d) {
    int laenge = 1;
    for (int i = 1; i <= d.anzahlFelder; ++i) laenge += d.felder[static_cast<std::size_t>(i)].laenge;
    return laenge;
}

// Fields defined after the structure was written (or before it) may not fit the record length the
// header holds; such a field is refused with 114 rather than read or written outside the record.
bool passtInSatz(const DBF_Handle& d, const FeldDef& f) {
    return f.position >= 2 && f.position - 1 + f.laenge <= d.kopf.satzLaenge;
}

bool alleFelderPassen(const DBF_Handle& d, int bis) {
    for (int i = 1; i <= bis; ++i)
        if (!passtInSatz(d, d.felder[static_cast<std::size_t>(i)])) return false;
    return true;
}

// Places `wert` in the field: right-aligned (leftmost characters kept when too long) or left-aligned.
void einsetzen(std::string& satz, const FeldDef& f, const std::string& wert) {
    const auto laenge = static_cast<std::size_t>(f.laenge);
    std::string feld(laenge, ' ');
    const std::size_t n = std::min(laenge, wert.size());
    if (rechtsbuendig(f.typ))
        feld.replace(laenge - n, n, wert, 0, n);
    else
        feld.replace(0, n, wert, 0, n);
    satz.replace(static_cast<std::size_t>(f.position - 1), laenge, feld);
}

// Field by number (116 beyond the count) or by the first name containing `feldname` (106).
int feldFinden(const DBF_Handle& d, int& feldnr, std::string& feldname) {
    if (feldnr > 0) {
        if (feldnr > d.anzahlFelder) return F_FELDNR;
        feldname = d.felder[static_cast<std::size_t>(feldnr)].name;
        return F_KEIN;
    }
    feldname = gross(feldname);
    for (int i = 1; i <= d.anzahlFelder; ++i)
        if (d.felder[static_cast<std::size_t>(i)].name.find(feldname) != std::string::npos) {
            feldnr = i;
            return F_KEIN;
        }
    return F_FELDNAME;
}

// ---------------------------------------------------------------------------------------------
// Opening.

std::string dateiName(const std::string& name) {
    const auto schraeg = name.rfind('/');
    const std::string basis = schraeg == std::string::npos ? name : name.substr(schraeg + 1);
    if (basis.find('.') != std::string::npos) return name;
    return rtrim(name) + ".DBF";
}

int kopfLesen(DBF_Handle& d, bool pruefen, int& version) {
    std::uint64_t groesse = 0;
    if (int f = d.datei->groesse(groesse)) return f;
    std::uint8_t roh[KOPF_GROESSE];
    if (int f = d.datei->lesenGenau(0, roh, KOPF_GROESSE, F_DBF_KOPF)) return f;
    d.kopf = kopfDekodieren(roh);

    switch (d.kopf.version) {
        case VERSION_III:
        case VERSION_III_MEMO:
            version = 3;
            break;
        case VERSION_IV_MEMO:
        case VERSION_IV_A:
        case VERSION_IV_B:
            version = 4;
            break;
        default:
            if (pruefen) return F_DBF_KOPF;
            version = 0;
    }
    const int kopfLaenge = d.kopf.kopfLaenge;
    if (pruefen && kopfLaenge < MIN_KOPF_LAENGE) return F_DBF_KOPF;
    const int anzahl = kopfLaenge >= KOPF_GROESSE + DESKRIPTOR_GROESSE
                           ? (kopfLaenge - KOPF_GROESSE - DESKRIPTOR_GROESSE) / DESKRIPTOR_GROESSE + 1
                           : 0;
    if (anzahl > einstellungen().MAXFLDS) return F_ZUVIELE_FELDER;

    std::vector<std::uint8_t> bereich(static_cast<std::size_t>(std::max(0, kopfLaenge - KOPF_GROESSE)));
    if (!bereich.empty())
        if (int f = d.datei->lesenGenau(KOPF_GROESSE, bereich.data(), bereich.size(), F_DBF_KOPF)) return f;

    d.felder.assign(static_cast<std::size_t>(anzahl) + 1, FeldDef{});
    d.anzahlFelder = anzahl;
    bool dbase4 = false;
    for (int i = 1; i <= anzahl; ++i) {
        const std::uint8_t* p = bereich.data() + static_cast<std::size_t>(i - 1) * DESKRIPTOR_GROESSE;
        FeldDef& f = d.felder[static_cast<std::size_t>(i)];
        f.typ = static_cast<char>(p[11]);
        f.laenge = p[16];
        f.dezimalen = p[17];
        f.name.assign(reinterpret_cast<const char*>(p), NAME_LAENGE);
        if ((f.typ == 'N' && f.laenge == 20) || f.typ == 'F') dbase4 = true;
        if (pruefen) {
            const Grenzen* g = grenzen(f.typ);
            if (!g) return F_DATENTYP;
            if (f.laenge < g->min || f.laenge > g->max) return F_LAENGE;
        }
    }
    positionenSetzen(d);
    d.kopf.satzLaenge = static_cast<std::uint16_t>(satzLaengeAusFeldern(d));
    if (dbase4 && version != 0) version = 4;

    if (pruefen) {
        const auto byteBei = [&](int off) {
            return off < KOPF_GROESSE ? roh[off] : bereich[static_cast<std::size_t>(off - KOPF_GROESSE)];
        };
        const std::uint8_t letztes = byteBei(kopfLaenge - 1), vorletztes = byteBei(kopfLaenge - 2);
        if (letztes != TERMINATOR && vorletztes != TERMINATOR && vorletztes != DATEIENDE) return F_DBF_KOPF;
        if (d.kopf.anzahlSaetze < 0 ||
            kopfLaenge + std::uint64_t{d.kopf.satzLaenge} * static_cast<std::uint64_t>(d.kopf.anzahlSaetze) >
                groesse)
            return F_DBF_KOPF;
    }
    return F_KEIN;
}

int anlegen(DBF_Handle& d, int& version) {
    if (version != 3 && version != 4) version = 3;
    d.kopf = DBF_Kopf{};
    d.kopf.version = VERSION_III;
    d.felder.assign(1, FeldDef{});
    d.anzahlFelder = 0;
    BereichsSperre sperre;
    if (d.sperren)
        if (int f = sperre.sperren(*d.datei, 0, BIS_ENDE)) return f;
    if (d.aufgeschoben) {
        d.geaendert = true;
    } else if (int f = kopfSchreiben(d)) {
        return f;
    }
    return d.sperren ? d.datei->festschreiben() : F_KEIN;
}

int oeffnen(DBF_Handle& d, const std::string& name, const Modus& m, int& version) {
    const bool vorhanden = dateisystem().existiert(name);
    switch (m.aktion) {
        case 0:
        case 3:
            if (!vorhanden) return F_NICHT_GEFUNDEN;
            break;
        case 1:
            if (vorhanden) return F_DATEIMODUS;
            break;
        case 2:
            if (vorhanden) {
                // Deleting must respect the sharing modes of other openers as opening does.
                std::unique_ptr<Datei> probe;
                if (int f = dateiOeffnen(name, m, false, probe)) return f;
                probe.reset();
                if (int f = mitWiederholung([&] { return dateisystem().loeschen(name); })) return f;
            }
            break;
    }
    const bool neu = m.aktion == 1 || m.aktion == 2;
    if (int f = dateiOeffnen(name, m, neu, d.datei)) return f;
    d.nurLesen = m.nurLesen;
    d.aufgeschoben = m.aufgeschoben;
    d.sperren = m.sperren;
    if (neu) return anlegen(d, version);
    return kopfLesen(d, m.aktion == 0, version);
}

// ---------------------------------------------------------------------------------------------
// Records.

int satzLesen(DBF_Handle& d, std::int32_t satznr, std::string& satz) {
    if (int f = anhangAusschreiben(d)) return f;
    if (d.sperren)
        if (int f = kopfNeuLesen(d)) return f;
    if (satznr < 1 || satznr > d.kopf.anzahlSaetze) return F_SATZNR;
    const std::uint64_t off = satzOffset(d, satznr);
    const std::size_t laenge = d.kopf.satzLaenge;
    satz.resize(laenge);
    const bool folgend = satznr == d.naechsterSatz;
    d.naechsterSatz = satznr + 1;
    const bool imFenster = off >= d.fensterStart && off + laenge <= d.fensterStart + d.fensterGueltig;
    if (d.sperren || (!imFenster && !folgend)) return d.datei->lesenGenau(off, satz.data(), laenge, F_SATZNR);

    if (!imFenster) {
        if (d.fenster.size() < std::max(FENSTER, laenge)) d.fenster.resize(std::max(FENSTER, laenge));
        std::size_t gelesen = 0;
        int f = d.datei->lesen(off, d.fenster.data(), d.fenster.size(), gelesen);
        d.fensterGueltig = f ? 0 : gelesen;
        d.fensterStart = off;
        if (f) return f;
        if (gelesen < laenge) return F_SATZNR;
    }
    std::memcpy(satz.data(), d.fenster.data() + (off - d.fensterStart), laenge);
    return F_KEIN;
}

int rohsatzSchreiben(DBF_Handle& d, std::int32_t& satznr, const std::string& satz) {
    if (d.nurLesen) return F_DATEIMODUS;
    if (satz.size() != d.kopf.satzLaenge) return F_SATZLAENGE;
    BereichsSperre kopfSperre, satzSperre;
    if (d.sperren) {
        if (int f = kopfSperre.sperren(*d.datei, 0, d.kopf.kopfLaenge)) return f;
        if (int f = kopfNeuLesen(d)) return f;
    }
    if (!strukturVorhanden(d)) return F_DBF_KOPF;
    const bool anhaengen = satznr == 0;
    std::int32_t nr = satznr;
    if (anhaengen) {
        if (d.kopf.anzahlSaetze > INT32_MAX - 1 - d.anhangAnzahl) return F_SATZNR;
        nr = d.kopf.anzahlSaetze + d.anhangAnzahl + 1;
        if (d.aufgeschoben && !d.sperren) {
            if (d.anhang.size() + satz.size() > ANHANG)
                if (int f = anhangAusschreiben(d)) return f;
            if (d.anhangAnzahl == 0) fensterVerwerfen(d);
            d.anhang += satz;
            ++d.anhangAnzahl;
            d.geaendert = true;
            satznr = nr;
            return F_KEIN;
        }
    } else {
        if (int f = anhangAusschreiben(d)) return f;
        if (nr < 1 || nr > d.kopf.anzahlSaetze) return F_SATZNR;
    }
    const std::uint64_t off = satzOffset(d, nr);
    if (anhaengen && d.sperren)
        if (int f = satzSperre.sperren(*d.datei, off, d.kopf.satzLaenge)) return f;

    fensterVerwerfen(d);
    int f = d.datei->schreiben(off, satz.data(), satz.size());
    if (!f && anhaengen) {
        d.kopf.anzahlSaetze = nr;
        if (!d.aufgeschoben && (f = kopfSchreiben(d)) != F_KEIN) d.kopf.anzahlSaetze = nr - 1;
    } else if (!f && !d.aufgeschoben) {
        f = kopfSchreiben(d);
    }
    // A failed commit is reported: the change may not have reached the disk.
    if (!f && d.sperren) f = d.datei->festschreiben();
    if (f) return f;
    d.geaendert = true;
    satznr = nr;
    return F_KEIN;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void DBF_Oeffnen(int& h, int& fehler, const std::string& name, int& version, int modus) {
    h = 0;
    auto& t = slots();
    const int slot = t.slotZumOeffnen(fehler, &Einstellungen::MAXDBFS);
    if (slot == 0) return;
    DBF_Handle& d = t[slot];
    d.name = dateiName(name);
    Modus m;
    int f = modusPruefen(modus, Dateiart::Tabelle, m);
    if (!f) {
        d.modus = modus;
        d.dateinummer = dateinummerBelegen();
        if (d.dateinummer == 0) {
            d.dateinummer = -1;
            f = F_ZUVIELE_DATEIEN;
        } else {
            int v = version;
            f = oeffnen(d, d.name, m, v);
            if (!f) version = v;
        }
    }
    if (f) {
        t.freigeben(slot);
        fehler = f;
        return;
    }
    d.version = version;
    h = slot;
    fehler = F_KEIN;
}

void DBF_FeldDefinieren(int h, int& fehler, int& feldnr, const std::string& name, const std::string& typ,
                        int laenge, int dezimalen) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    const char t = typ.size() == 1 ? typ[0] : '\0';
    if (laenge < 1) {
        fehler = F_LAENGE;
        return;
    }
    if ((t == 'N' || t == 'F') && dezimalen > 15) {
        fehler = F_DEZIMALEN;
        return;
    }
    const std::string n = gross(trim(name));
    // An empty name would give a descriptor of NUL bytes that no reader can address.
    if (n.empty() || n.size() > NAME_LAENGE || zahlwert(n) > 0 || n[0] == '_') {
        fehler = F_FELDNAME;
        return;
    }
    if (feldnr > d->anzahlFelder + 1) {
        fehler = F_ZUVIELE_FELDER;
        return;
    }
    for (char c : n)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_')) {
            fehler = F_FELDNAME;
            return;
        }
    const Grenzen* g = grenzen(t);
    if (!g || (t == 'F' && d->version != 4)) {
        fehler = F_FELDTYP;
        return;
    }
    const int max = (t == 'N' && d->version != 4) ? 19 : g->max;
    if (laenge < g->min || laenge > max) {
        fehler = F_LAENGE;
        return;
    }
    if (dezimalen >= laenge || dezimalen < 0) {
        fehler = F_DEZIMALEN;
        return;
    }
    const std::string gepolsterterName = gepolstert(n);
    int nr = feldnr;
    if (nr == 0) {
        nr = d->anzahlFelder + 1;
        for (int i = 1; i <= d->anzahlFelder; ++i)
            if (d->felder[static_cast<std::size_t>(i)].name == gepolsterterName) nr = i;
    }
    for (int i = 1; i <= d->anzahlFelder; ++i)
        if (i != nr && d->felder[static_cast<std::size_t>(i)].name == gepolsterterName) {
            fehler = F_NAME_VERGEBEN;
            return;
        }
    if (nr > einstellungen().MAXFLDS || nr < 1) {
        fehler = F_FELDNR;
        return;
    }
    if (nr > d->anzahlFelder) {
        d->anzahlFelder = nr;
        d->felder.resize(static_cast<std::size_t>(nr) + 1);
    }
    d->felder[static_cast<std::size_t>(nr)] = FeldDef{t, gepolsterterName, laenge, dezimalen, 0};
    positionenSetzen(*d);
    feldnr = nr;
    fehler = F_KEIN;
}

void DBF_StrukturSchreiben(int h, int& fehler) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    if ((fehler = anhangAusschreiben(*d)) != F_KEIN) return;
    if (d->nurLesen) {
        fehler = F_DATEIMODUS;
        return;
    }
    if (d->anzahlFelder == 0) {
        fehler = F_KEINE_FELDER;
        return;
    }
    if (d->anzahlFelder > einstellungen().MAXFLDS) {
        fehler = F_ZUVIELE_FELDER;
        return;
    }
    BereichsSperre sperre;
    if (d->sperren)
        if ((fehler = sperre.sperren(*d->datei, 0, KOPF_GROESSE)) != F_KEIN) return;

    const auto n = static_cast<std::size_t>(d->anzahlFelder);
    std::vector<std::uint8_t> bereich(n * DESKRIPTOR_GROESSE + 1, 0);
    bool memo = false;
    for (std::size_t i = 1; i <= n; ++i) {
        const FeldDef& f = d->felder[i];
        std::uint8_t* p = bereich.data() + (i - 1) * DESKRIPTOR_GROESSE;
        std::memcpy(p, f.name.data(), NAME_LAENGE);
        p[11] = static_cast<std::uint8_t>(f.typ);
        p[16] = static_cast<std::uint8_t>(f.laenge);
        p[17] = static_cast<std::uint8_t>(f.dezimalen);
        memo = memo || f.typ == 'M';
    }
    bereich.back() = TERMINATOR;
    positionenSetzen(*d);

    DBF_Kopf k = d->kopf;
    if (memo) k.version = d->version == 4 ? VERSION_IV_MEMO : VERSION_III_MEMO;
    k.aenderung = heute();
    k.anzahlSaetze = 0;
    k.kopfLaenge = static_cast<std::uint16_t>(MIN_KOPF_LAENGE + DESKRIPTOR_GROESSE * d->anzahlFelder);
    k.satzLaenge = static_cast<std::uint16_t>(satzLaengeAusFeldern(*d));

    fensterVerwerfen(*d);
    int f = d->datei->schreiben(KOPF_GROESSE, bereich.data(), bereich.size());
    // Records of an earlier structure do not belong to the new one.
    if (!f) f = d->datei->kuerzen(k.kopfLaenge);
    if (!f) {
        d->kopf = k;
        d->geaendert = true;
        if (!d->aufgeschoben) f = kopfSchreiben(*d);
    }
    if (!f && d->sperren) f = d->datei->festschreiben();
    fehler = f;
}

void DBF_Anlegen(const std::string& name, int& h, const std::vector<std::string>& felder, int& version,
                 int modus, int& fehler) {
    DBF_Oeffnen(h, fehler, name, version, modus);
    if (fehler) return;
    struct Typwort {
        const char* wort;
        char typ;
        int laenge;  // 0: given in the field definition
    };
    constexpr Typwort kTypen[] = {{"CHARACTER", 'C', 0}, {"C", 'C', 0}, {"NUMERIC", 'N', 0}, {"N", 'N', 0},
                                  {"FLOAT", 'F', 0},     {"F", 'F', 0}, {"MEMO", 'M', 10},   {"M", 'M', 10},
                                  {"DATE", 'D', 8},      {"D", 'D', 8}, {"LOGICAL", 'L', 1}, {"L", 'L', 1}};
    for (std::size_t i = 0; i < felder.size(); ++i) {
        const std::string spez = trim(felder[i]);
        const auto auf = spez.find('(');
        const auto zu = spez.find(')', auf == std::string::npos ? 0 : auf);
        if (auf == std::string::npos || zu == std::string::npos) {
            fehler = F_WIEDERHOLUNGEN;  // malformed field definition
            return;
        }
        const std::string wort = gross(trim(spez.substr(0, auf)));
        const std::string innen = spez.substr(auf + 1, zu - auf - 1);
        const Typwort* tw = nullptr;
        for (const auto& k : kTypen)
            if (wort == k.wort) tw = &k;
        std::string typ, feldname;
        int laenge = 0, dezimalen = 0;
        if (tw && tw->laenge == 0) {
            const auto komma = innen.find(',');
            if (komma == std::string::npos) {
                fehler = F_WIEDERHOLUNGEN;
                return;
            }
            laenge = ganzzahl(zahlwert(innen.substr(0, komma)));
            const auto komma2 = tw->typ == 'C' ? std::string::npos : innen.find(',', komma + 1);
            feldname =
                innen.substr(komma + 1, komma2 == std::string::npos ? std::string::npos : komma2 - komma - 1);
            if (komma2 != std::string::npos) dezimalen = ganzzahl(zahlwert(innen.substr(komma2 + 1)));
        } else if (tw) {
            laenge = tw->laenge;
            feldname = innen;
        }
        if (tw) typ = std::string(1, tw->typ);
        int nr = static_cast<int>(i) + 1;
        DBF_FeldDefinieren(h, fehler, nr, trim(feldname), typ, laenge, dezimalen);
        if (fehler) return;
    }
    DBF_StrukturSchreiben(h, fehler);
}

void DBF_LeseSatz(int h, int& fehler, int& anzahl, std::vector<std::string>& werte, std::int32_t satznr) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    if (!alleFelderPassen(*d, d->anzahlFelder)) {
        fehler = F_SATZLAENGE;
        return;
    }
    std::string satz;
    if ((fehler = satzLesen(*d, satznr, satz)) != F_KEIN) return;
    werte.resize(static_cast<std::size_t>(d->anzahlFelder) + 1);
    for (int i = 1; i <= d->anzahlFelder; ++i) {
        const FeldDef& f = d->felder[static_cast<std::size_t>(i)];
        std::string& w = werte[static_cast<std::size_t>(i)];
        w.assign(satz, static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.laenge));
        w.erase(w.find_last_not_of(' ') + 1);
    }
    werte[0] = std::move(satz);
    anzahl = d->anzahlFelder;
}

void DBF_LeseRohsatz(int h, int& fehler, std::int32_t satznr, std::string& satz) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    std::string s;
    if ((fehler = satzLesen(*d, satznr, s)) == F_KEIN) satz = std::move(s);
}

void DBF_FeldHolen(int h, int& fehler, int& feldnr, std::string& feldname, std::string& wert,
                   const std::string& satz) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    if (satz.size() != d->kopf.satzLaenge) {
        fehler = F_SATZLAENGE;
        return;
    }
    if ((fehler = feldFinden(*d, feldnr, feldname)) != F_KEIN) return;
    const FeldDef& f = d->felder[static_cast<std::size_t>(feldnr)];
    if (!passtInSatz(*d, f)) {
        fehler = F_SATZLAENGE;
        return;
    }
    wert = satz.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.laenge));
}

void DBF_FeldEinsetzen(int h, int& fehler, int& feldnr, std::string& feldname, const std::string& wert,
                       std::string& satz) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    if (satz.size() != d->kopf.satzLaenge) satz.assign(d->kopf.satzLaenge, ' ');
    if ((fehler = feldFinden(*d, feldnr, feldname)) != F_KEIN) return;
    if (!passtInSatz(*d, d->felder[static_cast<std::size_t>(feldnr)])) {
        fehler = F_SATZLAENGE;
        return;
    }
    einsetzen(satz, d->felder[static_cast<std::size_t>(feldnr)], wert);
}

void DBF_SchreibeSatz(int h, int& fehler, int anzahl, std::vector<std::string>& werte, std::int32_t& satznr) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    if (d->nurLesen) {
        fehler = F_DATEIMODUS;
        return;
    }
    if (werte.empty()) werte.resize(1);
    if (anzahl < 1 || anzahl > d->anzahlFelder) anzahl = d->anzahlFelder;
    anzahl = std::min(anzahl, static_cast<int>(werte.size()) - 1);
    if (!alleFelderPassen(*d, anzahl)) {
        fehler = F_SATZLAENGE;
        return;
    }
    const bool geloescht = !werte[0].empty() && werte[0][0] == '*';
    std::string satz(d->kopf.satzLaenge, ' ');
    if (geloescht && !satz.empty()) satz[0] = '*';
    for (int i = 1; i <= anzahl; ++i) {
        const FeldDef& f = d->felder[static_cast<std::size_t>(i)];
        const std::string& w = werte[static_cast<std::size_t>(i)];
        if (f.typ == 'D') {
            const std::string t = trim(w);
            if (t.empty()) continue;
            auto tag = datumLesen(t);
            if (!tag) {
                fehler = F_DATUM;
                return;
            }
            einsetzen(satz, f, datumFeld(*tag));
        } else {
            einsetzen(satz, f, w);
        }
    }
    werte[0] = satz;
    DBF_SchreibeRohsatz(h, fehler, satznr, werte[0]);
}

void DBF_SchreibeRohsatz(int h, int& fehler, std::int32_t& satznr, const std::string& satz) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    fehler = rohsatzSchreiben(*d, satznr, satz);
}

void DBF_Kuerzen(int h, int& fehler, std::int32_t anzahl) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    if ((fehler = anhangAusschreiben(*d)) != F_KEIN) return;
    if (d->sperren || d->nurLesen) {
        fehler = F_DATEIMODUS;
        return;
    }
    if (!strukturVorhanden(*d)) {
        fehler = F_DBF_KOPF;
        return;
    }
    // Growing the table this way would invent records of zero bytes.
    if (anzahl < 0 || anzahl > d->kopf.anzahlSaetze) {
        fehler = F_SATZNR;
        return;
    }
    fensterVerwerfen(*d);
    const std::int32_t vorher = d->kopf.anzahlSaetze;
    d->kopf.anzahlSaetze = anzahl;
    // The smaller count reaches the file before the cut, deferred or not (write path invariant 1).
    if (int f = kopfSchreiben(*d)) {
        d->kopf.anzahlSaetze = vorher;
        fehler = f;
        return;
    }
    d->geaendert = true;
    fehler = d->datei->kuerzen(d->kopf.kopfLaenge +
                               std::uint64_t{d->kopf.satzLaenge} * static_cast<std::uint64_t>(anzahl));
}

void DBF_Info(int h, int& fehler, int& version, bool& mitMemo, std::int32_t& anzahlSaetze, int& anzahlFelder,
              int& satzlaenge, std::string& aenderung) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    if ((fehler = anhangAusschreiben(*d)) != F_KEIN) return;
    if (d->sperren)
        if ((fehler = kopfNeuLesen(*d)) != F_KEIN) return;
    version = d->version;
    mitMemo = d->kopf.version == VERSION_III_MEMO || d->kopf.version == VERSION_IV_MEMO;
    anzahlSaetze = d->kopf.anzahlSaetze;
    anzahlFelder = d->anzahlFelder;
    satzlaenge = d->kopf.satzLaenge;
    aenderung = aenderungText(d->kopf.aenderung);
    fehler = F_KEIN;
}

void DBF_Schliessen(int& h, int& fehler, int modus) {
    DBF_Handle* d = handle(h, fehler);
    if (!d) return;
    // Collected records reach the file even when the header is not to be updated (modus 2); when
    // they cannot, the header still counts the records that are in the file.
    const int fAnhang = anhangAusschreiben(*d);
    int f = F_KEIN;
    if (modus < 2 && d->geaendert && !d->nurLesen) {
        BereichsSperre sperre;
        if (d->sperren) {
            f = sperre.sperren(*d->datei, 0, std::max<int>(d->kopf.kopfLaenge, KOPF_GROESSE));
            if (!f) f = kopfNeuLesen(*d);
        }
        if (!f) {
            d->kopf.aenderung = heute();
            f = kopfSchreiben(*d);
        }
        if (!f && d->sperren) f = d->datei->festschreiben();
    }
    if (fAnhang) f = fAnhang;
    if (f) {
        fehler = f;
        if (modus != 1) return;
    }
    slots().freigeben(h);
    h = 0;
    fehler = f;
}

int DBF_FreieHandles() { return slots().freieSlots(&Einstellungen::MAXDBFS); }

const DBF_Handle* DBF_HandleDaten(int h) {
    DBF_Handle* d = slots().offen(h);
    if (d && anhangAusschreiben(*d) != F_KEIN) return nullptr;
    return d;
}

}  // namespace dbf_engine
