#include "bild.h"

#include <algorithm>
#include <cmath>

namespace starterdaten {

namespace {

void le16(std::vector<std::uint8_t>& v, unsigned wert) {
    v.push_back(static_cast<std::uint8_t>(wert & 0xFF));
    v.push_back(static_cast<std::uint8_t>((wert >> 8) & 0xFF));
}

void le32(std::vector<std::uint8_t>& v, std::uint32_t wert) {
    le16(v, wert & 0xFFFF);
    le16(v, wert >> 16);
}

}  // namespace

Bild::Bild(int breite, int hoehe, Rgb hintergrund)
    : breite_(breite), hoehe_(hoehe), pixel_(static_cast<std::size_t>(breite * hoehe), hintergrund) {}

Bild Bild::ausschnitt(int x, int y, int breite, int hoehe) const {
    Bild teil(breite, hoehe);
    for (int j = 0; j < hoehe; ++j) {
        for (int i = 0; i < breite; ++i)
            teil.pixel_[static_cast<std::size_t>(j * breite + i)] = punkt(x + i, y + j);
    }
    return teil;
}

void Bild::mischen(int x, int y, Rgb farbe, double anteil) {
    if (x < 0 || y < 0 || x >= breite_ || y >= hoehe_ || anteil <= 0) return;
    Rgb& p = pixel_[static_cast<std::size_t>(y * breite_ + x)];
    auto misch = [anteil](std::uint8_t alt, std::uint8_t neu) {
        return static_cast<std::uint8_t>(std::lround(alt + (neu - alt) * anteil));
    };
    p = {misch(p.r, farbe.r), misch(p.g, farbe.g), misch(p.b, farbe.b)};
}

void Bild::fuellen(const std::function<bool(double, double)>& innen, Rgb farbe, double x0, double y0,
                   double x1, double y1) {
    constexpr int N = 4;
    const int xa = std::max(0, static_cast<int>(std::floor(x0)));
    const int ya = std::max(0, static_cast<int>(std::floor(y0)));
    const int xb = std::min(breite_, static_cast<int>(std::ceil(x1)));
    const int yb = std::min(hoehe_, static_cast<int>(std::ceil(y1)));
    for (int y = ya; y < yb; ++y) {
        for (int x = xa; x < xb; ++x) {
            int treffer = 0;
            for (int sy = 0; sy < N; ++sy) {
                for (int sx = 0; sx < N; ++sx) {
                    if (innen(x + (sx + 0.5) / N, y + (sy + 0.5) / N)) ++treffer;
                }
            }
            mischen(x, y, farbe, static_cast<double>(treffer) / (N * N));
        }
    }
}

void Bild::ellipse(double mx, double my, double rx, double ry, Rgb farbe) {
    fuellen(
        [=](double x, double y) {
            const double dx = (x - mx) / rx, dy = (y - my) / ry;
            return dx * dx + dy * dy <= 1.0;
        },
        farbe, mx - rx, my - ry, mx + rx + 1, my + ry + 1);
}

void Bild::rechteck(double x0, double y0, double x1, double y1, Rgb farbe, double radius) {
    fuellen(
        [=](double x, double y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            const double cx = std::clamp(x, x0 + radius, x1 - radius);
            const double cy = std::clamp(y, y0 + radius, y1 - radius);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        },
        farbe, x0, y0, x1 + 1, y1 + 1);
}

void Bild::linie(double xa, double ya, double xb, double yb, double dicke, Rgb farbe) {
    const double r = dicke / 2;
    const double lx = xb - xa, ly = yb - ya;
    const double l2 = std::max(1e-12, lx * lx + ly * ly);
    fuellen(
        [=](double x, double y) {
            const double t = std::clamp(((x - xa) * lx + (y - ya) * ly) / l2, 0.0, 1.0);
            const double dx = x - (xa + t * lx), dy = y - (ya + t * ly);
            return dx * dx + dy * dy <= r * r;
        },
        farbe, std::min(xa, xb) - r, std::min(ya, yb) - r, std::max(xa, xb) + r + 1,
        std::max(ya, yb) + r + 1);
}

void Bild::vieleck(const std::vector<std::pair<double, double>>& ecken, Rgb farbe) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [x, y] : ecken) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    fuellen(
        [&ecken](double x, double y) {
            bool innen = false;
            for (std::size_t i = 0, j = ecken.size() - 1; i < ecken.size(); j = i++) {
                const auto [xi, yi] = ecken[i];
                const auto [xj, yj] = ecken[j];
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) innen = !innen;
            }
            return innen;
        },
        farbe, x0, y0, x1 + 1, y1 + 1);
}

