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
#include "screens/datenstand.h"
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
        case PersDBDialog::Art::Neu: return QStringLiteral("Neue persönliche Datenbank");
        case PersDBDialog::Art::Umbenennen: return QStringLiteral("Umbenennen einer Persönlichen Datenbank");
        case PersDBDialog::Art::Loeschen: return QStringLiteral("Löschen einer Persönlichen Datenbank");
    }
    return {};
}

QString listenrahmen(PersDBDialog::Art art) {
    switch (art) {
        case PersDBDialog::Art::Export: return QStringLiteral("Persönliche Datenbanken");
        case PersDBDialog::Art::Umbenennen:
            return QStringLiteral("Welche Persönliche Datenbank soll umbenannt werden?");
        case PersDBDialog::Art::Loeschen: return QStringLiteral("Welche Persönliche Datenbank soll gelöscht werden?");
        default: return QStringLiteral("Vorhandene persönliche Datenbanken");
    }
}

// The name field: the import's new name, a new database's name, a renamed one's.
QLineEdit* namensfeld(QWidget* eltern, const QString& text) {
    auto* feld = new QLineEdit(text, eltern);
    feld->setObjectName(QStringLiteral("NeuerName"));
    feld->setMaxLength(20);
    return feld;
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

    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("Liste"));
    if (art != Art::Neu) {
        auto* rahmen = new QGroupBox(listenrahmen(art), this);
        auto* rl = new QVBoxLayout(rahmen);
        liste_->setParent(rahmen);
        listenfarbeAnwenden(liste_);
        rl->addWidget(liste_);
        layout->addWidget(rahmen);
        listeFuellen();
    } else {
        liste_->hide();
    }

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
        neuerName_ = namensfeld(import, q(importName));
        beschriftung->setBuddy(neuerName_);
        zeile->addWidget(beschriftung);
        zeile->addWidget(neuerName_);
        il->addLayout(zeile);
        layout->addWidget(import);
    } else if (art == Art::Neu || art == Art::Umbenennen) {
        auto* rahmen = new QGroupBox(art == Art::Neu ? QStringLiteral("Name der persönlichen Datenbank")
                                                     : QStringLiteral("Neuer Name"),
                                     this);
        auto* nl = new QVBoxLayout(rahmen);
        neuerName_ = namensfeld(rahmen, {});
        neuerName_->setEnabled(art == Art::Neu);
        nl->addWidget(neuerName_);
        layout->addWidget(rahmen);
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
        if (art == Art::Umbenennen)
            connect(liste_, &QListWidget::itemSelectionChanged, this, &PersDBDialog::Liste_Click);
        else
            liste_->setSelectionMode(QAbstractItemView::NoSelection);
    } else {
        ok_->setEnabled(false);
        connect(liste_, &QListWidget::itemSelectionChanged, this, &PersDBDialog::Liste_Click);
        connect(liste_, &QListWidget::itemDoubleClicked, this, &PersDBDialog::OK_Click);
    }
    connect(ok_, &QPushButton::clicked, this, &PersDBDialog::OK_Click);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Twips down and right of the main window's corner, per dialog.
    static constexpr int ORT[][2] = {{1000, 1900}, {800, 1900}, {1200, 2300}, {2000, 1700}, {1200, 1800}, {1500, 1900}};
    const auto& ort = ORT[static_cast<int>(art)];
    platzieren(this, eltern, ort[0], ort[1]);
}

void PersDBDialog::listeFuellen() {
    QtListe l(liste_);
    QtMaske maske(this, nullptr, "PersDB");
    l.leeren();
    db::ListePersDB(maske, l);
}

// Renaming: the chosen entry goes into the name field, whole, for typing over.
void PersDBDialog::Liste_Click() {
    const bool gewaehlt = liste_->currentItem() && liste_->currentItem()->isSelected();
    if (art_ != Art::Umbenennen) {
        ok_->setEnabled(gewaehlt);
        return;
    }
    if (!gewaehlt) return;
    neuerName_->setEnabled(true);
    neuerName_->setText(liste_->currentItem()->text());
    neuerName_->setFocus();
    neuerName_->selectAll();
}

void PersDBDialog::NeuerName_Change() {
    const bool gewaehlt = art_ != Art::Umbenennen || (liste_->currentItem() && liste_->currentItem()->isSelected());
    ok_->setEnabled(gewaehlt && !neuerName_->text().trimmed().isEmpty());
}

void PersDBDialog::OK_Click() {
    if (!ok_->isEnabled()) return;
    const std::string neu = neuerName_ ? u(neuerName_->text().trimmed()) : std::string();
    if (art_ == Art::Import) {
        platform::Sanduhr sanduhr;
        if (db::ImportPersDB(neu)) accept();
        return;
    }
    if (art_ == Art::Neu) {
        if (neuOK(neu)) accept();
        return;
    }
    const std::string name = u(liste_->currentItem()->text());
    switch (art_) {
        case Art::Export:
            if (exportOK(name)) accept();
            break;
        case Art::Auswahl:
            if (auswahlOK(name)) accept();
            break;
        case Art::Umbenennen:
            if (umbenennenOK(name, neu)) accept();
            break;
        default:
            loeschenOK(name);
    }
}

// The new database is empty; the catalogue in memory points at it, as the screen shows it next.
bool PersDBDialog::neuOK(const std::string& name) {
    if (db::persdb_exist(name)) return false;
    platform::Sanduhr sanduhr;
    const long nr = db::FreiePersDBNr();
    if (db::add_persdb(nr, db::AktuelleDatenbank(), name, db::PERSDB_LEER) != 0) return false;
    ergebnis_ = name;
    return true;
}

bool PersDBDialog::umbenennenOK(const std::string& alt, const std::string& neu) {
    if (!db::persdb_change_name(neu, alt)) return false;
    if (db::Trimmen(alt) == db::Trimmen(db::AktuellePersDB)) db::AktuellePersDB = neu;
    ergebnis_ = neu;
    return true;
}

// The dialog stays open for the next one.
void PersDBDialog::loeschenOK(const std::string& name) {
    if (db::Trimmen(name) == db::Trimmen(db::AktuellePersDB)) {
        shell::AskMessage(39, platform::MB_AUSRUF, "");
        return;
    }
    if (!db::persdb_delete(name)) return;
    geloescht_ = true;
    listeFuellen();
    ok_->setEnabled(false);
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
    Datenstand::persoenlicheDatenbank(name);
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
    if (d.exec() != QDialog::Accepted) return;
    Datenstand::persoenlicheDatenbanken();
}

void PersDBDialog::auswaehlen(QWidget* eltern) {
    PersDBDialog d(Art::Auswahl, eltern);
    d.exec();
}

}  // namespace screens
