/*
 * Lets the user pick in three stages: an area button fills the group list, a group fills the food
 * list, and a food can fill the amount fields or, as a dish, go to the host. wahl_ holds the
 * chosen area and source, and the data routines reach the controls through maske_. Loading a list
 * turns the insert button off until a food is chosen. The host follows along through optional
 * callbacks and fetches the finished entries with eintraege, which reads the controls afresh.
 * Notices from Datenstand reload the lists when they concern the area and source shown.
 */
#include "screens/nahrungswahl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/nahrungsmittel.h"
#include "screens/datenstand.h"
#include "screens/feldereignisse.h"
#include "screens/inhaltsstoffe_fenster.h"
#include "screens/masken.h"
#include "screens/nahrungswahl/inhalt.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace screens {
namespace {

// Indexed by button id, which is one less than the area number: area 5 is id 4, "Gemüse". The same
// index selects the button's picture. The last name is the dish area, which a picker with a fixed
// source leaves out.
constexpr const char* BEREICHSNAMEN[logik::BEREICHE] = {
    "Fisch",    "Fleisch",     "Milchprodukte",  "Nudeln und Soßen", "Gemüse", "Obst", "Brot und Mehlspeisen",
    "Getränke", "Süßigkeiten", "Fertiggerichte", "Gerichte"};

// A pressed picture toggle button must be told apart from the others at a glance.

// The picker as the data routines see it: the chosen food, grams per unit ("Menge"), count ("Anzahl")
// and unit name ("Einheit") under the data layer's field names.
class AuswahlMaske final : public platform::Maske {
public:
    AuswahlMaske(std::string tag, QLabel* status, QListWidget* nahrung, QLineEdit* anzahl, QLineEdit* gramm,
                 QLabel* einheit)
        : tag_(std::move(tag)), status_(status), nahrung_(nahrung), anzahl_(anzahl), gramm_(gramm),
          einheit_(einheit) {}
    std::string tag() const override { return tag_; }
    void statuszeile(const std::string& text) override {
        if (!status_) return;
        status_->setText(q(text));
        // Painted at once, since the loading that follows can keep the event loop from running.
        status_->repaint();
    }
    std::string feld(const std::string& name) const override {
        if (name == db::FELD_NAHRUNGSMITTEL)
            return nahrung_->currentItem() ? u(nahrung_->currentItem()->text()) : "";
        if (name == db::FELD_MENGE) return u(gramm_->text());
        if (name == db::FELD_ANZAHL) return u(anzahl_->text());
        if (name == db::FELD_EINHEIT) return u(einheit_->text());
        return {};
    }
    // Values are trimmed before they are shown. The food itself cannot be set this way: its field
    // name is ignored like an unknown one.
    void setzeFeld(const std::string& name, const std::string& wert) override {
        const QString t = q(std::string(shell::trimmen(wert)));
        if (name == db::FELD_MENGE) gramm_->setText(t);
        if (name == db::FELD_ANZAHL) anzahl_->setText(t);
        if (name == db::FELD_EINHEIT) einheit_->setText(t);
    }

private:
    std::string tag_;
    QLabel* status_;
    QListWidget* nahrung_;
    QLineEdit* anzahl_;
    QLineEdit* gramm_;
    QLabel* einheit_;
};

}  // namespace

// The ids start at 0, and the count is capped at the number of named areas. A QButtonGroup is
// exclusive by default, so at most one area is pressed.
QButtonGroup* bereichsknoepfe(int anzahl, QBoxLayout* zeile, QWidget* eltern) {
    auto* gruppe = new QButtonGroup(eltern);
    gruppe->setObjectName(QStringLiteral("Bereich"));
    for (int k = 0; k < anzahl && k < logik::BEREICHE; ++k) {
        auto* b = bildknopf(QStringLiteral("Bereich_%1").arg(k), k, QString::fromUtf8(BEREICHSNAMEN[k]), true,
                            eltern);
        gruppe->addButton(b, k);
        zeile->addWidget(b);
    }
    return gruppe;
}

