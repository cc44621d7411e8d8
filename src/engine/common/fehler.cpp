#include "engine/common/fehler.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace dbf_engine {
namespace {

struct Eintrag {
    int nummer;
    std::string_view text;
};

// The engine's own messages, letter for letter (101 keeps its leading blank).
constexpr Eintrag kMeldungen[] = {
    {0, "Keine Fehler festgestellt"},
    {100, "Zuviele Datei-Handles (insgesamt) angefordert"},
    {101, " Zu wenige Datei-Handles für diesen Dateityp verfügbar"},
    {102, "Vom Anwender abgebrochen"},
    {104, "Unzulässiger Datentyp"},
    {105, "Unzuläss. Dateimodus für diese Operation"},
    {106, "Unzuläss. Feldname"},
    {107, "Keine Felder definiert"},
    {108, "Zuviele Felder definiert"},
    {109, "Feldname bereits vergeben"},
    {110, "Unzulässige Feld- oder Argument-Länge"},
    {111, "Unzuläss. Dezimalstellen-Anzahl"},
    {113, "Unzul. DBF-Datensatz- oder DBT-Sektornr./-Blockgröße"},
    {114, "Unzuläss. Datensatzlänge"},
    {115, "Ungültige Daten im DBF-Dateikopf"},
    {116, "Feldnummer zu hoch"},
    {117, "Unzulässiger Modus"},
    {120, "Index-Dateikopf beschädigt"},
    {121, "Unzuläss. Schlüsselausdruck (zu lang)"},
    {122, "Schlüssel nicht gefunden"},
    {123, "Index-Ende erreicht"},
    {124, "Doppelte Schlüssel nicht zulässig"},
    {125, "Schlüssel zu lang oder zu kurz"},
    {132, "Eckige Klammer fehlt"},
    {133, "Unzuläss. Feld oder Funktion"},
    {134, "Unzulässiger Operator oder unverträgliche Datentypen"},
    {135, "Fehlende linke ("},
    {136, "Fehlende rechte )"},
    {138, "Unzuläss. oder fehlendes Funktionsargument"},
    {139, "Ausdrucks-Makro beschädigt"},
    {146, "Unzulässiges Datumformat"},
    {149, "Unzuläss. DATE-Datumcode 'A..' in Ausdruck"},
    {150, "Unzulässige Sperr-Anfrage; zuviele/keine Datensätze"},
    {151, "Index war nicht gesperrt bzw. freigegeben"},
    {152, "Unzulässiger Konfigurations-Parameter"},
    {153, "Unzuläss. Konfigurations-Definition"},
    {154, "Netzwerk-Wiederholungsversuche erfolglos"},
    {155, "Index beschädigt (Re-Index erforderlich)"},
    {156, "Unzuläss. Julian. Datum in Funktion CALENDAR"},
    {157, "Unzuläss. Kalender-Datum in Funktion JULIAN"},
    {200, "Unzuläss. Verschlüsselungsmaschinen-Nr."},
    {201, "Unzuläss. Verschlüsselungsmaschinen-Typ"},
};

// The platform's standard texts for the run-time numbers that can reach `fehler`.
constexpr Eintrag kPlattformTexte[] = {
    {5, "Unzulässiger Prozeduraufruf"},
    {6, "Überlauf"},
    {7, "Nicht genügend Speicher"},
    {9, "Index außerhalb des gültigen Bereichs"},
    {52, "Dateiname oder -nummer falsch"},
    {53, "Datei nicht gefunden"},
    {54, "Dateimodus falsch"},
    {55, "Datei bereits geöffnet"},
    {57, "Fehler beim Lesen/Schreiben auf dem Gerät"},
    {58, "Datei existiert bereits"},
    {61, "Datenträger voll"},
    {62, "Einlesen hinter Dateiende"},
    {67, "Zu viele Dateien"},
    {68, "Gerät nicht verfügbar"},
    {70, "Zugriff verweigert"},
    {75, "Fehler beim Zugriff auf Pfad/Datei"},
    {76, "Pfad nicht gefunden"},
};

template <std::size_t N>
const Eintrag* finden(const Eintrag (&tabelle)[N], int nummer) {
    auto it = std::find_if(std::begin(tabelle), std::end(tabelle),
                           [&](const Eintrag& e) { return e.nummer == nummer; });
    return it == std::end(tabelle) ? nullptr : &*it;
}

}  // namespace

void DB_FehlerText(int fehler, std::string& text) {
    if (const Eintrag* e = finden(kMeldungen, fehler)) {
        text = e->text;
        return;
    }
    const Eintrag* p = finden(kPlattformTexte, fehler);
    // The blank before a non-negative number is its sign position, as the platform prints numbers.
    text = "ERROR ";
    text += fehler < 0 ? "" : " ";
    text += std::to_string(fehler);
    text += " : ";
    text += p ? p->text : std::string_view("Anwendungs- oder objektdefinierter Fehler");
}

std::string fehlerText(int fehler) {
    std::string t;
    DB_FehlerText(fehler, t);
    return t;
}

}  // namespace dbf_engine
