// Figures for the compactions on real files in a temporary program directory. Each iteration puts
// the uncompacted files back (outside the timing) and compacts them. With VITANOR_BENCH_SMOKE set the
// tables hold a tenth of the rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/db.h"
#include "data/katalog.h"
#include "data/reorganisation.h"
#include "shell/zustand.h"

namespace {

namespace fs = std::filesystem;

bool Klein() { return std::getenv("VITANOR_BENCH_SMOKE") != nullptr; }
long Anzahl(long n) { return Klein() ? n / 10 : n; }

std::vector<std::string> Nahrungsfelder() {
    std::vector<std::string> f = {"CHARACTER(7,INDEX)", "CHARACTER(2,GRUPPE)", "CHARACTER(60,NAMEN)",
                                  "CHARACTER(4,QUELLE)", "NUMERIC(6,MENGE)"};
    for (int i = 1; i <= 37; ++i) f.push_back("NUMERIC(8,N" + std::to_string(i) + ")");
    f.push_back("CHARACTER(3,EINHEIT)");
    return f;
}

// Every tenth row marked deleted, its keys left in the indexes as deletions leave them.
void Markiere(int h, long satz) {
    if (satz % 10 != 0) return;
    std::string roh = db::LeseDS(h, satz);
    roh[0] = '*';
    db::SchreibeDS(h, satz, roh);
}

class Bestand {
public:
    Bestand() {
        wurzel_ = fs::temp_directory_path() / ("vitanor-reorg-bench-" + std::to_string(::getpid()));
        fs::remove_all(wurzel_);
        fs::create_directories(wurzel_ / "BLSII");
        fs::create_directories(wurzel_ / "DATEN");
        shell::global().Programmverzeichnis = wurzel_.string();
        db::InitBLSKatalog();
        db::AktuelleDatenbank() = "00000001";
        legeTagebuchAn(Anzahl(29000));
        legeBereichAn(Anzahl(7140));
        sichern(wurzel_ / "vorher");
    }
    ~Bestand() {
        std::error_code ec;
        fs::remove_all(wurzel_, ec);
    }
    void zuruecklegen() {
        for (const char* ort : {"BLSII", "DATEN"})
            fs::copy(wurzel_ / "vorher" / ort, wurzel_ / ort,
                     fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }

private:
    void legeTagebuchAn(long zeilen) {
        const std::string t = db::DatenPfad("00000001.DBF"), i = db::DatenPfad("00000001.NDX");
        db::ErstelleTabelle(t, {"NUMERIC(5,DATUM)", "CHARACTER(1,MAHLZEIT)", "NUMERIC(2,INDEX1)",
                                "CHARACTER(7,INDEX2)", "NUMERIC(2,MENGE)", "NUMERIC(7,M_EINHEIT)"});
        db::ErstelleIndex(i, "DATUM", 5, false);
        db::TabelleOffen tab(t);
        db::IndexOffen index(i);
        std::vector<std::pair<std::string, long>> schluessel;
        for (long r = 1; r <= zeilen; ++r) {
            const std::string datum = std::to_string(40000 + r / 8);
            std::vector<std::string> w = {"", datum, std::to_string(r % 4 + 1), std::to_string(r % 10 + 1),
                                          "B" + std::to_string(100000 + r % 7000), "1", "100"};
            const long satz = db::SchreibeDS_Vektor(tab.h(), 6, w, 0);
            schluessel.emplace_back(datum, satz);
            Markiere(tab.h(), satz);
        }
        db::SchluesselAufbauen(index, schluessel);
    }

    void legeBereichAn(long speisen) {
        const db::Bereichspfade& b = db::BLSKatalog().Bereich[1];
        db::ErstelleTabelle(b.Tabelle, Nahrungsfelder());
        db::ErstelleIndex(b.NamenIndex, "NAMEN", 60, false);
        db::ErstelleIndex(b.GruppenIndex, "GRUPPE", 8, false, true);
        db::ErstelleIndex(b.SchluesselIndex, "INDEX", 7, true);
        db::TabelleOffen tab(b.Tabelle);
        db::IndexOffen namen(b.NamenIndex), gruppen(b.GruppenIndex), schluessel(b.SchluesselIndex);
        std::vector<std::pair<std::string, long>> n, g, s;
        for (long r = 1; r <= speisen; ++r) {
            std::vector<std::string> w(44);
            w[1] = db::MitNullen(r, 7);
            w[2] = std::to_string(r % 20 + 1);
            w[3] = "Speise " + std::to_string(r * 7919 % 100000);
            w[5] = "100";
            const long satz = db::SchreibeDS_Vektor(tab.h(), 43, w, 0);
            n.emplace_back(w[3], satz);
            g.emplace_back(w[2], satz);
            s.emplace_back(w[1], satz);
            Markiere(tab.h(), satz);
        }
        db::SchluesselAufbauen(namen, n);
        db::SchluesselAufbauen(gruppen, g);
        db::SchluesselAufbauen(schluessel, s);
    }

    void sichern(const fs::path& ziel) {
        fs::create_directories(ziel);
        for (const char* ort : {"BLSII", "DATEN"}) fs::copy(wurzel_ / ort, ziel / ort, fs::copy_options::recursive);
    }

    fs::path wurzel_;
};

Bestand& bestand() {
    static Bestand b;
    return b;
}

void BM_TagebuchVerdichten(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bestand().zuruecklegen();
        state.ResumeTiming();
        if (!db::ReorgPersDB()) state.SkipWithError("ReorgPersDB failed");
    }
}
BENCHMARK(BM_TagebuchVerdichten)->Unit(benchmark::kMillisecond);

void BM_NahrungsbereichVerdichten(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bestand().zuruecklegen();
        state.ResumeTiming();
        if (!db::ReorgBLSIIDB(1, true)) state.SkipWithError("ReorgBLSIIDB failed");
    }
}
BENCHMARK(BM_NahrungsbereichVerdichten)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
