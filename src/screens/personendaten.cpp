#include "screens/personendaten.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <filesystem>

#include "data/datendatei.h"
#include "data/tagebuch.h"
#include "nutrition/gewicht.h"
#include "screens/hauptfenster.h"
#include "screens/person/personeingabe.h"
#include "screens/person/personendaten_daten.h"
#include "nutrition/sollwerte.h"
#include "screens/feldereignisse.h"
#include "screens/masken.h"
#include "screens/standardwerte.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace screens {
namespace {

Personendaten* offenerBildschirm = nullptr;

// The assessment stays off for the rest of the run once its table failed.
lib::Gewichtsbewertung& bewertung() {
    static lib::Gewichtsbewertung b;
    return b;
}

constexpr int GRAU = 192;

// What the activity levels 1 to 4 stand for, as the picture buttons tell it.
const QString ARBEIT[] = {QStringLiteral("Leichte Tätigkeit"), QStringLiteral("Mittelschwere Tätigkeit"),
                          QStringLiteral("Schwere Tätigkeit"), QStringLiteral("Schwerste Tätigkeit")};

void hintergrund(QLineEdit* feld, int grau) {
    QPalette p = feld->palette();
    p.setColor(QPalette::Base, QColor(grau, grau, grau));
    feld->setPalette(p);
}

// The key of a key press as the filters see it: 8 backspace, 13 Enter, the character for printable
// ASCII, 1 for any other printable character, 0 for keys without a character (arrows, Tab, ...).


std::string getrimmt(const QLineEdit* f) { return std::string(shell::trimmen(u(f->text()))); }

}  // namespace

Personendaten::Personendaten(Art art, QWidget* eltern)
    : QWidget(eltern), erstellmodus_(art != Art::Bearbeiten), ersterStart_(art == Art::ErsterStart) {
    setObjectName(QStringLiteral("Personendaten"));
    setAttribute(Qt::WA_DeleteOnClose);
    aufbauen();
    offenerBildschirm = this;
    Form_Load();
}

Personendaten::~Personendaten() {
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
    delete maske_;
}

Personendaten* Personendaten::offen() { return offenerBildschirm; }

Personendaten::StandardwerteAnzeige& Personendaten::standardwerte() {
    static StandardwerteAnzeige anzeige = [](int taetigkeit, const std::string& geschlecht, int alter,
                                             double gewicht, const std::string& name, QWidget* eltern) {
        Standardwerte::Inhaltsstoffe(taetigkeit, geschlecht, alter, gewicht, name, eltern);
    };
    return anzeige;
}

Personendaten* Personendaten::anzeigen(QMdiArea* flaeche, Art art) {
    auto* p = new Personendaten(art);
    QMdiSubWindow* fenster = unterfensterAnlegen(flaeche, p);
    if (p->ersterStart_)
        fenster->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowMinimizeButtonHint);
    connect(fenster, &QMdiSubWindow::windowStateChanged, p, &Personendaten::Form_Resize);
    fenster->move(0, 0);
    p->erstellText_ = p->erstellmodus_;
    fenster->show();
    p->titelSetzen();
    if (p->erstellmodus_) p->Vorname_->setFocus();
    // Once the first name has had its first focus the field texts take the status line again.
    if (p->Vorname_->hasFocus()) p->erstellText_ = false;
    return p;
}

