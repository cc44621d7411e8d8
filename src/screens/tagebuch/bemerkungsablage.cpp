#include "screens/tagebuch/bemerkungsablage.h"

#include "data/tagebuch.h"
#include "shell/fehler.h"

namespace logik {
namespace {

// The diary's routines report their own failures; the caller's failure path then shows nothing more.
class TagebuchBemerkungen final : public Bemerkungsablage {
public:
    std::string lesen(std::int32_t tag) override { return db::LeseBemerkungGewicht(tag).bemerkung; }
    void speichern(std::int32_t tag, const std::string& text) override {
        if (!db::Bemerkung_Speichern(tag, text))
            throw shell::Laufzeitfehler(shell::AlreadyReported, "Bemerkung_Speichern");
    }
    void loeschen(std::int32_t tag) override {
        if (!db::LoescheBemerkung(tag))
            throw shell::Laufzeitfehler(shell::AlreadyReported, "LoescheBemerkung");
    }
};

Bemerkungsablage* eingesetzt = nullptr;

}  // namespace

Bemerkungsablage& bemerkungen() {
    static TagebuchBemerkungen tagebuch;
    return eingesetzt ? *eingesetzt : tagebuch;
}

void setzeBemerkungen(Bemerkungsablage* ablage) { eingesetzt = ablage; }

}  // namespace logik
