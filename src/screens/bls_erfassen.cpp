/*
 * Lets the user enter foods of their own: choose an area and a group, give a name, fill in the
 * values per 100 g on five pages, and save. A single set of input fields serves all pages, while
 * erfassung_ holds the values; the field texts therefore go back to it on each change of page and
 * before saving. The name dialog calls nameUebernehmen(), which unlocks the fields and the save
 * button. Areas, groups and pages are counted from 0 in the widgets, while the database calls take
 * areas and groups from 1. After a food or group is stored or deleted, Datenstand is told.
 */
#include "screens/bls_erfassen.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "data/nahrungsmittel.h"
#include "data/pflege.h"
#include "data/text.h"
#include "screens/datenstand.h"
#include "screens/hauptfenster.h"
#include "screens/inhaltsstoffe_fenster.h"
#include "screens/nahrung_auswahl.h"
#include "screens/masken.h"
#include "screens/nahrung_komb.h"
#include "screens/nahrungswahl.h"
#include "screens/nahrungswahl/inhalt.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/nahrungswahl/nahrungswahl.h"
#include "screens/planung.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/text.h"

namespace screens {

namespace {

constexpr const char* MODUL = "Form24";
constexpr const char* TITEL = "Nahrungsmittelerfassung";
constexpr const char* FRAGE_PRAEFIX = "Nahrungsmittelerfassung:";
// The position is the page number used by Seite_ and erfassung_ and the index into
// db::ERFASSUNGSSEITEN, so the order must stay in step with that table.
constexpr const char* SEITENKNOEPFE[] = {"Fettl. Vitamine", "Wasserl. Vitamine", "Mineralstoffe",
                                         "Spurenelemente", "Sonstige"};
constexpr int STATUS_LEER = 1, STATUS_EINLESEN = 4, STATUS_EINHEIT = 22, STATUS_WERT = 26, STATUS_MENGE = 27;
constexpr int FRAGE_SPEICHERN = 1, FRAGE_LOESCHEN = 5, FRAGE_MENGE_NULL = 7, FRAGE_KEINE_GRUPPE = 12,
              FRAGE_VORHANDEN = 25;

// The area chosen, 1..10; 0 before the first.
int bereichVon(const QButtonGroup* g) { return g->checkedId() + 1; }

// The caption is read as UTF-8 because some captions contain umlauts; the object name is plain
// ASCII.
QPushButton* knopf(const char* text, const char* name, QWidget* eltern, bool aktiv) {
    auto* b = new QPushButton(QString::fromUtf8(text), eltern);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(aktiv);
    return b;
}

// Each box gets stretch 1, so the two lists share the height equally. The returned list belongs to
// its box.
QListWidget* liste(const char* titel, const char* name, QWidget* eltern, QBoxLayout* layout) {
    auto* box = new QGroupBox(QString::fromUtf8(titel), eltern);
    auto* l = new QVBoxLayout(box);
    auto* w = new QListWidget(box);
    w->setObjectName(QString::fromLatin1(name));
    l->addWidget(w);
    layout->addWidget(box, 1);
    return w;
}

}  // namespace

// The widgets must exist before Form_Load(), which colours the lists and fills the units.
BLS_Erfassen::BLS_Erfassen(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QString::fromLatin1(db::TAG_EIGENE_NAHRUNG));
    setWindowTitle(QString::fromUtf8(TITEL));
    aufbauen();
    Form_Load();
}

BLS_Erfassen::~BLS_Erfassen() = default;

