/*
 * Looks for foods by name in a window that stays responsive while the search runs in the same
 * thread. Suchen_Click sets sucht_, calls suchlauf and tidies up after success and failure alike;
 * suchlauf hands the search a callback that processes pending events and asks it to stop once
 * abbrechen_ is set. treffer_ and the list rows match by index, so they are emptied and refilled
 * together. A chosen hit is opened or taken over with persoenlich_ as its source, so changing the
 * source drops the hits.
 */
#include "screens/nahrungsmittelsuche.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/katalog.h"
#include "data/db.h"
#include "data/text.h"
#include "screens/datenstand.h"
#include "screens/befehle/befehle.h"
#include "screens/inhaltsstoffe_fenster.h"
#include "screens/masken.h"
#include "screens/nahrung_auswahl.h"
#include "screens/nahrungswahl.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr const char* MODUL = "form13";
// Silent when the global Sound setting is off, so callers need no check. A looped sound plays
// until Suchen_Click calls anhalten.
void klang(const char* datei, platform::Wiedergabe art) {
    if (shell::global().Sound) platform::plattform().klang->spielen(shell::global().unterProgramm("wav", datei), art);
}

}  // namespace

Nahrungsmittelsuche::Nahrungsmittelsuche(logik::SuchDaten* daten, QWidget* eltern)
    : QWidget(eltern), daten_(daten ? daten : &logik::tabellenSuche()) {
    setObjectName(QStringLiteral("Nahrungsmittelsuche"));
    setWindowTitle(QStringLiteral("Nahrungsmittelsuche"));
    setAttribute(Qt::WA_DeleteOnClose);
    aufbauen();
    Form_Load();
    connect(&Datenstand::instanz(), &Datenstand::nahrungsmittelGeaendert, this,
            [this](int bereich, bool persoenlich, const QString& name) {
                trefferStreichen(bereich, persoenlich, [&](const logik::Suchtreffer& t) { return t.name; }, name);
            });
    connect(&Datenstand::instanz(), &Datenstand::gruppenGeaendert, this,
            [this](int bereich, bool persoenlich, const QString& gruppe) {
                trefferStreichen(bereich, persoenlich, [&](const logik::Suchtreffer& t) { return t.gruppe; }, gruppe);
            });
}

Nahrungsmittelsuche::~Nahrungsmittelsuche() = default;

// A food or group deleted elsewhere leaves the hits; a running search lists what it still finds.
void Nahrungsmittelsuche::trefferStreichen(int bereich, bool persoenlich,
                                           const std::function<std::string(const logik::Suchtreffer&)>& feld,
                                           const QString& geloescht) {
    // During a search treffer_ is about to be replaced, so nothing is struck out then. All hits
    // come from one source, so one comparison with persoenlich_ settles the whole list. An empty
    // name is refused, as it would match hits whose field is blank.
    if (sucht_ || geloescht.isEmpty() || persoenlich != persoenlich_) return;
    const std::string weg = db::Trimmen(u(geloescht));
    // The area must match as well as the text, since a name can occur in several areas. Both texts
    // are trimmed, so padding in either does not hide a match.
    const auto anzahl = std::erase_if(treffer_, [&](const logik::Suchtreffer& t) {
        return t.bereich == bereich && db::Trimmen(feld(t)) == weg;
    });
    if (anzahl == 0) return;
    Treffer_->clear();
    for (const auto& t : treffer_) Treffer_->addItem(q(t.name));
    Untergruppe_->clear();
    Bereichsbild_->setIcon(QIcon());
    Uebernehmen_->setEnabled(false);
    Trefferzahl_->setText(QStringLiteral("gefunden: %1").arg(treffer_.size()));
}

