// "Nahrungsmittelerfassung" in the real main window over a copy of the shipped data: an own food
// entered with values on two pages, refused while its standard amount is 0, saved, refused as a
// duplicate name, then eaten in the food selection; the written tables pass the table checker. A
// pending food asks before the screen closes, and a value too large shows its page.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <functional>

#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"
#include "platform/fakes.h"
#include "screens/bls_erfassen.h"
#include "screens/hauptfenster.h"
#include "screens/nahrung_auswahl.h"
#include "shell/start.h"
#include "shell/zustand.h"

#include "hilfen.h"

using screens::BLS_Erfassen;

namespace {

void nameEingeben(QDialog& d, const char* name) {
    d.findChild<QLineEdit*>(QStringLiteral("Name"))->setText(QString::fromUtf8(name));
    d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
}

void seite(BLS_Erfassen& e, int s) { kind<QPushButton>(e, ("Seite_" + std::to_string(s)).c_str())->click(); }
QLineEdit* wert(BLS_Erfassen& e, int zeile) { return kind<QLineEdit>(e, ("Wert_" + std::to_string(zeile)).c_str()); }

// The main window over Karl's data file, with the entry screen opened from its menu at area 5, group 1.
struct Umgebung : KarlImFenster {
    BLS_Erfassen* e = nullptr;

    bool oeffnen() {
        if (!laden()) return false;
        fenster->aktion("mnu_erfass")->trigger();
        QMdiSubWindow* rahmen = fenster->screen(shell::Bildschirm::Nahrungsmittelerfassung);
        e = rahmen ? qobject_cast<BLS_Erfassen*>(rahmen->widget()) : nullptr;
        if (!e) return false;
        kind<QToolButton>(*e, "Bereich_4")->click();
        kind<QListWidget>(*e, "Gruppen")->setCurrentRow(0);
        return QMetaObject::invokeMethod(e, "Gruppen_Click");
    }
    std::string meldungen() const {
        std::string t;
        for (const auto& m : tp.meldung.meldungen) t += m.text + " | ";
        return t;
    }
    std::string blsii(const char* datei) const { return dir.filePath(QStringLiteral("BLSII/")).toStdString() + datei; }
};

// The food selection's picker at area 5, group 1, with `name` chosen; false when it is not listed.
bool inDerAuswahlWaehlen(screens::Nahrung_Auswahl& w, const QString& name) {
    kind<QToolButton>(w, "Bereich_4")->click();
    kind<QListWidget>(w, "Gruppen")->setCurrentRow(0);
    auto* wahl = kind<QWidget>(w, "Nahrungswahl");
    return QMetaObject::invokeMethod(wahl, "Gruppen_Click") &&
           zeileWaehlen(kind<QListWidget>(w, "Nahrungsmittel"), name) &&
           QMetaObject::invokeMethod(wahl, "Nahrungsmittel_Click");
}

#define KEINE_MELDUNG(u) QVERIFY2((u).tp.meldung.meldungen.empty(), (u).meldungen().c_str())

double gespeichert(const db::FeldSatz& satz, int stoff) {
    return lib::Zahlwert(satz.feld(lib::Feldname(stoff)).value_or("")) / lib::Umrechnungsfaktor(stoff);
}

}  // namespace

class TestBLSErfassen : public QObject {
    Q_OBJECT
private slots:
    void eigenesNahrungsmittelErfassenSpeichernUndEssen() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        Umgebung u;
        QVERIFY(u.oeffnen());
        BLS_Erfassen& e = *u.e;
        QVERIFY(kind<QComboBox>(e, "Einheit")->count() > 3);
        QCOMPARE(kind<QComboBox>(e, "Einheit")->currentText(), QStringLiteral("g"));
        QVERIFY(kind<QListWidget>(e, "Nahrungsmittel")->count() > 0);
        QVERIFY(!kind<QPushButton>(e, "Speichern")->isEnabled());