// The outcome of the error path is dropped here, so a method whose caller needs to know, such as
// speichern(), keeps a flag of its own.
void BLS_Erfassen::ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({MODUL, prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

void BLS_Erfassen::status(int nummer) { shell::ShowStatusText(*maske_, nummer); }

// The order counts near the end: maske_ needs the finished status line, and felderAnmelden() needs
// the input fields and the food list.
void BLS_Erfassen::aufbauen() {
    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    Bereich_ = bereichsknoepfe(10, oben, this);
    oben->addStretch(1);
    layout->addLayout(oben);

    auto* mitte = new QHBoxLayout;
    auto* listen = new QVBoxLayout;
    Gruppen_ = liste("Nahrungsmittelgruppen", "Gruppen", this, listen);
    Nahrungsmittel_ = liste("Nahrungsmittel", "Nahrungsmittel", this, listen);
    Nahrungsmittel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mitte->addLayout(listen, 3);

    auto* rechts = new QVBoxLayout;
    Name_ = new QLabel(this);
    Name_->setObjectName(QStringLiteral("Name"));
    Name_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Name_->setMinimumHeight(24);
    Name_->setToolTip(QStringLiteral("Name des neuen Nahrungsmittels"));
    auto* namenszeile = new QHBoxLayout;
    namenszeile->addWidget(new QLabel(QStringLiteral("Name:"), this));
    namenszeile->addWidget(Name_, 1);
    rechts->addLayout(namenszeile);
    auto* menge = new QHBoxLayout;
    Menge_ = new QLineEdit(QStringLiteral("100"), this);
    Menge_->setObjectName(QStringLiteral("Menge"));
    Menge_->setMaxLength(4);
    Menge_->setMaximumWidth(60);
    auto* mengeText = new QLabel(QStringLiteral("&Menge"), this);
    mengeText->setBuddy(Menge_);
    Einheit_ = new QComboBox(this);
    Einheit_->setObjectName(QStringLiteral("Einheit"));
    menge->addWidget(mengeText);
    menge->addWidget(Menge_);
    menge->addWidget(new QLabel(QStringLiteral("g/Einheit"), this));
    menge->addWidget(Einheit_, 1);
    rechts->addLayout(menge);

    auto* seiten = new QHBoxLayout;
    Seite_ = new QButtonGroup(this);
    for (int s = 0; s < 5; ++s) {
        auto* b = knopf(SEITENKNOEPFE[s], ("Seite_" + std::to_string(s)).c_str(), this, true);
        b->setCheckable(true);
        b->setToolTip(q(shell::Meldungstext(shell::Katalog::Status, db::ERFASSUNGSSEITEN[static_cast<std::size_t>(s)].status, {})));
        // The page number is the button's id, so a click passes it straight to Seite_Click() and
        // letzteSeiteZeigen() can find the button by it.
        Seite_->addButton(b, s);
        seiten->addWidget(b);
    }
    rechts->addLayout(seiten);

    auto* werte = new QGroupBox(QStringLiteral("je 100g"), this);
    auto* raster = new QGridLayout(werte);
    // The rows are created once and without captions; zeigen() fills in caption, value and unit
    // anew for the page on display.
    for (int z = 0; z < db::ERFASSUNG_ZEILEN; ++z) {
        const auto i = static_cast<std::size_t>(z);
        beschriftung_[i] = new QLabel(werte);
        beschriftung_[i]->setObjectName(QStringLiteral("Beschriftung_%1").arg(z));
        wert_[i] = new QLineEdit(werte);
        wert_[i]->setObjectName(QStringLiteral("Wert_%1").arg(z));
        wert_[i]->setMaxLength(12);
        wert_[i]->setAlignment(Qt::AlignRight);
        wert_[i]->setMaximumWidth(120);
        // Locked from the start; from then on the gesperrt flag of each row decides in zeigen().
        wert_[i]->setEnabled(false);
        beschriftung_[i]->setBuddy(wert_[i]);
        einheit_[i] = new QLabel(werte);
        einheit_[i]->setObjectName(QStringLiteral("Einheit_%1").arg(z));
        einheit_[i]->setMinimumWidth(36);
        raster->addWidget(beschriftung_[i], z, 0);
        raster->addWidget(wert_[i], z, 1);
        raster->addWidget(einheit_[i], z, 2);
    }
    raster->setColumnStretch(3, 1);
    rechts->addWidget(werte);
    rechts->addStretch(1);
    mitte->addLayout(rechts, 2);
    layout->addLayout(mitte, 1);

    auto* knoepfe = new QHBoxLayout;
    // The buttons open up step by step: an area enables "N&eue Grp . ...", a group enables "&Neues
    // Nahr." and "G&rp. Löschen", and a name taken over enables "S&peichern" and "&Werte löschen".
    // Closing is possible from the start.
    NeuesNahrungsmittel_ = knopf("&Neues Nahr.", "NeuesNahrungsmittel", this, false);
    WerteLoeschen_ = knopf("&Werte löschen", "WerteLoeschen", this, false);
    Loeschen_ = knopf("&Löschen", "Loeschen", this, false);
    Speichern_ = knopf("S&peichern", "Speichern", this, false);
    GruppeLoeschen_ = knopf("G&rp. Löschen", "GruppeLoeschen", this, false);
    NeueGruppe_ = knopf("N&eue Grp . ...", "NeueGruppe", this, false);
    Schliessen_ = knopf("&Schließen", "Schliessen", this, true);
    for (QPushButton* b : {NeuesNahrungsmittel_, WerteLoeschen_, Loeschen_, Speichern_, GruppeLoeschen_,
                           NeueGruppe_, Schliessen_})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);

    Statuszeile_ = screens::statuszeile(this);
    layout->addWidget(Statuszeile_);
    maske_ = std::make_unique<QtMaske>(this, Statuszeile_, db::TAG_EIGENE_NAHRUNG);

    connect(Bereich_, &QButtonGroup::idClicked, this, &BLS_Erfassen::Bereich_Click);
    connect(Seite_, &QButtonGroup::idClicked, this, &BLS_Erfassen::Seite_Click);
    connect(Gruppen_, &QListWidget::itemClicked, this, &BLS_Erfassen::Gruppen_Click);
    connect(Nahrungsmittel_, &QListWidget::itemClicked, this, &BLS_Erfassen::Nahrungsmittel_Click);
    connect(Nahrungsmittel_, &QListWidget::itemDoubleClicked, this, &BLS_Erfassen::Nahrungsmittel_DblClick);
    connect(NeuesNahrungsmittel_, &QPushButton::clicked, this, &BLS_Erfassen::NeuesNahrungsmittel_Click);
    connect(WerteLoeschen_, &QPushButton::clicked, this, &BLS_Erfassen::WerteLoeschen_Click);
    connect(Loeschen_, &QPushButton::clicked, this, &BLS_Erfassen::Loeschen_Click);
    connect(Speichern_, &QPushButton::clicked, this, &BLS_Erfassen::Speichern_Click);
    connect(GruppeLoeschen_, &QPushButton::clicked, this, &BLS_Erfassen::GruppeLoeschen_Click);
    connect(NeueGruppe_, &QPushButton::clicked, this, &BLS_Erfassen::NeueGruppe_Click);
    connect(Schliessen_, &QPushButton::clicked, this, &BLS_Erfassen::Schliessen_Click);
    felderAnmelden();
}

void BLS_Erfassen::felderAnmelden() {
    for (QLineEdit* f : wert_) {
        ereignisse_.an(f, {.fokus =
                               [this, f] {
                                   // Queued, because the mouse press that brings the focus places
                                   // the cursor afterwards and would undo a selection made right
                                   // here.
                                   QMetaObject::invokeMethod(f, &QLineEdit::selectAll, Qt::QueuedConnection);
                                   QPalette p = f->palette();
                                   p.setColor(QPalette::Base, QColor(255, 255, 192));
                                   f->setPalette(p);
                                   status(STATUS_WERT);
                               },
                           .verlassen =
                               [this, f] {
                                   // An empty palette removes the yellow highlight and lets the
                                   // field inherit its colours again.
                                   f->setPalette(QPalette());
                                   status(STATUS_LEER);
                               },
                           .taste =
                               [](int& k) {
                                   // Enter (13) passes unchecked. A key that WertTasteErlaubt()
                                   // refuses is turned into 0.
                                   if (k != 13 && !logik::WertTasteErlaubt(k == 8 ? '\b' : static_cast<char>(k)))
                                       k = 0;
                               }});
    }
    ereignisse_.an(Menge_, {.fokus = [this] { Menge_GotFocus(); },
                            .verlassen = [this] { Menge_LostFocus(); },
                            .taste = [this](int& k) { Menge_KeyPress(k); }});
    ereignisse_.an(Einheit_, {.fokus = [this] { status(STATUS_EINHEIT); }, .verlassen = [this] { status(STATUS_LEER); }});
    // The focus alone enables the button, even with nothing selected, so Loeschen_Click() checks
    // for a selection itself.
    ereignisse_.an(Nahrungsmittel_,
                   {.fokus = [this] { Loeschen_->setEnabled(true); }, .verlassen = [this] { status(STATUS_LEER); }});
}

void BLS_Erfassen::Menge_GotFocus() {
    // Queued for the same reason as in the value fields: the click that sets the focus would
    // otherwise clear the selection.
    QMetaObject::invokeMethod(Menge_, &QLineEdit::selectAll, Qt::QueuedConnection);
    status(STATUS_MENGE);
}

// The same pattern as in the value fields, but with a rule of its own for amounts; Enter passes
// unchecked here too.
void BLS_Erfassen::Menge_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13 && !logik::MengenTasteErlaubt(taste(Menge_, KeyAscii))) KeyAscii = 0;
}

