// A new personal data file: the diary name it gets, its lines, and the files a failed creation
// leaves behind.
#pragma once

#include <string>
#include <vector>

#include "platform/plattform.h"

namespace logik {

struct Personenwerte {
    std::string Vorname, Nachname, Geburtsdatum;
    double Gewicht = 0;          // kg
    int Groesse = 0;             // cm
    std::string Geschlecht;      // "1" male, "2" female
    std::string Arbeit;          // "1".."4"
};

// The file counter as eight digits ("00000001").
std::string Tagebuchname(int zaehler);

// The diary name recorded in an existing personal data file ("Datenbank"/"Datenbank" without its "D"),
// empty when none is recorded.
std::string VorhandenerTagebuchname(const std::string& fodPfad);

// The lines of a new personal data file, in the order the program writes them.
std::vector<std::string> NeueDatendateiZeilen(const Personenwerte& p, const std::string& tagebuchName,
                                              const std::string& persDbNr, const platform::Datum& heute);

// Writes the lines with CR LF, replacing the file. Raises shell::Laufzeitfehler 61 when the disk is
// full, 75 for any other failure; a partly written file is removed.
void DatendateiSchreiben(const std::string& pfad, const std::vector<std::string>& zeilen);

// Deletes the diary and day files of a diary name in `datenVerzeichnis` (the name and "1" with its last
// seven characters, any extension, letter case ignored) and, when given, the files of a personal
// database number. Returns how many were deleted.
int TagebuchdateienLoeschen(const std::string& datenVerzeichnis, const std::string& tagebuchName,
                            const std::string& persDbNr = {});

}  // namespace logik
