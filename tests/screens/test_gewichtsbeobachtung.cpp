// The observation-period dialog of the weight curve over a temporary personal data file, and the
// labels of the weight picture.
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/fakes.h"
#include "screens/gewichtsbeobachtung.h"
#include "screens/gewichtsbild.h"
#include "shell/profil.h"
#include "shell/zustand.h"

// Drives the observation-period dialog through its named child widgets and then checks what
// reached the profile file, the settings in shell::global() and the curve callback. Qt Test runs
// init before and cleanup after every test and data row, so each starts from the same file, the
// same settings and an empty list of callback calls. The label test uses no dialog: it renders the
// weight picture into an image and finds axis and text by pixel colour.
class TestGewichtsbeobachtung : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::TestPlattform> tp;
    std::unique_ptr<QTemporaryDir> dir;
    std::string fod;
    // Arguments of each kurveNeu call in order: the period number and the start date.
    std::vector<std::pair<int, std::string>> hinweise;

    // Reads from the file and not from shell::global(), so a value changed only in memory does not
    // pass as written.
    std::string lies(const char* schluessel) {
        std::string w;
        shell::ReadProfileString("Gewicht", schluessel, "", w, fod);
        return w;
    }
    // Gives nullptr when no such button exists; callers dereference the result unchecked.
    static QRadioButton* option(QWidget& d, int i) {
        return d.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i));
    }

