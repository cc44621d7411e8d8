// The food search, nutrient search and planning screens over data in memory: their main paths, the
// sounds and pointer confinement of a search, cancelling, and the plan's gauges.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QMimeData>
#include <QtTest>
#include <fstream>

#include "nahrungsdaten_fake.h"
#include "nutrition/sollwerte.h"
#include "platform/fakes.h"
#include "screens/abfrage_inhaltsstoffe.h"
#include "screens/nahrungsmittelsuche.h"
#include "screens/planung.h"
#include "screens/qt_plattform.h"
#include "shell/profil.h"
#include "shell/zustand.h"

#include "hilfen.h"

namespace {

// Every area holds "Milchreis" and "Buttermilch" in group "1"; a hook runs on every record read.
class Suchbestand : public logik::SuchDaten {
public:
    // Called before a record is filled in and handed over. A test can look at the screen or press
    // a button in the middle of a search this way; left empty, it is skipped.
    std::function<void()> beimLesen;
    class Leser : public logik::Bereichsleser {
    public:
        // Keeps a reference to the data, which therefore has to outlive the reader.
        Leser(Suchbestand& b, int bereich, std::string anfang) : b_(b), bereich_(bereich), anfang_(std::move(anfang)) {}
        // Behaves like a sorted index opened at a start value: it skips what sorts before the
        // start and then delivers everything after it, matching or not. With "Milch" it skips
        // "Buttermilch" and gives "Milchreis"; with "Kiwi" it gives "Milchreis" as well, so the
        // search itself has to notice that the beginning no longer fits.
        Status naechster(logik::Suchsatz& s) override {
            static const char* const namen[] = {"Buttermilch", "Milchreis"};
            while (i_ < 2) {
                const std::string n = namen[i_++];
                if (n < anfang_) continue;
                if (b_.beimLesen) b_.beimLesen();
                // The area number becomes part of the name, so a hit shows where it came from,
                // such as "Buttermilch 3".
                s = {n + " " + std::to_string(bereich_), "1"};
                return Status::Satz;
            }
            return Status::Ende;
        }
        std::string gruppenname(const std::string&) override { return "Gruppe"; }

    private:
        Suchbestand& b_;
        int bereich_;
        std::string anfang_;
        int i_ = 0;
    };
    // Both ways of opening share one reader: this one starts at the given beginning, the one below
    // runs through all records of the area.
    std::unique_ptr<logik::Bereichsleser> praefix(int b, bool, const std::string& a) override {
        return std::make_unique<Leser>(*this, b, a);
    }
    std::unique_ptr<logik::Bereichsleser> alle(int b, bool) override { return std::make_unique<Leser>(*this, b, ""); }
    // Names pass unchanged in both directions, so the tests can compare plain text.
    std::string zuTabelle(const std::string& t) override { return t; }
    std::string vonTabelle(const std::string& t) override { return t; }
};

// Four foods with the values of their first criterion.
class Stoffbestand : public logik::StoffsuchDaten {
public:
    class Leser : public logik::Stoffleser {
    public:
        long anzahl() const override { return 4; }
        // The values are out of order on purpose, so a sorted hit list must be the work of the
        // search. Numbers count from 1: the third call gives 10, "Speise 3" and number 3.
        Status naechster(logik::Stofftreffer& t, long& nr) override {
            static const double werte[] = {0, 30, 10, 20};
            if (i_ >= 4) return Status::Ende;
            t = {{werte[i_], 0, 0}, "Speise " + std::to_string(i_ + 1), "Gruppe"};
            nr = ++i_;
            return Status::Satz;
        }

