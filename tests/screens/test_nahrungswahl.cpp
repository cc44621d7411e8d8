// The food picker in a host of its own: the host gets the chosen entries and makes of them what it
// keeps; the picker's area, source and amount rules hold whatever the host is.
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "nahrungsdaten_fake.h"
#include "platform/fakes.h"
#include "screens/feldereignisse.h"
#include "screens/nahrungswahl.h"
#include "shell/zustand.h"

#include "hilfen.h"

using screens::Nahrungswahl;

namespace {

// A host like a dish editor: what is inserted becomes its ingredient list.
using Quelle = Nahrungswahl::Gastgeber::Quelle;

// Supplies what the picker expects of its surroundings: a place for its button bar, a status
// label, the event object and the insert callback. By default the source can be switched and one
// food is chosen at a time.
class Gast : public QWidget {
public:
    explicit Gast(Quelle quelle = Quelle::Waehlbar, bool mehrfach = false) {
        auto* layout = new QVBoxLayout(this);
        status = new QLabel(this);
        // The address of ereignisse is valid here although it is declared last, since members are
        // initialised before the constructor body runs.
        wahl = new Nahrungswahl({"Gast", "Gast", status, &ereignisse, quelle, mehrfach}, this);
        layout->addWidget(wahl->leiste());
        layout->addWidget(wahl);
        layout->addWidget(status);
        // The picker calls this only after its own checks, and the host then fetches the entries
        // itself. One insertion can bring several entries, as a dish does, so they are appended in
        // a loop.
        wahl->einfuegen = [this] {
            for (const db::TagesEintrag& e : wahl->eintraege()) zutaten.push_back(e);
        };
    }
    QLabel* status;
    Nahrungswahl* wahl;
    std::vector<db::TagesEintrag> zutaten;
    screens::Feldereignisse ereignisse{this};
};

// Here bereich is the number in the button's name, counted from 0; the data side sees it one
// higher. The group is always the first, and each list is filled by the step before it, so the
// order is fixed.
void waehlen(Gast& g, int bereich, int zeile) {
    kind<QToolButton>(g, ("Bereich_" + std::to_string(bereich)).c_str())->click();
    kind<QListWidget>(g, "Gruppen")->setCurrentRow(0);
    QVERIFY(QMetaObject::invokeMethod(g.wahl, "Gruppen_Click"));
    kind<QListWidget>(g, "Nahrungsmittel")->setCurrentRow(zeile);
    QVERIFY(QMetaObject::invokeMethod(g.wahl, "Nahrungsmittel_Click"));
}

}  // namespace

class TestNahrungswahl : public QObject {
    Q_OBJECT
    platform::TestPlattform* tp = nullptr;
    // The picker's data source is registered by address, so this object has to outlive every
    // picker. Assigning a new value in init() clears it without moving it.
    PickerDaten daten;

private slots:
    // Runs before each test function, giving each a fresh global state, a new platform and an
    // empty record of calls.
    void init() {
        shell::globalZuruecksetzen();
        tp = new platform::TestPlattform;
        daten = PickerDaten{};
        logik::setzeAuswahlDaten(&daten);
    }
    // Runs after each test function, when its local host is already gone. The data pointer is
    // withdrawn so that none stays registered beyond the test.
    void cleanup() {
        logik::setzeAuswahlDaten(nullptr);
        delete tp;
    }

    void einfuegenGibtDemGastDieEintraege() {
        Gast g;
        auto* einfuegen = kind<QPushButton>(g, "Einfuegen");
        QVERIFY(!einfuegen->isEnabled());
        waehlen(g, 5, 1);
        QVERIFY(einfuegen->isEnabled());
        QCOMPARE(kind<QLineEdit>(g, "Einheit")->text(), QStringLiteral("125"));  // the standard amount
        QCOMPARE(kind<QLabel>(g, "Einheitname")->text(), QStringLiteral("Stück"));
        // An amount of 0 is raised to 1 on insertion, without a message, and the field shows the
        // corrected value.
        kind<QLineEdit>(g, "Menge")->setText(QStringLiteral("0"));
        einfuegen->click();
        QCOMPARE(kind<QLineEdit>(g, "Menge")->text(), QStringLiteral("1"));
        QCOMPARE(g.zutaten.size(), std::size_t{1});
        QCOMPARE(g.zutaten[0].Name, std::string("Birne roh"));
        // Button Bereich_5 stands for area 6, as the data counts areas from 1.
        QCOMPARE(g.zutaten[0].Bereich, 6);
        QCOMPARE(g.zutaten[0].Einheit, 125.0);
        QVERIFY(tp->meldung.meldungen.empty());
    }

