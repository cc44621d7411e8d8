// The combination editor on a copy of the shipped data: a dish made, saved, reopened, changed and
// given up, deleted; the groups the program brings cannot be deleted, one of the user's can.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "data/gerichte.h"
#include "data/nahrungsmittel.h"
#include "data/profile.h"
#include "platform/fakes.h"
#include "screens/nahrung_komb.h"
#include "shell/zustand.h"

#include "hilfen.h"

using screens::Nahrung_Komb;

namespace {

// Tests count areas from 1, while the buttons' object names count from 0, so bereich(k, 7) clicks
// Bereich_6 and bereich(k, 11) clicks Bereich_10.
void bereich(Nahrung_Komb& k, int nr) { kind<QToolButton>(k, ("Bereich_" + std::to_string(nr - 1)).c_str())->click(); }

// Selects the group by its text, then calls the click handler by name, since setting a row from
// code is no mouse click. A failed QVERIFY in here leaves this helper only; the calling test runs
// on with the failure recorded.
void gruppe(Nahrung_Komb& k, const char* name) {
    QVERIFY2(zeileWaehlen(kind<QListWidget>(k, "Gruppen"), QString::fromUtf8(name)), name);
    QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(k, "Nahrungswahl"), "Gruppen_Click"));
}

// Works on the list the chosen group has filled, so gruppe() has to come first. In area 11 that
// list holds dishes, and choosing one opens it in the editor.
void nahrung(Nahrung_Komb& k, const char* name) {
    QVERIFY2(zeileWaehlen(kind<QListWidget>(k, "Nahrungsmittel"), QString::fromUtf8(name)), name);
    QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(k, "Nahrungswahl"), "Nahrungsmittel_Click"));
}

// The order matters: area, group and food narrow the choice step by step, and choosing a food can
// put its own amount into Einheit. Both numbers are therefore typed after the choice, or they
// could be overwritten before Einfuegen reads them.
void zutat(Nahrung_Komb& k, int b, const char* g, const char* name, int menge, int gramm) {
    bereich(k, b);
    gruppe(k, g);
    nahrung(k, name);
    kind<QLineEdit>(k, "Menge")->setText(QString::number(menge));
    kind<QLineEdit>(k, "Einheit")->setText(QString::number(gramm));
    kind<QPushButton>(k, "Einfuegen")->click();
}

// Does not look at the outcome. A refused text leaves the dialog open, so one callback can call
// this several times, with the bad names first and the accepted one last.
void eintippen(QDialog& d, const char* feld, const char* text) {
    d.findChild<QLineEdit*>(QString::fromLatin1(feld))->setText(QString::fromUtf8(text));
    d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
}

// Returns the lines as displayed, padding included, so comparisons against it also pin the column
// layout.
QStringList zeilen(Nahrung_Komb& k) {
    QStringList z;
    auto* l = kind<QListWidget>(k, "Gerichtliste");
    for (int i = 0; i < l->count(); ++i) z << l->item(i)->text();
    return z;
}

// Asks the database, not the editor, and so shows what was really saved. A missing dish gives -1,
// which keeps it apart from a stored dish without ingredients, which gives 0.
int komponenten(const std::string& name) {
    const auto g = db::LeseGericht(name);
    if (!g) return -1;
    int n = 0;
    // The comparison yields 0 or 1, so entries with an empty key are skipped in the count.
    for (const auto& c : *g) n += !c.schluessel.empty();
    return n;
}

// The editor in a child window over a copy of the shipped data with Karl's data file.
struct Editor {
    // Members are destroyed from the bottom up: the window area goes first, while the temporary
    // directory and the fake platform still exist for anything the editor does as it closes. Keep
    // this order when adding members.
    platform::TestPlattform tp;
    QTemporaryDir dir;
    QMdiArea flaeche;
    // Not owned here: the editor lives in a sub-window of flaeche. Once that window has been
    // closed and deleted, this pointer must not be used again.
    Nahrung_Komb* k = nullptr;

    // Resets the global state before the data file is set up and the editor opens, so nothing
    // carries over from an earlier test. It reports by return value because a QVERIFY in here
    // would not end the caller; the caller wraps the call in its own QVERIFY.
    bool oeffnen() {
        shell::globalZuruecksetzen();
        if (karlsDatendatei(dir).empty()) return false;
        flaeche.resize(1000, 700);
        flaeche.show();
        k = Nahrung_Komb::anzeigen(&flaeche);
        return k != nullptr;
    }
};

}  // namespace