QMdiSubWindow* Personendaten::unterfenster() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void Personendaten::aufbauen() {
    auto feld = [this](const char* name, const char* platzhalter) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        if (platzhalter) f->setPlaceholderText(QString::fromUtf8(platzhalter));
        hintergrund(f, GRAU);
        return f;
    };
    Vorname_ = feld("Vorname", "Vorname");
    Nachname_ = feld("Nachname", "Nachname");
    Geburtsdatum_ = feld("Geburtsdatum", nullptr);
    Geburtsdatum_->setInputMask(QStringLiteral("99.99.9999;_"));
    Gewicht_ = feld("Gewicht", nullptr);
    Groesse_ = feld("Groesse", nullptr);
    Groesse_->setMaxLength(3);
    SpinGewichtAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinGewicht_Auf"), this);
    SpinGewichtAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinGewicht_Ab"), this);
    SpinGroesseAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinGroesse_Auf"), this);
    SpinGroesseAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinGroesse_Ab"), this);
    GewichtAnzeige_ = new QProgressBar(this);
    GewichtAnzeige_->setObjectName(QStringLiteral("GewichtAnzeige"));
    GewichtAnzeige_->setRange(static_cast<int>(logik::GEWICHT_MIN * 10),
                              static_cast<int>(logik::GEWICHT_MAX * 10));
    GewichtAnzeige_->setTextVisible(false);
    GroesseAnzeige_ = new QProgressBar(this);
    GroesseAnzeige_->setObjectName(QStringLiteral("GroesseAnzeige"));
    GroesseAnzeige_->setRange(logik::GROESSE_MIN, logik::GROESSE_MAX);
    GroesseAnzeige_->setTextVisible(false);

    felderAnmelden();

    connect(Gewicht_, &QLineEdit::textEdited, this, &Personendaten::Gewicht_Change);
    connect(Groesse_, &QLineEdit::textEdited, this, &Personendaten::Groesse_Change);
    connect(Vorname_, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    connect(Nachname_, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    connect(Geburtsdatum_, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    connect(SpinGewichtAuf_, &QToolButton::clicked, this, &Personendaten::SpinGewicht_SpinUp);
    connect(SpinGewichtAb_, &QToolButton::clicked, this, &Personendaten::SpinGewicht_SpinDown);
    connect(SpinGroesseAuf_, &QToolButton::clicked, this, &Personendaten::SpinGroesse_SpinUp);
    connect(SpinGroesseAb_, &QToolButton::clicked, this, &Personendaten::SpinGroesse_SpinDown);

    auto* layout = new QVBoxLayout(this);
    auto* werte = new QGridLayout;
    auto beschriftung = [this, werte](const QString& text, QWidget* feld, int zeile) {
        auto* l = new QLabel(text, this);
        l->setBuddy(feld);
        werte->addWidget(l, zeile, 0);
    };
    beschriftung(QStringLiteral("Vorname"), Vorname_, 0);
    werte->addWidget(Vorname_, 0, 1, 1, 2);
    beschriftung(QStringLiteral("Nachname"), Nachname_, 1);
    werte->addWidget(Nachname_, 1, 1, 1, 2);
    beschriftung(QStringLiteral("Geburtsdatum"), Geburtsdatum_, 2);
    werte->addWidget(Geburtsdatum_, 2, 1);
    beschriftung(QStringLiteral("Gewicht"), Gewicht_, 3);
    werte->addWidget(mitSpin(Gewicht_, SpinGewichtAuf_, SpinGewichtAb_, this), 3, 1);
    werte->addWidget(GewichtAnzeige_, 3, 2);
    beschriftung(QStringLiteral("Größe"), Groesse_, 4);
    werte->addWidget(mitSpin(Groesse_, SpinGroesseAuf_, SpinGroesseAb_, this), 4, 1);
    werte->addWidget(GroesseAnzeige_, 4, 2);
    layout->addLayout(werte);

    auto knopf = [this](const QString& name, int zelle, const QString& tipp) {
        return bildknopf(name, zelle, tipp, true, this);
    };
    auto* geschlecht = new QGroupBox(QStringLiteral("Geschlecht"), this);
    auto* gl = new QGridLayout(geschlecht);
    Geschlecht_ = new QButtonGroup(this);
    Geschlecht_->setObjectName(QStringLiteral("Geschlecht"));
    MaennlichText_ = new QLabel(geschlecht);
    MaennlichText_->setObjectName(QStringLiteral("MaennlichText"));
    WeiblichText_ = new QLabel(geschlecht);
    WeiblichText_->setObjectName(QStringLiteral("WeiblichText"));
    for (QLabel* l : {MaennlichText_, WeiblichText_}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(70);
    }
    Geschlecht_->addButton(knopf(QStringLiteral("Maennlich"), 13, QStringLiteral("männlich")), 0);
    Geschlecht_->addButton(knopf(QStringLiteral("Weiblich"), 14, QStringLiteral("weiblich")), 1);
    gl->addWidget(Geschlecht_->button(0), 0, 0);
    gl->addWidget(MaennlichText_, 0, 1);
    gl->addWidget(Geschlecht_->button(1), 1, 0);
    gl->addWidget(WeiblichText_, 1, 1);
    connect(Geschlecht_, &QButtonGroup::idClicked, this, &Personendaten::Geschlecht_Click);

    auto* arbeit = new QGroupBox(QStringLiteral("Körperliche Arbeit"), this);
    auto* al = new QHBoxLayout(arbeit);
    Arbeit_ = new QButtonGroup(this);
    Arbeit_->setObjectName(QStringLiteral("Arbeit"));
    for (int i = 0; i < 4; ++i) {
        Arbeit_->addButton(knopf(QStringLiteral("Arbeit_%1").arg(i + 1), 15 + i, ARBEIT[i]), i);
        al->addWidget(Arbeit_->button(i));
    }
    connect(Arbeit_, &QButtonGroup::idClicked, this, &Personendaten::Arbeit_Click);
    auto* wahl = new QHBoxLayout;
    wahl->addWidget(geschlecht);
    wahl->addWidget(arbeit);
    layout->addLayout(wahl);

    auto* analyse = new QGroupBox(QStringLiteral("Gewichtsanalyse"), this);
    analyse->setObjectName(QStringLiteral("Gewichtsanalyse"));
    auto* an = new QHBoxLayout(analyse);
    AnalyseBild_ = new QLabel(analyse);
    AnalyseBild_->setObjectName(QStringLiteral("AnalyseBild"));
    AnalyseBild_->setMinimumSize(64, 96);   // the weight-class figures are 64 x 96
    AnalyseText_ = new QLabel(analyse);
    AnalyseText_->setObjectName(QStringLiteral("AnalyseText"));
    AnalyseText_->setWordWrap(true);
    an->addWidget(AnalyseBild_);
    an->addWidget(AnalyseText_, 1);
    layout->addWidget(analyse);

    DGEWerte_ = new QPushButton(QStringLiteral("DGE &Werte"), this);
    DGEWerte_->setObjectName(QStringLiteral("DGEWerte"));
    Speichern_ = new QPushButton(QStringLiteral("S&peichern"), this);
    Speichern_->setObjectName(QStringLiteral("Speichern"));
    Schliessen_ = new QPushButton(QStringLiteral("&Schließen"), this);
    Schliessen_->setObjectName(QStringLiteral("Schliessen"));
    connect(DGEWerte_, &QPushButton::clicked, this, &Personendaten::DGEWerte_Click);
    connect(Speichern_, &QPushButton::clicked, this, &Personendaten::Speichern_Click);
    connect(Schliessen_, &QPushButton::clicked, this, &Personendaten::Schliessen_Click);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(DGEWerte_);
    knoepfe->addStretch(1);
    knoepfe->addWidget(Speichern_);
    knoepfe->addWidget(Schliessen_);
    layout->addLayout(knoepfe);

    Statuszeile_ = screens::statuszeile(this);
    layout->addWidget(Statuszeile_);
    maske_ = new QtMaske(this, Statuszeile_, "Personendaten");

    setTabOrder(Vorname_, Nachname_);
    setTabOrder(Nachname_, Geburtsdatum_);
    setTabOrder(Geburtsdatum_, Gewicht_);
    setTabOrder(Gewicht_, Groesse_);
}

void Personendaten::Form_Load() {
    shell::StandardFehlerpfad(
        {"Form2", "Form_Load", "", erstellmodus_ ? 43 : 22, platform::MB_STOP, erstellmodus_}, [this] {
            const auto& p = shell::global().person;
            if (erstellmodus_) {
                gewichtSetzen(logik::GEWICHT_VORGABE, false);
                groesseSetzen(logik::GROESSE_VORGABE, false);
                if (ersterStart_) {
                    Statuszeile_->setText(QStringLiteral("Erstellen einer neuen Vitanor Datei"));
                    Speichern_->setText(QStringLiteral("&Datei erstellen"));
                    Schliessen_->setEnabled(false);
                } else {
                    Statuszeile_->setText(QStringLiteral("Eine neue Vitanor Datei erstellen."));
                    Speichern_->setText(QStringLiteral("Datei erstellen"));
                }
                return;
            }
            Vorname_->setText(q(p.Vorname));
            Nachname_->setText(q(p.Nachname));
            Geburtsdatum_->setText(q(p.Geburtsdatum));
            gewichtSetzen(p.Gewicht, false);
            groesseSetzen(p.Groesse > 0 ? p.Groesse : logik::GROESSE_VORGABE, false);
            if (p.Geschlecht == "1" || p.Geschlecht == "2") {
                Geschlecht_->button(p.Geschlecht == "1" ? 0 : 1)->setChecked(true);
                (p.Geschlecht == "1" ? MaennlichText_ : WeiblichText_)
                    ->setText(p.Geschlecht == "1" ? QStringLiteral("männlich") : QStringLiteral("weiblich"));
            }
            const int a = static_cast<int>(shell::FuehrendeZahl(p.KoerperlicheArbeit));
            if (a >= 1 && a <= 4) Arbeit_->button(a - 1)->setChecked(true);
            GewichtBerechnen();
        });
    geaendert_ = false;
}

void Personendaten::titelSetzen() {
    QMdiSubWindow* f = unterfenster();
    const bool minimiert = f && f->isMinimized();
    const auto& p = shell::global().person;
    const QString titel = minimiert || erstellmodus_ ? QStringLiteral("Personendaten")
                                                     : QStringLiteral("Personendaten für ") + q(p.Vorname) +
                                                           QStringLiteral(" ") + q(p.Nachname);
    setWindowTitle(titel);
    if (f) f->setWindowTitle(titel);
}

void Personendaten::Form_Resize() {
    QMdiSubWindow* f = unterfenster();
    if (!f) return;
    if (f->isMinimized() && ersterStart_ && erstellmodus_) {
        if (minimiertGemeldet_) return;
        minimiertGemeldet_ = true;
        shell::AskMessage(30, platform::MB_INFORMATION);
        f->showNormal();
        minimiertGemeldet_ = false;
        return;
    }
    titelSetzen();
}

void Personendaten::felderAnmelden() {
    auto an = [this](QLineEdit* feld, void (Personendaten::*fokus)(), void (Personendaten::*verlassen)(),
                     void (Personendaten::*taste)(int&)) {
        Feldereignisse::Regeln r;
        r.fokus = [this, fokus] { (this->*fokus)(); };
        r.verlassen = [this, verlassen] { (this->*verlassen)(); };
        if (taste) r.taste = [this, taste](int& k) { (this->*taste)(k); };
        // The field the user was going to looks as before he entered it.
        r.uebergangen = [this, feld] {
            hintergrund(feld, GRAU);
            if (feld == Gewicht_) Gewicht_->setText(q(logik::GewichtMaske(logik::GewichtKlemmen(gewicht()))));
        };
        ereignisse_.an(feld, std::move(r));
    };
    an(Vorname_, &Personendaten::Vorname_GotFocus, &Personendaten::Vorname_LostFocus, nullptr);
    an(Nachname_, &Personendaten::Nachname_GotFocus, &Personendaten::Nachname_LostFocus, nullptr);
    an(Geburtsdatum_, &Personendaten::Geburtsdatum_GotFocus, &Personendaten::Geburtsdatum_LostFocus,
       &Personendaten::Geburtsdatum_KeyPress);
    an(Gewicht_, &Personendaten::Gewicht_GotFocus, &Personendaten::Gewicht_LostFocus,
       &Personendaten::Gewicht_KeyPress);
    an(Groesse_, &Personendaten::Groesse_GotFocus, &Personendaten::Groesse_LostFocus,
       &Personendaten::Groesse_KeyPress);
}

void Personendaten::feldBetreten(QLineEdit* feld, int status) {
    hintergrund(feld, 255);
    QMetaObject::invokeMethod(feld, &QLineEdit::selectAll, Qt::QueuedConnection);
    // The creation text stays readable while the first name takes the focus on opening.
    if (erstellText_) {
        erstellText_ = false;
        return;
    }
    shell::ShowStatusText(*maske_, status);
}

void Personendaten::feldVerlassen(QLineEdit* feld) {
    hintergrund(feld, GRAU);
    shell::ShowStatusText(*maske_, 1);
}

void Personendaten::Vorname_GotFocus() { feldBetreten(Vorname_, 19); }

void Personendaten::Vorname_LostFocus() {
    feldVerlassen(Vorname_);
    if (getrimmt(Vorname_).empty() && QApplication::focusWidget() != Schliessen_) ereignisse_.zurueck(Vorname_);
}

void Personendaten::Nachname_GotFocus() { feldBetreten(Nachname_, 20); }
void Personendaten::Nachname_LostFocus() { feldVerlassen(Nachname_); }

void Personendaten::Geburtsdatum_GotFocus() { feldBetreten(Geburtsdatum_, 15); }

void Personendaten::Geburtsdatum_LostFocus() {
    feldVerlassen(Geburtsdatum_);
    if (!logik::GeburtsdatumGueltig(u(Geburtsdatum_->text()), platform::plattform().uhr->heute()) &&
        QApplication::focusWidget() == Schliessen_) {
        Schliessen_Click();
        return;
    }
    if (geburtsdatumPruefen()) GewichtBerechnen();
}

void Personendaten::Geburtsdatum_KeyPress(int& KeyAscii) {
    if (!logik::DatumTasteErlaubt(static_cast<char>(KeyAscii == 8 ? '\b' : KeyAscii))) KeyAscii = 0;
}

bool Personendaten::geburtsdatumPruefen() {
    if (logik::GeburtsdatumGueltig(u(Geburtsdatum_->text()), platform::plattform().uhr->heute())) return true;
    ereignisse_.still([] { shell::ShowErrorMessage(platform::MB_INFORMATION, 19); });
    ereignisse_.zurueck(Geburtsdatum_);
    // After the field took the focus back, whose help text would otherwise stand there.
    shell::ShowStatusText(*maske_, 16);
    return false;
}

void Personendaten::Gewicht_GotFocus() {
    Gewicht_->setText(q(std::string(shell::trimmen(u(Gewicht_->text())))));
    feldBetreten(Gewicht_, 14);
}

void Personendaten::Gewicht_LostFocus() {
    feldVerlassen(Gewicht_);
    gewichtSetzen(gewicht(), false);
    GewichtBerechnen();
}

void Personendaten::Gewicht_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) return;
    if (!logik::PersonGewichtTasteErlaubt(taste(Gewicht_, KeyAscii))) KeyAscii = 0;
}

