// The own-food entry screen's rules without widgets: the values of the food being entered, the value
// page on show and its rows, the field texts and the name under which the food is stored.
#pragma once

#include <array>
#include <string>

#include "data/pflege.h"
#include "nutrition/inhaltsstoffe.h"

namespace logik {

// A value shown in a row: "0" for a whole number, else up to three decimals ("0,123").
std::string ErfassungswertText(double wert);
// A row's text as it is stored: its first "," read as the decimal point, the leading number taken
// ("1,5,2" counts as 1.5), an empty text 0.
double ErfassungswertLesen(const std::string& text);
// Value fields take the digits, "," and backspace.
bool WertTasteErlaubt(char zeichen);

// The name as the user sees it: its first character upper-cased.
std::string NameMitGrossbuchstabe(const std::string& eingabe);
// The name as the food table holds it: cut to 56 characters, trimmed, followed by " ***".
std::string GespeicherterName(const std::string& eingabe);

// One of the nine rows as a page shows it; a locked row shows nothing.
struct Erfassungsanzeige {
    std::string beschriftung;
    std::string wert;
    std::string einheit;
    bool gesperrt = true;
};
using Seitenanzeige = std::array<Erfassungsanzeige, db::ERFASSUNG_ZEILEN>;
using Zeilentexte = std::array<std::string, db::ERFASSUNG_ZEILEN>;

// The food being entered: its values per 100 g in display units (by nutrient number), the page on
// show, and whether the rows take input.
class Erfassung {
public:
    static constexpr int KEINE = -1;

    const lib::Stoffwerte& werte() const { return werte_; }
    int seite() const { return seite_; }
    int letzteSeite() const { return letzteSeite_; }
    bool frei() const { return frei_; }

    // A row that takes input: the rows are free and the page on show uses it.
    bool zeileOffen(int zeile) const;
    // The nutrient a row of the page on show stands for, 0 when none or locked.
    int stoff(int zeile) const;

    // An area was chosen: the rows are locked.
    void sperren() { frei_ = false; }
    void freigeben() { frei_ = true; }
    // The values of a clicked food; no page counts as on show.
    void laden(const lib::Stoffwerte& werte);
    // "&Werte löschen", a new name over a chosen food: all values 0, no page on show.
    void loeschen();
    // The texts of the page on show go into the values (nothing when none is on show).
    void uebernehmen(const Zeilentexte& texte);
    // Page button `neu` (0..4): takes the texts of the page on show first, frees the rows and shows `neu`.
    Seitenanzeige zeigen(int neu, const Zeilentexte& texte);
    // The page on show again, without taking its texts (after the values changed).
    Seitenanzeige anzeige() const;

private:
    lib::Stoffwerte werte_{};
    int seite_ = KEINE;
    int letzteSeite_ = 0;
    bool frei_ = false;
};

}  // namespace logik
