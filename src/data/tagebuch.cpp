#include "data/tagebuch.h"

#include <algorithm>
#include <cmath>

namespace db {

namespace {

// Code points of a UTF-8 text, each as its bytes.
std::vector<std::string> Zeichen(const std::string& text) {
    std::vector<std::string> z;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        z.push_back(text.substr(i, n));
        i += n;
    }
    return z;
}

std::string Verbinden(const std::vector<std::string>& z, std::size_t von, std::size_t bis) {
    std::string s;
    for (std::size_t i = von; i < bis && i < z.size(); ++i) s += z[i];
    return s;
}

std::string OhneEndBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Ganzzahltext(double wert) {
    if (wert == std::trunc(wert) && std::fabs(wert) < 1e15)
        return std::to_string(static_cast<long long>(wert));
    char puffer[40];
    std::snprintf(puffer, sizeof puffer, "%.15g", wert);
    std::string t = puffer;
    if (const auto p = t.find('.'); p != std::string::npos) t[p] = ',';
    return t;
}

std::string Rechtsbuendig(const std::string& text, std::size_t breite) {
    const auto n = Zeichen(text).size();
    return n >= breite ? text : std::string(breite - n, ' ') + text;
}

// Numeric picture without decimals and without a leading zero ("###", "#####").
std::string OhneNull(double wert) {
    const double r = std::round(wert);
    return r == 0 ? std::string{} : Ganzzahltext(r);
}

// "#####0.00#": two to three decimals, half away from zero.
std::string ZweiBisDrei(double wert) {
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.3f", std::round(wert * 1000) / 1000);
    std::string t = puffer;
    if (t.back() == '0') t.pop_back();
    if (const auto p = t.find('.'); p != std::string::npos) t[p] = ',';
    return t;
}

}  // namespace

bool Tagesliste::hinzufuegen(TagesEintrag e) {
    if (eintraege.size() >= kapazitaet) return false;
    eintraege.push_back(std::move(e));
    return true;
}

void Tagesliste::entfernen(std::size_t index, std::int32_t tageszahl) {
    if (index >= eintraege.size()) return;
    if (eintraege[index].SatzNr != 0)
        entfernt.push_back({eintraege[index].SatzNr, static_cast<double>(tageszahl)});
    eintraege.erase(eintraege.begin() + static_cast<std::ptrdiff_t>(index));
}

void Tagesliste::allesEntfernen(std::int32_t tageszahl) {
    while (!eintraege.empty()) entfernen(eintraege.size() - 1, tageszahl);
}

std::string Name_20(const std::string& text, int breite) {
    if (text.empty()) return text;
    const auto b = static_cast<std::size_t>(std::max(breite, 0));
    std::string t = text;
    auto z = Zeichen(OhneEndBlanks(t));
    if (t.rfind("Vitamin", 0) == 0 && z.size() > b) t = "Vit." + Verbinden(z, 8, z.size()) + "    ";
    z = Zeichen(OhneEndBlanks(t));
    if (z.size() > b) {
        if (b == 0) return {};
        return Verbinden(z, 0, b - 1) + ".";
    }
    return Verbinden(z, 0, z.size()) + std::string(b - z.size(), ' ');
}

std::string Anzeigezeile(int menge, double einheit, const std::string& name, int namensbreite) {
    std::string m = std::to_string(menge);
    if (m.size() == 1) m += " ";
    return m + " " + Name_20(name, namensbreite) + " a " + Rechtsbuendig(Ganzzahltext(einheit), 4) + " g ";
}

double GewichtAusText(const std::string& text, double standard) {
    std::string t = text;
    if (Zahlwert(t) == 0) t = Ganzzahltext(standard);
    const auto komma = t.find(',');
    if (komma != std::string::npos) {
        const double ganz = static_cast<double>(detail::GanzzahlAmAnfang(t.substr(0, komma)));
        const char z = komma + 1 < t.size() ? t[komma + 1] : '0';
        return ganz + (z >= '0' && z <= '9' ? (z - '0') / 10.0 : 0.0);
    }
    return Zahlwert(t);
}

std::string Monatskuerzel(int monat) {
    static const char* const namen[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    return monat >= 1 && monat <= 12 ? namen[monat - 1] : "";
}

std::vector<std::string> VorkommenZeilen(std::vector<Vorkommen> gruppen, const std::string& einheit) {
    std::stable_sort(gruppen.begin(), gruppen.end(),
                     [](const Vorkommen& a, const Vorkommen& b) { return a.menge > b.menge; });
    std::vector<std::string> zeilen;
    for (const auto& g : gruppen) {
        auto name = Zeichen(g.name);
        std::string n45 = Verbinden(name, 0, 45);
        if (name.size() < 45) n45 += std::string(45 - name.size(), ' ');
        zeilen.push_back(Rechtsbuendig(OhneNull(g.anzahl), 4) + "    " + n45 + "  " +
                         Rechtsbuendig(OhneNull(g.gramm), 12) + " g  " +
                         Rechtsbuendig(ZweiBisDrei(g.menge), 9) + " " + einheit);
    }
    return zeilen;
}

}  // namespace db