void BLS_Erfassen::Menge_LostFocus() {
    // The text is replaced by what MengeNachVerlassen() makes of it, so the field shows the amount
    // that a later save reads.
    Menge_->setText(q(logik::MengeNachVerlassen(u(Menge_->text()))));
    status(STATUS_LEER);
}

void BLS_Erfassen::Form_Load() {
    ausfuehren("Form_Load", [this] {
        platform::Sanduhr sanduhr;
        listenfarbeAnwenden(Gruppen_);
        listenfarbeAnwenden(Nahrungsmittel_);
        QtListe einheiten(Einheit_);
        db::ListeEinheiten(einheiten);
        // An empty unit list leaves the index at -1, which speichern() turns into position 0.
        if (Einheit_->count() > 0) Einheit_->setCurrentIndex(0);
    });
}

// Takes the texts as they stand in the fields. They belong to the page on display, so this must
// run before zeigen() overwrites them.
logik::Zeilentexte BLS_Erfassen::texte() const {
    logik::Zeilentexte t;
    for (std::size_t z = 0; z < t.size(); ++z) t[z] = u(wert_[z]->text());
    return t;
}

// Replaces whatever stands in the fields. Typed text that is still needed has to be in erfassung_
// by then.
void BLS_Erfassen::zeigen(const logik::Seitenanzeige& anzeige) {
    for (std::size_t z = 0; z < anzeige.size(); ++z) {
        beschriftung_[z]->setText(q(anzeige[z].beschriftung));
        wert_[z]->setText(q(anzeige[z].wert));
        wert_[z]->setEnabled(!anzeige[z].gesperrt);
        einheit_[z]->setText(q(anzeige[z].einheit));
    }
}

