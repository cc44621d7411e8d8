#include "screens/abfrage_inhaltsstoffe.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/db.h"
#include "data/katalog.h"
#include "nutrition/sollwerte.h"
#include "screens/suche/nahrungssuche.h"
#include "screens/befehle/befehle.h"
#include "screens/datenstand.h"
#include "screens/inhaltsstoffe_fenster.h"
#include "print/druck.h"
#include "screens/masken.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/stoffauswahl.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr const char* MODUL = "form14";
const QString STOFF = QStringLiteral("application/x-vitanor-stoff");
const QString ZELLE = QStringLiteral("application/x-vitanor-zelle");
QString wert(double w, int stoff) {
    QString t = q(lib::FormatMuster(w / lib::Umrechnungsfaktor(stoff), "0.0##"));
    return t;
}

QLabel* panel(QWidget* eltern, const QString& name = {}) {
    auto* l = new QLabel(eltern);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumHeight(20);
    return l;
}

}  // namespace

QPixmap Abfrage_Inhaltsstoffe::ziehbild(const char* datei) {
    QPixmap p(q(shell::global().unterProgramm("bmp", datei)));
    if (p.isNull()) shell::ShowErrorMessage(platform::MB_AUSRUF, 41);
    return p;
}

// A cell of the grid: takes a nutrient when its row is empty, and gives its criterion to the trash.
class Verknuepfungszelle : public QLabel {
public:
    Verknuepfungszelle(Abfrage_Inhaltsstoffe& maske, int zelle, QWidget* eltern)
        : QLabel(eltern), maske_(maske), zelle_(zelle) {
        setObjectName(QStringLiteral("Verknuepfung_%1").arg(zelle));
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAlignment(Qt::AlignCenter);
        setMinimumSize(44, 30);
        setAcceptDrops(true);
    }
    void haken(bool an) {
        if (!an) {
            clear();
            return;
        }
        const QPixmap p(q(shell::global().unterProgramm("bmp", "checkmrk.ico")));
        if (p.isNull())
            setText(QStringLiteral("X"));
        else
            setPixmap(p);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasFormat(STOFF)) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        // The drag picture says whether the row still takes a nutrient.
        if (!maske_.verknuepfung_.zeileBelegt(logik::ZeileDerZelle(zelle_)))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        maske_.ablegen(zelle_, e->mimeData()->data(STOFF).toInt());
        e->acceptProposedAction();
    }
    void mousePressEvent(QMouseEvent*) override {
        const auto& z = maske_.verknuepfung_.zeile(logik::ZeileDerZelle(zelle_));
        if (!z || z->zelle != zelle_) return;
        maske_.status(10);
        auto* daten = new QMimeData;
        daten->setData(ZELLE, QByteArray::number(zelle_));
        // Qt deletes a drag when it is over.
        auto* drag = new QDrag(this);
        drag->setMimeData(daten);
        drag->setPixmap(Abfrage_Inhaltsstoffe::ziehbild("checkmrk.ico"));
        drag->exec(Qt::MoveAction);
    }

private:
    Abfrage_Inhaltsstoffe& maske_;
    int zelle_;
};

class Papierkorb : public QLabel {
public:
    Papierkorb(Abfrage_Inhaltsstoffe& maske, QWidget* eltern) : QLabel(eltern), maske_(maske) {
        setObjectName(QStringLiteral("Papierkorb"));
        setAcceptDrops(true);
        setMinimumSize(36, 36);
        setAlignment(Qt::AlignCenter);
        setToolTip(QStringLiteral("Ziehen Sie einen Inhaltsstoff hierher, um ihn zu entfernen."));
        bild(false);
    }
    void bild(bool offen) {
        const QPixmap p(q(shell::global().unterProgramm("bmp", offen ? "trash02.ico" : "trash01.ico")));
        if (p.isNull())
            setText(QStringLiteral("Papierkorb"));
        else
            setPixmap(p);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!e->mimeData()->hasFormat(ZELLE)) return;
        bild(true);
        e->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { bild(false); }
    void dropEvent(QDropEvent* e) override {
        maske_.inPapierkorb(e->mimeData()->data(ZELLE).toInt());
        e->acceptProposedAction();
    }

private:
    Abfrage_Inhaltsstoffe& maske_;
};

