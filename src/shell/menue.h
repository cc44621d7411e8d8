// The menu tree of the main window as data, the rules that show, hide, enable and check its items, the
// screen-open bookkeeping and the copy buffer. No toolkit types: the Qt main window builds its menu bar
// from `MENUEBAUM` and mirrors what `MenueModell` reports through the Hauptfenster interface.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/hauptfenster.h"

namespace shell {

enum class Modus { Fortgeschritten, Anfaenger };
enum class Nahrungsquelle { Standard, Persoenlich };

// Why an item may be hidden besides its own visibility.
enum Regel : unsigned {
    KEINE_REGEL = 0,
    NUR_FORTGESCHRITTEN = 1,      // hidden in the beginner mode
    MIT_DATEI = 2,                // hidden in the no-file state
    NICHT_BEIM_ERSTEN_START = 4,  // hidden in first-run mode
    NUR_BEIM_ERSTEN_START = 8,    // shown only in first-run mode
};

struct MenuePunkt {
    std::string_view beschriftung;  // "&" marks the access key; "-" is a separator line
    std::string_view name;          // internal name; separators get "trenner_<menu>_<n>"
    std::string_view eltern;        // empty for a top-level menu
    bool sichtbar = true;
    bool aktiv = true;
    bool haken = false;
    bool hakenPunkt = false;  // a check item
    unsigned regeln = KEINE_REGEL;

    bool istTrenner() const { return beschriftung == "-"; }
};

// In menu order; children follow their parent.
extern const std::span<const MenuePunkt> MENUEBAUM;

inline constexpr std::string_view MODUS_ANFAENGER = "Modus: &Anfänger";
inline constexpr std::string_view MODUS_FORTGESCHRITTEN = "Modus: &Fortgeschritten";
inline constexpr std::string_view QUELLE_STANDARD = "&BLS II - Datenbank";
// Loading a file writes the lower-case form, the menu command the upper-case one.
inline constexpr std::string_view QUELLE_PERSOENLICH_GELADEN = "persönliche &Datenbank";
inline constexpr std::string_view QUELLE_PERSOENLICH_BEFEHL = "Persönliche &Datenbank";

// The state of every item. Visibility is derived, never stored per mode: an item is shown when its own
// visibility is on and no active state (beginner mode, no-file state, first-run mode) hides it, so
// leaving a state restores exactly what was there before.
class MenueModell {
public:
    MenueModell();
    // Reports the full state once, then every change.
    void verbinden(Hauptfenster* fenster);

    bool sichtbar(std::string_view name) const;
    bool aktiv(std::string_view name) const;
    bool haken(std::string_view name) const;
    const std::string& beschriftung(std::string_view name) const;

    void setzeSichtbar(std::string_view name, bool wert);
    void setzeAktiv(std::string_view name, bool wert);
    void setzeHaken(std::string_view name, bool wert);
    void setzeBeschriftung(std::string_view name, std::string_view text);

    void setzeModus(Modus modus);
    Modus modus() const { return modus_; }
    void setzeNahrungsquelle(Nahrungsquelle quelle, bool ausBefehl = false);
    void setzeErsterStart(bool an);
    bool ersterStart() const { return ersterStart_; }
    void setzeOhneDatei(bool an);
    bool ohneDatei() const { return ohneDatei_; }

private:
    struct Zustand {
        bool sichtbar = true;
        bool aktiv = true;
        bool haken = false;
        std::string beschriftung;
        friend bool operator==(const Zustand&, const Zustand&) = default;
    };
    std::size_t index(std::string_view name) const;
    Zustand wirksam(std::size_t i) const;
    void melden();

    std::vector<Zustand> eigen_;
    std::vector<Zustand> gemeldet_;
    Modus modus_ = Modus::Fortgeschritten;
    bool ersterStart_ = false;
    bool ohneDatei_ = false;
    Hauptfenster* fenster_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Screen-open bookkeeping: one flag per non-modal screen, 1 while it is open.

enum class Bildschirm : std::size_t {
    Nahrungsmittelauswahl,
    Planung,
    Personendaten,
    Nahrungsmittelkombinationen,
    Bemerkungen,
    Nahrungsmittelsuche,
    Auswertung,
    Tagesauswertung,
    AbfrageInhaltsstoffe,
    VerteilungInhaltsstoffe,
    Nahrungsmittelerfassung,
    PersoenlicheDatenbank,
};
inline constexpr std::size_t ANZAHL_BILDSCHIRME = 12;

extern const std::array<std::string_view, ANZAHL_BILDSCHIRME> BILDSCHIRM_NAMEN;
// Closed by Neu and Öffnen; closed (with their save question) by Beenden: every screen that can hold
// unsaved input, the notes screen among them.
extern const std::array<Bildschirm, 9> BEI_DATEIWECHSEL_SCHLIESSEN;
extern const std::array<Bildschirm, 5> BEI_BEENDEN_SCHLIESSEN;

enum class Oeffnung { Anzeigen, Wiederherstellen };

class ScreenOpenFlags {
public:
    std::int16_t& operator[](Bildschirm b) { return flag_[static_cast<std::size_t>(b)]; }
    bool offen(Bildschirm b) const { return flag_[static_cast<std::size_t>(b)] == 1; }
    // An open screen is only restored; otherwise the hourglass is set and the flag raised, and the
    // caller shows the screen.
    Oeffnung oeffnen(Bildschirm b);
    void geschlossen(Bildschirm b) { (*this)[b] = 0; }
    void alleZuruecksetzen() { flag_.fill(0); }

private:
    std::array<std::int16_t, ANZAHL_BILDSCHIRME> flag_{};
};

// ---------------------------------------------------------------------------------------------
// Copy buffer of the Bearbeiten menu.

// One line of the food selection screen's entry table.
struct Eintrag {
    std::string Mahlzeit;  // meal letter "F", "M", "Z" or "A"
    std::string Anzeige;
    std::string Name;
    int Menge = 0;
    int Einheit = 0;
    int Bereich = 0;
    long SatzNr = 0;  // 0 = not yet stored
    int Quelle = 0;   // 1 = standard food database, 0 = personal
};

inline constexpr int KAPAZITAET_AUSWAHL = 80;
inline constexpr int KAPAZITAET_GERICHT = 30;

struct Auswahlzeile {
    int position = 0;  // line index in the entry list
    std::string text;
};

class Kopierpuffer {
public:
    // Replaces the buffer with the selected lines, in list order: by position when the screen shows all
    // meals, else the entry whose trimmed name equals the trimmed line text. Copies are new entries.
    void kopieren(const std::vector<Eintrag>& tabelle, const std::vector<Auswahlzeile>& auswahl,
                  bool allesAnzeigen);
    // Appends the buffer to `ziel` while `anzahl` stays within `kapazitaet`; sets the meal letter when
    // `mahlzeit` is not empty. Returns how many were appended; when the target is full the count is
    // left at the capacity and question 31 is shown.
    int einfuegen(std::vector<Eintrag>& ziel, int& anzahl, int kapazitaet, std::string_view mahlzeit) const;

    bool gefuellt() const { return gefuellt_; }
    const std::vector<Eintrag>& eintraege() const { return eintraege_; }

private:
    std::vector<Eintrag> eintraege_;
    bool gefuellt_ = false;
};

}  // namespace shell
