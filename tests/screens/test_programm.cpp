// What the program sets up for all its windows: icon, German standard dialogs, the help window, the
// whole text of cut list entries and scrolling of screens larger than the main window.
#include <QDialog>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolTip>
#include <QtTest>

#include "screens/hauptfenster.h"
#include "screens/hilfe.h"
#include "screens/programm.h"

#include "hilfen.h"

namespace {

// Both sides are brought to one size and pixel format first, because QImage equality also compares
// the format and equal pictures in different formats would count as unequal.
bool gleichesBild(const QIcon& symbol, int groesse) {
    return symbol.pixmap(groesse, groesse).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
           screens::Programmbild(groesse);
}

}  // namespace

// The slots run in the order of their declaration and share one application object, so what the
// first slot sets up through AnwendungEinrichten is still in place for the later ones.
class TestProgramm : public QObject {
    Q_OBJECT
private slots:
    void deutscheStandarddialoge() {
        // Comes before the button box is built, since the buttons look up their texts in the
        // translations installed at that time.
        QVERIFY2(screens::AnwendungEinrichten(*qApp), "qt6-translations-l10n is not installed");
        QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                                 QDialogButtonBox::No);
        const auto text = [&](QDialogButtonBox::StandardButton k) {
            // The access key mark is taken out, so "&Ja" compares equal to "Ja" wherever the
            // translation puts it.
            return knoepfe.button(k)->text().remove(QLatin1Char('&'));
        };
        QCOMPARE(text(QDialogButtonBox::Cancel), QStringLiteral("Abbrechen"));
        QCOMPARE(text(QDialogButtonBox::Yes), QStringLiteral("Ja"));
        QCOMPARE(text(QDialogButtonBox::No), QStringLiteral("Nein"));
    }

    // The main window, a child window and a dialog show the program's picture, not the toolkit's.
    void programmsymbolInJedemFenster() {
        screens::Hauptfenster fenster;
        // Declared after the window and therefore destroyed before it, while the window still
        // exists.
        UnterfensterZuerst aufraeumen{fenster};
        QVERIFY(gleichesBild(fenster.windowIcon(), 32));
        QMdiSubWindow* kind = fenster.arbeitsflaeche()->addSubWindow(new QWidget);
        // The bare QWidget is given no icon here, so a matching picture has to come from the
        // program.
        QVERIFY(gleichesBild(kind->windowIcon(), 16));
        QDialog dialog(&fenster);
        QVERIFY(gleichesBild(dialog.windowIcon(), 32));
    }

    void maskeGroesserAlsDasHauptfensterWirdGerollt() {
        screens::Hauptfenster fenster;
        UnterfensterZuerst aufraeumen{fenster};
        fenster.resize(640, 480);
        fenster.show();
        auto* maske = new QWidget;
        // The minimum size keeps the area from shrinking the screen: 900 x 700 exceeds 640 x 480
        // in both directions, so both scroll bars are needed.
        maske->setMinimumSize(900, 700);
        fenster.arbeitsflaeche()->addSubWindow(maske)->show();
        QTRY_VERIFY(fenster.arbeitsflaeche()->verticalScrollBar()->isVisible());
        QVERIFY(fenster.arbeitsflaeche()->horizontalScrollBar()->isVisible());
        QVERIFY(fenster.arbeitsflaeche()->verticalScrollBar()->maximum() > 0);
    }

    // A list entry wider than its list tells its whole text in a tooltip; one that fits tells nothing.
    void abgeschnitteneListeneintraegeAlsTooltip() {
        screens::Hauptfenster fenster;
        UnterfensterZuerst aufraeumen{fenster};
        auto* liste = new QListWidget;
        liste->setTextElideMode(Qt::ElideRight);
        const QString lang = QStringLiteral("Vollkornbrot mit Sonnenblumenkernen und Leinsamen, geschnitten");
        liste->addItems({QStringLiteral("Apfel"), lang});
        // At 160 pixels "Apfel" fits and the long entry is cut.
        fenster.arbeitsflaeche()->addSubWindow(liste)->resize(160, 200);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        // The long entry goes first, so the short one is also shown to leave no tooltip after
        // another entry has had one.
        for (int zeile : {1, 0}) {
            // No mouse is moved: the event carries the middle of the row in viewport coordinates
            // and again in screen coordinates, and goes to the viewport, where item views receive
            // their tooltip events.
            const QPoint pos = liste->visualItemRect(liste->item(zeile)).center();
            QHelpEvent tipp(QEvent::ToolTip, pos, liste->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(liste->viewport(), &tipp);
            // A hidden tooltip counts as an empty text, so one comparison serves both rows.
            QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), zeile == 1 ? lang : QString());
            // Hiding takes effect after a delay; without the wait the next row could see this
            // row's tooltip.
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
        }
    }

    // Help pages open in the program's own window; links, back and forward work inside it.
    void hilfeImEigenenFenster() {
        QTemporaryDir dir;
        const QString index = dir.filePath(QStringLiteral("vitanor.html"));
        // The file is closed when the lambda returns, so the page is complete on disk before the
        // help window loads it.
        const auto schreiben = [](const QString& pfad, const char* html) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(html);
        };
        schreiben(index, "<html><head><title>Vitanor – Hilfe</title></head><body>"
                         "<a href=\"lexikon.html\">Lexikon</a></body></html>");
        schreiben(dir.filePath(QStringLiteral("lexikon.html")),
                  "<html><head><title>Vitanor – Lexikon</title></head><body>Calcium</body></html>");
        QWidget hauptfenster;
        const QRect platz = hauptfenster.screen()->availableGeometry();
        // On an available area of 1920 x 1080 this gives 960 x 540 at (480, 540): centred across,
        // but in the lower half.
        hauptfenster.setGeometry(platz.left() + platz.width() / 4, platz.top() + platz.height() / 2,
                                 platz.width() / 2, platz.height() / 2);
        QVERIFY(!screens::Hilfe::zeigen(&hauptfenster, dir.filePath(QStringLiteral("fehlt.html"))));
        QVERIFY(screens::Hilfe::zeigen(&hauptfenster, index));
        screens::Hilfe* hilfe = screens::Hilfe::offen();
        QVERIFY(hilfe && hilfe->isVisible());
        // Over the main window, whole on the screen even though the main window sits low.
        QVERIFY(platz.contains(hilfe->frameGeometry()));
        // Only the horizontal centre must agree, because the window may have to move up to stay on
        // the screen.
        QCOMPARE(hilfe->frameGeometry().center().x(), hauptfenster.frameGeometry().center().x());
        QCOMPARE(hilfe->windowTitle(), QStringLiteral("Vitanor – Hilfe"));
        auto* zurueck = kind<QPushButton>(*hilfe, "Zurueck");
        auto* vor = kind<QPushButton>(*hilfe, "Vorwaerts");
        QVERIFY(!zurueck->isEnabled());

        hilfe->browser()->setSource(QUrl(QStringLiteral("lexikon.html")));  // as a click on the link
        QCOMPARE(hilfe->windowTitle(), QStringLiteral("Vitanor – Lexikon"));
        QVERIFY(zurueck->isEnabled());
        zurueck->click();
        QCOMPARE(hilfe->windowTitle(), QStringLiteral("Vitanor – Hilfe"));
        QVERIFY(vor->isEnabled());
        vor->click();
        QVERIFY(hilfe->browser()->toPlainText().contains(QStringLiteral("Calcium")));

        // The page shown last had one behind it, so a disabled back button proves that opening
        // help anew also starts a new history.
        QVERIFY(screens::Hilfe::zeigen(&hauptfenster, index));  // the same window again
        QCOMPARE(screens::Hilfe::offen(), hilfe);
        QVERIFY(!zurueck->isEnabled());

        // Key presses go to the active window, so the test waits for the activation before it
        // sends Escape.
        QVERIFY(QTest::qWaitForWindowActive(hilfe));
        QTest::keyClick(hilfe->browser(), Qt::Key_Escape);
        QTRY_VERIFY(!screens::Hilfe::offen());
    }
};

QTEST_MAIN(TestProgramm)
#include "test_programm.moc"
