// The engine beside its peers, measured the same way: the same 200-byte records for every peer,
// interleaved in one process, warm page cache, minimum and median of repeated runs, at several
// sizes. Peers: shapelib through its typed calls (its record bytes are compared with ours after
// writing) and SQLite with synchronous off, one transaction per write phase and one read
// transaction around every read phase. Appends with immediate writes (every record and the count
// that covers it in the file at once) meet peers doing the same: shapelib updating its header after
// each record, SQLite committing each record (write-ahead log). Seeks run twice: on an index opened
// for the run (the engine reads the file into a new handle; SQLite's connection keeps its cache) and
// on an index that stays open and has served the same seeks once (SQLite's cache then as large as the
// engine's window). Prints one table: engine / best peer per operation and size, a ratio above 1
// marked as losing; then one seek's cost per size beside a binary search over the same keys in one
// sorted array in memory, with each one's growth from the smallest size to the largest.
//
//   bench_vergleich [--runs N] [--sizes 10000,100000,1000000]
//
// VITANOR_BENCH_SMOKE=1 makes it a quick smoke run (1,000 records, one run).
#include <shapefil.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/dbf_engine.h"

using namespace dbf_engine;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void abbruch(const std::string& was) {
    std::fprintf(stderr, "bench_vergleich: %s\n", was.c_str());
    std::exit(2);
}

