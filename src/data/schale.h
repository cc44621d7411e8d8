// What the data layer takes from the application shell: profile files, the message catalogues, the
// error log, the run-time failure and the global state. Data routines reach the shell through this
// header only.
#pragma once

#include <string>

#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/profil.h"
#include "shell/sperre.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace db::schale {

using shell::AlreadyReported;
using shell::DatendateiAnderswoOffen;
using shell::DatendateiFehlerText;
using shell::DatendateiSperren;
using shell::AskMessage;
using shell::Laufzeitfehler;
using shell::LogFile;
using shell::ShowErrorMessage;
using shell::ShowStatusText;
using shell::StripNull;
using shell::setzeOhneDatei;  // reduced menus, no data file loaded

inline constexpr int FEHLER_DATEI_FEHLT = 53;
inline constexpr int FEHLER_DATENTRAEGER_VOLL = 61;

inline constexpr const char* INI_DATEI = "vitanor.ini";

// A profile value (empty when missing); `gelesen` receives the number of characters read.
inline std::string ReadProfileString(const std::string& abschnitt, const std::string& schluessel,
                                     const std::string& vorgabe, const std::string& datei,
                                     int* gelesen = nullptr) {
    std::string wert;
    const int n = shell::ReadProfileString(abschnitt, schluessel, vorgabe, wert, datei);
    if (gelesen) *gelesen = n;
    return StripNull(wert);
}

// False when the entry could not be written.
inline bool WriteProfileString(const std::string& abschnitt, const std::string& schluessel,
                               const std::string& wert, const std::string& datei) {
    return shell::WriteProfileString(abschnitt, schluessel, wert, datei) != 0;
}

using shell::ReadProfileInt;

// A message box with the product title that no catalogue entry covers.
int MsgBox(const std::string& text, int flags);

// Global state read by the data layer.
inline bool ReorgAutomatisch() { return shell::global().Reorg != 0; }
inline const std::string& AktuelleDateiPfad() { return shell::global().Dateipfad; }
inline const std::string& Vorname() { return shell::global().person.Vorname; }
inline const std::string& Nachname() { return shell::global().person.Nachname; }

}  // namespace db::schale