    void zuVielGrammGehenNichtZumGast() {
        Gast g;
        waehlen(g, 0, 0);
        // The limit applies to the product, not to either field: 99 times 1011 is 100089 and is
        // refused, while 99 times 1010 is 99990 and goes through below.
        kind<QLineEdit>(g, "Menge")->setText(QStringLiteral("99"));
        kind<QLineEdit>(g, "Einheit")->setText(QStringLiteral("1011"));
        kind<QPushButton>(g, "Einfuegen")->click();
        QVERIFY(g.zutaten.empty());
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        // Leaving a field with the product over the limit is refused the same way.
        QVERIFY(QMetaObject::invokeMethod(g.wahl, "Einheit_LostFocus"));
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{2});
        QCOMPARE(tp->meldung.meldungen[1].text, tp->meldung.meldungen[0].text);
        kind<QLineEdit>(g, "Einheit")->setText(QStringLiteral("1010"));
        kind<QPushButton>(g, "Einfuegen")->click();
        QCOMPARE(g.zutaten.size(), std::size_t{1});
    }

    void gerichteOhneMengenfelder() {
        Gast g;
        waehlen(g, 10, 0);
        for (const char* name : {"Menge", "Einheit", "SpinMenge_Auf", "SpinEinheit_Ab"})
            QVERIFY2(!kind<QWidget>(g, name)->isEnabled(), name);
        kind<QPushButton>(g, "Einfuegen")->click();
        // The one dish chosen arrives as its two ingredients, not as a single entry.
        QCOMPARE(g.zutaten.size(), std::size_t{2});
        // Going back to a food area has to switch the amount fields on again.
        waehlen(g, 2, 0);
        QVERIFY(kind<QLineEdit>(g, "Menge")->isEnabled());
    }

    // The source button releases the pressed area button and asks the lists of the next area from the
    // personal database; its status text names the database.
    void quelleWechseln() {
        Gast g;
        kind<QToolButton>(g, "Bereich_3")->click();
        QVERIFY(kind<QToolButton>(g, "Bereich_3")->isChecked());
        kind<QToolButton>(g, "Quelle")->click();
        QVERIFY(!kind<QToolButton>(g, "Bereich_3")->isChecked());
        QVERIFY(g.status->text().contains(QStringLiteral("Meine")));
        kind<QToolButton>(g, "Bereich_3")->click();
        kind<QToolButton>(g, "Bereich_10")->click();
        // Each pair is the area and whether the personal database was asked. Button 3 asks for
        // area 4 from either source, while the dishes of area 11 are asked for with false even
        // though the personal source is on. Switching the source asks for nothing by itself.
        const std::vector<std::pair<int, bool>> erwartet = {{4, false}, {4, true}, {11, false}};
        QCOMPARE(daten.gruppenAufrufe, erwartet);
    }

    // A fixed source only browses its ten food areas; another personal database chosen elsewhere
    // leaves its lists to the host, which releases the area itself.
    void festeQuelleBlaettertNur() {
        for (const Quelle quelle : {Quelle::BLS, Quelle::Persoenlich}) {
            const bool pers = quelle == Quelle::Persoenlich;
            Gast g(quelle, true);
            // Searched with findChild because the button must not exist at all, whereas the
            // widgets in the next loop exist but are hidden.
            QVERIFY(!g.findChild<QToolButton*>(QStringLiteral("Bereich_10")));
            for (const char* name : {"Quelle", "Menge", "Einheit", "Einfuegen"})
                QVERIFY2(!kind<QWidget>(g, name)->isVisibleTo(&g), name);
            int gemeldet = 0;
            g.wahl->bereichGewaehlt = [&] { ++gemeldet; };
            waehlen(g, 4, 1);
            // Row 1 is already selected by waehlen(); adding row 0 tests the multiple selection.
            kind<QListWidget>(g, "Nahrungsmittel")->item(0)->setSelected(true);
            QCOMPARE(g.wahl->ausgewaehlt(), (std::vector<std::string>{"Apfel roh", "Birne roh"}));
            QCOMPARE(daten.gruppenAufrufe.back(), std::make_pair(5, pers));
            // The same kind of choice fills in 125 when the source can be switched; a fixed source
            // leaves 100.
            QCOMPARE(kind<QLineEdit>(g, "Einheit")->text(), QStringLiteral("100"));  // no standard amount
            QCOMPARE(kind<QListWidget>(g, "Gruppen")->property("tag").toString(),
                     pers ? QStringLiteral("PERS") : QString());

            g.wahl->persoenlicheDatenbankGewechselt();
            // The change of database alone leaves the old entries standing; only bereichLoesen()
            // below empties the picker, and area 0 then means none is chosen.
            QCOMPARE(kind<QListWidget>(g, "Nahrungsmittel")->count(), 2);
            g.wahl->bereichLoesen();
            QCOMPARE(g.wahl->bereich(), 0);
            QVERIFY(!kind<QToolButton>(g, "Bereich_4")->isChecked());
            QCOMPARE(kind<QListWidget>(g, "Gruppen")->count(), 0);
            // Counted over the whole sequence, so a missing or doubled report to the host shows up
            // here.
            QCOMPARE(gemeldet, 2);
        }
    }

    void mengenSchritteInIhrenGrenzen() {
        Gast g;
        auto* menge = kind<QLineEdit>(g, "Menge");
        menge->setText(QStringLiteral("98"));
        // Three clicks where one reaches the limit: 98 goes to 99 and stays there, and below 2
        // goes to 1 and never to 0.
        for (int i = 0; i < 3; ++i) kind<QToolButton>(g, "SpinMenge_Auf")->click();
        QCOMPARE(menge->text(), QStringLiteral("99"));
        menge->setText(QStringLiteral("2"));
        for (int i = 0; i < 3; ++i) kind<QToolButton>(g, "SpinMenge_Ab")->click();
        QCOMPARE(menge->text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestNahrungswahl)
#include "test_nahrungswahl.moc"
