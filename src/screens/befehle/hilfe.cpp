#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "data/bls_import.h"
#include "platform/plattform.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens::befehle {
namespace {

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
    formular->addRow(QStringLiteral("Freier Speicher:"),
                     panel(QStringLiteral("%1 KB").arg(f.freierSpeicherKB)));
    formular->addRow(QStringLiteral("Freie Ressourcen:"),
                     panel(QStringLiteral("%1 %").arg(f.freieRessourcenProzent)));
    formular->addRow(QStringLiteral("Modus:"), panel(q(f.modus)));
    formular->addRow(QStringLiteral("System:"), panel(q(f.version)));
    layout->addLayout(formular);
    layout->addWidget(new Hinweisfeld(QStringLiteral("Datenbasis: bgvv"), 43, &d));
    // Once BLS 4.0 is imported its licence asks for the source to be named.
    if (const std::string quelle = db::bls::Quellenangabe(); !quelle.empty()) {
        auto* bls = new QLabel(q(quelle), &d);
        bls->setObjectName(QStringLiteral("Quelle"));
        bls->setWordWrap(true);
        layout->addWidget(bls);
    }
    // The licence of the food values asks for the source wherever they are shipped.
    auto* bls = new QLabel(
        QStringLiteral(
            "Lebensmittelwerte: Max Rubner-Institut (2025): Bundeslebensmittelschlüssel (BLS), "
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
    if (eltern) d.move(eltern->mapToGlobal(QPoint(133, 113)));  // 2000 x 1700 twips from the corner
    platform::plattform().zeiger->zuruecksetzen();
    d.exec();
}

void hilfeOeffnen(const char* datei) {
    const std::string pfad = shell::global().unterProgramm("hilfe", datei);
    // Without its page the command would leave no trace.
    if (!platform::plattform().hilfe->zeigen(pfad))
        platform::plattform().meldung->zeigen("Die Hilfeseite " + pfad +
                                                  " fehlt.\n\nInstallieren Sie Vitanor erneut: fehlende "
                                                  "Dateien werden dabei ergänzt.",
                                              std::string(shell::PRODUKTTITEL), platform::MB_AUSRUF);
}

const Befehl HILFE[] = {
    befehl("mnu_lexikon", "mnu_lexikon_Click", [](Hauptfenster&) { hilfeOeffnen("lexikon.html"); }),
    befehl("mnu_index", "mnu_index_Click", [](Hauptfenster&) { hilfeOeffnen("vitanor.html"); }),
    befehl("mnu_hilfe_benutz", "mnu_hilfe_benutz_Click", [](Hauptfenster&) { hilfeOeffnen("vitanor.html"); }),
    befehl("mnu_info", "mnu_info_Click",
           [](Hauptfenster& f) {
               platform::Sanduhr s;
               infoZeigen(&f);
           }),
    befehl("mnu_beend2", "mnu_beenden_Click", programmBeenden),
};

}  // namespace

void hilfeMenue(Hauptfenster& fenster) { anmelden(fenster, HILFE); }

}  // namespace screens::befehle
