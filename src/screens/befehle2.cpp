#include "screens/befehle2.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "nutrition/tabellen.h"
#include "screens/auswertung.h"
#include "screens/auswertungszeitraum.h"
#include "screens/bemerkungen.h"
#include "screens/gewichtsbeobachtung.h"
#include "screens/hauptfenster.h"
#include "screens/kalorienautomatik.h"
#include "screens/sollwerte.h"
#include "screens/tagesauswertung.h"
#include "screens/verteilung.h"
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

// While minimised a screen's caption is its short title.
void kurztitelBeimMinimieren(QMdiSubWindow* rahmen, QString (*titel)(bool minimiert)) {
    if (!rahmen || rahmen->property("titelVerbunden").toBool()) return;
    rahmen->setProperty("titelVerbunden", true);
    QObject::connect(rahmen, &QMdiSubWindow::windowStateChanged, rahmen,
                     [rahmen, titel](Qt::WindowStates, Qt::WindowStates neu) {
                         rahmen->widget()->setWindowTitle(titel(neu.testFlag(Qt::WindowMinimized)));
                     });
}

constexpr const char* ZEITRAUM_BEFEHLE[] = {"mnu_woche", "mnu_monat", "mnu_benutz"};

// "&Woche", "&Monat", "&Benutzerdefiniert": the evaluation in that mode; while it is open only the
// command that opened it is enabled.
void auswertungOeffnen(Hauptfenster& fenster, int art) {
    auto& g = shell::global();
    g.Auswertungsart = static_cast<std::int16_t>(art);
    oeffnen<Auswertung>(fenster, shell::Bildschirm::Auswertung, {0, 0});
    QMdiSubWindow* rahmen = fenster.screen(shell::Bildschirm::Auswertung);
    if (!rahmen) return;
    for (int i = 0; i < 3; ++i) g.menue.setzeAktiv(ZEITRAUM_BEFEHLE[i], i + 1 == art);
    kurztitelBeimMinimieren(rahmen, &Auswertung::titel);
    if (rahmen->property("befehleVerbunden").toBool()) return;
    rahmen->setProperty("befehleVerbunden", true);
    QObject::connect(rahmen, &QObject::destroyed, [] {
        for (const char* b : ZEITRAUM_BEFEHLE) shell::global().menue.setzeAktiv(b, true);
    });
}

}  // namespace

void befehle2Anmelden(Hauptfenster& fenster) {
    fenster.befehl("mnu_tag", [&fenster] {
        ausfuehren("mnu_tag_Click", [&fenster] {
            oeffnen<Tagesauswertung>(fenster, shell::Bildschirm::Tagesauswertung, {0, 0});
            kurztitelBeimMinimieren(fenster.screen(shell::Bildschirm::Tagesauswertung), &Tagesauswertung::titel);
        });
    });
    for (int art = 1; art <= 3; ++art) {
        const std::string name = ZEITRAUM_BEFEHLE[art - 1];
        fenster.befehl(name, [&fenster, name, art] {
            ausfuehren((name + "_Click").c_str(), [&fenster, art] { auswertungOeffnen(fenster, art); });
        });
    }
    fenster.befehl("mnu_verteil", [&fenster] {
        ausfuehren("mnu_verteil_Click", [&fenster] {
            oeffnen<Verteilung>(fenster, shell::Bildschirm::VerteilungInhaltsstoffe, {0, 0});
        });
    });
    fenster.befehl("mnu_auswert_zeit", [&fenster] {
        ausfuehren("mnu_auswert_zeit_Click", [&fenster] {
            platform::Sanduhr sanduhr;
            Auswertungszeitraum d(&fenster);
            platform::plattform().zeiger->zuruecksetzen();
            // The evaluation takes the new period when it is opened again.
            if (d.exec() == QDialog::Accepted)
                if (QMdiSubWindow* a = fenster.screen(shell::Bildschirm::Auswertung)) a->close();
        });
    });
    fenster.befehl("mnu_stdleg", [&fenster] {
        ausfuehren("mnu_stdleg_Click", [&fenster] {
            platform::Sanduhr sanduhr;
            Standardlegende d(&fenster);
            platform::plattform().zeiger->zuruecksetzen();
            d.exec();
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
