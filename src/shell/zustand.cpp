#include "shell/zustand.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "shell/text.h"

namespace shell {
namespace {

using P = Profildatei;
using V = Vorgabeart;

// clang-format off
constexpr ProfilSchluessel SCHLUESSEL[] = {
    {P::INI, "Programmverzeichnis", "Programm", "", V::Pflicht},
    {P::INI, "Datenbanken", "Anzahl", "1"},
    {P::INI, "Datenbanken", "AktIndex", ""},
    {P::INI, "Datenbanken", "PersReorg", ""},
    {P::INI, "Einstellungen", "Sound", "0"},
    {P::INI, "Einstellungen", "Reorg", "1"},
    {P::INI, "Einstellungen", "Error", "0"},
    {P::INI, "Einstellungen", "ListColor", "0"},
    {P::INI, "Einstellungen", "GewichtSys", "BMI"},
    {P::INI, "Einstellungen", "Bild", "1"},
    {P::INI, "Aktuelle Datei", "Dateipfad", "", V::Pflicht},
    {P::INI, "Aktuelle Datei", "Datei", "", V::Pflicht},
    {P::INI, "Geloeschte Saetze", "db0001", ""},
    {P::INI, "Geloeschte Saetze", "db0002", ""},
    {P::INI, "Geloeschte Saetze", "db0003", ""},
    {P::INI, "Geloeschte Saetze", "db0004", ""},
    {P::INI, "Geloeschte Saetze", "db0005", ""},
    {P::INI, "Geloeschte Saetze", "db0006", ""},
    {P::INI, "Geloeschte Saetze", "db0007", ""},
    {P::INI, "Geloeschte Saetze", "db0008", ""},
    {P::INI, "Geloeschte Saetze", "db0009", ""},
    {P::INI, "Geloeschte Saetze", "db0010", ""},
    {P::INI, "Geloeschte Saetze", "Kombination", ""},
    {P::FOD, "Personendaten", "Vorname", "", V::Pflicht},
    {P::FOD, "Personendaten", "Nachname", ""},
    {P::FOD, "Personendaten", "Geburtsdatum", ""},
    {P::FOD, "Personendaten", "Gewicht", ""},
    {P::FOD, "Personendaten", "Größe", ""},
    {P::FOD, "Personendaten", "Geschlecht", ""},
    {P::FOD, "Personendaten", "Körperliche Arbeit", ""},
    {P::FOD, "Modus", "Modus", "Fortgeschritten", V::BeimErstellen},
    {P::FOD, "Datenbank", "Datenbank", "", V::Pflicht},
    {P::FOD, "Datenbank", "GeloeschteSaetze", "0", V::Pflicht},
    {P::FOD, "Datenbank", "PersDB", "", V::Pflicht},
    {P::FOD, "Datenbank", "Aktuell", "0"},
    {P::FOD, "Gewicht", "Zeitraum", "1"},
    {P::FOD, "Gewicht", "Ab Datum", ""},
    {P::FOD, "Sollwerte", "Automatik", "0"},
    {P::FOD, "Sollwerte", "Automatik Datum", ""},
    {P::FOD, "Sollwerte", "Kalorien", ""},   // and one key per further nutrient field name
    {P::FOD, "Auswertungszeitraum", "Ab", "", V::Berechnet},
    {P::FOD, "Auswertungszeitraum", "Bis", "heute"},
    {P::FOD, "Inhaltsstoffsuche", "MaxAnzahl", "50"},
    {P::FOD, "Standard-Legende", "0", ""},
    {P::FOD, "Standard-Legende", "1", ""},
    {P::FOD, "Standard-Legende", "2", ""},
    {P::FOD, "Standard-Legende", "3", ""},
    {P::FOD, "Standard-Legende", "4", ""},
    {P::FOD, "Standard-Legende", "5", ""},
    {P::FOD, "Standard-Legende", "6", ""},
    {P::FOD, "Standard-Legende", "7", ""},
    {P::FOD, "Kombination", "InDatei", "0"},
    {P::FOD, "Kombination", "Datei", ""},
    {P::FOD, "Kombination", "Pfad", ""},
    {P::EXP, "Export", "Name", ""},
    {P::EXP, "Export", "PersDBNr", ""},
    {P::EXP, "Export", "Pfad", ""},
};
// clang-format on

constexpr ProfilSchluessel SOLLWERT_JE_INHALTSSTOFF{P::FOD, "Sollwerte", "", ""};

OhneHauptfenster& ohneFenster() {
    static OhneHauptfenster f;
    return f;
}

}  // namespace

const std::span<const ProfilSchluessel> PROFILSCHLUESSEL{SCHLUESSEL};

const ProfilSchluessel& profilSchluessel(Profildatei datei, std::string_view sektion,
                                         std::string_view schluessel) {
    for (const ProfilSchluessel& s : PROFILSCHLUESSEL)
        if (s.datei == datei && gleichOhneFall(s.sektion, sektion) &&
            gleichOhneFall(s.schluessel, schluessel))
            return s;
    const bool sollwert =
        datei == P::FOD && gleichOhneFall(sektion, "Sollwerte") &&
        std::ranges::any_of(FELDNAMEN, [&](auto f) { return gleichOhneFall(f, schluessel); });
    if (sollwert) return SOLLWERT_JE_INHALTSSTOFF;
    throw std::invalid_argument("unbekannter Schlüssel: " + std::string(sektion) + "/" +
                                std::string(schluessel));
}

std::string zaehlerSchluessel(int bereich) {
    if (bereich == KombinationBereich) return "Kombination";
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "db%04d", bereich);
    return puffer;
}

std::string legendenSchluessel(int eintrag) { return std::to_string(eintrag); }

std::string Global::unterProgramm(std::string_view verzeichnis, std::string_view datei) const {
    return Programmverzeichnis + "/" + std::string(verzeichnis) + "/" + std::string(datei);
}

Hauptfenster& Global::hauptfenster() { return fenster ? *fenster : ohneFenster(); }

Global& global() {
    static Global g;
    return g;
}

void globalZuruecksetzen() { global() = Global{}; }

void anmelden(Hauptfenster& fenster) {
    global().fenster = &fenster;
    global().menue.verbinden(&fenster);
}

}  // namespace shell
