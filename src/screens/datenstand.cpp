#include "screens/datenstand.h"

namespace screens {

Datenstand& Datenstand::instanz() {
    static Datenstand d;
    return d;
}

void Datenstand::nahrungsmittel(int bereich, bool persoenlich, const std::string& geloescht) {
    emit instanz().nahrungsmittelGeaendert(bereich, persoenlich, QString::fromStdString(geloescht));
}

void Datenstand::gruppen(int bereich, bool persoenlich, const std::string& geloescht) {
    emit instanz().gruppenGeaendert(bereich, persoenlich, QString::fromStdString(geloescht));
}

void Datenstand::persoenlicheDatenbank(const std::string& name) {
    emit instanz().persoenlicheDatenbankGewechselt(QString::fromStdString(name));
}

void Datenstand::persoenlicheDatenbanken() { emit instanz().persoenlicheDatenbankenGeaendert(); }

}  // namespace screens