void BLS_Erfassen::letzteSeiteZeigen() {
    const int s = erfassung_.letzteSeite();
    // setChecked() does not emit idClicked, so the page has to be shown by the explicit call
    // below.
    if (QAbstractButton* b = Seite_->button(s)) b->setChecked(true);
    Seite_Click(s);
}

// index is the button's id from 0, hence index + 1 for the area: the third button, id 2, lists the
// groups of area 3.
void BLS_Erfassen::Bereich_Click(int index) {
    ausfuehren("Bereich_Click", [this, index] {
        // The fields are locked and redrawn first, so no entry goes on under an area that has just
        // changed.
        erfassung_.sperren();
        zeigen(erfassung_.anzeige());
        NeueGruppe_->setEnabled(true);
        GruppeLoeschen_->setEnabled(false);
        Gruppen_->clear();
        Nahrungsmittel_->clear();
        // The same name may exist in the new area too; without this reset a click on it would
        // count as a repeat and load nothing.
        letzterName_.clear();
        QtListe gruppen(Gruppen_);
        db::ListeGruppen(*maske_, gruppen, index + 1, 0);
        Nahrungsmittel_->setFocus();
    });
}

// Also called after a food was deleted, to list the group again. The row gives the group number,
// so row 0 reads group 1. Without a selected group nothing happens.
void BLS_Erfassen::gruppenLesen() {
    const int zeile = Gruppen_->currentRow();
    if (zeile < 0) return;
    try {
        platform::Sanduhr sanduhr;
        // The list is about to be filled anew, so there is no selected food to delete.
        Loeschen_->setEnabled(false);
        // A name taken over earlier can now be saved, since a group is chosen.
        if (!Name_->text().isEmpty()) Speichern_->setEnabled(true);
        GruppeLoeschen_->setEnabled(true);
        NeuesNahrungsmittel_->setEnabled(true);
        status(STATUS_EINLESEN);
        QtListe nahrung(Nahrungsmittel_);
        db::LeseNahrungsmittel(*maske_, nahrung, zeile + 1, bereichVon(Bereich_), true);
        letzterName_.clear();
        Gruppen_->setFocus();
        status(STATUS_LEER);
    } catch (const shell::Laufzeitfehler& f) {
        // Any other error goes on to the ausfuehren() of the calling handler.
        if (f.nummer() != 5) throw;
        status(STATUS_LEER);  // a group that cannot be listed just stays empty
    }
}