void Personendaten::Gewicht_Change() {
    geaendert_ = true;
    GewichtAnzeige_->setValue(static_cast<int>(std::lround(logik::GewichtKlemmen(gewicht()) * 10)));
}

void Personendaten::SpinGewicht_SpinUp() {
    gewichtSetzen(gewicht() + 0.1, true);
    GewichtBerechnen();
}

void Personendaten::SpinGewicht_SpinDown() {
    gewichtSetzen(gewicht() - 0.1, true);
    GewichtBerechnen();
}

void Personendaten::Groesse_GotFocus() { feldBetreten(Groesse_, 18); }

void Personendaten::Groesse_LostFocus() {
    feldVerlassen(Groesse_);
    groesseSetzen(groesse(), false);
    GewichtBerechnen();
}

void Personendaten::Groesse_KeyPress(int& KeyAscii) {
    if (!logik::GroesseTasteErlaubt(static_cast<char>(KeyAscii == 8 ? '\b' : KeyAscii))) KeyAscii = 0;
}

void Personendaten::Groesse_Change() {
    geaendert_ = true;
    GroesseAnzeige_->setValue(logik::GroesseKlemmen(groesse()));
    GewichtBerechnen();
}

void Personendaten::SpinGroesse_SpinUp() { groesseSetzen(groesse() + 1, true); }
void Personendaten::SpinGroesse_SpinDown() { groesseSetzen(groesse() - 1, true); }

