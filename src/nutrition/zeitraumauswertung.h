// Period evaluation ("Auswertung"): up to eight nutrients as curves in percent of the recommended
// value over a week, a month or the evaluation period, condensed into a trend curve beyond 31 days;
// the evaluation period and the standard legend as the data file stores them; the nutrient
// distribution's ranges. Everything the screens show is computed here as plain values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "nutrition/gewicht.h"
#include "nutrition/inhaltsstoffe.h"
#include "platform/plattform.h"
#include "shell/zustand.h"

namespace lib {

class Profil;

// Period mode of the chart (the shell's `Auswertungsart` holds 1 to 3).
enum class Auswertungsart { Woche = 1, Monat = 2, Benutzerdefiniert = 3, Verdichtet = 4 };

struct Auswertungsperiode {
    Auswertungsart art = Auswertungsart::Woche;
    int punkte = 7;
    int faktor = 1;              // days per point; above 1 only when condensed
    std::int32_t ersterTag = 0;  // the period as chosen (condensed: the first day of "Ab")
    std::int32_t letzterTag = 0;
    int tageGelesen() const { return punkte * faktor; }
    friend bool operator==(const Auswertungsperiode&, const Auswertungsperiode&) = default;
};

// Week: 7 points ending today; month: 31; user-defined: `ab` to `bis`, condensed when longer than 31
// days (f the smallest factor whose number of points stays below 32). nullopt when `bis` lies before
// `ab`.
std::optional<Auswertungsperiode> Periode(Auswertungsart art, std::int32_t heute, std::int32_t ab,
                                          std::int32_t bis);

// `ProzNachKoord`: x offset and height of point `i` (from 0) of percentage `prozent`. The step from one
// point to the next is 91 for a week, 18 for a month, else from the number of points (with a
// fractional part below 27 points).
Punkt ProzNachKoord(Auswertungsart art, int punkte, int i, double prozent);

// ---------------------------------------------------------------------------------------------
// The evaluation period of the data file ("Auswertungszeitraum"/"Ab", "Bis").

struct Zeitspanne {
    std::int32_t ab = 0;
    std::int32_t bis = 0;
    bool heute = false;  // "Bis" is the current day
};

// "Ab" empty: today - 30 days; "Bis" empty or "heute": today. nullopt when a stored date is invalid.
std::optional<Zeitspanne> Auswertungszeitraum(const std::string& ab, const std::string& bis, std::int32_t heute);
// The current data file's period (the global preferences).
std::optional<Zeitspanne> AktuellerAuswertungszeitraum();

// The dialog's fields as it opens: "Datum ab:", "Datum bis:" and "A&ktueller Tag".
struct Zeitraumfelder {
    std::string ab;
    std::string bis;
    bool aktuellerTag = false;
    friend bool operator==(const Zeitraumfelder&, const Zeitraumfelder&) = default;
};
Zeitraumfelder ZeitraumVorbelegen(const std::string& ab, const std::string& bis, std::int32_t heute);

// "&OK": checks the dates (error 19; longer than 365 days: error 69), writes "Ab" and "Bis" ("heute"
// while the box is ticked) and takes them into the global preferences. A failed write shows error 26.
enum class ZeitraumPruefung { Gespeichert, AbUngueltig, BisUngueltig, ZuLang, SchreibenFehlgeschlagen };
ZeitraumPruefung AuswertungszeitraumSpeichern(const Zeitraumfelder& felder, Profil& profil);

// ---------------------------------------------------------------------------------------------
// The chart.

struct Kurvenpunkt {
    double wert = 0;  // percent of the recommended value
    std::string tag;
    std::string monat;
    bool bemerkung = false;
    Punkt lage;  // x offset and height from `ProzNachKoord`
    friend bool operator==(const Kurvenpunkt&, const Kurvenpunkt&) = default;
};

struct Kurve {
    bool aktiv = false;
    int stoff = 0;
    std::string legende;
    std::vector<Kurvenpunkt> punkte;
};

// Per-day percentages of one nutrient for the `punkte.size()` days ending at `letzterTag`, with labels
// when `beschriften` (the data layer's `LeseAuswertungsdaten`); false after a failure it has shown.
using Tagesreihe = std::function<bool(std::int32_t letzterTag, const std::string& feld, double sollwert,
                                      std::vector<db::AuswertungsPunkt>& punkte, bool beschriften)>;

class Periodengrafik {
public:
    Auswertungsperiode periode;
    std::array<Kurve, 8> kurven;
    int zaehler = 0;  // slot of the last curve added, 1..8 (0: none yet)

