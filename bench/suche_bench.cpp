// Figures for the searches and planning on food tables synthesised in the shipped layout: ten areas of
// 714 foods (7,140 in all; 20 per area with VITANOR_BENCH_SMOKE set) in a temporary program directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/db.h"
#include "data/katalog.h"
#include "nutrition/inhaltsstoffe.h"
#include "screens/planung/planung.h"
#include "screens/suche/inhaltsstoffsuche.h"
#include "screens/suche/nahrungssuche.h"
#include "shell/zustand.h"

namespace {

namespace fs = std::filesystem;

constexpr int GRUPPEN = 6;
bool Klein() { return std::getenv("VITANOR_BENCH_SMOKE") != nullptr; }
int JeBereich() { return Klein() ? 20 : 714; }

// Names as the shipped ones read: a word, a second word or a state; one in seven holds "saft", one in
// five begins with "Apfel".
std::string Name(int bereich, int i) {
    static const char* const erste[] = {"Apfel", "Birne", "Karotten", "Orangen", "Trauben",
                                        "Milch", "Brot",  "Käse",     "Tomaten", "Kartoffel"};
    static const char* const zweite[] = {"saft", "kuchen", ", roh", ", gekocht", "mus", "suppe", " (Dose)"};
    const int a = i % 5 == 0 ? 0 : (i * 7 + bereich) % 10;
    return std::string(erste[a]) + zweite[i % 7] + " " + std::to_string(bereich * 1000 + i);
}

class Bestand {
public:
    Bestand() {
        wurzel_ = fs::temp_directory_path() / ("vitanor-bench-suche-" + std::to_string(::getpid()));
        fs::remove_all(wurzel_);
        fs::create_directories(wurzel_ / "BLSII");
        fs::create_directories(wurzel_ / "DATEN");
        shell::global().Programmverzeichnis = wurzel_.string();
        db::InitBLSKatalog();
        for (int b = 1; b <= db::AnzahlBereiche; ++b) bereichAnlegen(b);
    }
    ~Bestand() {
        std::error_code ec;
        fs::remove_all(wurzel_, ec);
    }

private:
    static void bereichAnlegen(int bereich) {
        const auto& p = db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)];
        std::vector<std::string> felder = {"CHARACTER(7,INDEX)", "NUMERIC(2,GRUPPE)", "CHARACTER(60,NAMEN)",
                                           "CHARACTER(10,HERKUNFT)", "NUMERIC(4,MENGE)"};
        for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
            felder.push_back((lib::Umrechnungsfaktor(n) == 1000 ? "NUMERIC(8," : "NUMERIC(9,") +
                             std::string(lib::Feldname(n)) + (lib::Umrechnungsfaktor(n) == 1000 ? ")" : ",3)"));
        felder.emplace_back("CHARACTER(3,EINHEIT)");
        db::ErstelleTabelle(p.Tabelle, felder);
        db::ErstelleIndex(p.NamenIndex, "NAMEN", 60, false);
        db::ErstelleIndex(p.GruppenIndex, "GRUPPE", 2, false, true);
        db::ErstelleIndex(p.SchluesselIndex, "INDEX", 7, true);
        db::ErstelleTabelle(p.GruppenTabelle, {"NUMERIC(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)", "CHARACTER(20,SUCHSCHL)"});
        db::ErstelleIndex(p.GruppenTabellenIndex, "HAUPTGRU", 2, false, true);
        {
            db::TabelleOffen t(p.GruppenTabelle);
            db::IndexOffen i(p.GruppenTabellenIndex);
            for (int g = 1; g <= GRUPPEN; ++g) {
                std::vector<std::string> w = {"", std::to_string(g), "Gruppe " + std::to_string(g), ""};
                db::SchluesselEinfuegen(i, w[1], db::SchreibeDS_Vektor(t.h(), 3, w, 0));
            }
        }
        db::TabelleOffen t(p.Tabelle);
        db::IndexOffen namen(p.NamenIndex), gruppen(p.GruppenIndex), schluessel(p.SchluesselIndex);
        const int anzahl = static_cast<int>(felder.size());
        for (int i = 0; i < JeBereich(); ++i) {
            std::vector<std::string> w(static_cast<std::size_t>(anzahl) + 1);
            w[1] = "Z" + db::MitNullen(bereich, 2) + db::MitNullen(i, 4);
            w[2] = std::to_string(1 + i % GRUPPEN);
            w[3] = Name(bereich, i);
            w[4] = "Vitanor";
            w[5] = "100";
            // Every third food has none of a nutrient, so "ohne" criteria keep some.
            for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
                w[static_cast<std::size_t>(5 + n)] = (i + n) % 3 == 0 ? "0" : std::to_string((i * 37 + n * 11) % 900);
            w[static_cast<std::size_t>(anzahl)] = "000";
            const long r = db::SchreibeDS_Vektor(t.h(), anzahl, w, 0);
            db::SchluesselEinfuegen(namen, db::ZuOEM(w[3]), r);
            db::SchluesselEinfuegen(gruppen, w[2], r);
            db::SchluesselEinfuegen(schluessel, w[1], r);
        }
    }

    fs::path wurzel_;
};