Nahrungswahl::Nahrungswahl(Gastgeber gastgeber, QWidget* eltern)
    : QWidget(eltern), gastgeber_(std::move(gastgeber)) {
    setObjectName(QStringLiteral("Nahrungswahl"));
    aufbauen();
    // What another screen changed in the area shown is read again, as the host's own change would be.
    auto zeigt = [this](int bereich, bool persoenlich) {
        // Area numbers start at 1; the first test keeps a notice for area 0 from matching a picker
        // in which no area is chosen.
        return bereich > 0 && wahl_.bereich() == bereich && wahl_.ausPersoenlicher() == persoenlich;
    };
    connect(&Datenstand::instanz(), &Datenstand::nahrungsmittelGeaendert, this,
            [this, zeigt](int bereich, bool persoenlich) {
                // Without a chosen group there is no food list to renew. The callback comes after
                // the reload, so the host sees the new rows.
                if (!zeigt(bereich, persoenlich) || Gruppen_->currentRow() < 0) return;
                nahrungsmittelNeu();
                if (gruppeGewaehlt) gruppeGewaehlt();
            });
    connect(&Datenstand::instanz(), &Datenstand::gruppenGeaendert, this, [this, zeigt](int bereich, bool persoenlich) {
        if (!zeigt(bereich, persoenlich)) return;
        gruppenNeu();
        if (bereichGewaehlt) bereichGewaehlt();
    });
    connect(&Datenstand::instanz(), &Datenstand::persoenlicheDatenbankGewechselt, this,
            &Nahrungswahl::persoenlicheDatenbankGewechselt);
}

Nahrungswahl::~Nahrungswahl() = default;

