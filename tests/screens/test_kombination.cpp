// Dishes moved between two program directories through a combination file: the dialog "Kombination"
// switches the export on, the editor writes a new dish on saving and a chosen one with its button, and
// the screen "Import in Kombination" takes them into a fresh program directory with their texts.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "data/gerichte.h"
#include "data/kombinationsdatei.h"
#include "data/nahrungsmittel.h"
#include "hilfen.h"
#include "platform/fakes.h"
#include "screens/kombination.h"
#include "screens/nahrung_komb.h"
#include "shell/profil.h"
#include "shell/zustand.h"

using screens::Nahrung_Komb;

namespace {

void klick(QWidget& w, const char* slot) { QVERIFY(QMetaObject::invokeMethod(&w, slot)); }

void bereich(Nahrung_Komb& k, int nr) {
    kind<QToolButton>(k, ("Bereich_" + std::to_string(nr - 1)).c_str())->click();
}

void waehlen(Nahrung_Komb& k, const char* liste, const char* slot, const char* text) {
    QVERIFY2(zeileWaehlen(kind<QListWidget>(k, liste), QString::fromUtf8(text)), text);
    klick(*kind<QWidget>(k, "Nahrungswahl"), slot);
}

std::string fod(const char* schluessel) {
    std::string wert;
    shell::ReadProfileString("Kombination", schluessel, "", wert, shell::global().Dateipfad);
    return wert;
}

}  // namespace

class TestKombination : public QObject {
    Q_OBJECT
private slots:
    void zweiGerichteInEinAnderesProgrammverzeichnis() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        platform::TestPlattform tp;
        QTemporaryDir quelle, ziel, ablage;
        shell::globalZuruecksetzen();
        QVERIFY(!karlsDatendatei(quelle).empty());
        const std::string verzeichnis = ablage.path().toStdString();

        // Switched on with a file name in a directory; keys other than letters and digits are dropped.
        mitDialog(
            [] {
                screens::Kombination_Dialog d;
                d.exec();
            },
            [&](QDialog& d) {
                auto& k = static_cast<screens::Kombination_Dialog&>(d);
                auto* datei = d.findChild<QLineEdit*>(QStringLiteral("Datei"));
                QVERIFY(!datei->isEnabled());
                d.findChild<QCheckBox*>(QStringLiteral("Export"))->click();
                QVERIFY(datei->isEnabled());
                datei->setFocus();
                QTest::keyClicks(datei, QStringLiteral("Ge-richte.x"));
                QCOMPARE(datei->text(), QStringLiteral("Gerichte"));
                k.verzeichnisWaehlen(verzeichnis);
                QCOMPARE(k.verzeichnis(), verzeichnis);
                d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
                QVERIFY(!d.isVisible());
            });
        QCOMPARE(fod("InDatei"), std::string("1"));
        QCOMPARE(fod("Datei"), std::string("Gerichte"));
        QCOMPARE(fod("Pfad"), verzeichnis);
        const std::string kbn = verzeichnis + "/Gerichte.KBN";

        QMdiArea flaeche;
        flaeche.resize(1000, 700);
        flaeche.show();
        Nahrung_Komb* k = Nahrung_Komb::anzeigen(&flaeche);
        QVERIFY(k);
        QCOMPARE(kind<QLabel>(*k, "Datei")->text(), QStringLiteral("Datei: <Gerichte.KBN>"));
        QVERIFY(kind<QToolButton>(*k, "InDatei")->isEnabled());

        // A new dish with a text goes to the file when it is saved.
        mitDialog([&] { kind<QPushButton>(*k, "GerichtNeu")->click(); },
                  [](QDialog& d) {
                      d.findChild<QLineEdit*>(QStringLiteral("Name"))->setText(QStringLiteral("Brotzeit"));
                      d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
                  });
        bereich(*k, 7);
        waehlen(*k, "Gruppen", "Gruppen_Click", "Brot");
        waehlen(*k, "Nahrungsmittel", "Nahrungsmittel_Click", "Vollkornbrot");
        kind<QLineEdit>(*k, "Menge")->setText(QStringLiteral("2"));
        kind<QLineEdit>(*k, "Einheit")->setText(QStringLiteral("50"));
        kind<QPushButton>(*k, "Einfuegen")->click();
        mitDialog([&] { kind<QPushButton>(*k, "Text")->click(); },
                  [](QDialog& d) {
                      d.findChild<QPlainTextEdit*>(QStringLiteral("Text"))
                          ->setPlainText(QStringLiteral("Mit Gurke."));
                      d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
                  });
        kind<QPushButton>(*k, "GerichtSpeichern")->click();
        QVERIFY2(tp.meldung.meldungen.empty(),
                 tp.meldung.meldungen.empty() ? "" : tp.meldung.meldungen[0].text.c_str());
        QVERIFY(std::filesystem::exists(kbn));

