#include "screens/befehle2.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "nutrition/tabellen.h"
#include "screens/bemerkungen.h"
#include "screens/gewichtsbeobachtung.h"
#include "screens/hauptfenster.h"
#include "screens/kalorienautomatik.h"
#include "screens/sollwerte.h"
#include "screens/tagesauswertung.h"
#include "shell/befehle.h"
#include "shell/fehler.h"
#include "shell/zustand.h"

namespace screens {
namespace {

void ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"MDIForm1", prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

// Opens a non-modal screen once: a second call only restores it. `position` in the client area.
template <class Maske>
void oeffnen(Hauptfenster& fenster, shell::Bildschirm b, QPoint position) {
    if (shell::global().offen.oeffnen(b) == shell::Oeffnung::Wiederherstellen) {
        if (QMdiSubWindow* da = fenster.screen(b)) {
            da->showNormal();
            fenster.arbeitsflaeche()->setActiveSubWindow(da);
            return;
        }
        shell::global().offen[b] = 1;
    }
    try {
        auto* maske = new Maske;
        QMdiSubWindow* rahmen = fenster.arbeitsflaeche()->addSubWindow(maske);
        rahmen->setAttribute(Qt::WA_DeleteOnClose);
        fenster.screenAnmelden(b, rahmen);
        rahmen->move(position);
        rahmen->show();
    } catch (...) {
        shell::global().offen.geschlossen(b);
        throw;
    }
}

QPoint twips(const QWidget& w, int links, int oben) {
    return {links * w.logicalDpiX() / 1440, oben * w.logicalDpiY() / 1440};
}

}  // namespace

void befehle2Anmelden(Hauptfenster& fenster) {
    fenster.befehl("mnu_tag", [&fenster] {
        ausfuehren("mnu_tag_Click", [&fenster] {
            oeffnen<Tagesauswertung>(fenster, shell::Bildschirm::Tagesauswertung, {0, 0});
            QMdiSubWindow* rahmen = fenster.screen(shell::Bildschirm::Tagesauswertung);
            if (!rahmen || rahmen->property("titelVerbunden").toBool()) return;
            rahmen->setProperty("titelVerbunden", true);
            QObject::connect(rahmen, &QMdiSubWindow::windowStateChanged, rahmen,
                             [rahmen](Qt::WindowStates, Qt::WindowStates neu) {
                                 rahmen->widget()->setWindowTitle(
                                     Tagesauswertung::titel(neu.testFlag(Qt::WindowMinimized)));
                             });
        });
    });
    fenster.befehl("mnu_bemerk", [&fenster] {
        ausfuehren("mnu_bemerk_Click", [&fenster] {
            oeffnen<Bemerkungen>(fenster, shell::Bildschirm::Bemerkungen, twips(fenster, 1600, 1300));
        });
    });
    fenster.befehl("mnu_soll", [&fenster] {
        ausfuehren("mnu_soll_Click", [&fenster] {
            platform::Sanduhr sanduhr;
            Sollwerte d({}, {}, &fenster);
            platform::plattform().zeiger->zuruecksetzen();
            d.exec();
        });
    });
    fenster.befehl("mnu_gewicht", [&fenster] {
        ausfuehren("mnu_gewicht_Click", [&fenster] {
            platform::Sanduhr sanduhr;
            Gewichtsbeobachtung d(&fenster);
            platform::plattform().zeiger->zuruecksetzen();
            d.exec();
        });
    });
    lib::SetzeKalAutomatikAnzeige(
        [&fenster](const lib::KalAutomatikErgebnis& e) { Kalorienautomatik::zeigen(e, &fenster); });
    QObject::connect(&fenster, &Hauptfenster::erinnerungFaellig, &fenster,
                     [] { Kalorienautomatik::erinnerung(); });
}

}  // namespace screens