void Nahrungsmittelsuche::aufbauen() {
    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    auto* text = new QLabel(QStringLiteral("Such&begriff"), this);
    Suchbegriff_ = new QLineEdit(this);
    Suchbegriff_->setObjectName(QStringLiteral("Suchbegriff"));
    Suchbegriff_->setMaxLength(60);
    text->setBuddy(Suchbegriff_);
    Suchen_ = new QPushButton(QStringLiteral("S&uchen"), this);
    Suchen_->setObjectName(QStringLiteral("Suchen"));
    Suchen_->setEnabled(false);
    Suchen_->setDefault(true);
    Quelle_ = bildknopf(QStringLiteral("Quelle"), 11, QStringLiteral("persönliche Datenbank"), true, this);
    oben->addWidget(text);
    oben->addWidget(Suchbegriff_, 1);
    oben->addWidget(Suchen_);
    oben->addWidget(Quelle_);
    layout->addLayout(oben);

    auto* mitte = new QHBoxLayout;
    auto* trefferBox = new QGroupBox(QStringLiteral("Gefundene Einträge"), this);
    auto* tl = new QVBoxLayout(trefferBox);
    Treffer_ = new QListWidget(trefferBox);
    Treffer_->setObjectName(QStringLiteral("Treffer"));
    Treffer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tl->addWidget(Treffer_);
    mitte->addWidget(trefferBox, 1);
    auto* rechts = new QVBoxLayout;
    auto* gruppeBox = new QGroupBox(QStringLiteral("Untergruppe"), this);
    auto* gl = new QHBoxLayout(gruppeBox);
    Bereichsbild_ = new QToolButton(gruppeBox);
    Bereichsbild_->setObjectName(QStringLiteral("Bereichsbild"));
    Bereichsbild_->setIconSize(QSize(23, 23));
    Bereichsbild_->setFixedSize(29, 29);
    Bereichsbild_->setFocusPolicy(Qt::NoFocus);
    Untergruppe_ = new QLabel(gruppeBox);
    Untergruppe_->setObjectName(QStringLiteral("Untergruppe"));
    Untergruppe_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Untergruppe_->setMinimumWidth(220);
    gl->addWidget(Bereichsbild_);
    gl->addWidget(Untergruppe_, 1);
    rechts->addWidget(gruppeBox);
    rechts->addStretch(1);
    Uebernehmen_ = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    Uebernehmen_->setObjectName(QStringLiteral("Uebernehmen"));
    Uebernehmen_->setEnabled(false);
    Abbrechen_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("&Abbrechen"), this);
    Abbrechen_->setObjectName(QStringLiteral("Abbrechen"));
    Abbrechen_->setVisible(false);
    Schliessen_ = new QPushButton(QStringLiteral("&Schließen"), this);
    Schliessen_->setObjectName(QStringLiteral("Schliessen"));
    for (QPushButton* b : {Uebernehmen_, Abbrechen_, Schliessen_}) rechts->addWidget(b);
    mitte->addLayout(rechts);
    layout->addLayout(mitte, 1);

    auto* status = new QHBoxLayout;
    Statuszeile_ = new QLabel(this);
    Statuszeile_->setObjectName(QStringLiteral("Statuszeile"));
    Trefferzahl_ = new QLabel(this);
    Trefferzahl_->setObjectName(QStringLiteral("Trefferzahl"));
    for (QLabel* l : {Statuszeile_, Trefferzahl_}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumHeight(20);
    }
    status->addWidget(Statuszeile_, 3);
    status->addWidget(Trefferzahl_, 1);
    layout->addLayout(status);
    maske_ = std::make_unique<QtMaske>(this, Statuszeile_, "Nahrungsmittelsuche");

    connect(Suchbegriff_, &QLineEdit::textChanged, this, &Nahrungsmittelsuche::Suchbegriff_Change);
    // Qt honours a default button only in dialogs, and this is a plain QWidget, so Enter is
    // connected separately. The enabled check is needed because returnPressed also comes with an
    // empty field.
    connect(Suchbegriff_, &QLineEdit::returnPressed, this, [this] {
        if (Suchen_->isEnabled()) Suchen_Click();
    });
    connect(Suchen_, &QPushButton::clicked, this, &Nahrungsmittelsuche::Suchen_Click);
    connect(Abbrechen_, &QPushButton::clicked, this, &Nahrungsmittelsuche::Abbrechen_Click);
    connect(Quelle_, &QToolButton::clicked, this, &Nahrungsmittelsuche::Quelle_Click);
    connect(Treffer_, &QListWidget::itemClicked, this, &Nahrungsmittelsuche::Treffer_Click);
    connect(Treffer_, &QListWidget::currentRowChanged, this, &Nahrungsmittelsuche::Treffer_Click);
    connect(Treffer_, &QListWidget::itemDoubleClicked, this, &Nahrungsmittelsuche::Treffer_DblClick);
    connect(Uebernehmen_, &QPushButton::clicked, this, &Nahrungsmittelsuche::Uebernehmen_Click);
    connect(Schliessen_, &QPushButton::clicked, this, &Nahrungsmittelsuche::Schliessen_Click);
    ereignisse_.an(Suchbegriff_, {.fokus = [this] { Suchbegriff_GotFocus(); },
                                  .verlassen = [this] { Suchbegriff_LostFocus(); }});
}

