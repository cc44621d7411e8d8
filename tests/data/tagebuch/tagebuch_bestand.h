// The diary and day tables of a person, as a new data file has them.
#pragma once

#include <string>
#include <vector>

#include "data/db.h"
#include "data/katalog.h"

namespace test {

inline const std::vector<std::string> TAGEBUCH = {"NUMERIC(5,DATUM)",  "CHARACTER(1,MAHLZEIT)",
                                                  "NUMERIC(2,INDEX1)", "CHARACTER(7,INDEX2)",
                                                  "NUMERIC(2,MENGE)",  "NUMERIC(7,M_EINHEIT)"};

inline std::vector<std::string> Tagesfelder() {
    std::vector<std::string> f = {"NUMERIC(5,DATUM)", "NUMERIC(5,GEWICHT,1)", "MEMO(BEMERKUNG)",
                                  "NUMERIC(5,KALORIEN)", "NUMERIC(6,PROTEIN,2)"};
    for (const char* x :
         {"FETT",   "KOHLE",    "WASSER", "CHOLEST", "BALLAST", "FP",   "CALCIUM", "MAGNES", "NATRIUM",
          "KALIUM", "PHOSPHOR", "EISEN",  "FLUOR",   "JOD",     "ZINK", "SELEN",   "KUPFER", "MANGAN",
          "CHROM",  "MOLY",     "VITA",   "VITD",    "VITE",    "VITK", "VITB1",   "VITB2",  "NIACIN",
          "VITB6",  "FOLS",     "PANTOT", "BIOTIN",  "VITB12",  "VITC", "BROTEIN", "PURIN"})
        f.push_back(std::string("NUMERIC(7,") + x + ",2)");
    return f;
}

// Diary `name` and its day table; DATUM indexed with numeric keys or with character keys of length 5.
inline void legeTagebuchAn(const std::string& name, bool numerisch) {
    db::AktuelleDatenbank() = name;
    const std::string tage = db::TagesName(name);
    db::ErstelleTabelle(db::DatenPfad(name + ".DBF"), TAGEBUCH);
    db::ErstelleIndex(db::DatenPfad(name + ".NDX"), "DATUM", numerisch ? 8 : 5, false, numerisch);
    db::ErstelleTabelle(db::DatenPfad(tage + ".DBF"), Tagesfelder());
    db::ErstelleIndex(db::DatenPfad(tage + ".NDX"), "DATUM", numerisch ? 8 : 5, false, numerisch);
    db::ErstelleMemo(db::DatenPfad(tage + ".DBT"));
}

}  // namespace test
