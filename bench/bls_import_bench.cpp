// Figures for the BLS 4.0 import on a synthetic sheet of the official size: 7,140 foods, 418 columns,
// 11 % of the values "-", some traces, origins and references as shared strings. With
// VITANOR_BENCH_SMOKE set the sheet holds 100 foods. Memory is measured outside, on the command
// (`/usr/bin/time -v vitanor-db import-bls`), since making the sheet here costs more than reading it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "data/bls_import.h"
#include "data/katalog.h"
#include "data/xlsx.h"
#include "data/xlsx_test.h"
#include "shell/zustand.h"

namespace {

namespace fs = std::filesystem;

bool Klein() { return std::getenv("VITANOR_BENCH_SMOKE") != nullptr; }

fs::path Stage() {
    const char* s = std::getenv("VITANOR_STAGE_DIR");
    return s ? fs::path(s) : fs::path(VITANOR_BINARY_DIR) / "programmverzeichnis";
}

fs::path Arbeit() { return fs::temp_directory_path() / ("vitanor-bench-bls-" + std::to_string(::getpid())); }

// Removes the sheet when the run ends.
struct Datei {
    fs::path pfad;
    ~Datei() {
        std::error_code ec;
        fs::remove(pfad, ec);
    }
};

// The synthetic sheet, written once per run.
const fs::path& Blatt() {
    static const Datei datei{[] {
        const int anzahl = Klein() ? 100 : 7140;
        std::mt19937 zufall(4711);
        const std::string buchstaben = "BCDEFGHKMNPQRSTUVWXY";
        std::vector<std::string> herkunft = {"Analyse", "Rezeptberechnung", "Musterberechnung", "Literatur",
                                             "Formelberechnung", "Logische Null", "-"};
        testxlsx::Arbeitsmappe m("BLS_4_0_Daten_2025_DE");
        m.zeile(testxlsx::KopfZeile());
        for (int i = 0; i < anzahl; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%c%06d", buchstaben[static_cast<std::size_t>(i) % buchstaben.size()],
                          (i * 7919) % 1000000);
            if (i % 9 == 0) code[3] = 'A' + static_cast<char>(i % 3);  // 772 such codes in the real file
            std::string name = "Lebensmittel " + std::to_string(i) + ", zubereitet";
            while (name.size() < 20 + static_cast<std::size_t>(zufall() % 100)) name += " mit Zutat";
            std::vector<testxlsx::Zelle> z = {testxlsx::Gemeinsam{code}, testxlsx::Gemeinsam{name},
                                              testxlsx::Inline{name + " (en)"}};
            auto text = [&](std::string t) { z.emplace_back(std::in_place_type<testxlsx::Gemeinsam>, std::move(t)); };
            for (std::size_t k = 0; k < testxlsx::Komponenten().size(); ++k) {
                const unsigned r = zufall() % 1000;
                if (r < 112)
                    text("-");
                else if (r < 120)
                    text(r % 2 ? "TR" : "<LOD");
                else
                    z.emplace_back(std::in_place_type<double>, static_cast<double>(zufall() % 100000) / 1000.0);
                text(herkunft[zufall() % herkunft.size()]);
                text("Quelle " + std::to_string(zufall() % 2164));
            }
            z.emplace_back(std::in_place_type<testxlsx::Leer>);
            m.zeile(z);
        }
        const fs::path p = fs::temp_directory_path() / ("vitanor-bench-bls-" + std::to_string(::getpid()) + ".xlsx");
        m.speichern(p.string());
        return p;
    }()};
    return datei.pfad;
}

void Programmverzeichnis() {
    fs::remove_all(Arbeit());
    fs::create_directories(Arbeit());
    for (const char* d : {"BLSII", "DATEN"})
        fs::copy(Stage() / d, Arbeit() / d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    shell::global().Programmverzeichnis = Arbeit().string();
    db::InitBLSKatalog();
}

void BM_BlattLesen(benchmark::State& state) {
    const auto pfad = Blatt().string();
    for (auto _ : state) {
        auto mappe = db::xlsx::Mappe::oeffnen(pfad);
        auto inhalt = db::bls::LeseBlatt(mappe);
        benchmark::DoNotOptimize(inhalt.lebensmittel.size());
    }
    state.counters["MB_Datei"] = static_cast<double>(fs::file_size(pfad)) / 1e6;
}
BENCHMARK(BM_BlattLesen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import(benchmark::State& state) {
    const auto pfad = Blatt().string();
    long importiert = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Programmverzeichnis();
        state.ResumeTiming();
        const auto z = db::bls::ImportiereBLS(pfad);
        importiert = 0;
        for (long n : z.importiert) importiert += n;
    }
    state.counters["Lebensmittel"] = static_cast<double>(importiert);
    fs::remove_all(Arbeit());
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
