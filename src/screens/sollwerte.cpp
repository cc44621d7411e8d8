#include "screens/sollwerte.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/tagebuch.h"
#include "nutrition/gewicht.h"
#include "nutrition/tabellen.h"
#include "screens/feldereignisse.h"
#include "print/druck.h"
#include "screens/masken.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/profil.h"
#include "shell/zustand.h"

namespace screens {

ReferenzOeffnen inhaltTabelle() {
    return [] { return std::unique_ptr<lib::Referenztabelle>(lib::InhaltTabelle::oeffnen()); };
}

int AltersgruppeDerPerson() {
    const auto geburt = db::LeseDatum(shell::global().person.Geburtsdatum);
    const int alter =
        geburt ? lib::Lebensalter(db::DatumAusTageszahl(*geburt), platform::plattform().uhr->heute()) : 1;
    return lib::Altersgruppe(alter);
}

char GeschlechtDerPerson() { return lib::Geschlechtsbuchstabe(shell::global().person.Geschlecht); }

namespace {


std::size_t i(int n) { return static_cast<std::size_t>(n); }

void farbe(QWidget* w, QColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

const QColor HELLGRAU(192, 192, 192);

// The reference table, opened without an existence test: a missing file is an unexpected failure.
std::unique_ptr<lib::Referenztabelle> oeffnen(const ReferenzOeffnen& referenz) {
    auto t = referenz();
    if (!t) throw shell::Laufzeitfehler(53, "INHALT.DBF");
    return t;
}

}  // namespace

Sollwerte::Sollwerte(ReferenzOeffnen referenz, AnpassungFragen fragen, QWidget* eltern)
    : QDialog(eltern),
      referenz_(referenz ? std::move(referenz) : inhaltTabelle()),
      fragen_(std::move(fragen)) {
    if (!fragen_)
        fragen_ = [this](Sollwert_Anpassung::Anlass a) { return Sollwert_Anpassung::fragen(a, this); };
    const auto& person = shell::global().person;
    setObjectName(QStringLiteral("Sollwerte"));
    setWindowTitle(QStringLiteral("Tagesbedarf für ") + q(person.Vorname + " " + person.Nachname));
    automatik_ = shell::global().vorgaben.Kalorienautomatik;

    auto* raster = new QGridLayout;
    const auto* nurZahlen =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this);
    int spalte = 0;
    for (const auto& panel : lib::Panels) {
        auto* rahmen = new QGroupBox(q(std::string{panel.titel}), this);
        auto* zeilen = new QGridLayout(rahmen);
        std::vector<int> mitglieder = lib::PanelMitglieder(panel.gruppe);
        if (panel.gruppe == lib::Gruppe::Spurenelemente) mitglieder.insert(mitglieder.end(), {18, 21, 22});
        int zeile = 0;
        for (int n : mitglieder) {
            const auto& stoff = lib::Katalog[i(n)];
            auto* feld = new QLineEdit(rahmen);
            feld->setObjectName(QStringLiteral("Text1_%1").arg(n));
            feld->setValidator(nurZahlen);
            feld->setFixedWidth(80);
            ereignisse_.an(feld, {.fokus = [this, n] { Text1_GotFocus(n); },
                                                .verlassen = [this, n] { Text1_LostFocus(n); }});
            farbe(feld, HELLGRAU);
            auto* panelFeld = new QLabel(rahmen);
            panelFeld->setObjectName(QStringLiteral("Panel_%1").arg(n));
            panelFeld->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            panelFeld->setFixedWidth(80);
            auto* label = new QLabel(q(std::string{stoff.name}), rahmen);
            label->setBuddy(feld);
            zeilen->addWidget(label, zeile, 0);
            zeilen->addWidget(feld, zeile, 1);
            zeilen->addWidget(panelFeld, zeile, 1);
            zeilen->addWidget(new QLabel(q(std::string{stoff.einheit}), rahmen), zeile, 2);
            if (lib::IstSpurenbereich(n)) feld->setEnabled(false);
            const bool alsPanel = automatik_ && logik::EnergieAbhaengig(n);
            feld->setVisible(!alsPanel);
            panelFeld->setVisible(alsPanel);
            felder_[i(n)] = feld;
            panels_[i(n)] = panelFeld;
            connect(feld, &QLineEdit::textEdited, this, [this, n] { Text1_Change(n); });
            ++zeile;
        }
        zeilen->setRowStretch(zeile, 1);
        raster->addWidget(rahmen, spalte / 3, spalte % 3);
        ++spalte;
    }

    auto* dge = new QPushButton(QStringLiteral("DGE &Werte"), this);
    dge->setObjectName(QStringLiteral("DGE_Werte"));
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    auto* ok = new QPushButton(QStringLiteral("&0K"), this);
    ok->setObjectName(QStringLiteral("Schliessen"));
    auto* drucken = new QPushButton(QStringLiteral("Drucken"), this);
    drucken->setObjectName(QStringLiteral("Drucken"));
    connect(drucken, &QPushButton::clicked, this, [this] {
        // What the screen shows: a panel stands in for its hidden field while the automatic runs.
        std::array<std::string, 38> felder{};
        for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) {
            const QLabel* panel = panels_[i(n)];
            felder[static_cast<std::size_t>(n)] =
                u(panel && !panel->isHidden() && !panel->text().isEmpty() ? panel->text() : felder_[i(n)]->text());
        }
        druck::Druck_Inhalt_Maske(true, "", felder);
    });
    // Enter in a field must not run a command.
    for (QPushButton* k : {dge, abbrechen, ok, drucken}) k->setAutoDefault(false);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(drucken);
    knoepfe->addStretch();
    knoepfe->addWidget(dge);
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    layout->addLayout(knoepfe);