    private:
        int i_ = 0;
    };
    // Area and criteria are ignored; whatever is asked for, the same four foods come back.
    std::unique_ptr<logik::Stoffleser> oeffnen(int, bool, const std::vector<int>&) override {
        return std::make_unique<Leser>();
    }
};

// The diary day holds one bread; each food gives 100 kcal, 10 g protein and 1 mg vitamin D (no
// recommendation) per unit eaten.
class Tagesbestand : public PickerDaten {
public:
    // Replaces the list it is given and reports success for whatever day is asked.
    bool tagLaden(platform::Maske&, std::int32_t, std::vector<db::TagesEintrag>& e, std::string&,
                  std::string&) override {
        e = {logik::NeuerEintrag("F", "Brot", 2, 50, 7, 1)};
        return true;
    }
};

class Planbestand : public logik::PlanDaten {
public:
    // The day's sums match the bread in the diary: 2 units at 100 kcal and 10 g protein make 200
    // and 20. Taking the bread out again must therefore bring both sums to exactly 0.
    std::optional<lib::Stoffwerte> tageswerte(std::int32_t) override {
        lib::Stoffwerte w{};
        w[1] = 200;
        w[2] = 20;
        return w;
    }
    // "Birne roh" plays the food that the database does not know. Other foods are scaled by the
    // amount, so 3 units give 300 kcal, 30 g protein and 3 mg vitamin D.
    Beitrag beitrag(const db::TagesEintrag& e) override {
        if (e.Name == "Birne roh") return {Status::NichtGefunden, {}};
        lib::Stoffwerte w{};
        w[1] = 100 * e.Menge;
        w[2] = 10 * e.Menge;
        w[24] = 1 * e.Menge;
        return {Status::Gefunden, w};
    }
};

}  // namespace

// The screens get their data in two ways. The two searches take a pointer to a data object that
// the test creates itself, while the planning screen finds its sources through the global pointers
// that init() sets and cleanup() clears. Sounds, messages, printing and pointer confinement go to
// the test platform, whose records the tests read after pressing a button. Most screens are not
// shown, so visibility is asked relative to the screen with isVisibleTo().
class TestSuche : public QObject {
    Q_OBJECT
    platform::TestPlattform* tp = nullptr;
    // Members and not locals, because the global pointers refer to them for the whole length of a
    // test.
    Tagesbestand auswahl;
    Planbestand plandaten;

private slots:
    void init() {
        shell::globalZuruecksetzen();
        tp = new platform::TestPlattform;
        // A fixed clock, so the planning screen opens on 21.12.2026 whenever the test runs.
        tp->uhr.zeit = {{2026, 12, 21}, 12, 0, 0};
        auswahl = Tagesbestand{};
        logik::setzeAuswahlDaten(&auswahl);
        logik::setzePlanDaten(&plandaten);
        // A directory that does not exist, so no picture can be loaded from it; the end of the
        // planning test depends on that.
        shell::global().Programmverzeichnis = "/gibt/es/nicht";
    }
    void cleanup() {
        // The pointers are taken back before the platform is deleted, and the next test begins
        // without old sources.
        logik::setzeAuswahlDaten(nullptr);
        logik::setzePlanDaten(nullptr);
        delete tp;
    }

    // The check mark, the trash can and the drag pictures show the grid behind them, not a black square.
    void symboleHabenDurchsichtigenGrund() {
        if (!stageMitDaten()) QSKIP("the build's program directory is not laid out");
        const std::filesystem::path bmp = std::filesystem::path(std::getenv("VITANOR_STAGE_DIR")) / "bmp";
        for (const char* name : {"checkmrk.ico", "trash01.ico", "trash02.ico", "point02.ico", "misc06.ico"}) {
            const QImage bild(QString::fromStdString((bmp / name).string()));
            // Checked before the pixel is read, because a picture that failed to load has no pixel
            // to ask for.
            QVERIFY2(!bild.isNull(), name);
            // The top left corner stands for the background, which the drawing itself leaves free.
            QVERIFY2(bild.pixelColor(0, 0).alpha() == 0, name);
        }
    }

