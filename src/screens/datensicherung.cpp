#include "screens/datensicherung.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/katalog.h"
#include "data/tagebuch.h"
#include "nutrition/export_csv.h"
#include "platform/plattform.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"
#include "shell/befehle.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/menue.h"
#include "shell/zustand.h"

namespace screens {

namespace {

int meldung(const std::string& text, int stil) {
    return platform::plattform().meldung->zeigen(text, std::string(shell::PRODUKTTITEL), stil);
}

std::string heute() { return db::DatumText(db::Tageszahl(platform::plattform().uhr->heute())); }

QLineEdit* datumsfeld(const QString& name, const std::string& text, QWidget* eltern) {
    auto* f = new QLineEdit(q(text), eltern);
    f->setObjectName(name);
    f->setMaxLength(10);
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), f));
    listenfarbeAnwenden(f);
    return f;
}


}  // namespace

Export_Tagebuch::Export_Tagebuch(QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("Export Tagebuch (CSV)"));
    const auto& v = shell::global().vorgaben;
    std::string ab = v.AuswertungAb;
    if (!db::LeseDatum(ab)) ab = db::DatumText(db::Tageszahl(platform::plattform().uhr->heute()) - 30);
    const std::string bis = v.AuswertungBis.empty() || v.AuswertungBis == "heute" || !db::LeseDatum(v.AuswertungBis)
                                ? heute()
                                : v.AuswertungBis;
    auto* rahmen = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* formular = new QFormLayout(rahmen);
    ab_ = datumsfeld(QStringLiteral("Datum_ab"), ab, rahmen);
    bis_feld_ = datumsfeld(QStringLiteral("Datum_bis"), bis, rahmen);
    // "&Abbrechen" has the A; the dates are keyed as in the print period dialog.
    auto* abText = new QLabel(QStringLiteral("&Datum ab:"), rahmen);
    abText->setBuddy(ab_);
    auto* bisText = new QLabel(QStringLiteral("Datum &bis:"), rahmen);
    bisText->setBuddy(bis_feld_);
    formular->addRow(abText, ab_);
    formular->addRow(bisText, bis_feld_);
    auto* hinweis = new QLabel(QStringLiteral("Es entstehen zwei Dateien für eine Tabellenkalkulation: "
                                              "die Einträge und die Tage mit ihren Sollwerten."),
                               this);
    hinweis->setWordWrap(true);
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(rahmen);
    spalte->addWidget(hinweis);
    connect(okUndAbbrechen(this, spalte), &QPushButton::clicked, this, &Export_Tagebuch::OK_Click);
    platzieren(this, nullptr, 0, 0);  // room for the whole title
}

void Export_Tagebuch::OK_Click() {
    const auto von = db::LeseDatum(u(ab_->text()));
    if (!von) {
        shell::ShowErrorMessage(platform::MB_AUSRUF, 19);
        ab_->setFocus();
        return;
    }
    const auto bis = db::LeseDatum(u(bis_feld_->text()));
    if (!bis || *bis < *von) {
        shell::ShowErrorMessage(platform::MB_AUSRUF, 19);
        bis_feld_->setFocus();
        return;
    }
    von_ = *von;
    bis_ = *bis;
    accept();
}

Sicherung_Einspielen::Sicherung_Einspielen(const db::Sicherung& s, bool gleichePerson, QWidget* eltern)
    : QDialog(eltern) {
    setWindowTitle(QStringLiteral("Datensicherung einspielen"));
    auto* angaben = new QGroupBox(QStringLiteral("Sicherung"), this);
    auto* formular = new QFormLayout(angaben);
    formular->addRow(QStringLiteral("Person:"), new QLabel(q(s.person), angaben));
    formular->addRow(QStringLiteral("Erstellt:"), new QLabel(q(s.erstellt), angaben));
    formular->addRow(QStringLiteral("Datei:"), new QLabel(q(s.datendatei), angaben));
    formular->addRow(QStringLiteral("Programm:"), new QLabel(q(s.programm), angaben));
    auto* ziel = new QGroupBox(QStringLiteral("Einspielen"), this);
    auto* wahl = new QVBoxLayout(ziel);
    neu_ = new QRadioButton(QStringLiteral("als &neue Person"), ziel);
    neu_->setObjectName(QStringLiteral("Neue_Person"));
    ueber_ = new QRadioButton(QStringLiteral("über die &geladene Person (ersetzt ihre Daten)"), ziel);
    ueber_->setObjectName(QStringLiteral("Geladene_Person"));
    ueber_->setEnabled(gleichePerson);
    (gleichePerson ? ueber_ : neu_)->setChecked(true);
    wahl->addWidget(neu_);
    wahl->addWidget(ueber_);
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(angaben);
    spalte->addWidget(ziel);
    connect(okUndAbbrechen(this, spalte), &QPushButton::clicked, this, &QDialog::accept);
    platzieren(this, nullptr, 0, 0);
}

