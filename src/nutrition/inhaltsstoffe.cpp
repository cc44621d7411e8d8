#include "nutrition/inhaltsstoffe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/common/zahlen.h"
#include "nutrition/meldung.h"
#include "platform/plattform.h"

namespace lib {

namespace {
constexpr Gruppe SO = Gruppe::Sonstige, MI = Gruppe::Mineralstoffe, SP = Gruppe::Spurenelemente,
                 FV = Gruppe::FettloeslicheVitamine, WV = Gruppe::WasserloeslicheVitamine, KE = Gruppe::Keine;
}  // namespace

const std::array<Inhaltsstoff, ANZAHL_STOFFE + 1> Katalog{{
    {0, "", "", "", "", 1, KE, 0},
    {1, "Energie (Kalorien)", "", "Kalorien", "kcal", 1, SO, 2},
    {2, "Eiweiß (Protein)", "", "Protein", "g", 1000, SO, 3},
    {3, "Fett", "", "Fett", "g", 1000, SO, 4},
    {4, "Kohlenhydrate", "", "Kohle", "g", 1000, SO, 5},
    {5, "Cholesterin", "", "Cholest", "mg", 1, SO, 6},
    {6, "Ballaststoffe", "", "Ballast", "g", 1000, SO, 7},
    {7, "mehrfach ungesättigte Fettsäuren", "m. u. Fettsäuren", "FP", "g", 1000, SO, 8},
    {8, "Wasser", "", "Wasser", "ml", 1000, SO, 1},
    {9, "Calcium", "", "Calcium", "mg", 1, MI, 1},
    {10, "Magnesium", "", "Magnes", "mg", 1, MI, 2},
    {11, "Natrium", "", "Natrium", "mg", 1, MI, 3},
    {12, "Kalium", "", "Kalium", "mg", 1, MI, 4},
    {13, "Phosphor", "", "Phosphor", "mg", 1, MI, 5},
    {14, "Eisen", "", "Eisen", "mg", 1000, SP, 1},
    {15, "Fluor", "", "Fluor", "µg", 1, SP, 2},
    {16, "Jod", "", "Jod", "µg", 1, SP, 3},
    {17, "Zink", "", "Zink", "mg", 1000, SP, 4},
    {18, "Selen", "", "Selen", "µg", 1, KE, 0},
    {19, "Kupfer", "", "Kupfer", "mg", 1000, SP, 5},
    {20, "Mangan", "", "Mangan", "mg", 1000, SP, 6},
    {21, "Chrom", "", "Chrom", "mg", 1, KE, 0},
    {22, "Molybdän", "", "Moly", "mg", 1, KE, 0},
    {23, "Vitamin A (Retinol)", "", "VitA", "mg", 1000, FV, 1},
    {24, "Vitamin D (Calciferol)", "", "VitD", "µg", 1, FV, 2},
    {25, "Vitamin E (Tocopherol)", "", "VitE", "mg", 1000, FV, 3},
    {26, "Vitamin K (Phyllochinon)", "", "VitK", "µg", 1, FV, 4},
    {27, "Vitamin B1 (Thiamin)", "", "VitB1", "mg", 1000, WV, 1},
    {28, "Vitamin B2 (Riboflavin)", "", "VitB2", "mg", 1000, WV, 2},
    {29, "Niacin (Nikotinsäure)", "", "Niacin", "mg", 1000, WV, 3},
    {30, "Vitamin B6 (Pyridoxin)", "", "VitB6", "mg", 1000, WV, 4},
    {31, "Folsäure", "", "Fols", "µg", 1, WV, 5},
    {32, "Pantothensäure", "", "Pantot", "mg", 1000, WV, 6},
    {33, "Biotin", "", "Biotin", "µg", 1, WV, 7},
    {34, "Vitamin B12 (Cobalamin)", "", "VitB12", "µg", 1, WV, 8},
    {35, "Vitamin C (Ascorbinsäure)", "", "VitC", "mg", 1000, WV, 9},
    {36, "Broteinheiten", "", "Brotein", "BE", 1, SO, 9},
    {37, "Purin", "", "Purin", "mg", 1, SO, 10},
}};

const std::array<Panel, 5> Panels{{
    {Gruppe::Sonstige, "Sonstige Inhaltsstoffe"},
    {Gruppe::Mineralstoffe, "Mineralstoffe"},
    {Gruppe::Spurenelemente, "Spurenelemente"},
    {Gruppe::FettloeslicheVitamine, "Fettlösliche Vitamine"},
    {Gruppe::WasserloeslicheVitamine, "Wasserlösliche Vitamine"},
}};

db::Naehrstoffangaben Erfassungsangaben() {
    db::Naehrstoffangaben a;
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        const auto& k = Katalog[static_cast<std::size_t>(n)];
        a[static_cast<std::size_t>(n)] = {std::string(k.feld), k.divisor, std::string(k.name)};
    }
    return a;
}