void Nahrungsmittelsuche::Form_Load() {
    shell::StandardFehlerpfad({MODUL, "Form_Load", "", 22, platform::MB_STOP, false}, [this] {
        listenfarbeAnwenden(Treffer_);
        // setChecked does not emit clicked, so Quelle_Click does not run for the default source;
        // quellenStatus below writes the status instead.
        persoenlich_ = shell::global().vorgaben.quelle == shell::Nahrungsquelle::Persoenlich;
        Quelle_->setChecked(persoenlich_);
        feldfarbe(192);
        quellenStatus();
    });
}

void Nahrungsmittelsuche::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    // The frame also reports losing or gaining the activation as a state change; taking the focus
    // then would pull the activation back from the window the user chose.
    const auto alt = static_cast<QWindowStateChangeEvent*>(e)->oldState();
    // Going from maximised and active to maximised alone leaves the masked bits equal, so
    // Form_Resize is skipped; going from maximised to normal changes one of them and runs it.
    constexpr auto groesse = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((alt & groesse) != (windowState() & groesse)) Form_Resize();
}

void Nahrungsmittelsuche::Form_Resize() {
    auto* f = qobject_cast<QMdiSubWindow*>(parentWidget());
    setWindowTitle(QStringLiteral("Nahrungsmittelsuche"));
    if (f && f->isMinimized()) return;
    // After the frame's own activation, which puts back the control that had the focus before.
    QTimer::singleShot(0, this, [this, f = QPointer<QMdiSubWindow>(f)] {
        // Without a frame the field takes the focus untested; in an MDI area only the active child
        // may, so another window keeps it. The QPointer turns null if the frame is destroyed
        // before the timer fires.
        if (!f || (f->mdiArea() && f->mdiArea()->activeSubWindow() == f)) Suchbegriff_->setFocus();
    });
}

void Nahrungsmittelsuche::feldfarbe(int grau) {
    QPalette p = Suchbegriff_->palette();
    p.setColor(QPalette::Base, QColor(grau, grau, grau));
    p.setColor(QPalette::Text, Qt::black);
    Suchbegriff_->setPalette(p);
}

void Nahrungsmittelsuche::Suchbegriff_GotFocus() {
    feldfarbe(255);
    // Queued, because the mouse click that gives the focus places the cursor afterwards and would
    // undo the selection.
    QMetaObject::invokeMethod(Suchbegriff_, &QLineEdit::selectAll, Qt::QueuedConnection);
    shell::ShowStatusText(*maske_, 8);
}

void Nahrungsmittelsuche::Suchbegriff_LostFocus() { feldfarbe(192); }

void Nahrungsmittelsuche::Suchbegriff_Change() { Suchen_->setEnabled(!sucht_ && !Suchbegriff_->text().isEmpty()); }

// Message 41 takes the database name, message 1 needs none. The hit count is cleared too, so
// suchlauf writes it after calling this.
void Nahrungsmittelsuche::quellenStatus() {
    if (persoenlich_)
        shell::ShowStatusText(*maske_, 41, logik::auswahlDaten().persoenlicheDatenbank());
    else
        shell::ShowStatusText(*maske_, 1);
    Trefferzahl_->clear();
}

