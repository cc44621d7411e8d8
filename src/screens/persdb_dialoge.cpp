#include "screens/persdb_dialoge.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/katalog.h"
#include "data/persdb.h"
#include "data/text.h"
#include "platform/plattform.h"
#include "screens/masken.h"
#include "screens/sollwert_anpassung.h"
#include "shell/meldungen.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace screens {

namespace {

QString titel(PersDBDialog::Art art) {
    switch (art) {
        case PersDBDialog::Art::Export: return QStringLiteral("Export Persönliche Datenbank");
        case PersDBDialog::Art::Import: return QStringLiteral("Import: persönliche Datenbank");
        case PersDBDialog::Art::Auswahl: return QStringLiteral("Auswahl: persönliche Datenbank");
    }
    return {};
}

QPushButton* knopf(const char* text, const char* name, QWidget* eltern) {
    auto* k = new QPushButton(QString::fromUtf8(text), eltern);
    k->setObjectName(QString::fromLatin1(name));
    return k;
}

}  // namespace

PersDBDialog::PersDBDialog(Art art, QWidget* eltern, const std::string& importName) : QDialog(eltern), art_(art) {
    setObjectName(QStringLiteral("PersDBDialog"));
    setWindowTitle(titel(art));
    auto* layout = new QVBoxLayout(this);

    auto* rahmen = new QGroupBox(art == Art::Export ? QStringLiteral("Persönliche Datenbanken")
                                                    : QStringLiteral("Vorhandene persönliche Datenbanken"),
                                 this);
    auto* rl = new QVBoxLayout(rahmen);
    liste_ = new QListWidget(rahmen);
    liste_->setObjectName(QStringLiteral("Liste"));
    listenfarbeAnwenden(liste_);
    rl->addWidget(liste_);
    layout->addWidget(rahmen);
    QtListe l(liste_);
    QtMaske maske(this, nullptr, "PersDB");
    db::ListePersDB(maske, l);

    if (art == Art::Auswahl) {
        auto* aktuell = new QGroupBox(QStringLiteral("Aktuelle persönliche Datenbank"), this);
        auto* al = new QVBoxLayout(aktuell);
        auto* name = new QLabel(q(db::AktuellePersDB), aktuell);
        name->setObjectName(QStringLiteral("Aktuell"));
        name->setFrameShape(QFrame::Panel);
        name->setFrameShadow(QFrame::Sunken);
        al->addWidget(name);
        layout->addWidget(aktuell);
    } else if (art == Art::Import) {
        auto* import = new QGroupBox(QStringLiteral("Name der Import-Datenbank"), this);
        auto* il = new QVBoxLayout(import);
        auto* name = new QLabel(q(importName), import);
        name->setObjectName(QStringLiteral("ImportName"));
        name->setFrameShape(QFrame::Panel);
        name->setFrameShadow(QFrame::Sunken);
        il->addWidget(name);
        auto* zeile = new QHBoxLayout;
        auto* beschriftung = new QLabel(QStringLiteral("&Neuer Name:"), import);
        neuerName_ = new QLineEdit(q(importName), import);
        neuerName_->setObjectName(QStringLiteral("NeuerName"));
        neuerName_->setMaxLength(20);
        beschriftung->setBuddy(neuerName_);
        zeile->addWidget(beschriftung);
        zeile->addWidget(neuerName_);
        il->addLayout(zeile);
        layout->addWidget(import);
    }

    ok_ = knopf("&OK", "OK", this);
    ok_->setDefault(true);
    auto* abbrechen = knopf("&Abbrechen", "Abbrechen", this);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok_);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);

    if (neuerName_) {
        NeuerName_Change();
        connect(neuerName_, &QLineEdit::textChanged, this, &PersDBDialog::NeuerName_Change);
        liste_->setSelectionMode(QAbstractItemView::NoSelection);
    } else {
        ok_->setEnabled(false);
        connect(liste_, &QListWidget::itemSelectionChanged, this, &PersDBDialog::Liste_Click);
        connect(liste_, &QListWidget::itemDoubleClicked, this, &PersDBDialog::OK_Click);
    }
    connect(ok_, &QPushButton::clicked, this, &PersDBDialog::OK_Click);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    platzieren(this, eltern, 1000, 2000);
}

void PersDBDialog::Liste_Click() { ok_->setEnabled(liste_->currentItem() && liste_->currentItem()->isSelected()); }

void PersDBDialog::NeuerName_Change() { ok_->setEnabled(!neuerName_->text().trimmed().isEmpty()); }

void PersDBDialog::OK_Click() {
    if (!ok_->isEnabled()) return;
    if (art_ == Art::Import) {
        platform::Sanduhr sanduhr;
        if (db::ImportPersDB(u(neuerName_->text().trimmed()))) accept();
        return;
    }
    const std::string name = u(liste_->currentItem()->text());
    if (art_ == Art::Export ? exportOK(name) : auswahlOK(name)) accept();
}

// The file dialog's cancel closes the screen without action, like a finished export.
bool PersDBDialog::exportOK(const std::string& name) {
    auto pfad = platform::plattform().dateiDialog->speichernUnter(
        {"persönliche Datenbank exportieren", "Persönl. Datenbank(*.per)", "", name + ".per"});
    if (!pfad) return true;
    platform::Sanduhr sanduhr;
    db::ExportPersDB(name, *pfad);
    return true;
}

bool PersDBDialog::auswahlOK(const std::string& name) {
    const long nr = db::persdb_nr_zu_name(name);
    if (nr == 0) return true;
    auto& g = shell::global();
    const std::string nr5 = db::MitNullen(nr, 5);
    if (shell::WriteProfileString("Datenbank", "PersDB", nr5, g.Dateipfad) == 0) {
        shell::ShowErrorMessage(48, 26);
        return false;
    }
    g.vorgaben.PersDB = nr5;
    db::InitPersDBNamen(nr, db::PersKatalog());
    db::AktuellePersDB = name;
    return true;
}

void PersDBDialog::exportieren(QWidget* eltern) {
    PersDBDialog d(Art::Export, eltern);
    d.exec();
}

void PersDBDialog::importieren(QWidget* eltern) {
    auto pfad = platform::plattform().dateiDialog->oeffnen(shell::importDialog());
    if (!pfad) return;  // cancel ends the command silently
    db::ImportDeskriptor = *pfad;
    std::string name;
    shell::ReadProfileString("Export", "Name", "", name, *pfad);
    name = shell::StripNull(name);
    PersDBDialog d(Art::Import, eltern, name);
    d.exec();
}

void PersDBDialog::auswaehlen(QWidget* eltern) {
    PersDBDialog d(Art::Auswahl, eltern);
    d.exec();
}

}  // namespace screens
