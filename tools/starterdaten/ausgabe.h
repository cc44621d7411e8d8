// Writing the program directory: plain files, and (ausgabe_tabellen.cpp) the tables through the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace starterdaten {

// Writes `bytes` to `pfad`, replacing the file; throws std::runtime_error naming the path on failure.
void dateiSchreiben(const std::string& pfad, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> dateiLesen(const std::string& pfad);

}  // namespace starterdaten
