/*
 * Runs the screen on which one day of the food diary is put together and saved: entries per meal,
 * the day's weight and a note. datum_ names the loaded day, liste_ holds its entries, and
 * tagLaden() fills both list and fields from the data layer. Edits go into liste_ and set
 * geaendert_; GemampftesAktualisieren() then redraws the visible rows and rebuilds sichtbar_,
 * which leads from a row back to its entry. Before another day is loaded or the screen closes,
 * sicherheitsabfrage() offers to save, and a failed save stops the change. Event handlers mostly
 * run their bodies through shell::StandardFehlerpfad, which reports whether the body succeeded.
 */
#include "screens/nahrung_auswahl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "data/nahrungsmittel.h"
#include "nutrition/gewicht.h"
#include "screens/feldereignisse.h"
#include "screens/gewichtsbild.h"
#include "screens/hauptfenster.h"
#include "screens/tagebuch/tagesliste.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/tagebuch/tagesgewicht.h"
#include "print/druck.h"
#include "screens/druckzeitraum.h"
#include "screens/masken.h"
#include "screens/nahrungswahl.h"
#include "screens/personendaten.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace screens {

namespace {

// The screen that offen() hands out, or null. The constructor sets it; closeEvent() and the
// destructor clear it, and only while it still points to the instance going away, so a newer
// screen is not deregistered by an older one.
Nahrung_Auswahl* offenerBildschirm = nullptr;

// A function-local static: it is built when the first curve is asked for and outlives the single
// screens, so closing and reopening the screen does not reset it.
lib::Gewichtsverlauf& verlauf() {
    static lib::Gewichtsverlauf v;  // stays off for the rest of the run once it failed
    return v;
}

// Collects nothing: the curve is drawn later by the picture's paint event.
class OhneZeichnen final : public platform::Zeichenflaeche {
public:
    void stift(int, int, platform::Farbe) override {}
    void bewegeZu(int, int) override {}
    void linieZu(int, int) override {}
    void text(int, int, const std::string&) override {}
    void textFarbe(platform::Farbe) override {}
};

}  // namespace

