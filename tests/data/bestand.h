// Small tables built through the data layer's own helpers: the personal-database catalogue with its
// template, BLS food areas with groups, the units table and the combination area.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/db.h"
#include "data/katalog.h"
#include "data/persdb.h"
#include "engine/dbf_engine.h"

namespace test {

struct Nahrung {
    std::string schluessel;
    int gruppe;
    std::string name;
    std::string menge;
    std::string einheit;
};

struct Gericht {
    std::string schluessel;
    std::string name;
    std::string nahrungsm, mengen, gramm;
    int gruppe;
    std::string bereiche;
};

// Adds a row from field values (ANSI; converted to OEM) and returns its record number.
inline long zeile(int h, std::vector<std::string> werte) {
    werte.insert(werte.begin(), "");
    for (auto& w : werte) w = db::ZuOEM(w);
    return db::SchreibeDS_Vektor(h, static_cast<int>(werte.size() - 1), werte, 0);
}

// The live rows of a table, each as its fields `felder` (trimmed, ANSI) joined by `trenner`.
inline std::vector<std::string> lebendeZeilen(const std::string& tabelle, const std::vector<int>& felder,
                                              const std::string& trenner = " ") {
    std::vector<std::string> z;
    db::TabelleOffen t(tabelle);
    for (long r = 1, n = db::AnzahlDS(t.h()); r <= n; ++r) {
        std::vector<std::string> w;
        db::LeseDS_Vektor(t.h(), r, w);
        if (w[0][0] == '*') continue;
        std::string s;
        for (int f : felder) s += (s.empty() ? "" : trenner) + db::Trimmen(db::ZuANSI(w[static_cast<std::size_t>(f)]));
        z.push_back(s);
    }
    return z;
}

// persdb.dbf with its four indexes and the template 00001 (empty areas), owned by nobody.
inline void legePersDBKatalogAn() {
    const db::Katalog& k = db::BLSKatalog();
    db::ErstelleTabelle(k.PersDBTabelle,
                        {"CHARACTER(5,PERSDBNR)", "CHARACTER(20,NAME)", "CHARACTER(8,PERSON)",
                         "CHARACTER(1,STATUS)", "CHARACTER(40,BESITZER)"});
    db::ErstelleIndex(k.PersDBNrIndex, "PERSDBNR", 5, true);
    db::ErstelleIndex(k.PersDBNameIndex, "NAME", 20, false);
    db::ErstelleIndex(k.PersDBPersonIndex, "PERSON", 8, false);
    db::ErstelleIndex(k.PersDBNamePersonIndex, "NAME+PERSON", 28, false);
    // The template is shipped, never registered by the program: its row and empty areas are made here.
    db::Katalog vorlage;
    ASSERT_TRUE(db::InitPersDBNamen(db::VorlagePersDB, vorlage));
    for (int a = 1; a <= db::AnzahlBereiche; ++a) {
        const db::Bereichspfade& b = vorlage.Bereich[static_cast<std::size_t>(a)];
        db::ErstelleTabelle(b.Tabelle, {"CHARACTER(7,INDEX)", "CHARACTER(2,GRUPPE)", "CHARACTER(60,NAMEN)",
                                        "CHARACTER(2,BLSINDEX)"});
        db::ErstelleTabelle(b.GruppenTabelle,
                            {"CHARACTER(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)", "CHARACTER(20,SUCHSCHL)"});
        db::ErstelleIndex(b.NamenIndex, "NAMEN", 60, false);
        db::ErstelleIndex(b.GruppenIndex, "GRUPPE", 2, false);
        db::ErstelleIndex(b.SchluesselIndex, "INDEX", 7, true);
        db::ErstelleIndex(b.GruppenTabellenIndex, "HAUPTGRU", 2, false);
    }
    db::TabelleOffen t(k.PersDBTabelle);
    db::IndexOffen nr(k.PersDBNrIndex), name(k.PersDBNameIndex), person(k.PersDBPersonIndex),
        namePerson(k.PersDBNamePersonIndex);
    const long satz = zeile(t.h(), {"00001", "Vorlage", "00000000", "0", ""});
    db::SchluesselEinfuegen(nr, "00001", satz);
    db::SchluesselEinfuegen(name, "Vorlage", satz);
    db::SchluesselEinfuegen(person, "00000000", satz);
    db::SchluesselEinfuegen(namePerson, db::Auffuellen("Vorlage", 20) + "00000000", satz);
}

inline std::vector<std::string> blsFelder() {
    std::vector<std::string> f = {"CHARACTER(7,INDEX)", "CHARACTER(2,GRUPPE)", "CHARACTER(60,NAMEN)",
                                  "CHARACTER(4,QUELLE)", "NUMERIC(6,MENGE)"};
    for (const char* n :
         {"KALORIEN", "PROTEIN", "FETT",    "KOHLE",   "CHOLEST",  "BALLAST", "FP",    "WASSER",
          "CALCIUM",  "MAGNES",  "NATRIUM", "KALIUM",  "PHOSPHOR", "EISEN",   "FLUOR", "JOD",
          "ZINK",     "SELEN",   "KUPFER",  "MANGAN",  "CHROM",    "MOLY",    "VITA",  "VITD",
          "VITE",     "VITK",    "VITB1",   "VITB2",   "NIACIN",   "VITB6",   "FOLS",  "PANTOT",
          "BIOTIN",   "VITB12",  "VITC",    "BROTEIN", "PURIN"})
        f.push_back(std::string("NUMERIC(8,") + n + ")");
    f.push_back("CHARACTER(3,EINHEIT)");  // field 43
    return f;
}

// The BLS and combination group indexes hold numeric keys, as the shipped tables do.
inline void legeGruppenAn(const db::Bereichspfade& b, const std::vector<std::string>& gruppen) {
    db::ErstelleTabelle(b.GruppenTabelle,
                        {"CHARACTER(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)", "CHARACTER(20,SUCHSCHL)"});
    db::ErstelleIndex(b.GruppenTabellenIndex, "HAUPTGRU", 8, false, true);
    db::TabelleOffen t(b.GruppenTabelle);
    db::IndexOffen ix(b.GruppenTabellenIndex);
    for (std::size_t i = 0; i < gruppen.size(); ++i) {
        const std::string nr = std::to_string(i + 1);
        db::SchluesselEinfuegen(ix, nr, zeile(t.h(), {nr, gruppen[i], ""}));
    }
}

// A BLS food area (numeric group keys) with its groups and foods.
inline void legeBLSBereichAn(int bereich, const std::vector<std::string>& gruppen,
                             const std::vector<Nahrung>& nahrung) {
    const db::Bereichspfade& b = db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)];
    db::ErstelleTabelle(b.Tabelle, blsFelder());
    db::ErstelleIndex(b.NamenIndex, "NAMEN", 60, false);
    db::ErstelleIndex(b.GruppenIndex, "GRUPPE", 8, false, true);
    db::ErstelleIndex(b.SchluesselIndex, "INDEX", 7, true);
    legeGruppenAn(b, gruppen);
    db::TabelleOffen t(b.Tabelle);
    db::IndexOffen namen(b.NamenIndex), gruppe(b.GruppenIndex), schluessel(b.SchluesselIndex);
    for (const Nahrung& n : nahrung) {
        std::vector<std::string> w(43);
        w[0] = n.schluessel;
        w[1] = std::to_string(n.gruppe);
        w[2] = n.name;
        w[4] = n.menge;
        w[42] = n.einheit;
        const long nr = zeile(t.h(), w);
        db::SchluesselEinfuegen(namen, db::ZuOEM(n.name), nr);
        db::SchluesselEinfuegen(gruppe, w[1], nr);
        db::SchluesselEinfuegen(schluessel, n.schluessel, nr);
    }
}

