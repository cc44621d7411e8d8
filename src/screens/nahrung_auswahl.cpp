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
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "data/nahrungsmittel.h"
#include "nutrition/gewicht.h"
#include "screens/hauptfenster.h"
#include "screens/tagebuch/tagesliste.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/nahrungswahl/nahrungswahl.h"
#include "screens/tagebuch/tagesgewicht.h"
#include "screens/nahrungswahl/inhalt.h"
#include "screens/masken.h"
#include "screens/personendaten.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace screens {

// The weight picture with the weight curve drawn over it in the chart's own pixels.
class Gewichtsbild : public QWidget {
public:
    explicit Gewichtsbild(QWidget* eltern) : QWidget(eltern) {
        setObjectName(QStringLiteral("Gewichtsentwicklung"));
        setMinimumSize(255, 58);
    }
    void bildLaden() {
        bild_ = QPixmap(q(shell::global().unterProgramm("bmp", "gewicht.bmp")));
        update();
    }
    void setzeKurve(std::optional<lib::Gewichtskurve> k) {
        kurve_ = std::move(k);
        update();
    }
    const std::optional<lib::Gewichtskurve>& kurve() const { return kurve_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter maler(this);
        // The picture keeps its proportions, so the scale labels are not stretched.
        const double mass = std::min(static_cast<double>(width()) / BREITE,
                                     static_cast<double>(height()) / HOEHE);
        const QSize groesse(qRound(BREITE * mass), qRound(HOEHE * mass));
        const QRect ziel(QPoint(0, (height() - groesse.height()) / 2), groesse);
        if (!bild_.isNull()) maler.drawPixmap(ziel, bild_);
        if (!kurve_) return;
        // In chart pixels: small enough that a three-digit weight fits left of the axis.
        QFont schrift = maler.font();
        schrift.setPixelSize(SCHRIFT);
        maler.setFont(schrift);
        QtZeichenflaeche flaeche(maler, ziel, BREITE, HOEHE);
        lib::ZeichneGewichtskurve(*kurve_, flaeche);
    }

private:
    static constexpr int BREITE = 255;
    static constexpr int HOEHE = 56;
    static constexpr int SCHRIFT = 9;
    QPixmap bild_;
    std::optional<lib::Gewichtskurve> kurve_;
};

namespace {

Nahrung_Auswahl* offenerBildschirm = nullptr;

constexpr const char* BEREICHSNAMEN[] = {
    "Fisch",    "Fleisch",     "Milchprodukte",  "Nudeln und Soßen", "Gemüse", "Obst", "Brot und Mehlspeisen",
    "Getränke", "Süßigkeiten", "Fertiggerichte", "Gerichte"};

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

// The screen as the data routines see it: the chosen food, grams per unit ("Menge"), count ("Anzahl")
// and unit name ("Einheit") under the data layer's field names.
class AuswahlMaske final : public platform::Maske {
public:
    AuswahlMaske(QLabel* status, QListWidget* nahrung, QLineEdit* anzahl, QLineEdit* gramm, QLabel* einheit)
        : status_(status), nahrung_(nahrung), anzahl_(anzahl), gramm_(gramm), einheit_(einheit) {}
    std::string tag() const override { return "Nahrung_Auswahl"; }
    void statuszeile(const std::string& text) override {
        status_->setText(q(text));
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
    void setzeFeld(const std::string& name, const std::string& wert) override {
        const QString t = q(std::string(shell::trimmen(wert)));
        if (name == db::FELD_MENGE) gramm_->setText(t);
        if (name == db::FELD_ANZAHL) anzahl_->setText(t);
        if (name == db::FELD_EINHEIT) einheit_->setText(t);
    }

private:
    QLabel* status_;
    QListWidget* nahrung_;
    QLineEdit* anzahl_;
    QLineEdit* gramm_;
    QLabel* einheit_;
};

// A pressed picture toggle button must be told apart from the others at a glance.
const QString GEDRUECKT = QStringLiteral("QToolButton:checked { background-color: rgb(160, 190, 220); }");







}  // namespace

Nahrung_Auswahl::Nahrung_Auswahl(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("Nahrung_Auswahl"));
    setAttribute(Qt::WA_DeleteOnClose);
    liste_.kapazitaet = logik::AUSWAHL_KAPAZITAET;
    aufbauen();
    offenerBildschirm = this;
    setzeNahrungsauswahl(this);
    Form_Load();
}

