// Where the notes screen and the day note dialog keep the note of a day, replaceable by tests.
#pragma once

#include <cstdint>
#include <string>

namespace logik {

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

}  // namespace logik
