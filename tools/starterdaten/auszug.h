// The BLS 4.0 extract (../shared/data/bls40-auszug.csv): the values a BLS-keyed starter food must hold.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pruefung.h"
#include "quellen.h"

namespace starterdaten {

struct BlsEintrag {
    // In the display units of the food sources; vitamin A is the extract's retinol equivalent (RE)
    // in mg. Empty: not determined in BLS 4.0, or not among the extract's components.
    std::array<std::optional<double>, ANZAHL_NAEHRSTOFFE> werte{};
    std::optional<double> alkohol;  // g per 100 g
};

using BlsAuszug = std::map<std::string, BlsEintrag>;

// Reads the extract; throws QuellenFehler when a component column or its unit is not as expected.
BlsAuszug auszugLesen(const std::string& pfad);

// Every BLS-keyed food is a code of the extract and holds its values (vitamin A converted to RAE
// with the food's retinol part: (RE + retinol) / 2); no former key is a BLS 4.0 code.
std::vector<Verstoss> auszugPruefen(const Quellen& quellen, const BlsAuszug& auszug);

}  // namespace starterdaten