void Personendaten::gewichtSetzen(double kg, bool geaendert) {
    const double g = logik::GewichtKlemmen(std::round(kg * 10) / 10);
    Gewicht_->setText(q(Gewicht_->hasFocus() ? std::string(shell::trimmen(logik::GewichtMaske(g)))
                                             : logik::GewichtMaske(g)));
    GewichtAnzeige_->setValue(static_cast<int>(std::lround(g * 10)));
    if (geaendert) geaendert_ = true;
}

void Personendaten::groesseSetzen(int cm, bool geaendert) {
    const int g = logik::GroesseKlemmen(cm);
    Groesse_->setText(QString::number(g));
    GroesseAnzeige_->setValue(g);
    if (geaendert) {
        geaendert_ = true;
        GewichtBerechnen();
    }
}

double Personendaten::gewicht() const { return logik::ZahlMitKomma(u(Gewicht_->text())); }
int Personendaten::groesse() const { return Groesse_->text().trimmed().toInt(); }

std::string Personendaten::geschlecht() const {
    const int id = Geschlecht_->checkedId();
    return id == 0 ? "1" : id == 1 ? "2" : "";
}

std::string Personendaten::arbeit() const {
    const int id = Arbeit_->checkedId();
    return id >= 0 ? std::to_string(id + 1) : "";
}