// Each test makes its own Editor and skips when the starter data is absent, so the tests do not
// depend on each other. Within a test the steps do build on one another: a dish saved early is
// reopened, changed and deleted later.
class TestNahrungKomb : public QObject {
    Q_OBJECT
private slots:
    void gerichtMachenWiederOeffnenAendernLoeschen() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        Editor e;
        QVERIFY(e.oeffnen());
        platform::TestPlattform& tp = e.tp;
        Nahrung_Komb* k = e.k;
        // With no dish open the label shows this placeholder; the same text is expected again
        // after the deletion further down.
        QCOMPARE(kind<QLabel>(*k, "Gerichtname")->text(), QStringLiteral("Gericht"));
        QVERIFY(!kind<QPushButton>(*k, "GerichtSpeichern")->isEnabled());
        QCOMPARE(kind<QComboBox>(*k, "Gruppe")->count(), 6);

        // A name already taken is refused and the dialog stays; then a new one.
        mitDialog(kind<QPushButton>(*k, "GerichtNeu"), [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Neues Gericht"));
            eintippen(d, "Name", "Käsebrot");
            // Still visible after OK means the name was refused; the second eintippen then works
            // on the same dialog.
            QVERIFY(d.isVisible());
            QCOMPARE(tp.meldung.meldungen.back().text, std::string("Der Name des Gerichts ist bereits vorhanden!"));
            eintippen(d, "Name", "Abendbrot");
        });
        QCOMPARE(kind<QLabel>(*k, "Gerichtname")->text(), QStringLiteral("Abendbrot"));
        // A new dish counts as changed before it has any ingredient, so leaving it unsaved brings
        // up the save question.
        QVERIFY(k->gericht().geaendert());

        // The areas run 7, 3, 7 on purpose: the list has to keep the order of insertion and not
        // sort or group by area.
        zutat(*k, 7, "Brot", "Vollkornbrot", 2, 50);
        zutat(*k, 3, "Milch und Milchgetränke", "Milch 1,5 % Fett", 1, 200);
        zutat(*k, 7, "Brot", "Roggenmischbrot", 1, 45);
        // The name is padded to 20 characters and the grams are right-aligned. The grams are those
        // of one unit: 2 times 50 g shows 50, not 100.
        QCOMPARE(zeilen(*k), (QStringList{QStringLiteral("2  Vollkornbrot        a   50 g"),
                                          QStringLiteral("1  Milch 1,5 % Fett    a  200 g"),
                                          QStringLiteral("1  Roggenmischbrot     a   45 g")}));
        mitDialog(kind<QPushButton>(*k, "Text"), [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Abendbrot"));
            d.findChild<QPlainTextEdit*>(QStringLiteral("Text"))->setPlainText(QStringLiteral("Mit Butter."));
            d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        });
        // The refused name has already left a message in the list, so a silent save is shown by an
        // unchanged count, not by an empty list.
        const auto meldungenVorher = tp.meldung.meldungen.size();
        kind<QPushButton>(*k, "GerichtSpeichern")->click();
        QCOMPARE(tp.meldung.meldungen.size(), meldungenVorher);
        QVERIFY(!k->gericht().geaendert());
        QCOMPARE(komponenten("Abendbrot"), 3);
        // A missing text becomes an empty string here, so the comparison fails cleanly instead of
        // reading an empty optional.
        QCOMPARE(db::Komb_text_einlesen("Abendbrot").value_or(""), std::string("Mit Butter."));

        // Reopened from the dish area: its ingredients and text come back unchanged.
        bereich(*k, 11);
        // The test never picked a group for the new dish, yet expects to find it under this one.
        gruppe(*k, "Frühstück");
        nahrung(*k, "Abendbrot");
        QCOMPARE(zeilen(*k).size(), 3);
        // Loading fills the same ingredient list as editing does, but must not mark the dish as
        // changed, or merely looking at it would raise the save question.
        QVERIFY(!k->gericht().geaendert());
        QCOMPARE(k->gericht().text(), std::string("Mit Butter."));

        // Changed, then another dish chosen: the question answered No drops the change.
        kind<QListWidget>(*k, "Gerichtliste")->setCurrentRow(0);
        // Loeschen takes the selected ingredient out of the dish; GerichtLoeschen further down
        // removes the whole dish.
        kind<QPushButton>(*k, "Loeschen")->click();
        QVERIFY(k->gericht().geaendert());
        // The answer has to be in place before the click, because the question is asked and
        // answered inside it. Assigning the list also drops answers left from earlier steps.
        tp.meldung.antworten = {platform::ID_NEIN};
        nahrung(*k, "Käsebrot");
        QCOMPARE(tp.meldung.meldungen.back().text,
                 std::string("Nahrungsmittelkombinationen:\nDaten wurden geändert, wollen Sie speichern?"));
        QCOMPARE(kind<QLabel>(*k, "Gerichtname")->text(), QStringLiteral("Käsebrot"));
        // The editor had lost one of three ingredients; the table still holding 3 shows that No
        // wrote nothing.
        QCOMPARE(komponenten("Abendbrot"), 3);
        // Answered Yes, the save reads the list again: the dish chosen stays chosen and can be added.
        const int kaesebrot = komponenten("Käsebrot");
        kind<QListWidget>(*k, "Gerichtliste")->setCurrentRow(0);
        kind<QPushButton>(*k, "Loeschen")->click();
        tp.meldung.antworten = {platform::ID_JA};
        nahrung(*k, "Abendbrot");
        // Käsebrot was the open dish, so Yes has to store it with one ingredient fewer before
        // Abendbrot is loaded.
        QCOMPARE(komponenten("Käsebrot"), kaesebrot - 1);
        QCOMPARE(kind<QLabel>(*k, "Gerichtname")->text(), QStringLiteral("Abendbrot"));
        // Checked on its own because the next line dereferences the item, which is null when
        // reloading the list has lost the selection.
        QVERIFY(kind<QListWidget>(*k, "Nahrungsmittel")->currentItem());
        QCOMPARE(kind<QListWidget>(*k, "Nahrungsmittel")->currentItem()->text(), QStringLiteral("Abendbrot"));
        QVERIFY(kind<QPushButton>(*k, "Einfuegen")->isEnabled());

