#include "screens/nahrungswahl/inhalt.h"

#include "engine/common/zahlen.h"

namespace logik {
namespace {

struct Zeile {
    int nummer;
    const char* beschriftung;
};

struct Gruppe {
    const char* titel;
    std::vector<Zeile> zeilen;
};

// Panels and rows in the window's order; 0 stands for kilojoules.
const std::vector<Gruppe>& gruppen() {
    static const std::vector<Gruppe> g = {
        {"Energie", {{1, "Kalorien:"}, {0, "Kilojoule:"}}},
        {"Nährstoffe", {{2, "Eiweiß:"}, {3, "Fett:"}, {4, "Kohlenhydrate:"}}},
        {"Sonstige",
         {{5, "Cholesterin:"},
          {6, "Ballaststoffe:"},
          {7, "m. Fettsäuren:"},
          {8, "Wasser:"},
          {36, "Broteinheiten:"},
          {37, "Purin:"}}},
        {"Fettlösliche Vitamine",
         {{23, "Vitamin A:"}, {24, "Vitamin D:"}, {25, "Vitamin E:"}, {26, "Vitamin K:"}}},
        {"Wasserlösliche Vitamine",
         {{27, "Vitamin B1:"},
          {28, "Vitamin B2:"},
          {29, "Niacin:"},
          {30, "Vitamin B6:"},
          {31, "Folsäure:"},
          {32, "Pantothensäure:"},
          {33, "Biotin:"},
          {34, "Vitamin B12:"},
          {35, "Vitamin C:"}}},
        {"Mineralstoffe",
         {{9, "Calcium:"}, {10, "Magnesium:"}, {11, "Natrium:"}, {12, "Kalium:"}, {13, "Phosphor:"}}},
        {"Spurenelemente",
         {{14, "Eisen:"}, {15, "Fluor:"}, {16, "Jod:"}, {17, "Zink:"}, {19, "Kupfer:"}, {20, "Mangan:"}}},
    };
    return g;
}

}  // namespace

std::vector<Inhaltsgruppe> Inhaltsanzeige(const lib::Stoffwerte& werte, const lib::Fehlend& fehlend) {
    std::vector<Inhaltsgruppe> anzeige;
    for (const Gruppe& g : gruppen()) {
        Inhaltsgruppe a{g.titel, {}};
        for (const Zeile& z : g.zeilen) {
            if (z.nummer == 0) {
                a.zeilen.push_back({0, z.beschriftung, fehlend[1] ? KEINE_ANGABE : lib::Kilojoule(werte[1]), "kJ"});
                continue;
            }
            const auto n = static_cast<std::size_t>(z.nummer);
            a.zeilen.push_back({z.nummer, z.beschriftung, fehlend[n] ? KEINE_ANGABE : lib::FormatZahl(werte[n]),
                                std::string(lib::Katalog[n].einheit)});
        }
        anzeige.push_back(std::move(a));
    }
    return anzeige;
}

std::string Inhaltstitel(double gramm, const std::string& name, bool gericht) {
    std::string n = name;
    while (!n.empty() && n.back() == ' ') n.pop_back();
    if (gericht) return "Inhalt für eine Portion " + n;
    const std::string zahl = dbf_engine::ZahlText(gramm, std::chars_format::general, 15);
    return "Inhalt für " + std::string(gramm < 0 ? "" : " ") + zahl + "g " + n;
}

double Inhaltsmenge(int menge, int gramm) {
    const double produkt = static_cast<double>(menge) * gramm;
    return produkt == 0 ? 100 : produkt;
}

}  // namespace logik
