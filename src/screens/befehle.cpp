#include "screens/befehle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "data/datendatei.h"
#include "platform/plattform.h"
#include "screens/datensicherung.h"
#include "screens/gewichtsbeobachtung.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"
#include "screens/nahrung_auswahl.h"
#include "screens/personendaten.h"
#include "shell/befehle.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/menue.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace screens {
namespace {

// Every command runs through the one failure path, with the main window's module name.
void ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"MDIForm1", prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

// A panel that shows a catalogue message when double-clicked (the Info dialog's credit panels).
class Hinweisfeld : public QFrame {
public:
    // `hinweis`, when given, is a second, quieter line under the caption.
    Hinweisfeld(const QString& text, int frage, QWidget* eltern, const QString& hinweis = {})
        : QFrame(eltern), frage_(frage) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setToolTip(QStringLiteral("Doppelklick zeigt mehr"));
        auto* zeilen = new QVBoxLayout(this);
        zeilen->setContentsMargins(2, 1, 2, 1);
        zeilen->setSpacing(0);
        zeilen->addWidget(new QLabel(text, this));
        if (hinweis.isEmpty()) return;
        auto* zeile = new QLabel(hinweis, this);
        QFont klein = zeile->font();
        klein.setPointSizeF(klein.pointSizeF() * 0.85);
        zeile->setFont(klein);
        zeile->setForegroundRole(QPalette::PlaceholderText);
        zeilen->addWidget(zeile);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { shell::AskMessage(frage_, 0); }

private:
    int frage_;
};

void infoZeigen(QWidget* eltern) {
    platform::SystemFiguren f = platform::plattform().systemInfo->abfragen();
    QDialog d(eltern);
    d.setObjectName(QStringLiteral("Info"));
    d.setWindowTitle(QStringLiteral("Info über Vitanor"));
    auto* layout = new QVBoxLayout(&d);
    auto* titel = new QLabel(QStringLiteral("<b>Vitanor</b><br>Ernährungstagebuch und -berater"), &d);
    layout->addWidget(titel);
    auto* formular = new QFormLayout;
    auto panel = [&d](const QString& text) {
        auto* l = new QLabel(text, &d);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    };
    formular->addRow(QStringLiteral("Freier Speicher:"), panel(QStringLiteral("%1 KB").arg(f.freierSpeicherKB)));
    formular->addRow(QStringLiteral("Freie Ressourcen:"), panel(QStringLiteral("%1 %").arg(f.freieRessourcenProzent)));
    formular->addRow(QStringLiteral("Modus:"), panel(q(f.modus)));
    formular->addRow(QStringLiteral("System:"), panel(q(f.version)));
    layout->addLayout(formular);
    layout->addWidget(new Hinweisfeld(QStringLiteral("Datenbasis: bgvv"), 43, &d));
    // The licence of the food values asks for the source wherever they are shipped.
    auto* bls = new QLabel(
        QStringLiteral("Lebensmittelwerte: Max Rubner-Institut (2025): Bundeslebensmittelschlüssel (BLS), "
                       "Version 4.0 – Deutsche Nährstoffdatenbank. Karlsruhe. DOI 10.25826/Data20251217-134202-0. "
                       "Lizenz: CC BY 4.0. Für Vitanor auf 20 Inhaltsstoffe und die Startlebensmittel "
                       "ausgewählt, Vitamin A in Retinol-Aktivitätsäquivalente umgerechnet; keine offizielle "
                       "Veröffentlichung des Max Rubner-Instituts."),
        &d);
    bls->setObjectName(QStringLiteral("BLS_Quelle"));
    bls->setWordWrap(true);
    layout->addWidget(bls);
    const QString anschrift = QStringLiteral("Doppelklick zeigt die Anschrift");
    layout->addWidget(new Hinweisfeld(QStringLiteral("Herausgeber"), 40, &d, anschrift));
    layout->addWidget(new Hinweisfeld(QStringLiteral("Entwicklung"), 41, &d, anschrift));
    auto* knopf = new QDialogButtonBox(&d);
    knopf->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QObject::connect(knopf, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    layout->addWidget(knopf);
    d.setMinimumWidth(d.fontMetrics().horizontalAdvance(QLatin1Char('M')) * 32);
    if (eltern) d.move(eltern->mapToGlobal(QPoint(133, 113)));   // 2000 x 1700 twips from the corner
    platform::plattform().zeiger->zuruecksetzen();
    d.exec();
}

void hilfeOeffnen(const char* datei) {
    const std::string pfad = shell::global().unterProgramm("hilfe", datei);
    platform::plattform().hilfe->zeigen(pfad);
}

// A second choice of an open screen restores it.
void wiederherstellen(QWidget* bildschirm, QMdiArea* flaeche) {
    auto* fenster = bildschirm ? qobject_cast<QMdiSubWindow*>(bildschirm->parentWidget()) : nullptr;
    if (!fenster) return;
    fenster->showNormal();
    flaeche->setActiveSubWindow(fenster);
}

Personendaten* personendatenOeffnen(Hauptfenster& fenster, Personendaten::Art art) {
    auto& g = shell::global();
    if (g.offen.oeffnen(shell::Bildschirm::Personendaten) == shell::Oeffnung::Wiederherstellen &&
        Personendaten::offen()) {
        wiederherstellen(Personendaten::offen(), fenster.arbeitsflaeche());
        return Personendaten::offen();
    }
    g.offen[shell::Bildschirm::Personendaten] = 1;
    Personendaten* p = Personendaten::anzeigen(fenster.arbeitsflaeche(), art);
    fenster.screenAnmelden(shell::Bildschirm::Personendaten, qobject_cast<QMdiSubWindow*>(p->parentWidget()));
    platform::plattform().zeiger->zuruecksetzen();
    return p;
}

}  // namespace

void befehleAnmelden(Hauptfenster& fenster) {
    datensicherungAnmelden(fenster);
    auto beenden = [&fenster] {
        ausfuehren("mnu_beenden_Click", [&fenster] {
            // Each of these screens saves or asks to save on its own close.
            // A screen whose save failed stays open, and then the program does not end either.
            if (fenster.screensSchliessen(shell::BEI_BEENDEN_SCHLIESSEN)) fenster.beenden();
        });
    };
    fenster.befehl("mnu_beenden", beenden);
    fenster.befehl("mnu_beend2", beenden);

    fenster.befehl("mnu_info", [&fenster] {
        ausfuehren("mnu_info_Click", [&fenster] {
            platform::Sanduhr s;
            infoZeigen(&fenster);
        });
    });
    fenster.befehl("mnu_lexikon", [] { ausfuehren("mnu_lexikon_Click", [] { hilfeOeffnen("lexikon.html"); }); });
    fenster.befehl("mnu_index", [] { ausfuehren("mnu_index_Click", [] { hilfeOeffnen("vitanor.html"); }); });
    fenster.befehl("mnu_hilfe_benutz",
                   [] { ausfuehren("mnu_hilfe_benutz_Click", [] { hilfeOeffnen("vitanor.html"); }); });
    fenster.befehl("mnu_druck_ein", [] {
        // Any failure or cancel of the printer set-up is ignored.
        try {
            platform::plattform().dateiDialog->druckerEinrichten();
        } catch (...) {
        }
    });

    // Bookkeeping commands live in the shell; they run their own failure path.
    fenster.befehl("mnu_reorg", [] { shell::mnu_reorg_Click(); });
    fenster.befehl("mnu_snd", [] { shell::mnu_snd_Click(); });
    fenster.befehl("mnu_Modus", [] { shell::mnu_Modus_Click(); });
    fenster.befehl("mnu_stddb", [] { shell::mnu_stddb_Click(); });
    fenster.befehl("mnu_kal", [] { shell::mnu_kal_Click(); });
    fenster.befehl("mnu_loesch", [&fenster] {
        ausfuehren("mnu_loesch_Click", [&fenster] {
            auto wahl = platform::plattform().dateiDialog->oeffnen(shell::loeschenDialog());
            if (!wahl) return;   // cancel ends the command silently
            if (shell::AskMessage(35, platform::MB_FRAGE | platform::MB_JANEIN, *wahl) != platform::ID_JA) return;
            if (!db::LoeschePerson(*wahl)) return;   // refused or failed: the message was shown
            if (*wahl == shell::global().Dateipfad) {
                shell::aktuelleDateiGeloescht();
                fenster.alleScreensVerwerfen();
            }
            shell::dateizaehlerNachLoeschen();
        });
    });
    fenster.befehl("mnu_oeffnen", [&fenster] {
        if (shell::mnu_oeffnen_Click()) fenster.screensSchliessen(shell::BEI_DATEIWECHSEL_SCHLIESSEN);
    });

    fenster.befehl("personendaten_erstellen", [&fenster] {
        ausfuehren("MDIFORM_LOAD",
                   [&fenster] { personendatenOeffnen(fenster, Personendaten::Art::ErsterStart); });
    });
    fenster.befehl("mnu_personen", [&fenster] {
        ausfuehren("mnu_personen_Click", [&fenster] {
            if (Personendaten* p = personendatenOeffnen(fenster, Personendaten::Art::Bearbeiten))
                if (auto* k = p->findChild<QWidget*>(QStringLiteral("Schliessen"))) k->setFocus();
        });
    });
    fenster.befehl("mnu_neu", [&fenster] {
        ausfuehren("mnu_neu_Click", [&fenster] {
            auto& g = shell::global();
            g.Dateizaehler =
                static_cast<std::int16_t>(shell::ReadProfileInt("Datenbanken", "Anzahl", 1, g.ini()));
            fenster.screensSchliessen(shell::BEI_DATEIWECHSEL_SCHLIESSEN);
            // A screen whose save asked for on closing failed keeps its data, and Neu waits.
            if (Personendaten::offen() || Nahrung_Auswahl::offen()) return;
            g.offen.geschlossen(shell::Bildschirm::Personendaten);
            Personendaten* p = personendatenOeffnen(fenster, Personendaten::Art::Neu);
            g.menue.setzeAktiv("mnu_personen", false);
            if (auto* v = p->findChild<QWidget*>(QStringLiteral("Vorname"))) v->setFocus();
        });
    });
    Gewichtsbeobachtung::kurveNeu() = [](int, const std::string&) {
        if (Nahrung_Auswahl* n = Nahrung_Auswahl::offen()) n->gewichtskurveNeu();
    };

    // Kopieren and Einfügen work on the food selection screen when it is the active child window.
    auto aktiveAuswahl = [&fenster]() -> Nahrung_Auswahl* {
        QMdiSubWindow* aktiv = fenster.arbeitsflaeche()->activeSubWindow();
        return aktiv ? qobject_cast<Nahrung_Auswahl*>(aktiv->widget()) : nullptr;
    };
    fenster.befehl("mnu_kop", [aktiveAuswahl] {
        ausfuehren("mnu_kop_Click", [aktiveAuswahl] {
            Nahrung_Auswahl* n = aktiveAuswahl();
            if (!n) return;
            // The screen already maps its selected lines to entries in list order.
            const std::vector<shell::Eintrag> eintraege = n->ausgewaehlteEintraege();
            std::vector<shell::Auswahlzeile> alle;
            for (std::size_t i = 0; i < eintraege.size(); ++i) alle.push_back({static_cast<int>(i), eintraege[i].Name});
            shell::mnu_kop_Click(eintraege, alle, true);
        });
    });
    fenster.befehl("mnu_einfueg", [aktiveAuswahl] {
        ausfuehren("mnu_einfueg_Click", [aktiveAuswahl] {
            if (Nahrung_Auswahl* n = aktiveAuswahl()) n->eintraegeEinfuegen(shell::global().kopierpuffer.eintraege());
        });
    });

    fenster.befehl("mnu_nahrung_erfassen", [&fenster] {
        ausfuehren("mnu_nahrung_erfassen_Click", [&fenster] {
            auto& g = shell::global();
            if (g.offen.oeffnen(shell::Bildschirm::Nahrungsmittelauswahl) ==
                    shell::Oeffnung::Wiederherstellen &&
                Nahrung_Auswahl::offen()) {
                wiederherstellen(Nahrung_Auswahl::offen(), fenster.arbeitsflaeche());
                return;
            }
            g.offen[shell::Bildschirm::Nahrungsmittelauswahl] = 1;
            Nahrung_Auswahl* n = Nahrung_Auswahl::anzeigen(fenster.arbeitsflaeche());
            fenster.screenAnmelden(shell::Bildschirm::Nahrungsmittelauswahl,
                                   qobject_cast<QMdiSubWindow*>(n->parentWidget()));
            platform::plattform().zeiger->zuruecksetzen();
        });
    });
}

}  // namespace screens
