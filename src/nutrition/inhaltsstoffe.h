// The 37 nutrients: one table with number, names, field, unit, divisor and screen panel, and the
// helpers that translate between these forms and format nutrient amounts for display.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/komponenten.h"
#include "data/pflege.h"
#include "data/tagebuch.h"

namespace lib {

constexpr int ANZAHL_STOFFE = 37;

enum class Gruppe {
    Keine,
    Sonstige,
    Mineralstoffe,
    Spurenelemente,
    FettloeslicheVitamine,
    WasserloeslicheVitamine
};

struct Inhaltsstoff {
    int nummer;
    std::string_view name;      // display name
    std::string_view kurzname;  // short form, empty when the nutrient has none
    std::string_view feld;      // field name in food tables, day records and the reference table
    std::string_view einheit;
    int divisor;  // stored value / divisor = display unit
    Gruppe gruppe;
    int panelPosition;  // order inside its panel, 0 for no panel
};

// Indexed by nutrient number; element 0 is "no nutrient".
extern const std::array<Inhaltsstoff, ANZAHL_STOFFE + 1> Katalog;

// Per-nutrient values indexed 1..37 (element 0 unused).
using Stoffwerte = std::array<double, ANZAHL_STOFFE + 1>;

inline std::string_view Feldname(int n) { return Katalog.at(static_cast<std::size_t>(n)).feld; }
inline int Umrechnungsfaktor(int n) { return Katalog.at(static_cast<std::size_t>(n)).divisor; }

// Field, factor and display name of every nutrient, as the storing of an own food takes them.
db::Naehrstoffangaben Erfassungsangaben();

// Selenium, chromium and molybdenum: ranges with an upper value, left out of a single food's contents.
constexpr bool IstSpurenbereich(int n) { return n == 18 || n == 21 || n == 22; }

struct Panel {
    Gruppe gruppe;
    std::string_view titel;
};
extern const std::array<Panel, 5> Panels;

// Nutrient numbers of a panel in panel order.
std::vector<int> PanelMitglieder(Gruppe gruppe);
std::string_view PanelTitel(Gruppe gruppe);

int InhaltsstoffNummer(std::string_view name);
std::string InhaltsstoffEinheit(std::string_view name);
std::string Stoffname(std::string_view text);
std::string Stoffname_E(std::string_view text);

void KommaZuPunkt(std::string& text);
void PunktZuKomma(std::string& text);

// Number at the start of a text as the original's numeric conversion reads it: leading blanks, a sign,
// digits and one decimal point; anything else ends the number; no number at all is 0.
double Zahlwert(std::string_view text);

// Half to the even neighbour, as a conversion of a double to a whole number.
double RundeGerade(double wert);

// Numeric picture formatting of the German locale (decimal comma): "0", "0.00", ".###", "#.###",
// "##.#0", "###.#", "0.##", "##.0", "#####0.00#"; halves round away from zero.
std::string FormatMuster(double wert, std::string_view muster);

std::string FormatZahl(double wert);

// kJ shown beside a kcal value.
std::string Kilojoule(double kcal);

using Satz = db::Satz;
using FeldSatz = db::FeldSatz;
using db::GleicherName;

// Contents of `gramm` of a food; nullopt after a value too large to show (already reported).
std::optional<Stoffwerte> NahrungsmittelWerte(const Satz& satz, double gramm);

// Nutrients the food's record holds no value for (a blank field: "not determined", as an imported
// BLS 4.0 food stores it); they count as 0 in every sum, and the contents window says "k. A.".
using Fehlend = std::array<bool, ANZAHL_STOFFE + 1>;
Fehlend NichtBestimmt(const Satz& satz);

// Contents without rounding and with all 37 nutrients, as the day totals sum them.
Stoffwerte Beitrag(const Satz& satz, double gramm);

// Contents of `gramm` of the food with `schluessel` in area `bereich` (the nutrient contents window):
// nullopt after "Datenbank nicht vorhanden !", "Datensatz konnte nicht gefunden werden!" or a value too
// large, each shown.
std::optional<Stoffwerte> NahrungsmittelInhalt(db::NahrungsmittelSuche& suche, int bereich,
                                               const std::string& schluessel, double gramm);

// Contents of one portion of a dish: its components in stored order up to the first without an area,
// each amount rounded to whole grams and computed as for a single food. nullopt after a failure
// (already shown: a missing table, a missing component, a value too large).
std::optional<Stoffwerte> PortionWerte(const db::Komponenten& komponenten, db::NahrungsmittelSuche& suche);

}  // namespace lib