Bestand& bestand() {
    static Bestand b;
    return b;
}

void BM_PraefixsucheZehnBereiche(benchmark::State& state) {
    bestand();
    std::size_t treffer = 0;
    for (auto _ : state) {
        const auto e = logik::Nahrungssuche(logik::tabellenSuche(), "Apfelsaft", false);
        treffer = e.treffer.size();
        if (treffer == 0) state.SkipWithError("keine Treffer");
    }
    state.counters["Treffer"] = static_cast<double>(treffer);
}
BENCHMARK(BM_PraefixsucheZehnBereiche)->Unit(benchmark::kMillisecond);

void BM_TeilsucheStern(benchmark::State& state) {
    bestand();
    std::size_t treffer = 0;
    for (auto _ : state) {
        // The hit limit would end the search early: "*mus 2" reads every food and finds about a hundred.
        const auto e = logik::Nahrungssuche(logik::tabellenSuche(), "*mus 2", false);
        treffer = e.treffer.size();
        if (treffer == 0) state.SkipWithError("keine Treffer");
    }
    state.counters["Treffer"] = static_cast<double>(treffer);
    state.SetItemsProcessed(state.iterations() * JeBereich() * db::AnzahlBereiche);
}
BENCHMARK(BM_TeilsucheStern)->Unit(benchmark::kMillisecond);

void BM_InhaltsstoffsucheDreiKriterien(benchmark::State& state) {
    bestand();
    const std::vector<logik::Kriterium> k = {{35, 0, logik::Richtung::Viel},
                                             {3, 3, logik::Richtung::Wenig},
                                             {1, 8, logik::Richtung::Ohne}};
    for (auto _ : state) {
        const auto e = logik::Inhaltsstoffsuche(logik::tabellenStoffsuche(), 1, false, k, 300);
        benchmark::DoNotOptimize(e.treffer.data());
    }
    state.SetItemsProcessed(state.iterations() * JeBereich());
}
BENCHMARK(BM_InhaltsstoffsucheDreiKriterien)->Unit(benchmark::kMillisecond);

void BM_PlanEinfuegen(benchmark::State& state) {
    bestand();
    db::TagesEintrag e;
    e.Name = Name(4, 7);
    e.Bereich = 4;
    e.Menge = 2;
    e.Einheit = 125;
    logik::Plan plan;
    for (auto _ : state) {
        if (plan.voll()) plan.starten({}, {});
        const auto b = logik::planDaten().beitrag(e);
        if (b.status != logik::PlanDaten::Status::Gefunden) state.SkipWithError("nicht gefunden");
        plan.hinzufuegen(e, b.werte);
    }
}
BENCHMARK(BM_PlanEinfuegen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
