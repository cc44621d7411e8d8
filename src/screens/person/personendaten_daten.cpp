#include "screens/person/personendaten_daten.h"

#include "nutrition/tabellen.h"

namespace logik {
namespace {

// Gewicht.dbf, opened for each look-up so that no table stays open between commands.
class Normalgewichte final : public lib::NormalgewichtTabelle {
public:
    std::optional<std::string> norm(int groesseCm, char geschlecht) override {
        const auto tabelle = lib::GewichtTabelle::oeffnen();
        if (!tabelle) return std::nullopt;
        return tabelle->norm(groesseCm, geschlecht);
    }
};

class DatenschichtPersonendaten final : public PersonendatenDaten {
public:
    bool neueDatendatei(platform::Maske& maske, const std::string& pfad,
                        const db::Personendaten& person) override {
        return db::NeueDatendatei(maske, pfad, person);
    }
    lib::NormalgewichtTabelle& normalgewichte() override { return tabelle_; }

private:
    Normalgewichte tabelle_;
};

DatenschichtPersonendaten datenschichtPersonendaten;
PersonendatenDaten* aktuellePersonendaten = &datenschichtPersonendaten;

}  // namespace

PersonendatenDaten& personendatenDaten() { return *aktuellePersonendaten; }
void setzePersonendatenDaten(PersonendatenDaten* daten) {
    aktuellePersonendaten = daten ? daten : &datenschichtPersonendaten;
}

}  // namespace logik