Nahrung_Auswahl::Nahrung_Auswahl(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("Nahrung_Auswahl"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Must be set before Form_Load(), because tagLaden() takes over entries only while the list is
    // below this capacity.
    liste_.kapazitaet = logik::AUSWAHL_KAPAZITAET;
    // Creates the widgets that Form_Load() fills, so the two calls cannot change places.
    aufbauen();
    offenerBildschirm = this;
    setzeNahrungsauswahl(this);
    Form_Load();
}

Nahrung_Auswahl::~Nahrung_Auswahl() {
    // Covers a screen destroyed without having gone through closeEvent(), for instance together
    // with its parent.
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
    if (nahrungsauswahl() == this) setzeNahrungsauswahl(nullptr);
}

Nahrung_Auswahl* Nahrung_Auswahl::offen() { return offenerBildschirm; }

Nahrung_Auswahl* Nahrung_Auswahl::anzeigen(QMdiArea* flaeche) {
    auto* n = new Nahrung_Auswahl;
    QMdiSubWindow* fenster = unterfensterAnlegen(flaeche, n);
    // Both window state connections are needed: this one keeps the title right when the window is
    // minimised or restored, the later one notices the loss of activation. All are made before
    // show(), so that the first activation already reaches Form_Activate().
    connect(fenster, &QMdiSubWindow::windowStateChanged, n, &Nahrung_Auswahl::Form_Resize);
    connect(fenster, &QMdiSubWindow::aboutToActivate, n, &Nahrung_Auswahl::Form_Activate);
    connect(fenster, &QMdiSubWindow::windowStateChanged, n, &Nahrung_Auswahl::Unterfenster_StateChanged);
    fenster->move(0, 0);
    fenster->show();
    // Sets the title at once instead of waiting for the first change of window state.
    n->Form_Resize();
    return n;
}

// Null as long as the screen does not sit in an MDI child window; the callers check for that.
QMdiSubWindow* Nahrung_Auswahl::unterfenster() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// The common wrapper for handlers that need no result: the outcome of the error path is dropped
// here. Form_Activate() and speichern() need it and call StandardFehlerpfad themselves, and
// Mahlzeit_Click() does so to pass another number.
void Nahrung_Auswahl::ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"FORM1", prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

void Nahrung_Auswahl::aufbauen() {
    auto feld = [this](const char* name, int laenge) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        // A length of 0 leaves Qt's own limit in place; the date field uses it because its input
        // mask already fixes the length.
        if (laenge > 0) f->setMaxLength(laenge);
        return f;
    };
    auto* layout = new QVBoxLayout(this);
    // Created first because the picker is given the pointer on the next line, although the panel
    // goes into the layout last.
    Statuszeile_ = screens::statuszeile(this);
    wahl_ = new Nahrungswahl({"Nahrung_Auswahl", "FORM1", Statuszeile_, &ereignisse_}, this);
    wahl_->einfuegen = [this] { NahrungsmittelEinfuegen(); };

    // Top bar: areas, source, print, date, meal.
    auto* oben = new QHBoxLayout;
    oben->addWidget(wahl_->leiste());
    Drucken_ = bildknopf(QStringLiteral("Drucken"), 12, QStringLiteral("Tagesliste drucken"), false, this);
    connect(Drucken_, &QToolButton::clicked, this, &Nahrung_Auswahl::Drucken_Click);
    oben->addWidget(Drucken_);
    oben->addStretch(1);
    Datum_ = feld("Datum", 0);
    // With a mask, text() leaves out unfilled places but keeps the dots, so a blank date reads as
    // ".." and not as an empty string.
    Datum_->setInputMask(QStringLiteral("99.99.9999;_"));
    SpinDatumAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinDatum_Auf"), this);
    SpinDatumAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinDatum_Ab"), this);
    connect(SpinDatumAuf_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinDatum_SpinUp);
    connect(SpinDatumAb_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinDatum_SpinDown);
    auto* datumText = new QLabel(QStringLiteral("Datum:"), this);
    datumText->setBuddy(Datum_);
    oben->addWidget(datumText);
    oben->addWidget(mitSpin(Datum_, SpinDatumAuf_, SpinDatumAb_, this));
    Mahlzeit_ = new QComboBox(this);
    Mahlzeit_->setObjectName(QStringLiteral("Mahlzeit"));
    oben->addWidget(Mahlzeit_);
    layout->addLayout(oben);

    // The picker's groups and foods with amounts, the day list.
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(wahl_, 5);
    Nahrungsliste_ = new QGroupBox(QStringLiteral("Nahrungsliste"), this);
    Nahrungsliste_->setObjectName(QStringLiteral("Nahrungsliste"));
    auto* tl = new QVBoxLayout(Nahrungsliste_);
    Tagesliste_ = new QListWidget(Nahrungsliste_);
    Tagesliste_->setObjectName(QStringLiteral("Tagesliste"));
    Tagesliste_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont fest(QStringLiteral("Courier New"));
    // Asks for a fixed-pitch substitute where Courier New is not installed.
    fest.setStyleHint(QFont::Monospace);
    Tagesliste_->setFont(fest);
    tl->addWidget(Tagesliste_);
    AllesAnzeigen_ = new QCheckBox(QStringLiteral("alles anzeigen"), Nahrungsliste_);
    AllesAnzeigen_->setObjectName(QStringLiteral("AllesAnzeigen"));
    connect(AllesAnzeigen_, &QCheckBox::clicked, this, &Nahrung_Auswahl::AllesAnzeigen_Click);
    tl->addWidget(AllesAnzeigen_);
    Loeschen_ = new QPushButton(QStringLiteral("&Löschen"), Nahrungsliste_);
    Loeschen_->setObjectName(QStringLiteral("Loeschen"));
    AllesLoeschen_ = new QPushButton(QStringLiteral("&Alles löschen"), Nahrungsliste_);
    AllesLoeschen_->setObjectName(QStringLiteral("AllesLoeschen"));
    connect(Loeschen_, &QPushButton::clicked, this, &Nahrung_Auswahl::Loeschen_Click);
    connect(AllesLoeschen_, &QPushButton::clicked, this, &Nahrung_Auswahl::AllesLoeschen_Click);
    auto* loeschen = new QHBoxLayout;
    loeschen->addWidget(Loeschen_);
    loeschen->addWidget(AllesLoeschen_);
    tl->addLayout(loeschen);
    mitte->addWidget(Nahrungsliste_, 4);
    layout->addLayout(mitte, 1);

    // Bottom: weight, curve, note, save, close.
    auto* unten = new QHBoxLayout;
    Gewicht_ = feld("Gewicht", 5);
    SpinGewichtAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinGewicht_Auf"), this);
    SpinGewichtAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinGewicht_Ab"), this);
    connect(SpinGewichtAuf_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinGewicht_SpinUp);
    connect(SpinGewichtAb_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinGewicht_SpinDown);
    // textEdited fires for the user's typing only. Loading a day or tidying the text on leaving
    // uses setText() and so does not mark the day as changed; the spin handlers, which also use
    // setText(), have to set geaendert_ themselves.
    connect(Gewicht_, &QLineEdit::textEdited, this, &Nahrung_Auswahl::Gewicht_Change);
    auto* gewichtText = new QLabel(QStringLiteral("Tagesgewicht:"), this);
    gewichtText->setBuddy(Gewicht_);
    unten->addWidget(gewichtText);
    unten->addWidget(mitSpin(Gewicht_, SpinGewichtAuf_, SpinGewichtAb_, this));
    unten->addWidget(new QLabel(QStringLiteral("Kg"), this));
    Gewichtsentwicklung_ = new Gewichtsbild(this);
    Gewichtstitel_ = new QLabel(this);
    Gewichtstitel_->setObjectName(QStringLiteral("Gewichtstitel"));
    auto* kurve = new QVBoxLayout;
    kurve->setSpacing(0);
    kurve->addWidget(Gewichtstitel_);
    kurve->addWidget(Gewichtsentwicklung_, 1);
    unten->addLayout(kurve, 1);
    Bemerkung_ = new QPushButton(QStringLiteral("&Bemerkung"), this);
    Bemerkung_->setObjectName(QStringLiteral("Bemerkung"));
    Speichern_ = new QPushButton(QStringLiteral("&Speichern"), this);
    Speichern_->setObjectName(QStringLiteral("Speichern"));
    Schliessen_ = new QPushButton(QStringLiteral("S&chließen"), this);
    Schliessen_->setObjectName(QStringLiteral("Schliessen"));
    connect(Bemerkung_, &QPushButton::clicked, this, &Nahrung_Auswahl::Bemerkung_Click);
    connect(Speichern_, &QPushButton::clicked, this, &Nahrung_Auswahl::Speichern_Click);
    connect(Schliessen_, &QPushButton::clicked, this, &Nahrung_Auswahl::Schliessen_Click);
    unten->addWidget(Bemerkung_);
    unten->addWidget(Speichern_);
    unten->addWidget(Schliessen_);
    layout->addLayout(unten);
    layout->addWidget(Statuszeile_);
    wahl_->setzeAusweg(Schliessen_);

    // The picker came first; the tab order stays that of the screen's rows. Its bar of area buttons
    // now belongs to this screen, so its controls are found from here.
    auto teil = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
    const QList<QWidget*> reihe = {teil("Quelle"),         Drucken_,     Datum_,        Mahlzeit_,
                                   teil("Gruppen"),        teil("Nahrungsmittel"),      teil("Menge"),
                                   teil("Einheit"),        teil("Einfuegen"),           Tagesliste_};
    // Links each widget to its predecessor, front to back: ten widgets give nine links, the first
    // from "Quelle" to the print button.
    for (qsizetype i = 1; i < reihe.size(); ++i) setTabOrder(reihe[i - 1], reihe[i]);
    felderAnmelden();
    // This signal also fires when code changes the index, which is why Form_Load() blocks it while
    // filling the box.
    connect(Mahlzeit_, &QComboBox::currentIndexChanged, this, &Nahrung_Auswahl::Mahlzeit_Click);
}

