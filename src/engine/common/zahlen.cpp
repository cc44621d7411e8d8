#include "engine/common/zahlen.h"

namespace dbf_engine {

std::string ZahlText(double wert, std::chars_format format, int stellen) {
    char puffer[400];  // "%.15f" of the largest double needs 325
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert, format, stellen);
    return r.ec == std::errc() ? std::string(puffer, r.ptr) : std::string("0");
}

double ZahlLesen(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) return 0;
    bool minus = false;
    if (text[i] == '+' || text[i] == '-') minus = text[i++] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0;  // from_chars takes a "-"
    double wert = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), wert);
    if (r.ec != std::errc()) return 0;
    return minus ? -wert : wert;
}

}  // namespace dbf_engine
