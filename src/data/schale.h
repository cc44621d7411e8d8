// What the data layer takes from the application shell: profile files, the message catalogues, the
// error log, the run-time failure and the few items of global state the data routines read.
//
// Every call from the data layer to the shell goes through this header, so the layer has one seam
// towards the shell and tests can see what a routine showed and logged.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
class Maske;
}

namespace db::schale {

// Run-time failure above the engine: 7 out of memory, 53 file not found, 61 disk full,
// 220 already reported, ...
class Laufzeitfehler : public std::runtime_error {
public:
    explicit Laufzeitfehler(int nummer, std::string kontext = "")
        : std::runtime_error("Laufzeitfehler " + std::to_string(nummer) + (kontext.empty() ? "" : ": " + kontext)),
          nummer_(nummer), kontext_(std::move(kontext)) {}
    int nummer() const { return nummer_; }
    const std::string& kontext() const { return kontext_; }

private:
    int nummer_;
    std::string kontext_;
};

inline constexpr int AlreadyReported = 220;
inline constexpr int FEHLER_DATEI_FEHLT = 53;
inline constexpr int FEHLER_DATENTRAEGER_VOLL = 61;

inline constexpr const char* INI_DATEI = "vitanor.ini";

// Profile files. A read returns the value (empty when missing); `gelesen` is the number of characters.
std::string ReadProfileString(const std::string& abschnitt, const std::string& schluessel,
                              const std::string& vorgabe, const std::string& datei, int* gelesen = nullptr);
// False when the entry could not be written.
bool WriteProfileString(const std::string& abschnitt, const std::string& schluessel, const std::string& wert,
                        const std::string& datei);
int ReadProfileInt(const std::string& abschnitt, const std::string& schluessel, int vorgabe,
                   const std::string& datei);
std::string StripNull(const std::string& text);

// Message catalogues.
int ShowErrorMessage(int flags, int nummer);
int AskMessage(int nummer, int flags, const std::string& extra);
void ShowStatusText(platform::Maske& maske, int nummer, const std::string& extra);
// A free message box with the product title as caption.
int MsgBox(const std::string& text, int flags);

void LogFile(const std::string& modul, const std::string& prozedur, const std::string& parameter, int status);

// Global state of the shell read by the data layer.
bool ReorgAutomatisch();           // Einstellungen/Reorg
std::string AktuelleDateiPfad();   // the personal data file in use
std::string Vorname();
std::string Nachname();

// Where the shell keeps that state until its own global state takes over; tests set it directly.
struct SchalenZustand {
    bool reorg = true;
    std::string aktuelleDatei;
    std::string vorname;
    std::string nachname;
    std::vector<std::string> protokoll;   // lines given to LogFile
};
SchalenZustand& zustand();

}  // namespace db::schale
