// Writing tables, their indexes and memo files through the engine.
#pragma once

#include <string>

#include "bestand.h"

namespace starterdaten {

// Creates (over an existing file) the table of `t` below `verzeichnis` with its records, every
// index and the memo file. Texts go in as code page 850; throws std::runtime_error naming the file,
// the step and the engine's message.
void tabelleSchreiben(const std::string& verzeichnis, const Tabelle& t);

}  // namespace starterdaten