void BLS_Erfassen::Gruppen_Click() {
    ausfuehren("Gruppen_Click", [this] { gruppenLesen(); });
}

void BLS_Erfassen::Nahrungsmittel_Click() {
    ausfuehren("Nahrungsmittel_Click", [this] {
        QListWidgetItem* wahl = Nahrungsmittel_->currentItem();
        if (!wahl) return;
        const std::string name = u(wahl->text());
        // A second click on the same food, as within a double click, must not load its values
        // again over the entry.
        if (name == letzterName_) return;
        letzterName_ = name;
        std::optional<lib::Stoffwerte> werte;
        {
            platform::Sanduhr sanduhr;
            // Read for an amount of 100, to match the "je 100g" of the input fields.
            werte = logik::auswahlDaten().inhaltsstoffe(bereichVon(Bereich_), false, name, 100, nullptr);
        }
        // If no values come back, erfassung_ keeps what it had.
        if (werte) erfassung_.laden(*werte);
        Loeschen_->setEnabled(true);
        letzteSeiteZeigen();
    });
}

void BLS_Erfassen::Nahrungsmittel_DblClick() {
    ausfuehren("Nahrungsmittel_DblClick", [this] {
        QListWidgetItem* wahl = Nahrungsmittel_->currentItem();
        if (!wahl) return;
        // Uses the amount typed on this screen. toInt() gives 0 for a text that is no whole
        // number, and Inhaltsmenge() receives that 0.
        Nahrungsmittel_Inhaltsstoffe::zeigen(bereichVon(Bereich_), false, u(wahl->text()),
                                             logik::Inhaltsmenge(1, Menge_->text().toInt()), this);
    });
}

void BLS_Erfassen::Seite_Click(int seite) {
    ausfuehren("Seite_Click", [this, seite] {
        status(db::ERFASSUNGSSEITEN[static_cast<std::size_t>(seite)].status);
        // texte() is evaluated before the fields are redrawn. Going from page 0 to page 2, it
        // still collects the texts of page 0, hands them over together with the new page number,
        // and only then do the fields show page 2.
        zeigen(erfassung_.zeigen(seite, texte()));
    });
}