Nahrung_Auswahl::~Nahrung_Auswahl() {
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
    if (nahrungsauswahl() == this) setzeNahrungsauswahl(nullptr);
}

Nahrung_Auswahl* Nahrung_Auswahl::offen() { return offenerBildschirm; }

Nahrung_Auswahl* Nahrung_Auswahl::anzeigen(QMdiArea* flaeche) {
    auto* n = new Nahrung_Auswahl;
    QMdiSubWindow* fenster = flaeche->addSubWindow(n);
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    connect(fenster, &QMdiSubWindow::windowStateChanged, n, &Nahrung_Auswahl::Form_Resize);
    connect(fenster, &QMdiSubWindow::aboutToActivate, n, &Nahrung_Auswahl::Form_Activate);
    connect(fenster, &QMdiSubWindow::windowStateChanged, n, &Nahrung_Auswahl::Unterfenster_StateChanged);
    fenster->move(0, 0);
    fenster->show();
    n->Form_Resize();
    return n;
}

QMdiSubWindow* Nahrung_Auswahl::unterfenster() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void Nahrung_Auswahl::ausfuehren(const char* prozedur, const std::function<void()>& rumpf) {
    shell::StandardFehlerpfad({"FORM1", prozedur, "", 22, platform::MB_AUSRUF, false}, rumpf);
}

