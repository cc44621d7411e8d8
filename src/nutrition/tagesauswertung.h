// Day evaluation: the percentage scale shared with the period evaluation, the day totals of a day
// list, and the eight bars of the day chart as plain values.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"
#include "platform/plattform.h"

namespace lib {

// Intake in percent of the recommended value; a recommendation of 0 gives 0 or 400.
double Prozent(double aufnahme, double sollwert);

// The compressed scale: 0-120 % linear, then half, a fifth and a tenth; 400 % is the top at 190.
double Skalieren(double prozent);

// Largest day value the chart and its texts handle.
constexpr double HOECHSTER_TAGESWERT = 32000;

double BalkenWert(double wert, double sollwert);

// "1234 mg", "12,5 g", "k.A. mg" for values of 32000 and more.
std::string MengenText(double wert, std::string_view einheit);

// Adds the contents of every entry to `summen` (which the caller has zeroed). False after a failure,
// already shown to the user: a missing food table, or a food not found by its exact name (its values
// are never taken from another food).
bool WerteBerechnen(const std::vector<db::TagesEintrag>& eintraege, db::NahrungsmittelSuche& suche,
                    Stoffwerte& summen);

// Hands WerteBerechnen to the diary, which computes a day's totals with it when it saves the day.
// The program calls it once at start-up.
void TagebuchAnbinden();

constexpr std::array<platform::Farbe, 8> BalkenFarben{{{0, 0, 255},
                                                       {0, 255, 0},
                                                       {192, 0, 0},
                                                       {192, 0, 192},
                                                       {255, 255, 0},
                                                       {64, 0, 0},
                                                       {0, 0, 128},
                                                       {64, 64, 64}}};

// The bars of the day chart. The screen shows them; everything it computes lives here.
struct Tagesgrafik {
    struct Balken {
        std::string legende;
        std::string menge;
        double wert = 0;  // 0..190
        friend bool operator==(const Balken&, const Balken&) = default;
    };
    std::array<Balken, 8> balken;
    int zaehler = 0;  // bars in use, 0..8
    bool voll = false;

    // The day's total of nutrient n, nullopt when the day has no record.
    using Tageswert = std::function<std::optional<double>(int n)>;

    enum class Ergebnis { Gezeichnet, KeinEintrag, KeinStoff };

    // A click on a nutrient of the list: takes the next slot (the ninth replaces the first).
    // `zuHoch` is told the long print name when the value had to be cut to 32000.
    Ergebnis hinzufuegen(const std::string& name, const Stoffwerte& soll, const Tageswert& tageswert,
                         const std::function<void(const std::string&)>& zuHoch = {});

    // After a date change or the standard legend: every bar in use anew from its legend. False when
    // the day has no record (then all amounts and bars are cleared, the legends stay).
    bool neuBerechnen(const Stoffwerte& soll, const Tageswert& tageswert,
                      const std::function<void(const std::string&)>& zuHoch = {});

    // "S&tandard": a non-empty name takes its slot, an empty one clears it; the chart counts as filled
    // up to the last name. Returns what `neuBerechnen` returns.
    bool standardLegende(const std::array<std::string, 8>& namen, const Stoffwerte& soll,
                         const Tageswert& tageswert,
                         const std::function<void(const std::string&)>& zuHoch = {});

    void leeren();  // "&Graph neu"

private:
    void setzeWert(int slot, int n, double v, const Stoffwerte& soll,
                   const std::function<void(const std::string&)>& zuHoch);
};

class Profil;

// Keys "0" to "7" of section "Standard-Legende"; nullopt when key "0" cannot be read (message 33 shown).
std::optional<std::array<std::string, 8>> StandardLegende(Profil& profil);
// The same keys as they are (leading blanks removed), for the dialog that maintains them.
std::array<std::string, 8> LeseStandardLegende(Profil& profil);
// Writes all eight keys; false after a failed write (error 26 shown).
bool StandardLegendeSpeichern(const std::array<std::string, 8>& namen, Profil& profil);

// The name a legend panel shows: "mehrfach ungesättigte Fettsäuren" as "m. u. Fettsäuren".
std::string LegendenName(const std::string& name);

// The standard-legend dialog's eight panels: a click fills the next one, after the eighth the first.
struct Legendenauswahl {
    std::array<std::string, 8> panels;
    int naechstes = 0;
    void hinzufuegen(const std::string& name);
    void leeren();  // "&Legende leer"
};

// The day's totals as the chart reads them: `lesen` is asked once, on the first question.
Tagesgrafik::Tageswert TageswerteVon(std::int32_t tag,
                                     std::function<std::optional<Stoffwerte>(std::int32_t)> lesen);

// Day number of a date text as the evaluations take it: nullopt when it cannot be converted or lies
// outside the day numbers 0..99999 (error 19).
std::optional<std::int32_t> Tagesdatum(const std::string& text);

// The date text moved by `tage` days, "DD.MM.YYYY"; nullopt for an invalid date.
std::optional<std::string> AendereDatum(const std::string& datum, int tage);

}  // namespace lib