void Bild::verlauf(Rgb oben, Rgb unten) {
    for (int y = 0; y < hoehe_; ++y) {
        const double t = hoehe_ > 1 ? static_cast<double>(y) / (hoehe_ - 1) : 0.0;
        auto mix = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
        };
        const Rgb farbe{mix(oben.r, unten.r), mix(oben.g, unten.g), mix(oben.b, unten.b)};
        for (int x = 0; x < breite_; ++x) pixel_[static_cast<std::size_t>(y * breite_ + x)] = farbe;
    }
}

std::vector<std::uint8_t> Bild::alsIco(Rgb durchsichtig) const {
    // 32 bits with an alpha channel: readers that ignore the AND mask of a 24-bit icon (Qt's among
    // them) would show its background black. The mask stays for those that read only it.
    const std::uint32_t zeile = static_cast<std::uint32_t>(breite_ * 4);
    const std::uint32_t maskenZeile = static_cast<std::uint32_t>((breite_ + 31) / 32 * 4);
    const std::uint32_t bild = 40 + (zeile + maskenZeile) * static_cast<std::uint32_t>(hoehe_);
    std::vector<std::uint8_t> v;
    le16(v, 0);  // ICONDIR: reserved, type 1 = icon, one image
    le16(v, 1);
    le16(v, 1);
    v.push_back(static_cast<std::uint8_t>(breite_));  // ICONDIRENTRY
    v.push_back(static_cast<std::uint8_t>(hoehe_));
    v.push_back(0);  // no palette
    v.push_back(0);
    le16(v, 1);   // planes
    le16(v, 32);  // bits per pixel
    le32(v, bild);
    le32(v, 22);  // offset of the image
    le32(v, 40);  // BITMAPINFOHEADER; the height counts the colour rows and the mask rows
    le32(v, static_cast<std::uint32_t>(breite_));
    le32(v, static_cast<std::uint32_t>(hoehe_ * 2));
    le16(v, 1);
    le16(v, 32);
    for (int i = 0; i < 6; ++i) le32(v, 0);
    auto frei = [&](Rgb p) {
        return p.r == durchsichtig.r && p.g == durchsichtig.g && p.b == durchsichtig.b;
    };
    for (int y = hoehe_ - 1; y >= 0; --y) {
        for (int x = 0; x < breite_; ++x) {
            const bool leer = frei(punkt(x, y));
            const Rgb p = leer ? Rgb{} : punkt(x, y);
            v.push_back(p.b);
            v.push_back(p.g);
            v.push_back(p.r);
            v.push_back(leer ? 0 : 255);
        }
    }
    for (int y = hoehe_ - 1; y >= 0; --y) {
        std::vector<std::uint8_t> maske(maskenZeile, 0);
        for (int x = 0; x < breite_; ++x) {
            if (frei(punkt(x, y)))
                maske[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        v.insert(v.end(), maske.begin(), maske.end());
    }
    return v;
}

std::vector<std::uint8_t> Bild::alsBmp() const {
    const std::uint32_t zeile = static_cast<std::uint32_t>((breite_ * 3 + 3) / 4 * 4);
    const std::uint32_t daten = zeile * static_cast<std::uint32_t>(hoehe_);
    std::vector<std::uint8_t> v;
    v.reserve(54 + daten);
    v.push_back('B');
    v.push_back('M');
    le32(v, 54 + daten);  // file size
    le32(v, 0);           // reserved
    le32(v, 54);          // offset of the pixels
    le32(v, 40);          // BITMAPINFOHEADER
    le32(v, static_cast<std::uint32_t>(breite_));
    le32(v, static_cast<std::uint32_t>(hoehe_));  // positive: rows bottom-up
    le16(v, 1);                                   // planes
    le16(v, 24);                                  // bits per pixel
    le32(v, 0);                                   // no compression
    le32(v, daten);
    le32(v, 2835);  // 72 dpi
    le32(v, 2835);
    le32(v, 0);
    le32(v, 0);
    for (int y = hoehe_ - 1; y >= 0; --y) {
        for (int x = 0; x < breite_; ++x) {
            const Rgb p = punkt(x, y);
            v.push_back(p.b);
            v.push_back(p.g);
            v.push_back(p.r);
        }
        for (std::uint32_t f = static_cast<std::uint32_t>(breite_) * 3; f < zeile; ++f) v.push_back(0);
    }
    return v;
}

}  // namespace starterdaten