    void sucheMitKlangUndZeigerfalle() {
        shell::global().Sound = 1;
        Suchbestand daten;
        screens::Nahrungsmittelsuche s(&daten);
        auto* suchen = kind<QPushButton>(s, "Suchen");
        QVERIFY(!suchen->isEnabled());
        kind<QLineEdit>(s, "Suchbegriff")->setText(QStringLiteral("MILCH"));
        QVERIFY(suchen->isEnabled());
        bool waehrendDessen = false;
        // Looks at the screen from inside the search, when the click below has not returned yet.
        // Each record overwrites the result, so the state at the last record is what counts.
        daten.beimLesen = [&] {
            waehrendDessen = tp->falle.aktiv && kind<QPushButton>(s, "Abbrechen")->isVisibleTo(&s) &&
                             !kind<QPushButton>(s, "Schliessen")->isEnabled();
        };
        // The whole search runs within this call, so hits, status line and sounds can be compared
        // right after it.
        suchen->click();
        QVERIFY(waehrendDessen);
        // The term is rewritten with one capital letter, which it needs for matching: the names
        // are compared by case, and "MILCH" would not be the beginning of "Milchreis".
        QCOMPARE(kind<QLineEdit>(s, "Suchbegriff")->text(), QStringLiteral("Milch"));
        // One hit in each of ten areas: "Milchreis" begins with the term, "Buttermilch" merely
        // ends in it.
        QCOMPARE(s.treffer().size(), std::size_t{10});
        QCOMPARE(kind<QListWidget>(s, "Treffer")->count(), 10);
        QCOMPARE(kind<QLabel>(s, "Statuszeile")->text(), QStringLiteral("gefundene Nahrungsmittel: 10"));
        QVERIFY(!tp->falle.aktiv);
        // Exactly one release, so the pointer is neither left confined nor freed twice.
        QCOMPARE(tp->falle.freigegeben, 1);
        QVERIFY(!kind<QPushButton>(s, "Abbrechen")->isVisibleTo(&s));
        QVERIFY(kind<QPushButton>(s, "Schliessen")->isEnabled());
        // Step 2 then the end; the looping sound stopped.
        QCOMPARE(tp->klang.gespielt.size(), std::size_t{3});
        QVERIFY(tp->klang.gespielt[0].datei.ends_with("snd4.wav"));
        QVERIFY(tp->klang.gespielt[1].art == platform::Wiedergabe::Schleife);
        QVERIFY(tp->klang.gespielt[2].datei.ends_with("snd5.wav"));
        QVERIFY(tp->klang.angehalten >= 1);

        kind<QListWidget>(s, "Treffer")->setCurrentRow(3);
        // The group name is fetched for the selected hit and comes from the reader's
        // gruppenname().
        QCOMPARE(kind<QLabel>(s, "Untergruppe")->text(), QStringLiteral("Gruppe"));
        QVERIFY(kind<QPushButton>(s, "Uebernehmen")->isEnabled());

        // Forgets the sounds of the first search, so the last one in the list belongs to the
        // second.
        tp->klang.gespielt.clear();
        kind<QLineEdit>(s, "Suchbegriff")->setText(QStringLiteral("kiwi"));
        suchen->click();
        QCOMPARE(kind<QLabel>(s, "Statuszeile")->text(),
                 QStringLiteral("Zum Suchbegriff wurde kein Nahrungsmittel gefunden!"));
        QVERIFY(tp->klang.gespielt.back().datei.ends_with("snd7.wav"));

        // The source button empties the result.
        kind<QToolButton>(s, "Quelle")->click();
        QCOMPARE(kind<QListWidget>(s, "Treffer")->count(), 0);
        QVERIFY(!kind<QPushButton>(s, "Uebernehmen")->isEnabled());
    }

    void abbrechenBehaeltDieTrefferBisDahin() {
        Suchbestand daten;
        screens::Nahrungsmittelsuche s(&daten);
        int gelesen = 0;
        daten.beimLesen = [&] {
            // Two records per area make the fifth one "Buttermilch 3". The button is pressed
            // before that record is handed over, and the search still takes it in before it stops.
            if (++gelesen == 5) kind<QPushButton>(s, "Abbrechen")->click();
        };
        // The asterisk looks for the text anywhere in the name, so the areas are read from the
        // start and case matters: "Buttermilch" fits, "Milchreis" does not.
        kind<QLineEdit>(s, "Suchbegriff")->setText(QStringLiteral("*milch"));
        kind<QPushButton>(s, "Suchen")->click();
        // Cancelled in the third area after its first record; "Milchreis" has no "milch".
        QCOMPARE(s.treffer().size(), std::size_t{3});
        QCOMPARE(s.treffer().back().name, std::string("Buttermilch 3"));
        QCOMPARE(kind<QListWidget>(s, "Treffer")->count(), 3);
        QVERIFY(tp->klang.gespielt.empty());  // sound off
        QVERIFY(!tp->falle.aktiv);
        QVERIFY(kind<QPushButton>(s, "Suchen")->isEnabled());
    }