        mitDialog(kind<QPushButton>(e, "NeuesNahrungsmittel"), [](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Neues Nahrungsmittel"));
            nameEingeben(d, "müsli");
        });
        QCOMPARE(kind<QLabel>(e, "Name")->text(), QStringLiteral("Müsli"));
        QVERIFY(e.geaendert());
        QVERIFY(kind<QPushButton>(e, "Speichern")->isEnabled());

        // Other contents: water, energy, protein, carbohydrates as typed with commas.
        seite(e, 4);
        QCOMPARE(kind<QLabel>(e, "Beschriftung_1")->text(), QStringLiteral("Energie:"));
        QCOMPARE(kind<QLabel>(e, "Einheit_1")->text(), QStringLiteral("kcal"));
        wert(e, 0)->setText(QStringLiteral("10"));
        wert(e, 1)->setText(QStringLiteral("350"));
        wert(e, 2)->setText(QStringLiteral("12,5"));
        wert(e, 4)->setText(QStringLiteral("60,5,2"));
        wert(e, 3)->clear();
        QTest::keyClick(wert(e, 3), Qt::Key_A);
        QTest::keyClick(wert(e, 3), Qt::Key_Period);
        QTest::keyClick(wert(e, 3), Qt::Key_4);
        QTest::keyClick(wert(e, 3), Qt::Key_Comma);
        QTest::keyClick(wert(e, 3), Qt::Key_5);
        QCOMPARE(wert(e, 3)->text(), QStringLiteral("4,5"));
        // Trace elements: rows 4, 7 and 8 are locked and show nothing.
        seite(e, 3);
        for (int z : {4, 7, 8}) {
            QVERIFY(!wert(e, z)->isEnabled());
            QCOMPARE(wert(e, z)->text() + kind<QLabel>(e, ("Beschriftung_" + std::to_string(z)).c_str())->text(),
                     QString());
        }
        QVERIFY(wert(e, 5)->isEnabled());
        wert(e, 0)->setText(QStringLiteral("3,2"));
        seite(e, 4);
        QCOMPARE(wert(e, 4)->text(), QStringLiteral("60,5"));

        // The standard amount: a leading 0 cannot be typed, 007 becomes 7, empty becomes 1.
        auto* menge = kind<QLineEdit>(e, "Menge");
        menge->clear();
        QTest::keyClick(menge, Qt::Key_0);
        QCOMPARE(menge->text(), QString());
        QVERIFY(QMetaObject::invokeMethod(&e, "Menge_LostFocus"));
        QCOMPARE(menge->text(), QStringLiteral("1"));
        menge->setText(QStringLiteral("007"));
        QVERIFY(QMetaObject::invokeMethod(&e, "Menge_LostFocus"));
        QCOMPARE(menge->text(), QStringLiteral("7"));
        menge->setText(QStringLiteral("0"));
        kind<QPushButton>(e, "Speichern")->click();
        QCOMPARE(u.tp.meldung.meldungen.size(), std::size_t{1});
        QCOMPARE(u.tp.meldung.meldungen.back().text,
                 std::string("Ein Nahrungsmittel kann nicht mit der Vorgabemenge '0' gespeichert werden!"));
        QVERIFY(e.geaendert());
        u.tp.meldung.meldungen.clear();

        menge->setText(QStringLiteral("150"));
        kind<QComboBox>(e, "Einheit")->setCurrentIndex(2);
        kind<QPushButton>(e, "Speichern")->setFocus();
        kind<QPushButton>(e, "Speichern")->click();
        KEINE_MELDUNG(u);
        QVERIFY(!e.geaendert());
        QVERIFY(!kind<QPushButton>(e, "Speichern")->isEnabled());
        // The focus leaves the disabled button for the next new food, not for deleting the group.
        QCOMPARE(e.focusWidget(), kind<QPushButton>(e, "NeuesNahrungsmittel"));
        QVERIFY(!kind<QListWidget>(e, "Nahrungsmittel")->findItems(QStringLiteral("Müsli ***"), Qt::MatchExactly).isEmpty());