void Nahrung_Auswahl::felderAnmelden() {
    Feldereignisse::Regeln datum;
    datum.verlassen = [this] { Datum_LostFocus(); };
    // The key code comes by reference: a handler sets it to 0 to refuse the key or to mark it as
    // dealt with.
    datum.taste = [this](int& k) { Datum_KeyPress(k); };
    ereignisse_.an(Datum_, std::move(datum));
    Feldereignisse::Regeln gewicht;
    gewicht.fokus = [this] { Gewicht_GotFocus(); };
    gewicht.verlassen = [this] { Gewicht_LostFocus(); };
    gewicht.taste = [this](int& k) { Gewicht_KeyPress(k); };
    // Its status hint goes when a refused field takes the focus back from it.
    gewicht.uebergangen = [this] { shell::ShowStatusText(maske(), 1); };
    ereignisse_.an(Gewicht_, std::move(gewicht));
    Feldereignisse::Regeln bemerkung;
    bemerkung.mausDarauf = [this] { shell::ShowStatusText(maske(), 3); };
    bemerkung.mausWeg = [this] { wahl_->quellenStatus(); };
    ereignisse_.an(Bemerkung_, std::move(bemerkung));
}

// The screen has no mask of its own: status texts and the data routines use the picker's.
platform::Maske& Nahrung_Auswahl::maske() const { return wahl_->maske(); }