Abfrage_Inhaltsstoffe::Abfrage_Inhaltsstoffe(logik::StoffsuchDaten* daten, QWidget* eltern)
    : QWidget(eltern), daten_(daten ? daten : &logik::tabellenStoffsuche()) {
    setObjectName(QStringLiteral("Abfrage_Inhaltsstoffe"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Abfrage der Inhaltsstoffe"));
    aufbauen();
    Form_Load();
    connect(&Datenstand::instanz(), &Datenstand::persoenlicheDatenbankGewechselt, this,
            &Abfrage_Inhaltsstoffe::persoenlicheDatenbankGewechselt);
}

Abfrage_Inhaltsstoffe::~Abfrage_Inhaltsstoffe() = default;

void Abfrage_Inhaltsstoffe::aufbauen() {
    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    Bereich_ = new QButtonGroup(this);
    for (int k = 0; k < logik::SUCHBEREICHE; ++k) {
        auto* b = bildknopf(QStringLiteral("Bereich_%1").arg(k), k,
                            q(db::Bereichsname[static_cast<std::size_t>(k + 1)]), true, this);
        Bereich_->addButton(b, k);
        oben->addWidget(b);
    }
    Quelle_ = bildknopf(QStringLiteral("Quelle"), 11, QStringLiteral("persönliche Datenbank"), true, this);
    oben->addWidget(Quelle_);
    Drucken_ = bildknopf(QStringLiteral("Drucken"), 12, QStringLiteral("Suchergebnis drucken"), false, this);
    Drucken_->setEnabled(false);  // until a search has found something
    connect(Drucken_, &QToolButton::clicked, this, &Abfrage_Inhaltsstoffe::Drucken_Click);
    oben->addWidget(Drucken_);
    oben->addStretch(1);
    layout->addLayout(oben);

    auto* mitte = new QHBoxLayout;
    stoffe_ = new Stoffauswahl(QStringLiteral("&Inhaltsstoffe"), this);
    mitte->addWidget(stoffe_, 2);

    auto* abfrage = new QVBoxLayout;
    auto* gitterBox = new QGroupBox(QStringLiteral("Verknüpfung"), this);
    auto* gitter = new QGridLayout(gitterBox);
    const char* spalten[] = {"viel", "wenig", "ohne"};
    for (int s = 0; s < 3; ++s) gitter->addWidget(new QLabel(QString::fromLatin1(spalten[s]), gitterBox), 0, s + 1, Qt::AlignCenter);
    for (int z = 0; z < logik::KRITERIEN; ++z) {
        zeilenName_[static_cast<std::size_t>(z)] = panel(gitterBox, QStringLiteral("Zeile_%1").arg(z));
        zeilenName_[static_cast<std::size_t>(z)]->setMinimumWidth(150);
        gitter->addWidget(zeilenName_[static_cast<std::size_t>(z)], z + 1, 0);
        const logik::Richtung r[] = {logik::Richtung::Viel, logik::Richtung::Wenig, logik::Richtung::Ohne};
        for (int s = 0; s < 3; ++s) {
            const int zelle = logik::ZelleBei(z, r[s]);
            auto* c = new Verknuepfungszelle(*this, zelle, gitterBox);
            zellen_[static_cast<std::size_t>(zelle)] = c;
            gitter->addWidget(c, z + 1, s + 1);
        }
    }
    Papierkorb_ = new Papierkorb(*this, gitterBox);
    gitter->addWidget(Papierkorb_, 1, 4, 3, 1, Qt::AlignCenter);
    abfrage->addWidget(gitterBox);

    auto* werteBox = new QGroupBox(this);
    auto* wl = new QGridLayout(werteBox);
    const char* titel[] = {"Kleinster Wert", "Aktueller Wert", "Größter Wert", "je 100 g", "Sollwert:"};
    for (int t = 0; t < 5; ++t) wl->addWidget(new QLabel(QString::fromUtf8(titel[t]), werteBox), 0, t);
    for (int z = 0; z < logik::KRITERIEN; ++z) {
        const auto i = static_cast<std::size_t>(z);
        kleinster_[i] = panel(werteBox, QStringLiteral("Kleinster_%1").arg(z));
        aktuell_[i] = panel(werteBox, QStringLiteral("Aktuell_%1").arg(z));
        groesster_[i] = panel(werteBox, QStringLiteral("Groesster_%1").arg(z));
        einheit_[i] = new QLabel(werteBox);
        sollwert_[i] = panel(werteBox, QStringLiteral("Sollwert_%1").arg(z));
        QLabel* reihe[] = {kleinster_[i], aktuell_[i], groesster_[i], einheit_[i], sollwert_[i]};
        for (int t = 0; t < 5; ++t) wl->addWidget(reihe[t], z + 1, t);
    }
    abfrage->addWidget(werteBox);
    abfrage->addStretch(1);
    mitte->addLayout(abfrage, 4);

    auto* rechts = new QVBoxLayout;
    auto* trefferBox = new QGroupBox(QStringLiteral("Gefundene Einträge"), this);
    auto* tl = new QVBoxLayout(trefferBox);
    Treffer_ = new QListWidget(trefferBox);
    Treffer_->setObjectName(QStringLiteral("Treffer"));
    tl->addWidget(Treffer_);
    rechts->addWidget(trefferBox, 1);
    auto* maxZeile = new QHBoxLayout;
    maxZeile->addWidget(new QLabel(QStringLiteral("Max.:"), this));
    Max_ = panel(this, QStringLiteral("Max"));
    Max_->setMinimumWidth(40);
    auto* auf = spinKnopf(Qt::UpArrow, QStringLiteral("SpinMax_Auf"), this);
    auto* ab = spinKnopf(Qt::DownArrow, QStringLiteral("SpinMax_Ab"), this);
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(auf);
    spin->addWidget(ab);
    maxZeile->addWidget(Max_);
    maxZeile->addLayout(spin);
    maxZeile->addStretch(1);
    rechts->addLayout(maxZeile);
    auto* ug = new QHBoxLayout;
    ug->addWidget(new QLabel(QStringLiteral("Untergruppe"), this));
    Untergruppe_ = panel(this, QStringLiteral("Untergruppe"));
    ug->addWidget(Untergruppe_, 1);
    rechts->addLayout(ug);
    Suchen_ = new QPushButton(QStringLiteral("S&uchen"), this);
    Suchen_->setObjectName(QStringLiteral("Suchen"));
    Suchen_->setEnabled(false);
    Abbrechen_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("&Abbrechen"), this);
    Abbrechen_->setObjectName(QStringLiteral("Abbrechen"));
    Abbrechen_->setVisible(false);
    Schliessen_ = new QPushButton(QStringLiteral("&Schließen"), this);
    Schliessen_->setObjectName(QStringLiteral("Schliessen"));
    for (QPushButton* b : {Suchen_, Abbrechen_, Schliessen_}) rechts->addWidget(b);
    mitte->addLayout(rechts, 3);
    layout->addLayout(mitte, 1);

    auto* fuss = new QHBoxLayout;
    Statuszeile_ = panel(this, QStringLiteral("Statuszeile"));
    Fortschritt_ = panel(this, QStringLiteral("Fortschritt"));
    fuss->addWidget(Statuszeile_, 3);
    fuss->addWidget(Fortschritt_, 1);
    layout->addLayout(fuss);
    maske_ = std::make_unique<QtMaske>(this, Statuszeile_, "Abfrage_Inhaltsstoffe");

    connect(Bereich_, &QButtonGroup::idClicked, this, &Abfrage_Inhaltsstoffe::Bereich_Click);
    connect(Quelle_, &QToolButton::clicked, this, &Abfrage_Inhaltsstoffe::Quelle_Click);
    connect(Suchen_, &QPushButton::clicked, this, &Abfrage_Inhaltsstoffe::Suchen_Click);
    connect(Abbrechen_, &QPushButton::clicked, this, &Abfrage_Inhaltsstoffe::Abbrechen_Click);
    connect(Schliessen_, &QPushButton::clicked, this, &Abfrage_Inhaltsstoffe::Schliessen_Click);
    connect(Treffer_, &QListWidget::currentRowChanged, this, &Abfrage_Inhaltsstoffe::Treffer_Click);
    connect(Treffer_, &QListWidget::itemDoubleClicked, this, &Abfrage_Inhaltsstoffe::Treffer_DblClick);
    connect(auf, &QToolButton::clicked, this, &Abfrage_Inhaltsstoffe::Max_SpinUp);
    connect(ab, &QToolButton::clicked, this, &Abfrage_Inhaltsstoffe::Max_SpinDown);
    // A mouse press on a nutrient name starts dragging it.
    stoffe_->liste()->viewport()->installEventFilter(this);
}

bool Abfrage_Inhaltsstoffe::eventFilter(QObject* objekt, QEvent* e) {
    if (objekt == stoffe_->liste()->viewport() && e->type() == QEvent::MouseButtonPress && !sucht_) {
        QListWidgetItem* zeile = stoffe_->liste()->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (const int stoff = zeile ? lib::InhaltsstoffNummer(u(zeile->text())) : 0) {
            stoffe_->liste()->setCurrentItem(zeile);
            status(12);
            for (QLabel* l : aktuell_) l->clear();
            auto* daten = new QMimeData;
            daten->setData(STOFF, QByteArray::number(stoff));
            daten->setText(zeile->text());
            auto* drag = new QDrag(stoffe_->liste());
            drag->setMimeData(daten);
            drag->setPixmap(ziehbild("point02.ico"));
            const QPixmap ja(q(shell::global().unterProgramm("bmp", "checkmrk.ico")));
            const QPixmap nein(q(shell::global().unterProgramm("bmp", "misc06.ico")));
            if (!ja.isNull()) drag->setDragCursor(ja, Qt::CopyAction);
            if (!nein.isNull()) drag->setDragCursor(nein, Qt::IgnoreAction);
            drag->exec(Qt::CopyAction);
            return true;
        }
    }
    return QWidget::eventFilter(objekt, e);
}

void Abfrage_Inhaltsstoffe::status(int nummer) { shell::ShowStatusText(*maske_, nummer); }

void Abfrage_Inhaltsstoffe::Form_Load() {
    shell::StandardFehlerpfad({MODUL, "Form_Load", "", 22, platform::MB_STOP, false}, [this] {
        listenfarbeAnwenden(Treffer_);
        if (QAbstractButton* b = Bereich_->button(0)) b->setChecked(true);
        bereich_ = 1;
        persoenlich_ = shell::global().vorgaben.quelle == shell::Nahrungsquelle::Persoenlich;
        Quelle_->setChecked(persoenlich_);
        n_ = logik::MaxAnzahlGespeichert(shell::global().vorgaben.MaxAnzahl);
        Max_->setText(QString::number(n_));
        status(9);
    });
}

void Abfrage_Inhaltsstoffe::Bereich_Click(int index) {
    bereich_ = index + 1;
    treffer_.clear();
    Drucken_->setEnabled(false);
    Treffer_->clear();
}

void Abfrage_Inhaltsstoffe::quellenStatus() {
    if (persoenlich_)
        shell::ShowStatusText(*maske_, 41, logik::auswahlDaten().persoenlicheDatenbank());
    else
        status(1);
}

void Abfrage_Inhaltsstoffe::Quelle_Click() {
    persoenlich_ = Quelle_->isChecked();
    treffer_.clear();
    Drucken_->setEnabled(false);
    Treffer_->clear();
    quellenStatus();
}

void Abfrage_Inhaltsstoffe::Max_SpinUp() {
    n_ = logik::MaxAnzahlSchritt(n_, 1);
    Max_->setText(QString::number(n_));
}

void Abfrage_Inhaltsstoffe::Max_SpinDown() {
    n_ = logik::MaxAnzahlSchritt(n_, -1);
    Max_->setText(QString::number(n_));
}

bool Abfrage_Inhaltsstoffe::ablegen(int zelle, int stoff) {
    if (sucht_ || stoff < 1 || stoff > lib::ANZAHL_STOFFE || !verknuepfung_.ablegen(zelle, stoff)) return false;
    zeilenAnzeigen();
    return true;
}

void Abfrage_Inhaltsstoffe::inPapierkorb(int zelle) {
    if (sucht_ || !verknuepfung_.entfernen(zelle)) return;
    treffer_.clear();
    Drucken_->setEnabled(false);
    Treffer_->clear();
    zeilenAnzeigen();
    Papierkorb_->bild(false);
}

// Name panels, check marks, units and recommended values as the grid holds them.
void Abfrage_Inhaltsstoffe::zeilenAnzeigen() {
    const lib::Stoffwerte& soll = lib::AktuelleSollwerte().Sollwert;
    for (int z = 0; z < logik::KRITERIEN; ++z) {
        const auto i = static_cast<std::size_t>(z);
        const auto& k = verknuepfung_.zeile(z);
        for (logik::Richtung r : {logik::Richtung::Viel, logik::Richtung::Wenig, logik::Richtung::Ohne}) {
            const int zelle = logik::ZelleBei(z, r);
            zellen_[static_cast<std::size_t>(zelle)]->haken(k && k->zelle == zelle);
        }
        if (!k) {
            for (QLabel* l : {zeilenName_[i], kleinster_[i], aktuell_[i], groesster_[i], einheit_[i], sollwert_[i]})
                l->clear();
            continue;
        }
        const auto& stoff = lib::Katalog[static_cast<std::size_t>(k->stoff)];
        zeilenName_[i]->setText(q(std::string{stoff.name}));
        zeilenName_[i]->setToolTip(q(verknuepfung_.gedaechtnis(z)));
        einheit_[i]->setText(q(std::string{stoff.einheit}));
        sollwert_[i]->setText(q(lib::FormatMuster(soll[static_cast<std::size_t>(k->stoff)], "0.0##")) + " " +
                              q(std::string{stoff.einheit}));
    }
    Suchen_->setEnabled(!sucht_ && verknuepfung_.anzahl() > 0);
}

void Abfrage_Inhaltsstoffe::werteLeeren() {
    for (auto* reihe : {&kleinster_, &aktuell_, &groesster_})
        for (QLabel* l : *reihe) l->clear();
}

platform::Rechteck Abfrage_Inhaltsstoffe::suchbereich() const {
    const QWidget* w = parentWidget() ? parentWidget() : this;
    const QPoint o = w->mapToGlobal(QPoint(0, 0));
    return {o.x(), o.y(), o.x() + w->width(), o.y() + w->height()};
}

void Abfrage_Inhaltsstoffe::Suchen_Click() {
    if (sucht_ || verknuepfung_.anzahl() == 0) return;
    sucht_ = true;
    abbrechen_ = false;
    try {
        suchlauf();
    } catch (const shell::Laufzeitfehler& f) {
        if (f.nummer() != shell::AlreadyReported) shell::LogFile(MODUL, "Suchen_Click", "unbekannt", f.nummer());
        shell::ShowErrorMessage(platform::MB_AUSRUF, f.nummer() == shell::AlreadyReported ? 49 : 22);
        status(7);
    } catch (const std::exception&) {
        shell::LogFile(MODUL, "Suchen_Click", "unbekannt", 7);
        shell::ShowErrorMessage(platform::MB_AUSRUF, 22);
        status(7);
    }
    db::ReorganisiereVorgemerkte();  // a table read past its end, closed with the search
    Abbrechen_->setVisible(false);
    sucht_ = false;
    Suchen_->setEnabled(verknuepfung_.anzahl() > 0);
    Schliessen_->setEnabled(true);
    platform::plattform().zeiger->zuruecksetzen();
    if (schliessenNachSuche_) QTimer::singleShot(0, this, &Abfrage_Inhaltsstoffe::Schliessen_Click);
}

void Abfrage_Inhaltsstoffe::suchlauf() {
    platform::Zeigerbegrenzung falle(suchbereich());
    // Only "&Abbrechen" acts while the search runs: the area and source stay as the search took them.
    struct Sperre {
        std::vector<QWidget*> w;
        ~Sperre() {
            for (QWidget* x : w) x->setEnabled(true);
        }
    } sperre;
    for (QAbstractButton* b : Bereich_->buttons()) sperre.w.push_back(b);
    sperre.w.push_back(Quelle_);
    sperre.w.push_back(stoffe_);
    for (QWidget* x : sperre.w) x->setEnabled(false);
    shell::global().vorgaben.MaxAnzahl = n_;
    shell::PersonendateiSchreiben("Inhaltsstoffsuche", "MaxAnzahl", std::to_string(n_));
    Abbrechen_->setVisible(true);
    Abbrechen_->setFocus();
    treffer_.clear();
    Drucken_->setEnabled(false);
    Treffer_->clear();
    werteLeeren();
    Suchen_->setEnabled(false);
    Schliessen_->setEnabled(false);
    status(21);
    kriterien_ = verknuepfung_.kriterien();
    auto e = logik::Inhaltsstoffsuche(*daten_, bereich_, persoenlich_, kriterien_, n_, [this](long satz, long gesamt) {
        // Redrawing every record would cost more than the search; the user gets a turn every record.
        if (satz % 16 == 0 || satz == gesamt)
            Fortschritt_->setText(QStringLiteral("von %1 Datensätzen durchs. %2").arg(gesamt).arg(satz));
        QApplication::processEvents();
        return !abbrechen_;
    });
    for (std::size_t i = 0; i < kriterien_.size(); ++i) {
        if (e.kleinster[i]) kleinster_[i]->setText(wert(*e.kleinster[i], kriterien_[i].stoff));
        if (e.groesster[i]) groesster_[i]->setText(wert(*e.groesster[i], kriterien_[i].stoff));
    }
    treffer_ = std::move(e.treffer);
    for (const auto& t : treffer_) Treffer_->addItem(q(t.name));
    Drucken_->setEnabled(!treffer_.empty());
    shell::ShowStatusText(*maske_, 37, std::to_string(treffer_.size()));
}

void Abfrage_Inhaltsstoffe::Abbrechen_Click() { abbrechen_ = true; }

void Abfrage_Inhaltsstoffe::Drucken_Click() {
    // A criterion as the report reads it: field name, "#", its cell (the cell tells much, little, none).
    std::array<std::string, 3> kriterien{};
    for (std::size_t i = 0; i < kriterien_.size() && i < kriterien.size(); ++i)
        kriterien[i] = std::string(lib::Feldname(kriterien_[i].stoff)) + "#" + std::to_string(kriterien_[i].zelle);
    std::vector<druck::Suchtreffer> zeilen;
    for (const auto& t : treffer_) zeilen.push_back({t.name, t.gruppe, {t.werte[0], t.werte[1], t.werte[2]}});
    druck::DruckeInhalt(kriterien, bereich_, zeilen);
}

void Abfrage_Inhaltsstoffe::Treffer_Click() {
    const int r = Treffer_->currentRow();
    if (r < 0 || static_cast<std::size_t>(r) >= treffer_.size()) return;
    status(11);
    const auto& t = treffer_[static_cast<std::size_t>(r)];
    Untergruppe_->setText(q(t.gruppe));
    // The criteria of the grid's rows, in the order of the search that found the hit.
    std::size_t k = 0;
    for (int z = 0; z < logik::KRITERIEN; ++z) {
        const auto& zeile = verknuepfung_.zeile(z);
        QLabel* l = aktuell_[static_cast<std::size_t>(z)];
        if (!zeile || k >= kriterien_.size() || !(kriterien_[k] == *zeile)) {
            if (!zeile) l->clear();
            continue;
        }
        l->setText(wert(t.werte[k], zeile->stoff));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, zeile->richtung == logik::Richtung::Ohne ? QColor(160, 0, 0) : Qt::black);
        l->setPalette(p);
        ++k;
    }
}

void Abfrage_Inhaltsstoffe::Treffer_DblClick() {
    shell::StandardFehlerpfad({MODUL, "Treffer_DblClick", "", 22, platform::MB_AUSRUF, false}, [this] {
        const int r = Treffer_->currentRow();
        if (r < 0 || static_cast<std::size_t>(r) >= treffer_.size()) return;
        Nahrungsmittel_Inhaltsstoffe::zeigen(bereich_, persoenlich_, treffer_[static_cast<std::size_t>(r)].name, 100,
                                             this);
    });
}

void Abfrage_Inhaltsstoffe::Schliessen_Click() {
    maskeSchliessen(this);
}

void Abfrage_Inhaltsstoffe::closeEvent(QCloseEvent* e) {
    if (sucht_) {
        abbrechen_ = true;
        schliessenNachSuche_ = true;
        e->ignore();
        return;
    }
    abbrechen_ = false;
    e->accept();
}

}  // namespace screens
