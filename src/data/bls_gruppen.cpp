// Where BLS 4.0 foods go: area by main group letter with subgroup exceptions, and the German names of
// the subgroups (letter + second place of the code). Names stay within the 35 characters of UNTERGRU,
// use only characters of code page 850 and are unique within each area ("andere" carries its group).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "data/bls_import.h"

namespace db::bls {

namespace {

struct Hauptgruppe {
    char buchstabe;
    int bereich;
    std::array<const char*, 10> namen;  // subgroup 0..9
};

// clang-format off
constexpr Hauptgruppe HAUPTGRUPPEN[] = {
    {'B', 7, {"Brot, anderes", "Vollkornbrot", "Brot (Grau-, Schwarz-, Mischbrot)", "Weißbrot, Feinbrot",
              "Vollkornbrötchen", "Brötchen", "Knäckebrot", "Spezialbrote und -brötchen", "Broterzeugnisse",
              "Fertiggerichte auf Brotbasis"}},
    {'C', 7, {"Cerealien, andere", "Getreide", "Mehl", "Spezielle Getreide", "Spezielle Getreidemehle",
              "Getreideerzeugnisse", "Fertiggerichte Getreide-/Mehlbasis", "Fertiggerichte spezielle Getreide",
              "Fertiggerichte auf Maisbasis", "Fertiggerichte auf Reisbasis"}},
    {'D', 7, {"Backwaren, andere", "Obstkuchen", "Obsttorten", "Torten", "Kuchen",
              "Kuchen/Torten aus besonderen Teigen", "Kleingebäck aus besonderen Teigen",
              "Kleingebäck, Plätzchen, Kekse", "Backwarenerzeugnisse", "Fertiggerichte auf Backwarenbasis"}},
    {'E', 4, {"Eier und Teigwaren, andere", "Eier", "Eiererzeugnisse", "Fertiggerichte auf Eibasis", "Teigwaren",
              "Vollkornteigwaren", "Teigwaren besonderer Art", "Vollkornteigwaren besonderer Art",
              "Teigwarenerzeugnisse", "Fertiggerichte auf Teigwarenbasis"}},
    {'F', 6, {"Obst, anderes", "Kernobst", "Steinobst", "Beerenobst", "Wildfrüchte", "Südfrüchte",
              "Zitrusfrüchte", "Obst, Untergruppe 7", "Obsterzeugnisse", "Fertiggerichte auf Obstbasis"}},
    {'G', 5, {"Gemüse, anderes", "Salatgemüse", "Blattgemüse", "Kohlgemüse", "Sprossen- und Lauchgemüse",
              "Fruchtgemüse", "Wurzel- und Knollengemüse", "Hülsenfruchtgemüse, unreif", "Gemüseerzeugnisse",
              "Fertiggerichte auf Gemüsebasis"}},
    {'H', 5, {"Hülsenfrüchte, Nüsse, andere", "Nüsse", "Anderes Schalenobst", "Kerne", "Ölsamen", "Ölfrüchte",
              "Sprossen, Keime", "Hülsenfrüchte, reif", "Nuss- und Ölsamenerzeugnisse", "Hülsenfruchtgerichte"}},
    {'K', 5, {"Kartoffeln, Pilze, andere", "Kartoffeln", "Kartoffelerzeugnisse",
              "Fertiggerichte auf Kartoffelbasis", "Stärkereiche Pflanzenteile", "Erzeugnisse aus Stärkepflanzen",
              "Fertiggerichte aus Stärkepflanzen", "Zucht- und Wildpilze", "Pilzerzeugnisse",
              "Fertiggerichte auf Pilzbasis"}},
    {'M', 3, {"Milchprodukte, andere", "Milch und Sauermilch", "Milchmischerzeugnisse", "Hartkäse", "Schnittkäse",
              "Schnittkäse, halbfest", "Weichkäse", "Frisch-, Sauermilch-, Schmelzkäse",
              "Milch- und Käseerzeugnisse", "Milch- und Käsegerichte"}},
    {'N', 8, {"Alkoholfreie Getränke, andere", "Mineral- und Trinkwasser", "Fruchtsaftgetränke",
              "Brausen, Limonaden", "Kaffee", "Kaffeeersatz", "Tee", "Früchte- und Kräutertee",
              "Getränkeerzeugnisse", "Mischgetränke"}},
    {'P', 8, {"Alkoholische Getränke, andere", "Bier", "Wein", "Weinähnliche Getränke, Schaumwein", "Likörwein",
              "Likör", "Branntwein aus Wein", "Spirituosen", "Alkoholische Erzeugnisse", "Cocktails"}},
    {'Q', 4, {"Fette und Öle, andere", "Pflanzenöle, unter 30 % Linolsäure", "Pflanzenöle, 30-60 % Linolsäure",
              "Pflanzenöle, über 60 % Linolsäure", "Margarine", "Pflanzliche Fette", "Butter", "Tierische Öle",
              "Tierische Fette", "Ölsoßen, Mayonnaisen"}},
    {'R', 4, {"Würzmittel und Zutaten, andere", "Würzmittel", "Gewürze", "Essenzen, Aromastoffe",
              "Back-, Gelier-, Dickungsmittel", "Organische Säuren", "Konservierungsstoffe",
              "Vitamin- und Mineralstoffpräparate", "Brühwürfel, Fleischextrakt", "Rezeptzutaten"}},
    {'S', 9, {"Süßwaren, andere", "Zucker, Honig, süße Aufstriche", "Speiseeis", "Zuckerwaren, Bonbons",
              "Marzipan, Lakritz, Krokant, Nougat", "Schokolade", "Schokoladenwaren, Pralinen",
              "Kakao, Kakaogetränke", "Süßwarenerzeugnisse", "Fertiggerichte auf Süßwarenbasis"}},
    {'T', 1, {"Fische, andere", "Heringe, Makrelen, Thunfische", "Dorschartige", "Plattfische", "Lachsfische",
              "Karpfenfische", "Barschartige", "Krebs- und Muscheltiere", "Fischerzeugnisse",
              "Fertiggerichte auf Fischbasis"}},
    {'U', 2, {"Fleisch, anderes", "Rindfleisch, Stücke", "Rindfleisch, Schnitte", "Kalbfleisch, Stücke",
              "Kalbfleisch, Schnitte", "Schweinefleisch, Stücke", "Schweinefleisch, Schnitte",
              "Hammel- und Lammfleisch, Stücke", "Hammel- und Lammfleisch, Schnitte",
              "Fertiggerichte auf Fleischbasis"}},
    {'V', 2, {"Wild, Geflügel, Innereien, andere", "Pferd, Ziege, Kaninchen", "Haarwild", "Federwild", "Geflügel",
              "Innereien von Haus- und Nutztieren", "Innereien von Wild und Geflügel",
              "Wild und Geflügel, Untergruppe 7", "Tierische Erzeugnisse", "Fertiggerichte mit Wild, Geflügel"}},
    {'W', 2, {"Fleisch- und Wurstwaren, andere", "Rohwurst", "Brühwurst", "Kochwurst", "Speck, Schinken",
              "Fleischwaren", "Pökelwaren", "Wurstwaren, Untergruppe 7", "Fleischwarenerzeugnisse",
              "Fertiggerichte auf Wurstbasis"}},
    {'X', 10, {"Belegte Brote, Toasts, Frühstück", "Salate, gegart", "Salate, roh", "Soßen", "Suppen",
               "Gemüsebeilagen", "Kartoffelgerichte", "Nudel- und Teigwarengerichte", "Reisgerichte",
               "Getreide-, Mehl-, Milchspeisen"}},
    {'Y', 10, {"Würstchen, Hackfleischgerichte", "Gerichte mit Rind", "Gerichte mit Kalb", "Gerichte mit Schwein",
               "Gerichte mit Hammel und Lamm", "Gerichte mit Wild und Geflügel", "Fischgerichte",
               "Eier-, Quark-, Käsegerichte", "Süßspeisen, Desserts", "Schnellgerichte, Eis"}},
};

// Subgroups that belong to another area than their letter: dishes to "Fertiggerichte", eggs and butter
// to the dairy area, nuts and seeds to fruit, sauces and pasta dishes to "Nudeln und Soßen", desserts
// to sweets.
struct Ausnahme {
    const char* untergruppe;
    int bereich;
};
constexpr Ausnahme AUSNAHMEN[] = {
    {"T9", 10}, {"U9", 10}, {"V9", 10}, {"W9", 10}, {"M9", 10}, {"E1", 3},  {"E2", 3},  {"E3", 10},
    {"E9", 10}, {"Q6", 3},  {"G9", 10}, {"K3", 10}, {"K6", 10}, {"K9", 10}, {"H1", 6},  {"H2", 6},
    {"H3", 6},  {"H4", 6},  {"H5", 6},  {"H8", 6},  {"H9", 10}, {"F9", 10}, {"B9", 10}, {"C6", 10},
    {"C7", 10}, {"C8", 10}, {"C9", 10}, {"D9", 10}, {"S9", 10}, {"X3", 4},  {"X7", 4},  {"Y8", 9},
};
// clang-format on

const Hauptgruppe* hauptgruppe(char b) {
    for (const auto& h : HAUPTGRUPPEN)
        if (h.buchstabe == b) return &h;
    return nullptr;
}

}  // namespace

std::string Untergruppe(std::string_view code) {
    if (code.empty()) return "";
    const char zweite = code.size() > 1 && code[1] >= '0' && code[1] <= '9' ? code[1] : '0';
    return std::string{code[0], zweite};
}

int BereichFuer(std::string_view code) {
    const std::string ug = Untergruppe(code);
    if (ug.empty()) return 10;
    for (const auto& a : AUSNAHMEN)
        if (ug == a.untergruppe) return a.bereich;
    const Hauptgruppe* h = hauptgruppe(ug[0]);
    // A letter BLS 4.0 does not use: with the composite dishes, where anything fits.
    return h ? h->bereich : 10;
}

std::string UntergruppenName(std::string_view ug) {
    const Hauptgruppe* h = ug.size() == 2 ? hauptgruppe(ug[0]) : nullptr;
    if (!h) return "BLS-Gruppe " + std::string(ug);
    return h->namen[static_cast<std::size_t>(ug[1] - '0')];
}

}  // namespace db::bls