void Nahrung_Auswahl::aufbauen() {
    auto feld = [this](const char* name, int laenge) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        if (laenge > 0) f->setMaxLength(laenge);
        f->installEventFilter(this);
        return f;
    };
    auto* layout = new QVBoxLayout(this);

    // Top bar: areas, source, print, date, meal.
    auto* oben = new QHBoxLayout;
    Bereich_ = new QButtonGroup(this);
    Bereich_->setObjectName(QStringLiteral("Bereich"));
    for (int k = 0; k <= 10; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Bereich_%1").arg(k));
        b->setCheckable(true);
        b->setStyleSheet(GEDRUECKT);
        b->setIcon(leistenbild(k));
        b->setIconSize(QSize(23, 23));
        b->setToolTip(QString::fromUtf8(BEREICHSNAMEN[k]));
        Bereich_->addButton(b, k);
        oben->addWidget(b);
    }
    connect(Bereich_, &QButtonGroup::idClicked, this, &Nahrung_Auswahl::Bereich_Click);
    Quelle_ = new QToolButton(this);
    Quelle_->setObjectName(QStringLiteral("Quelle"));
    Quelle_->setCheckable(true);
    Quelle_->setStyleSheet(GEDRUECKT);
    Quelle_->setIcon(leistenbild(11));
    Quelle_->setIconSize(QSize(23, 23));
    connect(Quelle_, &QToolButton::clicked, this, &Nahrung_Auswahl::Quelle_Click);
    Drucken_ = new QToolButton(this);
    Drucken_->setObjectName(QStringLiteral("Drucken"));
    Drucken_->setIcon(leistenbild(12));
    Drucken_->setIconSize(QSize(23, 23));
    connect(Drucken_, &QToolButton::clicked, this, &Nahrung_Auswahl::Drucken_Click);
    Drucken_->setEnabled(false);   // until printing exists
    oben->addWidget(Quelle_);
    oben->addWidget(Drucken_);
    oben->addStretch(1);
    Datum_ = feld("Datum", 0);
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

    // Groups, foods with amounts, day list.
    auto* mitte = new QHBoxLayout;
    auto* gruppenBox = new QGroupBox(QStringLiteral("Nahrungsmittelgruppen"), this);
    auto* gl = new QVBoxLayout(gruppenBox);
    Gruppen_ = new QListWidget(gruppenBox);
    Gruppen_->setObjectName(QStringLiteral("Gruppen"));
    gl->addWidget(Gruppen_);
    connect(Gruppen_, &QListWidget::itemClicked, this, &Nahrung_Auswahl::Gruppen_Click);
    mitte->addWidget(gruppenBox, 2);

    auto* nahrungBox = new QGroupBox(QStringLiteral("Nahrungsmittel"), this);
    auto* nl = new QVBoxLayout(nahrungBox);
    Nahrungsmittel_ = new QListWidget(nahrungBox);
    Nahrungsmittel_->setObjectName(QStringLiteral("Nahrungsmittel"));
    Nahrungsmittel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    nl->addWidget(Nahrungsmittel_);
    connect(Nahrungsmittel_, &QListWidget::itemClicked, this, &Nahrung_Auswahl::Nahrungsmittel_Click);
    connect(Nahrungsmittel_, &QListWidget::itemDoubleClicked, this,
            &Nahrung_Auswahl::Nahrungsmittel_DblClick);
    Menge_ = feld("Menge", 2);
    Einheit_ = feld("Einheit", 4);
    Menge_->setText(QStringLiteral("1"));
    Einheit_->setText(QStringLiteral("100"));
    SpinMengeAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinMenge_Auf"), this);
    SpinMengeAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinMenge_Ab"), this);
    SpinEinheitAuf_ = spinKnopf(Qt::UpArrow, QStringLiteral("SpinEinheit_Auf"), this);
    SpinEinheitAb_ = spinKnopf(Qt::DownArrow, QStringLiteral("SpinEinheit_Ab"), this);
    connect(SpinMengeAuf_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinMenge_SpinUp);
    connect(SpinMengeAb_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinMenge_SpinDown);
    connect(SpinEinheitAuf_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinEinheit_SpinUp);
    connect(SpinEinheitAb_, &QToolButton::clicked, this, &Nahrung_Auswahl::SpinEinheit_SpinDown);
    auto* mengen = new QHBoxLayout;
    auto* mengeText = new QLabel(QStringLiteral("&Menge"), nahrungBox);
    mengeText->setBuddy(Menge_);
    mengen->addWidget(mengeText);
    mengen->addWidget(mitSpin(Menge_, SpinMengeAuf_, SpinMengeAb_, nahrungBox));
    mengen->addWidget(mitSpin(Einheit_, SpinEinheitAuf_, SpinEinheitAb_, nahrungBox));
    mengen->addWidget(new QLabel(QStringLiteral("g/Einheit"), nahrungBox));
    Einheitname_ = new QLabel(nahrungBox);
    Einheitname_->setObjectName(QStringLiteral("Einheitname"));
    mengen->addWidget(Einheitname_);
    nl->addLayout(mengen);
    Einfuegen_ = new QPushButton(QStringLiteral("&Einfügen -->"), nahrungBox);
    Einfuegen_->setObjectName(QStringLiteral("Einfuegen"));
    Einfuegen_->setEnabled(false);
    connect(Einfuegen_, &QPushButton::clicked, this, &Nahrung_Auswahl::Einfuegen_Click);
    nl->addWidget(Einfuegen_);
    mitte->addWidget(nahrungBox, 3);

    Nahrungsliste_ = new QGroupBox(QStringLiteral("Nahrungsliste"), this);
    Nahrungsliste_->setObjectName(QStringLiteral("Nahrungsliste"));
    auto* tl = new QVBoxLayout(Nahrungsliste_);
    Tagesliste_ = new QListWidget(Nahrungsliste_);
    Tagesliste_->setObjectName(QStringLiteral("Tagesliste"));
    Tagesliste_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont fest(QStringLiteral("Courier New"));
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
    Bemerkung_->installEventFilter(this);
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

    Statuszeile_ = new QLabel(this);
    Statuszeile_->setObjectName(QStringLiteral("Statuszeile"));
    Statuszeile_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Statuszeile_->setMinimumHeight(20);
    layout->addWidget(Statuszeile_);
    maske_ = std::make_unique<AuswahlMaske>(Statuszeile_, Nahrungsmittel_, Menge_, Einheit_, Einheitname_);

    felder_[Datum_] = {nullptr, &Nahrung_Auswahl::Datum_LostFocus, &Nahrung_Auswahl::Datum_KeyPress};
    felder_[Menge_] = {&Nahrung_Auswahl::Menge_GotFocus, &Nahrung_Auswahl::Menge_LostFocus,
                       &Nahrung_Auswahl::Menge_KeyPress};
    felder_[Einheit_] = {&Nahrung_Auswahl::Einheit_GotFocus, &Nahrung_Auswahl::Einheit_LostFocus,
                         &Nahrung_Auswahl::Einheit_KeyPress};
    felder_[Gewicht_] = {&Nahrung_Auswahl::Gewicht_GotFocus, &Nahrung_Auswahl::Gewicht_LostFocus,
                         &Nahrung_Auswahl::Gewicht_KeyPress};
    connect(Mahlzeit_, &QComboBox::currentIndexChanged, this, &Nahrung_Auswahl::Mahlzeit_Click);
}