    // A nutrient of the list takes the next slot (the ninth replaces the first). False when its data
    // cannot be read: the slot is then cleared and the counter restarts at 0. A name that is no
    // nutrient changes nothing.
    bool hinzufuegen(const std::string& name, const Stoffwerte& soll, const Tagesreihe& lesen);

    // A new period re-reads every active curve; false when one could not be read (that one is cleared).
    bool setzePeriode(const Auswertungsperiode& neu, const Stoffwerte& soll, const Tagesreihe& lesen);

    // "S&tandard": clears the chart, each non-empty name takes its slot.
    bool standardLegende(const std::array<std::string, 8>& namen, const Stoffwerte& soll,
                         const Tagesreihe& lesen);

    void leeren();  // "&Graph neu"

private:
    bool lesen(int slot, const Stoffwerte& soll, const Tagesreihe& lesen);
};

// The data layer's reading of the current diary.
Tagesreihe TagesreiheDesTagebuchs();

// ---------------------------------------------------------------------------------------------
// Geometry of the chart, in the pixels of its background picture "auswert1.bmp" (y grows downwards).

struct Auswertungsgeometrie {
    int breite = 620;
    int hoehe = 240;
    int links = 44;  // x of the first point
    int basis = 209;  // y of 0 %
};

struct Beschriftung {
    int x = 0;
    int y = 0;
    std::string text;
    platform::Farbe farbe;
    friend bool operator==(const Beschriftung&, const Beschriftung&) = default;
};

struct Linienzug {
    shell::Stift stift;
    std::vector<Punkt> punkte;  // chart pixels
};

struct Auswertungsbild {
    std::vector<Linienzug> linien;            // active curves in slot order
    std::vector<Beschriftung> beschriftungen;  // under the points, or the trend curve's caption
};

constexpr platform::Farbe BEMERKUNG_FARBE{255, 0, 0};
constexpr platform::Farbe TREND_FARBE{0, 0, 128};

// `pens` are the eight legend pens in slot order.
Auswertungsbild Bild(const Periodengrafik& grafik, const std::array<shell::Stift, 8>& pens,
                     const Auswertungsgeometrie& g = {});

// The legend pens of the global state, slot 0 to 7.
std::array<shell::Stift, 8> Legendenstifte();

// Scale marks and labels, then every curve with its labels.
void Zeichne(const Auswertungsbild& bild, platform::Zeichenflaeche& f, const Auswertungsgeometrie& g = {});

// ---------------------------------------------------------------------------------------------
// Nutrient distribution ("Verteilung von Inhaltsstoffen").

enum class Verteilungsart { Tag, Woche, Monat, Benutzerdefiniert };

struct Tagesbereich {
    std::int32_t von = 0;
    std::int32_t bis = 0;
    friend bool operator==(const Tagesbereich&, const Tagesbereich&) = default;
};

// Day: `tag`; week: today - 7 to today; month: today - 31 to today; user-defined: the evaluation period.
std::optional<Tagesbereich> Verteilungszeitraum(Verteilungsart art, std::int32_t tag, std::int32_t heute,
                                                const std::optional<Zeitspanne>& zeitraum);

// The result lines for the nutrient `name` (display name); empty when nothing qualifies.
std::vector<std::string> Verteilung(const std::string& name, const Tagesbereich& bereich);

}  // namespace lib
