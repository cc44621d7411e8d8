#include "screens/auswertung/tagesgrafik_geometrie.h"

#include <algorithm>

#include "nutrition/inhaltsstoffe.h"

namespace logik {

// The upper marks lie close together; their labels are shifted so that they do not overlap.
const std::vector<Skalenmarke> SKALA = {
    {100, "100 %", 6}, {160, "200 %", 6}, {180, "300 %", 6}, {190, "400 %", 14}};

int TagesgrafikGeometrie::oben(double wert) const {
    const int pixel = static_cast<int>(lib::RundeGerade(std::clamp(wert, 0.0, 190.0)));
    return basis - pixel + 1;
}

void Zeichne(const lib::Tagesgrafik& grafik, const TagesgrafikGeometrie& g, platform::Zeichenflaeche& f) {
    const platform::Farbe grau{128, 128, 128};
    f.textFarbe({0, 0, 0});
    f.stift(platform::STIFT_PUNKTIERT, 1, grau);
    const int rechts = g.balkenRechts(7) + 4;
    for (const auto& m : SKALA) {
        f.bewegeZu(g.links - 4, g.basis - m.wert);
        f.linieZu(rechts, g.basis - m.wert);
        f.text(2, g.basis - m.wert - m.hoeher, m.text);
    }
    f.stift(platform::STIFT_DURCHGEHEND, 1, {0, 0, 0});
    f.bewegeZu(g.links - 4, g.basis + 1);
    f.linieZu(rechts, g.basis + 1);
    f.text(2, g.basis - 6, "0 %");
    for (int slot = 0; slot < 8; ++slot) {
        const auto& b = grafik.balken[static_cast<std::size_t>(slot)];
        const int oben = g.oben(b.wert);
        if (oben > g.basis) continue;
        f.stift(platform::STIFT_DURCHGEHEND, 1, lib::BalkenFarben[static_cast<std::size_t>(slot)]);
        for (int y = g.basis; y >= oben; --y) {
            f.bewegeZu(g.balkenLinks(slot), y);
            f.linieZu(g.balkenRechts(slot), y);
        }
    }
}

}  // namespace logik