// Foods of a personal area: rows (INDEX, GRUPPE "7 ", NAMEN, BLSINDEX) referring to BLS foods.
inline void fuellePersBereich(int bereich, const std::vector<std::string>& gruppen,
                              const std::vector<std::pair<Nahrung, int>>& nahrung) {
    const db::Bereichspfade& b = db::PersKatalog().Bereich[static_cast<std::size_t>(bereich)];
    {
        db::TabelleOffen t(b.GruppenTabelle);
        db::IndexOffen ix(b.GruppenTabellenIndex);
        for (std::size_t i = 0; i < gruppen.size(); ++i) {
            const std::string nr = std::to_string(i + 1);
            db::SchluesselEinfuegen(ix, nr, zeile(t.h(), {nr, gruppen[i], ""}));
        }
    }
    db::TabelleOffen t(b.Tabelle);
    db::IndexOffen namen(b.NamenIndex), gruppe(b.GruppenIndex), schluessel(b.SchluesselIndex);
    for (const auto& [n, blsBereich] : nahrung) {
        const std::string g = n.gruppe < 10 ? std::to_string(n.gruppe) + " " : std::to_string(n.gruppe);
        const long nr = zeile(t.h(), {n.schluessel, g, n.name, std::to_string(blsBereich)});
        db::SchluesselEinfuegen(namen, db::ZuOEM(n.name), nr);
        db::SchluesselEinfuegen(gruppe, g, nr);
        db::SchluesselEinfuegen(schluessel, n.schluessel, nr);
    }
}

