// The capabilities the program needs from its desktop: message boxes, file dialogs, the mouse
// pointer, sound, the help viewer, system figures, the clock, a drawing surface and a printer page.
//
// Everything above this layer speaks to these interfaces only. The program installs the Qt
// implementations (screens/) at start; tests install the recording fakes (fakes.h). Until something
// is installed, quiet defaults answer: message boxes write to stderr and answer OK/No/Cancel, the clock is
// the system clock, everything else does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Message boxes. Style values as the program passes them: icon + buttons.

enum Stil : int {
    MB_OK = 0,
    MB_OKABBRECHEN = 1,   // OK/Cancel buttons
    MB_JANEIN = 4,        // Yes/No buttons
    MB_STOP = 16,         // stop icon
    MB_FRAGE = 32,        // question icon
    MB_AUSRUF = 48,       // exclamation icon
    MB_INFORMATION = 64,  // information icon
};

// Buttons a message box reports.
enum Antwort : int { ID_OK = 1, ID_ABBRECHEN = 2, ID_JA = 6, ID_NEIN = 7 };

class MeldungsBox {
public:
    virtual ~MeldungsBox() = default;
    // Shows `text` (lines separated by "\n") with `titel` as caption; returns ID_OK, ID_ABBRECHEN, ID_JA or
    // ID_NEIN.
    virtual int zeigen(const std::string& text, const std::string& titel, int stil) = 0;
};

// ---------------------------------------------------------------------------------------------
// Standard file dialogs. An empty result means the user cancelled (the original reports 32755).

constexpr int ABBRUCH_FEHLER = 32755;

struct DateiDialogAnfrage {
    std::string titel;
    std::string filter;          // e.g. "Vitanor-Dateien (*.fod)"
    std::string verzeichnis;     // start directory, may be empty
    std::string vorschlag;       // proposed file name (save dialog)
};

// Where a file dialog starts: the request's start directory; else the directory of the file a dialog
// last returned in this run; else the user's home directory. Never the working directory, which is
// "/" or anything else when the desktop menu starts the program.
std::string Startverzeichnis(const DateiDialogAnfrage& anfrage);
// The same with the proposed file name (save dialog).
std::string Startpfad(const DateiDialogAnfrage& anfrage);
// A dialog returned `datei`: the next dialog without a start directory starts beside it.
void DialogErgebnisMerken(const std::string& datei);

class DateiDialog {
public:
    virtual ~DateiDialog() = default;
    virtual std::optional<std::string> oeffnen(const DateiDialogAnfrage& anfrage) = 0;
    virtual std::optional<std::string> speichernUnter(const DateiDialogAnfrage& anfrage) = 0;
    // Printer set-up; false when cancelled.
    virtual bool druckerEinrichten() = 0;
};

// ---------------------------------------------------------------------------------------------
// Mouse pointer: the hourglass during long work.

class Mauszeiger {
public:
    virtual ~Mauszeiger() = default;
    virtual void sanduhr() = 0;         // SetHourglass
    virtual void zuruecksetzen() = 0;   // ResetPointer: back to the default arrow
};

// ---------------------------------------------------------------------------------------------
// Pointer confinement while a search runs: the user can act only inside a rectangle of the screen
// (pixels). Desktops today cannot hold the pointer itself, so an implementation may instead refuse
// every click, wheel turn and key press outside it.

struct Rechteck {
    int links = 0, oben = 0, rechts = 0, unten = 0;
};

class Zeigerfalle {
public:
    virtual ~Zeigerfalle() = default;
    virtual void begrenzen(const Rechteck& bereich) = 0;  // ClipCursor
    virtual void freigeben() = 0;                         // ClipCursor(NULL)
};

// ---------------------------------------------------------------------------------------------
// Sound: "\wav\sndN.wav" files of the program directory.

enum class Wiedergabe { Synchron, Asynchron, Schleife };

class Klang {
public:
    virtual ~Klang() = default;
    // Plays the file; a synchronous or new sound ends one that is still playing.
    virtual void spielen(const std::string& datei, Wiedergabe art) = 0;
    virtual void anhalten() = 0;
};

// ---------------------------------------------------------------------------------------------
// Help viewer: opens one of our own help pages with the desktop's viewer (never through a shell).

class HilfeAnzeige {
public:
    virtual ~HilfeAnzeige() = default;
    virtual bool zeigen(const std::string& datei) = 0;
};

// ---------------------------------------------------------------------------------------------
// System figures for the Info dialog.

struct SystemFiguren {
    std::uint64_t freierSpeicherKB = 0;
    int freieRessourcenProzent = 0;   // share of free memory, the nearest equivalent here
    std::string modus;                // e.g. "64-Bit-Modus"
    std::string version;              // operating system and toolkit version
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual SystemFiguren abfragen() = 0;
};

// ---------------------------------------------------------------------------------------------
// Clock: every "today" of the program comes from here.

struct Datum {
    int jahr = 1900;
    int monat = 1;
    int tag = 1;
    friend bool operator==(const Datum&, const Datum&) = default;
};

struct Zeitpunkt {
    Datum datum;
    int stunde = 0;
    int minute = 0;
    int sekunde = 0;
    friend bool operator==(const Zeitpunkt&, const Zeitpunkt&) = default;
};

