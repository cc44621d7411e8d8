/*
 * Lets the user compose one combined dish at a time and save, rename, print or delete it, and
 * supplies the dialogs that ask for a dish name, a dish text and a group name. Foods arrive from
 * the embedded picker or the copy buffer, are collected in gericht_, and the visible list is
 * rebuilt from there after each change. speichern() writes the dish to the database, announces it
 * through Datenstand and, when a combination file is set, copies it there too. Loading another
 * dish, starting a new one and closing first pass sicherheitsabfrage(), which decides whether
 * unsaved changes may go. The group box and the picker's group list are matched by position, so
 * code that sets the box blocks its signals.
 */
#include "screens/nahrung_komb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/gerichte.h"
#include "data/kombinationsdatei.h"
#include "data/nahrungsmittel.h"
#include "data/pflege.h"
#include "print/druck.h"
#include "screens/befehle/befehle.h"
#include "screens/datenstand.h"
#include "screens/drucken_gericht.h"
#include "screens/masken.h"
#include "screens/nahrungswahl.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/tagebuch/tagesliste.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace screens {

namespace {

// Non-owning pointer to the open screen, null when there is none. It is cleared on closing and
// again in the destructor, each time after checking that it still points to the same object, so a
// screen destroyed late cannot wipe the entry of a newer one.
Nahrung_Komb* offenerBildschirm = nullptr;

constexpr const char* MODUL = "Form3";
constexpr const char* TEXT_STATUS =
    "Sie können hier Informationen zum aktuellen kombinierten Nahrungsmittel erfassen.";

// The label is read as UTF-8 because of the umlauts, and an & in it marks the Alt shortcut of the
// button. The Qt parent owns the result.
QPushButton* knopf(const char* text, const char* name, QWidget* eltern) {
    auto* b = new QPushButton(QString::fromUtf8(text), eltern);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}


}  // namespace

// The widgets must exist before Form_Load() fills them, and the pointer is set in between so that
// offen() already answers while loading runs. The connection comes last; with this as its context
// object, Qt drops it when the screen is destroyed.
Nahrung_Komb::Nahrung_Komb(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("Nahrung_Komb"));
    // The screen frees itself once it is closed, so nobody may delete or keep the pointer returned
    // by anzeigen() beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nahrungsmittelkombinationen"));
    aufbauen();
    offenerBildschirm = this;
    Form_Load();
    // New, deleted or imported groups: the group box keeps its choice while it is still there.
    connect(&Datenstand::instanz(), &Datenstand::gruppenGeaendert, this, [this](int bereich) {
        if (bereich != db::KombinationBereich) return;
        // The choice is remembered by its text, not its index, because a deleted or imported group
        // can shift the positions.
        const QString gewaehlt = Gruppe_->currentText();
        gruppenLaden();
        // The blocker inside gruppenLaden() has ended by now, so a second one is needed to keep
        // Gruppe_Change() from moving the picker. If the group is gone, findText() gives -1 and
        // the first entry chosen by gruppenLaden() stays.
        const QSignalBlocker still(Gruppe_);
        if (const int i = Gruppe_->findText(gewaehlt); i >= 0) Gruppe_->setCurrentIndex(i);
    });
}

Nahrung_Komb::~Nahrung_Komb() {
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
}

Nahrung_Komb* Nahrung_Komb::offen() { return offenerBildschirm; }

Nahrung_Komb* Nahrung_Komb::anzeigen(QMdiArea* flaeche) {
    auto* k = new Nahrung_Komb;
    QMdiSubWindow* fenster = unterfensterAnlegen(flaeche, k);
    // Connected before show(), so the first activation also refreshes the paste menu entry.
    connect(fenster, &QMdiSubWindow::aboutToActivate, k, &Nahrung_Komb::Form_Activate);
    fenster->setWindowTitle(k->windowTitle());
    fenster->move(0, 0);
    fenster->show();
    return k;
}

