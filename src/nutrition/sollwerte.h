// Recommended daily values: the reference table by age group and sex, the rules derived from energy,
// the user's own values, the calorie automatic and the adjustment of the dependent values.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "nutrition/inhaltsstoffe.h"
#include "platform/plattform.h"

namespace lib {

int Altersgruppe(int alter);

// Upper limits of the five ranges, in this order.
struct Obergrenzen {
    double Selen = 0;
    double Kupfer = 0;
    double Mangan = 0;
    double Chrom = 0;
    double Moly = 0;
    friend bool operator==(const Obergrenzen&, const Obergrenzen&) = default;
};

struct Sollwerte {
    Stoffwerte Sollwert{};
    Obergrenzen obergrenzen;
};

// INHALT.DBF through INHALT.NDX: the text of a field of the record with the exact key, nullopt when the
// key or the field is missing.
class Referenztabelle {
public:
    virtual ~Referenztabelle() = default;
    virtual std::optional<std::string> feld(const std::string& schluessel, const std::string& feldname) = 0;
};

double AbfrageInhalt(int gruppe, char geschlecht, const std::string& name, Referenztabelle& tabelle);

// The person's data file as the recommended values use it. `lesen` gives "" for a missing key.
class Profil {
public:
    virtual ~Profil() = default;
    virtual std::string lesen(const std::string& abschnitt, const std::string& schluessel) = 0;
    virtual bool schreiben(const std::string& abschnitt, const std::string& schluessel,
                           const std::string& wert) = 0;
};

// The current personal data file (shell's global state).
class Datendatei final : public Profil {
public:
    std::string lesen(const std::string& abschnitt, const std::string& schluessel) override;
    bool schreiben(const std::string& abschnitt, const std::string& schluessel,
                   const std::string& wert) override;
};

// `Sollwert` and `Obergrenzen` of the person loaded last.
Sollwerte& AktuelleSollwerte();

// The day table of the current data file, as the calorie automatic reads it.
class TagesTabelle {
public:
    virtual ~TagesTabelle() = default;
    // Engine status of an exact seek: 0 found, 122 key not found, 123 no further key, else a failure.
    virtual int suche(const std::string& schluessel) = 0;
    // A field of the record found last.
    virtual std::string feld(const std::string& name) = 0;
};

// Opens the day table and its index; nullptr when either file does not exist.
using TagesTabelleOeffnen = std::function<std::unique_ptr<TagesTabelle>()>;

struct Person {
    std::string geburtsdatum;  // "dd.mm.yyyy"
    std::string geschlecht;    // "1" male, "2" female
    double gewicht = 0;        // kg
    std::string taetigkeit;    // "1".."4"
};

// The person of the current data file.
Person AktuellePerson();

char Geschlechtsbuchstabe(const std::string& code);   // 'M' for "1", 'W' otherwise
double Taetigkeitszuschlag(const std::string& code);  // kcal added for the activity

// Steps 1 to 3 of the computation: table values, the derived values and the upper limits. `energie`
// replaces the table energy plus surcharge when given (the automatic's stored value).
Sollwerte Standardwerte(int gruppe, char geschlecht, const std::string& taetigkeit, double gewicht,
                        Referenztabelle& tabelle, std::optional<double> energie = std::nullopt);

// ---------------------------------------------------------------------------------------------
// Calorie automatic.

struct KalAutomatikErgebnis {
    enum class Ausgang {
        Neu,           // Sollwert(1) and the keys were written
        Unveraendert,  // refused or declined; nothing changed
        AutomatikAus,  // switched off ("Automatik" written as "0")
        ProgrammEnde,  // an index failure the program cannot go on with
    };
    Ausgang ausgang = Ausgang::Unveraendert;
    double bisher = 0;        // "Sollwert bisher:"
    double durchschnitt = 0;  // "Durchschnittliche Energiezufuhr bisher:"
    double neu = 0;           // "Ihr neuer Sollwert:"
    int fehlendeTage = 0;
};

// The new energy value from intake P (percent of S) and weight change (delta kg, R percent).
double NeuerEnergiewert(double s, double p, double delta, double r);

// Kal_Automatik over the 14 days before today (platform clock); changes `sollwert1` only on success.
KalAutomatikErgebnis Kal_Automatik(double& sollwert1, Profil& profil, const TagesTabelleOeffnen& oeffnen);

// ---------------------------------------------------------------------------------------------
// Loading a person.

struct SollwertStatus {
    enum class Ergebnis { Ok, Abgebrochen, LadenFehlgeschlagen, ProgrammEnde };
    Ergebnis ergebnis = Ergebnis::Ok;
    bool automatik = false;                             // after the computation (it may switch itself off)
    std::optional<KalAutomatikErgebnis> automatikLauf;  // when the automatic ran
};

// SollwerteBerechnen. `referenz` is nullptr when INHALT.DBF or INHALT.NDX does not exist. With
// `automatikStarten` false the calorie automatic is left to the caller even when it is due.
SollwertStatus SollwerteBerechnen(const Person& person, bool automatik, Profil& profil,
                                  Referenztabelle* referenz, const TagesTabelleOeffnen& tagestabelle,
                                  Sollwerte& ergebnis, bool automatikStarten = true);

// ---------------------------------------------------------------------------------------------
// Standard-values screen ("Tagesbedarf - Standardwerte").

struct StandardAnzeige {
    Sollwerte werte;
    std::string kilojoule;                              // kcal x 4.184, pattern "0"
    std::array<std::string, ANZAHL_STOFFE + 1> text{};  // value and unit per nutrient; "" for 18, 21, 22
};

// "General number" format: up to 15 significant digits, no trailing zeros, decimal comma.
std::string AllgemeinesFormat(double wert);

// Inhaltsstoffe: nullopt when the reference table is missing (error 11 shown).
std::optional<StandardAnzeige> Inhaltsstoffe(int taetigkeit, const std::string& geschlecht, int alter,
                                             double gewicht, Referenztabelle* referenz);

// ---------------------------------------------------------------------------------------------
// Recommended-values screen and adjustment dialog ("Sollwert Anpassung").

// Text a field gets back after an invalid entry.
std::string AlterSollwertText(double wert);

// A field's entry is refused when empty or above 32000.
bool SollwertEingabeGueltig(const std::string& text);

struct Anpassung {
    bool fett = false, kohle = false, ballast = false, fp = false, brotein = false;
};

// The ticked dependent values anew from the energy `aktuell[1]`; unticked ones keep `aktuell`.
// Returns the new values (only ticked numbers change).
Stoffwerte SollwertAnpassung(const Anpassung& wahl, const Stoffwerte& aktuell, int gruppe, char geschlecht,
                             Referenztabelle& tabelle);

// The automatic's result screen: the ticked values go into `Sollwert` and to their keys, pattern "0".
void AnpassungUebernehmen(const Anpassung& wahl, const Stoffwerte& neu, Stoffwerte& sollwert, Profil& profil);

// The checks of the person data screen before "DGE &Werte": activity (message 4), sex (message 3),
// birth date (message 28, a date without any digit). False after the first that fails.
bool PersonFuerStandardwerte(const std::string& taetigkeit, const std::string& geschlecht,
                             const std::string& geburtsdatum);

}  // namespace lib