class Uhr {
public:
    virtual ~Uhr() = default;
    virtual Zeitpunkt jetzt() = 0;
    Datum heute() { return jetzt().datum; }
    // Milliseconds of a monotonic clock (retry waits).
    virtual std::uint64_t ticks() = 0;
    // Waits; fakes only advance their tick count.
    virtual void warten(std::uint32_t millisekunden) = 0;
};

// ---------------------------------------------------------------------------------------------
// Drawing surface of a picture area, in the chart's own pixel coordinates.

struct Farbe {
    int rot = 0;
    int gruen = 0;
    int blau = 0;
    friend bool operator==(const Farbe&, const Farbe&) = default;
};

enum StiftStil : int { STIFT_DURCHGEHEND = 0, STIFT_GESTRICHELT = 1, STIFT_PUNKTIERT = 2,
                       STIFT_STRICHPUNKT = 3, STIFT_STRICHPUNKTPUNKT = 4 };

class Zeichenflaeche {
public:
    virtual ~Zeichenflaeche() = default;
    virtual void stift(int stil, int breite, Farbe farbe) = 0;   // CreatePen + SelectObject
    virtual void bewegeZu(int x, int y) = 0;                     // MoveTo
    virtual void linieZu(int x, int y) = 0;                      // LineTo
    virtual void text(int x, int y, const std::string& text) = 0;  // TextOut
    virtual void textFarbe(Farbe farbe) = 0;                     // SetTextColor
};

// ---------------------------------------------------------------------------------------------
// Printer page, in twips (1440 per inch) from the top left of the printable area, with a current
// position as the original printer object. A text line that would end below the printable area
// starts a new page by itself and is printed at its top. A failure of the printer itself (device
// unavailable, input/output error) throws DruckFehler.

class Druckseite {
public:
    virtual ~Druckseite() = default;
    virtual double x() const = 0;
    virtual double y() const = 0;
    virtual void setzeX(double twips) = 0;
    virtual void setzeY(double twips) = 0;
    virtual void schrift(double punkte, bool fett) = 0;
    // Prints the text at the current position; the position moves to the start of the next line.
    virtual void drucken(const std::string& text) = 0;
    virtual double textBreite(const std::string& text) const = 0;
    virtual double textHoehe(const std::string& text) const = 0;
    virtual void linie(double x1, double y1, double x2, double y2) = 0;
    virtual double seitenBreite() const = 0;
    virtual double seitenHoehe() const = 0;
    virtual void neueSeite() = 0;
    // Ends the document; returns where it went (printer name or PDF path) for the user.
    virtual std::string dokumentEnde() = 0;
};

struct DruckFehler : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Print jobs and the message window that tells the user one runs.
class Drucker {
public:
    virtual ~Drucker() = default;
    // A new document; throws DruckFehler when nothing can take it.
    virtual std::unique_ptr<Druckseite> auftrag(const std::string& dokument) = 0;
    // The message window: shows `text` while a job prints; `meldungSchliessen` closes it.
    virtual void meldung(const std::string& text) = 0;
    virtual void meldungSchliessen() = 0;
};

// ---------------------------------------------------------------------------------------------
// What data routines may touch of a screen and of a list control.

class Maske {
public:
    virtual ~Maske() = default;
    virtual std::string tag() const = 0;
    virtual void statuszeile(const std::string& text) = 0;
    virtual std::string feld(const std::string& name) const = 0;
    virtual void setzeFeld(const std::string& name, const std::string& wert) = 0;
};

class Liste {
public:
    virtual ~Liste() = default;
    virtual void leeren() = 0;
    virtual void hinzufuegen(const std::string& text, std::int32_t daten) = 0;
    virtual int anzahl() const = 0;
    virtual std::string text(int index) const = 0;
    virtual std::int32_t daten(int index) const = 0;
};

// ---------------------------------------------------------------------------------------------
// The current implementations. Pointers are never null; installing nullptr restores the default.

struct Plattform {
    MeldungsBox* meldung = nullptr;
    DateiDialog* dateiDialog = nullptr;
    Mauszeiger* zeiger = nullptr;
    Klang* klang = nullptr;
    HilfeAnzeige* hilfe = nullptr;
    SystemInfo* systemInfo = nullptr;
    Uhr* uhr = nullptr;
    Zeigerfalle* falle = nullptr;
    Drucker* drucker = nullptr;
};

Plattform& plattform();
void installieren(const Plattform& neu);   // null members keep the defaults
Plattform standard();                       // the quiet defaults

// Restores the implementations that were installed when it was made.
class PlattformSicherung {
public:
    PlattformSicherung() : alt_(plattform()) {}
    ~PlattformSicherung() { plattform() = alt_; }
    PlattformSicherung(const PlattformSicherung&) = delete;
    PlattformSicherung& operator=(const PlattformSicherung&) = delete;

private:
    Plattform alt_;
};

// Sets the hourglass for the lifetime of the object and resets the pointer on every way out.
class Sanduhr {
public:
    Sanduhr() { plattform().zeiger->sanduhr(); }
    ~Sanduhr() { plattform().zeiger->zuruecksetzen(); }
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

// Confines the pointer for the lifetime of the object and releases it on every way out.
class Zeigerbegrenzung {
public:
    explicit Zeigerbegrenzung(const Rechteck& r) { plattform().falle->begrenzen(r); }
    ~Zeigerbegrenzung() { plattform().falle->freigeben(); }
    Zeigerbegrenzung(const Zeigerbegrenzung&) = delete;
    Zeigerbegrenzung& operator=(const Zeigerbegrenzung&) = delete;
};

}  // namespace platform
