// Recording fakes of the platform interfaces. `TestPlattform` installs all of them for the lifetime
// of a test and restores what was there before.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/plattform.h"

namespace platform {

struct Meldung {
    std::string text;
    std::string titel;
    int stil = 0;
};

// Records every message; answers from a script (front first), else ID_OK / ID_JA for Yes/No boxes.
class FakeMeldungsBox final : public MeldungsBox {
public:
    int zeigen(const std::string& text, const std::string& titel, int stil) override;
    std::vector<Meldung> meldungen;
    std::deque<int> antworten;
};

class FakeDateiDialog final : public DateiDialog {
public:
    std::optional<std::string> oeffnen(const DateiDialogAnfrage& anfrage) override;
    std::optional<std::string> speichernUnter(const DateiDialogAnfrage& anfrage) override;
    bool druckerEinrichten() override { return druckerAntwort; }
    std::vector<DateiDialogAnfrage> anfragen;
    std::deque<std::optional<std::string>> antworten;   // empty deque = cancel
    bool druckerAntwort = true;
};

class FakeMauszeiger final : public Mauszeiger {
public:
    void sanduhr() override { ++sanduhren; aktiv = true; }
    void zuruecksetzen() override { ++rueckstellungen; aktiv = false; }
    int sanduhren = 0;
    int rueckstellungen = 0;
    bool aktiv = false;
};

class FakeKlang final : public Klang {
public:
    void spielen(const std::string& datei, Wiedergabe art) override { gespielt.push_back({datei, art}); }
    void anhalten() override { ++angehalten; }
    struct Aufruf {
        std::string datei;
        Wiedergabe art;
    };
    std::vector<Aufruf> gespielt;
    int angehalten = 0;
};

class FakeZeigerfalle final : public Zeigerfalle {
public:
    void begrenzen(const Rechteck& r) override {
        bereich = r;
        aktiv = true;
        ++begrenzt;
    }
    void freigeben() override {
        aktiv = false;
        ++freigegeben;
    }
    Rechteck bereich;
    bool aktiv = false;
    int begrenzt = 0;
    int freigegeben = 0;
};

class FakeHilfe final : public HilfeAnzeige {
public:
    bool zeigen(const std::string& datei) override { geoeffnet.push_back(datei); return true; }
    std::vector<std::string> geoeffnet;
};

class FakeSystemInfo final : public SystemInfo {
public:
    SystemFiguren abfragen() override { return figuren; }
    SystemFiguren figuren{65536, 80, "64-Bit-Modus", "Test 1.0"};
};

// A clock that stands still unless a test moves it; waits only advance the ticks.
class FakeUhr final : public Uhr {
public:
    Zeitpunkt jetzt() override { return zeit; }
    std::uint64_t ticks() override { return tickStand; }
    void warten(std::uint32_t ms) override { tickStand += ms; }
    Zeitpunkt zeit{{2026, 12, 21}, 12, 0, 0};
    std::uint64_t tickStand = 0;
};

// Records every drawing call as one line of text, e.g. "stift 0 1 255,0,0", "bewege 10 20",
// "linie 30 40", "text 5 5 Energie", "textfarbe 0,0,0" (golden-text tests).
class FakeZeichenflaeche final : public Zeichenflaeche {
public:
    void stift(int stil, int breite, Farbe farbe) override;
    void bewegeZu(int x, int y) override;
    void linieZu(int x, int y) override;
    void text(int x, int y, const std::string& text) override;
    void textFarbe(Farbe farbe) override;
    std::vector<std::string> aufrufe;
};

// A page of 11906 x 16838 twips (A4); every character is 120 twips wide, a line 240 twips high
// (scaled with the font size relative to 10 pt). Records calls like the canvas fake: "schrift 12 fett",
// "drucke X Y text", "linie X1 Y1 X2 Y2", "neue seite", "seitenumbruch" (a text line below the page),
// "ende". With `fehlerNach` set, the call after that many recorded ones throws DruckFehler.
class FakeDruckseite final : public Druckseite {
public:
    double x() const override { return x_; }
    double y() const override { return y_; }
    void setzeX(double t) override { x_ = t; }
    void setzeY(double t) override { y_ = t; }
    void schrift(double punkte, bool fett) override;
    void drucken(const std::string& text) override;
    double textBreite(const std::string& text) const override;
    double textHoehe(const std::string& text) const override;
    void linie(double x1, double y1, double x2, double y2) override;
    double seitenBreite() const override { return 11906; }
    double seitenHoehe() const override { return 16838; }
    void neueSeite() override;
    std::string dokumentEnde() override;
    std::vector<std::string> aufrufe;
    int seiten = 1;
    int fehlerNach = -1;
    std::string ziel = "Testdrucker";   // what dokumentEnde reports

private:
    void aufzeichnen(std::string aufruf);
    double x_ = 0;
    double y_ = 0;
    double punkte_ = 10;
};

// Hands out pages that record into `seite` (one job after the other) and records the message window.
class FakeDrucker final : public Drucker {
public:
    std::unique_ptr<Druckseite> auftrag(const std::string& dokument) override;
    void meldung(const std::string& text) override { meldungen.push_back(text); offen = true; }
    void meldungSchliessen() override { offen = false; ++geschlossen; }
    FakeDruckseite seite;
    std::vector<std::string> auftraege;   // document names
    std::vector<std::string> meldungen;
    bool offen = false;
    int geschlossen = 0;
    bool verfuegbar = true;              // false: no job can start (DruckFehler)
};

class FakeMaske final : public Maske {
public:
    explicit FakeMaske(std::string tag = "") : tag_(std::move(tag)) {}
    std::string tag() const override { return tag_; }
    void statuszeile(const std::string& text) override { status.push_back(text); }
    std::string feld(const std::string& name) const override;
    void setzeFeld(const std::string& name, const std::string& wert) override { felder[name] = wert; }
    std::vector<std::string> status;   // every text put into the status line
    std::map<std::string, std::string> felder;

private:
    std::string tag_;
};

class FakeListe final : public Liste {
public:
    void leeren() override { eintraege.clear(); ++geleert; }
    void hinzufuegen(const std::string& text, std::int32_t daten) override { eintraege.push_back({text, daten}); }
    int anzahl() const override { return static_cast<int>(eintraege.size()); }
    std::string text(int i) const override { return eintraege.at(static_cast<std::size_t>(i)).first; }
    std::int32_t daten(int i) const override { return eintraege.at(static_cast<std::size_t>(i)).second; }
    std::vector<std::pair<std::string, std::int32_t>> eintraege;
    int geleert = 0;
};

// Installs a full set of fakes for its lifetime.
class TestPlattform {
public:
    TestPlattform();
    FakeMeldungsBox meldung;
    FakeDateiDialog dateiDialog;
    FakeMauszeiger zeiger;
    FakeKlang klang;
    FakeHilfe hilfe;
    FakeSystemInfo systemInfo;
    FakeUhr uhr;
    FakeZeigerfalle falle;
    FakeDrucker drucker;

private:
    PlattformSicherung sicherung_;
};

}  // namespace platform
