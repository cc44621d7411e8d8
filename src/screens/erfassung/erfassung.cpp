#include "screens/erfassung/erfassung.h"

#include <cmath>

#include "data/text.h"
#include "data/pflege.h"
#include "screens/eingabe/eingabe.h"
#include "shell/text.h"

namespace logik {

std::string ErfassungswertText(double wert) {
    if (wert == std::trunc(wert)) return lib::FormatMuster(wert, "0");
    std::string text = lib::FormatMuster(wert, "0.###");
    if (!text.empty() && text.back() == ',') text.pop_back();  // 5.0001 rounds to a whole number
    return text;
}

double ErfassungswertLesen(const std::string& text) {
    std::string t = text;
    if (const auto komma = t.find(','); komma != std::string::npos) t[komma] = '.';
    return lib::Zahlwert(t);
}

bool WertTasteErlaubt(char zeichen) { return Ziffer(zeichen) || zeichen == ',' || zeichen == '\b'; }

std::string NameMitGrossbuchstabe(const std::string& eingabe) {
    const std::string_view erstes = shell::ersteZeichen(eingabe, 1);
    return shell::grossbuchstaben(erstes) + eingabe.substr(erstes.size());
}

std::string GespeicherterName(const std::string& eingabe) {
    return db::EigenerNahrungsmittelname(NameMitGrossbuchstabe(db::Trimmen(eingabe)));
}

bool Erfassung::zeileOffen(int zeile) const { return frei_ && stoff(zeile) != 0; }

int Erfassung::stoff(int zeile) const {
    if (seite_ == KEINE || zeile < 0 || zeile >= db::ERFASSUNG_ZEILEN) return 0;
    const db::Erfassungszeile& z = db::ERFASSUNGSSEITEN[static_cast<std::size_t>(seite_)].zeilen[static_cast<std::size_t>(zeile)];
    return *z.beschriftung ? z.stoff : 0;
}

void Erfassung::laden(const lib::Stoffwerte& werte) {
    werte_ = werte;
    seite_ = KEINE;
}

void Erfassung::loeschen() {
    werte_ = {};
    seite_ = KEINE;
}

void Erfassung::uebernehmen(const Zeilentexte& texte) {
    for (int z = 0; z < db::ERFASSUNG_ZEILEN; ++z)
        if (const int n = stoff(z)) werte_[static_cast<std::size_t>(n)] = ErfassungswertLesen(texte[static_cast<std::size_t>(z)]);
}

Seitenanzeige Erfassung::zeigen(int neu, const Zeilentexte& texte) {
    uebernehmen(texte);
    seite_ = neu;
    letzteSeite_ = neu;
    frei_ = true;
    return anzeige();
}

Seitenanzeige Erfassung::anzeige() const {
    Seitenanzeige a;
    for (int z = 0; z < db::ERFASSUNG_ZEILEN; ++z) {
        const int n = stoff(z);
        if (n == 0) continue;
        Erfassungsanzeige& zeile = a[static_cast<std::size_t>(z)];
        zeile.beschriftung = db::ERFASSUNGSSEITEN[static_cast<std::size_t>(seite_)].zeilen[static_cast<std::size_t>(z)].beschriftung;
        zeile.wert = ErfassungswertText(werte_[static_cast<std::size_t>(n)]);
        zeile.einheit = lib::Katalog.at(static_cast<std::size_t>(n)).einheit;
        zeile.gesperrt = !frei_;
    }
    return a;
}

}  // namespace logik