        // Deleted: gone from the list and the table, counted for the reorganisation.
        nahrung(*k, "Abendbrot");
        kind<QPushButton>(*k, "GerichtLoeschen")->click();
        QCOMPARE(kind<QLabel>(*k, "Gerichtname")->text(), QStringLiteral("Gericht"));
        QVERIFY(!kind<QPushButton>(*k, "GerichtLoeschen")->isEnabled());
        QVERIFY(kind<QListWidget>(*k, "Nahrungsmittel")->findItems(QStringLiteral("Abendbrot"), Qt::MatchExactly).isEmpty());
        QCOMPARE(db::GerichtExistiert("Abendbrot"), 0L);
        QCOMPARE(db::LeseGelSaetze(db::KombinationBereich), 1L);

        // The four groups the program brings stay; one of the user's goes.
        auto* gruppen = kind<QComboBox>(*k, "Gruppe");
        // The protected groups are at positions 0 to 3. As each deletion is refused, the positions
        // do not shift during the loop.
        for (int i = 0; i < 4; ++i) {
            gruppen->setCurrentIndex(i);
            kind<QPushButton>(*k, "GruppeLoeschen")->click();
            QCOMPARE(tp.meldung.meldungen.back().text, std::string("Diese Gruppe kann nicht gelöscht werden"));
        }
        QCOMPARE(gruppen->count(), 6);
        mitDialog(kind<QPushButton>(*k, "NeueGruppe"), [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kombination - Neue Gruppe"));
            QCOMPARE(d.findChild<QListWidget*>(QStringLiteral("Gruppen"))->count(), 6);
            QCOMPARE(d.focusWidget(), d.findChild<QWidget*>(QStringLiteral("Name")));  // ready for typing
            // Three tries in one dialog: an empty name and an existing one are refused and leave
            // it open, the third is accepted.
            eintippen(d, "Name", "");
            QCOMPARE(tp.meldung.meldungen.back().text, std::string("Der Name der Gruppe darf nicht leer sein!"));
            eintippen(d, "Name", "Salate");
            QCOMPARE(tp.meldung.meldungen.back().text, std::string("Die Gruppe existiert bereists!"));
            eintippen(d, "Name", "Brotzeiten");
        });
        QCOMPARE(gruppen->count(), 7);
        // The new group becomes the current one, which is why the GruppeLoeschen click below hits
        // it without another selection.
        QCOMPARE(gruppen->currentText(), QStringLiteral("Brotzeiten"));
        kind<QPushButton>(*k, "GruppeLoeschen")->click();
        QCOMPARE(gruppen->count(), 6);
        // Salate back in the last place shows that the right group was removed, which the count of
        // 6 alone would not tell.
        QCOMPARE(gruppen->itemText(5), QStringLiteral("Salate"));

