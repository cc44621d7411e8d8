#include "screens/auswertung/tagessummen.h"

#include "data/tagebuch.h"
#include "nutrition/meldung.h"
#include "nutrition/tabellen.h"
#include "platform/plattform.h"
#include "shell/fehler.h"

namespace logik {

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

}  // namespace logik