std::vector<int> PanelMitglieder(Gruppe gruppe) {
    std::vector<int> nummern;
    for (const auto& s : Katalog)
        if (s.nummer > 0 && s.gruppe == gruppe) nummern.push_back(s.nummer);
    std::sort(nummern.begin(), nummern.end(), [](int a, int b) {
        return Katalog[static_cast<std::size_t>(a)].panelPosition <
               Katalog[static_cast<std::size_t>(b)].panelPosition;
    });
    return nummern;
}

std::string_view PanelTitel(Gruppe gruppe) {
    for (const auto& p : Panels)
        if (p.gruppe == gruppe) return p.titel;
    return {};
}

int InhaltsstoffNummer(std::string_view name) {
    for (const auto& s : Katalog)
        if (s.nummer > 0 && (name == s.name || (!s.kurzname.empty() && name == s.kurzname))) return s.nummer;
    return 0;
}

std::string InhaltsstoffEinheit(std::string_view name) {
    const int n = InhaltsstoffNummer(name);
    return n == 0 ? std::string{} : std::string{Katalog[static_cast<std::size_t>(n)].einheit};
}

namespace {

struct Druckname {
    std::string_view feld;
    std::string_view kurz;  // empty: unchanged
    std::string_view lang;  // empty: unchanged
};

constexpr Druckname Drucknamen[] = {
    {"Kalorien", "", "Energie (Kalorien)"},
    {"Kohle", "Kohlenhydrate", "Kohlenhydrate"},
    {"Eiweiß", "", "Eiweiß (Protein)"},
    {"Protein", "", "Eiweiß (Protein)"},
    {"Cholest", "Cholesterin", "Cholesterin"},
    {"Ballast", "Ballaststoffe", "Ballaststoffe"},
    {"FP", "m. u. Fettsäuren", "m. u. Fettsäuren"},
    {"Magnes", "Magnesium", "Magnesium"},
    {"Moly", "Molybdän", "Molybdän"},
    {"VitA", "Vitamin A", "Vitamin A (Retinol)"},
    {"VitD", "Vitamin D", "Vitamin D (Calciferol)"},
    {"VitE", "Vitamin E", "Vitamin E (Tocopherol)"},
    {"VitK", "Vitamin K", "Vitamin K (Phyllochinon)"},
    {"VitB1", "Vitamin B1", "Vitamin B1 (Thiamin)"},
    {"VitB2", "Vitamin B2", "Vitamin B2 (Riboflavin)"},
    {"VitB6", "Vitamin B6", "Vitamin B6 (Pyridoxin)"},
    {"VitB12", "Vitamin B12", "Vitamin B12 (Cobalamin)"},
    {"VitC", "Vitamin C", "Vitamin C (Ascorbinsäure)"},
    {"Niacin", "", "Niacin (Nikotinsäure)"},
    {"Fols", "Folsäure", "Folsäure"},
    {"Pantot", "Pantothensäure", "Pantothensäure"},
    {"Brotein", "Broteinheiten", "Broteinheiten"},
};

std::string_view OhneSuffix(std::string_view text) {
    text = text.substr(0, text.find('#'));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string Druckname_(std::string_view text, bool lang) {
    const auto feld = OhneSuffix(text);
    for (const auto& d : Drucknamen) {
        if (d.feld != feld) continue;
        const auto name = lang ? d.lang : d.kurz;
        return std::string{name.empty() ? feld : name};
    }
    return std::string{feld};
}

}  // namespace

std::string Stoffname(std::string_view text) { return Druckname_(text, false); }
std::string Stoffname_E(std::string_view text) { return Druckname_(text, true); }

void KommaZuPunkt(std::string& text) {
    if (const auto p = text.find(','); p != std::string::npos) text[p] = '.';
}

void PunktZuKomma(std::string& text) {
    if (const auto p = text.find('.'); p != std::string::npos) text[p] = ',';
}

double Zahlwert(std::string_view text) { return db::Zahlwert(text); }

double RundeGerade(double wert) { return std::nearbyint(wert); }

namespace {

// Digits of |wert| * 10^stellen rounded half away from zero, on the 15 significant digits a double
// holds reliably (so 0.125 and 1.005 round as they read).
std::string GerundeteZiffern(double wert, int stellen) {
    const std::string text = dbf_engine::ZahlText(std::fabs(wert), std::chars_format::scientific, 14);
    std::string ziffern;
    const char* p = text.c_str();
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') ziffern += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // wert = 0.ziffern * 10^(exponent + 1); keep exponent + 1 + stellen digits.
    const int behalten = exponent + 1 + stellen;
    if (behalten < 0) return "0";
    std::string ergebnis;
    bool aufrunden = false;
    if (behalten >= static_cast<int>(ziffern.size())) {
        ergebnis = ziffern + std::string(static_cast<std::size_t>(behalten) - ziffern.size(), '0');
    } else {
        ergebnis = ziffern.substr(0, static_cast<std::size_t>(behalten));
        aufrunden = ziffern[static_cast<std::size_t>(behalten)] >= '5';
    }
    if (aufrunden) {
        int i = static_cast<int>(ergebnis.size()) - 1;
        for (; i >= 0; --i) {
            if (ergebnis[static_cast<std::size_t>(i)] == '9') {
                ergebnis[static_cast<std::size_t>(i)] = '0';
            } else {
                ++ergebnis[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) ergebnis.insert(ergebnis.begin(), '1');
    }
    const auto erste = ergebnis.find_first_not_of('0');
    return erste == std::string::npos ? "0" : ergebnis.substr(erste);
}

}  // namespace

std::string FormatMuster(double wert, std::string_view muster) {
    const auto punkt = muster.find('.');
    const auto ganz = muster.substr(0, punkt);
    const auto bruch = punkt == std::string_view::npos ? std::string_view{} : muster.substr(punkt + 1);
    const int maxStellen = static_cast<int>(bruch.size());
    const auto letzteNull = bruch.find_last_of('0');
    const int minStellen = letzteNull == std::string_view::npos ? 0 : static_cast<int>(letzteNull) + 1;
    const int minGanz = static_cast<int>(std::count(ganz.begin(), ganz.end(), '0'));

    std::string ziffern = GerundeteZiffern(wert, maxStellen);
    if (static_cast<int>(ziffern.size()) <= maxStellen)
        ziffern.insert(0, static_cast<std::size_t>(maxStellen) + 1 - ziffern.size(), '0');
    std::string ganzteil = ziffern.substr(0, ziffern.size() - static_cast<std::size_t>(maxStellen));
    std::string bruchteil = ziffern.substr(ganzteil.size());
    while (static_cast<int>(bruchteil.size()) > minStellen && bruchteil.back() == '0') bruchteil.pop_back();
    const bool null = ganzteil.find_first_not_of('0') == std::string::npos &&
                      bruchteil.find_first_not_of('0') == std::string::npos;
    ganzteil.erase(0, ganzteil.find_first_not_of('0'));
    if (static_cast<int>(ganzteil.size()) < minGanz)
        ganzteil.insert(0, static_cast<std::size_t>(minGanz) - ganzteil.size(), '0');

    std::string text = (wert < 0 && !null) ? "-" : "";
    text += ganzteil;
    if (punkt != std::string_view::npos) text += "," + bruchteil;
    return text;
}

std::string FormatZahl(double wert) {
    std::string text;
    if (wert == std::trunc(wert) && wert < 100)
        text = FormatMuster(wert, "0.00");
    else if (wert < 1)
        text = "0" + FormatMuster(wert, ".###");
    else if (wert < 10)
        text = FormatMuster(wert, "#.###");
    else if (wert < 100)
        text = FormatMuster(wert, "##.#0");
    else if (wert < 1000)
        text = FormatMuster(wert, "###.#");
    else
        text = FormatMuster(wert, "0");
    if (!text.empty() && text.back() == ',') text.pop_back();
    return text;
}

std::string Kilojoule(double kcal) { return FormatZahl(kcal * 4.184); }

namespace {

double GespeicherterWert(const Satz& satz, int n) {
    const auto text = satz.feld(Feldname(n));
    return text ? Zahlwert(*text) : 0.0;
}

}  // namespace

std::optional<Stoffwerte> NahrungsmittelWerte(const Satz& satz, double gramm) {
    Stoffwerte werte{};
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        if (IstSpurenbereich(n)) continue;
        double v = GespeicherterWert(satz, n) / Umrechnungsfaktor(n) / 100 * gramm;
        // The whole-number conversion decides: 100.4 converts to 100 and stays as it is.
        if (const double ganz = RundeGerade(v); ganz > 100) {
            v = ganz;
            if (v > 32767) {
                Protokolliere("lib", "NahrungsmittelWerte",
                              std::string{Feldname(n)} + ": Wert: " + FormatMuster(v, "0"), 6);
                ZeigeFehler(14, platform::MB_INFORMATION);
                ZeigeFehler(49, platform::MB_STOP);
                return std::nullopt;
            }
        }
        werte[static_cast<std::size_t>(n)] = v;
    }
    return werte;
}

Fehlend NichtBestimmt(const Satz& satz) {
    Fehlend f{};
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        const auto text = satz.feld(Feldname(n));
        f[static_cast<std::size_t>(n)] = text && text->find_first_not_of(' ') == std::string::npos;
    }
    return f;
}

Stoffwerte Beitrag(const Satz& satz, double gramm) {
    Stoffwerte werte{};
    for (int n = 1; n <= ANZAHL_STOFFE; ++n)
        werte[static_cast<std::size_t>(n)] = GespeicherterWert(satz, n) / 100 * gramm / Umrechnungsfaktor(n);
    return werte;
}

std::optional<Stoffwerte> NahrungsmittelInhalt(db::NahrungsmittelSuche& suche, int bereich,
                                               const std::string& schluessel, double gramm) {
    const auto treffer = suche.sucheNachSchluessel(bereich, schluessel);
    if (treffer.status == db::NahrungsmittelSuche::Status::DatenbankFehlt) {
        ZeigeFehler(11, platform::MB_STOP);
        return std::nullopt;
    }
    if (treffer.status == db::NahrungsmittelSuche::Status::NichtGefunden) {
        ZeigeFrage(19, platform::MB_STOP);
        return std::nullopt;
    }
    return NahrungsmittelWerte(treffer.satz, gramm);
}

std::optional<Stoffwerte> PortionWerte(const db::Komponenten& komponenten, db::NahrungsmittelSuche& suche) {
    Stoffwerte summe{};
    for (const auto& k : komponenten) {
        if (k.bereich == 0) break;
        const auto treffer = suche.sucheNachSchluessel(k.bereich, k.schluessel);
        if (treffer.status == db::NahrungsmittelSuche::Status::DatenbankFehlt) {
            ZeigeFehler(11, platform::MB_STOP);
            return std::nullopt;
        }
        if (treffer.status == db::NahrungsmittelSuche::Status::NichtGefunden) {
            ZeigeFrage(19, platform::MB_STOP);
            return std::nullopt;
        }
        const auto werte = NahrungsmittelWerte(treffer.satz, RundeGerade(k.menge * k.gramm));
        if (!werte) return std::nullopt;
        for (int n = 1; n <= ANZAHL_STOFFE; ++n)
            summe[static_cast<std::size_t>(n)] += (*werte)[static_cast<std::size_t>(n)];
    }
    return summe;
}

}  // namespace lib