void Nahrung_Auswahl::Form_Load() {
    ausfuehren("Form_Load", [this] {
        platform::Sanduhr sanduhr;
        liste_.eintraege.clear();
        wahl_->laden();
        listenfarbeAnwenden(Tagesliste_);
        // Today's date comes first, since tageszahl() below reads datum_ to find the day to load.
        datum_ = db::DatumText(db::Tageszahl(platform::plattform().uhr->heute()));
        Datum_->setText(q(datum_));
        {
            // Adding the first item to an empty combo box already changes its index. Without the
            // blocker Mahlzeit_Click() would rebuild the day list before a day has been loaded.
            const QSignalBlocker still(Mahlzeit_);
            Mahlzeit_->clear();
            for (std::string_view m : shell::MAHLZEITEN) Mahlzeit_->addItem(q(std::string(m)));
            Mahlzeit_->setCurrentIndex(0);
        }
        panelTitel();
        Gewichtsentwicklung_->bildLaden();
        tagLaden(tageszahl());
        // Repeated here because tagLaden() returns before its own reset when the diary files are
        // missing.
        geaendert_ = false;
        wahl_->quellenStatus();
    });
}

void Nahrung_Auswahl::Form_Activate() {
    // The return inside the lambda leaves only the lambda, so this flag carries the wish to close
    // out to the code after the error path.
    bool schliessen = false;
    const bool ok =
        shell::StandardFehlerpfad({"FORM1", "Form_Activate", "", 21, platform::MB_AUSRUF, false}, [&] {
            if (schliessenAngefordert_) {
                schliessen = true;
                return;
            }
            auto& g = shell::global();
            // These menu entries belong to the main window, so they are set anew for this screen
            // on activation: copying needs rows in the day list, inserting needs a filled copy
            // buffer.
            g.menue.setzeAktiv("mnu_kop", Tagesliste_->count() > 0);
            g.menue.setzeAktiv("mnu_einfueg", g.kopierpuffer.gefuellt());
            QMdiSubWindow* f = unterfenster();
            // A minimised window shows no curve, so the calculation is left out until an
            // activation finds it open.
            if (!f || !f->isMinimized()) gewichtskurve();
            wahl_->quellenStatus();
        });
    // A screen that cannot be initialised, or whose diary files are missing, closes.
    if (!ok || schliessen) QTimer::singleShot(0, this, &Nahrung_Auswahl::verwerfen);
}

void Nahrung_Auswahl::Form_Deactivate() {
    auto& g = shell::global();
    g.menue.setzeAktiv("mnu_kop", false);
    g.menue.setzeAktiv("mnu_einfueg", false);
}

void Nahrung_Auswahl::Unterfenster_StateChanged(Qt::WindowStates alt, Qt::WindowStates neu) {
    // The main window going away takes its menus with it; only the user's change of window counts.
    if (!window()->isVisible()) return;
    // The signal reports minimising and maximising too, so only the step from active to not active
    // counts. Going from active to active and maximised leaves the menus alone.
    if (alt.testFlag(Qt::WindowActive) && !neu.testFlag(Qt::WindowActive)) Form_Deactivate();
}

// Serves as the slot for state changes but ignores their arguments and asks the child window
// itself. The person's name is read at each call, so a changed name appears with the next state
// change.
void Nahrung_Auswahl::Form_Resize() {
    QMdiSubWindow* f = unterfenster();
    const bool minimiert = f && f->isMinimized();
    const QString titel = minimiert
                              ? QStringLiteral("Nahrungsmittelauswahl")
                              : QStringLiteral("Nahrungsmittelauswahl für ") + q(shell::global().person.Name);
    setWindowTitle(titel);
    if (f) f->setWindowTitle(titel);
}

void Nahrung_Auswahl::gewichtskurve() {
    const auto& g = shell::global();
    // Periods below 1 are raised to 1: a setting of 0 gives 1, while 3 stays 3.
    const int code = g.vorgaben.GewichtZeitraum >= 1 ? static_cast<int>(g.vorgaben.GewichtZeitraum) : 1;
    OhneZeichnen ohne;
    auto kurve = verlauf().Gewichts_Werte(code, g.vorgaben.GewichtAbDatum, g.person.Gewicht,
                                          logik::auswahlDaten().gewichte(), ohne);
    // The title has to be read before the curve is moved away on the next line. Without a result
    // the title is emptied and the picture receives the empty value, so no old curve stays behind.
    Gewichtstitel_->setText(kurve ? q(kurve->titel) : QString());
    Gewichtsentwicklung_->setzeKurve(std::move(kurve));
}

