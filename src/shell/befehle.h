// The main window's commands that are pure bookkeeping: toggles of settings and captions, the file
// counter and the no-file state, the background picture and the reminder timer. Each runs through the
// standard failure path (module "MDIForm1", procedure = the internal name + "_Click"); the Qt main window
// calls them from its slots and does the window work (dialogs, closing screens) around them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/menue.h"

namespace shell {

// Toggle check mark, setting and key (Einstellungen/Sound, Einstellungen/Reorg; error 20 on failure).
void mnu_snd_Click();
void mnu_reorg_Click();
// Toggle the caption and the key of the personal data file (Modus/Modus, Datenbank/Aktuell; error 26).
void mnu_Modus_Click();
void mnu_stddb_Click();

// Kalorienautomatik: toggles check mark, setting and Sollwerte/Automatik. Switching on renews a missing
// or stale (more than 14 days) reference date with today, takes a stored Sollwerte/Kalorien as the
// current energy recommendation and writes both keys back.
void mnu_kal_Click();

// Öffnen: runs the open dialog; on a choice runs `vorDemLaden` (the caller closes the screens of
// BEI_DATEIWECHSEL_SCHLIESSEN there, whose save questions save into the file still loaded; false keeps
// that file), then loads the choice and records it in the settings file. True when it was loaded.
bool mnu_oeffnen_Click(const std::function<bool()>& vorDemLaden = {});
// Loads the data file `pfad` as Öffnen does after its dialog (also after a restore); false when it
// could not be loaded.
bool dateiOeffnen(const std::string& pfad);

// After Löschen removed the current file: no-file state, caption "Vitanor [ ]", every screen flag reset
// (the caller closes the screens without their save questions).
void aktuelleDateiGeloescht();
// After Löschen: Datenbanken/Anzahl one less (never below 1), Neu enabled again at 10 or less.
void dateizaehlerNachLoeschen();

// Kopieren on the food selection screen: fills the copy buffer and enables Einfügen.
void mnu_kop_Click(const std::vector<Eintrag>& tabelle, const std::vector<Auswahlzeile>& auswahl,
                   bool allesAnzeigen);

// The picture of the background window from Einstellungen/Bild: "1" or missing = bmp/Hintergr.bmp,
// "2<x>name" = the file named from the third character on, anything else = none.
std::optional<std::string> Hintergrundbild();

// Import BLS 4.0: the first open screen that shows foods (the import rebuilds the food tables under
// it), nullopt when none is open and the import may start.
std::optional<Bildschirm> BLSImportVerhindert(const ScreenOpenFlags& offen);

// The reminder timer fired: true when the calorie-automatic dialog is due (automatic on and its
// reference date more than 14 days back).
bool kalorienautomatikFaellig();

}  // namespace shell