void Nahrung_Auswahl::Form_Load() {
    ausfuehren("Form_Load", [this] {
        platform::Sanduhr sanduhr;
        auto& g = shell::global();
        liste_.eintraege.clear();
        for (QListWidget* l : {Gruppen_, Nahrungsmittel_, Tagesliste_}) listenfarbeAnwenden(l);
        persoenlich_ = g.vorgaben.quelle == shell::Nahrungsquelle::Persoenlich;
        Quelle_->setChecked(persoenlich_);
        datum_ = db::DatumText(db::Tageszahl(platform::plattform().uhr->heute()));
        Datum_->setText(q(datum_));
        {
            const QSignalBlocker still(Mahlzeit_);
            Mahlzeit_->clear();
            for (std::string_view m : shell::MAHLZEITEN) Mahlzeit_->addItem(q(std::string(m)));
            Mahlzeit_->setCurrentIndex(0);
        }
        panelTitel();
        Gewichtsentwicklung_->bildLaden();
        tagLaden(tageszahl());
        geaendert_ = false;
        quellenStatus();
    });
}

void Nahrung_Auswahl::quellenStatus() {
    QPalette p = Statuszeile_->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    Statuszeile_->setPalette(p);
    if (persoenlich_) {
        shell::ShowStatusText(*maske_, 41, logik::auswahlDaten().persoenlicheDatenbank());
    } else {
        shell::ShowStatusText(*maske_, 1);
    }
}

