// What the evaluation, notes and weight screens read and write, behind small interfaces so the
// screens can be tested without a person's files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "nutrition/inhaltsstoffe.h"
#include "nutrition/sollwerte.h"
#include "platform/plattform.h"

namespace logik2 {

// The 37 totals of a day from the day table; nullopt when the day has no record.
class Tagessummen {
public:
    virtual ~Tagessummen() = default;
    virtual std::optional<lib::Stoffwerte> lesen(std::int32_t tag) = 0;
};

// The day table of the current data file. A missing table shows error 1 and raises AlreadyReported.
class TagestabellenSummen final : public Tagessummen {
public:
    std::optional<lib::Stoffwerte> lesen(std::int32_t tag) override;
};

// The note of a day.
class Bemerkungsablage {
public:
    virtual ~Bemerkungsablage() = default;
    virtual std::string lesen(std::int32_t tag) = 0;
    virtual void speichern(std::int32_t tag, const std::string& text) = 0;
    virtual void loeschen(std::int32_t tag) = 0;
};

// The current data file's notes; replaced by tests.
Bemerkungsablage& bemerkungen();
void setzeBemerkungen(Bemerkungsablage* ablage);  // nullptr: the diary's own

// Day number of a date text for the screens: nullopt when it cannot be converted or lies outside the
// day numbers 0..99999 (error 19).
std::optional<std::int32_t> Tagesdatum(const std::string& text);

// Background of lists and date fields for the list colour scheme of the settings; nullopt leaves the
// control's own colour.
std::optional<platform::Farbe> Listenfarbe(int schema);

}  // namespace logik2
