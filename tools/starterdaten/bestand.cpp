#include "bestand.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "csv.h"
#include "pruefung.h"

namespace starterdaten {

namespace {

std::string format(const char* muster, int wert) {
    char text[32];
    std::snprintf(text, sizeof text, muster, wert);
    return text;
}

std::vector<std::string> lebensmittelFelder() {
    std::vector<std::string> f = {"CHARACTER(7,INDEX)", "NUMERIC(2,GRUPPE)", "CHARACTER(60,NAMEN)",
                                  "CHARACTER(10,HERKUNFT)", "NUMERIC(4,MENGE)"};
    for (const auto& n : NAEHRSTOFFE) {
        f.push_back((n.divisor == 1000 ? "NUMERIC(8," : "NUMERIC(9,") + std::string(n.feld) +
                    (n.divisor == 1000 ? ")" : ",3)"));
    }
    f.emplace_back("CHARACTER(3,EINHEIT)");
    return f;
}

// Group tables of the BLS database and of the combinations number their groups numerically; the
// personal group tables keep the fixed character layout.
const std::vector<std::string> BLS_GRUPPEN_FELDER = {"NUMERIC(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)",
                                                     "CHARACTER(20,SUCHSCHL)"};
const std::vector<std::string> GRUPPEN_FELDER = {"CHARACTER(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)",
                                                 "CHARACTER(20,SUCHSCHL)"};
const std::vector<std::string> KOMBINATION_FELDER = {
    "CHARACTER(7,INDEX)",   "CHARACTER(60,NAMEN)", "CHARACTER(240,NAHRUNGSM)", "CHARACTER(90,ANZAHL)",
    "CHARACTER(150,GRAMM)", "NUMERIC(2,UGRUPPE)",  "CHARACTER(90,OGRUPPE)",    "MEMO(TEXT)"};
const std::vector<std::string> PERSOENLICHE_FELDER = {"CHARACTER(7,INDEX)", "CHARACTER(2,GRUPPE)",
                                                      "CHARACTER(60,NAMEN)", "CHARACTER(2,BLSINDEX)"};

// Catalogue names of area n of the BLS database ("db0001.dbf" ... "dbgrp010.ndx").
struct BereichsDateien {
    std::string tabelle, namen, gruppen, schluessel, gruppenTabelle, gruppenIndex;
};
BereichsDateien blsDateien(int n) {
    const std::string b = std::to_string(n);
    return {"BLSII/" + format("db%04d.dbf", n), "BLSII/dbnam" + b + ".ndx",  "BLSII/dbgrp" + b + ".ndx",
            "BLSII/dbidx" + b + ".ndx",         "BLSII/dbgrp0" + b + ".dbf", "BLSII/dbgrp0" + b + ".ndx"};
}

Tabelle gruppenTabelle(const std::string& datei, const std::string& index, bool numerisch,
                       const std::vector<Gruppe>& gruppen, int bereich) {
    Tabelle t{
        {datei, numerisch ? BLS_GRUPPEN_FELDER : GRUPPEN_FELDER, {{index, {1}, numerisch, false}}, "", 0},
        {}};
    for (const auto& g : gruppen) {
        if (g.bereich == bereich)
            t.saetze.push_back({"", std::to_string(g.nummer), g.name, g.suchschluessel});
    }
    return t;
}

std::map<std::string, std::string> einheitenCodes(const Quellen& q) {
    std::map<std::string, std::string> codes;
    for (const auto& e : q.einheiten) codes.emplace(e.name, e.code);
    return codes;
}

const Lebensmittel& finden(const Quellen& q, int bereich, const std::string& name) {
    for (const auto& l : q.lebensmittel) {
        if (l.bereich == bereich && l.name == name) return l;
    }
    throw std::logic_error("ungeprüfte Quellen: " + name);
}

void blsBereiche(const Quellen& q, std::vector<Tabelle>& ziel) {
    const auto codes = einheitenCodes(q);
    for (int b = 1; b <= ANZAHL_BEREICHE; ++b) {
        const auto d = blsDateien(b);
        Tabelle t{
            {d.tabelle,
             lebensmittelFelder(),
             {{d.namen, {3}, false, false}, {d.gruppen, {2}, true, false}, {d.schluessel, {1}, false, true}},
             "",
             0},
            {}};
        for (const auto& l : q.lebensmittel) {
            if (l.bereich != b) continue;
            Satz s = {"",     l.index,   std::to_string(l.gruppe),
                      l.name, blsSchluessel(l.index) ? QUELLE_BLS : "Vitanor", std::to_string(static_cast<int>(l.menge))};
            for (int n = 0; n < ANZAHL_NAEHRSTOFFE; ++n) {
                s.push_back(gespeicherterWert(l.werte[n], NAEHRSTOFFE[n].divisor));
            }
            s.push_back(codes.at(l.einheit));
            t.saetze.push_back(std::move(s));
        }
        ziel.push_back(std::move(t));
        ziel.push_back(gruppenTabelle(d.gruppenTabelle, d.gruppenIndex, true, q.gruppen, b));
    }
}

void kombinationen(const Quellen& q, std::vector<Tabelle>& ziel) {
    const auto d = blsDateien(KOMBINATION_BEREICH);
    Tabelle t{
        {d.tabelle,
         KOMBINATION_FELDER,
         {{d.schluessel, {1}, false, true}, {d.namen, {2}, false, false}, {d.gruppen, {6}, true, false}},
         "BLSII/db0011.dbt",
         8},
        {}};
    int nummer = 0;
    for (const auto& g : q.gerichte) {
        Satz s = {"", format("%07d", ++nummer), g.name, "", "", "", std::to_string(g.gruppe), "", g.text};
        for (const auto& z : g.zutaten) {
            s[3] += finden(q, z.bereich, z.name).index + " ";
            s[4] += format("%02d ", z.anzahl);
            s[5] += format("%04d ", z.gramm);
            s[7] += format("%02d ", z.bereich);
        }
        t.saetze.push_back(std::move(s));
    }
    ziel.push_back(std::move(t));
    ziel.push_back(
        gruppenTabelle(d.gruppenTabelle, d.gruppenIndex, true, q.gerichtGruppen, KOMBINATION_BEREICH));
}

// The template database 1: its sixty files in DATEN.
void vorlage(const Quellen& q, std::vector<Tabelle>& ziel) {
    for (int b = 1; b <= ANZAHL_BEREICHE; ++b) {
        const std::string p = "DATEN/00001", aa = format("%02d", b);
        Tabelle t{{p + "d" + aa + ".DBF",
                   PERSOENLICHE_FELDER,
                   {{p + "n" + aa + ".NDX", {3}, false, false},
                    {p + "g" + aa + ".NDX", {2}, false, false},
                    {p + "i" + aa + ".NDX", {1}, false, true}},
                   "",
                   0},
                  {}};
        for (const auto& e : q.vorlage) {
            if (e.bereich != b) continue;
            const auto& l = finden(q, b, e.name);
            t.saetze.push_back({"", l.index, std::to_string(e.gruppe), l.name, std::to_string(b)});
        }
        ziel.push_back(std::move(t));
        ziel.push_back(
            gruppenTabelle(p + "b" + aa + ".DBF", p + "r" + aa + ".NDX", false, q.vorlageGruppen, b));
    }
}

Tabelle katalog() {
    return {{"BLSII/persdb.dbf",
             {"CHARACTER(5,PERSDBNR)", "CHARACTER(30,NAME)", "CHARACTER(8,PERSON)", "CHARACTER(1,STATUS)",
              "CHARACTER(61,INHABER)"},
             {{"BLSII/pdbnr.ndx", {1}, false, true},
              {"BLSII/pdbname.ndx", {2}, false, false},
              {"BLSII/pdbpers.ndx", {3}, false, false},
              {"BLSII/pdbnaper.ndx", {2, 3}, false, false}},
             "",
             0},
            {{"", "00001", "Standard", "00000000", "0", "Vorlage"}}};
}

}  // namespace

std::string feldName(const std::string& definition) {
    const auto auf = definition.find('(');
    const auto komma = definition.find(',', auf);
    const auto anfang = komma == std::string::npos ? auf + 1 : komma + 1;
    return getrimmt(definition.substr(anfang, definition.find_first_of(",)", anfang) - anfang));
}

std::string schluesselAusdruck(const TabellenDef& tabelle, const IndexDef& index) {
    std::string ausdruck;
    for (int feld : index.felder) {
        if (!ausdruck.empty()) ausdruck += "+";
        ausdruck += feldName(tabelle.felder.at(static_cast<std::size_t>(feld - 1)));
    }
    return ausdruck;
}

std::string gespeicherterWert(double wert, int divisor) {
    char text[32];
    if (divisor == 1000) {
        std::snprintf(text, sizeof text, "%.0f", std::round(wert * divisor));
    } else {
        std::snprintf(text, sizeof text, "%.3f", std::round(wert * divisor * 1000) / 1000);
    }
    return text;
}

std::vector<Referenz> referenzTabellen() {
    return {{"referenz/inhalt.felder",
             "referenz/inhalt.csv",
             {"BLSII/INHALT.DBF", {}, {{"BLSII/INHALT.NDX", {1}, false, true}}, "", 0}},
            {"referenz/gewicht.felder",
             "referenz/gewicht.csv",
             {"BLSII/Gewicht.dbf", {}, {{"BLSII/GEWICHT.ndx", {1}, true, true}}, "", 0}}};
}

Tabelle referenzLesen(const std::string& datenVerzeichnis, const Referenz& referenz) {
    Tabelle t{referenz.def, {}};
    const std::string felderPfad = datenVerzeichnis + "/" + referenz.felderDatei;
    std::ifstream ein(felderPfad);
    if (!ein) throw QuellenFehler(felderPfad + ": Datei fehlt oder ist nicht lesbar");
    std::vector<std::string> namen;
    for (std::string zeile; std::getline(ein, zeile);) {
        zeile = getrimmt(zeile.substr(0, zeile.find('\r')));
        if (zeile.empty()) continue;
        if (zeile.find('(') == std::string::npos || zeile.find(',') == std::string::npos) {
            throw QuellenFehler(felderPfad + ": Felddefinition \"" + zeile + "\" ohne Länge und Namen");
        }
        namen.push_back(feldName(zeile));
        t.def.felder.push_back(zeile);
    }
    const auto csv = CsvTabelle::lesen(datenVerzeichnis + "/" + referenz.csvDatei);
    std::vector<std::size_t> spalten;
    for (const auto& n : namen) spalten.push_back(csv.spalte(n));
    if (csv.kopf().size() != namen.size()) {
        throw QuellenFehler(csv.name() + ": die Spalten entsprechen nicht den Feldern von " + felderPfad);
    }
    for (const auto& z : csv.zeilen()) {
        Satz s = {""};
        for (auto sp : spalten) s.push_back(getrimmt(z.felder[sp]));
        t.saetze.push_back(std::move(s));
    }
    return t;
}

std::vector<Tabelle> bestand(const Quellen& q) {
    std::vector<Tabelle> tabellen;
    blsBereiche(q, tabellen);
    kombinationen(q, tabellen);
    tabellen.push_back({{"BLSII/portion.dbf",
                         {"CHARACTER(3,CODE)", "CHARACTER(15,NAME)"},
                         {{"BLSII/portion.ndx", {1}, false, true}},
                         "",
                         0},
                        {}});
    for (const auto& e : q.einheiten) tabellen.back().saetze.push_back({"", e.code, e.name});
    tabellen.push_back(katalog());
    vorlage(q, tabellen);
    // Empty templates: the combination export's work tables and the export file set. Their memo field
    // makes the header announce a memo file, so each gets an empty one: other readers refuse the
    // table without it.
    for (const char* datei : {"DATEN/dbcopy", "DATEN/komb", "BLSII/Komb"}) {
        const int memoFeld = static_cast<int>(KOMBINATION_FELDER.size());
        tabellen.push_back({{std::string(datei) + ".dbf", KOMBINATION_FELDER, {}, std::string(datei) + ".dbt", memoFeld}, {}});
    }
    tabellen.push_back({{"BLSII/Gruppe.dbf", BLS_GRUPPEN_FELDER, {}, "", 0}, {}});
    // Former starter keys and the keys they became: diaries, dishes and personal databases written
    // before keep finding their foods.
    Tabelle alt{{"BLSII/altindex.dbf",
                 {"CHARACTER(7,ALT)", "CHARACTER(7,NEU)", "NUMERIC(2,BEREICH)"},
                 {{"BLSII/altindex.ndx", {1}, false, true}},
                 "",
                 0},
                {}};
    for (const auto& a : q.altSchluessel) alt.saetze.push_back({"", a.alt, a.neu, std::to_string(a.bereich)});
    tabellen.push_back(std::move(alt));
    return tabellen;
}

}  // namespace starterdaten