const fs::path& verzeichnis() {
    static const fs::path d = [] {
        fs::path p = fs::temp_directory_path() / ("vitanor-vergleich-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return d;
}
std::string pfad(const char* name) { return (verzeichnis() / name).string(); }

// ---------------------------------------------------------------------------------------------
// The data: n records of a 24-character name (the index key), a day number, an amount with two
// decimals, a 150-character text and a running number (1 + 24 + 8 + 10 + 150 + 7 = 200 bytes).

constexpr int SATZLAENGE = 200;
const std::vector<std::string> kFelder = {"C(24,NAME)", "N(8,DATUM)", "N(10,MENGE,2)", "C(150,TEXT)",
                                          "N(7,NR)"};

struct Satz {
    std::string name;
    int datum;
    double menge;
    std::string text;
    int nr;
    std::string mengeText;  // the amount as the engine gets it: two decimals
};

struct Daten {
    int n = 0;
    std::vector<Satz> saetze;
    std::vector<int> folge;          // 1..n, for sequential reads
    std::vector<int> zufall;         // random record numbers 1..n for random reads
    std::vector<int> suche;          // record numbers whose names are sought
    std::vector<std::string> memos;  // n / 10 texts of 100..1000 bytes
    std::vector<int> memoFolge;      // random memo numbers 0..memos-1
};

Daten datenBauen(int n) {
    Daten d;
    d.n = n;
    std::mt19937 rng(4711);
    for (int i = 1; i <= n; ++i) {
        Satz s;
        s.name = "K" + std::to_string(rng() % 1000000000u);
        s.name.resize(24, 'x');
        s.datum = 40000 + static_cast<int>(rng() % 20000);
        s.menge = static_cast<double>(rng() % 1000000) / 100.0;
        s.text = "Vollkornbrot mit Butter und Kaese " + std::to_string(i % 997);
        s.text.resize(150, '.');
        s.nr = i;
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", s.menge);
        s.mengeText = t;
        d.saetze.push_back(std::move(s));
    }
    for (int i = 1; i <= n; ++i) d.folge.push_back(i);
    const int zufallsLesen = std::min(n, 100000);
    for (int i = 0; i < zufallsLesen; ++i)
        d.zufall.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
    for (int i = 0; i < 10000; ++i) d.suche.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
    const int memoAnzahl = std::max(1, n / 10);
    for (int i = 0; i < memoAnzahl; ++i)
        d.memos.emplace_back(100 + rng() % 900, static_cast<char>('a' + i % 26));
    for (int i = 0; i < memoAnzahl; ++i)
        d.memoFolge.push_back(static_cast<int>(rng() % static_cast<unsigned>(memoAnzahl)));
    return d;
}

// ---------------------------------------------------------------------------------------------
// Our engine.

struct Engine {
    const Daten& d;
    std::vector<std::string> memoBloecke;

    void anhaengen(int modus) {
        int h = 0, fehler = 0, version = 3;
        DBF_Anlegen(pfad("engine.dbf"), h, kFelder, version, modus, fehler);
        std::vector<std::string> w(6);
        for (const Satz& s : d.saetze) {
            w[0].clear();
            w[1] = s.name;
            w[2] = std::to_string(s.datum);
            w[3] = s.mengeText;
            w[4] = s.text;
            w[5] = std::to_string(s.nr);
            std::int32_t nr = 0;
            DBF_SchreibeSatz(h, fehler, 0, w, nr);
            if (fehler) abbruch("engine append: " + std::to_string(fehler));
        }
        DBF_Schliessen(h, fehler, 0);
        if (fehler) abbruch("engine close");
    }
    static int oeffnen() {
        int h = 0, fehler = 0, version = 0;
        DBF_Oeffnen(h, fehler, pfad("engine.dbf"), version, 8);
        if (fehler) abbruch("engine open");
        return h;
    }
    template <class Folge>
    std::size_t lesen(const Folge& nummern) {
        const int h = oeffnen();
        int fehler = 0, anzahl = 0;
        std::vector<std::string> w;
        std::size_t summe = 0;
        for (int nr : nummern) {
            DBF_LeseSatz(h, fehler, anzahl, w, nr);
            if (fehler) abbruch("engine read");
            summe += w[1].size() + w[5].size();
        }
        int hh = h;
        DBF_Schliessen(hh, fehler, 0);
        return summe;
    }
    std::size_t sequentiell() { return lesen(d.folge); }
    std::size_t zufaellig() { return lesen(d.zufall); }

    void indexBauen() {
        const int t = oeffnen();
        int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 24, num = 0;
        std::string ausdruck = "NAME";
        NDX_Oeffnen(h, fehler, pfad("engine.ndx"), typ, eindeutig, ausdruck, laenge, num, 2 + 4);
        if (fehler) abbruch("engine index create");
        std::string satz, feldname;
        std::int32_t naechster = 1;
        NDX_Aufbauen(h, fehler, [&](std::string& wert, std::int32_t& nr) {
            if (naechster > d.n) return false;
            int f = 0, feld = 1;
            DBF_LeseRohsatz(t, f, naechster, satz);
            DBF_FeldHolen(t, f, feld, feldname, wert, satz);
            if (f) abbruch("engine index source");
            nr = naechster++;
            return true;
        });
        if (fehler) abbruch("engine index build");
        NDX_Schliessen(h, fehler);
        int tt = t;
        DBF_Schliessen(tt, fehler, 0);
        if (fehler) abbruch("engine index close");
    }
    static int indexOeffnen() {
        int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 0, num = 0;
        std::string ausdruck;
        NDX_Oeffnen(h, fehler, pfad("engine.ndx"), typ, eindeutig, ausdruck, laenge, num, 8);
        if (fehler) abbruch("engine index open");
        return h;
    }
    std::int64_t suchenIn(int h) const {
        int fehler = 0;
        std::int64_t summe = 0;
        std::string k;
        for (int nr : d.suche) {
            k = d.saetze[static_cast<std::size_t>(nr - 1)].name;
            std::int32_t satz = 0;
            NDX_Positionieren(h, fehler, k, satz, 0);
            if (fehler) abbruch("engine seek");
            summe += satz;
        }
        return summe;
    }
    std::int64_t suchen() {
        int h = indexOeffnen(), fehler = 0;
        const std::int64_t summe = suchenIn(h);
        NDX_Schliessen(h, fehler);
        return summe;
    }
    // The same seeks on an index that stays open and has served them once: what a seek costs once
    // the pages it needs are in memory, without reading the file into a new handle.
    int offen = 0;
    void offenHalten() {
        offen = indexOeffnen();
        suchenIn(offen);
    }
    std::int64_t suchenOffen() const { return suchenIn(offen); }
    void offenSchliessen() {
        int fehler = 0;
        NDX_Schliessen(offen, fehler);
    }
    std::int64_t durchlaufen() {
        int h = indexOeffnen(), fehler = 0;
        std::string k;
        std::int32_t satz = 0;
        std::int64_t n = 0;
        for (NDX_Positionieren(h, fehler, k, satz, -2); fehler == 0; NDX_Positionieren(h, fehler, k, satz, 1))
            n += satz;
        NDX_Schliessen(h, fehler);
        return n;
    }

    void memoSchreiben() {
        int h = 0, fehler = 0, typ = 3, bloecke = 1;
        DBT_Oeffnen(h, fehler, pfad("engine.dbt"), typ, bloecke, 2 + 4);
        memoBloecke.assign(d.memos.size(), std::string());
        for (std::size_t i = 0; i < d.memos.size(); ++i) {
            DBT_SchreibeMemo(h, fehler, memoBloecke[i], d.memos[i]);
            if (fehler) abbruch("engine memo write");
        }
        DBT_Schliessen(h, fehler, 0);
    }
    static int memoOeffnen() {
        int h = 0, fehler = 0, typ = 0, bloecke = 0;
        DBT_Oeffnen(h, fehler, pfad("engine.dbt"), typ, bloecke, 8);
        if (fehler) abbruch("engine memo open");
        return h;
    }
    std::size_t memoLesen() {
        int h = memoOeffnen(), fehler = 0;
        std::string text;
        std::size_t summe = 0;
        for (int i : d.memoFolge) {
            DBT_LeseMemo(h, fehler, memoBloecke[static_cast<std::size_t>(i)], text);
            if (fehler) abbruch("engine memo read");
            summe += text.size();
        }
        DBT_Schliessen(h, fehler, 0);
        return summe;
    }
    std::size_t memoUndSatzLesen() {
        int m = memoOeffnen(), t = oeffnen(), fehler = 0, anzahl = 0;
        std::string text;
        std::vector<std::string> w;
        std::size_t summe = 0;
        for (int i : d.memoFolge) {
            DBF_LeseSatz(t, fehler, anzahl, w, i + 1);
            DBT_LeseMemo(m, fehler, memoBloecke[static_cast<std::size_t>(i)], text);
            if (fehler) abbruch("engine memo + record read");
            summe += text.size() + w[1].size();
        }
        DBT_Schliessen(m, fehler, 0);
        DBF_Schliessen(t, fehler, 0);
        return summe;
    }
};

// ---------------------------------------------------------------------------------------------
// shapelib, through its typed calls.

struct Shapelib {
    const Daten& d;

    void anhaengen(bool jeSatz = false) {
        fs::remove(pfad("shp.dbf"));
        DBFHandle h = DBFCreate(pfad("shp.dbf").c_str());
        if (!h) abbruch("shapelib create");
        DBFAddField(h, "NAME", FTString, 24, 0);
        DBFAddField(h, "DATUM", FTInteger, 8, 0);
        DBFAddField(h, "MENGE", FTDouble, 10, 2);
        DBFAddField(h, "TEXT", FTString, 150, 0);
        DBFAddField(h, "NR", FTInteger, 7, 0);
        int i = 0;
        for (const Satz& s : d.saetze) {
            DBFWriteStringAttribute(h, i, 0, s.name.c_str());
            DBFWriteIntegerAttribute(h, i, 1, s.datum);
            DBFWriteDoubleAttribute(h, i, 2, s.menge);
            DBFWriteStringAttribute(h, i, 3, s.text.c_str());
            DBFWriteIntegerAttribute(h, i, 4, s.nr);
            if (jeSatz) DBFUpdateHeader(h);
            ++i;
        }
        DBFClose(h);
    }
    template <class Folge>
    std::size_t lesen(const Folge& nummern) {
        DBFHandle h = DBFOpen(pfad("shp.dbf").c_str(), "rb");
        if (!h) abbruch("shapelib open");
        std::size_t summe = 0;
        std::string name, text;
        for (int nr : nummern) {
            const int i = nr - 1;
            name = DBFReadStringAttribute(h, i, 0);
            const int datum = DBFReadIntegerAttribute(h, i, 1);
            const double menge = DBFReadDoubleAttribute(h, i, 2);
            text = DBFReadStringAttribute(h, i, 3);
            const int n = DBFReadIntegerAttribute(h, i, 4);
            summe += name.size() + static_cast<std::size_t>(datum + n) + (menge > 0);
        }
        DBFClose(h);
        return summe;
    }
    std::size_t sequentiell() { return lesen(d.folge); }
    std::size_t zufaellig() { return lesen(d.zufall); }
};

// The record area of both tables must hold the same bytes, or the comparison is not fair.
void satzbereicheVergleichen(int n) {
    auto satzbereich = [n](const std::string& datei) {
        std::ifstream f(datei, std::ios::binary);
        std::vector<char> alles((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (alles.size() < 32) abbruch("short file " + datei);
        const std::size_t kopf =
            static_cast<unsigned char>(alles[8]) | (static_cast<unsigned char>(alles[9]) << 8);
        const std::size_t laenge = static_cast<std::size_t>(n) * SATZLAENGE;
        if (alles.size() < kopf + laenge) abbruch("records missing in " + datei);
        return std::vector<char>(alles.begin() + static_cast<std::ptrdiff_t>(kopf),
                                 alles.begin() + static_cast<std::ptrdiff_t>(kopf + laenge));
    };
    if (satzbereich(pfad("engine.dbf")) != satzbereich(pfad("shp.dbf")))
        abbruch("engine and shapelib records differ: the comparison would not be fair");
}

// ---------------------------------------------------------------------------------------------
// SQLite.

struct Sqlite {
    const Daten& d;
    sqlite3* db = nullptr;
    sqlite3_stmt* satzHolen = nullptr;

    ~Sqlite() { schliessen(); }
    void schliessen() {
        if (satzHolen) sqlite3_finalize(satzHolen);
        satzHolen = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }
    void oeffnen() {
        if (db) return;
        if (sqlite3_open(pfad("peer.db").c_str(), &db) != SQLITE_OK) abbruch("sqlite open");
        sql("PRAGMA synchronous = OFF");
    }
    void sql(const char* text) {
        char* meldung = nullptr;
        if (sqlite3_exec(db, text, nullptr, nullptr, &meldung) != SQLITE_OK)
            abbruch(std::string("sqlite: ") + (meldung ? meldung : text));
    }
    sqlite3_stmt* vorbereiten(const char* text) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, text, -1, &s, nullptr) != SQLITE_OK)
            abbruch(std::string("sqlite: ") + text);
        return s;
    }
    static void schritt(sqlite3_stmt* s, int erwartet) {
        if (sqlite3_step(s) != erwartet) abbruch("sqlite step");
    }

    void anhaengen(bool jeSatz = false) {
        schliessen();
        for (const char* endung : {"", "-wal", "-shm", "-journal"}) fs::remove(pfad("peer.db") + endung);
        oeffnen();
        if (jeSatz) sql("PRAGMA journal_mode = WAL");
        sql("CREATE TABLE t (nr INTEGER PRIMARY KEY, name TEXT, datum INTEGER, menge REAL, text TEXT, n "
            "INTEGER)");
        sql("CREATE TABLE memo (id INTEGER PRIMARY KEY, text TEXT)");
        if (!jeSatz) sql("BEGIN");
        sqlite3_stmt* ein = vorbereiten("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)");
        for (const Satz& s : d.saetze) {
            sqlite3_bind_int(ein, 1, s.nr);
            sqlite3_bind_text(ein, 2, s.name.data(), static_cast<int>(s.name.size()), SQLITE_STATIC);
            sqlite3_bind_int(ein, 3, s.datum);
            sqlite3_bind_double(ein, 4, s.menge);
            sqlite3_bind_text(ein, 5, s.text.data(), static_cast<int>(s.text.size()), SQLITE_STATIC);
            sqlite3_bind_int(ein, 6, s.nr);
            schritt(ein, SQLITE_DONE);
            sqlite3_reset(ein);
        }
        sqlite3_finalize(ein);
        if (!jeSatz) sql("COMMIT");
    }
    // Every column of the row a statement stands on, read as its type.
    static std::size_t spalten(sqlite3_stmt* s) {
        return static_cast<std::size_t>(sqlite3_column_bytes(s, 0)) +
               static_cast<std::size_t>(sqlite3_column_int(s, 1)) + (sqlite3_column_double(s, 2) > 0) +
               static_cast<std::size_t>(sqlite3_column_bytes(s, 3)) +
               static_cast<std::size_t>(sqlite3_column_int(s, 4));
    }
    // Runs `f` in one transaction (the read transaction of every read phase).
    template <class F>
    auto transaktion(F&& f) {
        oeffnen();
        sql("BEGIN");
        auto ergebnis = f();
        sql("COMMIT");
        return ergebnis;
    }
    std::size_t satzLesen(int nr) {
        if (!satzHolen) satzHolen = vorbereiten("SELECT name, datum, menge, text, n FROM t WHERE nr = ?");
        sqlite3_bind_int(satzHolen, 1, nr);
        schritt(satzHolen, SQLITE_ROW);
        const std::size_t summe = spalten(satzHolen);
        sqlite3_reset(satzHolen);
        return summe;
    }
    std::size_t sequentiell() {
        return transaktion([&] {
            sqlite3_stmt* alle = vorbereiten("SELECT name, datum, menge, text, n FROM t ORDER BY nr");
            std::size_t summe = 0;
            while (sqlite3_step(alle) == SQLITE_ROW) summe += spalten(alle);
            sqlite3_finalize(alle);
            return summe;
        });
    }
    std::size_t zufaellig() {
        return transaktion([&] {
            std::size_t summe = 0;
            for (int nr : d.zufall) summe += satzLesen(nr);
            return summe;
        });
    }
    void indexBauen() {
        oeffnen();
        sql("DROP INDEX IF EXISTS ik");
        sql("CREATE INDEX ik ON t (name)");
    }
    // Its page cache as large as the engine's largest index window and filled by one pass first.
    void offenHalten() {
        oeffnen();
        sql("PRAGMA cache_size = -65536");
        suchen();
    }
    void offenSchliessen() { sql("PRAGMA cache_size = -2000"); }
    std::int64_t suchen() {
        return transaktion([&] {
            sqlite3_stmt* s = vorbereiten("SELECT nr FROM t WHERE name >= ? ORDER BY name LIMIT 1");
            std::int64_t summe = 0;
            for (int nr : d.suche) {
                const std::string& k = d.saetze[static_cast<std::size_t>(nr - 1)].name;
                sqlite3_bind_text(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
                schritt(s, SQLITE_ROW);
                summe += sqlite3_column_int(s, 0);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            return summe;
        });
    }
    std::int64_t durchlaufen() {
        return transaktion([&] {
            sqlite3_stmt* s = vorbereiten("SELECT name, nr FROM t INDEXED BY ik ORDER BY name");
            std::int64_t summe = 0;
            while (sqlite3_step(s) == SQLITE_ROW) {
                if (!sqlite3_column_text(s, 0)) abbruch("sqlite walk");
                summe += sqlite3_column_int(s, 1);
            }
            sqlite3_finalize(s);
            return summe;
        });
    }
    void memoSchreiben() {
        oeffnen();
        // The old memos go in the same transaction as the new ones come, as the engine replaces its
        // file in one step.
        sql("BEGIN");
        sql("DELETE FROM memo");
        sqlite3_stmt* ein = vorbereiten("INSERT INTO memo VALUES (?, ?)");
        for (std::size_t i = 0; i < d.memos.size(); ++i) {
            sqlite3_bind_int(ein, 1, static_cast<int>(i));
            sqlite3_bind_text(ein, 2, d.memos[i].data(), static_cast<int>(d.memos[i].size()), SQLITE_STATIC);
            schritt(ein, SQLITE_DONE);
            sqlite3_reset(ein);
        }
        sqlite3_finalize(ein);
        sql("COMMIT");
    }
    std::size_t memoLesen(bool mitSatz) {
        return transaktion([&] {
            sqlite3_stmt* s = vorbereiten("SELECT text FROM memo WHERE id = ?");
            std::size_t summe = 0;
            for (int i : d.memoFolge) {
                if (mitSatz) summe += satzLesen(i + 1);
                sqlite3_bind_int(s, 1, i);
                schritt(s, SQLITE_ROW);
                summe += static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            return summe;
        });
    }
};

// ---------------------------------------------------------------------------------------------
// The machine's floor for a seek: binary search over the same keys sorted in one array in memory.
// It shows how much of a seek's growth with the number of keys comes from the memory hierarchy
// (at 10,000 keys everything sits in the processor's cache, at 1,000,000 it does not) rather than
// from the index.

struct Speicher {
    const Daten& d;
    std::vector<std::array<char, 24>> schluessel;

    explicit Speicher(const Daten& daten) : d(daten) {
        for (const Satz& s : d.saetze) {
            std::array<char, 24> k{};
            std::memcpy(k.data(), s.name.data(), k.size());
            schluessel.push_back(k);
        }
        std::sort(schluessel.begin(), schluessel.end());
    }
    std::int64_t suchen() const {
        std::int64_t summe = 0;
        for (int nr : d.suche) {
            std::array<char, 24> k{};
            std::memcpy(k.data(), d.saetze[static_cast<std::size_t>(nr - 1)].name.data(), k.size());
            summe += std::lower_bound(schluessel.begin(), schluessel.end(), k) - schluessel.begin();
        }
        return summe;
    }
};

// ---------------------------------------------------------------------------------------------
// Timing and the table.

double sekunden(const std::function<void()>& f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

struct Zeile {
    std::string operation;
    int n;
    std::map<std::string, std::vector<double>> zeiten;  // peer -> seconds per run
};

double minimum(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string last() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

// One run at one size: every operation for every peer, in an order that rotates with the run so
// that no peer always comes first.
void lauf(const Daten& d, int runde, std::vector<Zeile>& zeilen, std::map<int, std::vector<double>>& boden) {
    Engine e{d, {}};
    Shapelib s{d};
    Sqlite q{d};
    auto messen = [&](const std::string& op,
                      std::vector<std::pair<std::string, std::function<void()>>> peers) {
        std::rotate(peers.begin(), peers.begin() + runde % static_cast<int>(peers.size()), peers.end());
        auto it = std::find_if(zeilen.begin(), zeilen.end(),
                               [&](const Zeile& z) { return z.operation == op && z.n == d.n; });
        if (it == zeilen.end()) {
            zeilen.push_back({op, d.n, {}});
            it = zeilen.end() - 1;
        }
        for (auto& [name, f] : peers) it->zeiten[name].push_back(sekunden(f));
    };
    volatile std::size_t senke = 0;
    messen("append", {{"engine", [&] { e.anhaengen(2 + 4); }},
                      {"shapelib", [&] { s.anhaengen(); }},
                      {"sqlite", [&] { q.anhaengen(); }}});
    satzbereicheVergleichen(d.n);
    messen("append, immediate writes", {{"engine", [&] { e.anhaengen(2); }},
                                        {"shapelib", [&] { s.anhaengen(true); }},
                                        {"sqlite", [&] { q.anhaengen(true); }}});
    satzbereicheVergleichen(d.n);
    messen("sequential read", {{"engine", [&] { senke = senke + e.sequentiell(); }},
                               {"shapelib", [&] { senke = senke + s.sequentiell(); }},
                               {"sqlite", [&] { senke = senke + q.sequentiell(); }}});
    messen("random read", {{"engine", [&] { senke = senke + e.zufaellig(); }},
                           {"shapelib", [&] { senke = senke + s.zufaellig(); }},
                           {"sqlite", [&] { senke = senke + q.zufaellig(); }}});
    messen("index build (24 chars)",
           {{"engine", [&] { e.indexBauen(); }}, {"sqlite", [&] { q.indexBauen(); }}});
    std::int64_t a = 0, b = 0;
    messen("10,000 seeks", {{"engine", [&] { a = e.suchen(); }}, {"sqlite", [&] { b = q.suchen(); }}});
    if (a != b) abbruch("seeks found different records");
    e.offenHalten();
    q.offenHalten();
    messen("10,000 seeks, index open",
           {{"engine", [&] { a = e.suchenOffen(); }}, {"sqlite", [&] { b = q.suchen(); }}});
    if (a != b) abbruch("seeks on the open index found different records");
    e.offenSchliessen();
    q.offenSchliessen();
    {
        const Speicher m{d};
        boden[d.n].push_back(sekunden([&] { senke = senke + static_cast<std::size_t>(m.suchen()); }));
    }
    messen("ordered walk",
           {{"engine", [&] { a = e.durchlaufen(); }}, {"sqlite", [&] { b = q.durchlaufen(); }}});
    if (a != b) abbruch("walks found different records");
    messen("memo write", {{"engine", [&] { e.memoSchreiben(); }}, {"sqlite", [&] { q.memoSchreiben(); }}});
    messen("memo read", {{"engine", [&] { senke = senke + e.memoLesen(); }},
                         {"sqlite", [&] { senke = senke + q.memoLesen(false); }}});
    messen("memo + record read", {{"engine", [&] { senke = senke + e.memoUndSatzLesen(); }},
                                  {"sqlite", [&] { senke = senke + q.memoLesen(true); }}});
}

void tabelle(const std::vector<Zeile>& zeilen, int runden) {
    std::printf("\n%-26s %9s %11s %11s %-9s %11s %11s %8s %8s\n", "operation", "records", "engine min",
                "engine med", "best peer", "peer min", "peer med", "min/min", "med/med");
    int verloren = 0;
    for (const Zeile& z : zeilen) {
        const auto& eng = z.zeiten.at("engine");
        std::string bester;
        double besterMin = 0;
        for (const auto& [name, t] : z.zeiten)
            if (name != "engine" && (bester.empty() || minimum(t) < besterMin)) {
                bester = name;
                besterMin = minimum(t);
            }
        const auto& peer = z.zeiten.at(bester);
        const double rMin = minimum(eng) / minimum(peer), rMed = median(eng) / median(peer);
        const bool verliert = rMin > 1.0;
        verloren += verliert;
        std::printf("%-26s %9d %9.2fms %9.2fms %-9s %9.2fms %9.2fms %8.2f %8.2f%s\n", z.operation.c_str(),
                    z.n, minimum(eng) * 1e3, median(eng) * 1e3, bester.c_str(), besterMin * 1e3,
                    median(peer) * 1e3, rMin, rMed, verliert ? "  LOSING" : "");
    }
    std::printf(
        "\n%d run(s) per figure; ratio = engine / best peer (below 1: the engine is faster); "
        "%d row(s) losing.\n",
        runden, verloren);
}

// One seek's cost (minimum) at each size beside the machine's floor, and how much it grows from the
// smallest size to the largest.
void jeSuche(const std::vector<Zeile>& zeilen, const std::map<int, std::vector<double>>& boden) {
    if (boden.size() < 2) return;
    auto proSuche = [&](const char* op, const char* peer, int n) {
        for (const Zeile& z : zeilen)
            if (z.operation == op && z.n == n) return minimum(z.zeiten.at(peer)) * 1e6 / 10000;
        return 0.0;
    };
    struct Spalte {
        const char* titel;
        std::function<double(int)> wert;
    };
    const std::vector<Spalte> spalten = {
        {"engine", [&](int n) { return proSuche("10,000 seeks", "engine", n); }},
        {"engine open", [&](int n) { return proSuche("10,000 seeks, index open", "engine", n); }},
        {"sqlite", [&](int n) { return proSuche("10,000 seeks", "sqlite", n); }},
        {"sqlite open", [&](int n) { return proSuche("10,000 seeks, index open", "sqlite", n); }},
        {"memory", [&](int n) { return minimum(boden.at(n)) * 1e6 / 10000; }},
    };
    std::printf("\nper seek, us (minimum); memory = binary search over the keys sorted in one array\n%9s",
                "records");
    for (const Spalte& s : spalten) std::printf(" %12s", s.titel);
    std::printf("\n");
    for (const auto& [n, zeiten] : boden) {
        std::printf("%9d", n);
        for (const Spalte& s : spalten) std::printf(" %12.3f", s.wert(n));
        std::printf("\n");
    }
    const int klein = boden.begin()->first, gross = boden.rbegin()->first;
    std::printf("%9s", "growth");
    for (const Spalte& s : spalten) std::printf(" %11.2fx", s.wert(gross) / s.wert(klein));
    std::printf("   (%d -> %d records)\n", klein, gross);
}

}  // namespace

int main(int argc, char** argv) {
    const bool rauch = std::getenv("VITANOR_BENCH_SMOKE") != nullptr;
    int runden = rauch ? 1 : 7;
    std::vector<int> groessen = rauch ? std::vector<int>{1000} : std::vector<int>{10000, 100000, 1000000};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runden = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--sizes" && i + 1 < argc) {
            groessen.clear();
            std::string liste = argv[++i];
            for (std::size_t p = 0; p < liste.size();) {
                const std::size_t q = liste.find(',', p);
                groessen.push_back(std::atoi(liste.substr(p, q - p).c_str()));
                p = q == std::string::npos ? liste.size() : q + 1;
            }
        } else if (a.rfind("--benchmark", 0) != 0) {
            std::fprintf(stderr, "Aufruf: %s [--runs N] [--sizes 10000,100000,1000000]\n", argv[0]);
            return 2;
        }
    }
    std::printf("load average at start: %s\n", last().c_str());
    std::vector<Zeile> zeilen;
    std::map<int, std::vector<double>> boden;  // records -> seconds of the in-memory seeks per run
    for (int n : groessen) {
        const Daten d = datenBauen(n);
        for (int r = 0; r < runden; ++r) lauf(d, r, zeilen, boden);
        std::fflush(stdout);
    }
    tabelle(zeilen, runden);
    jeSuche(zeilen, boden);
    std::printf("load average at end: %s\n", last().c_str());
    fs::remove_all(verzeichnis());
    return 0;
}
