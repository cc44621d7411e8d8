// Text in the engine's files is code page 850 (the DOS "OEM" set); text in memory is UTF-8.
#pragma once

#include <string>

namespace dbf_engine {

// Converts `text` in place: with `nachAnsi` from code page 850 to UTF-8, otherwise from UTF-8 to
// code page 850, where a character the code page cannot hold (or a byte that is not valid UTF-8)
// becomes "?". Returns the number of characters so replaced (always 0 towards UTF-8).
int DB_Zeichensatz(bool nachAnsi, std::string& text);

std::string nachUtf8(std::string cp850);
std::string nachCp850(std::string utf8);

}  // namespace dbf_engine
