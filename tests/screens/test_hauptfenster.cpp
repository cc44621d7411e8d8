#include <QMdiArea>
#include <QtTest>

#include "platform/fakes.h"
#include "screens/hauptfenster.h"

class TestHauptfenster : public QObject {
    Q_OBJECT
private slots:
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