void Personendaten::Geschlecht_Click(int index) {
    MaennlichText_->setText(index == 0 ? QStringLiteral("männlich") : QString());
    WeiblichText_->setText(index == 1 ? QStringLiteral("weiblich") : QString());
    GewichtBerechnen();
    geaendert_ = true;
}

void Personendaten::Arbeit_Click(int) { geaendert_ = true; }

void Personendaten::GewichtBerechnen() {
    const int cm = groesse();
    // A height typed half-way (a "1" on the way to 170) is no height to assess.
    if (cm < logik::GROESSE_MIN || cm > logik::GROESSE_MAX) return;
    const std::string g = geschlecht();
    if (g.empty()) return;
    const auto& person = shell::global().person;
    const auto alter =
        lib::AlterFuerBewertung(u(Geburtsdatum_->text()), erstellmodus_ ? std::string{} : person.Geburtsdatum,
                                platform::plattform().uhr->heute());
    if (!alter) return;
    const auto b = bewertung().berechne(logik::GewichtKlemmen(gewicht()), cm, *alter, g == "1" ? 'M' : 'W',
                                        shell::global().gewichtssystem == shell::Gewichtssystem::BROCA,
                                        logik::personendatenDaten().normalgewichte());
    if (!b) return;
    AnalyseText_->setText(q(b->urteil));
    AnalyseBild_->setPixmap(QPixmap(q(shell::global().unterProgramm(shell::VERZ_BILDER, b->bild))));
    AnalyseBild_->setProperty("bild", q(b->bild));
}

