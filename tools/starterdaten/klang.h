// The sounds of the program directory's "wav" folder, synthesised by code as 16-bit mono PCM.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace starterdaten {

inline constexpr int ABTASTRATE = 22050;

struct Ton {
    double beginn;       // seconds
    double dauer;        // seconds
    double frequenz;     // Hz
    double lautstaerke;  // 0..1
};

// Mixes soft bell-like tones (fundamental plus two quiet overtones, short attack, exponential decay)
// into `dauer` seconds of samples.
std::vector<std::int16_t> synthetisieren(const std::vector<Ton>& toene, double dauer);

// RIFF/WAVE file: "fmt " chunk (PCM, mono, 16 bit) and "data" chunk.
std::vector<std::uint8_t> alsWav(const std::vector<std::int16_t>& proben);

// "snd1.wav" .. "snd7.wav" with their samples.
std::vector<std::pair<std::string, std::vector<std::int16_t>>> alleKlaenge();

}  // namespace starterdaten