std::string Nahrung_Auswahl::mahlzeitcode() const { return logik::Mahlzeitcode(u(Mahlzeit_->currentText())); }

// The day number of the loaded date; when datum_ is not a date the diary can manage, today's
// number stands in.
std::int32_t Nahrung_Auswahl::tageszahl() const {
    return logik::VerwaltbaresDatum(datum_).value_or(db::Tageszahl(platform::plattform().uhr->heute()));
}

void Nahrung_Auswahl::Drucken_Click() {
    const auto zeitraum = Druckzeitraum::fragen(this);
    if (zeitraum) druck::Drucken(zeitraum->first, zeitraum->second);
}

// Adds one entry or, when the list is full, shows a message and returns false with the list
// unchanged. It does not redraw, so that a caller adding several entries can do it once at the
// end.
bool Nahrung_Auswahl::eintragAnhaengen(db::TagesEintrag e) {
    if (liste_.eintraege.size() >= liste_.kapazitaet) {
        shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
        return false;
    }
    liste_.hinzufuegen(std::move(e));
    geaendert_ = true;
    return true;
}

bool Nahrung_Auswahl::eintragUebernehmen(db::TagesEintrag e) {
    // Meal, display line and SatzNr are set here whatever the caller filled in; the entry always
    // joins the meal currently chosen.
    e.Mahlzeit = mahlzeitcode();
    e.Anzeige = db::Anzeigezeile(e.Menge, e.Einheit, e.Name);
    e.SatzNr = 0;
    if (!eintragAnhaengen(std::move(e))) return false;
    GemampftesAktualisieren();
    return true;
}

// Also true when datum_ is no manageable date, because tageszahl() then falls back to today.
bool Nahrung_Auswahl::zeigtHeute() const {
    return tageszahl() == db::Tageszahl(platform::plattform().uhr->heute());
}

// The picker's entries join the meal shown, as far as the day list has room.
void Nahrung_Auswahl::NahrungsmittelEinfuegen() {
    // Checked before the picker is read, so a full list leaves its amounts unread.
    if (liste_.eintraege.size() >= liste_.kapazitaet) {
        shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
        return;
    }
    platform::Sanduhr sanduhr;
    std::vector<db::TagesEintrag> eintraege = wahl_->eintraege();
    if (eintraege.empty()) return;
    for (db::TagesEintrag& e : eintraege) {
        e.Mahlzeit = mahlzeitcode();
        // With room for two and five foods picked, two are added, the third brings the message and
        // the loop ends.
        if (!eintragAnhaengen(std::move(e))) break;
    }
    // One redraw for the whole batch, reached after a break as well, so the entries that did fit
    // become visible.
    GemampftesAktualisieren();
}

// Removes nothing itself: it marks the day as changed and redraws the list.
void Nahrung_Auswahl::eintraegeEntfernt() {
    geaendert_ = true;
    GemampftesAktualisieren();
}

// Has to run after each change to liste_.eintraege, since row numbers are turned into entry
// positions through sichtbar_. If a meal's entries stand at positions 2 and 5, sichtbar_ is {2, 5}
// and row 1 means entry 5. Clearing the widget also drops the selection.
void Nahrung_Auswahl::GemampftesAktualisieren() {
    const bool alle = AllesAnzeigen_->isChecked();
    Tagesliste_->clear();
    sichtbar_ = logik::SichtbareEintraege(liste_, alle, mahlzeitcode());
    for (std::size_t i : sichtbar_) Tagesliste_->addItem(q(logik::Listenzeile(liste_.eintraege[i], alle)));
    shell::global().menue.setzeAktiv("mnu_kop", Tagesliste_->count() > 0);
}

std::vector<shell::Eintrag> Nahrung_Auswahl::ausgewaehlteEintraege() const {
    std::vector<shell::Eintrag> kopie;
    // Both bounds matter: after a load that found no diary files the widget is empty while
    // sichtbar_ still holds the rows of the day before.
    for (int i = 0; i < Tagesliste_->count() && static_cast<std::size_t>(i) < sichtbar_.size(); ++i) {
        if (!Tagesliste_->item(i)->isSelected()) continue;
        const db::TagesEintrag& e = liste_.eintraege[sichtbar_[static_cast<std::size_t>(i)]];
        kopie.push_back(
            {e.Mahlzeit, e.Anzeige, e.Name, e.Menge, static_cast<int>(e.Einheit), e.Bereich, 0, e.Quelle});
    }
    return kopie;
}