void Personendaten::DGEWerte_Click() {
    shell::StandardFehlerpfad({"Form2", "DGEWerte_Click", "", 22, platform::MB_AUSRUF, false}, [this] {
        const std::string datum = u(Geburtsdatum_->text());
        if (!lib::PersonFuerStandardwerte(arbeit(), geschlecht(), datum)) return;
        const auto zahl = logik::VerwaltbaresDatum(datum);
        if (!zahl) {
            Geburtsdatum_->setFocus();
            Statuszeile_->setText(QStringLiteral("Bitte geben Sie Ihr richtiges Geburtsdatum ein!"));
            return;
        }
        platform::Sanduhr sanduhr;
        const int alter = lib::Lebensalter(db::DatumAusTageszahl(*zahl), platform::plattform().uhr->heute());
        std::string name = getrimmt(Vorname_) + " " + getrimmt(Nachname_);
        if (name == " ") name.clear();
        if (standardwerte())
            standardwerte()(std::stoi(arbeit()), geschlecht(), alter, logik::GewichtKlemmen(gewicht()), name,
                            this);
    });
}

void Personendaten::Speichern_Click() { speichern(); }

bool Personendaten::speichern() {
    auto& g = shell::global();
    try {
        platform::Sanduhr sanduhr;
        if (!geburtsdatumPruefen()) return false;
        if (getrimmt(Vorname_).empty()) {
            Vorname_->setFocus();
            return false;
        }
        if (geschlecht().empty()) {
            shell::AskMessage(3, platform::MB_FRAGE);
            Geburtsdatum_->setFocus();
            return false;
        }
        if (arbeit().empty()) {
            shell::AskMessage(4, platform::MB_FRAGE);
            Geburtsdatum_->setFocus();
            return false;
        }

        const db::Personendaten werte{getrimmt(Vorname_),
                                      getrimmt(Nachname_),
                                      u(Geburtsdatum_->text()),
                                      logik::GewichtProfiltext(logik::GewichtKlemmen(gewicht())),
                                      std::to_string(logik::GroesseKlemmen(groesse())),
                                      geschlecht(),
                                      arbeit()};
        std::string pfad;
        if (erstellmodus_) {
            const auto wahl =
                platform::plattform().dateiDialog->speichernUnter({"Speichern unter", "FOD (*.FOD)", "", ""});
            if (!wahl || wahl->empty()) return false;
            pfad = *wahl;
            if (QFileInfo(q(pfad)).suffix().isEmpty()) pfad += ".FOD";
            // Legend entries and the automatic's reference values of a replaced file survive it.
            std::vector<std::array<std::string, 3>> bleibt;
            if (std::filesystem::exists(pfad)) {
                for (int i = 0; i < 8; ++i)
                    bleibt.push_back({"Standard-Legende", shell::legendenSchluessel(i), ""});
                bleibt.push_back({"Sollwerte", "Automatik Datum", ""});
                bleibt.push_back({"Sollwerte", "Kalorien", ""});
                for (auto& [sektion, schluessel, wert] : bleibt) {
                    shell::ReadProfileString(sektion, schluessel, "", wert, pfad);
                    wert = shell::StripNull(wert);
                }
            }
            // Diary name, tables, personal database, file counter, the file and "Aktuelle Datei".
            if (!logik::personendatenDaten().neueDatendatei(*maske_, pfad, werte)) return false;
            for (const auto& [sektion, schluessel, wert] : bleibt)
                if (!wert.empty()) shell::WriteProfileString(sektion, schluessel, wert, pfad);
            g.Dateizaehler =
                static_cast<std::int16_t>(shell::ReadProfileInt("Datenbanken", "Anzahl", 1, g.ini()));
            g.menue.setzeErsterStart(false);
            g.hauptfenster().hintergrundZeigen();   // the first file is there: the desk gets its picture
        }

        auto& p = g.person;
        p.Vorname = werte.Vorname;
        p.Nachname = werte.Nachname;
        p.Name = werte.Vorname + " " + werte.Nachname;
        p.Geburtsdatum = werte.Geburtsdatum;
        p.Gewicht = logik::GewichtKlemmen(gewicht());
        p.Groesse = logik::GroesseKlemmen(groesse());
        p.Geschlecht = werte.Geschlecht;
        p.KoerperlicheArbeit = werte.KoerperlicheArbeit;

        if (erstellmodus_) {
            const std::string name = u(QFileInfo(q(pfad)).fileName());
            g.vorgaben.Kalorienautomatik = false;
            g.menue.setzeHaken("mnu_kal", false);
            g.Dateipfad = pfad;
            g.Datei = name;
            std::string persDb;
            shell::ReadProfileString("Datenbank", "PersDB", "", persDb, pfad);
            g.vorgaben.PersDB = shell::StripNull(persDb);
            if (g.Dateizaehler > shell::MAX_DATEIEN) g.menue.setzeAktiv("mnu_neu", false);
            g.hauptfenster().setzeTitel(shell::fenstertitel(name));
            g.vorgaben.quelle = shell::Nahrungsquelle::Standard;
            g.menue.setzeNahrungsquelle(shell::Nahrungsquelle::Standard, true);
            shell::PersonendateiSchreiben("Datenbank", "Aktuell", "0");
            if (const auto& fuellen = shell::startHooks().daten.persDbKatalogFuellen)
                fuellen(g.vorgaben.PersDB);
        } else {
            shell::PersonendateiSchreiben("Personendaten", "Vorname", werte.Vorname);
            shell::PersonendateiSchreiben("Personendaten", "Nachname", werte.Nachname);
            shell::PersonendateiSchreiben("Personendaten", "Geburtsdatum", werte.Geburtsdatum);
            shell::PersonendateiSchreiben("Personendaten", "Gewicht", werte.Gewicht);
            shell::PersonendateiSchreiben("Personendaten", "Größe", werte.Groesse);
            shell::PersonendateiSchreiben("Personendaten", "Geschlecht", werte.Geschlecht);
            shell::PersonendateiSchreiben("Personendaten", "Körperliche Arbeit", werte.KoerperlicheArbeit);
        }
        if (const auto& berechnen = shell::startHooks().ernaehrung.sollwerteBerechnen) berechnen();

        erstellmodusVerlassen();
        return true;
    } catch (const shell::Laufzeitfehler& f) {
        platform::plattform().zeiger->zuruecksetzen();
        if (f.profil() == shell::Profilbezug::Einstellungsdatei) {
            shell::ShowErrorMessage(platform::MB_AUSRUF, 20);
        } else if (f.profil() == shell::Profilbezug::Personendatei) {
            shell::ShowErrorMessage(platform::MB_AUSRUF, 26);
        } else if (f.nummer() == 5 || f.nummer() == shell::UNGUELTIGES_DATUM) {
            shell::ShowErrorMessage(platform::MB_AUSRUF, 19);
            Geburtsdatum_->setFocus();
            shell::ShowStatusText(*maske_, 16);
        } else if (f.nummer() == 61) {
            shell::ShowErrorMessage(platform::MB_STOP, 15);
        } else if (f.nummer() == shell::AlreadyReported) {
            shell::LogFile("Form2", "Speichern_click", "", f.nummer());
            shell::ShowErrorMessage(platform::MB_AUSRUF, 48);
        } else {
            shell::LogFile("Form2", "Speichern_Click", "", f.nummer());
            shell::ShowErrorMessage(platform::MB_STOP, 18);
            shell::global().hauptfenster().beenden();
        }
    } catch (const shell::ProgrammEnde&) {
    } catch (const std::exception&) {
        platform::plattform().zeiger->zuruecksetzen();
        shell::LogFile("Form2", "Speichern_Click", "", 0);
        shell::ShowErrorMessage(platform::MB_STOP, 18);
        shell::global().hauptfenster().beenden();
    }
    return false;
}

