#include "screens/persoenliche_datenbank.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/katalog.h"
#include "data/persdb.h"
#include "screens/masken.h"
#include "screens/persdb_dialoge.h"
#include "shell/zustand.h"

namespace screens {

namespace {

// The personal catalogue in memory at database `name` of the current person.
void katalogAuf(const std::string& name) {
    const long nr = db::persdb_nr_zu_name(name);
    if (nr != 0) db::InitPersDBNamen(nr, db::PersKatalog());
}

}  // namespace

PersoenlicheDatenbank::PersoenlicheDatenbank(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("PersoenlicheDatenbank"));
    platform::Sanduhr sanduhr;
    auto* layout = new QVBoxLayout(this);
    auto* rahmen = new QGroupBox(QStringLiteral("Persönliche Datenbank"), this);
    auto* rl = new QVBoxLayout(rahmen);
    datenbanken_ = new QComboBox(rahmen);
    datenbanken_->setObjectName(QStringLiteral("Datenbanken"));
    datenbanken_->setMinimumWidth(260);
    listenfarbeAnwenden(datenbanken_);
    rl->addWidget(datenbanken_);
    layout->addWidget(rahmen);

    auto* knoepfe = new QHBoxLayout;
    auto knopf = [&](const char* text, const char* name) {
        auto* k = new QPushButton(QString::fromUtf8(text), this);
        k->setObjectName(QString::fromLatin1(name));
        knoepfe->addWidget(k);
        return k;
    };
    auto* neu = knopf("&Neue Datenbank", "NeueDatenbank");
    auto* loeschen = knopf("Lös&chen Datenb.", "LoeschenDatenbank");
    auto* umbenennen = knopf("&Umbenennen", "Umbenennen");
    knoepfe->addStretch();
    auto* schliessen = knopf("&Schließen", "Schliessen");
    layout->addLayout(knoepfe);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Statuszeile"));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(status_);

    fuellen(q(db::AktuellePersDB));
    beschriften();
    connect(datenbanken_, &QComboBox::activated, this, &PersoenlicheDatenbank::Datenbanken_Click);
    connect(neu, &QPushButton::clicked, this, &PersoenlicheDatenbank::NeueDatenbank_Click);
    connect(loeschen, &QPushButton::clicked, this, &PersoenlicheDatenbank::LoeschenDatenbank_Click);
    connect(umbenennen, &QPushButton::clicked, this, &PersoenlicheDatenbank::Umbenennen_Click);
    connect(schliessen, &QPushButton::clicked, this, [this] { maskeSchliessen(this); });
}

PersoenlicheDatenbank::~PersoenlicheDatenbank() {
    if (gewechselt_) katalogAuf(db::AktuellePersDB);
}

QString PersoenlicheDatenbank::gezeigt() const { return datenbanken_->currentText(); }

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
        if (gewechselt_) katalogAuf(aktiv == rahmen ? u(gezeigt()) : db::AktuellePersDB);
    });
}

void PersoenlicheDatenbank::zeige(const QString& name) {
    const int i = datenbanken_->findText(name);
    if (i < 0 || i == datenbanken_->currentIndex()) return;
    datenbanken_->setCurrentIndex(i);
    Datenbanken_Click();
}

void PersoenlicheDatenbank::fuellen(const QString& name) {
    const QSignalBlocker still(datenbanken_);
    datenbanken_->clear();
    QtListe l(datenbanken_);
    QtMaske maske(this, status_, "PersDB");
    db::ListePersDB(maske, l);
    const int i = datenbanken_->findText(name);
    datenbanken_->setCurrentIndex(i >= 0 ? i : 0);
}

void PersoenlicheDatenbank::Datenbanken_Click() {
    gewechselt_ = true;
    katalogAuf(u(gezeigt()));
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
