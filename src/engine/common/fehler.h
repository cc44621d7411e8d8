// The engine's error vocabulary. Every operation reports through an `int& fehler` parameter: 0 on
// success, otherwise one of the numbers below. The engine codes (100..201) have messages of their own;
// the platform's run-time numbers (5, 7, 52..76) pass through unchanged and are described by the
// platform's standard texts. `DB_FehlerText` turns any number into its message.
#pragma once

#include <string>

namespace dbf_engine {

// Platform run-time numbers the engine reports.
inline constexpr int F_KEIN = 0;
inline constexpr int F_WIEDERHOLUNGEN = 5;      // retries after a sharing violation exhausted; bad field definition
inline constexpr int F_SPEICHER = 7;            // out of memory
inline constexpr int F_DATEINUMMER = 52;        // handle not open (bad file number)
inline constexpr int F_NICHT_GEFUNDEN = 53;     // file not found
inline constexpr int F_GERAET = 57;             // device I/O error (read or write failed)
inline constexpr int F_DATENTRAEGER_VOLL = 61;  // no space left
inline constexpr int F_ZUVIELE_DATEIEN = 67;    // no file number or OS handle left
inline constexpr int F_GESPERRT = 70;           // permission denied: region or file locked by another program
inline constexpr int F_ZUGRIFF = 75;            // path/file access error (permissions, read-only file system)

// Engine codes.
inline constexpr int F_HANDLES_GESAMT = 100;
inline constexpr int F_HANDLES_TYP = 101;
inline constexpr int F_ABGEBROCHEN = 102;
inline constexpr int F_FELDTYP = 103;  // field type not allowed (no message of its own)
inline constexpr int F_DATENTYP = 104;
inline constexpr int F_DATEIMODUS = 105;
inline constexpr int F_FELDNAME = 106;
inline constexpr int F_KEINE_FELDER = 107;
inline constexpr int F_ZUVIELE_FELDER = 108;
inline constexpr int F_NAME_VERGEBEN = 109;
inline constexpr int F_LAENGE = 110;
inline constexpr int F_DEZIMALEN = 111;
inline constexpr int F_SATZNR = 113;  // record number, DBT block number or block size
inline constexpr int F_SATZLAENGE = 114;
inline constexpr int F_DBF_KOPF = 115;
inline constexpr int F_FELDNR = 116;
inline constexpr int F_MODUS = 117;
inline constexpr int F_NDX_KOPF = 120;
inline constexpr int F_AUSDRUCK = 121;
inline constexpr int F_SCHLUESSEL_FEHLT = 122;
inline constexpr int F_INDEX_ENDE = 123;
inline constexpr int F_DOPPELT = 124;
inline constexpr int F_SCHLUESSEL_LAENGE = 125;
inline constexpr int F_DATUM = 146;
inline constexpr int F_INDEX_DEFEKT = 155;

// Sets `text` to the message of `fehler`; numbers without an engine message give
// "ERROR " + the number with its sign position + " : " + the platform's text.
void DB_FehlerText(int fehler, std::string& text);

// Convenience form for callers that want the text as a value.
std::string fehlerText(int fehler);

}  // namespace dbf_engine
