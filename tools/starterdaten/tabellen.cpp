#include "tabellen.h"

#include <stdexcept>

#include "engine/dbf_engine.h"

namespace starterdaten {

namespace {

using namespace dbf_engine;

constexpr int NEU_UEBERSCHREIBEN = 2;
constexpr int DBASE3 = 3;

void sicherstellen(int fehler, const std::string& datei, const char* schritt) {
    if (fehler != 0) throw std::runtime_error(datei + ": " + schritt + ": " + fehlerText(fehler));
}

// Each guard closes its handle on every way out; after an error the handle is closed regardless.
struct TabelleOffen {
    int h = 0;
    ~TabelleOffen() {
        int f = 0;
        if (h != 0) DBF_Schliessen(h, f, 1);
    }
};
struct IndexOffen {
    int h = 0;
    IndexOffen() = default;
    IndexOffen(IndexOffen&& o) noexcept : h(o.h) { o.h = 0; }
    ~IndexOffen() {
        int f = 0;
        if (h != 0) NDX_Schliessen(h, f);
    }
};
struct MemoOffen {
    int h = 0;
    ~MemoOffen() {
        int f = 0;
        if (h != 0) DBT_Schliessen(h, f, 1);
    }
};

// Writes the memo texts of field `feld` into a new memo file and puts their block numbers in their place.
void memosSchreiben(const std::string& memoPfad, int feld, std::vector<Satz>& saetze) {
    int f = 0;
    MemoOffen memo;
    int typ = DBASE3, bloecke = 1;
    DBT_Oeffnen(memo.h, f, memoPfad, typ, bloecke, NEU_UEBERSCHREIBEN);
    sicherstellen(f, memoPfad, "Anlegen");
    for (auto& s : saetze) {
        std::string& text = s.at(static_cast<std::size_t>(feld));
        if (text.empty()) continue;
        std::string block;
        DBT_SchreibeMemo(memo.h, f, block, nachCp850(text));
        sicherstellen(f, memoPfad, "Memo schreiben");
        text = block;
    }
    DBT_Schliessen(memo.h, f, 0);
    sicherstellen(f, memoPfad, "Schließen");
}

}  // namespace

void tabelleSchreiben(const std::string& verzeichnis, const Tabelle& t) {
    const std::string pfad = verzeichnis + "/" + t.def.datei;
    int f = 0;
    std::vector<Satz> saetze = t.saetze;

    if (!t.def.memo.empty()) memosSchreiben(verzeichnis + "/" + t.def.memo, t.def.memoFeld, saetze);

    TabelleOffen tabelle;
    int version = DBASE3;
    DBF_Anlegen(pfad, tabelle.h, t.def.felder, version, NEU_UEBERSCHREIBEN, f);
    sicherstellen(f, pfad, "Anlegen");
    const DBF_Handle* daten = DBF_HandleDaten(tabelle.h);

    std::vector<IndexOffen> indexe;
    for (const auto& ix : t.def.indexe) {
        const std::string ixPfad = verzeichnis + "/" + ix.datei;
        int laenge = 0;
        for (int feld : ix.felder) laenge += daten->felder.at(static_cast<std::size_t>(feld)).laenge;
        std::string ausdruck = schluesselAusdruck(t.def, ix);
        if (ix.numerisch) laenge = 8;
        int typ = 0, eindeutig = ix.eindeutig ? 1 : 0, numerisch = ix.numerisch ? 1 : 0;
        IndexOffen offen;
        NDX_Oeffnen(offen.h, f, ixPfad, typ, eindeutig, ausdruck, laenge, numerisch, NEU_UEBERSCHREIBEN);
        sicherstellen(f, ixPfad, "Anlegen");
        indexe.push_back(std::move(offen));
    }

    for (const auto& s : saetze) {
        std::vector<std::string> werte(s.size());
        for (std::size_t i = 1; i < s.size(); ++i) werte[i] = nachCp850(s[i]);
        std::int32_t satznr = 0;
        DBF_SchreibeSatz(tabelle.h, f, static_cast<int>(s.size()) - 1, werte, satznr);
        sicherstellen(f, pfad, "Satz schreiben");
        const std::string& roh = werte[0];
        for (std::size_t i = 0; i < t.def.indexe.size(); ++i) {
            const auto& ix = t.def.indexe[i];
            std::string schluessel;
            for (int feld : ix.felder) {
                const auto& fd = daten->felder.at(static_cast<std::size_t>(feld));
                schluessel += roh.substr(static_cast<std::size_t>(fd.position - 1),
                                         static_cast<std::size_t>(fd.laenge));
            }
            if (ix.numerisch) {
                const auto a = schluessel.find_first_not_of(' ');
                schluessel = a == std::string::npos
                                 ? "0"
                                 : schluessel.substr(a, schluessel.find_last_not_of(' ') - a + 1);
            }
            NDX_Einfuegen(indexe[i].h, f, schluessel, satznr);
            sicherstellen(f, verzeichnis + "/" + ix.datei,
                          ("Schlüssel \"" + nachUtf8(schluessel) + "\"").c_str());
        }
    }

    for (std::size_t i = 0; i < indexe.size(); ++i) {
        NDX_Schliessen(indexe[i].h, f);
        sicherstellen(f, verzeichnis + "/" + t.def.indexe[i].datei, "Schließen");
    }
    DBF_Schliessen(tabelle.h, f, 0);
    sicherstellen(f, pfad, "Schließen");
}

}  // namespace starterdaten
