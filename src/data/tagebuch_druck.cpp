#include "data/tagebuch_druck.h"

#include "data/db.h"
#include "data/dateien.h"
#include "data/katalog.h"
#include "data/schale.h"
#include "data/tagebuch.h"

namespace db {

namespace {
constexpr std::size_t ZEILEN_JE_TAG = 80;
constexpr std::size_t SAETZE_JE_TAG = 2000;   // keys read per day; deleted rows do not count
constexpr int F_MAHLZEIT = 2, F_INDEX1 = 3, F_INDEX2 = 4, F_MENGE = 5, F_EINHEIT = 6;

std::string Rechts(std::string t, std::size_t breite) {
    t = Trimmen(t);
    return t.size() < breite ? std::string(breite - t.size(), ' ') + t : t;
}
}  // namespace

std::optional<std::map<std::int32_t, std::vector<GespeicherteZeile>>> TagebuchZeilen(std::int32_t von,
                                                                                    std::int32_t bis) {
    using Ergebnis = std::optional<std::map<std::int32_t, std::vector<GespeicherteZeile>>>;
    const std::string tabelle = DatenPfad(AktuelleDatenbank() + ".DBF");
    const std::string index = DatenPfad(AktuelleDatenbank() + ".NDX");
    if (!DateiVorhanden(tabelle) || !DateiVorhanden(index)) {
        schale::ShowErrorMessage(16, 1);
        return std::nullopt;
    }
    TagebuchWiederherstellen();
    return Datenroutine("Drucken", TagesSchluessel(von), Ergebnis{}, [&]() -> Ergebnis {
        TabelleOffen t(tabelle);
        IndexOffen i(index);
        std::map<std::int32_t, std::vector<GespeicherteZeile>> tage;
        std::vector<long> saetze;
        for (std::int32_t tag = von; tag <= bis; ++tag) {
            saetze.clear();
            SaetzeDatum(i.h(), TagesSchluessel(tag), saetze, SAETZE_JE_TAG);
            for (const long r : saetze) {
                if (tage.count(tag) && tage[tag].size() >= ZEILEN_JE_TAG) break;
                const std::string roh = LeseDS(t.h(), r);
                if (LeseStatus != 0 || roh.empty()) throw schale::Laufzeitfehler(schale::AlreadyReported);
                if (roh[0] == '*') continue;
                auto feld = [&](int nr) { return DatenFeld_Lesen(t.h(), nr, "", roh); };
                tage[tag].push_back({Rechts(feld(F_MENGE), 2), Rechts(feld(F_EINHEIT), 7),
                                     Trimmen(feld(F_MAHLZEIT)),
                                     static_cast<int>(ZahlWert(Trimmen(feld(F_INDEX1)))),
                                     Trimmen(feld(F_INDEX2))});
            }
        }
        return tage;
    });
}

}  // namespace db