void Nahrung_Auswahl::Form_Activate() {
    bool schliessen = false;
    const bool ok =
        shell::StandardFehlerpfad({"FORM1", "Form_Activate", "", 21, platform::MB_AUSRUF, false}, [&] {
            if (schliessenAngefordert_) {
                schliessen = true;
                return;
            }
            auto& g = shell::global();
            g.menue.setzeAktiv("mnu_kop", Tagesliste_->count() > 0);
            g.menue.setzeAktiv("mnu_einfueg", g.kopierpuffer.gefuellt());
            QMdiSubWindow* f = unterfenster();
            if (!f || !f->isMinimized()) gewichtskurve();
            quellenStatus();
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
    if (alt.testFlag(Qt::WindowActive) && !neu.testFlag(Qt::WindowActive)) Form_Deactivate();
}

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
    const int code = g.vorgaben.GewichtZeitraum >= 1 ? static_cast<int>(g.vorgaben.GewichtZeitraum) : 1;
    OhneZeichnen ohne;
    auto kurve = verlauf().Gewichts_Werte(code, g.vorgaben.GewichtAbDatum, g.person.Gewicht,
                                          logik::auswahlDaten().gewichte(), ohne);
    Gewichtstitel_->setText(kurve ? q(kurve->titel) : QString());
    Gewichtsentwicklung_->setzeKurve(std::move(kurve));
}

std::string Nahrung_Auswahl::mahlzeitcode() const { return logik::Mahlzeitcode(u(Mahlzeit_->currentText())); }

std::int32_t Nahrung_Auswahl::tageszahl() const {
    return logik::VerwaltbaresDatum(datum_).value_or(db::Tageszahl(platform::plattform().uhr->heute()));
}

void Nahrung_Auswahl::Bereich_Click(int index) {
    ausfuehren("Bereich_Click", [this, index] {
        bereich_ = index + 1;
        Nahrungsmittel_->clear();
        Gruppen_->clear();
        Einfuegen_->setEnabled(false);
        const bool gericht = bereich_ == shell::KombinationBereich;
        for (QWidget* w : std::initializer_list<QWidget*>{Menge_, Einheit_, SpinMengeAuf_, SpinMengeAb_,
                                                          SpinEinheitAuf_, SpinEinheitAb_})
            w->setEnabled(!gericht);
        QtListe gruppen(Gruppen_);
        logik::auswahlDaten().gruppen(*maske_, gruppen, bereich_, !gericht && persoenlich_);
        Gruppen_->setFocus();
    });
}

void Nahrung_Auswahl::Quelle_Click() {
    persoenlich_ = Quelle_->isChecked();
    quellenStatus();
    if (QAbstractButton* b = Bereich_->checkedButton()) {
        Bereich_->setExclusive(false);
        b->setChecked(false);
        Bereich_->setExclusive(true);
    }
}

void Nahrung_Auswahl::Drucken_Click() {
    // Printing of the day list belongs to the print layer; it is started here once it exists.
}

void Nahrung_Auswahl::Gruppen_Click() {
    ausfuehren("Gruppen_Click", [this] {
        if (bereich_ < 1 || Gruppen_->currentRow() < 0) return;
        shell::ShowStatusText(*maske_, 4);
        QtListe nahrung(Nahrungsmittel_);
        Einfuegen_->setEnabled(false);
        logik::auswahlDaten().nahrungsmittel(*maske_, nahrung, Gruppen_->currentRow() + 1, bereich_,
                                             bereich_ != shell::KombinationBereich && persoenlich_);
        Nahrungsmittel_->setFocus();
        quellenStatus();
    });
}

void Nahrung_Auswahl::Nahrungsmittel_Click() {
    ausfuehren("Nahrungsmittel_Click", [this] {
        Einfuegen_->setEnabled(Nahrungsmittel_->currentItem() != nullptr);
        // The standard amount of the food stands in the amount fields until the user changes it.
        if (Nahrungsmittel_->currentItem() && bereich_ >= 1 && bereich_ < shell::KombinationBereich)
            logik::auswahlDaten().mengeUndEinheit(*maske_, bereich_, persoenlich_);
        Nahrungsmittel_->setFocus();
    });
}

void Nahrung_Auswahl::Nahrungsmittel_DblClick() {
    ausfuehren("Nahrungsmittel_DblClick", [this] {
        QListWidgetItem* wahl = Nahrungsmittel_->currentItem();
        if (!wahl || bereich_ < 1) return;
        const bool gericht = bereich_ == shell::KombinationBereich;
        Nahrungsmittel_Inhaltsstoffe::zeigen(
            bereich_, !gericht && persoenlich_, u(wahl->text()),
            logik::Inhaltsmenge(Menge_->text().toInt(), Einheit_->text().toInt()), this);
    });
}


void Nahrung_Auswahl::Einfuegen_Click() {
    ausfuehren("Einfuegen_Click", [this] {
        if (Menge_->text().toInt() == 0) Menge_->setText(QStringLiteral("1"));
        if (Einheit_->text().toInt() == 0) Einheit_->setText(QStringLiteral("1"));
        // A dish brings its own amounts; the disabled fields do not count for it.
        if (bereich_ != shell::KombinationBereich &&
            logik::ProduktZuHoch(Menge_->text().toLong(), Einheit_->text().toLong())) {
            shell::ShowErrorMessage(platform::MB_INFORMATION, 14);
            Menge_->setFocus();
            return;
        }
        NahrungsmittelEinfuegen();
        Einfuegen_->setFocus();
    });
}

bool Nahrung_Auswahl::eintragAnhaengen(db::TagesEintrag e) {
    if (liste_.eintraege.size() >= liste_.kapazitaet) {
        shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
        return false;
    }
    liste_.hinzufuegen(std::move(e));
    geaendert_ = true;
    return true;
}

void Nahrung_Auswahl::NahrungsmittelEinfuegen() {
    if (liste_.eintraege.size() >= liste_.kapazitaet) {
        shell::ShowErrorMessage(platform::MB_INFORMATION, 10);
        return;
    }
    platform::Sanduhr sanduhr;
    QListWidgetItem* wahl = Nahrungsmittel_->currentItem();
    if (bereich_ == shell::KombinationBereich) {
        if (!wahl) return;
        for (db::TagesEintrag e : logik::auswahlDaten().gerichtZerlegen(u(wahl->text()))) {
            e = logik::NeuerEintrag(mahlzeitcode(), e.Name, e.Menge, e.Einheit, e.Bereich, 1);
            if (!eintragAnhaengen(std::move(e))) break;
        }
        GemampftesAktualisieren();
        return;
    }
    if (!wahl || bereich_ < 1) return;
    const std::string name = u(wahl->text());
    db::TagesEintrag e = logik::NeuerEintrag(mahlzeitcode(), name, Menge_->text().toInt(),
                                             Einheit_->text().toInt(), bereich_, 1);
    if (persoenlich_) {
        const auto treffer = logik::auswahlDaten().persoenlichesNahrungsmittel(bereich_, name);
        if (treffer.status == logik::AuswahlDaten::PersStatus::DatenbankFehlt) {
            shell::ShowErrorMessage(platform::MB_AUSRUF, 1);
            return;
        }
        if (treffer.status == logik::AuswahlDaten::PersStatus::NichtGefunden) return;
        e.Bereich = treffer.bereich;
        e.Quelle = 0;
    }
    eintragAnhaengen(std::move(e));
    GemampftesAktualisieren();
}

void Nahrung_Auswahl::GemampftesAktualisieren() {
    const bool alle = AllesAnzeigen_->isChecked();
    Tagesliste_->clear();
    sichtbar_ = logik::SichtbareEintraege(liste_, alle, mahlzeitcode());
    for (std::size_t i : sichtbar_) Tagesliste_->addItem(q(logik::Listenzeile(liste_.eintraege[i], alle)));
    shell::global().menue.setzeAktiv("mnu_kop", Tagesliste_->count() > 0);
}

std::vector<shell::Eintrag> Nahrung_Auswahl::ausgewaehlteEintraege() const {
    std::vector<shell::Eintrag> kopie;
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
            if (liste_.eintraege.size() >= liste_.kapazitaet) {
                shell::AskMessage(31, platform::MB_AUSRUF);
                break;
            }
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
        if (erste < 0 || static_cast<std::size_t>(erste) >= sichtbar_.size()) return;
        liste_.entfernen(sichtbar_[static_cast<std::size_t>(erste)], tageszahl());
        geaendert_ = true;
        GemampftesAktualisieren();
    });
}

