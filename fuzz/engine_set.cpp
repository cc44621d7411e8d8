// A table, an index and a memo file packed into one input, as the program meets them side by side:
// the integrity check over all three, then the index walked and every record and memo it names
// read. Packing: three parts in the order table, index, memo, each a 4-byte little-endian length
// followed by that many bytes; a missing or short part is taken as far as the input reaches.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/dbf_engine.h"
#include "teile.h"

using namespace dbf_engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SpeicherDateisystem mfs;
    static DateisystemSicherung sicherung(mfs);
    mfs.groessenGrenze = 1 << 18;
    if (size > (1u << 17)) return 0;
    const std::uint8_t* p = data;
    mfs.ablegen("SET.DBF", teil(p, data + size));
    mfs.ablegen("SET.NDX", teil(p, data + size));
    mfs.ablegen("SET.DBT", teil(p, data + size));

    // The index is over the first field that is not a memo, the memo file belongs to the first memo.
    std::string schluesselFeld, memoFeld;
    int t = 0, fehler = 0, version = 0;
    DBF_Oeffnen(t, fehler, "SET.DBF", version, 8);
    if (const DBF_Handle* d = fehler == 0 ? DBF_HandleDaten(t) : nullptr) {
        for (int i = 1; i <= d->anzahlFelder && i < static_cast<int>(d->felder.size()); ++i) {
            const std::string name = d->felder[static_cast<std::size_t>(i)].name.substr(
                0, d->felder[static_cast<std::size_t>(i)].name.find('\0'));
            if (d->felder[static_cast<std::size_t>(i)].typ == 'M') {
                if (memoFeld.empty()) memoFeld = name;
            } else if (schluesselFeld.empty()) {
                schluesselFeld = name;
            }
        }
    }
    (void)DB_Pruefen({"SET.DBF", {{"SET.NDX", schluesselFeld}}, {{"SET.DBT", memoFeld}}});

    int x = 0, m = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0, mtyp = 0, bloecke = 0;
    std::string ausdruck;
    NDX_Oeffnen(x, fehler, "SET.NDX", typ, eindeutig, ausdruck, laenge, numerisch, 8);
    DBT_Oeffnen(m, fehler, "SET.DBT", mtyp, bloecke, 8);
    if (x && t) {
        long gelesen = 0;
        NDX_Durchlaufen(x, fehler, [&](const std::string&, std::int32_t satznr) {
            std::string satz, wert, name = memoFeld;
            int f = 0, feldnr = 0;
            DBF_LeseRohsatz(t, f, satznr, satz);
            if (f == 0 && m && !memoFeld.empty()) {
                DBF_FeldHolen(t, f, feldnr, name, wert, satz);
                std::string text;
                if (f == 0) DBT_LeseMemo(m, f, wert, text);
            }
            return ++gelesen < 2000;
        });
    }
    if (m) DBT_Schliessen(m, fehler, 1);
    if (x) NDX_Schliessen(x, fehler);
    if (t) DBF_Schliessen(t, fehler, 1);
    return 0;
}
