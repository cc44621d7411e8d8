// The food lists of the picker in memory: every area has one group with two foods, area 11 one dish
// of two ingredients; the personal database answers with `persoenlich`.
#pragma once

#include "data/nahrungsmittel.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/tagebuch/tagesliste.h"

class PickerDaten : public logik::AuswahlDaten {
public:
    void gruppen(platform::Maske&, platform::Liste& liste, int bereich, bool pers) override {
        gruppenAufrufe.push_back({bereich, pers});
        liste.leeren();
        liste.hinzufuegen(bereich == 11 ? "Eintöpfe" : "Obst", 1);
    }
    void nahrungsmittel(platform::Maske&, platform::Liste& liste, int, int bereich, bool) override {
        liste.leeren();
        if (bereich == 11) {
            liste.hinzufuegen("Linseneintopf", 0);
            return;
        }
        liste.hinzufuegen("Apfel roh", 0);
        liste.hinzufuegen("Birne roh", 0);
    }
    void mengeUndEinheit(platform::Maske& maske, int, bool) override {
        maske.setzeFeld(db::FELD_MENGE, "125");
        maske.setzeFeld(db::FELD_ANZAHL, "1");
        maske.setzeFeld(db::FELD_EINHEIT, "Stück");
    }
    std::vector<db::TagesEintrag> gerichtZerlegen(const std::string& name) override {
        if (name != "Linseneintopf") return {};
        return {logik::NeuerEintrag("X", "Linsen getrocknet", 1, 80, 5, 0),
                logik::NeuerEintrag("X", "Möhre roh", 2, 60, 5, 0)};
    }
    PersTreffer persoenlichesNahrungsmittel(int, const std::string&) override { return persoenlich; }
    bool tagLaden(platform::Maske&, std::int32_t, std::vector<db::TagesEintrag>&, std::string&,
                  std::string&) override {
        return false;
    }
    void tagSpeichern(platform::Maske&, std::int32_t, db::Tagesliste&, const std::string&,
                      const std::string&) override {}
    lib::GewichtDesTages gewichte() override {
        return [](std::int32_t, double standard) { return standard; };
    }
    std::string persoenlicheDatenbank() override { return "Meine"; }
    std::optional<lib::Stoffwerte> inhaltsstoffe(int, bool, const std::string&, double, lib::Fehlend*) override {
        return std::nullopt;
    }

    std::vector<std::pair<int, bool>> gruppenAufrufe;
    PersTreffer persoenlich;
};