void Nahrung_Auswahl::AllesLoeschen_Click() {
    ausfuehren("AllesLoeschen_Click", [this] {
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
    if (!AllesAnzeigen_->isChecked()) panelTitel();
}

void Nahrung_Auswahl::tagLaden(std::int32_t tag) {
    shell::ShowStatusText(*maske_, 2);
    std::vector<db::TagesEintrag> eintraege;
    std::string gewicht, bemerkung;
    liste_.eintraege.clear();
    Tagesliste_->clear();
    const bool vorhanden = logik::auswahlDaten().tagLaden(*maske_, tag, eintraege, gewicht, bemerkung);
    if (!vorhanden) {
        // The diary files are missing: the screen closes when it is next activated.
        schliessenAngefordert_ = true;
        shell::ShowStatusText(*maske_, 1);
        return;
    }
    for (auto& e : eintraege) {
        if (e.Anzeige.empty()) e.Anzeige = db::Anzeigezeile(e.Menge, e.Einheit, e.Name);
        if (liste_.eintraege.size() < liste_.kapazitaet) liste_.eintraege.push_back(std::move(e));
    }
    const double kg = db::GewichtAusText(gewicht, shell::global().person.Gewicht);
    Gewicht_->setText(q(logik::TagesgewichtText(kg)));
    bemerkung_ = bemerkung;
    GemampftesAktualisieren();
    geaendert_ = false;
    shell::ShowStatusText(*maske_, 1);
}

bool Nahrung_Auswahl::sicherheitsabfrage(bool ausDatumsfeld) {
    if (!geaendert_) return true;
    if (shell::AskMessage(1, platform::MB_FRAGE | platform::MB_JANEIN, "Nahrungsmittelauswahl:") !=
        platform::ID_JA)
        return true;
    return speichern(ausDatumsfeld);
}

void Nahrung_Auswahl::Datum_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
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
        if (!sicherheitsabfrage(true)) return;
        const auto tag = logik::VerwaltbaresDatum(text);
        if (!tag) {
            pruefen_ = true;
            shell::ShowErrorMessage(platform::MB_INFORMATION, 19);
            pruefen_ = false;
            fokusZurueck(Datum_);
            return;
        }
        datum_ = db::DatumText(*tag);
        Datum_->setText(q(datum_));
        tagLaden(*tag);
    });
}

