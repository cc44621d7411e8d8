// Module db: the helpers through which every data routine opens, reads, searches, writes and closes
// the engine's tables, indexes and memo files, and the guards that close them on every path.
//
// Reporting rule of the helpers: an engine code they do not expect is logged (module "DB", the
// helper's name, a context, the code) and shown; the helpers marked "raises" then throw
// AlreadyReported (220) so the caller stops without a second report.
#pragma once

#include <utility>
#include <string>
#include <vector>

#include "data/text.h"

namespace db {

// ---------------------------------------------------------------------------------------------
// Helpers named as the program names them.

int OeffneDB(const std::string& pfad);              // raises (48)
int OeffneNDX(const std::string& pfad);             // raises (34)
int OeffneNDXMitLoeschen(const std::string& pfad);  // all keys removed, header kept; raises (34)
int OeffneDBT(const std::string& pfad);             // raises (engine text)
void SchliesseDB(int& h);                           // 54 on failure, no raise
void SchliesseNDX(int& h);
void SchliesseDBT(int& h);

long AnzahlDS(int h);  // records, deleted ones included; 0 after a reported failure
int AnzahlDSFelder(int h);
// Width in bytes of field `feldnr` of an open table; 0 when there is no such field.
int FeldBreite(int h, int feldnr);

// The raw record (first character " " live, "*" deleted). Sets LeseStatus; "" on failure (29).
std::string LeseDS(int h, long satznr);
// One value per field in `werte[1..n]`, `werte[0]` the raw record. Sets LeseStatus (29, no raise).
void LeseDS_Vektor(int h, long satznr, std::vector<std::string>& werte);
// One field of a raw record, by number when `feldname` is "", else by name; raises (27).
std::string DatenFeld_Lesen(int h, int feldnr, const std::string& feldname, const std::string& satz);
// Puts a value into a raw record (created blank when ""); raises ("Fehler beim Speichern !").
void Schreibe_Feld(int h, int feldnr, const std::string& feldname, const std::string& wert,
                   std::string& satz);
// Writes a raw record at `satznr` (0 appends); returns the record number; raises (engine text).
long SchreibeDS(int h, long satznr, const std::string& satz);
long SchreibeDS_Vektor(int h, int anzahl, std::vector<std::string>& werte, long satznr);

// Seeks; 122 and 123 give 0, other codes raise (35). `schluessel` receives the key found.
long Su_ErstenSchluessel(int h, std::string& schluessel);
long Su_Schluessel(int h, std::string& schluessel);  // trims and converts the key to OEM first
long Su_Schluessel_Weiter(int h, std::string& schluessel);
long Su_LetztenSchluessel(int h, std::string& schluessel);

// ---------------------------------------------------------------------------------------------
// Further engine steps of the data routines (same reporting rule; all raise).

// Key length and type, as the index file gives them.
struct Indexform {
    int laenge = 0;
    bool numerisch = false;
    std::string ausdruck;  // the key expression as stored, e.g. "NAMEN" or "NAME+PERSON"
};
int OeffneNDX(const std::string& pfad, bool leeren, Indexform& form);

class IndexOffen;
// Adds a key (character keys padded or cut to the key length). Returns false for a duplicate in a
// unique index (124), which is left to the caller.
bool SchluesselEinfuegen(const IndexOffen& index, const std::string& schluessel, long satznr);
// Whether a key the engine returned is the key sought: numeric keys by value ("7" and " 7.00" are
// the same group), character keys trimmed.
bool SchluesselGleich(const IndexOffen& index, const std::string& gefunden, const std::string& gesucht);
// Removes a key; false when it was not there (keys may have been left behind by deletions).
bool SchluesselLoeschen(const IndexOffen& index, const std::string& schluessel, long satznr);
void Kuerzen(int h, long anzahl);
// Fills an emptied index at once, bottom up (keys as SchluesselEinfuegen takes them).
void SchluesselAufbauen(const IndexOffen& index, const std::vector<std::pair<std::string, long>>& eintraege);

// Memo texts by block number (logged, then AlreadyReported). Writing gives the block the text went to,
// which is a new one when it no longer fits its old place; block 0 writes a new text.
std::string MemoLesen(int h, long block);
long MemoSchreiben(int h, long block, const std::string& text);

// Creation. Disk full throws 61 (the caller cleans up); other engine codes show the engine's text
// and raise 220.
void ErstelleTabelle(const std::string& pfad, const std::vector<std::string>& felder);
void ErstelleIndex(const std::string& pfad, const std::string& ausdruck, int laenge, bool eindeutig,
                   bool numerisch = false);
void ErstelleMemo(const std::string& pfad);

// Seeks `schluessel` (ANSI) and returns the record number only when the key found equals it, both
// trimmed: a seek finds the first key that begins with the text, which may be a longer one.
long SucheGenau(int h, const std::string& schluessel);

// ---------------------------------------------------------------------------------------------
// Guards: each owns one engine handle for one operation and closes it on every way out.

class TabelleOffen {
public:
    explicit TabelleOffen(const std::string& pfad) : h_(OeffneDB(pfad)) {}
    ~TabelleOffen() { schliessen(); }
    TabelleOffen(const TabelleOffen&) = delete;
    TabelleOffen& operator=(const TabelleOffen&) = delete;
    int h() const { return h_; }
    void schliessen() {
        if (h_ != 0) SchliesseDB(h_);
    }

private:
    int h_;
};

class IndexOffen {
public:
    enum Art { Normal, Geleert };
    explicit IndexOffen(const std::string& pfad, Art art = Normal)
        : h_(OeffneNDX(pfad, art == Geleert, form_)) {}
    ~IndexOffen() { schliessen(); }
    IndexOffen(const IndexOffen&) = delete;
    IndexOffen& operator=(const IndexOffen&) = delete;
    int h() const { return h_; }
    const Indexform& form() const { return form_; }
    void schliessen() {
        if (h_ != 0) SchliesseNDX(h_);
    }

private:
    Indexform form_;
    int h_;
};

class MemoOffen {
public:
    explicit MemoOffen(const std::string& pfad) : h_(OeffneDBT(pfad)) {}
    ~MemoOffen() { schliessen(); }
    MemoOffen(const MemoOffen&) = delete;
    MemoOffen& operator=(const MemoOffen&) = delete;
    int h() const { return h_; }
    void schliessen() {
        if (h_ != 0) SchliesseDBT(h_);
    }

private:
    int h_;
};

// ---------------------------------------------------------------------------------------------
// The standard ending of a data routine: 220 (already reported) shows 49; any other failure is
// logged with the routine's name and context and shows 22. The guards have closed everything by then.
// A read past a table's end (113, already shown by the read helper) ends the routine like any failed
// read, without 49; when the outermost routine has closed its files, the table is reorganised
// (ReorganisiereVorgemerkte).

template <class Rumpf, class Ergebnis>
Ergebnis Datenroutine(const char* prozedur, const std::string& kontext, Ergebnis fehlschlag, Rumpf&& rumpf);

void MeldeFehlschlag(const char* prozedur, const std::string& kontext, int nummer);

// The table whose read ran past its end and that waits for its reorganisation ("" none).
const std::string& VorgemerkteTabelle();
// Reorganises the table a read ran past the end of, when the automatic setting is on and no handle
// has it open any more; readers that run outside Datenroutine call it after closing their files.
// True when a compaction ran (record numbers held from before are then stale).
bool ReorganisiereVorgemerkte();

namespace detail {
// Nesting of data routines and journals: only the outermost one may reorganise, every file of the
// command closed and no journal of it open.
class Routinentiefe {
public:
    Routinentiefe();
    ~Routinentiefe();
    Routinentiefe(const Routinentiefe&) = delete;
    Routinentiefe& operator=(const Routinentiefe&) = delete;
    bool aussen() const { return aussen_; }
    static bool laufend();

private:
    bool aussen_;
};
std::string VorgemerkteTabelleNehmen();  // for ReorganisiereVorgemerkte
}  // namespace detail

}  // namespace db

#include "data/schale.h"

template <class Rumpf, class Ergebnis>
Ergebnis db::Datenroutine(const char* prozedur, const std::string& kontext, Ergebnis fehlschlag,
                          Rumpf&& rumpf) {
    Ergebnis ergebnis = fehlschlag;
    {
        const detail::Routinentiefe tiefe;
        try {
            ergebnis = rumpf();
        } catch (const schale::Laufzeitfehler& f) {
            MeldeFehlschlag(prozedur, kontext, f.nummer());
        } catch (const std::bad_alloc&) {
            MeldeFehlschlag(prozedur, kontext, 7);
        }
        if (!tiefe.aussen()) return ergebnis;
    }
    ReorganisiereVorgemerkte();
    return ergebnis;
}