// True means the caller may go on: there was nothing to save, the user declined, or the save
// worked. False stops a new entry or the close, for instance when the save was wanted but the
// amount is 0 or no group is chosen.
bool BLS_Erfassen::sicherheitsabfrage() {
    if (!geaendert_ || !Speichern_->isEnabled()) return true;
    if (shell::AskMessage(FRAGE_SPEICHERN, platform::MB_FRAGE | platform::MB_JANEIN, FRAGE_PRAEFIX) != platform::ID_JA)
        return true;
    return speichern();
}

void BLS_Erfassen::NeuesNahrungsmittel_Click() {
    ausfuehren("NeuesNahrungsmittel_Click", [this] {
        if (!sicherheitsabfrage()) return;
        // The question about the previous food is settled at this point, so cancelling the dialog
        // must not bring it up again.
        geaendert_ = false;
        NeuesNahrungsmittel_Dialog d(*this, bereichVon(Bereich_));
        // The dialog has already filled Name_ through nameUebernehmen() when it returns Accepted.
        if (d.exec() != QDialog::Accepted || Name_->text().isEmpty()) return;
        geaendert_ = true;
        WerteLoeschen_->setEnabled(true);
    });
}

// Called by the name dialog while it is still open.
void BLS_Erfassen::nameUebernehmen(const std::string& name) {
    Name_->setText(q(name));
    // With a food selected in the list, the values may be those of that food, so the new one
    // starts blank. Without a selection, values already held are kept for the new name.
    if (Nahrungsmittel_->currentItem()) erfassung_.loeschen();
    erfassung_.freigeben();
    // If no page has been opened yet, one must be chosen first; otherwise redrawing the current
    // page is enough to show the fields unlocked.
    if (erfassung_.seite() == logik::Erfassung::KEINE)
        letzteSeiteZeigen();
    else
        zeigen(erfassung_.anzeige());
    WerteLoeschen_->setEnabled(true);
    Speichern_->setEnabled(true);
}

void BLS_Erfassen::WerteLoeschen_Click() {
    ausfuehren("WerteLoeschen_Click", [this] {
        erfassung_.loeschen();
        letzteSeiteZeigen();
    });
}

// Gives nullptr when the screen is not inside the main window, the planning screen is not open, or
// its frame holds another widget.
Planung* BLS_Erfassen::offenePlanung() const {
    auto* haupt = qobject_cast<Hauptfenster*>(window());
    QMdiSubWindow* rahmen = haupt ? haupt->screen(shell::Bildschirm::Planung) : nullptr;
    return rahmen ? qobject_cast<Planung*>(rahmen->widget()) : nullptr;
}

void BLS_Erfassen::Loeschen_Click() {
    ausfuehren("Loeschen_Click", [this] {
        QListWidgetItem* wahl = Nahrungsmittel_->currentItem();
        // The name goes on exactly as listed; it is trimmed for the question alone.
        const std::string name = wahl ? u(wahl->text()) : "";
        if (name.empty()) return;
        if (shell::AskMessage(FRAGE_LOESCHEN, platform::MB_FRAGE | platform::MB_JANEIN,
                              db::RechtsTrimmen(name) + " ") != platform::ID_JA)
            return;
        const int bereich = bereichVon(Bereich_);
        db::OffeneMasken offen;
        // Looks the planning screen up when asked, not now. Area and name must both match, because
        // the same name in another area is a different food.
        offen.inPlanung = [this, bereich](const std::string& gesucht) {
            Planung* planung = offenePlanung();
            if (!planung) return false;
            const auto& posten = planung->plan().posten();
            return std::any_of(posten.begin(), posten.end(), [&](const logik::Plan::Posten& p) {
                return p.eintrag.Bereich == bereich && p.eintrag.Name == gesucht;
            });
        };
        // Unsaved entries of the food selection that name the food go with it.
        Nahrung_Auswahl* auswahl = Nahrung_Auswahl::offen();
        // Counted before the deletion, which may shorten the list. With 5 entries before and 4
        // after, the food selection is told; with 5 and 5 it is left alone.
        const std::size_t eintraege = auswahl ? auswahl->tagesliste().eintraege.size() : 0;
        if (auswahl) offen.tageslisten.push_back(auswahl->eintraegeZumEntfernen());
        // False ends the handler with the lists as they are and without any notice.
        if (!db::LoescheNahrungsmittel(db::TAG_EIGENE_NAHRUNG, bereich, name, true, offen)) return;
        // Lists the group again without the deleted food and forgets letzterName_, so the next
        // click loads afresh.
        gruppenLesen();
        if (auswahl && auswahl->tagesliste().eintraege.size() < eintraege) auswahl->eintraegeEntfernt();
        Datenstand::nahrungsmittel(bereich, false, name);
    });
}

