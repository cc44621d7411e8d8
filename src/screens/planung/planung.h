// Planning without widgets: the plan list (diary entries of the day marked " B", planned foods), the
// day totals kept exact under insertion and removal, the percentages of the recommended values as the
// gauges show them, and the seven slots of the user's own nutrients.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"

namespace logik {

inline constexpr std::size_t PLAN_MAX = 80;
inline constexpr double PROZENT_MAX = 150;
inline constexpr int PLAN_NAMENSBREITE = 17;
inline constexpr int STOFFPLAETZE = 7;

// Percent of the recommended value: with a recommendation of 0 it is 0 while the total is at most
// 0.0001 and 150 otherwise.
double PlanProzent(double summe, double sollwert);
// What a gauge shows: at most 150; a value that cannot be shown (overflow) shows 150, or 149 while the
// screen loads.
int Balkenwert(double prozent, bool beimLaden = false);

// The plan line of an entry: name cut or padded to 17 characters, ending " g"; diary lines " B", and
// lines taken over into today's diary "  B".
enum class Planherkunft { Geplant, Gegessen, Uebernommen };
std::string Planzeile(const db::TagesEintrag& e, Planherkunft herkunft);

class Plan {
public:
    struct Posten {
        db::TagesEintrag eintrag;
        Planherkunft herkunft = Planherkunft::Geplant;
        std::optional<lib::Stoffwerte> beitrag;  // what it added to the totals; diary lines learn it on removal
        std::string zeile;
    };

    // The stored totals of the day and its diary entries (" B").
    void starten(const lib::Stoffwerte& tageswerte, const std::vector<db::TagesEintrag>& gegessen);
    bool voll() const { return posten_.size() >= PLAN_MAX; }
    // Appends a planned food and adds its contents; false when the plan is full.
    bool hinzufuegen(const db::TagesEintrag& e, const lib::Stoffwerte& beitrag);
    // Removes line i and subtracts its contents (`beitrag` for a diary line, whose contents are in the
    // stored totals).
    void entfernen(std::size_t i, const std::optional<lib::Stoffwerte>& beitrag = std::nullopt);
    // A line taken over into the diary shown today cannot be taken over again.
    bool uebernehmbar(std::size_t i) const { return posten_.at(i).herkunft == Planherkunft::Geplant; }
    void alsUebernommen(std::size_t i);

    const std::vector<Posten>& posten() const { return posten_; }
    const lib::Stoffwerte& summen() const { return summen_; }
    double prozent(int stoff, const lib::Stoffwerte& soll) const;

private:
    std::vector<Posten> posten_;
    lib::Stoffwerte summen_{};
};

// The second gauge set: picking a nutrient fills the next of the seven slots; after the seventh the
// first again.
class Stoffplaetze {
public:
    int waehlen(int stoff);  // the slot 0..6 it went to
    int stoff(int platz) const { return plaetze_.at(static_cast<std::size_t>(platz)); }

private:
    std::array<int, STOFFPLAETZE> plaetze_{};
    int naechster_ = 0;
};

// What planning reads: the day's stored totals (nullopt for a day without any; a failed read, shown to the
// user already, raises AlreadyReported) and the contents of an entry (count x grams per unit).
class PlanDaten {
public:
    virtual ~PlanDaten() = default;
    virtual std::optional<lib::Stoffwerte> tageswerte(std::int32_t tag) = 0;
    enum class Status { Gefunden, NichtGefunden, TabelleFehlt };
    struct Beitrag {
        Status status = Status::NichtGefunden;
        lib::Stoffwerte werte{};
    };
    virtual Beitrag beitrag(const db::TagesEintrag& e) = 0;
};

PlanDaten& planDaten();
void setzePlanDaten(PlanDaten* daten);  // nullptr restores the tables

}  // namespace logik
