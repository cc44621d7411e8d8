#include "csv.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace starterdaten {

namespace {

std::vector<std::string> zerlegen(const std::string& zeile, const std::string& ort) {
    std::vector<std::string> felder;
    std::string feld;
    bool zitat = false;
    for (std::size_t i = 0; i < zeile.size(); ++i) {
        const char c = zeile[i];
        if (zitat) {
            if (c == '"' && i + 1 < zeile.size() && zeile[i + 1] == '"') {
                feld += '"';
                ++i;
            } else if (c == '"') {
                zitat = false;
            } else {
                feld += c;
            }
        } else if (c == '"' && feld.empty()) {
            zitat = true;
        } else if (c == ';') {
            felder.push_back(std::move(feld));
            feld.clear();
        } else {
            feld += c;
        }
    }
    if (zitat) throw QuellenFehler(ort + ": Anführungszeichen nicht geschlossen");
    felder.push_back(std::move(feld));
    return felder;
}

}  // namespace

std::string getrimmt(const std::string& text) {
    const auto anfang = text.find_first_not_of(" \t");
    if (anfang == std::string::npos) return {};
    const auto ende = text.find_last_not_of(" \t");
    return text.substr(anfang, ende - anfang + 1);
}

CsvTabelle CsvTabelle::lesen(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    if (!ein) throw QuellenFehler(pfad + ": Datei fehlt oder ist nicht lesbar");
    std::ostringstream text;
    text << ein.rdbuf();
    return ausText(text.str(), pfad);
}

CsvTabelle CsvTabelle::ausText(const std::string& text, const std::string& name) {
    CsvTabelle tabelle;
    tabelle.name_ = name;
    std::size_t pos = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    int nummer = 0;
    bool kopfGelesen = false;
    while (pos < text.size()) {
        auto ende = text.find('\n', pos);
        if (ende == std::string::npos) ende = text.size();
        std::string zeile = text.substr(pos, ende - pos);
        pos = ende + 1;
        ++nummer;
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        if (getrimmt(zeile).empty()) continue;
        const std::string ort = name + ":" + std::to_string(nummer);
        auto felder = zerlegen(zeile, ort);
        if (!kopfGelesen) {
            for (auto& f : felder) f = getrimmt(f);
            tabelle.kopf_ = std::move(felder);
            kopfGelesen = true;
            continue;
        }
        if (felder.size() != tabelle.kopf_.size()) {
            throw QuellenFehler(ort + ": " + std::to_string(felder.size()) + " Felder statt " +
                                std::to_string(tabelle.kopf_.size()));
        }
        tabelle.zeilen_.push_back({nummer, std::move(felder)});
    }
    if (!kopfGelesen) throw QuellenFehler(name + ": Kopfzeile fehlt");
    return tabelle;
}

std::size_t CsvTabelle::spalte(const std::string& spalte) const {
    for (std::size_t i = 0; i < kopf_.size(); ++i) {
        if (kopf_[i] == spalte) return i;
    }
    throw QuellenFehler(name_ + ": Spalte " + spalte + " fehlt");
}

std::string CsvTabelle::ort(const CsvZeile& zeile) const {
    return name_ + ":" + std::to_string(zeile.nummer);
}

double zahl(const std::string& text, const std::string& ort) {
    const std::string t = getrimmt(text);
    if (t.empty()) return 0.0;
    double wert = 0.0;
    const auto [ende, fehler] = std::from_chars(t.data(), t.data() + t.size(), wert);
    if (fehler != std::errc() || ende != t.data() + t.size()) {
        throw QuellenFehler(ort + ": \"" + t + "\" ist keine Zahl");
    }
    return wert;
}

int ganzzahl(const std::string& text, const std::string& ort) {
    const std::string t = getrimmt(text);
    int wert = 0;
    const auto [ende, fehler] = std::from_chars(t.data(), t.data() + t.size(), wert);
    if (t.empty() || fehler != std::errc() || ende != t.data() + t.size()) {
        throw QuellenFehler(ort + ": \"" + t + "\" ist keine ganze Zahl");
    }
    return wert;
}

}  // namespace starterdaten