// The result travels through ok, because leaving the body early is no error and ausfuehren()
// returns nothing. It stays false for a zero amount, a missing group, a refused save or an
// exception before it is set.
bool BLS_Erfassen::speichern() {
    bool ok = false;
    ausfuehren("Speichern_Click", [this, &ok] {
        platform::Sanduhr sanduhr;
        if (lib::Zahlwert(u(Menge_->text())) == 0) {
            shell::AskMessage(FRAGE_MENGE_NULL, platform::MB_INFORMATION);
            return;
        }
        // A food outside every group could never be listed again.
        if (Bereich_->checkedId() < 0 || Gruppen_->currentRow() < 0) {
            shell::AskMessage(FRAGE_KEINE_GRUPPE, platform::MB_STOP);
            return;
        }
        // The page on display has not been handed over by a change of page, so its texts are taken
        // in before the values are read.
        erfassung_.uebernehmen(texte());
        db::EigenesNahrungsmittel n;
        n.name = u(Name_->text());
        n.gruppe = Gruppen_->currentRow() + 1;
        n.menge = u(Menge_->text());
        // Without a selected unit currentIndex() is -1; the first position is used then.
        n.einheitPosition = std::max(0, Einheit_->currentIndex());
        n.werte = erfassung_.werte();
        // The save reports a faulty entry through this global, so a value left from an earlier
        // attempt has to go first.
        db::FehlerSeite = 0;
        if (!db::NeuesNahrungsmittelSpeichern(n, bereichVon(Bereich_), lib::Erfassungsangaben())) {
            // Below 1 there is no page to point at. Otherwise it counts from 1: FehlerSeite 3
            // opens page 2, "Mineralstoffe", and FehlerZeile is used directly as the row index.
            if (db::FehlerSeite < 1) return;
            const int seite = db::FehlerSeite - 1;
            if (QAbstractButton* b = Seite_->button(seite)) b->setChecked(true);
            Seite_Click(seite);
            QLineEdit* feld = wert_.at(static_cast<std::size_t>(db::FehlerZeile));
            // A disabled field cannot take the focus.
            if (feld->isEnabled()) feld->setFocus();
            return;
        }
        // Listed under the stored form of the name, since later clicks use the list text to find
        // the food.
        auto* neu = new QListWidgetItem(q(logik::GespeicherterName(n.name)), Nahrungsmittel_);
        Nahrungsmittel_->scrollToItem(neu);
        geaendert_ = false;
        // Disabling the focused button would hand the focus to the next one, "G&rp. Löschen"; the
        // next step after a saved food is the next new one.
        if (NeuesNahrungsmittel_->isEnabled()) NeuesNahrungsmittel_->setFocus();
        Speichern_->setEnabled(false);
        // Set before the notice goes out: the food is stored by now, and an error while telling
        // others must not make it look unsaved.
        ok = true;
        Datenstand::nahrungsmittel(bereichVon(Bereich_), false);
    });
    return ok;
}

// The result is of no use here, as nothing waits for the save; the closing and new-food paths call
// speichern() through sicherheitsabfrage().
void BLS_Erfassen::Speichern_Click() { speichern(); }

