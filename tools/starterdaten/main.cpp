// starterdaten DATEN ZIEL [AUSZUG]: checks the sources in DATEN (and the BLS-keyed foods against the
// BLS 4.0 extract AUSZUG, when given) and writes the shipped files below ZIEL (BLSII/, DATEN/, bmp/,
// wav/, hilfe/). Exit code 1 names every broken rule; 2 is a read or write fault.
// starterdaten --liste DATEN: one line per table, "table;index=KEY,...;memo=FIELD", for integrity checks.
#include <filesystem>
#include <iostream>

#include "auszug.h"
#include "ausgabe.h"
#include "bestand.h"
#include "bilder.h"
#include "csv.h"
#include "klang.h"
#include "platform/plattform.h"
#include "pruefung.h"
#include "quellen.h"
#include "tabellen.h"

namespace fs = std::filesystem;
using namespace starterdaten;

namespace {

// The tables' update dates come from the clock; a fixed day makes every build give the same bytes.
class FesterTag final : public platform::Uhr {
public:
    platform::Zeitpunkt jetzt() override { return {{2026, 1, 1}, 0, 0, 0}; }
    std::uint64_t ticks() override { return tick_; }
    void warten(std::uint32_t ms) override { tick_ += ms; }

private:
    std::uint64_t tick_ = 0;
};

void bauen(const std::string& daten, const fs::path& ziel, const Quellen& quellen) {
    for (const char* d : {"BLSII", "DATEN", "bmp", "wav", "hilfe"}) fs::create_directories(ziel / d);
    for (const auto& t : bestand(quellen)) tabelleSchreiben(ziel.string(), t);
    for (const auto& r : referenzTabellen()) tabelleSchreiben(ziel.string(), referenzLesen(daten, r));
    for (const auto& [name, bild] : alleBilder()) dateiSchreiben(ziel / "bmp" / name, bild.alsBmp());
    for (const auto& [name, bild] : alleSymbole())
        dateiSchreiben(ziel / "bmp" / name, bild.alsIco(SYMBOL_GRUND));
    for (const auto& [name, proben] : alleKlaenge()) dateiSchreiben(ziel / "wav" / name, alsWav(proben));
    for (const char* seite : {"vitanor.html", "lexikon.html"}) {
        dateiSchreiben(ziel / "hilfe" / seite, dateiLesen(daten + "/hilfe/" + seite));
    }
}

void liste(const std::string& daten) {
    auto zeile = [](const TabellenDef& d) {
        std::string indexe;
        for (const auto& ix : d.indexe) {
            indexe += (indexe.empty() ? "" : ",") + ix.datei + "=" + schluesselAusdruck(d, ix);
        }
        const std::string memo =
            d.memo.empty() ? ""
                           : d.memo + "=" + feldName(d.felder.at(static_cast<std::size_t>(d.memoFeld - 1)));
        std::cout << d.datei << ';' << indexe << ';' << memo << '\n';
    };
    for (const auto& t : bestand(quellenLesen(daten))) zeile(t.def);
    for (const auto& r : referenzTabellen()) zeile(referenzLesen(daten, r).def);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--liste") {
        try {
            liste(argv[2]);
            return 0;
        } catch (const std::exception& e) {
            std::cerr << e.what() << '\n';
            return 2;
        }
    }
    if (argc != 3 && argc != 4) {
        std::cerr << "Aufruf: starterdaten DATENVERZEICHNIS ZIELVERZEICHNIS [BLS-AUSZUG]\n";
        return 2;
    }
    FesterTag tag;
    platform::installieren({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &tag});
    try {
        const Quellen quellen = quellenLesen(argv[1]);
        auto verstoesse = pruefen(quellen);
        if (argc == 4) {
            for (auto& v : auszugPruefen(quellen, auszugLesen(argv[3]))) verstoesse.push_back(std::move(v));
        }
        for (const auto& v : verstoesse) std::cerr << meldung(v) << '\n';
        if (!verstoesse.empty()) {
            std::cerr << verstoesse.size()
                      << " Regelverstöße: die mitgelieferten Daten werden nicht gebaut.\n";
            return 1;
        }
        bauen(argv[1], argv[2], quellen);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return 0;
}
