#include "klang.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace starterdaten {

namespace {

void le16(std::vector<std::uint8_t>& v, unsigned wert) {
    v.push_back(static_cast<std::uint8_t>(wert & 0xFF));
    v.push_back(static_cast<std::uint8_t>((wert >> 8) & 0xFF));
}

void le32(std::vector<std::uint8_t>& v, std::uint32_t wert) {
    le16(v, wert & 0xFFFF);
    le16(v, wert >> 16);
}

// Equal-tempered pitch: semitones from A4.
double ton(int halbtoene) { return 440.0 * std::pow(2.0, halbtoene / 12.0); }
const double C5 = ton(3), D5 = ton(5), E5 = ton(7), G5 = ton(10), A5 = ton(12), C6 = ton(15), E6 = ton(19);
const double G4 = ton(-2), A4 = ton(0);

}  // namespace

std::vector<std::int16_t> synthetisieren(const std::vector<Ton>& toene, double dauer) {
    const auto n = static_cast<std::size_t>(std::lround(dauer * ABTASTRATE));
    std::vector<double> summe(n, 0.0);
    for (const auto& t : toene) {
        const auto start = static_cast<std::size_t>(std::lround(t.beginn * ABTASTRATE));
        const auto laenge = static_cast<std::size_t>(std::lround(t.dauer * ABTASTRATE));
        for (std::size_t i = 0; i < laenge && start + i < n; ++i) {
            const double s = static_cast<double>(i) / ABTASTRATE;
            const double anschlag = std::min(1.0, s / 0.006);
            const double ausklang = std::exp(-4.0 * s / t.dauer);
            // Fade the last 10 ms to silence so no tone ends in a click.
            const double ende = std::min(1.0, static_cast<double>(laenge - i) / (0.010 * ABTASTRATE));
            const double w = 2 * std::numbers::pi * t.frequenz * s;
            const double klang = std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w);
            summe[start + i] += t.lautstaerke * anschlag * ausklang * ende * klang / 1.33;
        }
    }
    std::vector<std::int16_t> proben(n);
    std::transform(summe.begin(), summe.end(), proben.begin(), [](double x) {
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
    });
    return proben;
}

std::vector<std::uint8_t> alsWav(const std::vector<std::int16_t>& proben) {
    const auto daten = static_cast<std::uint32_t>(proben.size() * 2);
    std::vector<std::uint8_t> v;
    v.reserve(44 + daten);
    for (char c : {'R', 'I', 'F', 'F'}) v.push_back(static_cast<std::uint8_t>(c));
    le32(v, 36 + daten);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) v.push_back(static_cast<std::uint8_t>(c));
    le32(v, 16);
    le16(v, 1);  // PCM
    le16(v, 1);  // mono
    le32(v, ABTASTRATE);
    le32(v, ABTASTRATE * 2);  // bytes per second
    le16(v, 2);               // block align
    le16(v, 16);              // bits per sample
    for (char c : {'d', 'a', 't', 'a'}) v.push_back(static_cast<std::uint8_t>(c));
    le32(v, daten);
    for (std::int16_t p : proben) le16(v, static_cast<std::uint16_t>(p));
    return v;
}

std::vector<std::pair<std::string, std::vector<std::int16_t>>> alleKlaenge() {
    return {
        // Start-up, played in a loop while the program loads: a calm broken chord.
        {"snd1.wav",
         synthetisieren(
             {{0.0, 0.5, C5, 0.35}, {0.4, 0.5, E5, 0.3}, {0.8, 0.5, G5, 0.3}, {1.2, 0.55, E5, 0.25}}, 1.8)},
        // Start-up finished: a bright rising fourth.
        {"snd2.wav", synthetisieren({{0.0, 0.3, G5, 0.4}, {0.15, 0.45, C6, 0.4}}, 0.6)},
        // Search running, looped: a soft double tick.
        {"snd3.wav", synthetisieren({{0.0, 0.12, A5, 0.18}, {0.25, 0.12, E5, 0.14}}, 0.5)},
        // Search starts: a short upward blip.
        {"snd4.wav", synthetisieren({{0.0, 0.12, E5, 0.35}, {0.08, 0.2, A5, 0.35}}, 0.3)},
        // Something found: a major chord chime.
        {"snd5.wav",
         synthetisieren(
             {{0.0, 0.6, C5, 0.3}, {0.05, 0.6, E5, 0.28}, {0.1, 0.65, G5, 0.26}, {0.15, 0.6, E6, 0.1}}, 0.8)},
        // A gentle note for confirmations.
        {"snd6.wav", synthetisieren({{0.0, 0.35, D5, 0.35}}, 0.4)},
        // Nothing found: a soft falling step.
        {"snd7.wav", synthetisieren({{0.0, 0.3, A4, 0.35}, {0.22, 0.45, G4, 0.35}}, 0.7)},
    };
}

}  // namespace starterdaten
