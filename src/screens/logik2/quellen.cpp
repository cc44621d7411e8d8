#include "screens/logik2/quellen.h"

#include "data/tagebuch.h"
#include "nutrition/meldung.h"
#include "nutrition/tabellen.h"
#include "platform/plattform.h"
#include "shell/fehler.h"

namespace logik2 {

std::optional<lib::Stoffwerte> TagestabellenSummen::lesen(std::int32_t tag) {
    auto tabelle = lib::Tagestabelle::oeffnen();
    if (!tabelle) {
        lib::ZeigeFehler(1, platform::MB_AUSRUF);
        throw shell::Laufzeitfehler(shell::AlreadyReported, "Tagestabelle");
    }
    const int status = tabelle->suche(db::TagesSchluessel(tag));
    if (status == 122 || status == 123) return std::nullopt;
    if (status != 0) throw shell::Laufzeitfehler(status, "Tagestabelle " + db::TagesSchluessel(tag));
    lib::Stoffwerte w{};
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        w[static_cast<std::size_t>(n)] = lib::Zahlwert(tabelle->feld(std::string{lib::Feldname(n)}));
    return w;
}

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

std::optional<std::int32_t> Tagesdatum(const std::string& text) {
    const auto zahl = db::LeseDatum(text);
    if (!zahl || *zahl < 0 || *zahl > 99999) return std::nullopt;
    return zahl;
}

std::optional<platform::Farbe> Listenfarbe(int schema) {
    switch (schema) {
        case 0:
            return platform::Farbe{0, 128, 128};
        case 1:
            return platform::Farbe{0, 255, 255};
        case 2:
            return platform::Farbe{255, 255, 255};
        case 3:
            return platform::Farbe{255, 255, 224};
        case 4:
            return platform::Farbe{0, 192, 192};
        default:
            return std::nullopt;
    }
}

}  // namespace logik2
