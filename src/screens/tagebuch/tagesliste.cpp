#include "screens/tagebuch/tagesliste.h"

namespace logik {

std::string Mahlzeitcode(const std::string& mahlzeit) { return mahlzeit.substr(0, 1); }

db::TagesEintrag NeuerEintrag(const std::string& mahlzeitcode, const std::string& name, int menge,
                              double gramm, int bereich, int quelle) {
    db::TagesEintrag e;
    e.Mahlzeit = mahlzeitcode;
    e.Name = name;
    e.Menge = menge;
    e.Einheit = gramm;
    e.Bereich = bereich;
    e.Quelle = quelle;
    e.SatzNr = 0;
    e.Anzeige = db::Anzeigezeile(menge, gramm, name);
    return e;
}

std::string Listenzeile(const db::TagesEintrag& e, bool alleMahlzeiten) {
    return alleMahlzeiten ? e.Anzeige + e.Mahlzeit : e.Anzeige;
}

std::vector<std::size_t> SichtbareEintraege(const db::Tagesliste& liste, bool alleMahlzeiten,
                                            const std::string& mahlzeitcode) {
    std::vector<std::size_t> positionen;
    for (std::size_t i = 0; i < liste.eintraege.size(); ++i)
        if (alleMahlzeiten || liste.eintraege[i].Mahlzeit == mahlzeitcode) positionen.push_back(i);
    return positionen;
}

}  // namespace logik
