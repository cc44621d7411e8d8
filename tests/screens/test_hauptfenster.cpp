#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "platform/fakes.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "screens/hauptfenster.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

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

    // Child windows outlive the window's own members while it is destroyed: nothing may reach back.
    void schliessenMitOffenemBildschirm() {
        platform::TestPlattform tp;
        shell::globalZuruecksetzen();
        {
            screens::Hauptfenster f;
            shell::anmelden(f);
            auto* unter = f.arbeitsflaeche()->addSubWindow(new QWidget);
            shell::global().offen[shell::Bildschirm::Planung] = 1;
            f.screenAnmelden(shell::Bildschirm::Planung, unter);
            QCOMPARE(f.screen(shell::Bildschirm::Planung), unter);
        }
        QVERIFY(shell::global().fenster == nullptr);
        QVERIFY(!shell::global().offen.offen(shell::Bildschirm::Planung));
        shell::global().menue.setzeAktiv("mnu_kop", true);   // no window to mirror into any more
        shell::globalZuruecksetzen();
    }

    void symboleAnordnenReihtMinimierteUnten() {
        platform::TestPlattform tp;
        screens::Hauptfenster f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* offen = f.arbeitsflaeche()->addSubWindow(new QWidget);
        auto* a = f.arbeitsflaeche()->addSubWindow(new QWidget);
        auto* b = f.arbeitsflaeche()->addSubWindow(new QWidget);
        for (auto* w : {offen, a, b}) w->show();
        offen->move(50, 50);
        a->showMinimized();
        b->showMinimized();
        f.symboleAnordnen();
        const int unten = f.arbeitsflaeche()->viewport()->height();
        QCOMPARE(a->geometry().bottom() + 1, unten);
        QCOMPARE(b->geometry().bottom() + 1, unten);
        QCOMPARE(a->x(), 0);
        QCOMPARE(b->x(), a->width());
        QCOMPARE(offen->pos(), QPoint(50, 50));
    }

    // The window mirrors the menu model: on a first run only Hilfe and its extra Beenden remain.
    void ersterStartZeigtNurHilfe() {
        platform::TestPlattform tp;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("BLSII")) && QDir(dir.path()).mkpath(QStringLiteral("DATEN")));
        const QString ini = dir.filePath(QStringLiteral("vitanor.ini"));
        QFile datei(ini);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write(QStringLiteral("[Programmverzeichnis]\nProgramm=%1\n[Datenbanken]\nAnzahl=1\n")
                        .arg(dir.path()).toUtf8());
        datei.close();
        shell::globalZuruecksetzen();
        shell::setzeIniDatei(ini.toStdString());
        screens::Hauptfenster f;
        shell::anmelden(f);
        shell::MDIForm_Load(f);
        for (const char* name : {"mnu_datei", "mnu_bearbeiten", "mnu_mask", "mnu_auswert", "mnu_option", "mnu_fenster"})
            QVERIFY2(!f.aktion(name)->isVisible(), name);
        QVERIFY(f.aktion("mnu_hilfe")->isVisible());
        QVERIFY(f.aktion("mnu_beend2")->isVisible());
        QCOMPARE(f.windowTitle(), QStringLiteral("Vitanor"));
        // A command without a registered handler stays disabled.
        QVERIFY(!f.aktion("mnu_plan")->isEnabled());
        shell::setzeIniDatei(std::nullopt);
        shell::globalZuruecksetzen();
    }
};

QTEST_MAIN(TestHauptfenster)
#include "test_hauptfenster.moc"