// portion.dbf: record 1 is never offered; code -> name.
inline void legeEinheitenAn(const std::vector<std::pair<std::string, std::string>>& einheiten) {
    const db::Katalog& k = db::BLSKatalog();
    db::ErstelleTabelle(k.PortionTabelle, {"CHARACTER(3,CODE)", "CHARACTER(30,NAME)"});
    db::ErstelleIndex(k.PortionIndex, "CODE", 3, true);
    db::TabelleOffen t(k.PortionTabelle);
    db::IndexOffen ix(k.PortionIndex);
    for (const auto& [code, name] : einheiten) db::SchluesselEinfuegen(ix, code, zeile(t.h(), {code, name}));
}

inline void legeKombinationenAn(const std::vector<std::string>& gruppen,
                                const std::vector<Gericht>& gerichte) {
    const db::Bereichspfade& b = db::BLSKatalog().Bereich[db::KombinationBereich];
    db::ErstelleTabelle(b.Tabelle, {"CHARACTER(7,INDEX)", "CHARACTER(60,NAMEN)", "CHARACTER(210,NAHRUNGSM)",
                                    "CHARACTER(90,MENGEN)", "CHARACTER(150,GRAMM)", "CHARACTER(2,UGRUPPE)",
                                    "CHARACTER(90,OGRUPPE)", "MEMO(TEXT)"});
    db::ErstelleIndex(b.NamenIndex, "NAMEN", 60, false);
    db::ErstelleIndex(b.GruppenIndex, "UGRUPPE", 8, false, true);
    db::ErstelleIndex(b.SchluesselIndex, "INDEX", 7, true);
    legeGruppenAn(b, gruppen);
    db::TabelleOffen t(b.Tabelle);
    db::IndexOffen namen(b.NamenIndex), gruppe(b.GruppenIndex), schluessel(b.SchluesselIndex);
    for (const Gericht& g : gerichte) {
        const std::string ug = std::to_string(g.gruppe);
        const long nr =
            zeile(t.h(), {g.schluessel, g.name, g.nahrungsm, g.mengen, g.gramm, ug, g.bereiche, ""});
        db::SchluesselEinfuegen(namen, db::ZuOEM(g.name), nr);
        db::SchluesselEinfuegen(gruppe, ug, nr);
        db::SchluesselEinfuegen(schluessel, g.schluessel, nr);
    }
}

// Sets fields of the BLS food with `schluessel` in `bereich` (values as stored).
inline void setzeFelder(int bereich, const std::string& schluessel,
                        const std::vector<std::pair<std::string, std::string>>& werte) {
    const auto& b = db::BLSKatalog().Bereich[static_cast<std::size_t>(bereich)];
    db::TabelleOffen t(b.Tabelle);
    db::IndexOffen i(b.SchluesselIndex);
    const long r = db::SucheGenau(i.h(), schluessel);
    std::string roh = db::LeseDS(t.h(), r);
    for (const auto& [f, w] : werte) db::Schreibe_Feld(t.h(), 0, f, w, roh);
    db::SchreibeDS(t.h(), r, roh);
}

// No table, index or memo slot of the engine is left open.
// Every raw record of a table, deleted ones included, in record order.
inline std::vector<std::string> rohzeilen(const std::string& tabelle) {
    db::TabelleOffen t(tabelle);
    std::vector<std::string> z;
    for (long r = 1, n = db::AnzahlDS(t.h()); r <= n; ++r) z.push_back(db::LeseDS(t.h(), r));
    return z;
}

inline std::vector<std::string> lebende(const std::vector<std::string>& z) {
    std::vector<std::string> l;
    for (const auto& r : z)
        if (r[0] != '*') l.push_back(r);
    return l;
}

inline void keineOffenenHandles() {
    for (int h = 1; h <= 10; ++h) EXPECT_EQ(dbf_engine::DBF_HandleDaten(h), nullptr) << "Tabelle " << h;
    for (int h = 1; h <= 10; ++h) {
        int fehler = 0;
        dbf_engine::NDX_Info info;
        dbf_engine::NDX_Kopfdaten(h, fehler, info);
        EXPECT_NE(fehler, 0) << "Index " << h;
        dbf_engine::DBT_Pruefen(h, fehler, {});
        EXPECT_NE(fehler, 0) << "Memo " << h;
    }
}

}  // namespace test