void Nahrung_Auswahl::eintraegeEinfuegen(const std::vector<shell::Eintrag>& eintraege) {
    ausfuehren("mnu_einfueg_Click", [this, &eintraege] {
        for (const shell::Eintrag& e : eintraege) {
            // When the list is full the rest is left out, but the entries already inserted stay
            // and are shown by the redraw below.
            if (liste_.eintraege.size() >= liste_.kapazitaet) {
                shell::AskMessage(31, platform::MB_AUSRUF);
                break;
            }
            // The entry goes to the meal chosen now, not to the one it was copied from, so copying
            // between meals works.
            liste_.hinzufuegen(
                logik::NeuerEintrag(mahlzeitcode(), e.Name, e.Menge, e.Einheit, e.Bereich, e.Quelle));
            geaendert_ = true;
        }
        GemampftesAktualisieren();
    });
}

void Nahrung_Auswahl::panelTitel() {
    Nahrungsliste_->setTitle(AllesAnzeigen_->isChecked() ? QStringLiteral("Tagesliste")
                                                         : Mahlzeit_->currentText());
}

void Nahrung_Auswahl::Loeschen_Click() {
    ausfuehren("Loeschen_Click", [this] {
        int erste = -1;
        for (int i = 0; i < Tagesliste_->count(); ++i)
            if (Tagesliste_->item(i)->isSelected()) {
                erste = i;
                break;
            }
        // Without a selection erste is still -1 and the day is not marked as changed.
        if (erste < 0 || static_cast<std::size_t>(erste) >= sichtbar_.size()) return;
        // The row number must go through sichtbar_: with a single meal shown, row 0 can be any
        // position in liste_. The day number goes along with the removal.
        liste_.entfernen(sichtbar_[static_cast<std::size_t>(erste)], tageszahl());
        geaendert_ = true;
        GemampftesAktualisieren();
    });
}

void Nahrung_Auswahl::AllesLoeschen_Click() {
    ausfuehren("AllesLoeschen_Click", [this] {
        // The extent follows what is on view: the whole day with "alles anzeigen" ticked,
        // otherwise just the chosen meal.
        if (AllesAnzeigen_->isChecked())
            liste_.allesEntfernen(tageszahl());
        else
            liste_.mahlzeitEntfernen(mahlzeitcode(), tageszahl());
        geaendert_ = true;
        GemampftesAktualisieren();
    });
}

void Nahrung_Auswahl::AllesAnzeigen_Click() {
    GemampftesAktualisieren();
    panelTitel();
}

void Nahrung_Auswahl::Mahlzeit_Click() {
    shell::StandardFehlerpfad({"FORM1", "Mahlzeit_Click", "", 36, platform::MB_AUSRUF, false},
                              [this] { GemampftesAktualisieren(); });
    // Stands outside the error path, so the title follows the combo box even if the redraw failed.
    if (!AllesAnzeigen_->isChecked()) panelTitel();
}

// Replaces entries, weight and note by those of the given day. It does not touch datum_, so
// callers have to keep datum_ and the day number in step, and it asks nothing: unsaved changes
// must have been dealt with before.
void Nahrung_Auswahl::tagLaden(std::int32_t tag) {
    shell::ShowStatusText(maske(), 2);
    std::vector<db::TagesEintrag> eintraege;
    std::string gewicht, bemerkung;
    // Emptied before reading, so no entries of the previous day remain if the load fails.
    liste_.eintraege.clear();
    Tagesliste_->clear();
    const bool vorhanden = logik::auswahlDaten().tagLaden(maske(), tag, eintraege, gewicht, bemerkung);
    if (!vorhanden) {
        // The diary files are missing: the screen closes when it is next activated.
        schliessenAngefordert_ = true;
        shell::ShowStatusText(maske(), 1);
        return;
    }
    for (auto& e : eintraege) {
        // Entries read without a display line get one built from amount, unit and name.
        if (e.Anzeige.empty()) e.Anzeige = db::Anzeigezeile(e.Menge, e.Einheit, e.Name);
        if (liste_.eintraege.size() < liste_.kapazitaet) liste_.eintraege.push_back(std::move(e));
    }
    const double kg = db::GewichtAusText(gewicht, shell::global().person.Gewicht);
    Gewicht_->setText(q(logik::TagesgewichtText(kg)));
    bemerkung_ = bemerkung;
    GemampftesAktualisieren();
    geaendert_ = false;
    shell::ShowStatusText(maske(), 1);
}

