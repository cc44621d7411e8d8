// "Import BLS 4.0..." of the Datei menu: the file dialog, the import with a progress bar, the summary.
#pragma once

class QWidget;

namespace screens {

// Refuses while a screen that shows foods is open; otherwise asks for the spreadsheet and imports it.
// Failures of the files go to the caller's failure path; a refused sheet or a cancel is told here.
void BLSImportStarten(QWidget* eltern);

}  // namespace screens
