// Weight assessment (table of normal weights, BMI, Broca) and the weight curve of the diary screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/plattform.h"

namespace lib {

// Whole years at `heute`; a birthday on 29 February falls on 28 February in other years; at least 1.
int Lebensalter(const platform::Datum& geburt, const platform::Datum& heute);

// Age for the assessment: the date entered on the screen, else the stored one; nullopt with neither.
std::optional<int> AlterFuerBewertung(const std::string& eingegeben, const std::string& gespeichert,
                                      const platform::Datum& heute);

enum class Methode { Tabelle, BMI, Broca };

int BMIKlasse(int gewichtKg, int groesseCm);
int BrocaKlasse(double gewicht, int groesseCm);
int TabellenKlasse(double gewicht, double norm);

// The normal weight of a height ("GM" for 'M', "GW" for 'W') as stored, nullopt when not found.
class NormalgewichtTabelle {
public:
    virtual ~NormalgewichtTabelle() = default;
    virtual std::optional<std::string> norm(int groesseCm, char geschlecht) = 0;
};

struct Bewertung {
    Methode methode;
    int klasse;          // 1..5
    std::string urteil;  // verdict text
    std::string bild;    // picture file of the sub-directory bmp
    friend bool operator==(const Bewertung&, const Bewertung&) = default;
};

std::string Urteil(Methode methode, int klasse);
std::string Bild(char geschlecht, int klasse);

// GEWICHT_BERECH: a failed look-up is logged, shown (error 56) and switches the assessment off until the
// program restarts.
class Gewichtsbewertung {
public:
    std::optional<Bewertung> berechne(double gewicht, int groesseCm, int alter, char geschlecht, bool broca,
                                      NormalgewichtTabelle& tabelle);
    bool abgeschaltet = false;
};

// GEWICHT_BERECH as the person data screen calls it: the entered weight and height, the entered birth
// date (else the stored one; with neither nothing happens) and the sex caption ("männlich"/"weiblich");
// the method follows the setting GewichtSys. The table is opened when the table method needs it.
std::optional<Bewertung> GEWICHT_BERECH(Gewichtsbewertung& bewertung, double gewicht, int groesseCm,
                                        const std::string& geburtsdatum, const std::string& geschlecht);

// Over elements 1..n of a 1-based array (element 0 unused).
double Maximum(const std::vector<double>& werte, int n);
double Minimum(const std::vector<double>& werte, int n, int ohneNull);

struct Beobachtungszeitraum {
    int punkte;
    int schritt;
    std::int32_t ersterTag;
    std::string titel;
};

// Period of the weight curve for code 1..5 (code 5 from `abDatum`, at most the last 50 days).
std::optional<Beobachtungszeitraum> Zeitraum(int code, const std::string& abDatum, std::int32_t heute);

class Profil;

// "&OK" of the observation-period dialog ("Gewichtsbeobachtung"): code 5 with a date after today (or no
// date) is refused with error 19 and nothing is written; otherwise "Zeitraum" (and for 5 "Ab Datum") of
// section "Gewicht" are written, a failed write shows error 26. True when the dialog may close with the
// new period in force.
enum class ZeitraumErgebnis { Gespeichert, DatumAbgelehnt, SchreibenFehlgeschlagen };
ZeitraumErgebnis GewichtszeitraumSpeichern(int code, const std::string& abDatum, Profil& profil);

struct Punkt {
    int x = 0;
    int y = 0;
    friend bool operator==(const Punkt&, const Punkt&) = default;
};

// The weight curve as drawn: polyline and the two labels, in the chart's pixels.
struct Gewichtskurve {
    std::vector<Punkt> linie;
    std::string minText;
    Punkt minPos;
    std::string maxText;
    Punkt maxPos;
    std::string titel;
};

// Weight of a day, or `standard` when none is stored (the data layer's AbfrageGewicht).
using GewichtDesTages = std::function<double(std::int32_t tag, double standard)>;

std::optional<Gewichtskurve> BerechneGewichtskurve(int code, const std::string& abDatum, std::int32_t heute,
                                                   double koerpergewicht, const GewichtDesTages& gewicht);

void ZeichneGewichtskurve(const Gewichtskurve& kurve, platform::Zeichenflaeche& flaeche);

// Gewichts_Werte: computes and draws the curve; a failure is logged, shown (error 52) and switches the
// curve off until the program restarts.
class Gewichtsverlauf {
public:
    std::optional<Gewichtskurve> Gewichts_Werte(int code, const std::string& abDatum, double koerpergewicht,
                                                const GewichtDesTages& gewicht,
                                                platform::Zeichenflaeche& flaeche);
    bool abgeschaltet = false;
};

}  // namespace lib
