// The few date calculations of the start-up: "dd.mm.yyyy" texts and day numbers (days since
// 30 December 1899).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/plattform.h"

namespace shell {

long Tagesnummer(const platform::Datum& d);
platform::Datum ausTagesnummer(long tage);
std::string Datumstext(const platform::Datum& d);
// "dd.mm.yyyy" (a two-digit year counts from 1900); nothing for an impossible date.
std::optional<platform::Datum> DatumLesen(std::string_view text);

}  // namespace shell