private slots:
    void init() {
        tp = std::make_unique<platform::TestPlattform>();  // today is 21.12.2026
        dir = std::make_unique<QTemporaryDir>();
        shell::globalZuruecksetzen();
        fod = dir->filePath(QStringLiteral("p.fod")).toStdString();
        QFile f(QString::fromStdString(fod));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Gewicht]\nZeitraum=5\nAb Datum=01.11.2026\n");
        // Closed here so that the buffered text is on disk before a dialog or lies opens the file
        // by its path.
        f.close();
        shell::global().Dateipfad = fod;
        shell::global().vorgaben.GewichtZeitraum = 5;
        shell::global().vorgaben.GewichtAbDatum = "01.11.2026";
        hinweise.clear();
        // The callback is shared by all dialogs and captures this, which is why cleanup empties it
        // again.
        screens::Gewichtsbeobachtung::kurveNeu() = [this](int c, const std::string& ab) {
            hinweise.push_back({c, ab});
        };
    }
    void cleanup() {
        screens::Gewichtsbeobachtung::kurveNeu() = {};
        shell::globalZuruecksetzen();
        tp.reset();
    }

    void oeffnetMitDemGespeichertenZeitraum() {
        screens::Gewichtsbeobachtung d;
        QVERIFY(option(d, 5)->isChecked());
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("Datum"))->text(), QStringLiteral("01.11.2026"));
        // Only the setting in memory changes while the file still says 5, so opening on option 3
        // shows that the dialog follows memory. The date field then shows ".." although
        // GewichtAbDatum is still set.
        shell::global().vorgaben.GewichtZeitraum = 3;
        screens::Gewichtsbeobachtung drei;
        QVERIFY(option(drei, 3)->isChecked());
        QCOMPARE(drei.findChild<QLineEdit*>(QStringLiteral("Datum"))->text(), QStringLiteral(".."));
    }

    // Entering the date field chooses "a&b"; leaving it marks the field.
    void datumsfeldWaehltAb() {
        shell::global().vorgaben.GewichtZeitraum = 2;
        screens::Gewichtsbeobachtung d;
        auto* datum = d.findChild<QLineEdit*>(QStringLiteral("Datum"));
        // The dialog is never shown and gets no real focus, so the events are sent directly;
        // sendEvent returns only once they are handled.
        QFocusEvent rein(QEvent::FocusIn);
        QApplication::sendEvent(datum, &rein);
        QVERIFY(option(d, 5)->isChecked());
        QCOMPARE(datum->palette().color(QPalette::Base), QColor(Qt::white));
        QFocusEvent raus(QEvent::FocusOut);
        QApplication::sendEvent(datum, &raus);
        QCOMPARE(datum->palette().color(QPalette::Base), QColor(0, 255, 255));
    }

    // A start date after today, or no date at all, is refused with error 19; the dialog stays open
    // and nothing is written.
    void zukuenftigesDatumWirdAbgelehnt_data() {
        QTest::addColumn<QString>("datum");
        QTest::newRow("tomorrow") << "22.12.2026";
        QTest::newRow("next year") << "01.01.2027";
        // November has 30 days. The text lies before today, so it is refused for not being a date,
        // not for being in the future.
        QTest::newRow("no date") << "31.11.2026";
    }
    void zukuenftigesDatumWirdAbgelehnt() {
        QFETCH(QString, datum);
        screens::Gewichtsbeobachtung d;
        d.findChild<QLineEdit*>(QStringLiteral("Datum"))->setText(datum);
        d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        QCOMPARE(tp->meldung.meldungen[0].text,
                 std::string("Dieses Datum kann vom Programm nicht verwaltet werden!"));
        QCOMPARE(tp->meldung.meldungen[0].stil, int(platform::MB_INFORMATION));
        // Rejected is also the result of a dialog that has not finished, so this shows that OK did
        // not accept it.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(lies("Ab Datum"), std::string("01.11.2026"));
        QVERIFY(hinweise.empty());
    }

    // Today itself, 21.12.2026, is still accepted, whereas the refusal test starts one day later.
    // The second dialog switches to option 4, and the date saved by the first stays in the file
    // and is passed on to the callback.
    void schreibtZeitraumUndAbDatum() {
        {
            screens::Gewichtsbeobachtung d;
            d.findChild<QLineEdit*>(QStringLiteral("Datum"))->setText(QStringLiteral("21.12.2026"));
            d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(lies("Zeitraum"), std::string("5"));
        QCOMPARE(lies("Ab Datum"), std::string("21.12.2026"));
        screens::Gewichtsbeobachtung d;
        option(d, 4)->click();
        d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        QCOMPARE(lies("Zeitraum"), std::string("4"));
        QCOMPARE(lies("Ab Datum"), std::string("21.12.2026"));
        QCOMPARE(shell::global().vorgaben.GewichtZeitraum, 4.0);
        // The extra parentheses keep the commas inside the braces from splitting the macro
        // arguments.
        QCOMPARE(hinweise, (std::vector<std::pair<int, std::string>>{{5, "21.12.2026"}, {4, "21.12.2026"}}));
        QVERIFY(tp->meldung.meldungen.empty());
    }

    void schreibfehlerZeigtFehler26UndSchliesst() {
        // The folder "fehlt" is never created, so writing the file must fail. The dialog still
        // closes as accepted, but the curve is not notified.
        shell::global().Dateipfad = dir->filePath(QStringLiteral("fehlt/p.fod")).toStdString();
        screens::Gewichtsbeobachtung d;
        option(d, 1)->click();
        d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(tp->meldung.meldungen.back().text.starts_with("Der Eintrag in die Datei "));
        QVERIFY(hinweise.empty());
    }

    // Wide labels at the smallest size and scaled: every label pixel stays left of the axis (where the
    // curve starts), and the two labels keep blank rows between them.
    void beschriftungNebenDerAchse_data() {
        QTest::addColumn<QSize>("groesse");
        QTest::addColumn<QString>("oben");
        QTest::addColumn<QString>("unten");
        QTest::newRow("klein") << QSize(255, 58) << QStringLiteral("135,6") << QStringLiteral("67,8");
        QTest::newRow("doppelt") << QSize(510, 112) << QStringLiteral("135,6") << QStringLiteral("67,8");
        QTest::newRow("hoch") << QSize(300, 200) << QStringLiteral("144") << QStringLiteral("0");
    }
    void beschriftungNebenDerAchse() {
        QFETCH(QSize, groesse);
        QFETCH(QString, oben);
        QFETCH(QString, unten);
        screens::Gewichtsbild bild(nullptr);
        lib::Gewichtskurve k;
        // The curve starts at x = 19 in unscaled coordinates. The test measures the axis in the
        // image instead of computing its scaled position.
        k.linie = {{19, 50}, {249, 5}};
        k.maxText = oben.toStdString();
        k.minText = unten.toStdString();
        k.maxPos = {1, 4};
        k.minPos = {1, 48};
        bild.setzeKurve(k);
        bild.resize(groesse);
        const QImage b = bild.grab().toImage();
        // Both start at the image width, past the last column, so a picture without any text fails
        // the check on links below.
        int achse = b.width(), links = b.width();
        std::vector<bool> zeileMitText(static_cast<std::size_t>(b.height()));
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const QColor c = b.pixelColor(x, y);
                // Clearly blue pixels belong to the curve, and the leftmost one gives the axis.
                // White or grey has no surplus of blue. This pass must finish first, because the
                // next one compares with the final axis.
                if (c.blue() > c.red() + 60) achse = std::min(achse, x);
            }
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const QColor c = b.pixelColor(x, y);
                // Skips the curve and everything light, such as background and faint glyph edges;
                // what remains counts as label text.
                if (c.blue() > c.red() + 60 || c.lightness() > 160) continue;
                // Leaves at least one free column: with the axis at 19, text may reach x = 17.
                QVERIFY2(x < achse - 1,
                         qPrintable(QStringLiteral("(%1, %2) axis %3").arg(x).arg(y).arg(achse)));
                links = std::min(links, x);
                zeileMitText[static_cast<std::size_t>(y)] = true;
            }
        QVERIFY(links >= 0 && links < achse);
        int bloecke = 0;
        // Counts the rows where text begins after a blank row: blank, text, text, blank, text
        // gives 2. Touching labels would give 1. The test for y == 0 keeps y - 1 from wrapping
        // around.
        for (std::size_t y = 0; y < zeileMitText.size(); ++y)
            if (zeileMitText[y] && (y == 0 || !zeileMitText[y - 1])) ++bloecke;
        QCOMPARE(bloecke, 2);
    }
};

QTEST_MAIN(TestGewichtsbeobachtung)
#include "test_gewichtsbeobachtung.moc"
