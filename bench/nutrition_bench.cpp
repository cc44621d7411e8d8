// Figures for the diary and its evaluations on real files in a temporary program directory. With VITANOR_BENCH_SMOKE set,
// the diary holds 30 days instead of ten years.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/db.h"
#include "data/katalog.h"
#include "data/tagebuch.h"
#include "nutrition/export_csv.h"
#include "nutrition/inhaltsstoffe.h"
#include "nutrition/tagesauswertung.h"
#include "nutrition/zeitraumauswertung.h"
#include "platform/plattform.h"
#include "shell/zustand.h"

namespace {

namespace fs = std::filesystem;

constexpr int SPEISEN = 80;
constexpr int BEREICHE = 10;
constexpr int ZEILEN_JE_TAG = 8;
const std::int32_t HEUTE = db::Tageszahl(2026, 12, 21);

bool Klein() { return std::getenv("VITANOR_BENCH_SMOKE") != nullptr; }

// The leading fields, then one numeric field per nutrient: `art` + name + `ende`.
std::vector<std::string> Felder(const std::vector<std::string>& vorne, const char* art, const char* ende) {
    std::vector<std::string> f = vorne;
    for (const auto& n :
         {"KALORIEN", "PROTEIN", "FETT",    "KOHLE",   "CHOLEST",  "BALLAST", "FP",    "WASSER",
          "CALCIUM",  "MAGNES",  "NATRIUM", "KALIUM",  "PHOSPHOR", "EISEN",   "FLUOR", "JOD",
          "ZINK",     "SELEN",   "KUPFER",  "MANGAN",  "CHROM",    "MOLY",    "VITA",  "VITD",
          "VITE",     "VITK",    "VITB1",   "VITB2",   "NIACIN",   "VITB6",   "FOLS",  "PANTOT",
          "BIOTIN",   "VITB12",  "VITC",    "BROTEIN", "PURIN"})
        f.push_back(std::string(art) + n + ende);
    return f;
}

std::string Speise(int i) { return "Speise " + std::to_string(1000 + i); }
std::string Schluessel(int bereich, int i) { return "B" + std::to_string(100000 + bereich * 1000 + i); }

// One program directory for the whole run: ten food areas of 80 foods each and a diary of `tage`
// days with eight entries each, drawn from all ten areas.
class Bestand {
public:
    Bestand() {
        wurzel_ = fs::temp_directory_path() / ("vitanor-bench-" + std::to_string(::getpid()));
        fs::remove_all(wurzel_);
        fs::create_directories(wurzel_ / "BLSII");
        fs::create_directories(wurzel_ / "DATEN");
        auto& g = shell::global();
        g.Programmverzeichnis = wurzel_.string();
        g.Dateipfad = (wurzel_ / "person.fod").string();
        std::ofstream(g.Dateipfad) << "[Personendaten]\nGewicht=70\n[Datenbank]\nGeloeschteSaetze=0000000\n";
        db::InitBLSKatalog();
        lib::TagebuchAnbinden();
        legeSpeisenAn();
        legeTagebuchAn(Klein() ? 30 : 3653);
    }
    ~Bestand() {
        std::error_code ec;
        fs::remove_all(wurzel_, ec);
    }

private:
    void legeSpeisenAn() {
        for (int bereich = 1; bereich <= BEREICHE; ++bereich) {
            const auto& b = db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)];
            db::ErstelleTabelle(b.Tabelle,
                                Felder({"CHARACTER(7,INDEX)", "CHARACTER(2,GRUPPE)", "CHARACTER(60,NAMEN)"},
                                       "NUMERIC(8,", ")"));
            db::ErstelleIndex(b.NamenIndex, "NAMEN", 60, false);
            db::ErstelleIndex(b.SchluesselIndex, "INDEX", 7, true);
            db::TabelleOffen t(b.Tabelle);
            db::IndexOffen namen(b.NamenIndex), schluessel(b.SchluesselIndex);
            for (int i = 0; i < SPEISEN; ++i) {
                std::vector<std::string> w(41);
                w[1] = Schluessel(bereich, i);
                w[2] = "1";
                w[3] = Speise(i);
                for (int n = 4; n <= 40; ++n) w[static_cast<std::size_t>(n)] = std::to_string(100 + i + n);
                const long r = db::SchreibeDS_Vektor(t.h(), 40, w, 0);
                db::SchluesselEinfuegen(namen, w[3], r);
                db::SchluesselEinfuegen(schluessel, w[1], r);
            }
        }
    }

    void legeTagebuchAn(int tage) {
        db::AktuelleDatenbank() = "00000001";
        const auto tb = db::DatenPfad("00000001"), tt = db::DatenPfad("10000001");
        db::ErstelleTabelle(tb + ".DBF", {"NUMERIC(5,DATUM)", "CHARACTER(1,MAHLZEIT)", "NUMERIC(2,INDEX1)",
                                          "CHARACTER(7,INDEX2)", "NUMERIC(2,MENGE)", "NUMERIC(7,M_EINHEIT)"});
        db::ErstelleIndex(tb + ".NDX", "DATUM", 5, false);
        db::ErstelleTabelle(
            tt + ".DBF",
            Felder({"NUMERIC(5,DATUM)", "NUMERIC(5,GEWICHT,1)", "MEMO(BEMERKUNG)"}, "NUMERIC(7,", ",2)"));
        db::ErstelleIndex(tt + ".NDX", "DATUM", 5, false);
        db::ErstelleMemo(tt + ".DBT");
        db::TabelleOffen t(tb + ".DBF"), d(tt + ".DBF");
        db::IndexOffen ti(tb + ".NDX"), di(tt + ".NDX");
        for (int k = 0; k < tage; ++k) {
            const std::string tag = db::TagesSchluessel(HEUTE - tage + k);
            for (int z = 0; z < ZEILEN_JE_TAG; ++z) {
                const int bereich = 1 + (k * ZEILEN_JE_TAG + z) % BEREICHE;
                std::vector<std::string> w{
                    "",  tag,  "F", std::to_string(bereich), Schluessel(bereich, (k + z) % SPEISEN),
                    "1", "100"};
                db::SchluesselEinfuegen(ti, tag, db::SchreibeDS_Vektor(t.h(), 6, w, 0));
            }
            std::vector<std::string> w(41);
            w[1] = tag;
            w[2] = "70.5";
            for (int n = 4; n <= 40; ++n) w[static_cast<std::size_t>(n)] = std::to_string(k % 500);
            db::SchluesselEinfuegen(di, tag, db::SchreibeDS_Vektor(d.h(), 40, w, 0));
        }
    }

    fs::path wurzel_;
};