        // Saving an empty dish is refused with the two-line message.
        mitDialog(kind<QPushButton>(*k, "GerichtNeu"), [&](QDialog& d) { eintippen(d, "Name", "Leer"); });
        kind<QPushButton>(*k, "GerichtSpeichern")->click();
        QCOMPARE(tp.meldung.meldungen.back().text,
                 std::string("Kombination enhält keine Nahrungsmittel!\nSpeichern abgebrochen!"));
        QCOMPARE(db::GerichtExistiert("Leer"), 0L);
        // The refused dish is still open and unsaved, so closing asks the save question; No lets
        // the window go.
        tp.meldung.antworten = {platform::ID_NEIN};
        // The editor's parent is the sub-window, and that is what gets closed.
        qobject_cast<QMdiSubWindow*>(k->parentWidget())->close();
        // Deferred deletions normally wait for the event loop, which does not run between these
        // lines. Sending them explicitly destroys the window now, so the checks below see the
        // state after its end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Nahrung_Komb::offen());
        QVERIFY(!shell::global().offen.offen(shell::Bildschirm::Nahrungsmittelkombinationen));
    }

    // Einfügen from the copy buffer: refused without a dish, then up to the dish's 30 ingredients.
    void einfuegenAusDemKopierpuffer() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        Editor e;
        QVERIFY(e.oeffnen());
        platform::TestPlattform& tp = e.tp;
        Nahrung_Komb* k = e.k;
        const shell::Eintrag brot{"F", "", "Vollkornbrot", 2, 50, 7, 0, 1};
        k->eintraegeEinfuegen({brot});
        QCOMPARE(tp.meldung.meldungen.back().text,
                 std::string("Einfügen ohne ausgewähltes Gericht ist nicht möglich!"));
        QVERIFY(zeilen(*k).isEmpty());

        mitDialog(kind<QPushButton>(*k, "GerichtNeu"), [&](QDialog& d) { eintippen(d, "Name", "Vorrat"); });
        const auto meldungenVorher = tp.meldung.meldungen.size();
        // 29 entries leave exactly one place free, and reaching that point must raise no message.
        k->eintraegeEinfuegen(std::vector<shell::Eintrag>(29, brot));
        QCOMPARE(tp.meldung.meldungen.size(), meldungenVorher);
        QCOMPARE(zeilen(*k).size(), 29);
        QCOMPARE(zeilen(*k).front(), QStringLiteral("2  Vollkornbrot        a   50 g"));
        // Of these two, the first becomes number 30 and the second is refused with the message;
        // the one that fitted stays in.
        k->eintraegeEinfuegen({brot, brot});
        QCOMPARE(zeilen(*k).size(), 30);
        QCOMPARE(tp.meldung.meldungen.back().text,
                 std::string("Es können keine weiteren Nahrungsmittel eingefügt werden!"));
        tp.meldung.antworten = {platform::ID_NEIN};
        qobject_cast<QMdiSubWindow*>(k->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The print button asks what to print: the open dish, or every dish of its group on pages of
    // their own.
    void gerichtDrucken() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        Editor e;
        QVERIFY(e.oeffnen());
        platform::TestPlattform& tp = e.tp;
        Nahrung_Komb* k = e.k;
        auto* drucken = kind<QToolButton>(*k, "Drucken");
        QVERIFY(!drucken->isEnabled());
        QVERIFY(!drucken->toolTip().isEmpty());
        bereich(*k, 11);
        gruppe(*k, "Frühstück");
        nahrung(*k, "Käsebrot");
        QVERIFY(drucken->isEnabled());
        // Picks the text output from the recorded printer calls; rfind with position 0 is a plain
        // prefix test.
        auto gedruckt = [&] {
            QStringList t;
            for (const auto& z : tp.drucker.seite.aufrufe)
                if (z.rfind("drucke ", 0) == 0) t << QString::fromStdString(z);
            return t;
        };
        auto drucke = [&](bool alle) {
            // The timer is set before the click because the click blocks while the modal dialog is
            // open. It fires in the dialog's own event loop, where it can press the buttons.
            QTimer::singleShot(0, [alle] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                if (alle) d->findChild<QAbstractButton*>(QStringLiteral("Alle"))->click();
                d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
            });
            // Emptied before every print, so the counts below belong to one run only.
            tp.drucker.seite.aufrufe.clear();
            drucken->click();
        };
        drucke(false);
        QCOMPARE(tp.drucker.meldungen.back(), std::string("Kombination wird gedruckt..."));
        QVERIFY(gedruckt().filter(QStringLiteral("Käsebrot")).size() == 1);
        QVERIFY(gedruckt().filter(QStringLiteral(" Text")).size() == 1);
        QCOMPARE(std::count(tp.drucker.seite.aufrufe.begin(), tp.drucker.seite.aufrufe.end(), "neue seite"), 0);

        drucke(true);
        const int gerichte = kind<QListWidget>(*k, "Nahrungsmittel")->count();
        // With a single dish the page count below would be 0 and could not be told from printing
        // the open dish alone.
        QVERIFY(gerichte > 1);
        // Page breaks fall between dishes: the first starts on the page already open, so n dishes
        // need n - 1 breaks.
        QCOMPARE(std::count(tp.drucker.seite.aufrufe.begin(), tp.drucker.seite.aufrufe.end(), "neue seite"),
                 gerichte - 1);
        // The description may be evaluated even when the check passes, so the condition keeps it
        // from indexing an empty list.
        QVERIFY2(tp.meldung.meldungen.empty(), tp.meldung.meldungen.empty() ? "" : tp.meldung.meldungen[0].text.c_str());
    }
};

// Creates the application object that widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestNahrungKomb)
#include "test_nahrung_komb.moc"