// Runs a handler body through the common error path, labelled with module and procedure name. The
// body returns nothing, so a result has to leave through a captured reference, as speichern() does
// with ok.
void Nahrung_Komb::ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({MODUL, prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

// The order of creation matters here: the status label comes first because the picker receives it
// in its constructor, although the layout shows it at the bottom.
void Nahrung_Komb::aufbauen() {
    auto* layout = new QVBoxLayout(this);
    Statuszeile_ = new QLabel(this);
    Statuszeile_->setObjectName(QStringLiteral("Statuszeile"));
    Statuszeile_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Statuszeile_->setMinimumHeight(20);
    wahl_ = new Nahrungswahl({"Nahrung_Komb", MODUL, Statuszeile_, &ereignisse_}, this);
    // The picker does not know about dishes. It reports through these two callbacks, one to add
    // the chosen foods to the open dish and one to open a dish picked by name.
    wahl_->einfuegen = [this] { NahrungsmittelEinfuegen(); };
    // Several dishes of a group can go to the combination file at once.
    wahl_->nahrungsmittel()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    wahl_->gerichtGewaehlt = [this](const std::string& name) { GerichtLaden(name); };

    auto* oben = new QHBoxLayout;
    oben->addWidget(wahl_->leiste());
    InDatei_ = new QToolButton(this);
    InDatei_->setObjectName(QStringLiteral("InDatei"));
    InDatei_->setIcon(leistenbild(13));
    InDatei_->setIconSize(QSize(23, 23));
    InDatei_->setToolTip(QStringLiteral("Gerichte in die Kombinationsdatei speichern"));
    InDatei_->setEnabled(false);  // while dishes go to no file
    connect(InDatei_, &QToolButton::clicked, this, &Nahrung_Komb::InDatei_Click);
    Drucken_ = bildknopf(QStringLiteral("Drucken"), 12, QStringLiteral("Gericht drucken"), false, this);
    Drucken_->setEnabled(false);  // until a dish is open
    connect(Drucken_, &QToolButton::clicked, this, &Nahrung_Komb::Drucken_Click);
    oben->addWidget(InDatei_);
    oben->addWidget(Drucken_);
    oben->addStretch(1);
    Datei_ = new QLabel(this);
    Datei_->setObjectName(QStringLiteral("Datei"));
    Datei_->setVisible(false);
    oben->addWidget(Datei_);
    layout->addLayout(oben);

    auto* mitte = new QHBoxLayout;
    mitte->addWidget(wahl_, 5);
    Gericht_ = new QGroupBox(this);
    Gericht_->setObjectName(QStringLiteral("Gericht"));
    auto* gl = new QVBoxLayout(Gericht_);
    Gerichtname_ = new QLabel(Gericht_);
    Gerichtname_->setObjectName(QStringLiteral("Gerichtname"));
    gl->addWidget(Gerichtname_);
    Gerichtliste_ = new QListWidget(Gericht_);
    Gerichtliste_->setObjectName(QStringLiteral("Gerichtliste"));
    QFont fest(QStringLiteral("Courier New"));
    // Where Courier New is not installed, the hint still yields a fixed-pitch font, so characters
    // in the ingredient lines keep equal widths.
    fest.setStyleHint(QFont::Monospace);
    Gerichtliste_->setFont(fest);
    gl->addWidget(Gerichtliste_, 1);
    Loeschen_ = knopf("Lösc&hen", "Loeschen", Gericht_);
    AllesLoeschen_ = knopf("&Alles löschen", "AllesLoeschen", Gericht_);
    auto* loeschen = new QHBoxLayout;
    loeschen->addWidget(Loeschen_);
    loeschen->addWidget(AllesLoeschen_);
    gl->addLayout(loeschen);
    auto* gruppe = new QHBoxLayout;
    auto* gruppeText = new QLabel(QStringLiteral("Gruppe:"), Gericht_);
    Gruppe_ = new QComboBox(Gericht_);
    Gruppe_->setObjectName(QStringLiteral("Gruppe"));
    gruppeText->setBuddy(Gruppe_);
    gruppe->addWidget(gruppeText);
    gruppe->addWidget(Gruppe_, 1);
    gl->addLayout(gruppe);
    NeueGruppe_ = knopf("&Neue Gruppe", "NeueGruppe", Gericht_);
    GruppeLoeschen_ = knopf("G&ruppe löschen", "GruppeLoeschen", Gericht_);
    auto* gruppen = new QHBoxLayout;
    gruppen->addWidget(NeueGruppe_);
    gruppen->addWidget(GruppeLoeschen_);
    gl->addLayout(gruppen);
    mitte->addWidget(Gericht_, 4);
    layout->addLayout(mitte, 1);

    auto* unten = new QHBoxLayout;
    GerichtNeu_ = knopf("&Gericht neu", "GerichtNeu", this);
    GerichtSpeichern_ = knopf("Gericht &speichern", "GerichtSpeichern", this);
    SpeichernUnter_ = knopf("Gericht speichern &unter ...", "SpeichernUnter", this);
    GerichtLoeschen_ = knopf("Gericht &löschen", "GerichtLoeschen", this);
    Text_ = knopf("&Text", "Text", this);
    Schliessen_ = knopf("S&chließen", "Schliessen", this);
    for (QPushButton* b : {GerichtNeu_, GerichtSpeichern_, SpeichernUnter_, GerichtLoeschen_, Text_})
        unten->addWidget(b);
    unten->addStretch(1);
    unten->addWidget(Schliessen_);
    layout->addLayout(unten);
    layout->addWidget(Statuszeile_);
    // The picker was built before this button existed, so the button is handed over afterwards.
    wahl_->setzeAusweg(Schliessen_);

    connect(GerichtNeu_, &QPushButton::clicked, this, &Nahrung_Komb::GerichtNeu_Click);
    connect(GerichtSpeichern_, &QPushButton::clicked, this, &Nahrung_Komb::GerichtSpeichern_Click);
    connect(SpeichernUnter_, &QPushButton::clicked, this, &Nahrung_Komb::SpeichernUnter_Click);
    connect(GerichtLoeschen_, &QPushButton::clicked, this, &Nahrung_Komb::GerichtLoeschen_Click);
    connect(Text_, &QPushButton::clicked, this, &Nahrung_Komb::Text_Click);
    connect(NeueGruppe_, &QPushButton::clicked, this, &Nahrung_Komb::NeueGruppe_Click);
    connect(GruppeLoeschen_, &QPushButton::clicked, this, &Nahrung_Komb::GruppeLoeschen_Click);
    connect(Loeschen_, &QPushButton::clicked, this, &Nahrung_Komb::Loeschen_Click);
    connect(AllesLoeschen_, &QPushButton::clicked, this, &Nahrung_Komb::AllesLoeschen_Click);
    connect(Schliessen_, &QPushButton::clicked, this, &Nahrung_Komb::Schliessen_Click);
    // currentIndexChanged also fires when code sets the index, not just on a user's choice. That
    // is why changes to Gruppe_ from code are wrapped in a QSignalBlocker.
    connect(Gruppe_, &QComboBox::currentIndexChanged, this, &Nahrung_Komb::Gruppe_Change);
}

// Fills picker and groups first, then sets the dish area: while no dish is open, gerichtAnzeigen()
// shows the grey placeholder title and disables saving, deleting, text and printing.
void Nahrung_Komb::Form_Load() {
    ausfuehren("Form_Load", [this] {
        platform::Sanduhr sanduhr;
        wahl_->laden();
        listenfarbeAnwenden(Gerichtliste_);
        gruppenLaden();
        gerichtAnzeigen();
        wahl_->quellenStatus();
        einstellungNeu();
    });
}

// Reads the combination file setting anew. The path is emptied first, so a missing or inactive
// setting leaves it empty, and an empty path is what speichern() and InDatei_Click() take as "no
// file".
void Nahrung_Komb::einstellungNeu() {
    kombinationsdatei_.clear();
    const auto e = db::LeseKombinationsEinstellung();
    if (e && e->aktiv()) kombinationsdatei_ = e->kbnPfad();
    const bool an = !kombinationsdatei_.empty();
    // A non-empty path implies that e holds a setting, so e is dereferenced only then. A file name
    // of Suppen appears as "Datei: <Suppen.KBN>".
    Datei_->setText(an ? QStringLiteral("Datei: <") + q(e->datei) + QStringLiteral(".KBN>") : QString());
    Datei_->setToolTip(q(kombinationsdatei_));
    Datei_->setVisible(an);
    InDatei_->setEnabled(an);
}

// The paste menu entry is shared by the screens, so its state is taken from the copy buffer each
// time this window becomes active; closeEvent() switches it off again.
void Nahrung_Komb::Form_Activate() {
    ausfuehren("Form_Activate", [this] {
        auto& g = shell::global();
        g.menue.setzeAktiv("mnu_einfueg", g.kopierpuffer.gefuellt());
        wahl_->quellenStatus();
    });
}

void Nahrung_Komb::statuszeile(const std::string& text) { wahl_->maske().statuszeile(text); }

// Refills the group box and selects the first group, or none (-1) when the list is empty. Signals
// are blocked because clearing and filling would otherwise call Gruppe_Change() and move the
// picker to another group. A caller that wants to keep the earlier choice must restore it itself.
void Nahrung_Komb::gruppenLaden() {
    const QSignalBlocker still(Gruppe_);
    Gruppe_->clear();
    QtListe liste(Gruppe_);
    db::KombiGruppen(liste);
    Gruppe_->setCurrentIndex(Gruppe_->count() > 0 ? 0 : -1);
}

// Brings title, buttons and list in line with gericht_. Call it whenever a dish is opened, renamed
// or closed; for changed ingredients alone listeAktualisieren() is enough.
void Nahrung_Komb::gerichtAnzeigen() {
    const bool offen = gericht_.offen();
    Gerichtname_->setText(offen ? q(gericht_.name()) : QStringLiteral("Gericht"));
    QPalette p = Gerichtname_->palette();
    p.setColor(QPalette::WindowText, offen ? QColor(0, 0, 0) : QColor(128, 128, 128));
    Gerichtname_->setPalette(p);
    for (QPushButton* b : {GerichtSpeichern_, SpeichernUnter_, GerichtLoeschen_, Text_}) b->setEnabled(offen);
    Drucken_->setEnabled(offen);
    listeAktualisieren();
}

// Rebuilds the list so that row n shows ingredient n. Loeschen_Click() passes the row straight on
// as the ingredient index, so nothing may be sorted, filtered or inserted here.
void Nahrung_Komb::listeAktualisieren() {
    Gerichtliste_->clear();
    for (const db::TagesEintrag& e : gericht_.zutaten()) Gerichtliste_->addItem(q(e.Anzeige));
}

// Adds the foods chosen in the picker to the open dish; without an open dish there is just message
// 14. A dish already at its limit is refused before the picker is asked for its entries.
void Nahrung_Komb::NahrungsmittelEinfuegen() {
    if (!gericht_.offen()) {
        shell::AskMessage(14, platform::MB_INFORMATION);
        return;
    }
    if (gericht_.zutaten().size() >= logik::GERICHT_KAPAZITAET) {
        shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
        return;
    }
    platform::Sanduhr sanduhr;
    // Foods are added one by one until one is refused, and those already in stay. With one place
    // left and three foods chosen, the first goes in, error 10 appears once and the other two are
    // left out.
    for (db::TagesEintrag& e : wahl_->eintraege())
        if (!gericht_.hinzufuegen(std::move(e))) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
            break;
        }
    listeAktualisieren();
}

// Pastes copied entries into the open dish. Each is built anew from name, amount, unit, area and
// source, and the ones that fitted before the limit was reached remain when message 31 ends the
// loop.
void Nahrung_Komb::eintraegeEinfuegen(const std::vector<shell::Eintrag>& eintraege) {
    ausfuehren("mnu_einfueg_Click", [this, &eintraege] {
        if (!gericht_.offen()) {
            shell::AskMessage(14, platform::MB_INFORMATION);
            setFocus();
            return;
        }
        for (const shell::Eintrag& e : eintraege) {
            // The size is tested first, so hinzufuegen() is not called at all once the dish is
            // full.
            if (gericht_.zutaten().size() >= logik::GERICHT_KAPAZITAET ||
                !gericht_.hinzufuegen(logik::NeuerEintrag("", e.Name, e.Menge, e.Einheit, e.Bereich, e.Quelle))) {
                shell::AskMessage(31, platform::MB_AUSRUF);
                break;
            }
        }
        listeAktualisieren();
    });
}

// Opens a stored dish, unless the save question holds the current one back. The ingredients are
// read into a local list, and a failed read returns before gericht_ is replaced.
void Nahrung_Komb::GerichtLaden(const std::string& name) {
    if (!sicherheitsabfrage("Nahrungsmittelkombinationen:")) return;
    platform::Sanduhr sanduhr;
    db::Tagesliste zutaten;
    // The reading routine fills a general day list, so the list must be given the limit that
    // applies to dishes.
    zutaten.kapazitaet = logik::GERICHT_KAPAZITAET;
    logik::OhneAnzeige ohne;
    if (!db::KombNahrungsmittel_Splitten(zutaten, ohne, name, "")) return;
    const auto text = db::Komb_text_einlesen(name);
    // A dish without a stored text gets an empty one.
    gericht_.laden(name, std::move(zutaten.eintraege), text.value_or(""));
    // The dish was listed from its group: the group box shows it, so a save keeps it there.
    if (const QComboBox* g = Gruppe_; g->count() > 0) {
        const QListWidget* gruppen = wahl_->gruppen();
        // The picker's row is used directly as the index of the group box, which relies on both
        // showing the groups in the same order. Without a current row, or with one beyond the box,
        // the choice stays as it was.
        if (gruppen && gruppen->currentRow() >= 0 && gruppen->currentRow() < g->count()) {
            const QSignalBlocker still(Gruppe_);
            Gruppe_->setCurrentIndex(gruppen->currentRow());
        }
    }
    gerichtAnzeigen();
}

// True means the caller may replace or drop the dish: nothing was changed, the user answered No,
// or saving succeeded. False means the user wanted to save and it failed, so the caller has to
// stop.
bool Nahrung_Komb::sicherheitsabfrage(const char* titel) {
    if (!gericht_.geaendert()) return true;
    if (shell::AskMessage(1, platform::MB_FRAGE | platform::MB_JANEIN, titel) != platform::ID_JA) {
        // Marking the dish as saved without writing it keeps the same question from coming up
        // again for changes the user has given up.
        gericht_.gespeichert();  // No: the changes go
        return true;
    }
    return speichern();
}

// Writes the dish under its current name into the group selected in the box. ok starts as false
// and is set from inside the body, so an error before the write finishes counts as not saved.
bool Nahrung_Komb::speichern() {
    bool ok = false;
    ausfuehren("GerichtSpeichern_Click", [this, &ok] {
        // Groups count from 1 in the database calls and from 0 in the box: the first entry, index
        // 0, is saved as group 1.
        ok = db::KombinationSpeichern(gericht_.name(), Gruppe_->currentIndex() + 1, gericht_.zutaten(),
                                      gericht_.text());
        if (!ok) return;
        // The changed mark is cleared before the announcement, so whoever reacts to it already
        // finds the dish saved.
        gericht_.gespeichert();
        Datenstand::nahrungsmittel(db::KombinationBereich, false);
        if (!kombinationsdatei_.empty())
            db::SpeichereGerichtInDatei(db::KombinationBereich, kombinationsdatei_, gericht_.name());
    });
    return ok;
}

// Copies dishes to the combination file. The ones selected in the picker take precedence, provided
// it shows combinations; otherwise the open dish is used.
void Nahrung_Komb::InDatei_Click() {
    ausfuehren("InDatei_Click", [this] {
        if (kombinationsdatei_.empty()) return;
        std::vector<std::string> namen;
        if (wahl_->bereich() == db::KombinationBereich)
            for (const QListWidgetItem* i : wahl_->nahrungsmittel()->selectedItems()) namen.push_back(u(i->text()));
        // The file routine receives just the name, not the ingredients held here, so an open dish
        // with unsaved changes is not offered to it.
        if (namen.empty() && gericht_.offen() && !gericht_.geaendert()) namen.push_back(gericht_.name());
        if (namen.empty()) return;
        platform::Sanduhr sanduhr;
        wahl_->maske().statuszeile("Gerichte werden in der Datei " + kombinationsdatei_ + " gespeichert ...");
        // The first failure ends the loop, dishes written before it stay in the file, and the
        // status line is cleared either way.
        for (const std::string& n : namen)
            if (!db::SpeichereGerichtInDatei(db::KombinationBereich, kombinationsdatei_, n)) break;
        wahl_->maske().statuszeile("");
    });
}

// Asks for a dish name and returns an empty string when the dialog was cancelled. An accepted name
// is never empty, because the dialog turns an empty entry into a cancel, so callers need to test
// for emptiness alone.
std::string Nahrung_Komb::nameErfragen(const QString& titel) {
    GerichtName_Dialog d(titel, this);
    if (QWidget* f = parentWidget()) d.move(f->mapToGlobal(befehle::twips(*f, 3910, 1600)));
    if (d.exec() != QDialog::Accepted) return {};
    return d.name();
}

void Nahrung_Komb::GerichtNeu_Click() {
    ausfuehren("GerichtNeu_Click", [this] {
        // The question about unsaved changes comes before the name is asked for. Cancelling the
        // name dialog afterwards leaves the current dish open.
        if (!sicherheitsabfrage("Nahrungsmittelkombination:")) return;
        const std::string name = nameErfragen(QStringLiteral("Neues Gericht"));
        if (name.empty()) return;
        gericht_.neu(name);
        gerichtAnzeigen();
    });
}

void Nahrung_Komb::GerichtSpeichern_Click() { speichern(); }

// speichern() takes the name from gericht_, so the dish is renamed before the write and given its
// old name back if that fails. Saving "Suppe" as "Eintopf" without success therefore leaves
// "Suppe" in the title.
void Nahrung_Komb::SpeichernUnter_Click() {
    ausfuehren("SpeichernUnter_Click", [this] {
        const std::string name = nameErfragen(QStringLiteral("Gericht speichern unter"));
        if (name.empty()) return;
        const std::string alt = gericht_.name();
        gericht_.umbenennen(name);
        if (!speichern()) gericht_.umbenennen(alt);
        gerichtAnzeigen();
    });
}

void Nahrung_Komb::GerichtLoeschen_Click() {
    ausfuehren("GerichtLoeschen_Click", [this] {
        // The name is copied because the dish is closed before the announcement at the end still
        // needs it.
        const std::string name = gericht_.name();
        // LoescheGericht() is reached only with a dish open, and when it returns false the dish
        // stays open unchanged.
        if (!gericht_.offen() || !db::LoescheGericht(name)) return;
        gericht_.schliessen();
        wahl_->maske().setzeFeld(db::FELD_ANZAHL, "");
        wahl_->maske().setzeFeld(db::FELD_MENGE, "");
        gerichtAnzeigen();
        Datenstand::nahrungsmittel(db::KombinationBereich, false, name);
    });
}

void Nahrung_Komb::Text_Click() {
    ausfuehren("Text_Click", [this] {
        // The dialog hands its text back itself when OK is pressed, so the result of exec() is not
        // needed.
        GerichtText_Dialog d(*this, this);
        d.exec();
    });
}

void Nahrung_Komb::NeueGruppe_Click() {
    ausfuehren("NeueGruppe_Click", [this] {
        Gruppenname_Dialog d(QStringLiteral("Kombination - Neue Gruppe"), db::KombinationBereich, true, this);
        if (d.exec() != QDialog::Accepted) return;
        // The announcement must come first, since the refill of the group box hangs on it. The new
        // group is then expected at the end: after a fifth group is added, index 4 is selected.
        Datenstand::gruppen(db::KombinationBereich, false);
        const QSignalBlocker still(Gruppe_);
        Gruppe_->setCurrentIndex(Gruppe_->count() - 1);
    });
}

void Nahrung_Komb::GruppeLoeschen_Click() {
    ausfuehren("GruppeLoeschen_Click", [this] {
        // With nothing selected the index is -1 and the position 0, which the next test turns
        // away.
        const int position = Gruppe_->currentIndex() + 1;
        if (position < 1) return;
        if (!logik::GruppeLoeschbar(position)) {
            shell::AskMessage(8, platform::MB_INFORMATION);
            return;
        }
        // Read before the deletion and its announcement, because refilling the box changes the
        // current text.
        const std::string name = u(Gruppe_->currentText());
        if (!db::LoescheGruppe("Nahrung_Komb", db::KombinationBereich, position, true)) return;
        Datenstand::gruppen(db::KombinationBereich, false, name);
    });
}

namespace {
// The dish names of a group as the food list would show them.
class Namensliste final : public platform::Maske, public platform::Liste {
public:
    std::vector<std::string> namen;
    // The reading routine wants a mask and a list, and this one object serves as both. Apart from
    // the tag the mask side does nothing, so collecting names for printing leaves the visible
    // screen alone.
    std::string tag() const override { return "Nahrung_Komb"; }
    void statuszeile(const std::string&) override {}
    std::string feld(const std::string&) const override { return {}; }
    void setzeFeld(const std::string&, const std::string&) override {}
    void leeren() override { namen.clear(); }
    void hinzufuegen(const std::string& text, std::int32_t) override { namen.push_back(text); }
    int anzahl() const override { return static_cast<int>(namen.size()); }
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value
    // and is caught the same way.
    std::string text(int i) const override { return namen.at(static_cast<std::size_t>(i)); }
    std::int32_t daten(int) const override { return 0; }
};
}  // namespace

// Prints the open dish or, if the user chose all, the dishes of the group selected in the box,
// whose names then replace the single one. No selection from the dialog means nothing is printed.
void Nahrung_Komb::Drucken_Click() {
    ausfuehren("Drucken_Click", [this] {
        const auto wahl = druck::Gerichtsauswahl(Drucken_Gericht::fragen(this));
        if (!wahl) return;
        std::vector<std::string> gerichte{gericht_.name()};
        if (wahl->alle) {
            Namensliste gruppe;
            db::LeseNahrungsmittel(gruppe, gruppe, Gruppe_->currentIndex() + 1, db::KombinationBereich, true);
            gerichte = gruppe.namen;
        }
        druck::DruckeGericht(gerichte, wahl->mitText, wahl->mitInhalt);
    });
}

// The picker follows the group box only while it shows combinations; in another area the index
// would refer to a different set of groups.
void Nahrung_Komb::Gruppe_Change() {
    ausfuehren("Gruppe_Change", [this] {
        if (wahl_->bereich() == db::KombinationBereich) wahl_->gruppeWaehlen(Gruppe_->currentIndex());
    });
}

void Nahrung_Komb::Loeschen_Click() {
    ausfuehren("Loeschen_Click", [this] {
        const int zeile = Gerichtliste_->currentRow();
        // No ingredient is selected; the cast below would turn -1 into a huge index.
        if (zeile < 0) return;
        gericht_.entfernen(static_cast<std::size_t>(zeile));
        listeAktualisieren();
    });
}

void Nahrung_Komb::AllesLoeschen_Click() {
    ausfuehren("AllesLoeschen_Click", [this] {
        gericht_.allesEntfernen();
        // Redrawing the list is enough, because title and buttons depend on whether a dish is open
        // and not on its ingredients.
        listeAktualisieren();
    });
}

void Nahrung_Komb::Schliessen_Click() {
    maskeSchliessen(this);
}

// The save question comes before any shared state is touched, so a refused close leaves menu and
// screen flags as they were. After that the paste entry is switched off, the persons entry
// switched on and the screen reported as closed.
void Nahrung_Komb::closeEvent(QCloseEvent* e) {
    if (!sicherheitsabfrage("Nahrungsmittelkombinationen:")) {
        e->ignore();
        return;
    }
    auto& g = shell::global();
    g.menue.setzeAktiv("mnu_einfueg", false);
    g.menue.setzeAktiv("mnu_personen", true);
    g.offen.geschlossen(shell::Bildschirm::Nahrungsmittelkombinationen);
    // Cleared here already, because the object itself may live on for a moment after the close
    // event, and offen() must not return it then.
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
    e->accept();
}

// ---------------------------------------------------------------------------------------------

GerichtName_Dialog::GerichtName_Dialog(const QString& titel, QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("GerichtName"));
    setWindowTitle(titel);
    auto* layout = new QVBoxLayout(this);
    auto* rahmen = new QGroupBox(QStringLiteral("Name des neuen Gerichts"), this);
    auto* rl = new QVBoxLayout(rahmen);
    Name_ = new QLineEdit(rahmen);
    Name_->setObjectName(QStringLiteral("Name"));
    Name_->setMaxLength(60);
    rl->addWidget(Name_);
    listenfarbeAnwenden(this);
    layout->addWidget(rahmen);
    auto* ok = okUndAbbrechen(this, layout);
    connect(ok, &QPushButton::clicked, this, &GerichtName_Dialog::OK_Click);
}