Bestand& bestand() {
    static Bestand b;
    return b;
}

db::Tagesliste Tag80() {
    db::Tagesliste l;
    for (int i = 0; i < SPEISEN; ++i) {
        db::TagesEintrag e;
        e.Mahlzeit = "FMZA"[i % 4];
        e.Name = Speise(i);
        e.Menge = 1 + i % 3;
        e.Einheit = 50 + i;
        e.Bereich = 1;
        l.hinzufuegen(e);
    }
    return l;
}

class StilleMaske final : public platform::Maske {
public:
    std::string tag() const override { return "Nahrung_Auswahl"; }
    void statuszeile(const std::string&) override {}
    std::string feld(const std::string&) const override { return {}; }
    void setzeFeld(const std::string&, const std::string&) override {}
};

class StilleListe final : public platform::Liste {
public:
    void leeren() override { n = 0; }
    void hinzufuegen(const std::string&, std::int32_t) override { ++n; }
    int anzahl() const override { return n; }
    std::string text(int) const override { return {}; }
    std::int32_t daten(int) const override { return 0; }
    int n = 0;
};

void BM_TagSpeichern80(benchmark::State& state) {
    bestand();
    auto liste = Tag80();
    const std::string datum = db::DatumText(HEUTE + 1);
    for (auto _ : state) {
        if (!db::SpeichererDaten(liste, datum, "70,5", "")) state.SkipWithError("Speichern gescheitert");
    }
    state.SetItemsProcessed(state.iterations() * SPEISEN);
}
BENCHMARK(BM_TagSpeichern80)->Unit(benchmark::kMillisecond);

