// Working by keyboard: access keys that two controls share.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "hilfen.h"

class TestBedienung : public QObject {
    Q_OBJECT
private slots:
    // Controls that share an access key take the focus in turn and none is pressed; a key of its own
    // presses its button. A screen's keys go before the menu's.
    void geteilteZugriffstasteWechseltDenFokus() {
        platform::TestPlattform tp;
        shell::globalZuruecksetzen();
        screens::Hauptfenster f;
        UnterfensterZuerst zuerst{f};
        auto* maske = new QWidget;
        auto* layout = new QVBoxLayout(maske);
        auto* begriff = new QLineEdit(maske);
        auto* beschriftung = new QLabel(QStringLiteral("Such&begriff"), maske);
        beschriftung->setBuddy(begriff);
        auto* uebernehmen = new QPushButton(QStringLiteral("Ü&bernehmen"), maske);
        auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), maske);
        for (QWidget* w : std::initializer_list<QWidget*>{beschriftung, begriff, uebernehmen, schliessen})
            layout->addWidget(w);
        QSignalSpy uebernommen(uebernehmen, &QPushButton::clicked);
        QSignalSpy geschlossen(schliessen, &QPushButton::clicked);
        f.arbeitsflaeche()->addSubWindow(maske)->show();
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        schliessen->setFocus();

        for (QWidget* erwartet : {static_cast<QWidget*>(begriff), static_cast<QWidget*>(uebernehmen),
                                  static_cast<QWidget*>(begriff)}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
            QTRY_COMPARE(QApplication::focusWidget(), erwartet);
        }
        QTest::qWait(50);
        QCOMPARE(uebernommen.count(), 0);
        QVERIFY(!QApplication::activePopupWidget());  // not the menu "&Bearbeiten"

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(geschlossen.count(), 1);
    }
};

QTEST_MAIN(TestBedienung)
#include "test_bedienung.moc"