        // A dish chosen in the dish area goes with the button.
        bereich(*k, 11);
        waehlen(*k, "Gruppen", "Gruppen_Click", "Frühstück");
        auto* gerichte = kind<QListWidget>(*k, "Nahrungsmittel");
        QVERIFY(zeileWaehlen(gerichte, QStringLiteral("Quark mit Haferflocken")));
        gerichte->clearSelection();
        gerichte->findItems(QStringLiteral("Quark mit Haferflocken"), Qt::MatchExactly)
            .front()
            ->setSelected(true);
        kind<QToolButton>(*k, "InDatei")->click();
        QVERIFY(tp.meldung.meldungen.empty());
        const auto set = *db::KombinationsdateiZu(kbn);
        QString ausgabe;
        QCOMPARE(pruefen({QStringLiteral("check"), QString::fromStdString(set.tabelle),
                          QStringLiteral("--memo"), QString::fromStdString(set.memo), QStringLiteral("TEXT")},
                         ausgabe),
                 0);
        QCOMPARE(pruefen({QStringLiteral("check"), QString::fromStdString(set.gruppen)}, ausgabe), 0);
        tp.meldung.antworten = {platform::ID_NEIN};
        qobject_cast<QMdiSubWindow*>(k->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A fresh program directory, where the shipped dish is there already and Brotzeit is not.
        shell::globalZuruecksetzen();
        QVERIFY(!karlsDatendatei(ziel).empty());
        QCOMPARE(db::GerichtExistiert("Brotzeit"), 0L);
        tp.dateiDialog.antworten = {std::string(verzeichnis + "/Gerichte.DBT"), kbn};
        tp.meldung.meldungen.clear();
        tp.meldung.antworten = {platform::ID_OK};  // the shipped dish is passed over
        mitDialog([] { screens::ImportKombination::importieren(nullptr); },
                  [&](QDialog& d) {
                      QCOMPARE(d.windowTitle(), QStringLiteral("Import in Kombination"));
                      auto* liste = d.findChild<QListWidget*>(QStringLiteral("Gerichte"));
                      QCOMPARE(liste->count(), 2);
                      QCOMPARE(liste->item(0)->text(), QStringLiteral("Brotzeit"));
                      d.findChild<QPushButton*>(QStringLiteral("AlleAuswaehlen"))->click();
                      QCOMPARE(liste->selectedItems().size(), 2);
                      d.findChild<QPushButton*>(QStringLiteral("Abwaehlen"))->click();
                      QCOMPARE(liste->selectedItems().size(), 0);
                      d.findChild<QPushButton*>(QStringLiteral("AlleAuswaehlen"))->click();
                      QVERIFY(d.findChild<QCheckBox*>(QStringLiteral("Texte"))->isChecked());
                      d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
                      QVERIFY(!d.isVisible());
                      QCOMPARE(d.findChild<QProgressBar*>(QStringLiteral("Fortschritt"))->value(), 0);
                  });
        QCOMPARE(tp.dateiDialog.anfragen.front().titel, std::string("Import in Kombination"));
        QCOMPARE(tp.meldung.meldungen.size(), 2u);
        QCOMPARE(tp.meldung.meldungen[0].text, std::string("Es wurde keine gültige Datei angegeben!"));
        QCOMPARE(tp.meldung.meldungen[1].text, std::string("Gericht ist in Kombination bereits vorhanden!"));
        QVERIFY(db::GerichtExistiert("Brotzeit") != 0);
        QCOMPARE(db::Komb_text_einlesen("Brotzeit").value_or("?"), std::string("Mit Gurke."));
        QCOMPARE(db::LeseGericht("Brotzeit")->at(0).menge, 2);
    }
};

QTEST_MAIN(TestKombination)
#include "test_kombination.moc"