void BM_TagLaden80(benchmark::State& state) {
    bestand();
    auto liste = Tag80();
    if (!db::SpeichererDaten(liste, db::DatumText(HEUTE + 2), "70,5", ""))
        state.SkipWithError("Speichern gescheitert");
    StilleMaske maske;
    StilleListe anzeige;
    for (auto _ : state) {
        db::Tagesliste l;
        if (!db::BereitsGegessenes(maske, anzeige, l, HEUTE + 2) || l.eintraege.size() != SPEISEN)
            state.SkipWithError("Laden gescheitert");
    }
    state.SetItemsProcessed(state.iterations() * SPEISEN);
}
BENCHMARK(BM_TagLaden80)->Unit(benchmark::kMillisecond);

void BM_JahrLeseAuswertungsdaten(benchmark::State& state) {
    bestand();
    std::vector<db::AuswertungsPunkt> punkte(366);
    for (auto _ : state) {
        if (!db::LeseAuswertungsdaten(HEUTE - 1, "EISEN", 15, punkte))
            state.SkipWithError("Lesen gescheitert");
        benchmark::DoNotOptimize(punkte.data());
    }
    state.SetItemsProcessed(state.iterations() * 366);
}
BENCHMARK(BM_JahrLeseAuswertungsdaten)->Unit(benchmark::kMillisecond);

// The CSV export of a year: 365 days of eight entries, each food looked up and its 37 contents
// computed, each day row read with its totals and note. Peer: the year of one nutrient above.
void BM_JahrCsvExport(benchmark::State& state) {
    bestand();
    lib::Stoffwerte soll{};
    soll.fill(100);
    for (auto _ : state) {
        const auto csv = lib::TagebuchCsv(HEUTE - 365, HEUTE - 1, soll);
        if (csv.anzahlTage != (Klein() ? 30 : 365)) state.SkipWithError("Export unvollständig");
        benchmark::DoNotOptimize(csv.eintraege.data());
    }
    state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_JahrCsvExport)->Unit(benchmark::kMillisecond);
// The trend curve of a user-defined year: 30 points of 12 days, 360 days read.
void BM_TrendkurveJahr(benchmark::State& state) {
    bestand();
    lib::Stoffwerte soll{};
    soll[14] = 15;
    const auto periode = lib::Periode(lib::Auswertungsart::Benutzerdefiniert, HEUTE, HEUTE - 365, HEUTE - 1);
    for (auto _ : state) {
        lib::Periodengrafik g;
        g.periode = *periode;
        if (!g.hinzufuegen("Eisen", soll, lib::TagesreiheDesTagebuchs()) || g.kurven[0].punkte.size() != 30)
            state.SkipWithError("Trendkurve gescheitert");
        benchmark::DoNotOptimize(lib::Bild(g, lib::Legendenstifte()));
    }
    state.SetItemsProcessed(state.iterations() * 360);
}
BENCHMARK(BM_TrendkurveJahr)->Unit(benchmark::kMillisecond);

// The distribution of one nutrient over a month (`Verteilung`, "&Monat") and over a year.
void BM_Verteilung(benchmark::State& state) {
    bestand();
    const lib::Tagesbereich bereich{HEUTE - static_cast<std::int32_t>(state.range(0)), HEUTE};
    std::size_t zeilen = 0;
    for (auto _ : state) {
        const auto v = lib::Verteilung("Eisen", bereich);
        if (v.empty()) state.SkipWithError("Verteilung leer");
        zeilen = v.size();
    }
    state.counters["Zeilen"] = static_cast<double>(zeilen);
    state.SetItemsProcessed(state.iterations() * state.range(0) * ZEILEN_JE_TAG);
}
BENCHMARK(BM_Verteilung)->Arg(31)->Arg(365)->Unit(benchmark::kMillisecond);

// The distribution of one nutrient over the foods of a year: every diary row of the year looks up
// its food in one of ten areas.
void BM_JahrVorkommenInhaltsstoff(benchmark::State& state) {
    bestand();
    for (auto _ : state) {
        const auto zeilen = db::VorkommenInhaltsstoff("EISEN", 1, "mg", HEUTE - 365, HEUTE - 1);
        if (zeilen.empty()) state.SkipWithError("Verteilung leer");
        benchmark::DoNotOptimize(zeilen.data());
    }
}
BENCHMARK(BM_JahrVorkommenInhaltsstoff)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
