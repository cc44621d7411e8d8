#include "bilder.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace starterdaten {

namespace {

constexpr Rgb WEISS{255, 255, 255}, SCHWARZ{40, 40, 40}, GRAU{150, 150, 150}, HELLGRAU{222, 222, 222};
constexpr Rgb BLAU{60, 120, 200}, HELLBLAU{170, 205, 240}, ROT{215, 60, 50}, GRUEN{70, 160, 70};
constexpr Rgb HELLGRUEN{150, 210, 120}, ORANGE{240, 140, 40}, GELB{245, 205, 60}, BRAUN{150, 95, 50};
constexpr Rgb HELLBRAUN{215, 165, 100}, HAUT{240, 200, 165}, ROSA{235, 130, 170}, VIOLETT{140, 90, 190};

// Each area picture is drawn into a 23 × 23 box whose top left corner is (x, y).
using Zeichner = std::function<void(Bild&, double x, double y)>;

const Zeichner BEREICHE[11] = {
    [](Bild& b, double x, double y) {  // Fisch
        b.vieleck({{x + 3, y + 6}, {x + 8, y + 11.5}, {x + 3, y + 17}}, BLAU);
        b.ellipse(x + 13, y + 11.5, 8, 5, BLAU);
        b.kreis(x + 17, y + 10.5, 1.2, WEISS);
    },
    [](Bild& b, double x, double y) {  // Fleisch
        b.linie(x + 6, y + 17, x + 11, y + 12, 3, HELLGRAU);
        b.kreis(x + 4.5, y + 17, 2, HELLGRAU);
        b.kreis(x + 6, y + 18.5, 2, HELLGRAU);
        b.ellipse(x + 14, y + 9, 7, 6, BRAUN);
    },
    [](Bild& b, double x, double y) {  // Milchprodukte
        b.rechteck(x + 7, y + 8, x + 16, y + 21, WEISS, 2);
        b.rechteck(x + 9, y + 3, x + 14, y + 8, WEISS);
        b.rechteck(x + 7, y + 12, x + 16, y + 16, HELLBLAU);
        b.linie(x + 7, y + 8, x + 16, y + 8, 1, GRAU);
    },
    [](Bild& b, double x, double y) {  // Nudeln und Soßen
        b.vieleck({{x + 2, y + 11}, {x + 21, y + 11}, {x + 17, y + 20}, {x + 6, y + 20}}, WEISS);
        for (int i = 0; i < 4; ++i) b.linie(x + 5 + 4 * i, y + 10, x + 7 + 4 * i, y + 4, 1.5, GELB);
        b.ellipse(x + 11.5, y + 11, 7, 2, ROT);
    },
    [](Bild& b, double x, double y) {  // Gemüse
        b.vieleck({{x + 6, y + 6}, {x + 12, y + 6}, {x + 17, y + 21}}, ORANGE);
        b.linie(x + 9, y + 6, x + 6, y + 1, 2, GRUEN);
        b.linie(x + 9, y + 6, x + 12, y + 1, 2, GRUEN);
    },
    [](Bild& b, double x, double y) {  // Obst
        b.kreis(x + 9, y + 13, 6.5, ROT);
        b.kreis(x + 14, y + 13, 6.5, ROT);
        b.linie(x + 11.5, y + 7, x + 12.5, y + 2, 1.5, BRAUN);
        b.ellipse(x + 16, y + 4, 3, 1.5, GRUEN);
    },
    [](Bild& b, double x, double y) {  // Brot und Mehlspeisen
        b.ellipse(x + 11.5, y + 13, 10, 6.5, HELLBRAUN);
        for (int i = 0; i < 3; ++i) b.linie(x + 7 + 4.5 * i, y + 10, x + 9 + 4.5 * i, y + 14, 1, BRAUN);
    },
    [](Bild& b, double x, double y) {  // Getränke
        b.vieleck({{x + 5, y + 3}, {x + 18, y + 3}, {x + 16, y + 21}, {x + 7, y + 21}}, HELLBLAU);
        b.vieleck({{x + 5.8, y + 9}, {x + 17.2, y + 9}, {x + 16, y + 21}, {x + 7, y + 21}}, BLAU);
        b.linie(x + 14, y + 1, x + 12, y + 12, 1.5, ROT);
    },
    [](Bild& b, double x, double y) {  // Süßigkeiten
        b.vieleck({{x + 1, y + 7}, {x + 6, y + 11.5}, {x + 1, y + 16}}, ROSA);
        b.vieleck({{x + 22, y + 7}, {x + 17, y + 11.5}, {x + 22, y + 16}}, ROSA);
        b.ellipse(x + 11.5, y + 11.5, 6.5, 5, VIOLETT);
        b.linie(x + 9, y + 8, x + 12, y + 15, 1.3, ROSA);
    },
    [](Bild& b, double x, double y) {  // Fertiggerichte
        b.kreis(x + 11.5, y + 12, 9.5, GRAU);
        b.kreis(x + 11.5, y + 12, 8.5, WEISS);
        b.kreis(x + 9, y + 10, 3, ORANGE);
        b.kreis(x + 14.5, y + 14, 3, GRUEN);
        b.kreis(x + 14, y + 8.5, 2, BRAUN);
    },
    [](Bild& b, double x, double y) {  // Kombinationen (Gerichte)
        b.rechteck(x + 3, y + 9, x + 20, y + 20, GRAU, 3);
        b.rechteck(x + 1, y + 10, x + 22, y + 12, SCHWARZ, 1);
        b.rechteck(x + 9, y + 6, x + 14, y + 8, SCHWARZ, 1);
        b.linie(x + 8, y + 4, x + 8, y + 1, 1, HELLGRAU);
        b.linie(x + 15, y + 4, x + 15, y + 1, 1, HELLGRAU);
    },
};

void taetigkeit(Bild& b, double x, double y, int stufe) {
    // One bar more per activity level, like a signal gauge.
    for (int i = 0; i < 4; ++i) {
        const double h = 4 + 4 * i;
        b.rechteck(x + 2 + 5 * i, y + 21 - h, x + 5.5 + 5 * i, y + 21, i < stufe ? GRUEN : HELLGRAU, 1);
    }
}

void figur(Bild& b, double x, double y, double massstab, bool weiblich) {
    const double s = massstab;
    b.kreis(x + 11.5, y + 5, 3.5, HAUT);
    if (weiblich) {
        b.ellipse(x + 11.5, y + 3.5, 4, 2.5, BRAUN);
        b.vieleck({{x + 11.5 - 3 * s, y + 9},
                   {x + 11.5 + 3 * s, y + 9},
                   {x + 11.5 + 6 * s, y + 19},
                   {x + 11.5 - 6 * s, y + 19}},
                  ROSA);
    } else {
        b.rechteck(x + 11.5 - 4 * s, y + 9, x + 11.5 + 4 * s, y + 15, BLAU, 2);
        b.rechteck(x + 11.5 - 3.5 * s, y + 15, x + 11.5 + 3.5 * s, y + 21, SCHWARZ, 1);
    }
}

Bild leiste() {
    Bild b(ZELLEN * ZELLE_RASTER + 2, ZELLE_GROESSE + 2, {192, 192, 192});
    auto zelle = [](int k) { return static_cast<double>(k * ZELLE_RASTER + 2); };
    for (int k = 0; k < 11; ++k) BEREICHE[k](b, zelle(k), 1);
    // Personal database: a card box; the standard database is the same with a book look.
    b.rechteck(zelle(Z_QUELLE) + 3, 8, zelle(Z_QUELLE) + 20, 21, HELLBRAUN, 2);
    b.rechteck(zelle(Z_QUELLE) + 6, 3, zelle(Z_QUELLE) + 17, 12, WEISS, 1);
    b.kreis(zelle(Z_QUELLE) + 11.5, 15, 2, BRAUN);
    // Printer.
    b.rechteck(zelle(Z_DRUCKEN) + 6, 3, zelle(Z_DRUCKEN) + 17, 10, WEISS);
    b.rechteck(zelle(Z_DRUCKEN) + 2, 9, zelle(Z_DRUCKEN) + 21, 18, GRAU, 2);
    b.rechteck(zelle(Z_DRUCKEN) + 6, 15, zelle(Z_DRUCKEN) + 17, 21, WEISS);
    b.kreis(zelle(Z_DRUCKEN) + 18, 12, 1, GRUEN);
    figur(b, zelle(Z_MAENNLICH), 1, 1.0, false);
    figur(b, zelle(Z_WEIBLICH), 1, 1.0, true);
    for (int stufe = 1; stufe <= 4; ++stufe) taetigkeit(b, zelle(Z_TAETIGKEIT + stufe - 1), 1, stufe);
    // Save to file: a floppy disk.
    b.rechteck(zelle(Z_DATEI) + 3, 3, zelle(Z_DATEI) + 20, 21, BLAU, 2);
    b.rechteck(zelle(Z_DATEI) + 7, 3, zelle(Z_DATEI) + 16, 9, HELLGRAU);
    b.rechteck(zelle(Z_DATEI) + 6, 13, zelle(Z_DATEI) + 17, 21, WEISS, 1);
    return b;
}

// Figures of the weight classes: the body widens from class 1 to 5, the ground turns from blue
// over green (normal) to red.
Bild gewichtsfigur(int klasse, bool weiblich) {
    static constexpr Rgb BODEN[5] = {
        {120, 170, 230}, {120, 200, 120}, {230, 210, 90}, {240, 160, 70}, {225, 80, 70}};
    Bild b(64, 96, {250, 250, 245});
    b.ellipse(32, 88, 24, 5, BODEN[klasse - 1]);
    const double breite = 6 + 3.2 * klasse;
    b.kreis(32, 18, 10, HAUT);
    if (weiblich) {
        b.ellipse(32, 13, 11, 7, BRAUN);
        b.ellipse(22, 22, 3, 7, BRAUN);
        b.ellipse(42, 22, 3, 7, BRAUN);
        b.linie(32 - breite * 0.6, 36, 32 - breite * 0.6 - 6, 56, 5, HAUT);
        b.linie(32 + breite * 0.6, 36, 32 + breite * 0.6 + 6, 56, 5, HAUT);
        b.vieleck({{32 - breite * 0.7, 30},
                   {32 + breite * 0.7, 30},
                   {32 + breite * 1.3, 68},
                   {32 - breite * 1.3, 68}},
                  ROSA);
        b.linie(26, 68, 26, 86, 5, HAUT);
        b.linie(38, 68, 38, 86, 5, HAUT);
    } else {
        b.ellipse(32, 11, 9, 4, BRAUN);
        b.linie(32 - breite, 34, 32 - breite - 5, 58, 6, HAUT);
        b.linie(32 + breite, 34, 32 + breite + 5, 58, 6, HAUT);
        b.rechteck(32 - breite, 30, 32 + breite, 60, BLAU, 6);
        b.rechteck(32 - breite * 0.8, 58, 31, 86, SCHWARZ, 2);
        b.rechteck(33, 58, 32 + breite * 0.8, 86, SCHWARZ, 2);
    }
    b.kreis(28.5, 18, 1.2, SCHWARZ);
    b.kreis(35.5, 18, 1.2, SCHWARZ);
    b.linie(29, 23, 35, 23, 1.2, ROT);
    return b;
}

Bild hintergrund() {
    Bild b(800, 600);
    b.verlauf({236, 246, 236}, {200, 228, 205});
    // Soft leaves and fruit along the lower edge, far from where the screens sit.
    for (int i = 0; i < 9; ++i) {
        const double x = 50 + i * 90, y = 560 - (i % 3) * 18;
        b.ellipse(x, y, 38, 16, i % 2 ? Rgb{175, 215, 170} : Rgb{160, 205, 160});
    }
    b.kreis(690, 470, 42, {235, 150, 140});
    b.kreis(745, 495, 32, {245, 200, 120});
    b.linie(690, 428, 698, 405, 5, {150, 110, 80});
    b.ellipse(712, 410, 16, 7, {150, 200, 130});
    b.kreis(640, 515, 26, {200, 170, 215});
    return b;
}

// One-pixel scale lines, from x0 to x1 (y0 to y1) inclusive.
void pixelzeile(Bild& b, int x0, int x1, int y, Rgb farbe) { b.rechteck(x0, y, x1 + 1, y + 1, farbe); }
void pixelspalte(Bild& b, int x, int y0, int y1, Rgb farbe) { b.rechteck(x, y0, x + 1, y1 + 1, farbe); }

// Chart area of the weight curve: the curve runs from x 19 to 249 and y 5 to 50.
Bild gewichtsdiagramm() {
    Bild b(256, 56, WEISS);
    for (int y = 5; y <= 50; y += 15) pixelzeile(b, 19, 249, y, HELLGRAU);
    for (int x = 19; x <= 249; x += 46) pixelspalte(b, x, 5, 50, HELLGRAU);
    pixelspalte(b, 18, 4, 51, GRAU);
    pixelzeile(b, 18, 250, 51, GRAU);
    return b;
}

// The evaluations' compressed percentage scale: linear to 120 %, then half, a fifth and a tenth.
double skaliert(double p) {
    if (p >= 300) return 120 + (p - 300) / 10 + 60;
    if (p >= 200) return 120 + (p - 200) / 5 + 40;
    if (p >= 120) return 120 + (p - 120) / 2;
    return p;
}

// Background of a bar or curve chart with its origin at (44, 209); `marken` are the percentages
// drawn as scale lines.
Bild skala(int breite, std::initializer_list<int> marken) {
    Bild b(breite, 240, WEISS);
    for (int m : marken) {
        const double y = 209 - skaliert(m);
        pixelzeile(b, 44, breite - 6, static_cast<int>(y), m == 100 ? Rgb{120, 190, 120} : HELLGRAU);
        pixelzeile(b, 36, 43, static_cast<int>(y), GRAU);
    }
    pixelspalte(b, 43, 10, 209, GRAU);
    pixelzeile(b, 43, breite - 6, 209, GRAU);
    return b;
}

Bild schalter(bool gedrueckt) {
    Bild b(40, 24, {192, 192, 192});
    b.rechteck(2, 4, 37, 20, gedrueckt ? BLAU : HELLGRAU, 8);
    b.kreis(gedrueckt ? 29 : 10, 12, 6, WEISS);
    return b;
}

Bild muelleimer(bool offen) {
    Bild b(32, 32, SYMBOL_GRUND);
    b.vieleck({{8, 11}, {24, 11}, {22, 29}, {10, 29}}, GRAU);
    for (int i = 0; i < 3; ++i) b.linie(12.5 + 3.5 * i, 14, 13 + 3 * i, 26, 1.2, HELLGRAU);
    if (offen) {
        b.linie(8, 8, 22, 2, 2.5, SCHWARZ);
        b.linie(13, 5, 14, 3, 2, SCHWARZ);
    } else {
        b.rechteck(6, 8, 26, 10, SCHWARZ, 1);
        b.rechteck(13, 5, 19, 7, SCHWARZ, 1);
    }
    return b;
}

Bild haken() {
    Bild b(32, 32, SYMBOL_GRUND);
    b.linie(6, 17, 13, 24, 4, GRUEN);
    b.linie(13, 24, 26, 8, 4, GRUEN);
    return b;
}

Bild zeiger() {
    Bild b(32, 32, SYMBOL_GRUND);
    b.vieleck({{6, 4}, {6, 26}, {12, 20}, {17, 29}, {21, 27}, {16, 18}, {24, 18}}, SCHWARZ);
    b.vieleck({{8, 9}, {8, 21}, {12.5, 17}, {17.5, 26}, {18.5, 25.5}, {13.5, 16.5}, {19, 16.5}}, WEISS);
    return b;
}

Bild verboten() {
    Bild b(32, 32, SYMBOL_GRUND);
    b.kreis(16, 16, 13, ROT);
    b.kreis(16, 16, 9.5, WEISS);
    b.linie(9.5, 22.5, 22.5, 9.5, 3.5, ROT);
    return b;
}

}  // namespace

