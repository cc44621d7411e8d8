// The day totals the evaluation screens read, behind a small interface so the screens can be tested
// without a person's files.
#pragma once

#include <cstdint>
#include <optional>

#include "nutrition/inhaltsstoffe.h"

namespace logik {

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

}  // namespace logik
