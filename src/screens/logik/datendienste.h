// What the person data and food selection screens need from the data and nutrition layers, as two
// small interfaces. The program installs implementations over the data layer's routines; tests
// install fakes. Until something is installed, quiet defaults answer with empty lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "nutrition/gewicht.h"
#include "platform/plattform.h"

namespace logik {

class AuswahlDaten {
public:
    virtual ~AuswahlDaten() = default;
    // ListeGruppen for areas 1..10 (personal catalogue when `persoenlich`), KombiGruppen for area 11.
    virtual void gruppen(platform::Maske& maske, platform::Liste& liste, int bereich, bool persoenlich) = 0;
    // LeseNahrungsmittel: the foods of group `gruppe` (list position + 1).
    virtual void nahrungsmittel(platform::Maske& maske, platform::Liste& liste, int gruppe, int bereich,
                                bool persoenlich) = 0;
    // KombNahrungsmittel_Splitten: one entry per ingredient of the dish, with the dish's amounts.
    virtual std::vector<db::TagesEintrag> gerichtZerlegen(const std::string& name) = 0;

    enum class PersStatus { Gefunden, NichtGefunden, DatenbankFehlt };
    struct PersTreffer {
        PersStatus status = PersStatus::NichtGefunden;
        int bereich = 0;   // BLSINDEX of the personal record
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
    // AbfrageGewicht for the weight curve.
    virtual double gewichtDesTages(std::int32_t tag, double standard) = 0;
    // Name of the personal food database in use (status line).
    virtual std::string persoenlicheDatenbank() = 0;
    // Food records for the nutrient contents window; nullptr when unavailable.
    virtual db::NahrungsmittelSuche* suche(bool persoenlich) = 0;
};

class PersonendatenDaten {
public:
    virtual ~PersonendatenDaten() = default;
    // DB_ERSTELLEN for `tagebuchName` (it may pick another free name and then changes it): diary and day
    // tables and a personal database copied from the template, whose number it stores in `persDbNr`.
    // Returns 0, or 61 when the disk is full. Other failures raise shell::Laufzeitfehler.
    virtual int datenbankenErstellen(platform::Maske& maske, std::string& tagebuchName, std::string& persDbNr) = 0;
    // The normal-weight table Gewicht.dbf of the weight assessment.
    virtual lib::NormalgewichtTabelle& normalgewichte() = 0;
    // The standard daily requirement screen for the entered data (activity 1..4, sex "1"/"2").
    virtual void standardwerteZeigen(int taetigkeit, const std::string& geschlecht, int alter, double gewicht) = 0;
};

AuswahlDaten& auswahlDaten();
PersonendatenDaten& personendatenDaten();
// nullptr restores the quiet default.
void setzeAuswahlDaten(AuswahlDaten* daten);
void setzePersonendatenDaten(PersonendatenDaten* daten);

}  // namespace logik