// Returns whether the caller may go on: true when nothing was changed, when the answer is not Yes,
// or when the save succeeded; false only after a failed save. Declining leaves geaendert_ set,
// because the caller may yet stay on this day, for example after an invalid date.
bool Nahrung_Auswahl::sicherheitsabfrage(bool ausDatumsfeld) {
    if (!geaendert_) return true;
    if (shell::AskMessage(1, platform::MB_FRAGE | platform::MB_JANEIN, "Nahrungsmittelauswahl:") !=
        platform::ID_JA)
        return true;
    return speichern(ausDatumsfeld);
}

void Nahrung_Auswahl::Datum_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
        // Moving the focus away is what makes Enter accept the date: the field's leaving rule then
        // runs Datum_LostFocus().
        AllesLoeschen_->setFocus();
        KeyAscii = 0;
        return;
    }
    if (!logik::DatumTasteErlaubt(static_cast<char>(KeyAscii == 8 ? '\b' : KeyAscii))) KeyAscii = 0;
}

void Nahrung_Auswahl::Datum_LostFocus() {
    ausfuehren("Datum_LostFocus", [this] {
        const std::string text = u(Datum_->text());
        // Passing through the field without changing the date keeps the day and its unsaved entries.
        if (text == datum_) return;
        // Asked before the new date is checked. The field already shows the new text, so true
        // makes the save use datum_, the day the entries belong to.
        if (!sicherheitsabfrage(true)) return;
        const auto tag = logik::VerwaltbaresDatum(text);
        if (!tag) {
            ereignisse_.still([] { shell::ShowErrorMessage(platform::MB_INFORMATION, 19); });
            // The field takes the focus back while datum_ and the list stay with the old day.
            ereignisse_.zurueck(Datum_);
            return;
        }
        // Field and datum_ get the same normalised text; otherwise the comparison above would see
        // a change at the next pass through the field.
        datum_ = db::DatumText(*tag);
        Datum_->setText(q(datum_));
        tagLaden(*tag);
    });
}

void Nahrung_Auswahl::SpinDatum_SpinUp() { datumSchritt(1); }
void Nahrung_Auswahl::SpinDatum_SpinDown() { datumSchritt(-1); }

// Counts from datum_, the loaded day, and not from the text in the field. If the neighbouring day
// cannot be managed, day and list stay as they are.
void Nahrung_Auswahl::datumSchritt(int tage) {
    ausfuehren(tage > 0 ? "SpinDatum_SpinUp" : "SpinDatum_SpinDown", [this, tage] {
        if (!sicherheitsabfrage(false)) return;
        const auto neu = logik::DatumVerschieben(datum_, tage);
        if (!neu || !logik::VerwaltbaresDatum(*neu)) return;
        datum_ = *neu;
        Datum_->setText(q(datum_));
        // May redraw the old day's entries once through Mahlzeit_Click(); tagLaden() right after
        // replaces them and shows the first meal.
        Mahlzeit_->setCurrentIndex(0);
        tagLaden(tageszahl());
        wahl_->nahrungsmittel()->setFocus();
    });
}

void Nahrung_Auswahl::Gewicht_GotFocus() { shell::ShowStatusText(maske(), 6); }

void Nahrung_Auswahl::Gewicht_KeyPress(int& KeyAscii) {
    // Enter passes through unfiltered; other refused keys are set to 0.
    if (KeyAscii == 13) return;
    if (!logik::TagesgewichtTasteErlaubt(static_cast<char>(KeyAscii == 8 ? '\b' : KeyAscii))) KeyAscii = 0;
}

void Nahrung_Auswahl::Gewicht_Change() { geaendert_ = true; }

void Nahrung_Auswahl::Gewicht_LostFocus() {
    Gewicht_->setText(q(logik::TagesgewichtNachVerlassen(u(Gewicht_->text()))));
    shell::ShowStatusText(maske(), 1);
}

void Nahrung_Auswahl::SpinGewicht_SpinUp() {
    Gewicht_->setText(q(logik::TagesgewichtSchritt(u(Gewicht_->text()), 1)));
    geaendert_ = true;
}

void Nahrung_Auswahl::SpinGewicht_SpinDown() {
    Gewicht_->setText(q(logik::TagesgewichtSchritt(u(Gewicht_->text()), -1)));
    geaendert_ = true;
}

