#include "screens/befehle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/plattform.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"
#include "screens/nahrung_auswahl.h"
#include "screens/personendaten.h"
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
class Hinweisfeld : public QLabel {
public:
    Hinweisfeld(const QString& text, int frage, QWidget* eltern) : QLabel(text, eltern), frage_(frage) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setToolTip(QStringLiteral("Doppelklick zeigt mehr"));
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
    layout->addWidget(new Hinweisfeld(QStringLiteral("Herausgeber"), 40, &d));
    layout->addWidget(new Hinweisfeld(QStringLiteral("Entwicklung"), 41, &d));
    auto* knopf = new QDialogButtonBox(&d);
    knopf->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QObject::connect(knopf, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    layout->addWidget(knopf);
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
    platform::plattform().zeiger->zuruecksetzen();
    return p;
}

}  // namespace

void befehleAnmelden(Hauptfenster& fenster) {
    auto beenden = [&fenster] { ausfuehren("mnu_beenden_Click", [&fenster] { fenster.beenden(); }); };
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
                   [] { ausfuehren("mnu_hilfe_benutz_Click", [] { hilfeOeffnen("hilfe.html"); }); });
    fenster.befehl("mnu_druck_ein", [] {
        // Any failure or cancel of the printer set-up is ignored.
        try {
            platform::plattform().dateiDialog->druckerEinrichten();
        } catch (...) {
        }
    });

    fenster.befehl("mnu_reorg", [] {
        ausfuehren("mnu_reorg_Click", [] {
            auto& g = shell::global();
            g.Reorg = g.Reorg ? 0 : 1;
            g.menue.setzeHaken("mnu_reorg", g.Reorg != 0);
            shell::EinstellungSchreiben("Einstellungen", "Reorg", g.Reorg ? "1" : "0");
        });
    });
    fenster.befehl("mnu_snd", [] {
        ausfuehren("mnu_snd_Click", [] {
            auto& g = shell::global();
            g.Sound = g.Sound ? 0 : 1;
            g.menue.setzeHaken("mnu_snd", g.Sound != 0);
            shell::EinstellungSchreiben("Einstellungen", "Sound", g.Sound ? "1" : "0");
        });
    });
    fenster.befehl("mnu_Modus", [] {
        ausfuehren("mnu_Modus_Click", [] {
            auto& m = shell::global().menue;
            const bool wirdFortgeschritten = m.beschriftung("mnu_Modus") == shell::MODUS_ANFAENGER;
            m.setzeModus(wirdFortgeschritten ? shell::Modus::Fortgeschritten : shell::Modus::Anfaenger);
            shell::PersonendateiSchreiben("Modus", "Modus", wirdFortgeschritten ? "Fortgeschritten" : "Anfaenger");
        });
    });
    fenster.befehl("mnu_stddb", [] {
        ausfuehren("mnu_stddb_Click", [] {
            auto& m = shell::global().menue;
            const bool wirdPersoenlich = m.beschriftung("mnu_stddb") == shell::QUELLE_STANDARD;
            m.setzeNahrungsquelle(wirdPersoenlich ? shell::Nahrungsquelle::Persoenlich : shell::Nahrungsquelle::Standard,
                                  true);
            shell::PersonendateiSchreiben("Datenbank", "Aktuell", wirdPersoenlich ? "1" : "0");
        });
    });
    fenster.befehl("mnu_oeffnen", [&fenster] {
        ausfuehren("mnu_oeffnen_Click", [&fenster] {
            auto wahl = platform::plattform().dateiDialog->oeffnen(shell::oeffnenDialog());
            if (!wahl) return;   // cancel ends the command silently
            auto& g = shell::global();
            const std::string name = u(QFileInfo(q(*wahl)).fileName());
            g.Dateipfad = *wahl;
            g.Datei = name;
            if (g.ohneDatei) shell::setzeOhneDatei(false);
            fenster.setzeTitel(shell::fenstertitel(name));
            if (!shell::DATEI_LADEN()) return;
            shell::EinstellungSchreiben("Aktuelle Datei", "Dateipfad", g.Dateipfad);
            shell::EinstellungSchreiben("Aktuelle Datei", "Datei", g.Datei);
        });
    });

    fenster.befehl("personendaten_erstellen", [&fenster] {
        ausfuehren("MDIFORM_LOAD", [&fenster] { personendatenOeffnen(fenster, Personendaten::Art::ErsterStart); });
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
            g.Dateizaehler = static_cast<std::int16_t>(shell::ReadProfileInt("Datenbanken", "Anzahl", 1, g.ini()));
            for (QWidget* offen : {static_cast<QWidget*>(Personendaten::offen()),
                                   static_cast<QWidget*>(Nahrung_Auswahl::offen())}) {
                if (!offen) continue;
                auto* f = qobject_cast<QMdiSubWindow*>(offen->parentWidget());
                if (f && !f->close()) return;   // the user kept unsaved data that could not be saved
            }
            g.offen.geschlossen(shell::Bildschirm::Personendaten);
            Personendaten* p = personendatenOeffnen(fenster, Personendaten::Art::Neu);
            g.menue.setzeAktiv("mnu_personen", false);
            if (auto* v = p->findChild<QWidget*>(QStringLiteral("Vorname"))) v->setFocus();
        });
    });
    fenster.befehl("mnu_nahrung_erfassen", [&fenster] {
        ausfuehren("mnu_nahrung_erfassen_Click", [&fenster] {
            auto& g = shell::global();
            if (g.offen.oeffnen(shell::Bildschirm::Nahrungsmittelauswahl) == shell::Oeffnung::Wiederherstellen &&
                Nahrung_Auswahl::offen()) {
                wiederherstellen(Nahrung_Auswahl::offen(), fenster.arbeitsflaeche());
                return;
            }
            g.offen[shell::Bildschirm::Nahrungsmittelauswahl] = 1;
            Nahrung_Auswahl::anzeigen(fenster.arbeitsflaeche());
            platform::plattform().zeiger->zuruecksetzen();
        });
    });
}

}  // namespace screens
