#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QtTest>

#include "screens/masken.h"

using namespace screens;

class TestMasken : public QObject {
    Q_OBJECT
private slots:
    void maskeLiestUndSchreibtFelderNachNamen() {
        QWidget w;
        auto* status = new QLabel(&w);
        auto* vorname = new QLineEdit(&w);
        vorname->setObjectName(QStringLiteral("Vorname"));
        QtMaske m(&w, status, "Nahrung_Auswahl");
        m.setzeFeld("Vorname", "Jörg");
        QCOMPARE(vorname->text(), QStringLiteral("Jörg"));
        QCOMPARE(m.feld("Vorname"), std::string("Jörg"));
        QCOMPARE(m.feld("gibtsnicht"), std::string());
        m.statuszeile("Nahrungsmittel werden eingelesen...");
        QCOMPARE(status->text(), QStringLiteral("Nahrungsmittel werden eingelesen..."));
    }

    void listeHaeltTexteUndDaten() {
        QListWidget lw;
        QtListe l(&lw);
        l.hinzufuegen("Apfel, roh", 7);
        l.hinzufuegen("Birne", 9);
        QCOMPARE(l.anzahl(), 2);
        QCOMPARE(l.text(1), std::string("Birne"));
        QCOMPARE(l.daten(0), 7);
        l.leeren();
        QCOMPARE(l.anzahl(), 0);
    }

    // The chart's own coordinates fill the target at any size.
    void zeichenflaecheSkaliertAufsZiel() {
        QImage bild(400, 200, QImage::Format_RGB32);
        bild.fill(Qt::white);
        {
            QPainter p(&bild);
            QtZeichenflaeche z(p, bild.rect(), 100, 50);
            z.stift(0, 1, {255, 0, 0});
            z.bewegeZu(0, 25);
            z.linieZu(100, 25);
        }
        QColor mitte = bild.pixelColor(300, 100);   // antialiased: the line may cover two rows
        QVERIFY(mitte.red() > 200 && mitte.green() < 200);
        QCOMPARE(bild.pixelColor(300, 20), QColor(Qt::white));
    }

    // A label placed at a chart edge is drawn whole, not cut off by the chart's border.
    void zeichenflaecheHaeltTextImBild() {
        auto tinte = [](int x, int y) {
            QImage bild(100, 50, QImage::Format_RGB32);
            bild.fill(Qt::white);
            {
                QPainter p(&bild);
                QFont f = p.font();
                f.setPixelSize(12);
                p.setFont(f);
                QtZeichenflaeche z(p, bild.rect(), 100, 50);
                z.text(x, y, "80");
            }
            int dunkel = 0;
            for (int py = 0; py < bild.height(); ++py)
                for (int px = 0; px < bild.width(); ++px) dunkel += qGray(bild.pixel(px, py)) < 128;
            return dunkel;
        };
        const int frei = tinte(40, 20);
        QVERIFY(frei > 10);
        QCOMPARE(tinte(2, 46), frei);    // below the bottom
        QCOMPARE(tinte(95, 20), frei);   // past the right edge
    }

    // The OK row under a dialog's content: keys, default button, tab order after the content, and
    // "&Abbrechen" rejecting.
    void okZeile_data() {
        QTest::addColumn<bool>("abbrechen");
        QTest::addColumn<bool>("standard");
        QTest::newRow("OK und Abbrechen") << true << true;
        QTest::newRow("nur OK") << false << true;
        QTest::newRow("Enter gehoert dem Text") << true << false;
    }
    void okZeile() {
        QFETCH(bool, abbrechen);
        QFETCH(bool, standard);
        QDialog d;
        auto* layout = new QVBoxLayout(&d);
        auto* feld = new QLineEdit(&d);
        layout->addWidget(feld);
        QPushButton* ok = okUndAbbrechen(&d, layout, {.abbrechen = abbrechen, .standard = standard});
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        QCOMPARE(ok->objectName(), QStringLiteral("OK"));
        QCOMPARE(ok->isDefault(), standard);
        QCOMPARE(feld->nextInFocusChain(), ok);
        auto* nein = d.findChild<QPushButton*>(QStringLiteral("Abbrechen"));
        QCOMPARE(nein != nullptr, abbrechen);
        if (!nein) return;
        QCOMPARE(nein->text(), QStringLiteral("&Abbrechen"));
        QCOMPARE(ok->nextInFocusChain(), nein);
        d.show();
        nein->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
    }

    void druckOhneDruckerGehtInsPdf() {
        QTemporaryDir heim;
        qputenv("HOME", heim.path().toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", heim.path().toUtf8());
        QString ziel;
        {
            QtDruckseite d(QStringLiteral("Test"));
            if (!d.istPdf()) QSKIP("a printer is installed here");
            d.schrift(12, true);
            d.drucken("Tagesauswertung");
            QVERIFY(d.y() > 0);
            QVERIFY(d.textBreite("WWWW") > d.textBreite("ii"));
            ziel = QString::fromStdString(d.dokumentEnde());
        }
        QVERIFY(ziel.endsWith(QStringLiteral(".pdf")));
        QFile f(ziel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
    }
};

QTEST_MAIN(TestMasken)
#include "test_masken.moc"
