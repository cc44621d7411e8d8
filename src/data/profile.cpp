#include "data/profile.h"

#include "data/katalog.h"
#include "data/schale.h"
#include "data/text.h"

namespace db {

namespace {

// Reads one value with the profile function; empty when it returned no characters. A failure is
// reported under the module "Profile" and leaves the initial value.
std::string lese(const char* prozedur, const std::string& abschnitt, const std::string& schluessel,
                 const std::string& datei) {
    try {
        int n = 0;
        const std::string wert =
            schale::StripNull(schale::ReadProfileString(abschnitt, schluessel, "", datei, &n));
        return n == 0 ? "" : wert;
    } catch (const schale::Laufzeitfehler& f) {
        schale::LogFile("Profile", prozedur, schluessel, f.nummer());
        return "";
    }
}

}  // namespace

std::string GelSaetzeSchluessel(int bereich) {
    return bereich == KombinationBereich ? "Kombination" : "DB" + MitNullen(bereich, 4);
}

std::string LeseAktIndex() { return lese("LeseAktIndex", "Datenbanken", "AktIndex", schale::INI_DATEI); }

long LeseGeloeschteSaetzePriv() {
    return ZahlWert(
        lese("LeseGeloeschteSaetzePriv", "Datenbank", "GeloeschteSaetze", schale::AktuelleDateiPfad()));
}

long LeseGelSaetze(int bereich) {
    return ZahlWert(
        lese("LeseGelSaetze", "Geloeschte Saetze", GelSaetzeSchluessel(bereich), schale::INI_DATEI));
}

}  // namespace db