    connect(dge, &QPushButton::clicked, this, &Sollwerte::DGE_Werte_Click);
    connect(abbrechen, &QPushButton::clicked, this, &Sollwerte::Abbrechen_Click);
    connect(ok, &QPushButton::clicked, this, &Sollwerte::Schliessen_Click);

    formular_.laden(lib::AktuelleSollwerte().Sollwert);
    anzeigen();
    platzieren(this, eltern, 630, 60);
}

void Sollwerte::anzeigen() {
    const auto& soll = lib::AktuelleSollwerte().Sollwert;
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) {
        felder_[i(n)]->setText(q(formular_.text[i(n)]));
        panels_[i(n)]->setText(automatik_ && logik::EnergieAbhaengig(n) ? q(lib::FormatZahl(soll[i(n)]))
                                                                         : QString());
    }
}

void Sollwerte::einlesen() {
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) formular_.text[i(n)] = u(felder_[i(n)]->text());
}


void Sollwerte::Text1_GotFocus(int n) {
    farbe(felder_[i(n)], Qt::white);
    felder_[i(n)]->selectAll();
}

void Sollwerte::Text1_LostFocus(int n) {
    QLineEdit* feld = felder_[i(n)];
    farbe(feld, HELLGRAU);
    if (lib::SollwertEingabeGueltig(u(feld->text()))) return;
    shell::AskMessage(32, platform::MB_INFORMATION, lib::Stoffname_E(lib::Feldname(n)));
    const double alt = lib::AktuelleSollwerte().Sollwert[i(n)];
    feld->setText(q(lib::AlterSollwertText(alt)));
    formular_.text[i(n)] = u(feld->text());
}

void Sollwerte::Text1_Change(int n) {
    formular_.text[i(n)] = u(felder_[i(n)]->text());
    formular_.geaendertFeld(n);
}

void Sollwerte::DGE_Werte_Click() {
    shell::StandardFehlerpfad({"Sollwerte", "DGE_Werte_Click", "", 22, platform::MB_AUSRUF, false}, [&] {
        platform::Sanduhr sanduhr;
        const auto& g = shell::global();
        std::optional<double> energie;
        if (automatik_) {
            std::string kalorien;
            if (shell::ReadProfileString("Sollwerte", "Kalorien", "", kalorien, g.Dateipfad) > 0) {
                lib::KommaZuPunkt(kalorien);
                energie = lib::Zahlwert(kalorien);
            }
        }
        const auto tabelle = oeffnen(referenz_);
        const auto standard =
            lib::Standardwerte(AltersgruppeDerPerson(), GeschlechtDerPerson(), g.person.KoerperlicheArbeit,
                               g.person.Gewicht, *tabelle, energie);
        formular_.dgeWerte(standard.Sollwert);
        anzeigen();
    });
}

void Sollwerte::Abbrechen_Click() { reject(); }

void Sollwerte::anpassen(Sollwert_Anpassung::Anlass anlass) {
    const auto wahl = fragen_(anlass);
    if (!wahl) return;
    const auto tabelle = oeffnen(referenz_);
    const auto neu = lib::SollwertAnpassung(*wahl, formular_.werte(lib::AktuelleSollwerte().Sollwert),
                                            AltersgruppeDerPerson(), GeschlechtDerPerson(), *tabelle);
    formular_.anpassen(*wahl, neu);
    anzeigen();
}

void Sollwerte::Schliessen_Click() {
    bool schliessen = false;
    // The log names the field being worked on when the failure came.
    shell::Fehlerpfad pfad{"Sollwerte", "Schliessen_Click", "", 22, platform::MB_AUSRUF, false};
    auto feldNr = [&pfad](int n) { pfad.parameter = std::to_string(n); };
    const bool ok = shell::StandardFehlerpfad(pfad, [&] {
        einlesen();
        auto& soll = lib::AktuelleSollwerte().Sollwert;
        using Fall = logik::SollwertFormular::Fall;
        const Fall fall = formular_.okFall(soll);
        if (fall != Fall::Speichern) {
            const int n = fall == Fall::Energie ? 1 : fall == Fall::Kohlenhydrate ? 4 : 3;
            feldNr(n);
            const auto wert = logik::Eingabezahl(formular_.text[i(n)]);
            if (!wert) {
                shell::ShowErrorMessage(platform::MB_AUSRUF, 67);
                felder_[i(n)]->setFocus();
                return;
            }
            soll[i(n)] = *wert;
            anpassen(fall == Fall::Energie         ? Sollwert_Anpassung::Anlass::Kalorien
                     : fall == Fall::Kohlenhydrate ? Sollwert_Anpassung::Anlass::Kohlenhydrate
                                                   : Sollwert_Anpassung::Anlass::Fett);
            std::string text = formular_.text[i(n)];
            lib::KommaZuPunkt(text);
            shell::PersonendateiSchreiben("Sollwerte", std::string{lib::Feldname(n)}, text);
            formular_.fallErledigt();
            return;
        }
        const auto s = formular_.speichern(soll);
        for (const auto& [n, text] : s.schluessel) {
            feldNr(n);
            soll[i(n)] = s.soll[i(n)];
            shell::PersonendateiSchreiben("Sollwerte", std::string{lib::Feldname(n)}, text);
        }
        if (s.fehlerFeld != 0) {
            shell::ShowErrorMessage(platform::MB_AUSRUF, 67);
            felder_[i(s.fehlerFeld)]->setFocus();
            return;
        }
        schliessen = true;
    });
    if (!ok || schliessen) accept();
}

}  // namespace screens
