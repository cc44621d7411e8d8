// Cost of one profile read and one profile write against the size of the file: a personal data file
// has about 40 lines; the larger sizes show how the whole-file parse scales.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/profil.h"

namespace {

// A directory of its own for the run, removed again when the program ends.
struct Arbeitsordner {
    std::string pfad;
    Arbeitsordner() {
        char vorlage[] = "/tmp/vitanor-bench-profil-XXXXXX";
        if (!::mkdtemp(vorlage)) std::abort();
        pfad = vorlage;
    }
    ~Arbeitsordner() {
        std::error_code fehler;
        std::filesystem::remove_all(pfad, fehler);
    }
};

std::string datei(int zeilen) {
    static const Arbeitsordner dir;
    const std::string pfad = dir.pfad + "/p" + std::to_string(zeilen) + ".fod";
    std::ofstream aus(pfad, std::ios::binary);
    for (int i = 0; i < zeilen; ++i) {
        if (i % 8 == 0) aus << "[Sektion" << i / 8 << "]\r\n";
        aus << "Schluessel" << i << " = Wert " << i << "\r\n";
    }
    return pfad;
}

void BM_Lesen(benchmark::State& state) {
    const int zeilen = static_cast<int>(state.range(0));
    const std::string pfad = datei(zeilen);
    const std::string sektion = "Sektion" + std::to_string((zeilen - 1) / 8);
    const std::string schluessel = "Schluessel" + std::to_string(zeilen - 1);
    std::string wert;
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::ReadProfileString(sektion, schluessel, "", wert, pfad));
    state.SetComplexityN(zeilen);
}
BENCHMARK(BM_Lesen)->Arg(40)->Arg(400)->Arg(4000)->Complexity();

void BM_Schreiben(benchmark::State& state) {
    const int zeilen = static_cast<int>(state.range(0));
    const std::string pfad = datei(zeilen);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            shell::WriteProfileString("Sektion0", "Schluessel0", std::to_string(++i), pfad));
}
BENCHMARK(BM_Schreiben)->Arg(40)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
