#include "screens/befehle/befehle.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/plattform.h"
#include "screens/hauptfenster.h"
#include "shell/fehler.h"

namespace screens {

void befehleAnmelden(Hauptfenster& fenster) {
    befehle::dateiMenue(fenster);
    befehle::bearbeitenMenue(fenster);
    befehle::maskenMenue(fenster);
    befehle::auswertungMenue(fenster);
    befehle::optionenMenue(fenster);
    befehle::hilfeMenue(fenster);
}

namespace befehle {

void ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"MDIForm1", prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

void anmelden(Hauptfenster& fenster, std::span<const Befehl> tabelle) {
    for (const Befehl& b : tabelle) {
        Hauptfenster* f = &fenster;
        if (b.prozedur)
            fenster.befehl(b.name, [f, b] { ausfuehren(b.prozedur, [f, b] { b.ausfuehren(*f); }); });
        else
            fenster.befehl(b.name, [f, b] { b.ausfuehren(*f); });
    }
}

void einmalOeffnen(Hauptfenster& fenster, shell::Bildschirm b,
                   const std::function<QMdiSubWindow*()>& anzeigen) {
    auto& g = shell::global();
    if (g.offen.oeffnen(b) == shell::Oeffnung::Wiederherstellen) {
        if (QMdiSubWindow* da = fenster.screen(b)) {
            da->showNormal();
            fenster.arbeitsflaeche()->setActiveSubWindow(da);
            return;
        }
        g.offen[b] = 1;  // flagged open, but its window is gone
    }
    try {
        fenster.screenAnmelden(b, anzeigen());
    } catch (...) {
        g.offen.geschlossen(b);
        throw;
    }
    platform::plattform().zeiger->zuruecksetzen();
}

void programmBeenden(Hauptfenster& fenster) {
    // Each open screen saves or asks to save on its own close. A screen whose save failed stays open,
    // and then the program does not end either.
    if (fenster.screensSchliessen(shell::BEI_BEENDEN_SCHLIESSEN)) fenster.beenden();
}

QPoint twips(const QWidget& w, int links, int oben) {
    return {links * w.logicalDpiX() / 1440, oben * w.logicalDpiY() / 1440};
}

}  // namespace befehle
}  // namespace screens
