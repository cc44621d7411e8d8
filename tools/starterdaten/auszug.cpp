#include "auszug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "csv.h"

namespace starterdaten {

namespace {

struct Komponente {
    const char* naehrstoff;  // column of the food sources
    const char* code;        // BLS 4.0 component
    const char* einheit;     // its unit in the extract's header
    double faktor;           // extract unit → display unit
};

// The components of the extract that are nutrients of this program; the others (kJ, sugars, starch,
// saturated and monounsaturated fatty acids, salt) have no field here.
constexpr Komponente KOMPONENTEN[] = {
    {"KALORIEN", "ENERCC", "kcal", 1}, {"PROTEIN", "PROT625", "g", 1}, {"FETT", "FAT", "g", 1},
    {"KOHLE", "CHO", "g", 1},          {"CHOLEST", "CHORL", "mg", 1},  {"BALLAST", "FIBT", "g", 1},
    {"FP", "FAPU", "g", 1},            {"WASSER", "WATER", "g", 1},    {"CALCIUM", "CA", "mg", 1},
    {"MAGNES", "MG", "mg", 1},         {"NATRIUM", "NA", "mg", 1},     {"KALIUM", "K", "mg", 1},
    {"EISEN", "FE", "mg", 1},          {"ZINK", "ZN", "mg", 1},        {"VITA", "VITA", "µg", 0.001},
    {"VITD", "VITD", "µg", 1},         {"VITE", "VITE", "mg", 1},      {"VITB12", "VITB12", "µg", 1},
    {"FOLS", "FOL", "µg", 1},          {"VITC", "VITC", "mg", 1},
};

// Values are stored with three decimals of the display unit.
constexpr double TOLERANZ = 0.0005 + 1e-9;

int naehrstoffNummer(const std::string& feld) {
    for (int n = 0; n < ANZAHL_NAEHRSTOFFE; ++n) {
        if (NAEHRSTOFFE[n].feld == feld) return n;
    }
    throw std::logic_error("unbekannter Nährstoff " + feld);
}

std::size_t spalteMitEinheit(const CsvTabelle& t, const std::string& code, const std::string& einheit) {
    const std::string kopf = code + " [" + einheit + "/100g]";
    for (std::size_t i = 0; i < t.kopf().size(); ++i) {
        if (t.kopf()[i] == kopf) return i;
    }
    throw QuellenFehler(t.name() + ": Spalte \"" + kopf + "\" fehlt");
}

std::string text(double wert) {
    char s[32];
    std::snprintf(s, sizeof s, "%.10g", wert);
    return s;
}

}  // namespace

BlsAuszug auszugLesen(const std::string& pfad) {
    const auto t = CsvTabelle::lesen(pfad);
    const std::size_t code = t.spalte("BLS Code");
    std::vector<std::pair<int, std::size_t>> spalten;
    std::vector<double> faktoren;
    for (const auto& k : KOMPONENTEN) {
        spalten.emplace_back(naehrstoffNummer(k.naehrstoff), spalteMitEinheit(t, k.code, k.einheit));
        faktoren.push_back(k.faktor);
    }
    const std::size_t alkohol = spalteMitEinheit(t, "ALC", "g");
    BlsAuszug auszug;
    for (const auto& z : t.zeilen()) {
        BlsEintrag e;
        const std::string ort = t.ort(z);
        for (std::size_t i = 0; i < spalten.size(); ++i) {
            const std::string feld = getrimmt(z.felder[spalten[i].second]);
            if (!feld.empty()) e.werte[static_cast<std::size_t>(spalten[i].first)] = zahl(feld, ort) * faktoren[i];
        }
        const std::string alk = getrimmt(z.felder[alkohol]);
        if (!alk.empty()) e.alkohol = zahl(alk, ort);
        auszug.emplace(getrimmt(z.felder[code]), e);
    }
    return auszug;
}

std::vector<Verstoss> auszugPruefen(const Quellen& q, const BlsAuszug& auszug) {
    std::vector<Verstoss> v;
    for (const auto& l : q.lebensmittel) {
        if (!blsSchluessel(l.index)) continue;
        const std::string wer = "Nahrungsmittel " + l.index + " \"" + l.name + "\" (" + l.ort + ")";
        const auto it = auszug.find(l.index);
        if (it == auszug.end()) {
            v.push_back({wer, Regel::Schluessel, "kein Code in BLS 4.0"});
            continue;
        }
        const BlsEintrag& e = it->second;
        for (int n = 0; n < ANZAHL_NAEHRSTOFFE; ++n) {
            const auto& soll = e.werte[static_cast<std::size_t>(n)];
            if (!soll) continue;
            // BLS gives retinol equivalents; the program counts retinol activity equivalents, in which
            // the carotenoids weigh half: RAE = retinol + (RE - retinol) / 2.
            const double erwartet = n == N_VITA ? (*soll + l.retinol) / 2 : *soll;
            if (n == N_VITA && l.retinol > *soll + 1e-9) {
                v.push_back({wer, Regel::VitaminA,
                             "Retinol " + text(l.retinol) + " mg über dem Retinoläquivalent " + text(*soll)});
            }
            if (std::fabs(l.werte[static_cast<std::size_t>(n)] - erwartet) > TOLERANZ) {
                v.push_back({wer, Regel::BlsWert,
                             std::string(NAEHRSTOFFE[n].feld) + " " + text(l.werte[static_cast<std::size_t>(n)]) +
                                 " statt " + text(erwartet) + " nach BLS 4.0"});
            }
        }
        // Only the drinks of the alcohol list carry alcohol here; traces elsewhere are left out.
        const bool getraenk = std::any_of(q.alkohol.begin(), q.alkohol.end(),
                                          [&](const Alkohol& a) { return a.index == l.index; });
        if (getraenk && e.alkohol && std::fabs(l.alkohol - *e.alkohol) > TOLERANZ) {
            v.push_back({wer, Regel::BlsWert,
                         "Alkohol " + text(l.alkohol) + " g statt " + text(*e.alkohol) + " g nach BLS 4.0"});
        }
    }
    for (const auto& a : q.altSchluessel) {
        if (auszug.contains(a.alt)) {
            v.push_back({"Alter Schlüssel " + a.alt + " (" + a.ort + ")", Regel::AltSchluessel,
                         "ist ein Code von BLS 4.0 und bliebe nicht eindeutig"});
        }
    }
    return v;
}

}  // namespace starterdaten
