#include "screens/befehle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/plattform.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/menue.h"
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
}

}  // namespace screens
