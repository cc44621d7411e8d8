// Module profile: the data layer's settings in vitanor.ini and in the personal data file.
#pragma once

#include <string>

namespace db {

// "Datenbanken"/"AktIndex": the key last given to a self-defined food; "" when missing.
std::string LeseAktIndex();
// "Datenbank"/"GeloeschteSaetze" of the personal data file in use; 0 when missing.
long LeseGeloeschteSaetzePriv();
// "Geloeschte Saetze"/"DB" + area formatted "0000" ("Kombination" for area 11); 0 when missing.
long LeseGelSaetze(int bereich);

// The key of an area's counter in "Geloeschte Saetze".
std::string GelSaetzeSchluessel(int bereich);

}  // namespace db
