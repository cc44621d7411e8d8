// The readable sources of the shipped data (directory data/), read into plain values.
//
//   lebensmittel/bereich_NN.csv   foods of area NN (01..10), values per 100 g in the display unit;
//                                 RETINOL = preformed retinol part of VITA (mg), QUELLE = "BLS 4.0"
//                                 for a food keyed by its BLS code, else "typischer Wert: <why>"
//   lebensmittel/altschluessel.csv ALT;NEU;BEREICH;NAME, every former starter key and the key it became
//   lebensmittel/gruppen.csv      BEREICH;GRUPPE;NAME;SUCHSCHL, groups numbered 1..n per area
//   lebensmittel/alkohol.csv      INDEX;NAMEN;ALKOHOL, the drinks with alcohol (g per 100 g)
//   einheiten.csv                 CODE;NAME, the units table in record order (record 1 is not offered)
//   gerichte_gruppen.csv          GRUPPE;NAME;SUCHSCHL, the groups of the dishes
//   gerichte.csv                  NAME;GRUPPE;TEXT, one dish per line
//   gerichte_zutaten.csv          GERICHT;BEREICH;NAHRUNGSMITTEL;ANZAHL;GRAMM, components in order
//   vorlage_gruppen.csv           BEREICH;GRUPPE;NAME;SUCHSCHL, groups of the template database
//   vorlage.csv                   BEREICH;GRUPPE;NAHRUNGSMITTEL, template entries (food of that area)
#pragma once

#include <array>
#include <string>
#include <vector>

#include "naehrstoffe.h"

namespace starterdaten {

inline constexpr int ANZAHL_BEREICHE = 10;
inline constexpr int KOMBINATION_BEREICH = 11;

struct Lebensmittel {
    int bereich = 0;
    std::string index;
    int gruppe = 0;
    std::string name;
    double menge = 0.0;
    std::string einheit;                             // unit name
    std::array<double, ANZAHL_NAEHRSTOFFE> werte{};  // display units, per 100 g
    double alkohol = 0.0;                            // g per 100 g, from the alcohol list
    double retinol = 0.0;                            // mg per 100 g, the retinol part of VITA (RAE)
    std::string quelle;                              // where the values come from
    std::string ort;                                 // "file:line"
};

struct Gruppe {
    int bereich = 0;
    int nummer = 0;
    std::string name;
    std::string suchschluessel;
    std::string ort;
};

struct Einheit {
    std::string code;
    std::string name;
};

struct Zutat {
    int bereich = 0;
    std::string name;
    int anzahl = 0;
    int gramm = 0;
    std::string ort;
};

struct Gericht {
    std::string name;
    int gruppe = 0;
    std::string text;
    std::vector<Zutat> zutaten;
    std::string ort;
};

struct VorlageEintrag {
    int bereich = 0;
    int gruppe = 0;
    std::string name;
    std::string ort;
};

struct Alkohol {
    std::string index;
    std::string name;
    double gramm = 0.0;
    std::string ort;
};

struct AltSchluessel {
    std::string alt, neu;
    int bereich = 0;
    std::string name;  // the food's name, the same under both keys
    std::string ort;
};

struct Quellen {
    std::vector<Lebensmittel> lebensmittel;
    std::vector<Alkohol> alkohol;
    std::vector<Gruppe> gruppen;
    std::vector<Einheit> einheiten;
    std::vector<Gruppe> gerichtGruppen;
    std::vector<Gericht> gerichte;
    std::vector<Gruppe> vorlageGruppen;
    std::vector<VorlageEintrag> vorlage;
    std::vector<AltSchluessel> altSchluessel;
};

// Reads every source below `verzeichnis`; throws QuellenFehler for a missing file, a missing column
// or a field that is not a number. The content rules are checked separately (pruefung.h).
Quellen quellenLesen(const std::string& verzeichnis);

}  // namespace starterdaten