// Accepts a name only after it passed all checks. An empty or blank entry counts as cancelling,
// while a name that is taken or cannot be stored brings a message and keeps the dialog open for
// correction.
void GerichtName_Dialog::OK_Click() {
    const std::string name(shell::trimmen(u(Name_->text())));
    if (name.empty()) {
        reject();
        return;
    }
    // Any answer other than 0 blocks the name, so existing dishes cannot be overwritten by way of
    // this dialog.
    if (db::GerichtExistiert(name) != 0) {
        shell::AskMessage(27, platform::MB_INFORMATION);
        Name_->setFocus();
        return;
    }
    // Checked here, while the user can still correct the name, rather than when the dish is
    // written.
    if (!db::OEMDarstellbar(name)) {
        platform::plattform().meldung->zeigen(
            "Der Name enthält Zeichen, die die Datenbank nicht speichern kann.\nBitte verwenden Sie nur "
            "Buchstaben, Ziffern und übliche Satzzeichen.",
            std::string(shell::PRODUKTTITEL), platform::MB_AUSRUF);
        Name_->setFocus();
        return;
    }
    name_ = name;
    accept();
}

// Edits a copy of the dish text, so cancelling leaves the dish as it was. The dialog keeps a
// reference to the screen and uses it even in its destructor, so the screen has to outlive it.
GerichtText_Dialog::GerichtText_Dialog(Nahrung_Komb& komb, QWidget* eltern) : QDialog(eltern), komb_(komb) {
    setObjectName(QStringLiteral("GerichtText"));
    setWindowTitle(q(komb.gericht().name()));
    auto* layout = new QVBoxLayout(this);
    Text_ = new QPlainTextEdit(this);
    Text_->setObjectName(QStringLiteral("Text"));
    Text_->setPlainText(q(komb.gericht().text()));
    listenfarbeAnwenden(Text_);
    layout->addWidget(Text_, 1);
    auto* ok = okUndAbbrechen(this, layout);
    ok->setDefault(false);  // Enter makes a new line
    connect(ok, &QPushButton::clicked, this, &GerichtText_Dialog::OK_Click);
    resize(420, 240);
    komb_.statuszeile(TEXT_STATUS);
}

