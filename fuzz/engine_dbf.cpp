// Opens the input as a table (with and without validation), reads every record and field in order
// and out of order, checks it, and appends and truncates through the lenient handle (immediate and
// deferred): nothing may crash, read out of bounds, allocate without bound or hang, whatever the
// header claims. The input's lines are also taken as field definitions and record values for a
// new table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/dbf_engine.h"

using namespace dbf_engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SpeicherDateisystem mfs;
    static DateisystemSicherung sicherung(mfs);
    mfs.groessenGrenze = 1 << 16;
    mfs.ablegen("FUZZ.DBF", std::vector<std::uint8_t>(data, data + size));

    for (int modus : {8, 3, 7}) {
        int h = 0, fehler = 0, version = 0;
        DBF_Oeffnen(h, fehler, "FUZZ.DBF", version, modus);
        if (fehler) continue;
        bool memo = false;
        std::int32_t anzahl = 0;
        int felder = 0, satzlaenge = 0;
        std::string aenderung;
        DBF_Info(h, fehler, version, memo, anzahl, felder, satzlaenge, aenderung);
        const std::int32_t grenze = anzahl < 200 ? anzahl + 1 : 200;
        for (std::int32_t nr = 0; nr <= grenze; ++nr) {
            std::vector<std::string> werte;
            int n = 0;
            DBF_LeseSatz(h, fehler, n, werte, nr);
            if (fehler) continue;
            for (int i = 0; i <= felder + 1; ++i) {
                int feldnr = i;
                std::string name = i == 0 ? "A" : "", wert;
                DBF_FeldHolen(h, fehler, feldnr, name, wert, werte[0]);
                DBF_FeldEinsetzen(h, fehler, feldnr, name, "12.5", werte[0]);
            }
        }
        // Backwards and in strides: reads outside the sequential window.
        for (std::int32_t nr = grenze; nr >= 0; nr -= 3) {
            std::string satz;
            DBF_LeseRohsatz(h, fehler, nr, satz);
        }
        if (modus != 8) {
            std::int32_t nr = 0;
            DBF_SchreibeRohsatz(h, fehler, nr, std::string(static_cast<std::size_t>(satzlaenge), ' '));
            std::vector<std::string> werte{"*", "x", "21.12.2026", "T"};
            nr = 1;
            DBF_SchreibeSatz(h, fehler, 0, werte, nr);
            std::string satz;
            DBF_LeseRohsatz(h, fehler, anzahl + 1, satz);
            DBF_Kuerzen(h, fehler, anzahl > 0 ? anzahl - 1 : 0);
        }
        DBF_Schliessen(h, fehler, 1);
    }
    (void)DB_Pruefen({"FUZZ.DBF", {}, {}});

    std::vector<std::string> zeilen(1);
    for (std::size_t i = 0; i < size && zeilen.size() <= 16; ++i) {
        if (data[i] == '\n')
            zeilen.emplace_back();
        else
            zeilen.back() += static_cast<char>(data[i]);
    }
    int h = 0, fehler = 0, version = (size % 2) ? 4 : 3;
    DBF_Anlegen("SPEZ.DBF", h, zeilen, version, 2, fehler);
    if (h) {
        std::int32_t nr = 0;
        DBF_SchreibeSatz(h, fehler, 0, zeilen, nr);
        std::vector<std::string> werte;
        int anzahl = 0;
        DBF_LeseSatz(h, fehler, anzahl, werte, 1);
        DBF_Schliessen(h, fehler, 1);
    }
    return 0;
}
