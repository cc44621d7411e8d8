// Geometry of the day chart: the eight bars of `lib::Tagesgrafik` and their scale in the chart's own
// pixels (y grows downwards). Painting only replays what `Zeichne` sends to a drawing surface.
#pragma once

#include <string>
#include <vector>

#include "nutrition/tagesauswertung.h"
#include "platform/plattform.h"

namespace logik {

// The chart's pixels are those of the background picture "Auswert2.bmp" (its axes meet at (44, 209)).
struct TagesgrafikGeometrie {
    int breite = 420;  // chart size in its own pixels
    int hoehe = 240;
    int basis = 209;        // y of 0 %
    int links = 60;         // x of the first bar's left edge
    int abstand = 44;       // from one bar's left edge to the next
    int balkenBreite = 32;  // inclusive of both edges

    int balkenLinks(int slot) const { return links + slot * abstand; }
    int balkenRechts(int slot) const { return balkenLinks(slot) + balkenBreite - 1; }
    // Top row of a bar of value `wert` (0..190 on the compressed scale); `basis` + 1 for an empty bar.
    int oben(double wert) const;
};

// The scale marks: value on the compressed scale and its label.
struct Skalenmarke {
    int wert;
    std::string text;
    int hoeher;  // the label's top above the mark
};
extern const std::vector<Skalenmarke> SKALA;

// Draws scale and bars: a bar is a stack of horizontal lines, one per pixel row, in its slot's colour.
void Zeichne(const lib::Tagesgrafik& grafik, const TagesgrafikGeometrie& g, platform::Zeichenflaeche& f);

}  // namespace logik