void Nahrung_Auswahl::SpinDatum_SpinUp() {
    ausfuehren("SpinDatum_SpinUp", [this] {
        if (!sicherheitsabfrage(false)) return;
        const auto neu = logik::DatumVerschieben(datum_, 1);
        if (!neu || !logik::VerwaltbaresDatum(*neu)) return;
        datum_ = *neu;
        Datum_->setText(q(datum_));
        Mahlzeit_->setCurrentIndex(0);
        tagLaden(tageszahl());
        Nahrungsmittel_->setFocus();
    });
}

void Nahrung_Auswahl::SpinDatum_SpinDown() {
    ausfuehren("SpinDatum_SpinDown", [this] {
        if (!sicherheitsabfrage(false)) return;
        const auto neu = logik::DatumVerschieben(datum_, -1);
        if (!neu || !logik::VerwaltbaresDatum(*neu)) return;
        datum_ = *neu;
        Datum_->setText(q(datum_));
        Mahlzeit_->setCurrentIndex(0);
        tagLaden(tageszahl());
        Nahrungsmittel_->setFocus();
    });
}

void Nahrung_Auswahl::Menge_GotFocus() {
    QMetaObject::invokeMethod(Menge_, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void Nahrung_Auswahl::Menge_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) return;
    if (!logik::MengenTasteErlaubt(taste(Menge_, KeyAscii))) KeyAscii = 0;
}

bool Nahrung_Auswahl::mengenfeldVerlassen(QLineEdit* feld) {
    feld->setText(q(logik::MengeNachVerlassen(u(feld->text()))));
    if (QApplication::focusWidget() == Schliessen_) return true;
    if (logik::ProduktZuHoch(Menge_->text().toLong(), Einheit_->text().toLong())) {
        pruefen_ = true;
        shell::ShowErrorMessage(platform::MB_INFORMATION, 14);
        pruefen_ = false;
        fokusZurueck(Menge_);
        return false;
    }
    return true;
}

void Nahrung_Auswahl::Menge_LostFocus() { mengenfeldVerlassen(Menge_); }

void Nahrung_Auswahl::mengeSchritt(QLineEdit* feld, int schritt, int hoechstens) {
    const int wert = std::clamp(feld->text().toInt() + schritt, 1, hoechstens);
    feld->setText(QString::number(wert));
}

void Nahrung_Auswahl::SpinMenge_SpinUp() { mengeSchritt(Menge_, 1, logik::MENGE_MAX); }
void Nahrung_Auswahl::SpinMenge_SpinDown() { mengeSchritt(Menge_, -1, logik::MENGE_MAX); }

void Nahrung_Auswahl::Einheit_GotFocus() {
    QMetaObject::invokeMethod(Einheit_, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void Nahrung_Auswahl::Einheit_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) return;
    if (!logik::MengenTasteErlaubt(taste(Einheit_, KeyAscii))) KeyAscii = 0;
}

void Nahrung_Auswahl::Einheit_LostFocus() { mengenfeldVerlassen(Einheit_); }
void Nahrung_Auswahl::SpinEinheit_SpinUp() { mengeSchritt(Einheit_, 1, logik::EINHEIT_MAX); }
void Nahrung_Auswahl::SpinEinheit_SpinDown() { mengeSchritt(Einheit_, -1, logik::EINHEIT_MAX); }

void Nahrung_Auswahl::Gewicht_GotFocus() { shell::ShowStatusText(*maske_, 6); }

void Nahrung_Auswahl::Gewicht_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) return;
    if (!logik::TagesgewichtTasteErlaubt(static_cast<char>(KeyAscii == 8 ? '\b' : KeyAscii))) KeyAscii = 0;
}

void Nahrung_Auswahl::Gewicht_Change() { geaendert_ = true; }

void Nahrung_Auswahl::Gewicht_LostFocus() {
    Gewicht_->setText(q(logik::TagesgewichtNachVerlassen(u(Gewicht_->text()))));
    shell::ShowStatusText(*maske_, 1);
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
        Bemerkungen_Dialog d(*this, nullptr, this);
        d.exec();
    });
}

void Nahrung_Auswahl::bemerkungUebernehmen(const std::string& text) {
    // A changed note is held for the next save like any other change of the day.
    if (text != bemerkung_) geaendert_ = true;
    bemerkung_ = text;
}

void Nahrung_Auswahl::statuszeile(const std::string& text) { maske_->statuszeile(text); }

