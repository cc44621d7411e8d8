// dBASE III compatible tables (.DBF): open/create, field definitions, records as one raw string or as
// field values, truncation, header information, close. The byte layout and the write path's
// invariants are documented at the top of dbf.cpp.
//
// Every operation takes the table handle `h` (a slot number, 0 = not open) and `fehler` first
// (except DBF_Anlegen), sets `fehler` to 0 or an error number of fehler.h, and never throws. Text is
// stored as given by the caller (code page 850, see DB_Zeichensatz); lengths are bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/engine.h"

namespace dbf_engine {

// The 32-byte file header as held in memory.
struct DBF_Kopf {
    std::uint8_t version = 0;                 // 3, 0x83, 0x8B; also 0x63, 0x43 on reading
    std::array<std::uint8_t, 3> aenderung{};  // last update: year mod 100, month, day
    std::int32_t anzahlSaetze = 0;
    std::uint16_t kopfLaenge = 0;
    std::uint16_t satzLaenge = 0;
    std::array<std::uint8_t, 2> reserviert{};
    std::uint8_t transaktion = 0;
    std::uint8_t verschluesselung = 0;
    std::array<std::uint8_t, 12> mehrplatz{};
    std::uint8_t indexFlag = 0;
    std::array<std::uint8_t, 3> reserviert2{};
};

struct FeldDef {
    char typ = 0;      // C N F D L M
    std::string name;  // 10 characters, NUL padded
    int laenge = 0;
    int dezimalen = 0;
    int position = 0;  // 1-based position in the record string; 1 is the deletion byte
};

struct DBF_Handle {
    DBF_Kopf kopf;
    bool aufgeschoben = false;
    int modus = 0;
    std::string name;
    int version = 0;
    int dateinummer = -1;  // -1: slot free
    int anzahlFelder = 0;
    bool sperren = false;
    bool geaendert = false;
    bool nurLesen = false;

    std::vector<FeldDef> felder;  // FeldDef(1..anzahlFelder); element 0 unused
    std::unique_ptr<Datei> datei;
    // Read-ahead over the records of a handle that does not lock (a locking handle reads each record
    // from the file); dropped whenever a handle of this program writes the file.
    std::vector<std::uint8_t> fenster;
    std::size_t fensterGueltig = 0;  // bytes of `fenster` read from the file at `fensterStart`
    std::uint64_t fensterStart = 0;
    std::int32_t naechsterSatz =
        0;  // the record after the one read last: reads that follow it are sequential
    // Records a deferred handle appended but has not yet written: one write for many, always before
    // the header that counts them. `kopf.anzahlSaetze` counts only records in the file.
    std::string anhang;
    std::int32_t anhangAnzahl = 0;
};

// Open (action 0, 3) or create (action 1, 2) a table; `version` in: 3 or 4 for a new table, out: 3
// or 4 (0 when action 3 met an unknown version byte). A name without "." gets ".DBF".
void DBF_Oeffnen(int& h, int& fehler, const std::string& name, int& version, int modus);

// Adds or replaces field `feldnr` (0: the field of that name, or a new one) in memory.
void DBF_FeldDefinieren(int h, int& fehler, int& feldnr, const std::string& name, const std::string& typ,
                        int laenge, int dezimalen);

// Writes descriptors and header of a new table (record count 0).
void DBF_StrukturSchreiben(int h, int& fehler);

// Creates a table in one call from field definitions such as "C(10,NAME)", "NUMERIC(5,GEWICHT,1)",
// "DATE(GEBURT)"; `felder` holds the definitions of fields 1..n in order.
void DBF_Anlegen(const std::string& name, int& h, const std::vector<std::string>& felder, int& version,
                 int modus, int& fehler);

// Record `satznr` (1-based): werte[0] the raw record, werte[1..anzahl] the field texts without
// trailing blanks. On error `werte` is left as it was.
void DBF_LeseSatz(int h, int& fehler, int& anzahl, std::vector<std::string>& werte, std::int32_t satznr);
void DBF_LeseRohsatz(int h, int& fehler, std::int32_t satznr, std::string& satz);

// One field of a raw record: by number (`feldnr` > 0; `feldname` receives its padded name) or by
// name (`feldnr` <= 0: the first field whose name contains `feldname`; `feldnr` receives its number).
void DBF_FeldHolen(int h, int& fehler, int& feldnr, std::string& feldname, std::string& wert,
                   const std::string& satz);
void DBF_FeldEinsetzen(int h, int& fehler, int& feldnr, std::string& feldname, const std::string& wert,
                       std::string& satz);

// Builds a record from werte[1..anzahl] (werte[0] starting with "*" keeps it deleted; it receives
// the raw record) and writes it as DBF_SchreibeRohsatz does.
void DBF_SchreibeSatz(int h, int& fehler, int anzahl, std::vector<std::string>& werte, std::int32_t& satznr);

// Writes a raw record of exactly the record length: `satznr` 0 appends and receives the new number.
void DBF_SchreibeRohsatz(int h, int& fehler, std::int32_t& satznr, const std::string& satz);

// Keeps records 1..anzahl and cuts the file after them.
void DBF_Kuerzen(int h, int& fehler, std::int32_t anzahl);

// `aenderung` is the stored update date as "MM-DD-YYYY"; a stored year below 80 is 2000 + byte,
// any other 1900 + byte.
void DBF_Info(int h, int& fehler, int& version, bool& mitMemo, std::int32_t& anzahlSaetze, int& anzahlFelder,
              int& satzlaenge, std::string& aenderung);

// `modus` 0 normal, 1 close also after an error, 2 close without updating the header; `h` becomes 0.
void DBF_Schliessen(int& h, int& fehler, int modus);

// Table handles still free (of MAXDBFS), so that callers keeping tables open can stay within them.
int DBF_FreieHandles();

// The handle's data (fields, header) for tools and checks; nullptr when `h` is not open.
const DBF_Handle* DBF_HandleDaten(int h);

}  // namespace dbf_engine
