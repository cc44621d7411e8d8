// Memo files (.DBT) in the dBASE III format (512-byte blocks, text ended by byte 26) and the dBASE IV
// format (blocks of n x 512 bytes, each memo with an 8-byte block header). A table's memo field holds
// the number of a memo's first block as text; the caller reads that field, asks for the text, and
// after writing stores the returned block number back. The byte layout is documented in dbt.cpp.
//
// Every operation takes the memo handle `h` (a slot number, 0 = not open) and `fehler`, sets
// `fehler` to 0 or an error number of fehler.h, and never throws. Text is stored as given (bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dbf_engine {

// Open (action 0) or create (1: new, 2: over an existing file; action 3 is 117). Create: `typ` 4
// selects dBASE IV with blocks of `bloecke` x 512 bytes (at most 32), anything else dBASE III. Open:
// `typ` receives 3 or 4 and, for dBASE IV, `bloecke` the block size in units of 512. A name without
// "." gets ".DBT".
void DBT_Oeffnen(int& h, int& fehler, const std::string& name, int& typ, int& bloecke, int modus);

// Reads the memo whose first block `blocknr` (the memo field's text) names. 113 for a block number
// outside the file or before its end, a missing terminator, a bad dBASE IV block header or length.
void DBT_LeseMemo(int h, int& fehler, const std::string& blocknr, std::string& text);

// Writes `text` in place of the memo `blocknr` names when it fits there, else after the used
// blocks; `blocknr` receives the new block number text (dBASE III: right-aligned in 10 characters,
// dBASE IV: 10 digits). 105 read only; 110 for a dBASE IV text longer than 32767 bytes.
void DBT_SchreibeMemo(int h, int& fehler, std::string& blocknr, const std::string& text);

// `modus` 0 normal, 1 close also after an error, 2 close without writing the header; `h` becomes 0
// when the handle is closed.
void DBT_Schliessen(int& h, int& fehler, int modus);

// ---------------------------------------------------------------------------------------------
// For tools and integrity checks.

// Checks every memo reference (memo field texts; blank and 0 mean "no memo"): each must name a
// readable memo, and no two may share blocks. Returns one line per problem, naming the reference;
// empty when all are sound. `fehler` reports only a bad handle.
std::vector<std::string> DBT_Pruefen(int h, int& fehler, const std::vector<std::string>& verweise);

}  // namespace dbf_engine
