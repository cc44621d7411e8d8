#include "screens/auswertungszeitraum.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "nutrition/sollwerte.h"
#include "nutrition/tagesauswertung.h"
#include "nutrition/zeitraumauswertung.h"
#include "screens/masken.h"
#include "screens/sollwert_anpassung.h"
#include "screens/stoffauswahl.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr int FEHLER_DATUM = 19;

QLineEdit* datumsfeld(const QString& name, QWidget* eltern) {
    auto* f = new QLineEdit(eltern);
    f->setObjectName(name);
    f->setInputMask(QStringLiteral("99.99.9999;_"));  // digits only; the dots stand
    listenfarbeAnwenden(f);
    return f;
}

QPushButton* knopf(const QString& text, const QString& name, QWidget* eltern) {
    auto* k = new QPushButton(text, eltern);
    k->setObjectName(name);
    return k;
}

std::int32_t heute() { return db::Tageszahl(platform::plattform().uhr->heute()); }

}  // namespace

Auswertungszeitraum::Auswertungszeitraum(QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("Auswertungszeitraum"));
    setWindowTitle(QStringLiteral("Auswertungszeitraum"));
    auto* rahmen = new QGroupBox(QStringLiteral("Auswertungszeitraum"), this);
    auto* formular = new QFormLayout(rahmen);
    ab_ = datumsfeld(QStringLiteral("Datum_ab"), rahmen);
    bis_ = datumsfeld(QStringLiteral("Datum_bis"), rahmen);
    aktuell_ = new QCheckBox(QStringLiteral("A&ktueller Tag"), rahmen);
    aktuell_->setObjectName(QStringLiteral("Check1"));
    formular->addRow(QStringLiteral("Datum ab:"), ab_);
    formular->addRow(QStringLiteral("Datum bis:"), bis_);
    formular->addRow(QString(), aktuell_);

    auto* ok = knopf(QStringLiteral("&OK"), QStringLiteral("OK"), this);
    ok->setDefault(true);
    abbrechen_ = knopf(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen"), this);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rahmen);
    layout->addLayout(knoepfe);

    const auto& v = shell::global().vorgaben;
    const auto felder = lib::ZeitraumVorbelegen(v.AuswertungAb, v.AuswertungBis, heute());
    ab_->setText(q(felder.ab));
    bis_->setText(q(felder.bis));
    aktuell_->setChecked(felder.aktuellerTag);
    bisFarbe();
    ereignisse_.an(ab_, {.verlassen = [this] { datumPruefen(ab_); }});
    ereignisse_.an(bis_, {.verlassen = [this] { datumPruefen(bis_); }});

    connect(aktuell_, &QCheckBox::clicked, this, &Auswertungszeitraum::Check1_Click);
    // Typing another end date is no longer "the current day".
    connect(bis_, &QLineEdit::textEdited, this, [this] {
        aktuell_->setChecked(false);
        bisFarbe();
    });
    connect(ok, &QPushButton::clicked, this, &Auswertungszeitraum::OK_Click);
    connect(abbrechen_, &QPushButton::clicked, this, &QDialog::reject);
    platzieren(this, eltern, 1850, 2300);
}

void Auswertungszeitraum::datumPruefen(QLineEdit* feld) {
    // Leaving for "&Abbrechen" closes the dialog without a word about the date.
    if (QApplication::focusWidget() == abbrechen_) return;
    if (lib::Tagesdatum(u(feld->text()))) return;
    ereignisse_.still([] { shell::ShowErrorMessage(platform::MB_INFORMATION, FEHLER_DATUM); });
    ereignisse_.zurueck(feld);
}

void Auswertungszeitraum::bisFarbe() {
    QPalette p = bis_->palette();
    p.setColor(QPalette::Text, aktuell_->isChecked() ? QColor(192, 0, 0) : QColor(Qt::black));
    bis_->setPalette(p);
}

void Auswertungszeitraum::Check1_Click() {
    if (aktuell_->isChecked()) bis_->setText(q(db::DatumText(heute())));
    bisFarbe();
}

void Auswertungszeitraum::OK_Click() {
    lib::Datendatei profil;
    const lib::Zeitraumfelder felder{u(ab_->text()), u(bis_->text()), aktuell_->isChecked()};
    switch (lib::AuswertungszeitraumSpeichern(felder, profil)) {
        case lib::ZeitraumPruefung::AbUngueltig:
        case lib::ZeitraumPruefung::ZuLang:
            ab_->setFocus();
            return;
        case lib::ZeitraumPruefung::BisUngueltig:
            bis_->setFocus();
            return;
        case lib::ZeitraumPruefung::Gespeichert:
            accept();
            return;
        case lib::ZeitraumPruefung::SchreibenFehlgeschlagen:
            reject();
            return;
    }
}

// ---------------------------------------------------------------------------------------------

Standardlegende::Standardlegende(QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("Standardlegende"));
    setWindowTitle(QStringLiteral("Auswertung - Standardlegende"));
    auto* rahmen = new QGroupBox(QStringLiteral("Standardlegende"), this);
    auto* raster = new QGridLayout(rahmen);
    // Room for the longest name a panel can hold.
    int breite = 0;
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        breite = std::max(breite, fontMetrics().horizontalAdvance(q(
                                      lib::LegendenName(std::string{lib::Katalog[static_cast<std::size_t>(n)].name}))));
    breite += 8;
    for (int i = 0; i < 8; ++i) {
        panels_[i] = new QLabel(rahmen);
        panels_[i]->setObjectName(QStringLiteral("Legende%1").arg(i));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setMinimumWidth(breite);
        raster->addWidget(panels_[i], i % 4, i / 4);
    }
    auto* stoffe = new Stoffauswahl(QStringLiteral("&Inhaltsstoffe"), this);
    connect(stoffe, &Stoffauswahl::gewaehlt, this, &Standardlegende::List4_Click);

    auto* ok = knopf(QStringLiteral("&OK"), QStringLiteral("OK"), this);
    auto* abbrechen = knopf(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen"), this);
    auto* leer = knopf(QStringLiteral("&Legende leer"), QStringLiteral("Legende_leer"), this);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(leer);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(rahmen);
    rechts->addStretch();
    auto* oben = new QHBoxLayout;
    oben->addWidget(stoffe);
    oben->addLayout(rechts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben, 1);
    layout->addLayout(knoepfe);

    lib::Datendatei profil;
    auswahl_.panels = lib::LeseStandardLegende(profil);
    // The next name goes after the last one stored.
    for (int i = 0; i < 8; ++i)
        if (!auswahl_.panels[static_cast<std::size_t>(i)].empty()) auswahl_.naechstes = i + 1;
    anzeigen();

    connect(ok, &QPushButton::clicked, this, &Standardlegende::OK_Click);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(leer, &QPushButton::clicked, this, &Standardlegende::Legende_leer_Click);
    platzieren(this, eltern, 630, 60);
}

void Standardlegende::anzeigen() {
    for (int i = 0; i < 8; ++i) panels_[i]->setText(q(auswahl_.panels[static_cast<std::size_t>(i)]));
}

void Standardlegende::List4_Click(const QString& name) {
    auswahl_.hinzufuegen(u(name));
    anzeigen();
}

void Standardlegende::Legende_leer_Click() {
    auswahl_.leeren();
    anzeigen();
}

void Standardlegende::OK_Click() {
    lib::Datendatei profil;
    // A failed write was shown; the dialog closes either way.
    if (lib::StandardLegendeSpeichern(auswahl_.panels, profil))
        accept();
    else
        reject();
}

}  // namespace screens