void BLS_Erfassen::GruppeLoeschen_Click() {
    ausfuehren("GruppeLoeschen_Click", [this] {
        const int zeile = Gruppen_->currentRow();
        const int bereich = bereichVon(Bereich_);
        if (zeile < 0 || bereich < 1) return;
        // Read before the list is cleared, because the notice at the end still needs the name.
        const std::string name = u(Gruppen_->item(zeile)->text());
        // False leaves both lists untouched.
        if (!db::LoescheGruppe(db::TAG_EIGENE_NAHRUNG, bereich, zeile + 1, true)) return;
        Gruppen_->clear();
        Nahrungsmittel_->clear();
        // The foods are gone from the list, so a name remembered from it must not suppress the
        // next load.
        letzterName_.clear();
        GruppeLoeschen_->setEnabled(false);
        QtListe gruppen(Gruppen_);
        db::ListeGruppen(*maske_, gruppen, bereich, 0);
        Datenstand::gruppen(bereich, false, name);
    });
}

void BLS_Erfassen::NeueGruppe_Click() {
    ausfuehren("NeueGruppe_Click", [this] {
        const int bereich = bereichVon(Bereich_);
        // A new group needs an area to belong to.
        if (bereich < 1) return;
        Gruppenname_Dialog d(QStringLiteral("Nahrungsmittelerfassung - Neue Gruppe"), bereich, true, this);
        if (d.exec() != QDialog::Accepted) return;
        QtListe gruppen(Gruppen_);
        db::ListeGruppen(*maske_, gruppen, bereich, 0);
        Datenstand::gruppen(bereich, false);
    });
}

void BLS_Erfassen::Schliessen_Click() { maskeSchliessen(this); }

void BLS_Erfassen::closeEvent(QCloseEvent* e) {
    if (!sicherheitsabfrage()) {
        e->ignore();
        return;
    }
    // The question has been answered, so a further close event does not ask again.
    geaendert_ = false;
    e->accept();
}

// ---------------------------------------------------------------------------------------------

NeuesNahrungsmittel_Dialog::NeuesNahrungsmittel_Dialog(BLS_Erfassen& maske, int bereich)
    : QDialog(&maske), maske_(maske), bereich_(bereich) {
    // The dialog works for the area given at its creation; being modal through exec(), it cannot
    // see that area change.
    setObjectName(QStringLiteral("NeuesNahrungsmittel"));
    setWindowTitle(QStringLiteral("Neues Nahrungsmittel"));
    auto* rahmen = new QGroupBox(QStringLiteral("Name des neuen Nahrungsmittels"), this);
    auto* rl = new QVBoxLayout(rahmen);
    Name_ = new QLineEdit(rahmen);
    Name_->setObjectName(QStringLiteral("Name"));
    Name_->setMaxLength(56);
    Name_->setMinimumWidth(360);
    rl->addWidget(Name_);
    QPushButton* ok = okUndAbbrechen(this, rahmen);
    connect(ok, &QPushButton::clicked, this, &NeuesNahrungsmittel_Dialog::OK_Click);
    platzieren(&maske, this, 1600, 3961);
}

// An empty name closes the dialog as Cancel does. A name already present keeps it open for another
// try, and a new one goes to the entry screen.
void NeuesNahrungsmittel_Dialog::OK_Click() {
    const std::string text = db::Trimmen(u(Name_->text()));
    if (text.empty()) {
        reject();
        return;
    }
    const std::string gespeichert = logik::GespeicherterName(text);
    // The search runs on the stored form without its last four characters: of a stored name of 12
    // characters the first 8 are looked up. A result other than 0 means the food exists in this
    // area.
    if (db::SucheEigendefNa(bereich_, gespeichert.substr(0, gespeichert.size() - 4)) != 0) {
        shell::AskMessage(FRAGE_VORHANDEN, platform::MB_INFORMATION);
        Name_->setFocus();
        return;
    }
    // Must come before accept(), because the opener checks the name field as soon as exec()
    // returns.
    maske_.nameUebernehmen(logik::NameMitGrossbuchstabe(text));
    accept();
}

}  // namespace screens
