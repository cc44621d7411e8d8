// Run-time failures above the storage engine, the error log and the one failure path that every
// command and event handler runs its body through.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace shell {

inline constexpr int KEIN_SPEICHER = 7;
inline constexpr int AlreadyReported = 220;  // the routine has shown its own message already
inline constexpr int UNGUELTIGES_DATUM = 223;
inline constexpr int PFAD_ZUGRIFFSFEHLER = 75;
inline constexpr int PFAD_NICHT_GEFUNDEN = 76;

// Which profile file a failed profile read or write concerns; such failures show error 20 or 26
// instead of being logged.
enum class Profilbezug { Keiner, Einstellungsdatei, Personendatei };

class Laufzeitfehler : public std::runtime_error {
public:
    explicit Laufzeitfehler(int nummer, std::string kontext = {}, Profilbezug profil = Profilbezug::Keiner)
        : std::runtime_error("Fehler " + std::to_string(nummer) + (kontext.empty() ? "" : ": " + kontext)),
          nummer_(nummer),
          kontext_(std::move(kontext)),
          profil_(profil) {}
    int nummer() const { return nummer_; }
    const std::string& kontext() const { return kontext_; }
    Profilbezug profil() const { return profil_; }

private:
    int nummer_;
    std::string kontext_;
    Profilbezug profil_;
};

// Thrown once the program has been told to end: it unwinds to the handler that started the work, which
// returns quietly. Deliberately no std::exception, so that no `catch (const std::exception&)` stops it.
struct ProgrammEnde {};

// Tells the main window to end the program (once) and throws ProgrammEnde.
[[noreturn]] void programmBeenden();

// Appends (logging mode other than 0 and 2) or writes (mode 2) one line to the error log:
// "Datum: <date time> Modul: <module> Prozedur: <procedure> Parameter: <parameter> Status: <n>", CR LF.
// A missing or inaccessible log directory shows error 7 and ends the program; any other failure shows
// error 63. Never raises a Laufzeitfehler.
void LogFile(std::string_view modul, std::string_view prozedur, std::string_view parameter, int status);

// What a handler's failure path reports.
struct Fehlerpfad {
    std::string modul{};
    std::string prozedur{};
    std::string parameter{};
    int meldung = 22;      // error shown after logging
    int stil = 48;         // its icon
    bool beenden = false;  // end the program after a failure (start-up, loading)
};

// Runs `rumpf`. On failure: 7 shows error 9; 220 shows nothing; a failed profile read or write shows
// error 20 (settings file) or 26 (personal data file); anything else is logged and shows
// `pfad.meldung`. With `pfad.beenden` every failure but a profile failure ends the program afterwards.
// The mouse pointer is reset on every way out. Returns true when the body ran to its end.
bool StandardFehlerpfad(const Fehlerpfad& pfad, const std::function<void()>& rumpf);

// Runs after every command that ends through StandardFehlerpfad, its files closed: the data layer
// reorganises there a table a read of the command ran past the end of.
std::function<void()>& Befehlsende();

// Profile access for handlers: a write that reports failure, or a required read that finds nothing,
// raises the profile failure above.
void EinstellungSchreiben(std::string_view sektion, std::string_view schluessel, std::string_view wert);
void PersonendateiSchreiben(std::string_view sektion, std::string_view schluessel, std::string_view wert);
std::string EinstellungPflicht(std::string_view sektion, std::string_view schluessel);
std::string PersonendateiPflicht(std::string_view sektion, std::string_view schluessel);

}  // namespace shell