        db::BLSNahrungsmittel suche;
        const auto treffer = suche.sucheNachName(5, "Müsli ***");
        QVERIFY(treffer.status == db::NahrungsmittelSuche::Status::Gefunden);
        const db::FeldSatz& satz = treffer.satz;
        QCOMPARE(gespeichert(satz, 8), 10.0);
        QCOMPARE(gespeichert(satz, 1), 350.0);
        QCOMPARE(gespeichert(satz, 2), 12.5);
        QCOMPARE(gespeichert(satz, 3), 4.5);
        QCOMPARE(gespeichert(satz, 4), 60.5);
        QCOMPARE(gespeichert(satz, 14), 3.2);
        QVERIFY(std::abs(gespeichert(satz, 36) - 60.5 / 12) < 0.001);
        QCOMPARE(lib::Zahlwert(satz.feld("MENGE").value_or("")), 150.0);
        const std::string schluessel = satz.feld("INDEX").value_or("");
        QVERIFY2(schluessel.size() == 7 && schluessel.find_first_not_of("0123456789") == std::string::npos,
                 schluessel.c_str());

        // The same name again is refused and the dialog stays open.
        mitDialog(kind<QPushButton>(e, "NeuesNahrungsmittel"), [&u](QDialog& d) {
            nameEingeben(d, "Müsli");
            QVERIFY(d.isVisible());
            QCOMPARE(u.tp.meldung.meldungen.back().text, std::string("Das Nahrungsmittel ist bereits vorhanden!"));
        });
        u.tp.meldung.meldungen.clear();
        QVERIFY(!e.geaendert());

        // A food of the BLS cannot be deleted here; the question names it with two blanks before
        // "löschen?".
        auto* nahrung = kind<QListWidget>(e, "Nahrungsmittel");
        QVERIFY(zeileWaehlen(nahrung, QStringLiteral("Rucola")));
        QVERIFY(QMetaObject::invokeMethod(&e, "Nahrungsmittel_Click"));
        QCOMPARE(wert(e, 1)->text(), QStringLiteral("21"));  // its energy per 100 g
        kind<QPushButton>(e, "Loeschen")->click();
        QCOMPARE(u.tp.meldung.meldungen.size(), std::size_t{2});
        QVERIFY2(u.tp.meldung.meldungen[0].text.find("\nRucola  löschen?") != std::string::npos, u.meldungen().c_str());
        QCOMPARE(QString::fromStdString(u.tp.meldung.meldungen[1].text), QStringLiteral("Originaleinträge der BLS-Datenbank können nicht gelöscht werden!"));
        QVERIFY(!nahrung->findItems(QStringLiteral("Rucola"), Qt::MatchExactly).isEmpty());
        u.tp.meldung.meldungen.clear();
        kind<QPushButton>(e, "Schliessen")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KEINE_MELDUNG(u);
        QVERIFY(!shell::global().offen.offen(shell::Bildschirm::Nahrungsmittelerfassung));

        // Eaten at lunch: the food selection lists it with its standard amount.
        u.fenster->aktion("mnu_nahrung_erfassen")->trigger();
        auto* w = screens::Nahrung_Auswahl::offen();
        QVERIFY(w);
        auto* mahlzeit = kind<QComboBox>(*w, "Mahlzeit");
        mahlzeit->setCurrentIndex(mahlzeit->findText(QStringLiteral("Mittagessen")));
        QVERIFY(inDerAuswahlWaehlen(*w, QStringLiteral("Müsli ***")));
        QCOMPARE(kind<QLineEdit>(*w, "Einheit")->text(), QStringLiteral("150"));
        kind<QPushButton>(*w, "Einfuegen")->click();
        kind<QPushButton>(*w, "Speichern")->click();
        KEINE_MELDUNG(u);
        QCOMPARE(w->tagesliste().eintraege.size(), std::size_t{1});
        QCOMPARE(w->tagesliste().eintraege[0].Name, std::string("Müsli ***"));
        QVERIFY(w->tagesliste().eintraege[0].SatzNr > 0);

