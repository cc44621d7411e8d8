// What the data layer hands the shell at start: the catalogue, the personal catalogue of a data file
// being loaded and the reorganisations the start-up runs.
#pragma once

#include <string>

namespace db {

// Registers the data layer's start-up hooks with the shell.
void DatenHooksAnmelden();

// The data layer's part of loading a data file, after the shell has read "Datenbank" and "PersDB":
// fills the personal catalogue and AktuellePersDB. A diary name that is not eight digits or a number
// that is not five digits would put foreign paths into the catalogue: such a file is refused with
// error 38, and the diary name and personal catalogue are cleared so that no routine touches files
// on its behalf.
bool PersDBKatalogFuellen(const std::string& persDbNummer);

}  // namespace db
