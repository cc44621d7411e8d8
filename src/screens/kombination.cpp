#include "screens/kombination.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeView>
#include <QVBoxLayout>

#include "data/katalog.h"
#include "platform/plattform.h"
#include "screens/datenstand.h"
#include "screens/masken.h"
#include "screens/nahrung_komb.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {

namespace {

constexpr const char* MODUL_KOMBINATION = "Kombination";
constexpr const char* MODUL_IMPORT = "ImportKombination";

QLabel* beschriftung(const char* text, QWidget* buddy, QWidget* eltern) {
    auto* l = new QLabel(QString::fromUtf8(text), eltern);
    l->setBuddy(buddy);
    return l;
}

QPushButton* knopf(const char* text, const char* name, QWidget* eltern) {
    auto* b = new QPushButton(QString::fromUtf8(text), eltern);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

bool endetMitKBN(const std::string& pfad) {
    if (pfad.size() < 3) return false;
    const QString ende = q(pfad.substr(pfad.size() - 3));
    return ende.compare(QStringLiteral("KBN"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Kombination_Dialog::Kombination_Dialog(QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("Kombination"));
    setWindowTitle(QStringLiteral("Kombination"));
    auto* rahmen = new QGroupBox(QStringLiteral("Kombination"), this);
    auto* raster = new QGridLayout(rahmen);
    Export_ = new QCheckBox(QStringLiteral("&Export in Datei Ein/Aus"), rahmen);
    Export_->setObjectName(QStringLiteral("Export"));
    raster->addWidget(Export_, 0, 0, 1, 2);

    modell_ = new QFileSystemModel(this);
    modell_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    modell_->setRootPath(QDir::rootPath());
    Verzeichnis_ = new QTreeView(rahmen);
    Verzeichnis_->setObjectName(QStringLiteral("Verzeichnis"));
    Verzeichnis_->setModel(modell_);
    for (int spalte = 1; spalte < modell_->columnCount(); ++spalte) Verzeichnis_->hideColumn(spalte);
    Verzeichnis_->header()->hide();
    Verzeichnis_->setMinimumSize(260, 220);
    VerzeichnisText_ = beschriftung("&Verzeichnis:", Verzeichnis_, rahmen);
    Pfad_ = new QLabel(rahmen);
    Pfad_->setObjectName(QStringLiteral("Pfad"));
    Pfad_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raster->addWidget(VerzeichnisText_, 1, 0);
    raster->addWidget(Pfad_, 2, 0);
    raster->addWidget(Verzeichnis_, 3, 0, 3, 1);

    Dateien_ = new QListWidget(rahmen);
    Dateien_->setObjectName(QStringLiteral("Dateien"));
    Dateien_->setMinimumWidth(160);
    DateienText_ = beschriftung("Da&teien (*.kbn):", Dateien_, rahmen);
    Datei_ = new QLineEdit(rahmen);
    Datei_->setObjectName(QStringLiteral("Datei"));
    // Letters, digits and Backspace; every other key is dropped.
    Datei_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), Datei_));
    Datei_->setMaxLength(8);
    DateiText_ = beschriftung("&Datei:", Datei_, rahmen);
    raster->addWidget(DateiText_, 1, 1);
    raster->addWidget(Datei_, 2, 1);
    raster->addWidget(DateienText_, 4, 1);
    raster->addWidget(Dateien_, 5, 1);
    raster->setRowStretch(5, 1);
    raster->setColumnStretch(0, 3);
    raster->setColumnStretch(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rahmen);
    QPushButton* ok = okUndAbbrechen(this, layout);
    listenfarbeAnwenden(Verzeichnis_);
    listenfarbeAnwenden(Dateien_);
    connect(ok, &QPushButton::clicked, this, &Kombination_Dialog::OK_Click);
    connect(Export_, &QCheckBox::clicked, this, &Kombination_Dialog::Export_Click);
    connect(Verzeichnis_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Kombination_Dialog::Verzeichnis_Change);
    connect(Dateien_, &QListWidget::itemClicked, this, &Kombination_Dialog::Dateien_Click);
    // The model reads directories in the background: the chosen one comes into view once it is read.
    connect(modell_, &QFileSystemModel::directoryLoaded, this, [this] {
        Verzeichnis_->scrollTo(Verzeichnis_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    resize(560, 400);
    platzieren(this, eltern, 1350, 2300);

    shell::StandardFehlerpfad({MODUL_KOMBINATION, "Form_Load", "", 22, platform::MB_STOP, false}, [this] {
        const auto e = db::LeseKombinationsEinstellung();
        const bool an = e && e->inDatei != 0;
        Export_->setChecked(an);
        std::string pfad = e && !e->pfad.empty() ? e->pfad : QDir::homePath().toStdString();
        if (an) Datei_->setText(q(e->datei));
        verzeichnisWaehlen(pfad);
        sperren(!an);
    });
}

std::string Kombination_Dialog::verzeichnis() const { return u(Pfad_->text()); }

void Kombination_Dialog::verzeichnisWaehlen(const std::string& pfad) {
    QString p = q(pfad);
    if (!QDir(p).exists()) p = QDir::homePath();
    const QModelIndex i = modell_->index(QDir(p).absolutePath());
    Verzeichnis_->setCurrentIndex(i);
    Verzeichnis_->scrollTo(i);
    Verzeichnis_->expand(i);
    Verzeichnis_Change();
}

void Kombination_Dialog::sperren(bool an) {
    for (QWidget* w : std::initializer_list<QWidget*>{Datei_, DateiText_, Verzeichnis_, VerzeichnisText_,
                                                      Pfad_, Dateien_, DateienText_})
        w->setEnabled(!an);
}

void Kombination_Dialog::Export_Click() {
    geaendert_ = true;
    sperren(!Export_->isChecked());
}

void Kombination_Dialog::Verzeichnis_Change() {
    const QString pfad = modell_->filePath(Verzeichnis_->currentIndex());
    Pfad_->setText(pfad);
    Dateien_->clear();
    if (pfad.isEmpty()) return;
    const QDir d(pfad);
    Dateien_->addItems(d.entryList({QStringLiteral("*.kbn")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void Kombination_Dialog::Dateien_Click() {
    if (QListWidgetItem* i = Dateien_->currentItem()) Datei_->setText(i->text().chopped(4));
}

void Kombination_Dialog::OK_Click() {
    shell::StandardFehlerpfad({MODUL_KOMBINATION, "OK_Click", "", 22, platform::MB_AUSRUF, false}, [this] {
        QString datei = Datei_->text();
        if (datei.isEmpty() && Export_->isChecked()) {
            Export_->setChecked(false);
            geaendert_ = true;
        }
        datei = datei.section(QLatin1Char('.'), 0, 0).left(8);
        db::KombinationsEinstellung e;
        e.inDatei = Export_->isChecked() ? 1 : 0;
        e.datei = u(datei);
        e.pfad = verzeichnis();
        const bool mitDatei = Datei_->isEnabled();
        if (mitDatei && e.inDatei != 0 && !db::GueltigerKombinationsname(e.datei)) {
            platform::plattform().meldung->zeigen(
                "Der Dateiname darf nur Buchstaben und Ziffern enthalten (höchstens 8).\nBitte ändern Sie "
                "den "
                "Namen.",
                std::string(shell::PRODUKTTITEL), platform::MB_AUSRUF);
            Datei_->setFocus();
            return;
        }
        if (!db::SchreibeKombinationsEinstellung(e, mitDatei)) {
            reject();
            return;
        }
        accept();
        // The editor takes a switched setting up when it opens again; a new file at once.
        if (Nahrung_Komb* k = Nahrung_Komb::offen()) {
            if (geaendert_) {
                if (auto* f = qobject_cast<QMdiSubWindow*>(k->parentWidget()))
                    f->close();
                else
                    k->close();
            } else {
                k->einstellungNeu();
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------

ImportKombination::ImportKombination(db::Kombinationsdatei set, QWidget* eltern)
    : QDialog(eltern), import_(std::move(set)) {
    setObjectName(QStringLiteral("ImportKombination"));
    setWindowTitle(QStringLiteral("Import in Kombination"));
    auto* layout = new QVBoxLayout(this);
    Gerichte_ = new QListWidget(this);
    Gerichte_->setObjectName(QStringLiteral("Gerichte"));
    Gerichte_->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(beschriftung("Gerichte:", Gerichte_, this));
    layout->addWidget(Gerichte_, 1);
    Texte_ = new QCheckBox(QStringLiteral("&Texte übernehmen"), this);
    Texte_->setObjectName(QStringLiteral("Texte"));
    Texte_->setChecked(true);
    layout->addWidget(Texte_);
    Fortschritt_ = new QProgressBar(this);
    Fortschritt_->setObjectName(QStringLiteral("Fortschritt"));
    Fortschritt_->setRange(0, 100);
    Fortschritt_->setValue(0);
    layout->addWidget(Fortschritt_);
    auto* auswahl = new QHBoxLayout;
    auto* alle = knopf("A&lle auswählen", "AlleAuswaehlen", this);
    auto* ab = knopf("A&bwählen", "Abwaehlen", this);
    auswahl->addWidget(alle);
    auswahl->addWidget(ab);
    auswahl->addStretch(1);
    auto* ok = knopf("&OK", "OK", this);
    ok->setDefault(true);
    auto* abbrechen = knopf("&Abbrechen", "Abbrechen", this);
    auswahl->addWidget(ok);
    auswahl->addWidget(abbrechen);
    layout->addLayout(auswahl);
    Statuszeile_ = new QLabel(this);
    Statuszeile_->setObjectName(QStringLiteral("Statuszeile"));
    Statuszeile_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Statuszeile_->setMinimumHeight(20);
    layout->addWidget(Statuszeile_);
    connect(alle, &QPushButton::clicked, this, &ImportKombination::AlleAuswaehlen_Click);
    connect(ab, &QPushButton::clicked, this, &ImportKombination::Abwaehlen_Click);
    connect(ok, &QPushButton::clicked, this, &ImportKombination::OK_Click);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 420);
    platzieren(this, eltern, 1000, 2000);

    shell::StandardFehlerpfad({MODUL_IMPORT, "Form_Load", "", 22, platform::MB_STOP, false}, [this] {
        listenfarbeAnwenden(Gerichte_);
        QtListe liste(Gerichte_);
        geladen_ = !import_.GerichteInListbox(liste);
    });
}

void ImportKombination::AlleAuswaehlen_Click() { Gerichte_->selectAll(); }

void ImportKombination::Abwaehlen_Click() { Gerichte_->clearSelection(); }

void ImportKombination::OK_Click() {
    shell::StandardFehlerpfad({MODUL_IMPORT, "OK_Click", "", 22, platform::MB_AUSRUF, false}, [this] {
        std::vector<long> saetze;
        for (int i = 0; i < Gerichte_->count(); ++i)
            if (Gerichte_->item(i)->isSelected())
                saetze.push_back(Gerichte_->item(i)->data(Qt::UserRole).toInt());
        QtMaske maske(this, Statuszeile_, "Import_Komb");
        import_.ImportiereGerichte(saetze, Texte_->isChecked(), maske,
                                   [this](std::size_t fertig, std::size_t alle) {
                                       Fortschritt_->setValue(static_cast<int>(fertig * 100 / alle));
                                       QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                   });
        shell::ShowStatusText(maske, 1);
        Fortschritt_->setValue(0);
        if (import_.neueGruppen().empty())
            Datenstand::nahrungsmittel(db::KombinationBereich, false);
        else
            Datenstand::gruppen(db::KombinationBereich, false);
        accept();
    });
}

void ImportKombination::importieren(QWidget* eltern) {
    platform::DateiDialogAnfrage a;
    a.titel = "Import in Kombination";
    a.filter = "Kombination (*.kbn *.KBN)";
    for (;;) {
        const auto wahl = platform::plattform().dateiDialog->oeffnen(a);
        if (!wahl) return;  // cancel ends the command
        const auto set = db::KombinationsdateiZu(*wahl);
        if (!endetMitKBN(*wahl) || !set) {
            shell::ShowErrorMessage(platform::MB_AUSRUF, 4);
            continue;
        }
        ImportKombination s(*set, eltern);
        if (s.geladen()) s.exec();
        return;
    }
}

}  // namespace screens
