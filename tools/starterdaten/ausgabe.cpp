#include "ausgabe.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace starterdaten {

void dateiSchreiben(const std::string& pfad, const std::vector<std::uint8_t>& bytes) {
    std::ofstream aus(pfad, std::ios::binary | std::ios::trunc);
    aus.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!aus.flush()) throw std::runtime_error(pfad + ": Schreiben fehlgeschlagen");
}

std::vector<std::uint8_t> dateiLesen(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    if (!ein) throw std::runtime_error(pfad + ": Datei fehlt oder ist nicht lesbar");
    return {std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
}

}  // namespace starterdaten
