// The food picker's rules without widgets: which area and source it shows, the count and grams fields,
// and the entries a chosen food or dish gives. The food selection, combination, planning and personal
// database screens share them; the host decides what an inserted entry becomes.
#pragma once

#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "screens/eingabe/eingabe.h"
#include "screens/nahrungswahl/nahrungsdaten.h"

namespace logik {

inline constexpr int BEREICHE = 11;  // area buttons 1..11; 11 holds the dishes
inline constexpr int MENGE_MAX = 99;
inline constexpr int EINHEIT_MAX = 9999;
inline constexpr long PRODUKT_MAX = 99999;  // count x grams per unit of one entry

// Count and grams fields: digits and backspace; a digit that would leave the value 0 is refused.
bool MengenTasteErlaubt(const Taste& t);
// On leaving: leading zeros go, an empty or zero value becomes "1".
std::string MengeNachVerlassen(const std::string& text);
// Count x grams per unit above the limit (error 14).
bool ProduktZuHoch(long menge, long gramm);
// A spin step of a count or grams field, kept within 1..hoechstens.
int MengenSchritt(int wert, int schritt, int hoechstens);

class Nahrungswahl {
public:
    explicit Nahrungswahl(bool persoenlich = false) : persoenlich_(persoenlich) {}

    int bereich() const { return bereich_; }  // 1..11; 0 until an area is chosen
    bool persoenlich() const { return persoenlich_; }
    bool gericht() const;

    // Area button `index` (0..10) was pressed; released, no area is shown.
    void bereichWaehlen(int index);
    void bereichLoesen() { bereich_ = 0; }
    // Dishes bring their own amounts: the count and grams fields serve the other areas.
    bool mengenfelderAktiv() const { return !gericht(); }
    // The source button: the pressed area button pops out, the lists stay until the next area.
    void quelleWaehlen(bool persoenlich) { persoenlich_ = persoenlich; }
    // Groups, foods and contents come from the personal database (never for dishes).
    bool ausPersoenlicher() const { return persoenlich_ && !gericht(); }
    // A chosen food puts its standard amount into the fields (areas 1..10).
    bool standardmenge() const;

    // "&Einfügen -->": a count or grams of 0 becomes 1; `zuHoch` when their product is over the limit
    // (error 14; dishes ignore the disabled fields).
    struct Mengen {
        int menge = 1;
        int gramm = 1;
        bool zuHoch = false;
    };
    Mengen einfuegenMengen(int menge, int gramm) const;

    // The entries the food `name` gives with these amounts, or the ingredients of the dish `name`; no
    // meal yet. A personal food takes the area of the BLS food it refers to. `fehler` is 1 when the
    // personal database is missing; a personal food that is not found gives nothing.
    struct Einfuegung {
        std::vector<db::TagesEintrag> eintraege;
        int fehler = 0;
    };
    Einfuegung eintraege(AuswahlDaten& daten, const std::string& name, int menge, int gramm) const;

private:
    int bereich_ = 0;
    bool persoenlich_;
};

}  // namespace logik