void Personendaten::erstellmodusVerlassen() {
    auto& g = shell::global();
    erstellmodus_ = false;
    ersterStart_ = false;
    Schliessen_->setEnabled(true);
    Speichern_->setText(QStringLiteral("Speichern"));
    if (QMdiSubWindow* f = unterfenster()) {
        f->setWindowFlags(Qt::SubWindow);
        f->show();
    }
    titelSetzen();
    geaendert_ = false;
    if (g.ohneDatei) shell::setzeOhneDatei(false);
    shell::ShowStatusText(*maske_, 1);
}

void Personendaten::zeigeGewicht(double kg) { gewichtSetzen(kg, false); }

void Personendaten::Schliessen_Click() {
    if (QMdiSubWindow* f = unterfenster())
        f->close();
    else
        close();
}

void Personendaten::closeEvent(QCloseEvent* e) {
    // The current file went away: the screen closes without its save question.
    auto* haupt = qobject_cast<Hauptfenster*>(window());
    if (haupt && haupt->verwerfen()) geaendert_ = false;
    if (ersterStart_ && erstellmodus_) {
        e->ignore();
        return;
    }
    // A save that did not complete keeps the screen open, so the entries are not lost.
    if (geaendert_ &&
        shell::AskMessage(1, platform::MB_FRAGE | platform::MB_JANEIN, "Personendaten:") == platform::ID_JA &&
        !speichern()) {
        e->ignore();
        return;
    }
    auto& g = shell::global();
    g.menue.setzeAktiv("mnu_personen", true);
    g.offen.geschlossen(shell::Bildschirm::Personendaten);
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
    e->accept();
}

}  // namespace screens