    // Another child window that the user activates stays active: the search does not take the
    // activation back when it loses it, so that screen's access keys and menu states hold.
    void sucheGibtDieAktivierungAb() {
        Suchbestand daten;
        QMdiArea flaeche;
        flaeche.resize(800, 600);
        auto* suche = flaeche.addSubWindow(new screens::Nahrungsmittelsuche(&daten));
        auto* andere = new QWidget;
        auto* feld = new QLineEdit(andere);
        feld->setObjectName(QStringLiteral("Feld"));
        auto* anderesFenster = flaeche.addSubWindow(andere);
        flaeche.show();
        // Focus and activation of child windows count only inside an active window, so the area is
        // made active first.
        QApplication::setActiveWindow(&flaeche);
        suche->show();
        flaeche.setActiveSubWindow(suche);
        anderesFenster->show();
        flaeche.setActiveSubWindow(anderesFenster);
        // Set after the activation, which would otherwise move the focus itself.
        feld->setFocus();
        // Gives delayed events their chance; a search that wanted the activation back would take
        // it here.
        QApplication::processEvents();
        QCOMPARE(flaeche.activeSubWindow(), anderesFenster);
        QVERIFY(feld->hasFocus());
        QCOMPARE(suche->windowTitle(), QStringLiteral("Nahrungsmittelsuche"));
        // Restored from the icon, the term field takes the focus again.
        flaeche.setActiveSubWindow(suche);
        // Moves the focus to the hit list first, so finding it on the term field afterwards is the
        // effect of restoring the window and not a leftover.
        kind<QListWidget>(*suche, "Treffer")->setFocus();
        suche->showMinimized();
        suche->showNormal();
        flaeche.setActiveSubWindow(suche);
        QApplication::processEvents();
        QVERIFY(kind<QLineEdit>(*suche, "Suchbegriff")->hasFocus());
    }

    void abfrageMitGitterUndPapierkorb() {
        QTemporaryDir dir;
        shell::global().Dateipfad = dir.filePath(QStringLiteral("karl.fod")).toStdString();
        std::ofstream(shell::global().Dateipfad) << "[Inhaltsstoffsuche]\nMaxAnzahl=50\n";
        // The setting in memory decides, not the 50 in the file, and a value out of range falls
        // back to 10.
        shell::global().vorgaben.MaxAnzahl = 400;  // out of range: 10
        Stoffbestand daten;
        screens::Abfrage_Inhaltsstoffe a(&daten);
        QCOMPARE(a.maxAnzahl(), 10);
        QCOMPARE(kind<QLabel>(a, "Statuszeile")->text(), QStringLiteral("Bitte wählen Sie den Nahrungmittelbereich aus."));
        auto* suchen = kind<QPushButton>(a, "Suchen");
        QVERIFY(!suchen->isEnabled());
        // The first number is the cell and the second the nutrient. The cell settles both the row
        // and the direction: cells 0 and 2 lie in the same row, which is why the next call is
        // refused.
        QVERIFY(a.ablegen(2, 35));   // row 1 "wenig"
        QVERIFY(!a.ablegen(0, 9));   // row 1 taken
        QVERIFY(a.ablegen(1, 9));
        QVERIFY(a.ablegen(8, 14));
        QVERIFY(!a.ablegen(3, 24));  // a fourth
        QVERIFY(suchen->isEnabled());
        QCOMPARE(kind<QLabel>(a, "Zeile_0")->text(), QStringLiteral("Vitamin C (Ascorbinsäure)"));
        // Two of the three criteria go, the one in the first row stays, and with it the search
        // remains possible.
        a.inPapierkorb(1);
        a.inPapierkorb(8);
        QCOMPARE(a.verknuepfung().anzahl(), 1);
        QVERIFY(kind<QLabel>(a, "Zeile_1")->text().isEmpty());

        // 10 is the lowest value, so stepping down changes nothing; stepping up goes on in tens.
        kind<QToolButton>(a, "SpinMax_Ab")->click();
        QCOMPARE(a.maxAnzahl(), 10);
        kind<QToolButton>(a, "SpinMax_Auf")->click();
        QCOMPARE(a.maxAnzahl(), 20);
        suchen->click();
        // "wenig" from the first food with some: 10, 20, 30.
        QCOMPARE(a.treffer().size(), std::size_t{3});
        // The food with 0 is left out and the rest is sorted upwards: "Speise 3" with 10, "Speise
        // 4" with 20, "Speise 2" with 30.
        QCOMPARE(a.treffer()[0].name, std::string("Speise 3"));
        // The largest value among the hits, 30, appears divided by 1000.
        QCOMPARE(kind<QLabel>(a, "Groesster_0")->text(), QStringLiteral("0,03"));
        QCOMPARE(tp->falle.begrenzt, 1);
        QVERIFY(!tp->falle.aktiv);
        std::string gespeichert;
        // The new maximum reaches the file with the search and replaces the 50 written above.
        shell::ReadProfileString("Inhaltsstoffsuche", "MaxAnzahl", "", gespeichert, shell::global().Dateipfad, 20);
        QCOMPARE(gespeichert, std::string("20"));
        // The second hit is "Speise 4" with 20, shown as "0,02".
        kind<QListWidget>(a, "Treffer")->setCurrentRow(1);
        QCOMPARE(kind<QLabel>(a, "Aktuell_0")->text(), QStringLiteral("0,02"));
        QCOMPARE(kind<QLabel>(a, "Untergruppe")->text(), QStringLiteral("Gruppe"));
        // Without a criterion the old hits would answer no question any more, so the list is
        // emptied and searching and printing are locked.
        a.inPapierkorb(2);
        QVERIFY(!suchen->isEnabled());
        QCOMPARE(kind<QListWidget>(a, "Treffer")->count(), 0);
        QVERIFY(!kind<QToolButton>(a, "Drucken")->isEnabled());
    }