        QString ausgabe;
        const QString b = QString::fromStdString(u.blsii(""));
        QCOMPARE(pruefen({QStringLiteral("check"), b + QStringLiteral("db0005.dbf"), b + QStringLiteral("dbnam5.ndx"),
                          QStringLiteral("NAMEN"), b + QStringLiteral("dbgrp5.ndx"), QStringLiteral("GRUPPE"),
                          b + QStringLiteral("dbidx5.ndx"), QStringLiteral("INDEX")},
                         ausgabe),
                 0);
        QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
        const std::string tagebuch = u.dir.filePath(QStringLiteral("DATEN/")).toStdString() +
                                     shell::global().vorgaben.AktuelleDatenbank;
        QCOMPARE(pruefen({QStringLiteral("check"), QString::fromStdString(tagebuch + ".DBF"),
                          QString::fromStdString(tagebuch + ".NDX"), QStringLiteral("DATUM")},
                         ausgabe),
                 0);
        QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
    }

    // A value too large shows its page with the focus in its row; a group made and deleted; a pending
    // food asks before the screen closes, and No lets it go unsaved.
    void zuGrosserWertUndAusstehendesNahrungsmittel() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        Umgebung u;
        QVERIFY(u.oeffnen());
        BLS_Erfassen& e = *u.e;
        mitDialog(kind<QPushButton>(e, "NeuesNahrungsmittel"), [](QDialog& d) { nameEingeben(d, "Testbrei"); });
        seite(e, 1);
        wert(e, 2)->setText(QStringLiteral("123456"));  // niacin above 99,999 mg
        seite(e, 4);
        // The name dialog took the activation away; the user is back in the screen.
        u.fenster->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(u.fenster.get()));
        u.fenster->arbeitsflaeche()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e.parentWidget()));
        kind<QPushButton>(e, "Speichern")->click();
        QVERIFY2(u.tp.meldung.meldungen.size() == 1, u.meldungen().c_str());
        QCOMPARE(QString::fromStdString(u.tp.meldung.meldungen.back().text), QStringLiteral("Wert für Niacin (Nikotinsäure) ist zu groß !"));
        QVERIFY(kind<QPushButton>(e, "Seite_1")->isChecked());
        QCOMPARE(kind<QLabel>(e, "Beschriftung_2")->text(), QStringLiteral("Niacin:"));
        QTRY_VERIFY(wert(e, 2)->hasFocus());
        QVERIFY(e.geaendert());
        u.tp.meldung.meldungen.clear();

        // A group of the user's own in the area, and away again (it holds no food: no question).
        auto* gruppen = kind<QListWidget>(e, "Gruppen");
        const int vorher = gruppen->count();
        mitDialog(kind<QPushButton>(e, "NeueGruppe"), [](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Nahrungsmittelerfassung - Neue Gruppe"));
            nameEingeben(d, "Eigene Salate");
        });
        QCOMPARE(gruppen->count(), vorher + 1);
        QCOMPARE(gruppen->item(vorher)->text(), QStringLiteral("Eigene Salate"));
        gruppen->setCurrentRow(vorher);
        QVERIFY(QMetaObject::invokeMethod(&e, "Gruppen_Click"));
        QCOMPARE(kind<QListWidget>(e, "Nahrungsmittel")->count(), 0);
        kind<QPushButton>(e, "GruppeLoeschen")->click();
        QCOMPARE(gruppen->count(), vorher);
        KEINE_MELDUNG(u);
        QString ausgabe;
        QCOMPARE(pruefen({QStringLiteral("check"), QString::fromStdString(u.blsii("dbgrp05.dbf")),
                          QString::fromStdString(u.blsii("dbgrp05.ndx")), QStringLiteral("HAUPTGRU")},
                         ausgabe),
                 0);
        QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));

        // No group chosen any more: the food would belong to none, so it is not saved.
        QCOMPARE(gruppen->currentRow(), -1);
        kind<QPushButton>(e, "Speichern")->click();
        QCOMPARE(QString::fromStdString(u.meldungen()), QStringLiteral("Es ist keine Gruppe ausgewählt! | "));
        QVERIFY(e.geaendert());
        u.tp.meldung.meldungen.clear();

        u.tp.meldung.antworten = {platform::ID_NEIN};
        kind<QPushButton>(e, "Schliessen")->click();
        QCOMPARE(u.tp.meldung.meldungen.size(), std::size_t{1});
        QVERIFY2(u.tp.meldung.meldungen.back().text.rfind("Nahrungsmittelerfassung:", 0) == 0, u.meldungen().c_str());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shell::global().offen.offen(shell::Bildschirm::Nahrungsmittelerfassung));
        db::BLSNahrungsmittel suche;
        QVERIFY(suche.sucheNachName(5, "Testbrei ***").status == db::NahrungsmittelSuche::Status::NichtGefunden);
    }

    // Deleting an own food that the food selection holds unsaved takes it out of the day list and of
    // the food list there; a new group shows in its group list.
    void geloeschtesNahrungsmittelVerlaesstDieTagesliste() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        Umgebung u;
        QVERIFY(u.oeffnen());
        BLS_Erfassen& e = *u.e;
        mitDialog(kind<QPushButton>(e, "NeuesNahrungsmittel"), [](QDialog& d) { nameEingeben(d, "quarkcreme"); });
        kind<QPushButton>(e, "Speichern")->click();
        KEINE_MELDUNG(u);

        u.fenster->aktion("mnu_nahrung_erfassen")->trigger();
        auto* w = screens::Nahrung_Auswahl::offen();
        QVERIFY(w);
        QVERIFY(inDerAuswahlWaehlen(*w, QStringLiteral("Quarkcreme ***")));
        kind<QPushButton>(*w, "Einfuegen")->click();
        QCOMPARE(w->tagesliste().eintraege.size(), std::size_t{1});
        KEINE_MELDUNG(u);

        auto* nahrung = kind<QListWidget>(e, "Nahrungsmittel");
        QVERIFY(zeileWaehlen(nahrung, QStringLiteral("Quarkcreme ***")));
        QVERIFY(QMetaObject::invokeMethod(&e, "Nahrungsmittel_Click"));
        kind<QPushButton>(e, "Loeschen")->click();  // the question answered Yes
        QCOMPARE(u.tp.meldung.meldungen.size(), std::size_t{1});
        QVERIFY(nahrung->findItems(QStringLiteral("Quarkcreme ***"), Qt::MatchExactly).isEmpty());
        QVERIFY(w->tagesliste().eintraege.empty());
        QCOMPARE(kind<QListWidget>(*w, "Tagesliste")->count(), 0);
        QVERIFY(kind<QListWidget>(*w, "Nahrungsmittel")->findItems(QStringLiteral("Quarkcreme ***"), Qt::MatchExactly).isEmpty());
        db::BLSNahrungsmittel suche;
        QVERIFY(suche.sucheNachName(5, "Quarkcreme ***").status == db::NahrungsmittelSuche::Status::NichtGefunden);

        // A new group of the area shows in the food selection's group list at once.
        auto* gruppen = kind<QListWidget>(*w, "Gruppen");
        const int vorher = gruppen->count();
        mitDialog(kind<QPushButton>(e, "NeueGruppe"), [](QDialog& d) { nameEingeben(d, "Desserts"); });
        QCOMPARE(gruppen->count(), vorher + 1);
        QCOMPARE(gruppen->item(vorher)->text(), QStringLiteral("Desserts"));
    }
};

QTEST_MAIN(TestBLSErfassen)
#include "test_bls_erfassen.moc"