std::vector<std::pair<std::string, Bild>> alleSymbole() {
    std::vector<std::pair<std::string, Bild>> symbole;
    symbole.emplace_back("trash01.ico", muelleimer(false));
    symbole.emplace_back("trash02.ico", muelleimer(true));
    symbole.emplace_back("checkmrk.ico", haken());
    symbole.emplace_back("point02.ico", zeiger());
    symbole.emplace_back("misc06.ico", verboten());
    return symbole;
}

std::vector<std::pair<std::string, Bild>> alleBilder() {
    std::vector<std::pair<std::string, Bild>> bilder;
    bilder.emplace_back("Hintergr.bmp", hintergrund());
    bilder.emplace_back("gewicht.bmp", gewichtsdiagramm());
    for (int k = 1; k <= 5; ++k) {
        bilder.emplace_back("G_MEN" + std::to_string(k) + ".bmp", gewichtsfigur(k, false));
        bilder.emplace_back("G_WMEN" + std::to_string(k) + ".bmp", gewichtsfigur(k, true));
    }
    // The strip, and each of its cells as a picture of its own.
    const Bild streifen = leiste();
    auto zelle = [&streifen](int k) {
        return streifen.ausschnitt(k * ZELLE_RASTER + 2, 1, ZELLE_GROESSE, ZELLE_GROESSE);
    };
    for (int k = 0; k < 11; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "bereich%02d.bmp", k + 1);
        bilder.emplace_back(name, zelle(k));
    }
    bilder.emplace_back("quelle.bmp", zelle(Z_QUELLE));
    bilder.emplace_back("drucken.bmp", zelle(Z_DRUCKEN));
    bilder.emplace_back("maennlich.bmp", zelle(Z_MAENNLICH));
    bilder.emplace_back("weiblich.bmp", zelle(Z_WEIBLICH));
    for (int stufe = 1; stufe <= 4; ++stufe) {
        bilder.emplace_back("taetigkeit" + std::to_string(stufe) + ".bmp", zelle(Z_TAETIGKEIT + stufe - 1));
    }
    bilder.emplace_back("datei.bmp", zelle(Z_DATEI));
    bilder.emplace_back("leiste.bmp", streifen);
    bilder.emplace_back("Auswert2.bmp", skala(420, {100, 200, 300, 400}));
    bilder.emplace_back("auswert1.bmp", skala(620, {100, 120, 200, 300, 400}));
    bilder.emplace_back("graf1.bmp", schalter(false));
    bilder.emplace_back("graf1_d.bmp", schalter(true));
    return bilder;
}

}  // namespace starterdaten
