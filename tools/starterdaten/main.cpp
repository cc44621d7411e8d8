// starterdaten DATEN ZIEL: checks the sources in DATEN and writes the shipped files below ZIEL
// (BLSII/, DATEN/, bmp/, wav/, hilfe/). Exit code 1 names every broken rule; 2 is a read or write fault.
#include <filesystem>
#include <iostream>

#include "ausgabe.h"
#include "bilder.h"
#include "csv.h"
#include "klang.h"
#include "pruefung.h"
#include "quellen.h"

namespace fs = std::filesystem;
using namespace starterdaten;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Aufruf: starterdaten DATENVERZEICHNIS ZIELVERZEICHNIS\n";
        return 2;
    }
    const std::string daten = argv[1];
    const fs::path ziel = argv[2];
    try {
        const Quellen quellen = quellenLesen(daten);
        const auto verstoesse = pruefen(quellen);
        for (const auto& v : verstoesse) std::cerr << meldung(v) << '\n';
        if (!verstoesse.empty()) {
            std::cerr << verstoesse.size() << " Regelverstöße: die Daten werden nicht gebaut.\n";
            return 1;
        }
        for (const char* d : {"BLSII", "DATEN", "bmp", "wav", "hilfe"}) fs::create_directories(ziel / d);
        for (const auto& [name, bild] : alleBilder()) dateiSchreiben(ziel / "bmp" / name, bild.alsBmp());
        for (const auto& [name, proben] : alleKlaenge()) dateiSchreiben(ziel / "wav" / name, alsWav(proben));
        for (const char* seite : {"vitanor.html", "lexikon.html"}) {
            dateiSchreiben(ziel / "hilfe" / seite, dateiLesen(daten + "/hilfe/" + seite));
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return 0;
}
