// "Import BLS 4.0..." in the real main window: refused while the food selection is open, a cancelled
// file dialog changes nothing, a refused sheet is told, an import ends with its summary and the Info
// dialog then names the source. The Info dialog is pictured to <build>/bildschirmfotos/.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../data/xlsx_test.h"
#include "data/bls_import.h"
#include "platform/fakes.h"
#include "screens/hauptfenster.h"
#include "screens/inhaltsstoffe_fenster.h"
#include "shell/zustand.h"

#include "hilfen.h"

class TestBLSImportMenue : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> verzeichnis;
    std::unique_ptr<platform::TestPlattform> tp;
    std::unique_ptr<screens::Hauptfenster> fenster;

    std::string letzteMeldung() const {
        return tp->meldung.meldungen.empty() ? "" : tp->meldung.meldungen.back().text;
    }
    std::string blatt(const std::map<std::string, std::string>& kopf = {}) const {
        const std::string pfad = verzeichnis->filePath(QStringLiteral("BLS_4_0_Daten_2025_DE.xlsx")).toStdString();
        testxlsx::BLSMappe({{"T100001", "Hering, roh", {{"ENERCC", 200.0}}}, {"H110000", "Haselnuss, roh", {}}}, kopf)
            .speichern(pfad);
        return pfad;
    }
    void importieren() { fenster->aktion("mnu_imp_bls")->trigger(); }

private slots:
    void initTestCase() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        verzeichnis = std::make_unique<QTemporaryDir>();
        tp = std::make_unique<platform::TestPlattform>();
        shell::globalZuruecksetzen();
        QVERIFY(!karlsDatendatei(*verzeichnis).empty());
        fenster = programmfenster();
        fenster->show();
    }
    void cleanupTestCase() {
        if (!fenster) return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fenster.reset();
        shell::globalZuruecksetzen();
    }

    void refusedWhileTheFoodSelectionIsOpen() {
        QVERIFY(fenster->aktion("mnu_imp_bls")->isEnabled());
        shell::global().offen[shell::Bildschirm::Nahrungsmittelauswahl] = 1;
        tp->dateiDialog.antworten.push_back(blatt());
        importieren();
        shell::global().offen.geschlossen(shell::Bildschirm::Nahrungsmittelauswahl);
        QVERIFY(letzteMeldung().find("Maske \"Nahrungsmittelauswahl\"") != std::string::npos);
        QCOMPARE(tp->dateiDialog.antworten.size(), std::size_t{1});  // no dialog was shown
        tp->dateiDialog.antworten.clear();
    }

    void cancelledDialogAndRefusedSheetChangeNothing() {
        const auto n = tp->meldung.meldungen.size();
        importieren();  // no answer: cancelled
        QCOMPARE(tp->meldung.meldungen.size(), n);
        tp->dateiDialog.antworten.push_back(blatt({{"FAT", "FAT Fett [oz/100g]"}}));
        importieren();
        QVERIFY(letzteMeldung().find("nicht das Datenblatt von BLS 4.0") != std::string::npos);
        QVERIFY(letzteMeldung().find("unverändert") != std::string::npos);
        QVERIFY(db::bls::Quellenangabe().empty());
    }

    void importShowsTheSummaryAndInfoNamesTheSource() {
        tp->dateiDialog.antworten.push_back(blatt());
        // The progress window leaves its title room beside the title bar's icon and buttons.
        int breite = 0, titel = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("BLSImport") && w->isVisible()) {
                    breite = w->width();
                    titel = w->fontMetrics().horizontalAdvance(w->windowTitle());
                }
        });
        importieren();
        QVERIFY(titel > 0);
        QVERIFY2(breite >= titel + 150, qPrintable(QStringLiteral("%1 for a title of %2").arg(breite).arg(titel)));
        QVERIFY2(letzteMeldung().rfind("BLS 4.0 importiert: 2 Lebensmittel", 0) == 0, letzteMeldung().c_str());
        QVERIFY(letzteMeldung().find("Fisch: 1 importiert") != std::string::npos);
        QString quelle;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            if (auto* l = d->findChild<QLabel*>(QStringLiteral("Quelle"))) quelle = l->text();
            QDir().mkpath(QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos"));
            d->grab().save(QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos/info_bls.png"));
            d->reject();
        });
        fenster->aktion("mnu_info")->trigger();
        QVERIFY(quelle.contains(QStringLiteral("CC BY 4.0")));
    }

    // Purine is not in BLS 4.0: the contents window says so instead of showing 0.
    void contentsWindowTellsAMissingValueFromZero() {
        QString purin, energie;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            if (auto* l = d->findChild<QLabel*>(QStringLiteral("Wert_37"))) purin = l->text();
            if (auto* l = d->findChild<QLabel*>(QStringLiteral("Wert_1"))) energie = l->text();
            d->grab().save(QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos/inhaltsstoffe_bls.png"));
            d->reject();
        });
        screens::Nahrungsmittel_Inhaltsstoffe::zeigen(1, false, "Hering, roh", 100, fenster.get());
        QCOMPARE(purin, QStringLiteral("k. A."));
        QCOMPARE(energie, QStringLiteral("200"));
    }
};

QTEST_MAIN(TestBLSImportMenue)
#include "test_bls_import_menue.moc"