void Nahrung_Auswahl::Bemerkung_Click() {
    ausfuehren("Bemerkung_Click", [this] {
        Bemerkungen_Dialog d(*this, this);
        d.exec();
    });
}

void Nahrung_Auswahl::bemerkungUebernehmen(const std::string& text) {
    // A changed note is held for the next save like any other change of the day.
    if (text != bemerkung_) geaendert_ = true;
    bemerkung_ = text;
}

void Nahrung_Auswahl::statuszeile(const std::string& text) { maske().statuszeile(text); }

void Nahrung_Auswahl::Speichern_Click() { speichern(false); }

// Saves list, weight and note, and returns false when a step failed. geaendert_ is cleared only
// near the end, so a save that throws in the data layer leaves the day marked as changed.
bool Nahrung_Auswahl::speichern(bool ausDatumsfeld) {
    // When the date field is being left, its text already names the next day, so the entries are
    // saved under datum_; in other cases the date in the field counts.
    const std::string datum = ausDatumsfeld ? datum_ : u(Datum_->text());
    return shell::StandardFehlerpfad(
        {"FORM1", "Speichern_Click", "Datum = " + datum, 22, platform::MB_AUSRUF, false}, [this, &datum] {
            platform::Sanduhr sanduhr;
            shell::ShowStatusText(maske(), 5);
            const auto tag = logik::VerwaltbaresDatum(datum);
            // Thrown before anything is written; the error path reports it and the save counts as
            // failed.
            if (!tag) throw shell::Laufzeitfehler(shell::UNGUELTIGES_DATUM, datum);
            std::string gewicht = u(Gewicht_->text());
            auto& g = shell::global();
            // The day first: a save the data layer refuses (a weight it cannot store, a food gone)
            // leaves the person's weight as it was.
            logik::auswahlDaten().tagSpeichern(maske(), *tag, liste_, gewicht, bemerkung_);
            // Only today's weight becomes the person's current weight; saving an earlier day
            // leaves it alone.
            if (*tag == db::Tageszahl(platform::plattform().uhr->heute())) {
                std::string punkt = gewicht;
                // The decimal comma is turned into a point for the conversion and the person file:
                // "72,5" becomes "72.5".
                std::replace(punkt.begin(), punkt.end(), ',', '.');
                g.person.Gewicht = db::Zahlwert(punkt);
                shell::PersonendateiSchreiben("Personendaten", "Gewicht", std::string(shell::trimmen(punkt)));
                if (Personendaten* p = Personendaten::offen()) p->zeigeGewicht(g.person.Gewicht);
            }
            // Emptied only after the data layer has taken the list, so a failed save keeps the
            // removals for the next attempt.
            liste_.entfernt.clear();
            geaendert_ = false;
            Gewichtsentwicklung_->bildLaden();
            // Recalculated after the save, as both the stored weights and the person's weight may
            // have changed.
            gewichtskurve();
            wahl_->quellenStatus();
        });
}

// Closing the child window first closes the screen inside it, so closeEvent() and its save
// question run on either path.
void Nahrung_Auswahl::Schliessen_Click() {
    if (QMdiSubWindow* f = unterfenster())
        f->close();
    else
        close();
}

void Nahrung_Auswahl::verwerfen() {
    // Clearing the flag first is what keeps closeEvent() from asking about saving.
    geaendert_ = false;
    Schliessen_Click();
}

void Nahrung_Auswahl::closeEvent(QCloseEvent* e) {
    // The current file went away: the screen closes without its save question.
    auto* haupt = qobject_cast<Hauptfenster*>(window());
    if (haupt && haupt->verwerfen()) geaendert_ = false;
    // An answered Yes whose save failed keeps the screen and its entries.
    if (!sicherheitsabfrage(false)) {
        // An ignored event keeps the screen open; nothing below has run yet, so menus and
        // registration are intact.
        e->ignore();
        return;
    }
    auto& g = shell::global();
    liste_ = db::Tagesliste{};
    g.menue.setzeAktiv("mnu_kop", false);
    g.menue.setzeAktiv("mnu_einfueg", false);
    g.menue.setzeAktiv("mnu_personen", true);
    g.offen.geschlossen(shell::Bildschirm::Nahrungsmittelauswahl);
    // Deregistered here and not just in the destructor, because Qt deletes a closed widget later,
    // and offen() must not hand out a closed screen in between.
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
    if (nahrungsauswahl() == this) setzeNahrungsauswahl(nullptr);
    e->accept();
}

}  // namespace screens