    // The hit list goes to the print layer with its criterion and area.
    void abfrageDrucken() {
        QTemporaryDir dir;
        shell::global().Dateipfad = dir.filePath(QStringLiteral("karl.fod")).toStdString();
        Stoffbestand daten;
        screens::Abfrage_Inhaltsstoffe a(&daten);
        auto* drucken = kind<QToolButton>(a, "Drucken");
        // Nothing can be printed before a search has found something.
        QVERIFY(!drucken->isEnabled());
        QVERIFY(!drucken->toolTip().isEmpty());
        QVERIFY(a.ablegen(2, 35));   // row 1 "wenig" vitamin C
        kind<QPushButton>(a, "Suchen")->click();
        QVERIFY(drucken->isEnabled());
        drucken->click();
        std::vector<std::string> gedruckt;
        // The page records all its drawing calls; just the text output is of interest here.
        for (const auto& z : tp->drucker.seite.aufrufe)
            if (z.rfind("drucke ", 0) == 0) gedruckt.push_back(z);
        // Four lines of heading and one line for each of the three hits, so index 4 is the first
        // hit.
        QCOMPARE(gedruckt.size(), std::size_t{4 + 3});
        QVERIFY(gedruckt[0].find("Auszug aus der Datenbank Fisch") != std::string::npos);
        QVERIFY(gedruckt[1].find("Nahrungsmittel mit wenig Vitamin C") != std::string::npos);
        QVERIFY(gedruckt[4].find("Speise 3") != std::string::npos);
        QCOMPARE(tp->drucker.meldungen, std::vector<std::string>{"Suchergebnis wird ausgedruckt ..."});
    }

