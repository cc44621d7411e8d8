// Indexes and memo files beside SQLite, in the same run and on the same disk: building an index of
// 100 000 character keys and of 100 000 numeric keys, 100 000 random seeks, a full ordered walk;
// 10 000 memo writes and reads. The SQLite peer is an indexed table (synchronous off, one
// transaction per build) and a table of texts; each side in its fastest ordinary use (deferred
// writes here, one transaction there). With VITANOR_BENCH_SMOKE=1 the sizes shrink to a
// quick smoke run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/dbf_engine.h"

using namespace dbf_engine;
namespace fs = std::filesystem;

namespace {

bool rauchprobe() { return std::getenv("VITANOR_BENCH_SMOKE") != nullptr; }
int schluesselAnzahl() { return rauchprobe() ? 2000 : 100000; }
int memoAnzahl() { return rauchprobe() ? 200 : 10000; }

fs::path verzeichnis() {
    static const fs::path d = [] {
        fs::path p = fs::temp_directory_path() / ("vitanor-bench-index-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return d;
}

// Made after the directory's path, so it is destroyed before it.
struct Aufraeumen {
    Aufraeumen() { verzeichnis(); }
    ~Aufraeumen() { fs::remove_all(verzeichnis()); }
} aufraeumen;

// The keys in insertion order (shuffled) and a separate shuffled order for the seeks.
struct Daten {
    std::vector<std::string> zeichen;  // 10 characters, as a name index holds them
    std::vector<double> zahlen;        // day-number-like values with duplicates
    std::vector<int> suchfolge;
    std::vector<std::string> memos;
};

const Daten& daten() {
    static const Daten d = [] {
        Daten d;
        std::mt19937 rng(42);
        const int n = schluesselAnzahl();
        for (int i = 0; i < n; ++i) {
            std::string s = "N" + std::to_string(rng() % 100000000);
            s.resize(10, ' ');
            d.zeichen.push_back(s);
            d.zahlen.push_back(40000 + static_cast<double>(rng() % 20000));
        }
        for (int i = 0; i < n; ++i) d.suchfolge.push_back(static_cast<int>(rng() % static_cast<unsigned>(n)));
        for (int i = 0; i < memoAnzahl(); ++i)
            d.memos.emplace_back(100 + rng() % 900, static_cast<char>('a' + i % 26));
        return d;
    }();
    return d;
}

std::string zahlText(double v) { return std::to_string(static_cast<long>(v)); }

// ---------------------------------------------------------------------------------------------
// Our engine.

std::string ndxPfad(bool numerisch) {
    return (verzeichnis() / (numerisch ? "tage.ndx" : "namen.ndx")).string();
}

// Builds the index through a deferred-write handle, as re-indexing does.
void ndxBauen(bool numerisch) {
    const Daten& d = daten();
    int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = numerisch ? 8 : 10, num = numerisch ? 1 : 0;
    std::string ausdruck = numerisch ? "DATUM" : "NAME";
    NDX_Oeffnen(h, fehler, ndxPfad(numerisch), typ, eindeutig, ausdruck, laenge, num, 2 + 4);
    if (fehler) std::abort();
    for (std::size_t i = 0; i < d.zeichen.size(); ++i) {
        NDX_Einfuegen(h, fehler, numerisch ? zahlText(d.zahlen[i]) : d.zeichen[i],
                      static_cast<std::int32_t>(i + 1));
        if (fehler) std::abort();
    }
    NDX_Schliessen(h, fehler);
}

void BM_Ndx_AufbauZeichen(benchmark::State& state) {
    for (auto _ : state) ndxBauen(false);
    state.SetItemsProcessed(state.iterations() * schluesselAnzahl());
}

void BM_Ndx_AufbauZahlen(benchmark::State& state) {
    for (auto _ : state) ndxBauen(true);
    state.SetItemsProcessed(state.iterations() * schluesselAnzahl());
}

int ndxOeffnen(bool numerisch) {
    static bool gebaut[2] = {false, false};
    if (!gebaut[numerisch]) {
        ndxBauen(numerisch);
        gebaut[numerisch] = true;
    }
    int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 0, num = 0;
    std::string ausdruck;
    NDX_Oeffnen(h, fehler, ndxPfad(numerisch), typ, eindeutig, ausdruck, laenge, num, 8);
    if (fehler) std::abort();
    return h;
}

void BM_Ndx_Suchen(benchmark::State& state) {
    const Daten& d = daten();
    int h = ndxOeffnen(false);
    for (auto _ : state) {
        std::int32_t summe = 0;
        for (int i : d.suchfolge) {
            std::string k = d.zeichen[static_cast<std::size_t>(i)];
            std::int32_t satz = 0;
            int fehler = 0;
            NDX_Positionieren(h, fehler, k, satz, 0);
            summe += satz;
        }
        benchmark::DoNotOptimize(summe);
    }
    int fehler = 0;
    NDX_Schliessen(h, fehler);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(d.suchfolge.size()));
}

void BM_Ndx_Durchlauf(benchmark::State& state) {
    int h = ndxOeffnen(false);
    for (auto _ : state) {
        std::string k;
        std::int32_t satz = 0;
        int fehler = 0;
        long n = 0;
        for (NDX_Positionieren(h, fehler, k, satz, -2); fehler == 0; NDX_Positionieren(h, fehler, k, satz, 1))
            ++n;
        if (n != schluesselAnzahl()) std::abort();
    }
    int fehler = 0;
    NDX_Schliessen(h, fehler);
    state.SetItemsProcessed(state.iterations() * schluesselAnzahl());
}

void BM_Dbt_SchreibenLesen(benchmark::State& state) {
    const Daten& d = daten();
    for (auto _ : state) {
        int h = 0, fehler = 0, typ = 3, bloecke = 1;
        DBT_Oeffnen(h, fehler, (verzeichnis() / "memo.dbt").string(), typ, bloecke, 2 + 4);
        std::vector<std::string> felder(d.memos.size());
        for (std::size_t i = 0; i < d.memos.size(); ++i) DBT_SchreibeMemo(h, fehler, felder[i], d.memos[i]);
        std::size_t laenge = 0;
        std::string text;
        for (const auto& f : felder) {
            DBT_LeseMemo(h, fehler, f, text);
            laenge += text.size();
        }
        benchmark::DoNotOptimize(laenge);
        DBT_Schliessen(h, fehler, 0);
    }
    state.SetItemsProcessed(state.iterations() * memoAnzahl() * 2);
}

// ---------------------------------------------------------------------------------------------
// SQLite.

struct Sqlite {
    sqlite3* db = nullptr;
    explicit Sqlite(const std::string& name, bool neu) {
        const std::string pfad = (verzeichnis() / name).string();
        if (neu) fs::remove(pfad);
        if (sqlite3_open(pfad.c_str(), &db) != SQLITE_OK) std::abort();
        ausfuehren("PRAGMA synchronous = OFF");
    }
    ~Sqlite() { sqlite3_close(db); }
    void ausfuehren(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    sqlite3_stmt* vorbereiten(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
        return s;
    }
};

void sqliteBauen(bool numerisch) {
    const Daten& d = daten();
    Sqlite s(numerisch ? "tage.db" : "namen.db", true);
    s.ausfuehren(numerisch ? "CREATE TABLE t (k REAL, r INTEGER)" : "CREATE TABLE t (k TEXT, r INTEGER)");
    s.ausfuehren("CREATE INDEX ik ON t (k, r)");
    s.ausfuehren("BEGIN");
    sqlite3_stmt* ein = s.vorbereiten("INSERT INTO t VALUES (?, ?)");
    for (std::size_t i = 0; i < d.zeichen.size(); ++i) {
        if (numerisch)
            sqlite3_bind_double(ein, 1, d.zahlen[i]);
        else
            sqlite3_bind_text(ein, 1, d.zeichen[i].data(), 10, SQLITE_STATIC);
        sqlite3_bind_int(ein, 2, static_cast<int>(i + 1));
        if (sqlite3_step(ein) != SQLITE_DONE) std::abort();
        sqlite3_reset(ein);
    }
    sqlite3_finalize(ein);
    s.ausfuehren("COMMIT");
}

void BM_Sqlite_AufbauZeichen(benchmark::State& state) {
    for (auto _ : state) sqliteBauen(false);
    state.SetItemsProcessed(state.iterations() * schluesselAnzahl());
}

void BM_Sqlite_AufbauZahlen(benchmark::State& state) {
    for (auto _ : state) sqliteBauen(true);
    state.SetItemsProcessed(state.iterations() * schluesselAnzahl());
}

Sqlite& sqliteNamen() {
    static bool gebaut = false;
    if (!gebaut) {
        sqliteBauen(false);
        gebaut = true;
    }
    static Sqlite s("namen.db", false);
    return s;
}

void BM_Sqlite_Suchen(benchmark::State& state) {
    const Daten& d = daten();
    Sqlite& s = sqliteNamen();
    sqlite3_stmt* suche = s.vorbereiten("SELECT r FROM t WHERE k >= ? ORDER BY k, r LIMIT 1");
    for (auto _ : state) {
        std::int64_t summe = 0;
        for (int i : d.suchfolge) {
            sqlite3_bind_text(suche, 1, d.zeichen[static_cast<std::size_t>(i)].data(), 10, SQLITE_STATIC);
            if (sqlite3_step(suche) == SQLITE_ROW) summe += sqlite3_column_int(suche, 0);
            sqlite3_reset(suche);
        }
        benchmark::DoNotOptimize(summe);
    }
    sqlite3_finalize(suche);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(d.suchfolge.size()));
}

void BM_Sqlite_Durchlauf(benchmark::State& state) {
    Sqlite& s = sqliteNamen();
    sqlite3_stmt* alle = s.vorbereiten("SELECT k, r FROM t ORDER BY k, r");
    for (auto _ : state) {
        long n = 0;
        while (sqlite3_step(alle) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(alle, 0));
            ++n;
        }
        sqlite3_reset(alle);
        if (n != schluesselAnzahl()) std::abort();
    }
    sqlite3_finalize(alle);
    state.SetItemsProcessed(state.iterations() * schluesselAnzahl());
}

void BM_Sqlite_MemoSchreibenLesen(benchmark::State& state) {
    const Daten& d = daten();
    for (auto _ : state) {
        Sqlite s("memo.db", true);
        s.ausfuehren("CREATE TABLE memo (id INTEGER PRIMARY KEY, text TEXT)");
        s.ausfuehren("BEGIN");
        sqlite3_stmt* ein = s.vorbereiten("INSERT INTO memo (text) VALUES (?)");
        std::vector<std::int64_t> ids;
        for (const auto& m : d.memos) {
            sqlite3_bind_text(ein, 1, m.data(), static_cast<int>(m.size()), SQLITE_STATIC);
            if (sqlite3_step(ein) != SQLITE_DONE) std::abort();
            sqlite3_reset(ein);
            ids.push_back(sqlite3_last_insert_rowid(s.db));
        }
        sqlite3_finalize(ein);
        s.ausfuehren("COMMIT");
        sqlite3_stmt* lies = s.vorbereiten("SELECT text FROM memo WHERE id = ?");
        std::size_t laenge = 0;
        for (auto id : ids) {
            sqlite3_bind_int64(lies, 1, id);
            if (sqlite3_step(lies) == SQLITE_ROW)
                laenge += static_cast<std::size_t>(sqlite3_column_bytes(lies, 0));
            sqlite3_reset(lies);
        }
        sqlite3_finalize(lies);
        benchmark::DoNotOptimize(laenge);
    }
    state.SetItemsProcessed(state.iterations() * memoAnzahl() * 2);
}

}  // namespace

BENCHMARK(BM_Ndx_AufbauZeichen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_AufbauZeichen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ndx_AufbauZahlen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_AufbauZahlen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ndx_Suchen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Suchen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ndx_Durchlauf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Durchlauf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dbt_SchreibenLesen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_MemoSchreibenLesen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
