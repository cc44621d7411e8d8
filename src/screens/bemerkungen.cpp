/*
 * Edits the note of one day, either on a screen that reads and writes the store itself or in a
 * dialog that only hands its text on. On the screen, a change of day and a close first pass
 * through speichernFalls(), which decides whether the typed text may be left. tag_ is the day the
 * text belongs to, and geaendert_ tells whether the text differs from what was read or stored. Two
 * pointers shared in this namespace connect the screen, the dialog and the food selection, so that
 * none of them works on with an older text of the same day.
 */
#include "screens/bemerkungen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/tagebuch.h"
#include "nutrition/tagesauswertung.h"
#include "screens/feldereignisse.h"
#include "screens/masken.h"
#include "screens/sollwert_anpassung.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {


// Not owned. While it is nullptr, saving and deleting simply skip the notice to the food
// selection.
BemerkungsEmpfaenger* empfaenger = nullptr;
Bemerkungen* offenerScreen = nullptr;

// The result matters to speichernFalls(), which passes it on as "the save worked".
bool ausfuehren(const char* prozedur, int stil, const std::function<void()>& rumpf) {
    return shell::StandardFehlerpfad({"Bemerkungen", prozedur, "", 22, stil, false}, rumpf);
}


}  // namespace

BemerkungsEmpfaenger* nahrungsauswahl() { return empfaenger; }
void setzeNahrungsauswahl(BemerkungsEmpfaenger* e) { empfaenger = e; }

