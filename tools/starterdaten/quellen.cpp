#include "quellen.h"

#include <cstdio>

#include "csv.h"

namespace starterdaten {

namespace {

std::string bereichDatei(int bereich) {
    char name[32];
    std::snprintf(name, sizeof name, "lebensmittel/bereich_%02d.csv", bereich);
    return name;
}

struct Spalten {
    const CsvTabelle& tabelle;
    const CsvZeile& zeile;
    std::string ort;
    Spalten(const CsvTabelle& t, const CsvZeile& z) : tabelle(t), zeile(z), ort(t.ort(z)) {}
    std::string text(const char* spalte) const { return getrimmt(zeile.felder[tabelle.spalte(spalte)]); }
    double wert(const char* spalte) const { return zahl(text(spalte), ort + " (" + spalte + ")"); }
    int ganz(const char* spalte) const { return ganzzahl(text(spalte), ort + " (" + spalte + ")"); }
};

std::vector<Gruppe> gruppenLesen(const std::string& pfad, bool mitBereich) {
    const auto tabelle = CsvTabelle::lesen(pfad);
    std::vector<Gruppe> gruppen;
    for (const auto& zeile : tabelle.zeilen()) {
        const Spalten s(tabelle, zeile);
        gruppen.push_back({mitBereich ? s.ganz("BEREICH") : KOMBINATION_BEREICH, s.ganz("GRUPPE"),
                           s.text("NAME"), s.text("SUCHSCHL"), s.ort});
    }
    return gruppen;
}

void lebensmittelLesen(const std::string& pfad, int bereich, std::vector<Lebensmittel>& ziel) {
    const auto tabelle = CsvTabelle::lesen(pfad);
    for (const auto& zeile : tabelle.zeilen()) {
        const Spalten s(tabelle, zeile);
        Lebensmittel l;
        l.bereich = bereich;
        l.index = s.text("INDEX");
        l.gruppe = s.ganz("GRUPPE");
        l.name = s.text("NAMEN");
        l.menge = s.wert("MENGE");
        l.einheit = s.text("EINHEIT");
        for (int n = 0; n < ANZAHL_NAEHRSTOFFE; ++n) {
            l.werte[n] = s.wert(std::string(NAEHRSTOFFE[n].feld).c_str());
        }
        l.retinol = s.wert("RETINOL");
        l.quelle = s.text("QUELLE");
        l.ort = s.ort;
        ziel.push_back(std::move(l));
    }
}

}  // namespace

Quellen quellenLesen(const std::string& verzeichnis) {
    const std::string v = verzeichnis + "/";
    Quellen q;
    for (int b = 1; b <= ANZAHL_BEREICHE; ++b) lebensmittelLesen(v + bereichDatei(b), b, q.lebensmittel);
    q.gruppen = gruppenLesen(v + "lebensmittel/gruppen.csv", true);
    const auto alkohol = CsvTabelle::lesen(v + "lebensmittel/alkohol.csv");
    for (const auto& zeile : alkohol.zeilen()) {
        const Spalten s(alkohol, zeile);
        q.alkohol.push_back({s.text("INDEX"), s.text("NAMEN"), s.wert("ALKOHOL"), s.ort});
        for (auto& l : q.lebensmittel) {
            if (l.index == q.alkohol.back().index) l.alkohol = q.alkohol.back().gramm;
        }
    }

    const auto einheiten = CsvTabelle::lesen(v + "einheiten.csv");
    for (const auto& zeile : einheiten.zeilen()) {
        const Spalten s(einheiten, zeile);
        q.einheiten.push_back({s.text("CODE"), s.text("NAME")});
    }

    q.gerichtGruppen = gruppenLesen(v + "gerichte_gruppen.csv", false);
    const auto gerichte = CsvTabelle::lesen(v + "gerichte.csv");
    for (const auto& zeile : gerichte.zeilen()) {
        const Spalten s(gerichte, zeile);
        q.gerichte.push_back({s.text("NAME"), s.ganz("GRUPPE"), s.text("TEXT"), {}, s.ort});
    }
    const auto zutaten = CsvTabelle::lesen(v + "gerichte_zutaten.csv");
    for (const auto& zeile : zutaten.zeilen()) {
        const Spalten s(zutaten, zeile);
        const std::string gericht = s.text("GERICHT");
        Gericht* ziel = nullptr;
        for (auto& g : q.gerichte) {
            if (g.name == gericht) ziel = &g;
        }
        if (ziel == nullptr) throw QuellenFehler(s.ort + ": Gericht \"" + gericht + "\" ist nicht erfasst");
        ziel->zutaten.push_back(
            {s.ganz("BEREICH"), s.text("NAHRUNGSMITTEL"), s.ganz("ANZAHL"), s.ganz("GRAMM"), s.ort});
    }

    q.vorlageGruppen = gruppenLesen(v + "vorlage_gruppen.csv", true);
    const auto vorlage = CsvTabelle::lesen(v + "vorlage.csv");
    for (const auto& zeile : vorlage.zeilen()) {
        const Spalten s(vorlage, zeile);
        q.vorlage.push_back({s.ganz("BEREICH"), s.ganz("GRUPPE"), s.text("NAHRUNGSMITTEL"), s.ort});
    }
    const auto alt = CsvTabelle::lesen(v + "lebensmittel/altschluessel.csv");
    for (const auto& zeile : alt.zeilen()) {
        const Spalten s(alt, zeile);
        q.altSchluessel.push_back({s.text("ALT"), s.text("NEU"), s.ganz("BEREICH"), s.text("NAME"), s.ort});
    }
    return q;
}

}  // namespace starterdaten
