// Appending records to a new table and reading them all back, with our engine and, in the same
// run, with shapelib's DBF functions on the same fields and values. Both write text values and read
// every field of every record into a std::string.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dbf_engine.h"

#ifdef VITANOR_MIT_SHAPELIB
#include <shapefil.h>
#endif

namespace {

using namespace dbf_engine;
namespace fs = std::filesystem;

int anzahlSaetze() { return std::getenv("VITANOR_BENCH_SMOKE") ? 1000 : 100000; }

// The run's files live in one private directory, removed at exit.
struct Verzeichnis {
    fs::path dir = fs::temp_directory_path() / ("vitanor-bench-" + std::to_string(::getpid()));
    Verzeichnis() { fs::create_directories(dir); }
    ~Verzeichnis() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::string pfad(const char* name) {
    static Verzeichnis v;
    return (v.dir / name).string();
}

// The diary's shape: a food name, the day number, count, grams and an energy value.
const std::vector<std::string> kFelder = {"C(40,NAME)", "N(5,DATUM)", "N(2,ANZAHL)", "N(4,GRAMM)",
                                          "N(8,ENERGIE,2)"};

std::vector<std::string> werte(int i) {
    return {"",
            "Vollkornbrot mit Butter " + std::to_string(i % 97),
            std::to_string(46000 + i % 365),
            std::to_string(1 + i % 9),
            std::to_string(50 + i % 400),
            std::to_string(i % 9000) + ".25"};
}

void engineAnhaengen(benchmark::State& state, int modus) {
    const std::string name = pfad("engine.dbf");
    const int n = anzahlSaetze();
    std::vector<std::vector<std::string>> alle;
    for (int i = 0; i < n; ++i) alle.push_back(werte(i));
    for (auto _ : state) {
        int h = 0, fehler = 0, version = 3;
        DBF_Anlegen(name, h, kFelder, version, modus, fehler);
        for (auto& w : alle) {
            std::int32_t nr = 0;
            DBF_SchreibeSatz(h, fehler, 0, w, nr);
        }
        DBF_Schliessen(h, fehler, 0);
        if (fehler) state.SkipWithError("engine write failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void engineLesen(benchmark::State& state) {
    const std::string name = pfad("engine-lesen.dbf");
    const int n = anzahlSaetze();
    {
        int h = 0, fehler = 0, version = 3;
        DBF_Anlegen(name, h, kFelder, version, 6, fehler);
        for (int i = 0; i < n; ++i) {
            auto w = werte(i);
            std::int32_t nr = 0;
            DBF_SchreibeSatz(h, fehler, 0, w, nr);
        }
        DBF_Schliessen(h, fehler, 0);
    }
    std::size_t summe = 0;
    for (auto _ : state) {
        int h = 0, fehler = 0, version = 0, anzahl = 0;
        DBF_Oeffnen(h, fehler, name, version, 8);
        std::vector<std::string> w;
        for (std::int32_t nr = 1; nr <= n; ++nr) {
            DBF_LeseSatz(h, fehler, anzahl, w, nr);
            summe += w[1].size();
        }
        DBF_Schliessen(h, fehler, 0);
        if (fehler) state.SkipWithError("engine read failed");
    }
    benchmark::DoNotOptimize(summe);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Engine_Anhaengen(benchmark::State& state) { engineAnhaengen(state, 2); }
void BM_Engine_AnhaengenAufgeschoben(benchmark::State& state) { engineAnhaengen(state, 6); }
void BM_Engine_Lesen(benchmark::State& state) { engineLesen(state); }
BENCHMARK(BM_Engine_Anhaengen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_AnhaengenAufgeschoben)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_Lesen)->Unit(benchmark::kMillisecond);

#ifdef VITANOR_MIT_SHAPELIB
DBFHandle shapelibAnlegen(const std::string& name) {
    DBFHandle d = DBFCreate(name.c_str());
    DBFAddField(d, "NAME", FTString, 40, 0);
    DBFAddField(d, "DATUM", FTInteger, 5, 0);
    DBFAddField(d, "ANZAHL", FTInteger, 2, 0);
    DBFAddField(d, "GRAMM", FTInteger, 4, 0);
    DBFAddField(d, "ENERGIE", FTDouble, 8, 2);
    return d;
}

void BM_Shapelib_Anhaengen(benchmark::State& state) {
    const std::string name = pfad("shapelib.dbf");
    const int n = anzahlSaetze();
    std::vector<std::vector<std::string>> alle;
    for (int i = 0; i < n; ++i) alle.push_back(werte(i));
    for (auto _ : state) {
        DBFHandle d = shapelibAnlegen(name);
        for (int i = 0; i < n; ++i)
            for (int f = 0; f < 5; ++f)
                DBFWriteStringAttribute(
                    d, i, f, alle[static_cast<std::size_t>(i)][static_cast<std::size_t>(f) + 1].c_str());
        DBFClose(d);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Shapelib_Lesen(benchmark::State& state) {
    const std::string name = pfad("shapelib-lesen.dbf");
    const int n = anzahlSaetze();
    {
        DBFHandle d = shapelibAnlegen(name);
        for (int i = 0; i < n; ++i) {
            auto w = werte(i);
            for (int f = 0; f < 5; ++f)
                DBFWriteStringAttribute(d, i, f, w[static_cast<std::size_t>(f) + 1].c_str());
        }
        DBFClose(d);
    }
    std::size_t summe = 0;
    for (auto _ : state) {
        DBFHandle d = DBFOpen(name.c_str(), "rb");
        std::vector<std::string> w(6);
        const int anzahl = DBFGetRecordCount(d);
        for (int i = 0; i < anzahl; ++i) {
            for (int f = 0; f < 5; ++f) w[static_cast<std::size_t>(f) + 1] = DBFReadStringAttribute(d, i, f);
            summe += w[1].size();
        }
        DBFClose(d);
    }
    benchmark::DoNotOptimize(summe);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Shapelib_Anhaengen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shapelib_Lesen)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