void Nahrungsmittelsuche::Quelle_Click() {
    if (sucht_) return;
    persoenlich_ = Quelle_->isChecked();
    treffer_.clear();
    Treffer_->clear();
    Bereichsbild_->setIcon(QIcon());
    Untergruppe_->clear();
    Uebernehmen_->setEnabled(false);
    quellenStatus();
}

// Screen rectangle the pointer is confined to during a search: the frame, or the window itself
// without one, less a margin at the left and top. A twip is 1/1440 inch, so at 96 dpi that margin
// is about 7 by 67 pixels.
platform::Rechteck Nahrungsmittelsuche::suchbereich() const {
    const QWidget* w = parentWidget() ? parentWidget() : this;
    const QPoint links_oben = w->mapToGlobal(QPoint(0, 0));
    const QPoint rand = befehle::twips(*this, 100, 1000);
    return {links_oben.x() + rand.x(), links_oben.y() + rand.y(), links_oben.x() + w->width(),
            links_oben.y() + w->height()};
}

// suchlauf processes events, so this slot can be entered again while it runs; sucht_ turns the
// second call away. abbrechen_ is reset first, or a cancelled earlier run would stop the new one
// too.
void Nahrungsmittelsuche::Suchen_Click() {
    if (sucht_) return;
    abbrechen_ = false;
    sucht_ = true;
    try {
        suchlauf();
    } catch (const shell::Laufzeitfehler& f) {
        // AlreadyReported marks an error that was logged before it got here: it is not logged
        // twice, and message 49 replaces 22.
        if (f.nummer() != shell::AlreadyReported) shell::LogFile(MODUL, "Suchen_Click", "unbekannt", f.nummer());
        shell::ShowErrorMessage(platform::MB_AUSRUF, f.nummer() == shell::AlreadyReported ? 49 : 22);
        shell::ShowStatusText(*maske_, 7);
    } catch (const std::exception&) {
        shell::LogFile(MODUL, "Suchen_Click", "unbekannt", 7);
        shell::ShowErrorMessage(platform::MB_AUSRUF, 22);
        shell::ShowStatusText(*maske_, 7);
    }
    db::ReorganisiereVorgemerkte();  // a table read past its end, closed with the search
    // Reached after errors as well. suchlauf clears treffer_ before it searches, so a search that
    // throws leaves an empty list here.
    Treffer_->clear();
    for (const auto& t : treffer_) Treffer_->addItem(q(t.name));
    Abbrechen_->setVisible(false);
    // suchlauf enables this button only after the search has returned, so an exception needs this
    // line.
    Schliessen_->setEnabled(true);
    // The flag must drop before Suchbegriff_Change, which otherwise leaves the search button
    // disabled.
    sucht_ = false;
    Suchbegriff_Change();
    platform::plattform().klang->anhalten();
    platform::plattform().zeiger->zuruecksetzen();
    // A close asked for during the search was put off by closeEvent. The timer lets this slot
    // return before the window closes.
    if (schliessenNachSuche_) QTimer::singleShot(0, this, &Nahrungsmittelsuche::Schliessen_Click);
}

