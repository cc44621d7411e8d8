// Opens the input as a memo file (both formats are detected from it) and reads every block number
// it can name, checks the references, rewrites and appends memos and reads them back. Nothing may
// crash, read out of bounds, allocate without bound or hang, whatever the blocks claim.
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
    mfs.ablegen("FUZZ.DBT", std::vector<std::uint8_t>(data, data + size));

    std::vector<std::string> verweise;
    for (int b = 0; b <= 70; ++b) verweise.push_back(std::to_string(b));
    if (size >= 10) verweise.emplace_back(reinterpret_cast<const char*>(data + size - 10), 10);
    verweise.insert(verweise.end(), {"4294967295", "4294967296", "-1", "  7  ", "0000000003"});

    for (int modus : {8, 4, 0}) {
        int h = 0, fehler = 0, typ = 0, bloecke = 0;
        DBT_Oeffnen(h, fehler, "FUZZ.DBT", typ, bloecke, modus);
        if (fehler) continue;
        std::string text;
        for (const auto& v : verweise) DBT_LeseMemo(h, fehler, v, text);
        (void)DBT_Pruefen(h, fehler, verweise);
        for (std::size_t i = 0; i < 6; ++i) {
            std::string blocknr = verweise[i % verweise.size()];
            const std::string neu(static_cast<std::size_t>(size % 1500) * i, static_cast<char>('a' + i));
            DBT_SchreibeMemo(h, fehler, blocknr, neu);
            if (fehler == 0) DBT_LeseMemo(h, fehler, blocknr, text);
        }
        DBT_Schliessen(h, fehler, 1);
    }
    return 0;
}
