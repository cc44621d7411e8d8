// The main window's menu commands, one file per menu (datei, bearbeiten, masken, auswertung, optionen,
// hilfe). A command is one row of its menu's table: the menu item, the procedure name its failures are
// reported under, and what it does. The Fenster menu's own command lives in the main window.
#pragma once

#include <QPoint>
#include <functional>
#include <span>

#include "screens/personendaten.h"
#include "shell/zustand.h"

class QMdiSubWindow;
class QWidget;

namespace screens {

class Hauptfenster;
class Nahrung_Auswahl;

// Every menu's commands.
void befehleAnmelden(Hauptfenster& fenster);

namespace befehle {

struct Befehl {
    const char* name;      // internal name of the menu item
    const char* prozedur;  // procedure of the failure path; nullptr when the command runs its own
    void (*ausfuehren)(Hauptfenster& fenster);
};

// One row of a menu's table.
constexpr Befehl befehl(const char* name, const char* prozedur, void (*ausfuehren)(Hauptfenster&)) {
    return {name, prozedur, ausfuehren};
}

void anmelden(Hauptfenster& fenster, std::span<const Befehl> tabelle);
// Runs `rumpf` through the one failure path with the main window's module name.
void ausfuehren(const char* prozedur, const std::function<void()>& rumpf);

// Opens a non-modal screen once: a second call only restores it. `anzeigen` makes and shows the new
// screen and returns its child window; if it fails, the screen counts as closed again.
void einmalOeffnen(Hauptfenster& fenster, shell::Bildschirm b, const std::function<QMdiSubWindow*()>& anzeigen);
// A screen without settings of its own in a new child window at `position` of the client area.
template <class Maske>
void einmalOeffnen(Hauptfenster& fenster, shell::Bildschirm b, QPoint position);
// Personendaten in the way `art` asks for (first start, new person, editing).
void personendatenOeffnen(Hauptfenster& fenster, Personendaten::Art art);
// The food selection screen, opened when it is not (its menu command) and otherwise restored; nullptr
// when it could not be opened. `von` is any widget of the main window.
Nahrung_Auswahl* nahrungsauswahlHolen(QWidget* von);
// Beenden of the Datei and Hilfe menus.
void programmBeenden(Hauptfenster& fenster);
// A position in twips (1440 per inch) at the window's logical DPI.
QPoint twips(const QWidget& w, int links, int oben);

void dateiMenue(Hauptfenster& fenster);
void bearbeitenMenue(Hauptfenster& fenster);
void maskenMenue(Hauptfenster& fenster);
void auswertungMenue(Hauptfenster& fenster);
void optionenMenue(Hauptfenster& fenster);
void hilfeMenue(Hauptfenster& fenster);

}  // namespace befehle
}  // namespace screens
