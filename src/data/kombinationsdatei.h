// Dishes leave and enter the program as a combination file set: the dish table ".KBN" (the eight
// fields of the combination area), its group table ".GRP" (number, name) and its text memo ".DBT",
// side by side under one base name. Other xBase programs read the ".KBN" with the ".DBT" beside it.
//
// A set is outside input. Importing reads only the three files of the chosen ".KBN" and writes only
// the combination area; a damaged row, an overlong name, a component list that does not decode or a
// text block beyond the memo file is reported and passed over. Every write goes through a journal:
// an export through the one beside the set ("<base>.SPJ"), an import through the food tables' one, so
// a failure leaves both as they were.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Liste;
class Maske;
}  // namespace platform

namespace db {

// The files of the set whose ".KBN" is `kbn`; nullopt when the name of `kbn` does not end in ".KBN"
// (any case) after a non-empty base, so that the other two stay beside it.
struct Kombinationsdatei {
    std::string tabelle, gruppen, memo, journal;
};
std::optional<Kombinationsdatei> KombinationsdateiZu(const std::string& kbn);

// The export settings of the data file's section "Kombination".
struct KombinationsEinstellung {
    long inDatei = 0;   // "InDatei": 0 off, else every saved dish also goes to the file
    std::string datei;  // "Datei": base name, letters and digits, at most 8
    std::string pfad;   // "Pfad": its directory
    // Dishes go to a file: switched on with a valid name.
    bool aktiv() const;
    // "Pfad" + "/" (when missing) + "Datei" + ".KBN".
    std::string kbnPfad() const;
};
// Letters "a"-"z", "A"-"Z" and digits, 1 to 8 of them.
bool GueltigerKombinationsname(const std::string& datei);
// From the current data file; nullopt after `ShowErrorMessage` 24.
std::optional<KombinationsEinstellung> LeseKombinationsEinstellung();
// "InDatei", and with `mitDatei` also "Datei" and "Pfad"; false after `ShowErrorMessage` 26.
bool SchreibeKombinationsEinstellung(const KombinationsEinstellung& e, bool mitDatei);

// SpeichereGerichtInDatei: appends the dish `name` of area `bereich` with its group and text to the
// set of `kbn`, creating the set from the templates when it is missing. A name already in the file
// asks (16, OK/Cancel): OK counts as success. A dish with own foods asks (15); No ends with false.
bool SpeichereGerichtInDatei(int bereich, const std::string& kbn, const std::string& name);

// ImportAlleNaVorhanden: whether every component (keys and areas as stored in fields 3 and 7) is in
// its area; for the first missing one asks (17) and gives the answer Yes as true.
bool ImportAlleNaVorhanden(const std::string& name, const std::string& nahrungsm,
                           const std::string& bereiche);

// The import of one combination file set into the combination area.
class Kombinationsimport {
public:
    explicit Kombinationsimport(Kombinationsdatei set) : set_(std::move(set)) {}

    // GerichteInListbox: the names of the file's dishes (item data: the record number). True when
    // the file is refused (37 or a message naming what is missing); the caller closes its screen.
    bool GerichteInListbox(platform::Liste& liste);

    // The dishes of records `saetze` in order, in one change of the combination area: ImportiereGericht
    // for each, `fortschritt`(done, count) before each. Ends at the first false. A failure undoes the
    // whole import (49 or 53 shown) and gives false.
    bool ImportiereGerichte(const std::vector<long>& saetze, bool mitText, platform::Maske& maske,
                            const std::function<void(std::size_t, std::size_t)>& fortschritt = {});

    // Group names created by the last ImportiereGerichte (for the editor's group lists).
    const std::vector<std::string>& neueGruppen() const { return neueGruppen_; }

    // ImportiereGericht: record `r` into the combination area, inside the change of
    // ImportiereGerichte. True to go on (imported, passed over, or a duplicate the user let pass).
    bool ImportiereGericht(long r, bool mitText, platform::Maske& maske);

private:
    Kombinationsdatei set_;
    std::vector<std::string> neueGruppen_;
};

}  // namespace db
