#include <QMdiArea>
#include <QtTest>

#include "platform/fakes.h"
#include "screens/hauptfenster.h"

class TestHauptfenster : public QObject {
    Q_OBJECT
private slots:
    void hintergrundbildNachEinstellung_data() {
        QTest::addColumn<QString>("einstellung");
        QTest::addColumn<QString>("datei");
        QTest::newRow("fehlt") << "" << "/p/bmp/Hintergr.bmp";
        QTest::newRow("eins") << "1" << "/p/bmp/Hintergr.bmp";
        QTest::newRow("eigene Datei") << "2,/home/a/bild.png" << "/home/a/bild.png";
        QTest::newRow("zwei ohne Datei") << "2" << "";
        QTest::newRow("kein Bild") << "0" << "";
    }
    void hintergrundbildNachEinstellung() {
        QFETCH(QString, einstellung);
        QFETCH(QString, datei);
        QCOMPARE(QString::fromStdString(screens::hintergrundbildDatei(einstellung.toStdString(), "/p")), datei);
    }

    void oeffnetMitProdukttitel() {
        platform::TestPlattform tp;
        screens::Hauptfenster f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Vitanor"));
        QVERIFY(f.arbeitsflaeche() != nullptr);
    }
};

QTEST_MAIN(TestHauptfenster)
#include "test_hauptfenster.moc"
