// Several files packed into one fuzz input: each part a 4-byte little-endian length followed by that
// many bytes; a missing or short part is taken as far as the input reaches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/dbf_engine.h"

inline std::vector<std::uint8_t> teil(const std::uint8_t*& p, const std::uint8_t* ende) {
    if (ende - p < 4) {
        p = ende;
        return {};
    }
    const std::size_t n = std::min<std::size_t>(dbf_engine::le32(p), static_cast<std::size_t>(ende - p - 4));
    std::vector<std::uint8_t> t(p + 4, p + 4 + n);
    p += 4 + n;
    return t;
}