bool Sicherung_Einspielen::ueberschreiben() const { return ueber_->isChecked(); }

void exportTagebuch(Hauptfenster& fenster) {
    Export_Tagebuch dialog(&fenster);
    if (dialog.exec() != QDialog::Accepted) return;
    const auto pfad = platform::plattform().dateiDialog->speichernUnter(
        {"Export Tagebuch (CSV)", "CSV (*.csv)", "", "Tagebuch.csv"});
    if (!pfad) return;
    lib::CsvExport csv;
    if (!lib::ExportTagebuch(dialog.von(), dialog.bis(), *pfad, &csv)) return;
    const auto dateien = lib::CsvNamen(*pfad);
    meldung("Das Tagebuch vom " + db::DatumText(dialog.von()) + " bis " + db::DatumText(dialog.bis()) +
                " wurde exportiert:\n" + dateien.eintraege + " (" + std::to_string(csv.anzahlEintraege) +
                " Einträge)\n" + dateien.tage + " (" + std::to_string(csv.anzahlTage) + " Tage)",
            platform::MB_INFORMATION);
}

void sicherung(Hauptfenster& fenster) {
    // Unsaved entries of an open screen belong in the backup: the screens ask first.
    if (!fenster.screensSchliessen(shell::BEI_DATEIWECHSEL_SCHLIESSEN)) return;
    const auto& p = shell::global().person;
    const auto pfad = platform::plattform().dateiDialog->speichernUnter(
        {"Datensicherung", "Datensicherung (*.zip)", "",
         "Vitanor " + p.Vorname + " " + p.Nachname + " " + heute() + ".zip"});
    if (!pfad) return;
    if (!db::SicherungErstellen(*pfad)) return;
    meldung("Die Daten von " + p.Vorname + " " + p.Nachname + " wurden gesichert:\n" + *pfad,
            platform::MB_INFORMATION);
}

void sicherungEinspielen(Hauptfenster& fenster) {
    const auto datei = platform::plattform().dateiDialog->oeffnen(
        {"Datensicherung einspielen", "Datensicherung (*.zip)", "", ""});
    if (!datei) return;
    const auto s = db::SicherungOeffnen(*datei);
    if (!s) return;
    auto& g = shell::global();
    const bool gleich = !g.ohneDatei && !g.Dateipfad.empty() && db::AktuelleDatenbank() == s->tagebuch;
    Sicherung_Einspielen dialog(*s, gleich, &fenster);
    if (dialog.exec() != QDialog::Accepted) return;
    db::Einspielziel ziel{dialog.ueberschreiben(), g.Dateipfad};
    if (ziel.ueberschreiben) {
        if (meldung("Die Daten von " + g.person.Vorname + " " + g.person.Nachname +
                        " werden durch die Sicherung vom " + s->erstellt +
                        " ersetzt.\nWas seitdem eingetragen wurde, geht verloren.\n\nFortfahren?",
                    platform::MB_FRAGE | platform::MB_JANEIN) != platform::ID_JA)
            return;
    } else {
        const auto neu = platform::plattform().dateiDialog->speichernUnter(
            {"Datendatei der neuen Person", "FOD (*.fod)", "", s->datendatei});
        if (!neu) return;
        ziel.datendatei = *neu;
    }
    // No screen may save over the restored files later.
    if (!fenster.screensSchliessen(shell::BEI_DATEIWECHSEL_SCHLIESSEN)) return;
    if (!db::SicherungEinspielen(*s, ziel)) return;
    if (!shell::dateiOeffnen(ziel.datendatei)) return;
    meldung("Die Datensicherung von " + s->person + " wurde eingespielt.", platform::MB_INFORMATION);
}

}  // namespace screens
