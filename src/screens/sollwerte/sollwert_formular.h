// The recommended-values screen as plain values: its 37 field texts, the change tracking of the energy,
// fat and carbohydrate fields, and what "&0K" does with them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nutrition/inhaltsstoffe.h"
#include "nutrition/sollwerte.h"

namespace logik {

// Digits with at most one decimal comma; nullopt for anything else (also for an empty text).
std::optional<double> Eingabezahl(const std::string& text);

// Energy and the five values derived from it: shown read-only while the calorie automatic is on.
constexpr bool EnergieAbhaengig(int n) { return n == 1 || n == 3 || n == 4 || n == 6 || n == 7 || n == 36; }

class SollwertFormular {
public:
    std::array<std::string, lib::ANZAHL_STOFFE + 1> text{};  // index = nutrient number
    bool unveraendert = true;
    int geaendert = 0;           // 1, 3 or 4: the first of these fields changed since opening or DGE
    bool kohleStandard = false;  // a standard carbohydrate amount is pending
    bool fettStandard = false;

    // Opening: FormatZahl of every value; 18, 21 and 22 stay empty.
    void laden(const lib::Stoffwerte& soll);
    // "DGE &Werte": every field from the standard values, both standard amounts pending.
    void dgeWerte(const lib::Stoffwerte& standard);
    // The user changed field n.
    void geaendertFeld(int n);

    enum class Fall { Energie, Kohlenhydrate, Fett, Speichern };
    Fall okFall(const lib::Stoffwerte& soll) const;
    // A handled case is consumed, so the next "&0K" saves instead of asking again.
    void fallErledigt();

    // The fields' values for the adjustment: a field that is no number gives the recommended value.
    lib::Stoffwerte werte(const lib::Stoffwerte& soll) const;
    // The adjustment's results into the fields; new fat and carbohydrate values count as pending.
    void anpassen(const lib::Anpassung& wahl, const lib::Stoffwerte& neu);

    struct Speicherung {
        std::vector<std::pair<int, std::string>> schluessel;  // nutrient, text with decimal point
        lib::Stoffwerte soll{};                               // the recommended values afterwards
        int fehlerFeld = 0;                                   // first field that is no number
    };
    // Every field whose text differs from FormatZahl of its value, up to the first that is no number.
    Speicherung speichern(const lib::Stoffwerte& soll) const;
};

}  // namespace logik
