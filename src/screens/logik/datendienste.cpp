#include "screens/logik/datendienste.h"

#include <optional>

namespace logik {
namespace {

class OhneAuswahlDaten final : public AuswahlDaten {
public:
    void gruppen(platform::Maske&, platform::Liste& liste, int, bool) override { liste.leeren(); }
    void nahrungsmittel(platform::Maske&, platform::Liste& liste, int, int, bool) override { liste.leeren(); }
    std::vector<db::TagesEintrag> gerichtZerlegen(const std::string&) override { return {}; }
    PersTreffer persoenlichesNahrungsmittel(int, const std::string&) override { return {}; }
    bool tagLaden(platform::Maske&, std::int32_t, std::vector<db::TagesEintrag>& eintraege, std::string&,
                  std::string&) override {
        eintraege.clear();
        return true;
    }
    void tagSpeichern(platform::Maske&, std::int32_t, db::Tagesliste&, const std::string&,
                      const std::string&) override {}
    double gewichtDesTages(std::int32_t, double standard) override { return standard; }
    std::string persoenlicheDatenbank() override { return {}; }
    db::NahrungsmittelSuche* suche(bool) override { return nullptr; }
};

class OhneNormalgewichte final : public lib::NormalgewichtTabelle {
public:
    std::optional<std::string> norm(int, char) override { return std::nullopt; }
};

class OhnePersonendatenDaten final : public PersonendatenDaten {
public:
    int datenbankenErstellen(platform::Maske&, std::string&, std::string&) override { return 0; }
    lib::NormalgewichtTabelle& normalgewichte() override { return tabelle_; }
    void standardwerteZeigen(int, const std::string&, int, double) override {}

private:
    OhneNormalgewichte tabelle_;
};

OhneAuswahlDaten ohneAuswahl;
OhnePersonendatenDaten ohnePersonendaten;
AuswahlDaten* aktuelleAuswahl = &ohneAuswahl;
PersonendatenDaten* aktuellePersonendaten = &ohnePersonendaten;

}  // namespace

AuswahlDaten& auswahlDaten() { return *aktuelleAuswahl; }
PersonendatenDaten& personendatenDaten() { return *aktuellePersonendaten; }
void setzeAuswahlDaten(AuswahlDaten* daten) { aktuelleAuswahl = daten ? daten : &ohneAuswahl; }
void setzePersonendatenDaten(PersonendatenDaten* daten) {
    aktuellePersonendaten = daten ? daten : &ohnePersonendaten;
}

}  // namespace logik
