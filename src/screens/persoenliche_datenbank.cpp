#include "screens/persoenliche_datenbank.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/katalog.h"
#include "data/nahrungsmittel.h"
#include "data/persdb.h"
#include "data/pflege.h"
#include "data/text.h"
#include "screens/datenstand.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"
#include "screens/nahrung_komb.h"
#include "screens/nahrungswahl.h"
#include "screens/persdb_dialoge.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {

namespace {

constexpr const char* MODUL = "PersDB";

// The personal catalogue in memory at database `name` of the current person.
void katalogAuf(const std::string& name) {
    const long nr = db::persdb_nr_zu_name(name);
    if (nr != 0) db::InitPersDBNamen(nr, db::PersKatalog());
}

QPushButton* knopf(const char* text, const char* name, QWidget* eltern) {
    auto* k = new QPushButton(QString::fromUtf8(text), eltern);
    k->setObjectName(QString::fromLatin1(name));
    return k;
}

}  // namespace

PersoenlicheDatenbank::PersoenlicheDatenbank(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("PersoenlicheDatenbank"));
    platform::Sanduhr sanduhr;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Statuszeile"));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);

    using Quelle = Nahrungswahl::Gastgeber::Quelle;
    bls_ = new Nahrungswahl({db::TAG_PERSDB, MODUL, status_, nullptr, Quelle::BLS, true}, this);
    bls_->setObjectName(QStringLiteral("BLS"));
    bls_->leiste()->setObjectName(QStringLiteral("BLSLeiste"));
    pers_ = new Nahrungswahl({db::TAG_PERSDB, MODUL, status_, nullptr, Quelle::Persoenlich, false}, this);
    pers_->setObjectName(QStringLiteral("PERS"));
    pers_->leiste()->setObjectName(QStringLiteral("PERSLeiste"));

    auto* links = new QGroupBox(QStringLiteral("BLS II - Datenbank"), this);
    auto* ll = new QVBoxLayout(links);
    ll->addWidget(bls_->leiste());
    ll->addWidget(bls_, 1);

    auto* rechts = new QGroupBox(QStringLiteral("Persönliche Datenbank"), this);
    auto* rl = new QVBoxLayout(rechts);
    datenbanken_ = new QComboBox(rechts);
    datenbanken_->setObjectName(QStringLiteral("Datenbanken"));
    datenbanken_->setMinimumWidth(260);
    listenfarbeAnwenden(datenbanken_);
    rl->addWidget(datenbanken_);
    rl->addWidget(pers_->leiste());
    rl->addWidget(pers_, 1);

    auto* mitte = new QVBoxLayout;
    // Not "Einfuegen": the picker's own insert button is a child of the screen too.
    einfuegen_ = knopf("&Einfügen ->", "Uebernehmen", this);
    ganzeGruppe_ = knopf("G&anze Gruppe ->", "GanzeGruppe", this);
    mitte->addStretch(1);
    mitte->addWidget(einfuegen_);
    mitte->addWidget(ganzeGruppe_);
    mitte->addStretch(1);

    auto* seiten = new QHBoxLayout;
    seiten->addWidget(links, 1);
    seiten->addLayout(mitte);
    seiten->addWidget(rechts, 1);

    auto* knoepfe = new QGridLayout;
    loeschen_ = knopf("&Löschen", "Loeschen", this);
    gruppeLoeschen_ = knopf("G&ruppe Löschen", "GruppeLoeschen", this);
    neueGruppe_ = knopf("N&eue Gruppe ...", "NeueGruppe", this);
    auto* neu = knopf("&Neue Datenbank", "NeueDatenbank", this);
    auto* loeschenDb = knopf("Lös&chen Datenb.", "LoeschenDatenbank", this);
    auto* umbenennen = knopf("&Umbenennen", "Umbenennen", this);
    auto* schliessen = knopf("&Schließen", "Schliessen", this);
    knoepfe->addWidget(loeschen_, 0, 0);
    knoepfe->addWidget(gruppeLoeschen_, 0, 1);
    knoepfe->addWidget(neueGruppe_, 0, 2);
    knoepfe->addWidget(neu, 1, 0);
    knoepfe->addWidget(loeschenDb, 1, 1);
    knoepfe->addWidget(umbenennen, 1, 2);
    knoepfe->setColumnStretch(3, 1);
    knoepfe->addWidget(schliessen, 1, 4);
    for (QPushButton* k : {einfuegen_, ganzeGruppe_, loeschen_, gruppeLoeschen_, neueGruppe_})
        k->setEnabled(false);

    fortschritt_ = new QProgressBar(this);
    fortschritt_->setObjectName(QStringLiteral("Fortschritt"));
    fortschritt_->setRange(0, 100);
    // Its room stays while it is hidden, so the lists do not jump when a copy starts.
    QSizePolicy platz = fortschritt_->sizePolicy();
    platz.setRetainSizeWhenHidden(true);
    fortschritt_->setSizePolicy(platz);
    fortschritt_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(seiten, 1);
    layout->addLayout(knoepfe);
    layout->addWidget(fortschritt_);
    layout->addWidget(status_);

    // Left side, the commands between the sides, then the right side from its database box down
    // (the box was made after the right side's picker).
    setTabOrder(bls_->nahrungsmittel(), einfuegen_);
    setTabOrder(einfuegen_, ganzeGruppe_);
    setTabOrder(ganzeGruppe_, datenbanken_);

    bls_->laden();
    pers_->laden();
    fuellen(q(db::AktuellePersDB));
    beschriften();

    bls_->bereichGewaehlt = [this] { blsBereich(); };
    bls_->gruppeGewaehlt = [this] {
        ganzeGruppe_->setEnabled(true);
        einfuegen_->setEnabled(false);
    };
    pers_->bereichGewaehlt = [this] { persBereich(); };
    pers_->gruppeGewaehlt = [this] {
        gruppeLoeschen_->setEnabled(true);
        loeschen_->setEnabled(false);
    };
    // A food chosen by mouse or keys makes its command available.
    connect(bls_->nahrungsmittel(), &QListWidget::itemSelectionChanged, this,
            [this] { einfuegen_->setEnabled(!bls_->nahrungsmittel()->selectedItems().isEmpty()); });
    connect(pers_->nahrungsmittel(), &QListWidget::itemSelectionChanged, this,
            [this] { loeschen_->setEnabled(!pers_->nahrungsmittel()->selectedItems().isEmpty()); });

    connect(datenbanken_, &QComboBox::activated, this, &PersoenlicheDatenbank::Datenbanken_Click);
    connect(einfuegen_, &QPushButton::clicked, this, &PersoenlicheDatenbank::Einfuegen_Click);
    connect(ganzeGruppe_, &QPushButton::clicked, this, &PersoenlicheDatenbank::GanzeGruppe_Click);
    connect(loeschen_, &QPushButton::clicked, this, &PersoenlicheDatenbank::Loeschen_Click);
    connect(gruppeLoeschen_, &QPushButton::clicked, this, &PersoenlicheDatenbank::GruppeLoeschen_Click);
    connect(neueGruppe_, &QPushButton::clicked, this, &PersoenlicheDatenbank::NeueGruppe_Click);
    connect(neu, &QPushButton::clicked, this, &PersoenlicheDatenbank::NeueDatenbank_Click);
    connect(loeschenDb, &QPushButton::clicked, this, &PersoenlicheDatenbank::LoeschenDatenbank_Click);
    connect(umbenennen, &QPushButton::clicked, this, &PersoenlicheDatenbank::Umbenennen_Click);
    connect(schliessen, &QPushButton::clicked, this, [this] { maskeSchliessen(this); });
    connect(&Datenstand::instanz(), &Datenstand::persoenlicheDatenbankGewechselt, this,
            &PersoenlicheDatenbank::zeige);
    connect(&Datenstand::instanz(), &Datenstand::persoenlicheDatenbankenGeaendert, this,
            &PersoenlicheDatenbank::listeNeu);
}

