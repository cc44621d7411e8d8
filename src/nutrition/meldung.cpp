#include "nutrition/meldung.h"

#include "platform/plattform.h"

namespace lib {

namespace {
Protokollierer& protokoll() {
    static Protokollierer p;
    return p;
}
}  // namespace

int Zeige(const std::string& text, int stil) {
    return platform::plattform().meldung->zeigen(text, PRODUKT, stil);
}

namespace {

struct Eintrag {
    int nummer;
    const char* text;  // "%s" marks the slot of the extra text
};

// The entries this layer shows; wording as in the program's catalogues.
constexpr Eintrag Fehlertexte[] = {
    {1, "Persönliche Daten sind nicht vorhanden!"},
    {6,
     "Vitanor kann mit den ermittelten Durchschnittswerten nicht arbeiten.\r\nBitte überprüfen Sie Ihre "
     "Eingaben oder schalten Sie die Kalorienautomatik aus!"},
    {8,
     "Vitanor kann mit den Daten der Gewichtsentwicklung nicht arbeiten.\r\nBitte überprüfen Sie Ihre "
     "Eingaben!"},
    {11, "Datenbank nicht vorhanden !"},
    {14, "Vitanor hat einen zu hohen Wert berechnet, bitte verringern Sie Ihre Vorgabemenge!"},
    {18, "Unbehebbarer Programmfehler! - Programm wird abgebrochen"},
    {19, "Dieses Datum kann vom Programm nicht verwaltet werden!"},
    {22,
     "Es ist ein unerwarteter Fehler aufgetreten.\nDer letzte Befehl konnte nicht korrekt ausgeführt "
     "werden!"},
    {34, "Fehler beim Öffnen der Indexdatei!"},
    {49, "Der letzte Befehl konnte nicht korrekt ausgeführt werden!"},
    {52, "Fehler beim Erstellen der Grafik!"},
    {56, "Fehler beim lesen der Gewichts-Datenbank!"},
    {68,
     "Kalorienautomatik:\nUnbehebbarer Programmfehler in der Kalorienautomatik!\nDie Kalorienautomatik wird "
     "ausgeschaltet."},
};

constexpr Eintrag Fragetexte[] = {
    {2,
     "Für den Inhaltsstoff \"%s\" ist ein Wert berechnet worden, der vom Programm nicht mehr verarbeitet "
     "werden kann.\n\rDer Wert wird nicht ausgegeben!"},
    {19, "Datensatz konnte nicht gefunden werden!"},
    {26,
     "Ein Wert von %s kcal an einem Tag ist zwar Rekordverdächtig,\nkann aber von Vitanor nicht verarbeitet "
     "werden.\nBitte überprüfen Sie Ihre Eingaben."},
    {29,
     "Vitanor hat an insgesamt %s Tagen keinen Eintrag gefunden.\r\nWollen Sie den neu berechneten "
     "Kalorien-Sollwert trotzdem übernehmen ?"},
    {33, "Es ist keine Standardvorgabe gespeichert."},
    {42,
     "Kalorienautomatik:\nFür den relevanten Zeitraum liegen keine gespeicherten Daten vor.\nDie "
     "Kalorienautomatik wird ausgeschaltet!"},
};

template <std::size_t N>
std::string Text(const Eintrag (&tabelle)[N], int nummer, const std::string& extra) {
    for (const auto& e : tabelle) {
        if (e.nummer != nummer) continue;
        std::string text = e.text;
        if (const auto p = text.find("%s"); p != std::string::npos) text.replace(p, 2, extra);
        return text;
    }
    return {};
}

}  // namespace

int ZeigeFehler(int nummer, int stil) { return Zeige(Text(Fehlertexte, nummer, ""), stil); }

int ZeigeFrage(int nummer, int stil, const std::string& extra) {
    return Zeige(Text(Fragetexte, nummer, extra), stil);
}

void SetzeProtokoll(Protokollierer p) { protokoll() = std::move(p); }

void Protokolliere(const std::string& modul, const std::string& prozedur, const std::string& parameter,
                   int status) {
    if (protokoll()) protokoll()(modul, prozedur, parameter, status);
}

}  // namespace lib
