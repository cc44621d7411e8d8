// The start-up of the program (the main window's load handler) and the loading of the current
// personal data file. Work that belongs to higher layers runs through hooks those layers register at
// start; a hook that is not set does nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/plattform.h"
#include "shell/hauptfenster.h"

namespace shell {

// Registered by the data layer.
struct DatenHooks {
    // Fills global().blsKatalog from the program directory.
    std::function<void()> datenbankPfadeFuellen;
    // Fills global().persKatalog for a personal database number.
    std::function<void(const std::string& persDbNummer)> persDbKatalogFuellen;
    // Each compaction returns false when it failed (reported); its counter then stays for the next try.
    // Reorganises food area 1..11 of the standard database with its group tables.
    std::function<bool(int bereich)> bereichReorganisieren;
    // Compacts the catalogue of personal databases ("PersReorg"); false when it failed (reported).
    std::function<bool()> persoenlicheDatenbankenReorganisieren;
    // Reorganises the diary table of the current personal data file.
    std::function<bool()> tagebuchReorganisieren;
    // Checks the diary's files of the data file being loaded and offers the repair of damage.
    std::function<void()> tagebuchPruefen;
};

// Registered by the nutrition layer.
struct ErnaehrungsHooks {
    // Fills the nutrient divisors.
    std::function<void()> umrechnungsfaktorenFuellen;
    // Computes the person's recommended values; must not run the calorie automatic itself.
    std::function<void()> sollwerteBerechnen;
    // Runs the calorie automatic; called when the reference date lies more than 14 days back.
    std::function<void()> kalorienautomatik;
    // The current energy recommendation (the first recommended value), read and set by the
    // Kalorienautomatik command.
    std::function<double()> kalorienSollwert;
    std::function<void(double)> setzeKalorienSollwert;
};

struct StartHooks {
    DatenHooks daten;
    ErnaehrungsHooks ernaehrung;
};

StartHooks& startHooks();

// The installed program directory (found beside the program); when no settings file exists at all,
// the start writes the default settings naming it and goes on as a first start.
void setzeInstallation(std::optional<std::string> programmverzeichnis);

// The settings a new installation starts with; an empty value stands for the program directory.
struct Vorgabeeinstellung {
    std::string_view sektion, schluessel, wert;
};
inline constexpr Vorgabeeinstellung VORGABE_EINSTELLUNGEN[] = {
    {"Programmverzeichnis", "Programm", ""}, {"Datenbanken", "Anzahl", "1"},
    {"Datenbanken", "AktIndex", "0000000"},
    {"Einstellungen", "Sound", "0"},         {"Einstellungen", "Reorg", "1"},
    {"Einstellungen", "Error", "1"},         {"Einstellungen", "ListColor", "0"},
    {"Einstellungen", "GewichtSys", "BMI"},  {"Einstellungen", "Bild", "1"},
};

// The load handler: reads the settings file, fills the global state, reorganises what its counters ask
// for and loads the current personal data file, or enters first-run mode. Every failure ends in the
// start-up failure path (logged, error 18, end); missing essential settings show error 25 and end.
void MDIForm_Load(Hauptfenster& fenster);

// Loads global().Dateipfad. A missing required key offers to open another file (error 38); an invalid
// date or any other failure is logged, shows error 18 and ends the program. Returns true when a file
// is loaded (after a recovery possibly another one), false when the user cancelled into the no-file state.
bool DATEI_LADEN();

// Error 38 for the personal data file `pfad`, with the reason and what the user can do: choose
// another file in the open dialog that follows (`dialogFolgt`) or open one himself.
std::string DatendateiFehlerText(const std::string& pfad, const std::string& grund, bool dialogFolgt);

// The file dialogs of the file commands.
platform::DateiDialogAnfrage oeffnenDialog();
platform::DateiDialogAnfrage loeschenDialog();
platform::DateiDialogAnfrage importDialog();

// The person data screen in creation mode (first run): its status line and its save button.
inline constexpr std::string_view ERSTELLEN_STATUSZEILE = "Erstellen einer neuen Vitanor Datei";
inline constexpr std::string_view ERSTELLEN_SPEICHERN = "&Datei erstellen";

// Enters or leaves the no-file state (reduced menus).
void setzeOhneDatei(bool an);

// "Vitanor" or "Vitanor [file]".
std::string fenstertitel(const std::string& datei);

}  // namespace shell
