// Feeds arbitrary bytes as a profile file to the reader and the writer. Besides not crashing, a write
// that reports success must read back, and must not change any other key the file held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/profil.h"

namespace {

// A directory of its own for the run, removed again when the program ends.
struct Arbeitsordner {
    std::string pfad;
    Arbeitsordner() {
        char vorlage[] = "/tmp/vitanor-fuzz-profile-XXXXXX";
        if (!::mkdtemp(vorlage)) std::abort();
        pfad = vorlage;
    }
    ~Arbeitsordner() {
        std::error_code fehler;
        std::filesystem::remove_all(pfad, fehler);
    }
};

const std::string& arbeitsdatei() {
    static const Arbeitsordner dir;
    static const std::string pfad = dir.pfad + "/p.fod";
    return pfad;
}

void schreiben(const std::string& inhalt) { std::ofstream(arbeitsdatei(), std::ios::binary) << inhalt; }

struct Paar {
    std::string sektion, schluessel;
};

// Section and key names of the input itself, so the fuzzer reaches the lines it wrote.
std::vector<Paar> paareAus(const std::string& text) {
    std::vector<Paar> paare{{"Personendaten", "Vorname"}, {"Datenbank", "Datenbank"}, {"S", "k"}};
    std::string sektion;
    std::size_t anfang = 0;
    while (anfang < text.size() && paare.size() < 16) {
        std::size_t ende = text.find('\n', anfang);
        if (ende == std::string::npos) ende = text.size();
        const std::string zeile = text.substr(anfang, ende - anfang);
        if (!zeile.empty() && zeile[0] == '[')
            sektion = zeile.substr(1, zeile.find(']') - 1);
        else if (auto gleich = zeile.find('='); gleich != std::string::npos && !sektion.empty())
            paare.push_back({sektion, zeile.substr(0, gleich)});
        anfang = ende + 1;
    }
    return paare;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string text(reinterpret_cast<const char*>(daten), groesse);
    schreiben(text);
    const std::vector<Paar> paare = paareAus(text);
    std::vector<std::string> vorher;
    for (const Paar& p : paare) {
        std::string wert;
        const int n = shell::ReadProfileString(p.sektion, p.schluessel, "", wert, arbeitsdatei());
        if (n < 0 || n > 254) std::abort();
        vorher.push_back(wert);
        (void)shell::ReadProfileInt(p.sektion, p.schluessel, 1, arbeitsdatei());
    }
    const std::string neu = "wert " + std::to_string(groesse);
    for (std::size_t i = 0; i < paare.size(); ++i) {
        const Paar& p = paare[i];
        if (shell::WriteProfileString(p.sektion, p.schluessel, neu, arbeitsdatei()) == 0) continue;
        std::string wert;
        shell::ReadProfileString(p.sektion, p.schluessel, "", wert, arbeitsdatei());
        if (wert != neu) std::abort();
        for (std::size_t j = 0; j < paare.size(); ++j) {
            if (j == i) continue;
            shell::ReadProfileString(paare[j].sektion, paare[j].schluessel, "", wert, arbeitsdatei());
            const bool selberSchluessel = wert == neu;  // the same key spelt another way, or written before
            if (wert != vorher[j] && !selberSchluessel) std::abort();
        }
        vorher[i] = neu;
        for (std::size_t j = 0; j < paare.size(); ++j) {
            std::string w;
            shell::ReadProfileString(paare[j].sektion, paare[j].schluessel, "", w, arbeitsdatei());
            vorher[j] = w;
        }
    }
    return 0;
}