Bemerkungen::Bemerkungen(logik::Bemerkungsablage* ablage, QWidget* eltern)
    : QWidget(eltern), ablage_(ablage) {
    setObjectName(QStringLiteral("Bemerkungen"));
    setWindowTitle(QStringLiteral("Bemerkungen"));
    const Tageszeile tag = tageszeile(this, QStringLiteral(" Datum:"), QStringLiteral("MaskedEdit1"));
    auto* zeile = tag.zeile;
    datum_ = tag.datum;
    spinRunter_ = tag.runter;
    spinHoch_ = tag.hoch;
    // The date is checked when the field is left, not on each key, since a half-typed date is no
    // valid day.
    ereignisse_.an(datum_, {.verlassen = [this] { MaskedEdit1_LostFocus(); }});

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    listenfarbeAnwenden(text_);
    speichern_ = new QPushButton(QStringLiteral("S&peichern"), this);
    speichern_->setObjectName(QStringLiteral("Speichern"));
    loeschen_ = new QPushButton(QStringLiteral("&Löschen"), this);
    loeschen_->setObjectName(QStringLiteral("Loeschen"));
    schliessen_ = new QPushButton(QStringLiteral("&Schließen"), this);
    schliessen_->setObjectName(QStringLiteral("Schliessen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(speichern_);
    knoepfe->addWidget(loeschen_);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zeile);
    layout->addWidget(text_, 1);
    layout->addLayout(knoepfe);

    connect(text_, &QPlainTextEdit::textChanged, this, &Bemerkungen::Text1_Change);
    connect(spinRunter_, &QToolButton::clicked, this, &Bemerkungen::SpinButton1_SpinDown);
    connect(spinHoch_, &QToolButton::clicked, this, &Bemerkungen::SpinButton1_SpinUp);
    connect(speichern_, &QPushButton::clicked, this, &Bemerkungen::Speichern_Click);
    connect(loeschen_, &QPushButton::clicked, this, &Bemerkungen::Loeschen_Click);
    connect(schliessen_, &QPushButton::clicked, this, &Bemerkungen::Schliessen_Click);

    offenerScreen = this;
    // The day and its date stand before the first read, so a read that fails still leaves the two
    // in agreement.
    tag_ = db::Tageszahl(platform::plattform().uhr->heute());
    datum_->setText(q(db::DatumText(tag_)));
    ausfuehren("Form_Load", platform::MB_AUSRUF, [&] { lesen(tag_); });
}

Bemerkungen::~Bemerkungen() {
    // If a newer screen has registered itself meanwhile, its pointer must survive the end of this
    // one.
    if (offenerScreen == this) offenerScreen = nullptr;
}

Bemerkungen* Bemerkungen::offen() { return offenerScreen; }

QString Bemerkungen::text() const { return text_->toPlainText(); }

logik::Bemerkungsablage& Bemerkungen::ablage() { return ablage_ ? *ablage_ : logik::bemerkungen(); }

// The store is read before any member changes: if that throws, the screen keeps its old day, text
// and change mark together.
void Bemerkungen::lesen(std::int32_t tag) {
    const std::string t = ablage().lesen(tag);
    // setPlainText() emits textChanged at once. Without this mark Text1_Change() would take the
    // loaded text for typing, and the next change of day would ask to save it.
    laedt_ = true;
    text_->setPlainText(q(t));
    laedt_ = false;
    tag_ = tag;
    geaendert_ = false;
}

bool Bemerkungen::event(QEvent* ereignis) {
    // Another window may have changed the note meanwhile; text still being edited here stays.
    if (ereignis->type() == QEvent::WindowActivate) {
        // The constructor has just read the note, so the first activation needs no second read.
        if (ersteAktivierung_)
            ersteAktivierung_ = false;
        else if (!geaendert_)
            ausfuehren("Form_Activate", platform::MB_AUSRUF, [&] { lesen(tag_); });
    }
    return QWidget::event(ereignis);
}


void Bemerkungen::Text1_Change() {
    if (!laedt_) geaendert_ = true;
}

// True means the caller may go on: nothing was changed, the user declined, or the save worked.
// Declining leaves geaendert_ set; on a change of day the following lesen() resets it.
bool Bemerkungen::speichernFalls() {
    if (!geaendert_) return true;
    if (shell::AskMessage(1, platform::MB_FRAGE | platform::MB_JANEIN, "Bemerkung:") != platform::ID_JA)
        return true;
    return ausfuehren("Speichern_Click", platform::MB_AUSRUF, [&] { speichern(); });
}

// Errors pass through to the caller, which runs this inside ausfuehren(). The change mark falls
// only after the store accepted the text, so a failed save is asked about again.
void Bemerkungen::speichern() {
    const std::string text = u(text_->toPlainText());
    ablage().speichern(tag_, text);
    geaendert_ = false;
    if (empfaenger) {
        // The food selection may stand on another day or hold an unusable date; its pending note
        // is then none of this screen's business.
        const auto dort = logik::VerwaltbaresDatum(empfaenger->datum());
        if (dort && *dort == tag_) empfaenger->bemerkungGespeichert(text);
    }
}

void Bemerkungen::tagWechseln(std::int32_t tag) {
    if (!speichernFalls()) {
        // The field may already show the date just typed, so it goes back to the day whose text is
        // still on the screen.
        datum_->setText(q(db::DatumText(tag_)));
        return;
    }
    datum_->setText(q(db::DatumText(tag)));
    ausfuehren("MaskedEdit1_LostFocus", platform::MB_AUSRUF, [&] { lesen(tag); });
}

void Bemerkungen::MaskedEdit1_LostFocus() {
    const auto tag = logik::VerwaltbaresDatum(u(datum_->text()));
    if (!tag) {
        // Leaving through the close button closes the screen instead.
        if (QApplication::focusWidget() == schliessen_) return;
        shell::ShowErrorMessage(platform::MB_INFORMATION, 19);
        // The focus is still moving while this handler runs, so taking it back waits for the event
        // loop. With datum_ as context the call is dropped if the field is gone by then.
        QTimer::singleShot(0, datum_, [d = datum_] { d->setFocus(); });
        return;
    }
    // The same date again keeps what is being typed; another date asks as the spin button does.
    if (*tag != tag_) tagWechseln(*tag);
}

// Days are plain numbers, so stepping over the end of a month or year needs no special case.
void Bemerkungen::SpinButton1_SpinDown() { tagWechseln(tag_ - 1); }
void Bemerkungen::SpinButton1_SpinUp() { tagWechseln(tag_ + 1); }

void Bemerkungen::Speichern_Click() {
    ausfuehren("Speichern_Click", platform::MB_AUSRUF, [&] { speichern(); });
}

void Bemerkungen::Loeschen_Click() {
    ausfuehren("Loeschen_Click", platform::MB_AUSRUF, [&] {
        if (text_->toPlainText().isEmpty()) return;
        ablage().loeschen(tag_);
        // This comes after the deletion in the store; if that throws, the food selection keeps its
        // pending note as well.
        if (empfaenger) {
            const auto dort = logik::VerwaltbaresDatum(empfaenger->datum());
            if (dort && *dort == tag_) empfaenger->bemerkungZuruecksetzen();
        }
        // Emptying the field must not count as an edit, or closing the screen would offer to save
        // an empty note.
        laedt_ = true;
        text_->clear();
        laedt_ = false;
        geaendert_ = false;
    });
}

void Bemerkungen::Schliessen_Click() { maskeSchliessen(this); }

void Bemerkungen::closeEvent(QCloseEvent* ereignis) {
    // A wanted save that failed keeps the screen open with its text.
    if (speichernFalls())
        ereignis->accept();
    else
        ereignis->ignore();
}

// ---------------------------------------------------------------------------------------------

Bemerkungen_Dialog::Bemerkungen_Dialog(BemerkungsEmpfaenger& e, QWidget* eltern)
    : QDialog(eltern), empfaenger_(e) {
    setObjectName(QStringLiteral("Bemerkungen_Dialog"));
    setWindowTitle(QStringLiteral("Bemerkungen"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    listenfarbeAnwenden(text_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    // Enter belongs to the text.
    connect(okUndAbbrechen(this, layout, {.standard = false}), &QPushButton::clicked, this,
            &Bemerkungen_Dialog::OK_Click);

    // A date that cannot be used is raised as an error inside this path; the text then stays empty
    // and the status line is not set.
    shell::StandardFehlerpfad({"Bemerkungen_Dialog", "Form_Load", "", 22, platform::MB_STOP, false}, [&] {
        const auto tag = logik::VerwaltbaresDatum(empfaenger_.datum());
        if (!tag) throw shell::Laufzeitfehler(shell::UNGUELTIGES_DATUM, empfaenger_.datum());
        Bemerkungen* screen = Bemerkungen::offen();
        // The pending note is the stored one until the dialog changed it: a text given with OK and
        // not saved yet shows again instead of being replaced by the older stored one. Only text still
        // being typed on the notes screen is newer.
        if (screen && screen->tag() == *tag && screen->geaendert())
            text_->setPlainText(screen->text());
        else
            text_->setPlainText(q(empfaenger_.bemerkung()));
        empfaenger_.statuszeile("Bitte geben Sie hier Ihren Text ein.");
    });
    platzieren(this, eltern, 1650, 3950);
}

// Clears the prompt set while loading, whichever way the dialog was closed.
Bemerkungen_Dialog::~Bemerkungen_Dialog() { empfaenger_.statuszeile(""); }

QString Bemerkungen_Dialog::text() const { return text_->toPlainText(); }

// Stores nothing itself. Cancel does not come through here, so the pending note then stays as it
// was.
void Bemerkungen_Dialog::OK_Click() {
    empfaenger_.bemerkungUebernehmen(u(text_->toPlainText()));
    accept();
}

}  // namespace screens
