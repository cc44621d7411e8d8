// The commands of the main window's menu that need no screen of their own, registered on the window.
#pragma once

namespace screens {

class Hauptfenster;

void befehleAnmelden(Hauptfenster& fenster);

}  // namespace screens