// Steps 2 to 7 of a search; the pointer is released and the sound stopped on every way out.
void Nahrungsmittelsuche::suchlauf() {
    klang("snd4.wav", platform::Wiedergabe::Synchron);
    klang("snd3.wav", platform::Wiedergabe::Schleife);
    platform::Zeigerbegrenzung falle(suchbereich());
    const std::string begriff = logik::Suchbegriff(u(Suchbegriff_->text()));
    {
        const QSignalBlocker still(Suchbegriff_);
        Suchbegriff_->setText(q(begriff));
    }
    treffer_.clear();
    Treffer_->clear();
    Untergruppe_->clear();
    // The cancel button takes the focus before the others are disabled; disabling the focused
    // button first would make Qt move the focus elsewhere.
    Abbrechen_->setVisible(true);
    Abbrechen_->setFocus();
    for (QPushButton* b : {Suchen_, Uebernehmen_, Schliessen_}) b->setEnabled(false);
    shell::ShowStatusText(*maske_, 38);
    Trefferzahl_->clear();
    // Areas count from 1, so 0 differs from the first hit's area and the picture is set then.
    // After that it changes only when a hit comes from another area; area 3 has picture 2.
    int bereich = 0;
    auto ergebnis = logik::Nahrungssuche(*daten_, begriff, persoenlich_, [&](const auto& bisher) {
        if (!bisher.empty()) {
            if (bisher.back().bereich != bereich) {
                bereich = bisher.back().bereich;
                Bereichsbild_->setIcon(leistenbild(bereich - 1));
            }
            Trefferzahl_->setText(QStringLiteral("gefunden: %1").arg(bisher.size()));
        }
        // Runs clicks and close requests while the search is on the call stack. Abbrechen_Click
        // and closeEvent set abbrechen_, and the false returned here then asks the search to end.
        QApplication::processEvents();
        return !abbrechen_;
    });
    treffer_ = std::move(ergebnis.treffer);
    // Enabled first, since a disabled button cannot take the focus. The focus has to leave the
    // cancel button, which Suchen_Click hides next.
    Schliessen_->setEnabled(true);
    Schliessen_->setFocus();
    if (ergebnis.abgebrochen) {
        quellenStatus();
    } else if (treffer_.empty()) {
        shell::ShowStatusText(*maske_, 39);
        klang("snd7.wav", platform::Wiedergabe::Synchron);
    } else {
        shell::ShowStatusText(*maske_, 40, std::to_string(treffer_.size()));
        klang("snd5.wav", platform::Wiedergabe::Synchron);
    }
    Trefferzahl_->setText(QStringLiteral("gefunden: %1").arg(treffer_.size()));
}

void Nahrungsmittelsuche::Abbrechen_Click() { abbrechen_ = true; }

// Gives nullptr without a current row or when no hit stands behind the row. The pointer leads into
// treffer_ and is good only until that vector changes.
const logik::Suchtreffer* Nahrungsmittelsuche::gewaehlt() const {
    const int i = Treffer_->currentRow();
    return i >= 0 && static_cast<std::size_t>(i) < treffer_.size() ? &treffer_[static_cast<std::size_t>(i)] : nullptr;
}

void Nahrungsmittelsuche::Treffer_Click() {
    const logik::Suchtreffer* t = gewaehlt();
    if (!t) return;
    Untergruppe_->setText(q(t->gruppe));
    Bereichsbild_->setIcon(leistenbild(t->bereich - 1));
    Uebernehmen_->setEnabled(!sucht_);
}

void Nahrungsmittelsuche::Treffer_DblClick() {
    shell::StandardFehlerpfad({MODUL, "Treffer_DblClick", "", 22, platform::MB_AUSRUF, false}, [this] {
        if (const logik::Suchtreffer* t = gewaehlt())
            Nahrungsmittel_Inhaltsstoffe::zeigen(t->bereich, persoenlich_, t->name, 100, this);
    });
}

void Nahrungsmittelsuche::Uebernehmen_Click() {
    shell::StandardFehlerpfad({MODUL, "Uebernehmen_Click", "", 22, platform::MB_AUSRUF, false}, [this] {
        const logik::Suchtreffer* gefunden = gewaehlt();
        if (!gefunden) return;
        const logik::Suchtreffer t = *gefunden;  // opening the food selection may change the list
        platform::Sanduhr sanduhr;
        // Without a food selection nothing happens. vorwaehlen chooses area, group and food in
        // that order and stops at the first name it does not find.
        if (Nahrung_Auswahl* n = befehle::nahrungsauswahlHolen(this))
            n->nahrungswahl().vorwaehlen(t.bereich, persoenlich_, t.gruppe, t.name);
    });
}

void Nahrungsmittelsuche::Schliessen_Click() {
    maskeSchliessen(this);
}

void Nahrungsmittelsuche::closeEvent(QCloseEvent* e) {
    // A running search ends first: it stops after the current record, and the window closes then.
    if (sucht_) {
        // The ignored event keeps the window while suchlauf is still on the call stack.
        // Suchen_Click reads schliessenNachSuche_ at its end and closes again, this time with
        // sucht_ down, so the event is accepted.
        abbrechen_ = true;
        schliessenNachSuche_ = true;
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace screens