    // On Linux the confinement refuses what lies outside the rectangle and lets it through again after.
    void zeigerfalleSperrtAussenHerum() {
        // Uses the real Qt platform, because the test platform merely records a confinement and
        // would let the clicks through.
        screens::QtPlattform qt;
        QWidget fenster;
        fenster.resize(400, 200);
        auto* innen = new QPushButton(QStringLiteral("innen"), &fenster);
        auto* aussen = new QPushButton(QStringLiteral("außen"), &fenster);
        innen->setGeometry(10, 10, 100, 30);
        aussen->setGeometry(250, 10, 100, 30);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        int innenGeklickt = 0, aussenGeklickt = 0;
        connect(innen, &QPushButton::clicked, [&] { ++innenGeklickt; });
        connect(aussen, &QPushButton::clicked, [&] { ++aussenGeklickt; });
        // The confinement is given in screen coordinates, so the window's corner has to be
        // converted after the window is shown.
        const QPoint o = fenster.mapToGlobal(QPoint(0, 0));
        {
            // Left, top, right and bottom. The rectangle ends 200 pixels into the window: the
            // first button reaches from 10 to 110 and lies inside, the second starts at 250 and
            // lies outside. Leaving the block lifts the confinement.
            platform::Zeigerbegrenzung falle({o.x(), o.y(), o.x() + 200, o.y() + 200});
            QTest::mouseClick(innen, Qt::LeftButton);
            QTest::mouseClick(aussen, Qt::LeftButton);
            // The keyboard is held back too: a space bar press on the focused outer button must
            // not count as a click.
            aussen->setFocus();
            QTest::keyClick(aussen, Qt::Key_Space);
        }
        QCOMPARE(innenGeklickt, 1);
        QCOMPARE(aussenGeklickt, 0);
        QTest::mouseClick(aussen, Qt::LeftButton);
        QCOMPARE(aussenGeklickt, 1);
    }

    // What a drag carries, dropped on a cell and on the trash (the offscreen desktop runs no drags).
    void fallenLassenAufZelleUndPapierkorb() {
        Stoffbestand daten;
        screens::Abfrage_Inhaltsstoffe a(&daten);
        // Sends the three events of a drag by hand, with the number as text under the given type.
        // The answer tells whether the move was accepted; the drop is sent either way, so a test
        // can show that a refused target really leaves the data alone.
        auto fallen = [](QWidget* ziel, const char* art, int wert) {
            QMimeData inhalt;
            inhalt.setData(QString::fromLatin1(art), QByteArray::number(wert));
            const QPointF mitte = QRectF(ziel->rect()).center();
            QDragEnterEvent hinein(mitte.toPoint(), Qt::CopyAction | Qt::MoveAction, &inhalt, Qt::LeftButton, {});
            QApplication::sendEvent(ziel, &hinein);
            QDragMoveEvent ueber(mitte.toPoint(), Qt::CopyAction | Qt::MoveAction, &inhalt, Qt::LeftButton, {});
            QApplication::sendEvent(ziel, &ueber);
            const bool angenommen = ueber.isAccepted();
            QDropEvent drop(mitte, Qt::CopyAction | Qt::MoveAction, &inhalt, Qt::LeftButton, {});
            QApplication::sendEvent(ziel, &drop);
            return angenommen;
        };
        QVERIFY(fallen(kind<QLabel>(a, "Verknuepfung_4"), "application/x-vitanor-stoff", 35));
        // Cell 4 belongs to the first row like cells 0 and 2, but stands for another direction.
        QCOMPARE(a.verknuepfung().zeile(0)->richtung, logik::Richtung::Ohne);
        // The row is taken: the cell refuses the drag and the drop changes nothing.
        QVERIFY(!fallen(kind<QLabel>(a, "Verknuepfung_0"), "application/x-vitanor-stoff", 9));
        QCOMPARE(a.verknuepfung().zeile(0)->stoff, 35);
        QVERIFY(kind<QPushButton>(a, "Suchen")->isEnabled());
        // The trash expects the number of a cell under its own type, not the number of a nutrient.
        fallen(kind<QLabel>(a, "Papierkorb"), "application/x-vitanor-zelle", 4);
        QCOMPARE(a.verknuepfung().anzahl(), 0);
        QVERIFY(!kind<QPushButton>(a, "Suchen")->isEnabled());
    }

