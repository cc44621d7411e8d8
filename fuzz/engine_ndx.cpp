// Opens the input as an index and walks it every way the engine can: the ordered walk, the check,
// searches with every direction code, steps in both directions, then a bulk fill, insertions and
// deletions through a writable handle and the check again. Nothing may crash, read out of bounds, allocate
// without bound or hang, whatever the pages claim.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/dbf_engine.h"

using namespace dbf_engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SpeicherDateisystem mfs;
    static DateisystemSicherung sicherung(mfs);
    mfs.groessenGrenze = 1 << 18;
    if (size > (1u << 17)) return 0;
    mfs.ablegen("FUZZ.NDX", std::vector<std::uint8_t>(data, data + size));

    // Search keys from the input's last bytes: short, and of several lengths.
    std::vector<std::string> schluessel = {"", "A", "45000", " -3.5"};
    for (std::size_t n : {1u, 4u, 10u, 100u})
        if (size >= n) schluessel.emplace_back(reinterpret_cast<const char*>(data + size - n), n);

    for (int modus : {8, 4, 0}) {
        int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
        std::string ausdruck;
        NDX_Oeffnen(h, fehler, "FUZZ.NDX", typ, eindeutig, ausdruck, laenge, numerisch, modus);
        if (fehler) continue;
        long besucht = 0;
        NDX_Durchlaufen(h, fehler, [&](const std::string&, std::int32_t) { return ++besucht < 100000; });
        (void)NDX_Pruefen(h, fehler);
        for (const std::string& s : schluessel) {
            for (int richtung = -4; richtung <= 4; ++richtung) {
                std::string k = s;
                std::int32_t satz = 1;
                NDX_Positionieren(h, fehler, k, satz, richtung);
            }
        }
        for (int richtung : {1, -1}) {
            std::string k;
            std::int32_t satz = 0;
            NDX_Positionieren(h, fehler, k, satz, -richtung * 2);
            for (int i = 0; i < 300 && fehler == 0; ++i) NDX_Positionieren(h, fehler, k, satz, richtung);
        }
        if (modus != 8) {
            // A bulk fill: bottom up when the index is empty, else entry by entry.
            int n = 0;
            NDX_Aufbauen(h, fehler, [&](std::string& k, std::int32_t& satz) {
                if (n == 60) return false;
                k = schluessel[static_cast<std::size_t>(n) % schluessel.size()];
                if (!numerisch) k.resize(static_cast<std::size_t>(laenge), static_cast<char>('a' + n % 26));
                satz = ++n;
                return true;
            });
            for (int i = 0; i < 40; ++i) {
                std::string k = schluessel[static_cast<std::size_t>(i) % schluessel.size()];
                if (!numerisch) k.resize(static_cast<std::size_t>(laenge), static_cast<char>('0' + i % 10));
                if (i % 3 == 2)
                    NDX_Loeschen(h, fehler, k, i);
                else
                    NDX_Einfuegen(h, fehler, k, i + 1);
            }
            (void)NDX_Pruefen(h, fehler);
        }
        NDX_Schliessen(h, fehler);
    }
    return 0;
}
