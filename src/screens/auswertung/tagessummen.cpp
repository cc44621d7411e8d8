#include "screens/auswertung/tagessummen.h"

#include "data/reorganisation.h"
#include "data/tagebuch.h"
#include "engine/dbf_engine.h"
#include "nutrition/meldung.h"
#include "nutrition/tabellen.h"
#include "platform/plattform.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"

namespace logik {

std::optional<lib::Stoffwerte> TagestabellenSummen::lesen(std::int32_t tag) {
    auto tabelle = lib::Tagestabelle::oeffnen();
    if (!tabelle) {
        lib::ZeigeFehler(1, platform::MB_AUSRUF);
        throw shell::Laufzeitfehler(shell::AlreadyReported, "Tagestabelle");
    }
    const int status = tabelle->suche(db::TagesSchluessel(tag));
    if (status == 122 || status == 123) return std::nullopt;
    if (status == dbf_engine::F_SATZNR) {
        // The index points past the table's end: said as every read says it, then the diary is
        // reorganised with the table closed.
        shell::LogFile("DB", "Tagestabelle", db::TagesSchluessel(tag), status);
        shell::ShowErrorMessage(platform::MB_AUSRUF, 29);
        tabelle.reset();
        db::ReorganisiereNachLesefehler(db::TAGEBUCH, false);
        throw shell::Laufzeitfehler(shell::AlreadyReported, "Tagestabelle");
    }
    if (status != 0) throw shell::Laufzeitfehler(status, "Tagestabelle " + db::TagesSchluessel(tag));
    lib::Stoffwerte w{};
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        w[static_cast<std::size_t>(n)] = lib::Zahlwert(tabelle->feld(std::string{lib::Feldname(n)}));
    return w;
}

}  // namespace logik
