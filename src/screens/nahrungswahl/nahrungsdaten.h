// What the food picker and the diary day need from the data and nutrition layers, as a small interface.
// By default it runs the data layer's routines; tests install fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "nutrition/gewicht.h"
#include "nutrition/inhaltsstoffe.h"
#include "platform/plattform.h"

namespace logik {

// A list control nobody sees: the data routines fill one beside the day list they build.
class OhneAnzeige final : public platform::Liste {
public:
    void leeren() override {}
    void hinzufuegen(const std::string&, std::int32_t) override {}
    int anzahl() const override { return 0; }
    std::string text(int) const override { return {}; }
    std::int32_t daten(int) const override { return 0; }
};


class AuswahlDaten {
public:
    virtual ~AuswahlDaten() = default;
    // ListeGruppen for areas 1..10 (personal catalogue when `persoenlich`), KombiGruppen for area 11.
    virtual void gruppen(platform::Maske& maske, platform::Liste& liste, int bereich, bool persoenlich) = 0;
    // LeseNahrungsmittel: the foods of group `gruppe` (list position + 1).
    virtual void nahrungsmittel(platform::Maske& maske, platform::Liste& liste, int gruppe, int bereich,
                                bool persoenlich) = 0;
    // MengeUndEinheitEintragen: standard grams per unit, count 1 and unit of the food chosen on `maske`.
    virtual void mengeUndEinheit(platform::Maske& maske, int bereich, bool persoenlich) = 0;
    // KombNahrungsmittel_Splitten: one entry per ingredient of the dish, with the dish's amounts.
    virtual std::vector<db::TagesEintrag> gerichtZerlegen(const std::string& name) = 0;

    enum class PersStatus { Gefunden, NichtGefunden, DatenbankFehlt };
    struct PersTreffer {
        PersStatus status = PersStatus::NichtGefunden;
        int bereich = 0;  // BLSINDEX of the personal record
    };
    // A food of the personal database by name in the name index of `bereich`.
    virtual PersTreffer persoenlichesNahrungsmittel(int bereich, const std::string& name) = 0;

    // BereitsGegessenes: the entries of a day with their record numbers, its weight text and note.
    // False when the person's diary files are missing (already reported).
    virtual bool tagLaden(platform::Maske& maske, std::int32_t tag, std::vector<db::TagesEintrag>& eintraege,
                          std::string& gewicht, std::string& bemerkung) = 0;
    // SpeichererDaten: marks the old and removed records deleted, appends the entries (their record
    // numbers are updated) and writes the day row. Failures raise shell::Laufzeitfehler.
    virtual void tagSpeichern(platform::Maske& maske, std::int32_t tag, db::Tagesliste& liste,
                              const std::string& gewicht, const std::string& bemerkung) = 0;
    // AbfrageGewicht for the weight curve, over a day table kept open while the reader lives.
    virtual lib::GewichtDesTages gewichte() = 0;
    // Name of the personal food database in use (status line).
    virtual std::string persoenlicheDatenbank() = 0;
    // Contents of `gramm` of a food of `bereich` (from the personal database's reference when
    // `persoenlich`), or of one portion of a dish (area 11). Nothing after a failure it has shown.
    // `fehlend` receives, for a single food, the nutrients its record leaves undetermined.
    virtual std::optional<lib::Stoffwerte> inhaltsstoffe(int bereich, bool persoenlich,
                                                         const std::string& name, double gramm,
                                                         lib::Fehlend* fehlend) = 0;
};

AuswahlDaten& auswahlDaten();
// nullptr restores the data layer.
void setzeAuswahlDaten(AuswahlDaten* daten);

}  // namespace logik
