/*
 * Squeezes rows flagged as deleted out of a ".REO" copy of a table, builds its indexes afresh and
 * swaps the set in through a journal. Automatic runs start from a table path noted by a failed
 * read: ReorganisiereVorgemerkte maps it to the diary or a food area, ReorganisiereNachLesefehler
 * calls the matching hook, and the hook ends in Kompaktieren. ReorganisationAnmelden must have run
 * first, since the hooks start empty and an empty hook compacts nothing.
 */
#include "data/reorganisation.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <utility>

#include "data/dateien.h"
#include "data/db.h"
#include "data/journal.h"
#include "data/katalog.h"
#include "data/pflege.h"
#include "data/schale.h"
#include "engine/dbf_engine.h"
#include "platform/plattform.h"

namespace db {

ReorgHaken& Reorganisation() {
    static ReorgHaken haken;
    return haken;
}

Wartefenster& ReorgWartefenster() {
    static Wartefenster fenster;
    return fenster;
}

void ReorganisiereNachLesefehler(int bereich, bool bls) {
    if (schale::ReorgAutomatisch()) {
        const ReorgHaken& h = Reorganisation();
        if (bereich == TAGEBUCH) {
            if (h.tagebuch) h.tagebuch();
        } else if (h.bereich) {
            h.bereich(bereich, bls);
        }
    }
    // Cleared also when the setting is off or no hook is registered, so the read error does not
    // outlast this call.
    LeseStatus = 0;
}

namespace {

long verdichtungen = 0;

// Ignores case. The sizes are compared first because this form of std::equal would read past the
// end of a shorter b; the casts keep bytes above 127 from reaching tolower as negative values.
bool GleicherPfad(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// What a read past the end of `tabelle` asks to reorganise: the diary (for its day table as well,
// whose rows nothing deletes), a food area of either catalogue, or nothing (group tables, catalogue).
std::optional<std::pair<int, bool>> Zuordnung(const std::string& tabelle) {
    const std::string& db = AktuelleDatenbank();
    if (NurZiffern(db, 8) &&
        (GleicherPfad(tabelle, DatenPfad(db + ".DBF")) || GleicherPfad(tabelle, DatenPfad(TagesName(db) + ".DBF"))))
        return std::pair{TAGEBUCH, false};
    // BLS areas run up to the combination area, personal ones to AnzahlBereiche; true in the pair
    // means the BLS catalogue.
    for (int n = 1; n <= KombinationBereich; ++n)
        if (GleicherPfad(tabelle, Pfade(n, true).Tabelle)) return std::pair{n, true};
    for (int n = 1; n <= AnzahlBereiche; ++n)
        if (GleicherPfad(tabelle, Pfade(n, false).Tabelle)) return std::pair{n, false};
    return std::nullopt;
}

bool Offen(const std::string& tabelle) {
    for (int h = 1; h <= dbf_engine::einstellungen().MAXDBFS; ++h)
        if (const auto* d = dbf_engine::DBF_HandleDaten(h); d && GleicherPfad(d->name, tabelle)) return true;
    return false;
}

}  // namespace

long Verdichtungen() { return verdichtungen; }

bool ReorganisiereVorgemerkte() {
    const std::string tabelle = VorgemerkteTabelle();
    // Inside a routine or journal, or the table still open: the command ends first and calls again.
    if (tabelle.empty() || detail::Routinentiefe::laufend() || Offen(tabelle)) return false;
    // Taken only after the checks above, so a refused call leaves the mark for the next one, and
    // before the compaction, so a failed run is not repeated from the same mark.
    detail::VorgemerkteTabelleNehmen();
    // The hooks return no result, so a rise of this counter is what tells a finished compaction
    // from a failed or skipped one.
    const long vorher = verdichtungen;
    if (const auto z = Zuordnung(tabelle))
        ReorganisiereNachLesefehler(z->first, z->second);
    else
        LeseStatus = 0;
    return verdichtungen != vorher;
}

namespace {

// Beside the file it replaces until the swap; one left by a killed process is simply overwritten.
std::string Neben(const std::string& pfad) { return pfad + ".REO"; }

// Hourglass and waiting window for the length of one compaction.
class Warten {
public:
    Warten() {
        if (ReorgWartefenster().zeigen) ReorgWartefenster().zeigen();
    }
    ~Warten() {
        if (ReorgWartefenster().schliessen) ReorgWartefenster().schliessen();
    }
    Warten(const Warten&) = delete;
    Warten& operator=(const Warten&) = delete;

private:
    // A member is destroyed after the destructor body, so the hourglass outlasts the window, also
    // when an exception ends the scope.
    platform::Sanduhr sanduhr_;
};

// The key an index's expression gives a raw record: one field trimmed (as the maintenance routines
// insert them), several fields joined as stored (their widths are part of the key).
std::string Schluessel(int h, const std::string& ausdruck, const std::string& roh) {
    if (ausdruck.find('+') == std::string::npos) return Trimmen(DatenFeld_Lesen(h, 0, Trimmen(ausdruck), roh));
    std::string s;
    std::size_t anfang = 0;
    for (;;) {
        const std::size_t plus = ausdruck.find('+', anfang);
        // For "A + B" the first pass reads field "A", the second starts behind the plus and reads
        // "B". With no further plus the length exceeds what is left, and substr takes the rest.
        s += DatenFeld_Lesen(h, 0, Trimmen(ausdruck.substr(anfang, plus - anfang)), roh);
        if (plus == std::string::npos) return s;
        anfang = plus + 1;
    }
}

struct Neubau {
    std::unique_ptr<IndexOffen> index;
    std::vector<std::pair<std::string, long>> eintraege;
};

void KompaktiereNeben(const std::string& tabelle, const std::vector<std::string>& indexe) {
    KopiereDatei(tabelle, Neben(tabelle));
    // The indexes are copied although they are opened emptied, because the key expression is read
    // from the opened copy through form().
    for (const std::string& i : indexe) KopiereDatei(i, Neben(i));
    TabelleOffen t(Neben(tabelle));
    std::vector<Neubau> neu(indexe.size());
    for (std::size_t k = 0; k < indexe.size(); ++k)
        neu[k].index = std::make_unique<IndexOffen>(Neben(indexe[k]), IndexOffen::Geleert);
    const long n = AnzahlDS(t.h());
    long j = 1;
    // i reads and j writes. With row 2 of 4 deleted, row 3 moves to 2 and row 4 to 3, j ends at 4
    // and the table is cut to 3 rows. As j never passes i, no unread row is overwritten. Keys are
    // stored with the new number j.
    for (long i = 1; i <= n; ++i) {
        const std::string roh = LeseDS(t.h(), i);
        // Stops the whole compaction, since going on would drop a live row from the result.
        if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
        if (roh[0] == '*') continue;
        if (j != i) SchreibeDS(t.h(), j, roh);
        for (Neubau& b : neu) b.eintraege.emplace_back(Schluessel(t.h(), b.index->form().ausdruck, roh), j);
        ++j;
    }
    Kuerzen(t.h(), j - 1);
    for (Neubau& b : neu) {
        SchluesselAufbauen(*b.index, b.eintraege);
        b.index->schliessen();
    }
    t.schliessen();
}

}  // namespace

void Kompaktieren(const std::string& journal, const std::string& tabelle, const std::vector<std::string>& indexe) {
    // A swap a killed process left half done is put back first; this compaction then does it all.
    JournalZuruecknehmen(journal);
    try {
        KompaktiereNeben(tabelle, indexe);
        std::vector<Dateiersatz> ersatz{{tabelle, Neben(tabelle)}};
        for (const std::string& i : indexe) ersatz.push_back({i, Neben(i)});
        DateienErsetzen(journal, ersatz);
        // Counted only after the swap, so readers do not discard their record numbers for a
        // compaction that failed.
        ++verdichtungen;
    } catch (...) {
        // The copies are already closed here: unwinding has destroyed the table and index objects
        // of KompaktiereNeben.
        LoescheDatei(Neben(tabelle));
        for (const std::string& i : indexe) LoescheDatei(Neben(i));
        throw;
    }
}

namespace {

// Turns run-time failures and lack of memory in `rumpf` into message 55 and false; AlreadyReported
// is not logged a second time.
bool Reorganisiere(const char* prozedur, const std::string& kontext, const std::function<void()>& rumpf) {
    Warten warten;
    try {
        rumpf();
        return true;
    } catch (const schale::Laufzeitfehler& f) {
        if (f.nummer() != schale::AlreadyReported) schale::LogFile("DB", prozedur, kontext, f.nummer());
    } catch (const std::bad_alloc&) {
        schale::LogFile("DB", prozedur, kontext, 7);
    }
    schale::ShowErrorMessage(48, 55);
    return false;
}

}  // namespace

bool ReorgPersDB() {
    const std::string name = DatenPfad(AktuelleDatenbank());
    return Reorganisiere("ReorgPersDB", AktuelleDatenbank(), [&] {
        if (!NurZiffern(AktuelleDatenbank(), 8) || !DateiVorhanden(name + ".DBF") ||
            !DateiVorhanden(name + ".NDX")) {
            schale::ShowErrorMessage(48, 1);
            schale::setzeOhneDatei(true);
            throw schale::Laufzeitfehler(schale::AlreadyReported);
        }
        Kompaktieren(name + ".SPJ", name + ".DBF", {name + ".NDX"});
    });
}

bool ReorgBLSIIDB(int bereich, bool bls) {
    return Reorganisiere("ReorgBLSIIDB", std::to_string(bereich), [&] {
        const Bereichspfade& p = Pfade(bereich, bls);
        // The food maintenance uses this same journal, so a change it left half done is also
        // undone before the table is copied.
        Kompaktieren(BLSPfad(NAHRUNG_JOURNAL), p.Tabelle, {p.NamenIndex, p.SchluesselIndex, p.GruppenIndex});
    });
}

void ReorganisationAnmelden() {
    Reorganisation().bereich = [](int bereich, bool bls) { ReorgBLSIIDB(bereich, bls); };
    Reorganisation().tagebuch = [] { ReorgPersDB(); };
}

}  // namespace db