PersoenlicheDatenbank::~PersoenlicheDatenbank() {
    if (gewechselt_) katalogAuf(db::AktuellePersDB);
}

void PersoenlicheDatenbank::ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({MODUL, prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

QString PersoenlicheDatenbank::gezeigt() const { return datenbanken_->currentText(); }

bool PersoenlicheDatenbank::verworfen() const {
    auto* haupt = qobject_cast<Hauptfenster*>(window());
    return haupt && haupt->verwerfen();
}

void PersoenlicheDatenbank::beschriften() {
    const auto& p = shell::global().person;
    setWindowTitle(isMinimized() ? QStringLiteral("persönliche Datenbank")
                                 : QStringLiteral("persönliche Datenbank für ") + q(p.Vorname + " " + p.Nachname));
}

void PersoenlicheDatenbank::changeEvent(QEvent* ereignis) {
    QWidget::changeEvent(ereignis);
    if (ereignis->type() == QEvent::WindowStateChange) beschriften();
}

// Another child window active: the catalogue is the person's again; back here, the one shown.
void PersoenlicheDatenbank::showEvent(QShowEvent* ereignis) {
    QWidget::showEvent(ereignis);
    auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (verbunden_ || !rahmen || !rahmen->mdiArea()) return;
    verbunden_ = true;
    connect(rahmen->mdiArea(), &QMdiArea::subWindowActivated, this, [this, rahmen](QMdiSubWindow* aktiv) {
        if (gewechselt_ && !verworfen()) katalogAuf(aktiv == rahmen ? u(gezeigt()) : db::AktuellePersDB);
    });
}

// After the data file was deleted there is no current database to go back to.
void PersoenlicheDatenbank::closeEvent(QCloseEvent* ereignis) {
    if (gewechselt_ && !verworfen()) katalogAuf(db::AktuellePersDB);
    gewechselt_ = false;
    QWidget::closeEvent(ereignis);
}

void PersoenlicheDatenbank::zeige(const QString& name) {
    const int i = datenbanken_->findText(name);
    if (i < 0 || i == datenbanken_->currentIndex()) return;
    datenbanken_->setCurrentIndex(i);
    Datenbanken_Click();
}

void PersoenlicheDatenbank::listeNeu() { fuellen(gezeigt()); }

void PersoenlicheDatenbank::fuellen(const QString& name) {
    const QSignalBlocker still(datenbanken_);
    datenbanken_->clear();
    QtListe l(datenbanken_);
    QtMaske maske(this, status_, db::TAG_PERSDB);
    db::ListePersDB(maske, l);
    const int i = datenbanken_->findText(name);
    datenbanken_->setCurrentIndex(i >= 0 ? i : 0);
}

void PersoenlicheDatenbank::blsBereich() {
    einfuegen_->setEnabled(false);
    ganzeGruppe_->setEnabled(false);
}

// A personal area pressed opens its groups for changes; released, nothing is chosen.
void PersoenlicheDatenbank::persBereich() {
    const bool gewaehlt = pers_->bereich() > 0;
    loeschen_->setEnabled(false);
    gruppeLoeschen_->setEnabled(gewaehlt);
    neueGruppe_->setEnabled(gewaehlt);
}

int PersoenlicheDatenbank::gruppe(const Nahrungswahl& seite) {
    const auto gewaehlt = seite.gruppen()->selectedItems();
    return gewaehlt.isEmpty() ? 0 : seite.gruppen()->row(gewaehlt.front()) + 1;
}

int PersoenlicheDatenbank::zielgruppe() const {
    const int ziel = gruppe(*pers_);
    if (ziel == 0) shell::AskMessage(11, platform::MB_STOP);
    return ziel;
}

void PersoenlicheDatenbank::fortschritt(const std::string& name, long fertig, long anzahl) {
    status_->setText(q("Das Nahrungsmittel " + db::Trimmen(name) + " wird übernommen ..."));
    status_->repaint();
    fortschritt_->setValue(anzahl > 0 ? static_cast<int>(std::min(100L, fertig * 100 / anzahl)) : 0);
    fortschritt_->repaint();
}

// The other screens show the person's current database: a change to another one shown here is only
// this side's.
void PersoenlicheDatenbank::melden(bool gruppen, const std::string& geloescht) {
    if (db::Trimmen(u(gezeigt())) != db::Trimmen(db::AktuellePersDB)) {
        gruppen ? pers_->gruppenNeu() : pers_->nahrungsmittelNeu();
        return;
    }
    if (gruppen)
        Datenstand::gruppen(pers_->bereich(), true, geloescht);
    else
        Datenstand::nahrungsmittel(pers_->bereich(), true, geloescht);
}

// The bar goes and the copies show up in the personal group, also after a failure.
void PersoenlicheDatenbank::kopieren(const std::function<void()>& kopie) {
    fortschritt_->setValue(0);
    fortschritt_->show();
    platform::Sanduhr sanduhr;
    struct Ende {
        PersoenlicheDatenbank* s;
        ~Ende() {
            s->fortschritt_->hide();
            QtMaske maske(s, s->status_, db::TAG_PERSDB);
            shell::ShowStatusText(maske, 1);
            s->melden(false, {});
            s->loeschen_->setEnabled(false);
        }
    } ende{this};
    kopie();
}

void PersoenlicheDatenbank::Einfuegen_Click() {
    ausfuehren("Einfuegen_Click", [this] {
        const int ziel = zielgruppe();
        if (ziel == 0) return;
        const std::vector<std::string> namen = bls_->ausgewaehlt();
        kopieren([&] {
            const long anzahl = static_cast<long>(namen.size());
            for (long i = 0; i < anzahl; ++i) {
                const std::string& name = namen[static_cast<std::size_t>(i)];
                fortschritt(name, i, anzahl);
                if (!db::UebernehmeNa(name, bls_->bereich(), pers_->bereich(), ziel)) break;
            }
        });
    });
}

void PersoenlicheDatenbank::GanzeGruppe_Click() {
    ausfuehren("GanzeGruppe_Click", [this] {
        platform::Sanduhr sanduhr;
        const int ziel = zielgruppe();
        if (ziel == 0) return;
        const int quelle = gruppe(*bls_);
        if (quelle == 0) return;
        kopieren([&] {
            db::UebernehmeGruppe(bls_->bereich(), quelle, pers_->bereich(), ziel,
                                 [this](const std::string& name, long fertig, long anzahl) {
                                     fortschritt(name, fertig, anzahl);
                                 });
        });
    });
}

// No question: the BLS food stays, only its copy goes.
void PersoenlicheDatenbank::Loeschen_Click() {
    ausfuehren("Loeschen_Click", [this] {
        QListWidgetItem* wahl = pers_->nahrungsmittel()->currentItem();
        if (!wahl || !wahl->isSelected() || pers_->bereich() < 1) return;
        // Day lists and the planning refer to BLS foods, never to a personal copy.
        db::OffeneMasken offen;
        const std::string name = u(wahl->text());
        if (db::LoescheNahrungsmittel(db::TAG_PERSDB, pers_->bereich(), name, false, offen)) melden(false, name);
        loeschen_->setEnabled(false);
    });
}

void PersoenlicheDatenbank::GruppeLoeschen_Click() {
    ausfuehren("GruppeLoeschen_Click", [this] {
        const int g = gruppe(*pers_);
        if (g == 0) {
            shell::AskMessage(12, platform::MB_STOP);
            return;
        }
        const std::string name = u(pers_->gruppen()->item(g - 1)->text());
        if (!db::LoescheGruppe(db::TAG_PERSDB, pers_->bereich(), g, false)) return;
        melden(true, name);
        loeschen_->setEnabled(false);
        if (pers_->gruppen()->count() > 0) pers_->gruppeWaehlen(0);
    });
}

void PersoenlicheDatenbank::NeueGruppe_Click() {
    ausfuehren("NeueGruppe_Click", [this] {
        if (pers_->bereich() < 1) return;
        Gruppenname_Dialog d(QStringLiteral("persönliche Datenbank - Neue Gruppe"), pers_->bereich(), false,
                             this);
        if (d.exec() != QDialog::Accepted) return;
        melden(true, {});
        loeschen_->setEnabled(false);
    });
}

// The other database's groups replace what the personal side showed.
void PersoenlicheDatenbank::Datenbanken_Click() {
    gewechselt_ = true;
    katalogAuf(u(gezeigt()));
    if (pers_->bereich() > 0) pers_->bereichLoesen();
}

// A new database is shown at once (it is the box's last entry).
void PersoenlicheDatenbank::NeueDatenbank_Click() {
    PersDBDialog d(PersDBDialog::Art::Neu, this);
    const bool angelegt = d.exec() == QDialog::Accepted;
    gewechselt_ = true;  // creating points the catalogue at the new files, even when it failed
    if (!angelegt) {
        katalogAuf(u(gezeigt()));
        return;
    }
    fuellen(q(d.ergebnis()));
    datenbanken_->setCurrentIndex(datenbanken_->count() - 1);
    Datenbanken_Click();
}

void PersoenlicheDatenbank::LoeschenDatenbank_Click() {
    const QString vorher = gezeigt();
    PersDBDialog d(PersDBDialog::Art::Loeschen, this);
    d.exec();
    if (!d.geloescht()) return;
    fuellen(vorher);
    if (gezeigt() != vorher) Datenbanken_Click();
}

void PersoenlicheDatenbank::Umbenennen_Click() {
    PersDBDialog d(PersDBDialog::Art::Umbenennen, this);
    if (d.exec() != QDialog::Accepted) return;
    fuellen({});
    Datenbanken_Click();
}

}  // namespace screens