    void planungMitBalken() {
        // Starts from zero because these values are global and init() does not touch them. With
        // energy and protein alone set, vitamin D has no recommendation.
        lib::AktuelleSollwerte().Sollwert = {};
        lib::AktuelleSollwerte().Sollwert[1] = 2000;
        lib::AktuelleSollwerte().Sollwert[2] = 50;
        screens::Planung p;
        QCOMPARE(kind<QLabel>(p, "Tagesdatum")->text(), QStringLiteral("21.12.2026"));
        auto* plan = kind<QListWidget>(p, "Plan");
        // The bread from the diary is in the plan as soon as the screen opens.
        QCOMPARE(plan->count(), 1);
        QVERIFY(plan->item(0)->text().endsWith(QStringLiteral(" g B")));
        auto* energie = kind<QProgressBar>(p, "Haupt_0");
        QCOMPARE(energie->value(), 10);  // 200 of 2000 kcal
        // Vitamin D has no recommendation: 0 until some is planned.
        kind<QPushButton>(p, "Fettloesliche_Vitamine")->click();
        auto* stoffe = kind<QListWidget>(p, "List4");
        const auto vitD = stoffe->findItems(QStringLiteral("Vitamin D"), Qt::MatchStartsWith);
        QVERIFY(!vitD.isEmpty());
        // Sent by hand as a click on the entry would send it; this puts the nutrient among the
        // user's own gauges and brings them to the front.
        emit stoffe->itemClicked(vitD.front());
        QVERIFY(p.eigeneStoffe());
        QCOMPARE(kind<QProgressBar>(p, "Eigen_0")->value(), 0);

        kind<QToolButton>(p, "Bereich_4")->click();
        kind<QListWidget>(p, "Gruppen")->setCurrentRow(0);
        // Selecting a row does not count as a click, so the handler is called by name. The call
        // returns false if there is no such slot, which the check would show.
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(p, "Nahrungswahl"), "Gruppen_Click"));
        kind<QListWidget>(p, "Nahrungsmittel")->setCurrentRow(0);
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(p, "Nahrungswahl"), "Nahrungsmittel_Click"));
        kind<QLineEdit>(p, "Menge")->setText(QStringLiteral("3"));
        kind<QPushButton>(p, "Einfuegen")->click();
        QCOMPARE(plan->count(), 2);
        QCOMPARE(energie->value(), 25);                        // 500 of 2000
        // 20 g from the bread and 3 x 10 g from the new food make up the recommended 50 g.
        QCOMPARE(kind<QProgressBar>(p, "Haupt_1")->value(), 100);  // 50 of 50 g
        // There is no recommendation to divide by, so the 3 mg planned are shown as 150 and not as
        // a real percentage.
        QCOMPARE(kind<QProgressBar>(p, "Eigen_0")->value(), 150);
        // A food the database does not know is taken back.
        kind<QListWidget>(p, "Nahrungsmittel")->setCurrentRow(1);
        kind<QPushButton>(p, "Einfuegen")->click();
        QCOMPARE(plan->count(), 2);
        QCOMPARE(tp->meldung.meldungen.back().text, std::string("Schlüssel wurde nicht gefunden!"));
        // Clears the expected message, so the empty list further down shows that deleting raised
        // none.
        tp->meldung.meldungen.clear();

        // Row 1 is the food just added; taking it out must bring the gauges back to the values
        // from the beginning.
        plan->item(1)->setSelected(true);
        kind<QPushButton>(p, "Loeschen")->click();
        QCOMPARE(plan->count(), 1);
        QCOMPARE(energie->value(), 10);
        QCOMPARE(kind<QProgressBar>(p, "Eigen_0")->value(), 0);
        // The diary's bread leaves with its own contents.
        kind<QPushButton>(p, "AllesLoeschen")->click();
        QCOMPARE(plan->count(), 0);
        // Goes back to exactly 0 because the bread's own contribution, 200 kcal and 20 g, equals
        // what the day was loaded with.
        QCOMPARE(p.plan().summen()[1], 0.0);
        QCOMPARE(p.plan().summen()[2], 0.0);
        QVERIFY(tp->meldung.meldungen.empty());
        // The switch picture is missing: error 41, and the switch still happens.
        kind<QToolButton>(p, "Umschalter")->click();
        // The own gauges were in front since the vitamin was picked, so one press leads back to
        // the main ones.
        QVERIFY(!p.eigeneStoffe());
    }
};

QTEST_MAIN(TestSuche)
#include "test_suche.moc"
