#include "screens/sollwerte/sollwert_formular.h"

namespace logik {

std::optional<double> Eingabezahl(const std::string& text) {
    bool ziffer = false, komma = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ziffer = true;
        else if (c == ',' && !komma)
            komma = true;
        else
            return std::nullopt;
    }
    if (!ziffer) return std::nullopt;
    std::string t = text;
    lib::KommaZuPunkt(t);
    return lib::Zahlwert(t);
}

namespace {

std::size_t i(int n) { return static_cast<std::size_t>(n); }

}  // namespace

void SollwertFormular::laden(const lib::Stoffwerte& soll) {
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        text[i(n)] = lib::IstSpurenbereich(n) ? "" : lib::FormatZahl(soll[i(n)]);
    unveraendert = true;
    geaendert = 0;
    kohleStandard = fettStandard = false;
}

void SollwertFormular::dgeWerte(const lib::Stoffwerte& standard) {
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) text[i(n)] = lib::FormatZahl(standard[i(n)]);
    unveraendert = true;
    geaendert = 0;
    kohleStandard = fettStandard = true;
}

void SollwertFormular::geaendertFeld(int n) {
    if (n != 1 && n != 3 && n != 4) return;
    if (unveraendert) {
        geaendert = n;
        unveraendert = false;
    }
    if (n == 4) kohleStandard = false;
    if (n == 3) fettStandard = false;
}

SollwertFormular::Fall SollwertFormular::okFall(const lib::Stoffwerte& soll) const {
    if (unveraendert) return Fall::Speichern;
    auto weicht = [&](int n) {
        const auto ist = Eingabezahl(text[i(n)]);
        return !ist || *ist != *Eingabezahl(lib::FormatZahl(soll[i(n)]));
    };
    if (weicht(1) || geaendert == 1) return Fall::Energie;
    if ((weicht(4) && !kohleStandard) || geaendert == 4) return Fall::Kohlenhydrate;
    if ((weicht(3) && !fettStandard) || geaendert == 3) return Fall::Fett;
    return Fall::Speichern;
}

void SollwertFormular::fallErledigt() {
    unveraendert = true;
    geaendert = 0;
}

lib::Stoffwerte SollwertFormular::werte(const lib::Stoffwerte& soll) const {
    lib::Stoffwerte w = soll;
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        if (const auto z = Eingabezahl(text[i(n)])) w[i(n)] = *z;
    return w;
}

void SollwertFormular::anpassen(const lib::Anpassung& wahl, const lib::Stoffwerte& neu) {
    const std::pair<bool, int> felder[] = {
        {wahl.fett, 3}, {wahl.kohle, 4}, {wahl.ballast, 6}, {wahl.fp, 7}, {wahl.brotein, 36}};
    for (const auto& [an, n] : felder)
        if (an) text[i(n)] = lib::FormatZahl(neu[i(n)]);
    if (wahl.fett) fettStandard = true;
    if (wahl.kohle) kohleStandard = true;
}

SollwertFormular::Speicherung SollwertFormular::speichern(const lib::Stoffwerte& soll) const {
    Speicherung s;
    s.soll = soll;
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) {
        if (text[i(n)] == lib::FormatZahl(soll[i(n)])) continue;
        // The range elements' fields cannot be edited: their value stays as computed.
        if (lib::IstSpurenbereich(n)) continue;
        const auto wert = Eingabezahl(text[i(n)]);
        if (!wert) {
            s.fehlerFeld = n;
            return s;
        }
        s.soll[i(n)] = *wert;
        std::string t = text[i(n)];
        lib::KommaZuPunkt(t);
        s.schluessel.emplace_back(n, t);
    }
    return s;
}

}  // namespace logik