void Nahrung_Auswahl::Speichern_Click() { speichern(false); }

bool Nahrung_Auswahl::speichern(bool ausDatumsfeld) {
    const std::string datum = ausDatumsfeld ? datum_ : u(Datum_->text());
    return shell::StandardFehlerpfad(
        {"FORM1", "Speichern_Click", "Datum = " + datum, 22, platform::MB_AUSRUF, false}, [this, &datum] {
            platform::Sanduhr sanduhr;
            shell::ShowStatusText(*maske_, 5);
            const auto tag = logik::VerwaltbaresDatum(datum);
            if (!tag) throw shell::Laufzeitfehler(shell::UNGUELTIGES_DATUM, datum);
            std::string gewicht = u(Gewicht_->text());
            auto& g = shell::global();
            if (*tag == db::Tageszahl(platform::plattform().uhr->heute())) {
                std::string punkt = gewicht;
                std::replace(punkt.begin(), punkt.end(), ',', '.');
                g.person.Gewicht = db::Zahlwert(punkt);
                shell::PersonendateiSchreiben("Personendaten", "Gewicht", std::string(shell::trimmen(punkt)));
                if (Personendaten* p = Personendaten::offen()) p->zeigeGewicht(g.person.Gewicht);
            }
            logik::auswahlDaten().tagSpeichern(*maske_, *tag, liste_, gewicht, bemerkung_);
            liste_.entfernt.clear();
            geaendert_ = false;
            Gewichtsentwicklung_->bildLaden();
            gewichtskurve();
            quellenStatus();
        });
}

void Nahrung_Auswahl::Schliessen_Click() {
    if (QMdiSubWindow* f = unterfenster())
        f->close();
    else
        close();
}

void Nahrung_Auswahl::verwerfen() {
    geaendert_ = false;
    Schliessen_Click();
}

void Nahrung_Auswahl::closeEvent(QCloseEvent* e) {
    // The current file went away: the screen closes without its save question.
    auto* haupt = qobject_cast<Hauptfenster*>(window());
    if (haupt && haupt->verwerfen()) geaendert_ = false;
    // An answered Yes whose save failed keeps the screen and its entries.
    if (!sicherheitsabfrage(false)) {
        e->ignore();
        return;
    }
    auto& g = shell::global();
    liste_ = db::Tagesliste{};
    g.menue.setzeAktiv("mnu_kop", false);
    g.menue.setzeAktiv("mnu_einfueg", false);
    g.menue.setzeAktiv("mnu_personen", true);
    g.offen.geschlossen(shell::Bildschirm::Nahrungsmittelauswahl);
    if (offenerBildschirm == this) offenerBildschirm = nullptr;
    if (nahrungsauswahl() == this) setzeNahrungsauswahl(nullptr);
    e->accept();
}

// The field that refused its value gets the focus back; the field the user was going to is not left
// by him, so its leave rules do not run.
void Nahrung_Auswahl::fokusZurueck(QLineEdit* feld) {
    const bool gewicht = QApplication::focusWidget() == Gewicht_;
    zurueck_ = true;
    feld->setFocus();
    zurueck_ = false;
    if (gewicht) shell::ShowStatusText(*maske_, 1);
}

bool Nahrung_Auswahl::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (objekt == Bemerkung_) {
        if (ereignis->type() == QEvent::Enter) shell::ShowStatusText(*maske_, 3);
        if (ereignis->type() == QEvent::Leave) quellenStatus();
        return QWidget::eventFilter(objekt, ereignis);
    }
    auto it = felder_.find(objekt);
    if (it == felder_.end() || pruefen_) return QWidget::eventFilter(objekt, ereignis);
    const Feldereignisse& f = it->second;
    switch (ereignis->type()) {
        case QEvent::FocusIn:
            if (f.fokus) (this->*f.fokus)();
            break;
        case QEvent::FocusOut:
            if (!zurueck_ && feldVerlassen(ereignis) && f.verlassen) (this->*f.verlassen)();
            break;
        case QEvent::KeyPress:
            if (f.taste) {
                int code = tastenCode(static_cast<QKeyEvent*>(ereignis));
                if (code == 0) break;
                (this->*f.taste)(code);
                if (code == 0) return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(objekt, ereignis);
}

}  // namespace screens
