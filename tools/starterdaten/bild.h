// A small raster canvas with anti-aliased filled shapes, written as an uncompressed 24-bit BMP.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace starterdaten {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Bild {
public:
    Bild(int breite, int hoehe, Rgb hintergrund = {255, 255, 255});

    int breite() const { return breite_; }
    int hoehe() const { return hoehe_; }
    Rgb punkt(int x, int y) const { return pixel_[static_cast<std::size_t>(y * breite_ + x)]; }
    // The part of the picture with top left corner (x, y) and the given size.
    Bild ausschnitt(int x, int y, int breite, int hoehe) const;

    // Covers every pixel whose area lies inside `innen` (sampled 4 × 4 per pixel) with `farbe`,
    // weighted by the covered share; only the box [x0, x1) × [y0, y1) is visited.
    void fuellen(const std::function<bool(double, double)>& innen, Rgb farbe, double x0, double y0, double x1,
                 double y1);

    void ellipse(double mx, double my, double rx, double ry, Rgb farbe);
    void kreis(double mx, double my, double r, Rgb farbe) { ellipse(mx, my, r, r, farbe); }
    void rechteck(double x0, double y0, double x1, double y1, Rgb farbe, double radius = 0);
    // A stroke of width `dicke` with round ends.
    void linie(double xa, double ya, double xb, double yb, double dicke, Rgb farbe);
    // Convex or concave polygon, even-odd rule.
    void vieleck(const std::vector<std::pair<double, double>>& ecken, Rgb farbe);
    // Vertical gradient over the whole picture.
    void verlauf(Rgb oben, Rgb unten);

    // The BMP file: BITMAPFILEHEADER + BITMAPINFOHEADER, rows bottom-up, padded to 4 bytes.
    std::vector<std::uint8_t> alsBmp() const;
    // An icon file with this one 24-bit image; pixels of colour `durchsichtig` are transparent.
    std::vector<std::uint8_t> alsIco(Rgb durchsichtig) const;

private:
    void mischen(int x, int y, Rgb farbe, double anteil);

    int breite_, hoehe_;
    std::vector<Rgb> pixel_;
};

}  // namespace starterdaten
