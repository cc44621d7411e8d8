#include "screens/nahrungswahl/nahrungswahl.h"

#include <algorithm>

#include "screens/tagebuch/tagesliste.h"
#include "shell/zustand.h"

namespace logik {

bool MengenTasteErlaubt(const Taste& t) {
    if (t.zeichen == '\b') return true;
    if (!Ziffer(t.zeichen)) return false;
    const std::string neu = NachTaste(t);
    return std::any_of(neu.begin(), neu.end(), [](char c) { return c >= '1' && c <= '9'; });
}

std::string MengeNachVerlassen(const std::string& text) {
    std::string t = text;
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    const auto erste = t.find_first_not_of('0');
    t = erste == std::string::npos ? std::string{} : t.substr(erste);
    if (t.empty() || !std::all_of(t.begin(), t.end(), Ziffer)) return "1";
    return t;
}

bool ProduktZuHoch(long menge, long gramm) { return menge * gramm > PRODUKT_MAX; }

int MengenSchritt(int wert, int schritt, int hoechstens) { return std::clamp(wert + schritt, 1, hoechstens); }

bool Nahrungswahl::gericht() const { return bereich_ == shell::KombinationBereich; }

void Nahrungswahl::bereichWaehlen(int index) { bereich_ = index + 1; }

bool Nahrungswahl::standardmenge() const { return bereich_ >= 1 && bereich_ < shell::KombinationBereich; }

Nahrungswahl::Mengen Nahrungswahl::einfuegenMengen(int menge, int gramm) const {
    Mengen m{menge == 0 ? 1 : menge, gramm == 0 ? 1 : gramm, false};
    m.zuHoch = !gericht() && ProduktZuHoch(m.menge, m.gramm);
    return m;
}

Nahrungswahl::Einfuegung Nahrungswahl::eintraege(AuswahlDaten& daten, const std::string& name, int menge,
                                                 int gramm) const {
    Einfuegung ergebnis;
    if (gericht()) {
        for (const db::TagesEintrag& e : daten.gerichtZerlegen(name))
            ergebnis.eintraege.push_back(NeuerEintrag("", e.Name, e.Menge, e.Einheit, e.Bereich, 1));
        return ergebnis;
    }
    if (bereich_ < 1) return ergebnis;
    db::TagesEintrag e = NeuerEintrag("", name, menge, gramm, bereich_, 1);
    if (persoenlich_) {
        const auto treffer = daten.persoenlichesNahrungsmittel(bereich_, name);
        if (treffer.status == AuswahlDaten::PersStatus::DatenbankFehlt) {
            ergebnis.fehler = 1;
            return ergebnis;
        }
        if (treffer.status == AuswahlDaten::PersStatus::NichtGefunden) return ergebnis;
        e.Bereich = treffer.bereich;
        e.Quelle = 0;
    }
    ergebnis.eintraege.push_back(std::move(e));
    return ergebnis;
}

}  // namespace logik