// Runs a handler's body under the common error path with the host's module name, so an error in
// this shared picker is reported for the screen it happened in.
void Nahrungswahl::ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({gastgeber_.modul, prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

void Nahrungswahl::aufbauen() {
    leiste_ = new QWidget(this);
    leiste_->setObjectName(QStringLiteral("Bereichsleiste"));
    auto* oben = new QHBoxLayout(leiste_);
    oben->setContentsMargins(0, 0, 0, 0);
    // A fixed source lists foods only: the dish area is the combination editor's.
    Bereich_ = bereichsknoepfe(fest() ? logik::BEREICHE - 1 : logik::BEREICHE, oben, leiste_);
    connect(Bereich_, &QButtonGroup::idClicked, this, &Nahrungswahl::Bereich_Click);
    Quelle_ = bildknopf(QStringLiteral("Quelle"), 11,
                        QStringLiteral("Quelle: gedrückt die persönliche Datenbank, sonst die BLS II - Datenbank"), true, leiste_);
    connect(Quelle_, &QToolButton::clicked, this, &Nahrungswahl::Quelle_Click);
    oben->addWidget(Quelle_);
    Quelle_->setVisible(!fest());
    // Settles a fixed source, which laden leaves alone; a choosable one gets the user's default
    // there.
    wahl_.quelleWaehlen(gastgeber_.quelle == Gastgeber::Quelle::Persoenlich);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* gruppenBox = new QGroupBox(QStringLiteral("Nahrungsmittelgruppen"), this);
    auto* gl = new QVBoxLayout(gruppenBox);
    Gruppen_ = new QListWidget(gruppenBox);
    Gruppen_->setObjectName(QStringLiteral("Gruppen"));
    gl->addWidget(Gruppen_);
    connect(Gruppen_, &QListWidget::itemClicked, this, &Nahrungswahl::Gruppen_Click);
    layout->addWidget(gruppenBox, 2);

    auto* nahrungBox = new QGroupBox(QStringLiteral("Nahrungsmittel"), this);
    auto* nl = new QVBoxLayout(nahrungBox);
    Nahrungsmittel_ = new QListWidget(nahrungBox);
    Nahrungsmittel_->setObjectName(QStringLiteral("Nahrungsmittel"));
    Nahrungsmittel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Several foods can then be marked; ausgewaehlt lists them all, while eintraege goes by the
    // current one.
    if (gastgeber_.mehrfach) Nahrungsmittel_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (gastgeber_.quelle == Gastgeber::Quelle::Persoenlich)
        for (QListWidget* l : {Gruppen_, Nahrungsmittel_}) l->setProperty("tag", QStringLiteral("PERS"));
    nl->addWidget(Nahrungsmittel_);
    connect(Nahrungsmittel_, &QListWidget::itemClicked, this, &Nahrungswahl::Nahrungsmittel_Click);
    connect(Nahrungsmittel_, &QListWidget::itemDoubleClicked, this, &Nahrungswahl::Nahrungsmittel_DblClick);
    auto feld = [nahrungBox](const char* name, int laenge, const char* text) {
        auto* f = new QLineEdit(nahrungBox);
        f->setObjectName(QString::fromLatin1(name));
        f->setMaxLength(laenge);
        f->setText(QString::fromLatin1(text));
        return f;
    };
    Menge_ = feld("Menge", 2, "1");
    Einheit_ = feld("Einheit", 4, "100");
    SpinMengeAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinMenge_Auf"), this);
    SpinMengeAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinMenge_Ab"), this);
    SpinEinheitAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinEinheit_Auf"), this);
    SpinEinheitAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinEinheit_Ab"), this);
    auto* mengenZeile = new QWidget(nahrungBox);
    // A fixed source hides the amounts but still creates the fields, because maske_ and
    // Nahrungsmittel_DblClick read them.
    mengenZeile->setVisible(!fest());
    auto* mengen = new QHBoxLayout(mengenZeile);
    mengen->setContentsMargins(0, 0, 0, 0);
    auto* mengeText = new QLabel(QStringLiteral("&Menge"), nahrungBox);
    mengeText->setBuddy(Menge_);
    mengen->addWidget(mengeText);
    mengen->addWidget(mitSpin(Menge_, SpinMengeAuf_, SpinMengeAb_, nahrungBox));
    mengen->addWidget(mitSpin(Einheit_, SpinEinheitAuf_, SpinEinheitAb_, nahrungBox));
    mengen->addWidget(new QLabel(QStringLiteral("g/Einheit"), nahrungBox));
    Einheitname_ = new QLabel(nahrungBox);
    Einheitname_->setObjectName(QStringLiteral("Einheitname"));
    mengen->addWidget(Einheitname_);
    nl->addWidget(mengenZeile);
    Einfuegen_ = new QPushButton(QStringLiteral("&Einfügen -->"), nahrungBox);
    Einfuegen_->setObjectName(QStringLiteral("Einfuegen"));
    Einfuegen_->setEnabled(false);
    Einfuegen_->setVisible(!fest());
    connect(Einfuegen_, &QPushButton::clicked, this, &Nahrungswahl::Einfuegen_Click);
    nl->addWidget(Einfuegen_);
    layout->addWidget(nahrungBox, 3);

    connect(SpinMengeAuf_, &QToolButton::clicked, this, &Nahrungswahl::SpinMenge_SpinUp);
    connect(SpinMengeAb_, &QToolButton::clicked, this, &Nahrungswahl::SpinMenge_SpinDown);
    connect(SpinEinheitAuf_, &QToolButton::clicked, this, &Nahrungswahl::SpinEinheit_SpinUp);
    connect(SpinEinheitAb_, &QToolButton::clicked, this, &Nahrungswahl::SpinEinheit_SpinDown);
    // With a fixed source the host needs no ereignisse: the pointer is used in felderAnmelden and
    // in mengeVerlassen, which runs from the handlers registered there.
    if (!fest()) felderAnmelden();
    // The names cross over here: Menge_ holds the count and serves as FELD_ANZAHL, Einheit_ holds
    // the grams per unit and serves as FELD_MENGE, and Einheitname_ serves as FELD_EINHEIT. With
    // the starting values the data routines read a count of 1 and an amount of 100. Swapping the
    // two arguments would exchange pieces and grams.
    maske_ = std::make_unique<AuswahlMaske>(gastgeber_.tag, gastgeber_.statuszeile, Nahrungsmittel_, Menge_,
                                            Einheit_, Einheitname_);
}

void Nahrungswahl::felderAnmelden() {
    Feldereignisse& e = *gastgeber_.ereignisse;
    e.an(Menge_, {.fokus = [this] { Menge_GotFocus(); },
                  .verlassen = [this] { Menge_LostFocus(); },
                  .taste = [this](int& k) { Menge_KeyPress(k); }});
    e.an(Einheit_, {.fokus = [this] { Einheit_GotFocus(); },
                    .verlassen = [this] { Einheit_LostFocus(); },
                    .taste = [this](int& k) { Einheit_KeyPress(k); }});
}

void Nahrungswahl::mengeBetreten(QLineEdit* feld) {
    QMetaObject::invokeMethod(feld, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void Nahrungswahl::mengeTaste(QLineEdit* feld, int& KeyAscii) {
    // Enter, code 13, passes unchecked. Any other key that is not allowed is set to 0 through the
    // reference, which drops it.
    if (KeyAscii == 13) return;
    if (!logik::MengenTasteErlaubt(taste(feld, KeyAscii))) KeyAscii = 0;
}

// A value of at least 1; count x grams within the limit, unless the user is leaving for the close
// button.
void Nahrungswahl::mengeVerlassen(QLineEdit* feld) {
    // The corrected text is written first, so the product test works on the values the user sees.
    // Leaving either field tests both together: 3 units of 150 g count as 450 g.
    feld->setText(q(logik::MengeNachVerlassen(u(feld->text()))));
    if (ausweg_ && QApplication::focusWidget() == ausweg_) return;
    if (!logik::ProduktZuHoch(Menge_->text().toLong(), Einheit_->text().toLong())) return;
    // The message box moves the focus itself, so it is shown inside still to keep the field rules
    // from answering to that. The focus then returns to the count, whichever field was left.
    gastgeber_.ereignisse->still([] { shell::ShowErrorMessage(platform::MB_INFORMATION, 14); });
    gastgeber_.ereignisse->zurueck(Menge_);
}

void Nahrungswahl::mengeSchritt(QLineEdit* feld, int schritt, int hoechstens) {
    // An empty field reads as 0 here. The step has a limit for its own field only; the product of
    // both is tested when a field is left and again in Einfuegen_Click.
    feld->setText(QString::number(logik::MengenSchritt(feld->text().toInt(), schritt, hoechstens)));
}

void Nahrungswahl::Menge_GotFocus() { mengeBetreten(Menge_); }
void Nahrungswahl::Menge_KeyPress(int& KeyAscii) { mengeTaste(Menge_, KeyAscii); }
void Nahrungswahl::Menge_LostFocus() { mengeVerlassen(Menge_); }
void Nahrungswahl::SpinMenge_SpinUp() { mengeSchritt(Menge_, 1, logik::MENGE_MAX); }
void Nahrungswahl::SpinMenge_SpinDown() { mengeSchritt(Menge_, -1, logik::MENGE_MAX); }
void Nahrungswahl::Einheit_GotFocus() { mengeBetreten(Einheit_); }
void Nahrungswahl::Einheit_KeyPress(int& KeyAscii) { mengeTaste(Einheit_, KeyAscii); }
void Nahrungswahl::Einheit_LostFocus() { mengeVerlassen(Einheit_); }
void Nahrungswahl::SpinEinheit_SpinUp() { mengeSchritt(Einheit_, 1, logik::EINHEIT_MAX); }
void Nahrungswahl::SpinEinheit_SpinDown() { mengeSchritt(Einheit_, -1, logik::EINHEIT_MAX); }

void Nahrungswahl::laden() {
    for (QListWidget* l : {Gruppen_, Nahrungsmittel_}) listenfarbeAnwenden(l);
    if (fest()) return;
    // setChecked emits no clicked signal, so Quelle_Click does not run and the status line stays
    // as it is.
    wahl_.quelleWaehlen(shell::global().vorgaben.quelle == shell::Nahrungsquelle::Persoenlich);
    Quelle_->setChecked(wahl_.persoenlich());
}

void Nahrungswahl::quellenStatus() {
    if (QLabel* s = gastgeber_.statuszeile) {
        QPalette p = s->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        s->setPalette(p);
    }
    if (wahl_.persoenlich() && !fest())
        shell::ShowStatusText(*maske_, 41, logik::auswahlDaten().persoenlicheDatenbank());
    else
        shell::ShowStatusText(*maske_, 1);
}

void Nahrungswahl::persoenlicheDatenbankGewechselt() {
    if (fest() || !wahl_.persoenlich()) return;
    Nahrungsmittel_->clear();
    Gruppen_->clear();
    Einfuegen_->setEnabled(false);
    knopfLoesen();
    quellenStatus();
    // Must come after quellenStatus, which writes the database name but resets the colour to
    // black. The highlight therefore lasts until quellenStatus is next called.
    if (QLabel* s = gastgeber_.statuszeile) {
        QPalette p = s->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
        s->setPalette(p);
    }
}

void Nahrungswahl::knopfLoesen() {
    // An exclusive group does not let its pressed button be released, so exclusivity is lifted for
    // that one step and then restored.
    if (QAbstractButton* b = Bereich_->checkedButton()) {
        Bereich_->setExclusive(false);
        b->setChecked(false);
        Bereich_->setExclusive(true);
    }
}

// Takes back the choice of area. wahl_ and the lists are reset before the callback, so the host
// finds no area and no rows.
void Nahrungswahl::bereichLoesen() {
    knopfLoesen();
    wahl_.bereichLoesen();
    Nahrungsmittel_->clear();
    Gruppen_->clear();
    Einfuegen_->setEnabled(false);
    if (bereichGewaehlt) bereichGewaehlt();
}

void Nahrungswahl::Bereich_Click(int index) {
    ausfuehren("Bereich_Click", [this, index] {
        // wahl_ is set first, because the enabling of the amount fields and the loading of the
        // groups both ask it. The callback comes last, when the groups are listed.
        wahl_.bereichWaehlen(index);
        Nahrungsmittel_->clear();
        Gruppen_->clear();
        Einfuegen_->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{Menge_, Einheit_, SpinMengeAuf_, SpinMengeAb_,
                                                          SpinEinheitAuf_, SpinEinheitAb_})
            w->setEnabled(wahl_.mengenfelderAktiv());
        QtListe gruppen(Gruppen_);
        logik::auswahlDaten().gruppen(*maske_, gruppen, wahl_.bereich(), wahl_.ausPersoenlicher());
        Gruppen_->setFocus();
        if (bereichGewaehlt) bereichGewaehlt();
    });
}

// Leaves the lists standing and only releases the area button; foods of the new source appear once
// an area is chosen again.
void Nahrungswahl::Quelle_Click() {
    wahl_.quelleWaehlen(Quelle_->isChecked());
    quellenStatus();
    knopfLoesen();
}

void Nahrungswahl::Gruppen_Click() {
    ausfuehren("Gruppen_Click", [this] {
        if (wahl_.bereich() < 1 || Gruppen_->currentRow() < 0) return;
        platform::Sanduhr sanduhr;
        shell::ShowStatusText(*maske_, 4);
        QtListe nahrung(Nahrungsmittel_);
        Einfuegen_->setEnabled(false);
        // Groups are addressed by position, counted from 1: row 0 is group 1. The rows must
        // therefore keep the order in which gruppen filled them; sorting the list would load the
        // wrong foods.
        logik::auswahlDaten().nahrungsmittel(*maske_, nahrung, Gruppen_->currentRow() + 1, wahl_.bereich(),
                                             wahl_.ausPersoenlicher());
        Nahrungsmittel_->setFocus();
        quellenStatus();
        if (gruppeGewaehlt) gruppeGewaehlt();
    });
}

// A row outside the list is ignored. Selecting a row from code emits no itemClicked, so the
// handler is called directly.
void Nahrungswahl::gruppeWaehlen(int zeile) {
    if (zeile < 0 || zeile >= Gruppen_->count()) return;
    Gruppen_->setCurrentRow(zeile);
    Gruppen_Click();
}

// Reloading leaves no group chosen, so the foods go too instead of standing there without their
// group.
void Nahrungswahl::gruppenNeu() {
    if (wahl_.bereich() < 1) return;
    Nahrungsmittel_->clear();
    Gruppen_->clear();  // the dish groups' listing only appends
    Einfuegen_->setEnabled(false);
    QtListe gruppen(Gruppen_);
    logik::auswahlDaten().gruppen(*maske_, gruppen, wahl_.bereich(), wahl_.ausPersoenlicher());
}

void Nahrungswahl::nahrungsmittelNeu() {
    if (wahl_.bereich() < 1 || Gruppen_->currentRow() < 0) return;
    const QSignalBlocker still(Nahrungsmittel_);
    // The food the user chose stays chosen when it is still listed, and "&Einfügen -->" with it.
    const QString gewaehlt = Nahrungsmittel_->currentItem() ? Nahrungsmittel_->currentItem()->text() : QString();
    QtListe nahrung(Nahrungsmittel_);
    // Switched off before loading, so both early returns below leave it off; only a food found
    // again turns it on. The name was copied as text beforehand, because the reload can delete the
    // item it came from.
    Einfuegen_->setEnabled(false);
    logik::auswahlDaten().nahrungsmittel(*maske_, nahrung, Gruppen_->currentRow() + 1, wahl_.bereich(),
                                         wahl_.ausPersoenlicher());
    if (gewaehlt.isEmpty()) return;
    const auto treffer = Nahrungsmittel_->findItems(gewaehlt, Qt::MatchExactly);
    if (treffer.isEmpty()) return;
    Nahrungsmittel_->setCurrentItem(treffer.front());
    Einfuegen_->setEnabled(true);
}

void Nahrungswahl::Nahrungsmittel_Click() {
    ausfuehren("Nahrungsmittel_Click", [this] {
        Einfuegen_->setEnabled(Nahrungsmittel_->currentItem() != nullptr);
        // A dish goes to the host whole, so the standard amount is skipped. Without a callback it
        // is treated like a food.
        if (Nahrungsmittel_->currentItem() && wahl_.gericht() && gerichtGewaehlt) {
            gerichtGewaehlt(u(Nahrungsmittel_->currentItem()->text()));
            return;
        }
        // The standard amount of the food stands in the amount fields until the user changes it.
        if (Nahrungsmittel_->currentItem() && wahl_.standardmenge() && !fest())
            logik::auswahlDaten().mengeUndEinheit(*maske_, wahl_.bereich(), wahl_.persoenlich());
        Nahrungsmittel_->setFocus();
    });
}

std::vector<std::string> Nahrungswahl::ausgewaehlt() const {
    std::vector<std::string> namen;
    // Names come in list order, not in the order in which they were marked.
    for (int i = 0; i < Nahrungsmittel_->count(); ++i)
        if (Nahrungsmittel_->item(i)->isSelected()) namen.push_back(u(Nahrungsmittel_->item(i)->text()));
    return namen;
}

void Nahrungswahl::Nahrungsmittel_DblClick() {
    ausfuehren("Nahrungsmittel_DblClick", [this] {
        QListWidgetItem* wahl = Nahrungsmittel_->currentItem();
        if (!wahl || wahl_.bereich() < 1) return;
        // The contents are shown for the amount now in the fields, which Inhaltsmenge works out
        // from count and grams.
        Nahrungsmittel_Inhaltsstoffe::zeigen(
            wahl_.bereich(), wahl_.ausPersoenlicher(), u(wahl->text()),
            logik::Inhaltsmenge(Menge_->text().toInt(), Einheit_->text().toInt()), this);
    });
}

void Nahrungswahl::Einfuegen_Click() {
    ausfuehren("Einfuegen_Click", [this] {
        const auto m = wahl_.einfuegenMengen(Menge_->text().toInt(), Einheit_->text().toInt());
        // The values einfuegenMengen settled on go back into the fields before the callback runs,
        // because eintraege reads the fields again and would otherwise work with the old numbers.
        if (Menge_->text().toInt() != m.menge) Menge_->setText(QString::number(m.menge));
        if (Einheit_->text().toInt() != m.gramm) Einheit_->setText(QString::number(m.gramm));
        // Tested here as well, since the spin buttons change an amount without testing the
        // product.
        if (m.zuHoch) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, 14);
            Menge_->setFocus();
            return;
        }
        if (einfuegen) einfuegen();
        Einfuegen_->setFocus();
    });
}

// Chooses area, group and food as if the user had clicked them. It returns false at the first step
// that fails and leaves standing what was loaded until then. The click handlers are called
// directly, because setChecked and setCurrentItem emit no click signal.
bool Nahrungswahl::vorwaehlen(int bereich, bool persoenlich, const std::string& gruppe, const std::string& name) {
    if (bereich < 1 || bereich > logik::BEREICHE) return false;
    Quelle_->setChecked(persoenlich);
    wahl_.quelleWaehlen(persoenlich);
    // Area 5 has button 4. button() gives null for an id without a button, as with the dish area
    // under a fixed source.
    if (QAbstractButton* b = Bereich_->button(bereich - 1)) b->setChecked(true);
    Bereich_Click(bereich - 1);
    // The search has to wait until Bereich_Click has filled the list, and the name must equal the
    // row's whole text.
    const auto gruppen = Gruppen_->findItems(q(gruppe), Qt::MatchExactly);
    if (gruppen.isEmpty()) return false;
    Gruppen_->setCurrentItem(gruppen.front());
    Gruppen_Click();
    const auto treffer = Nahrungsmittel_->findItems(q(name), Qt::MatchExactly);
    if (treffer.isEmpty()) return false;
    Nahrungsmittel_->setCurrentItem(treffer.front());
    Nahrungsmittel_->scrollToItem(treffer.front());
    Nahrungsmittel_Click();
    return true;
}

// Builds the entries from the current food and the two amount fields; without a current food the
// result is empty.
std::vector<db::TagesEintrag> Nahrungswahl::eintraege() {
    QListWidgetItem* wahl = Nahrungsmittel_->currentItem();
    if (!wahl) return {};
    auto ergebnis = wahl_.eintraege(logik::auswahlDaten(), u(wahl->text()), Menge_->text().toInt(),
                                    Einheit_->text().toInt());
    // A fehler of 0 shows no message. Otherwise its number selects the message, and the entries in
    // the result are still returned.
    if (ergebnis.fehler) shell::ShowErrorMessage(platform::MB_AUSRUF, ergebnis.fehler);
    // eintraege is a member of a local object, which a plain return would copy rather than move.
    return std::move(ergebnis.eintraege);
}

}  // namespace screens
