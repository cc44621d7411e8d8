// Reads the input as a combination file set and imports every dish it lists, with texts, into a
// small program directory in memory, as the import screen does after "A&lle auswählen". Packing:
// three parts in the order ".KBN", ".DBT", ".GRP", each a 4-byte little-endian length followed by that
// many bytes; a missing or short part is taken as far as the input reaches. Nothing may crash, read
// out of bounds or hang, and the combination area must pass the engine's check afterwards, whatever
// the set holds.
//
// With KOMB_SAAT=FILE in the environment the first run writes a sound set of two dishes packed this
// way to FILE (the seed of the corpus).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/db.h"
#include "data/katalog.h"
#include "data/kombinationsdatei.h"
#include "engine/dbf_engine.h"
#include "platform/fakes.h"
#include "shell/zustand.h"
#include "teile.h"

using namespace dbf_engine;

namespace {

constexpr const char* WURZEL = "/fuzz";
constexpr const char* SET = "/fuzz/import/SET";

long zeile(int h, std::vector<std::string> werte) {
    werte.insert(werte.begin(), "");
    for (auto& w : werte) w = db::ZuOEM(w);
    return db::SchreibeDS_Vektor(h, static_cast<int>(werte.size() - 1), werte, 0);
}

// Area 1 with two foods, area 11 with two dishes of them (one with a text) in two groups.
void programmverzeichnis() {
    auto& g = shell::global();
    g.Programmverzeichnis = WURZEL;
    g.Protokollmodus = 0;
    db::InitBLSKatalog();
    const auto& k = db::BLSKatalog();
    const auto& a = k.Bereich[1];
    db::ErstelleTabelle(a.Tabelle, {"CHARACTER(7,INDEX)", "CHARACTER(2,GRUPPE)", "CHARACTER(60,NAMEN)"});
    db::ErstelleIndex(a.NamenIndex, "NAMEN", 60, false);
    db::ErstelleIndex(a.GruppenIndex, "GRUPPE", 8, false, true);
    db::ErstelleIndex(a.SchluesselIndex, "INDEX", 7, true);
    {
        db::TabelleOffen t(a.Tabelle);
        db::IndexOffen s(a.SchluesselIndex), n(a.NamenIndex);
        for (const auto& [key, name] : {std::pair{"B100000", "Brot"}, std::pair{"M200000", "Milch"}}) {
            const long r = zeile(t.h(), {key, "1", name});
            db::SchluesselEinfuegen(s, key, r);
            db::SchluesselEinfuegen(n, db::ZuOEM(name), r);
        }
    }
    const auto& b = k.Bereich[db::KombinationBereich];
    const std::vector<std::string> felder = {
        "CHARACTER(7,INDEX)",   "CHARACTER(60,NAMEN)", "CHARACTER(240,NAHRUNGSM)", "CHARACTER(90,ANZAHL)",
        "CHARACTER(150,GRAMM)", "NUMERIC(2,UGRUPPE)",  "CHARACTER(90,OGRUPPE)",    "MEMO(TEXT)"};
    for (const std::string& vorlage : {db::BLSPfad("Komb.dbf"), b.Tabelle})
        db::ErstelleTabelle(vorlage, felder);
    db::ErstelleTabelle(db::BLSPfad("Gruppe.dbf"),
                        {"NUMERIC(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)", "CHARACTER(20,SUCHSCHL)"});
    db::ErstelleIndex(b.NamenIndex, "NAMEN", 60, false);
    db::ErstelleIndex(b.GruppenIndex, "UGRUPPE", 8, false, true);
    db::ErstelleIndex(b.SchluesselIndex, "INDEX", 7, true);
    db::ErstelleTabelle(b.GruppenTabelle,
                        {"NUMERIC(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)", "CHARACTER(20,SUCHSCHL)"});
    db::ErstelleIndex(b.GruppenTabellenIndex, "HAUPTGRU", 8, false, true);
    db::ErstelleMemo(k.KombinationMemo);
    {
        db::TabelleOffen t(b.GruppenTabelle);
        db::IndexOffen ix(b.GruppenTabellenIndex);
        db::SchluesselEinfuegen(ix, "1", zeile(t.h(), {"1", "Frühstück", ""}));
        db::SchluesselEinfuegen(ix, "2", zeile(t.h(), {"2", "Abendbrot", ""}));
    }
    db::TabelleOffen t(b.Tabelle);
    db::IndexOffen s(b.SchluesselIndex), n(b.NamenIndex), gi(b.GruppenIndex);
    db::MemoOffen m(k.KombinationMemo);
    struct G {
        const char *key, *name, *nahrungsm, *mengen, *gramm, *gruppe, *bereiche, *text;
    };
    for (const G& d : {G{"0000001", "Milchbrot", "B100000 M200000 ", "02 01 ", "0050 0200 ", "1", "01 01 ",
                         "Warm servieren."},
                       G{"0000002", "Brot", "B100000 ", "01 ", "0040 ", "2", "01 ", ""}}) {
        const std::string block =
            *d.text ? std::to_string(db::MemoSchreiben(m.h(), 0, db::ZuOEM(d.text))) : "";
        const long r =
            zeile(t.h(), {d.key, d.name, d.nahrungsm, d.mengen, d.gramm, d.gruppe, d.bereiche, block});
        db::SchluesselEinfuegen(s, d.key, r);
        db::SchluesselEinfuegen(n, db::ZuOEM(db::Auffuellen(d.name, 60)), r);
        db::SchluesselEinfuegen(gi, d.gruppe, r);
    }
}

std::vector<std::uint8_t> gepackt(SpeicherDateisystem& mfs, const std::vector<std::string>& dateien) {
    std::vector<std::uint8_t> aus;
    for (const std::string& d : dateien) {
        const auto& b = mfs.inhalt(d);
        const auto n = static_cast<std::uint32_t>(b.size());
        for (int i = 0; i < 4; ++i) aus.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        aus.insert(aus.end(), b.begin(), b.end());
    }
    return aus;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SpeicherDateisystem mfs;
    static DateisystemSicherung sicherung(mfs);
    static platform::TestPlattform plattform;
    static std::map<std::string, std::vector<std::uint8_t>> anfang;
    if (anfang.empty()) {
        programmverzeichnis();
        for (const std::string& d : mfs.suchen(std::string(WURZEL) + "/BLSII/*")) anfang[d] = mfs.inhalt(d);
        if (const char* saat = std::getenv("KOMB_SAAT")) {
            for (const char* name : {"Milchbrot", "Brot"})
                db::SpeichereGerichtInDatei(db::KombinationBereich, "/fuzz/saat/S.KBN", name);
            auto b = gepackt(mfs, {"/fuzz/saat/S.KBN", "/fuzz/saat/S.DBT", "/fuzz/saat/S.GRP"});
            // New names for the dishes and the second group, so that importing the seed takes the
            // next free keys and creates a group.
            for (const auto& [alt, neu] : {std::pair<std::string, std::string>{"Milchbrot", "Milchbrox"},
                                           {"Brot", "Brox"},
                                           {"Abendbrot", "Abendbrox"}})
                for (auto i = std::search(b.begin(), b.end(), alt.begin(), alt.end()); i != b.end();
                     i = std::search(i + 1, b.end(), alt.begin(), alt.end()))
                    std::copy(neu.begin(), neu.end(), i);
            std::ofstream(saat, std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
    }
    mfs.groessenGrenze = 1 << 20;
    if (size > (1u << 17)) return 0;
    for (const std::string& d : mfs.suchen(std::string(WURZEL) + "/BLSII/*"))
        if (!anfang.count(d)) mfs.loeschen(d);
    for (const auto& [d, bytes] : anfang) mfs.ablegen(d, bytes);
    plattform.meldung.meldungen.clear();

    const std::uint8_t* p = data;
    mfs.ablegen(std::string(SET) + ".KBN", teil(p, data + size));
    mfs.ablegen(std::string(SET) + ".DBT", teil(p, data + size));
    mfs.ablegen(std::string(SET) + ".GRP", teil(p, data + size));

    db::Kombinationsimport imp(*db::KombinationsdateiZu(std::string(SET) + ".KBN"));
    platform::FakeListe liste;
    if (imp.GerichteInListbox(liste)) return 0;
    std::vector<long> saetze;
    for (const auto& [name, satz] : liste.eintraege)
        if (saetze.size() < 40) saetze.push_back(satz);
    platform::FakeMaske maske;
    imp.ImportiereGerichte(saetze, true, maske);

    const auto& b = db::BLSKatalog().Bereich[db::KombinationBereich];
    const auto befund =
        DB_Pruefen({b.Tabelle,
                    {{b.NamenIndex, "NAMEN"}, {b.GruppenIndex, "UGRUPPE"}, {b.SchluesselIndex, "INDEX"}},
                    {{db::BLSKatalog().KombinationMemo, "TEXT"}}});
    const auto gruppen = DB_Pruefen({b.GruppenTabelle, {{b.GruppenTabellenIndex, "HAUPTGRU"}}, {}});
    if (!befund.empty() || !gruppen.empty()) __builtin_trap();
    return 0;
}