// Clearing the hint here covers OK, Cancel and closing the window alike.
GerichtText_Dialog::~GerichtText_Dialog() { komb_.statuszeile(""); }

void GerichtText_Dialog::OK_Click() {
    komb_.textUebernehmen(u(Text_->toPlainText()));
    accept();
}

// Shows the existing groups above the entry field for the new name. The list is filled once, while
// the dialog is being built.
Gruppenname_Dialog::Gruppenname_Dialog(const QString& titel, int bereich, bool bls, QWidget* eltern)
    : QDialog(eltern), bereich_(bereich), bls_(bls) {
    setObjectName(QStringLiteral("Gruppenname"));
    setWindowTitle(titel);
    auto* layout = new QVBoxLayout(this);
    auto* vorhanden = new QGroupBox(QStringLiteral("Bereits vorhandene Gruppen"), this);
    auto* vl = new QVBoxLayout(vorhanden);
    Gruppen_ = new QListWidget(vorhanden);
    Gruppen_->setObjectName(QStringLiteral("Gruppen"));
    vl->addWidget(Gruppen_);
    layout->addWidget(vorhanden, 1);
    auto* neu = new QGroupBox(QStringLiteral("Neue Gruppe"), this);
    auto* nl = new QVBoxLayout(neu);
    Name_ = new QLineEdit(neu);
    Name_->setObjectName(QStringLiteral("Name"));
    Name_->setMaxLength(35);
    nl->addWidget(Name_);
    layout->addWidget(neu);
    auto* ok = okUndAbbrechen(this, layout);
    connect(ok, &QPushButton::clicked, this, &Gruppenname_Dialog::OK_Click);
    QtMaske maske(this, nullptr, "");
    QtListe liste(Gruppen_);
    db::ListeGruppen(maske, liste, bereich_, bls_ ? 0 : 1);
    listenfarbeAnwenden(Gruppen_);
    platzieren(this, nullptr, 0, 0);
    Name_->setFocus();  // the new name is what the dialog is opened for
}

// Creates the group itself, so after acceptance the caller only has to announce it. Unlike the
// dish name dialog, an empty name brings a message instead of cancelling.
void Gruppenname_Dialog::OK_Click() {
    const std::string name(shell::trimmen(u(Name_->text())));
    if (name.empty()) {
        shell::AskMessage(9, platform::MB_INFORMATION);
        return;
    }
    if (db::GruppeExistiert(bereich_, bls_, name) != 0) {
        shell::AskMessage(10, platform::MB_INFORMATION);
        return;
    }
    nummer_ = db::NeueGruppe(name, bereich_, bls_);
    // Only a number above 0 counts as created; otherwise the dialog stays open and the user can
    // try again.
    if (nummer_ > 0) accept();
}

}  // namespace screens
