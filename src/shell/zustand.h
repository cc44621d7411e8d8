// The global state of the program: constants, names, settings, the current personal data file and
// the person's data and preferences. One instance lives from start-up to the end of the program; loading
// another personal data file replaces the person part.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/plattform.h"
#include "shell/hauptfenster.h"
#include "shell/menue.h"

namespace shell {

inline constexpr std::string_view PRODUKTTITEL = "Vitanor";
inline constexpr std::string_view EINSTELLUNGSDATEI = "vitanor.ini";
inline constexpr int MAX_DATEIEN = 10;
inline constexpr int REORG_SCHWELLE = 200;  // deleted records that start a reorganisation
inline constexpr int ANZAHL_INHALTSSTOFFE = 37;
inline constexpr int ANZAHL_BEREICHE = 11;  // food areas 1..10 and the combinations
inline constexpr int KombinationBereich = 11;

// Directories and files below the program directory.
inline constexpr std::string_view VERZ_BLS = "BLSII";
inline constexpr std::string_view VERZ_DATEN = "DATEN";
inline constexpr std::string_view VERZ_BILDER = "bmp";
inline constexpr std::string_view VERZ_KLAENGE = "wav";
inline constexpr std::string_view FEHLERLOG = "error.log";

inline constexpr std::array<std::string_view, 4> MAHLZEITEN = {"Frühstück", "Mittagessen", "Zwischenmahlzeit",
                                                               "Abendessen"};
inline constexpr std::array<std::string_view, 7> WOCHENTAGE = {
    "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
inline constexpr std::array<std::string_view, ANZAHL_INHALTSSTOFFE> FELDNAMEN = {
    "Kalorien", "Protein", "Fett",     "Kohle",  "Cholest", "Ballast", "FP",    "Wasser", "Calcium", "Magnes",
    "Natrium",  "Kalium",  "Phosphor", "Eisen",  "Fluor",   "Jod",     "Zink",  "Selen",  "Kupfer",  "Mangan",
    "Chrom",    "Moly",    "VitA",     "VitD",   "VitE",    "VitK",    "VitB1", "VitB2",  "Niacin",  "VitB6",
    "Fols",     "Pantot",  "Biotin",   "VitB12", "VitC",    "Brotein", "Purin"};

struct Stift {
    int stil = platform::STIFT_DURCHGEHEND;
    platform::Farbe farbe;
    int breite = 1;
};

// The pens of the eight curves of the evaluation charts.
inline constexpr std::array<Stift, 8> LEGENDEN_STIFTE = {{
    {platform::STIFT_DURCHGEHEND, {0, 0, 255}, 1},
    {platform::STIFT_DURCHGEHEND, {0, 255, 0}, 1},
    {platform::STIFT_DURCHGEHEND, {255, 0, 0}, 1},
    {platform::STIFT_DURCHGEHEND, {255, 0, 255}, 1},
    {platform::STIFT_DURCHGEHEND, {255, 255, 0}, 1},
    {platform::STIFT_PUNKTIERT, {128, 0, 0}, 1},
    {platform::STIFT_STRICHPUNKTPUNKT, {0, 0, 128}, 1},
    {platform::STIFT_DURCHGEHEND, {64, 64, 64}, 1},
}};

enum class Gewichtssystem { BMI, BROCA };

// Paths of one food area (catalogue of the data layer).
struct Bereichspfade {
    std::string Tabelle, NamenIndex, GruppenIndex, SchluesselIndex, GruppenTabelle, GruppenTabellenIndex;
};

struct Datenbankkatalog {
    std::array<Bereichspfade, ANZAHL_BEREICHE + 1> Bereich;  // 1..11
    std::string PortionTabelle, PortionIndex, KombinationMemo, KopieTabelle, KombinationTabelle;
    std::string PersDBTabelle, PersDBNrIndex, PersDBNameIndex, PersDBPersonIndex, PersDBNamePersonIndex;
};

struct Person {
    std::string Vorname, Nachname, Name;  // Name = Vorname + " " + Nachname
    std::string Geburtsdatum;             // "dd.mm.yyyy" as stored
    double Gewicht = 0;
    int Groesse = 0;
    std::string Geschlecht, KoerperlicheArbeit;
};

// Preferences of the current personal data file.
struct Dateivorgaben {
    Modus modus = Modus::Fortgeschritten;
    Nahrungsquelle quelle = Nahrungsquelle::Standard;
    double GewichtZeitraum = 0;
    std::string GewichtAbDatum;
    bool Kalorienautomatik = false;
    std::string AuswertungAb, AuswertungBis;
    int MaxAnzahl = 50;             // hit limit of the nutrient search
    std::string AktuelleDatenbank;  // the diary table's eight-digit name
    std::string PersDB;             // personal database number
};

struct Global {
    // Settings file.
    std::string Programmverzeichnis;  // no trailing separator
    std::string FehlerLogPfad;
    std::int16_t Sound = 0;
    std::int16_t Reorg = 1;
    std::int16_t Protokollmodus = 0;  // Einstellungen/Error
    std::int16_t ListColor = 0;
    Gewichtssystem gewichtssystem = Gewichtssystem::BMI;
    std::int16_t Dateizaehler = 1;  // Datenbanken/Anzahl
    std::string Dateipfad;          // current personal data file
    std::string Datei;              // its display name
    bool ohneDatei = false;

    // Names, 1-based as the program counts them; index 0 stays empty.
    std::array<std::string, 5> Mahlzeit;
    std::array<std::string, 8> Wochentag;
    std::array<std::string, ANZAHL_INHALTSSTOFFE + 1> Feldname;
    std::array<Stift, 9> LegendPens{};

    Datenbankkatalog blsKatalog, persKatalog;
    ScreenOpenFlags offen;
    Kopierpuffer kopierpuffer;
    std::int16_t Auswertungsart = 0;  // 1 week, 2 month, 3 user-defined

    Person person;
    Dateivorgaben vorgaben;

    MenueModell menue;
    Hauptfenster* fenster = nullptr;  // never null after anmelden()
    bool beendet = false;

    // The settings file name as the profile functions take it.
    std::string ini() const { return std::string(EINSTELLUNGSDATEI); }
    // A path below the program directory, e.g. unterProgramm("wav", "snd1.wav").
    std::string unterProgramm(std::string_view verzeichnis, std::string_view datei) const;
    Hauptfenster& hauptfenster();
};

Global& global();
// Back to the state before start-up (tests).
void globalZuruecksetzen();
// Registers the main window and mirrors the menu model into it.
void anmelden(Hauptfenster& fenster);

// ---------------------------------------------------------------------------------------------
// Every section and key of the settings file (INI), the personal data file (FOD) and the export
// descriptor (EXP), with the default used when a key is missing.

enum class Profildatei { INI, FOD, EXP };

enum class Vorgabeart {
    Wert,           // `vorgabe` is used
    Pflicht,        // none: the read fails
    BeimErstellen,  // written when the file is created
    Berechnet,      // computed by the reader (Auswertungszeitraum/Ab: today minus 30 days)
};

struct ProfilSchluessel {
    Profildatei datei;
    std::string_view sektion;
    std::string_view schluessel;  // for families: the first member (see the functions below)
    std::string_view vorgabe;
    Vorgabeart art = Vorgabeart::Wert;
};

extern const std::span<const ProfilSchluessel> PROFILSCHLUESSEL;
const ProfilSchluessel& profilSchluessel(Profildatei datei, std::string_view sektion,
                                         std::string_view schluessel);

// The deleted-record counter of food area 1..11: "db0001" ... "db0010", "Kombination".
std::string zaehlerSchluessel(int bereich);
// Standard legend entries "0" ... "7".
std::string legendenSchluessel(int eintrag);

}  // namespace shell
