// The period dialog of the diary export and the restore dialog.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "data/tagebuch.h"
#include "platform/fakes.h"
#include "screens/befehle/befehle.h"
#include "screens/datensicherung.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"
#include "shell/start.h"
#include "shell/zustand.h"

#include "hilfen.h"

class TestDatensicherung : public QObject {
    Q_OBJECT
private slots:
    void init() {
        shell::globalZuruecksetzen();
        tp.uhr.zeit = {{2026, 12, 21}, 12, 0, 0};
    }

    void zeitraumVorgabeUndPruefung() {
        shell::global().vorgaben.AuswertungAb = "01.12.2026";
        shell::global().vorgaben.AuswertungBis = "heute";
        screens::Export_Tagebuch d;
        auto* ab = kind<QLineEdit>(d, "Datum_ab");
        auto* bis = kind<QLineEdit>(d, "Datum_bis");
        QCOMPARE(ab->text(), QStringLiteral("01.12.2026"));
        QCOMPARE(bis->text(), QStringLiteral("21.12.2026"));
        bildschirmfoto(d, "export_tagebuch.png");

        // Refused: an invalid date, an end before the start; the dialog stays open.
        for (const auto& [von, nach] : {std::pair{"31.02.2026", "21.12.2026"}, std::pair{"21.12.2026", "20.12.2026"}}) {
            ab->setText(QString::fromLatin1(von));
            bis->setText(QString::fromLatin1(nach));
            kind<QPushButton>(d, "OK")->click();
            QCOMPARE(d.result(), 0);
            QCOMPARE(tp.meldung.meldungen.back().text, std::string("Dieses Datum kann vom Programm nicht verwaltet werden!"));
        }
        bis->setText(QStringLiteral("24.12.2026"));
        kind<QPushButton>(d, "OK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.von(), db::Tageszahl(2026, 12, 21));
        QCOMPARE(d.bis(), db::Tageszahl(2026, 12, 24));
    }

    void einspielenNurUeberDieEigenePerson() {
        db::Sicherung s;
        s.person = "Anna Berg";
        s.erstellt = "21.12.2026 12:00";
        s.datendatei = "anna.fod";
        s.programm = "Vitanor 0.1.0";
        screens::Sicherung_Einspielen fremd(s, false);
        QVERIFY(!kind<QRadioButton>(fremd, "Geladene_Person")->isEnabled());
        QVERIFY(kind<QRadioButton>(fremd, "Neue_Person")->isChecked());
        QVERIFY(!fremd.ueberschreiben());
        screens::Sicherung_Einspielen eigen(s, true);
        QVERIFY(eigen.ueberschreiben());
        bildschirmfoto(eigen, "sicherung_einspielen.png");
    }

    // The three commands sit in the Datei menu with a command each, and only while a file is loaded.
    void imDateiMenue() {
        screens::Hauptfenster f;
        shell::anmelden(f);
        screens::befehleAnmelden(f);
        shell::setzeOhneDatei(false);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (const char* name : {"mnu_exp_tagebuch", "mnu_sicherung", "mnu_sicherung_ein"}) {
            QVERIFY2(f.aktion(name)->isEnabled(), name);
            QVERIFY2(f.aktion(name)->isVisible(), name);
        }
        QCOMPARE(f.aktion("mnu_exp_tagebuch")->text(), QStringLiteral("Export &Tagebuch (CSV)..."));
        QMenu* datei = f.aktion("mnu_datei")->menu();
        QVERIFY(datei);
        datei->popup(f.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(datei));
        QDir().mkpath(QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos"));
        QVERIFY(datei->grab().save(QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos/menue_datei.png")));
        datei->hide();
        shell::setzeOhneDatei(true);
        QVERIFY(!f.aktion("mnu_sicherung_ein")->isVisible());
        shell::globalZuruecksetzen();
    }

private:
    platform::TestPlattform tp;

    // Shown, with room for its whole title, and photographed.
    static void bildschirmfoto(QWidget& w, const char* name) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QFont titel = w.font();
        titel.setBold(true);
        QVERIFY2(w.width() >= QFontMetrics(titel).horizontalAdvance(w.windowTitle()) + screens::TITELLEISTE_RAND,
                 name);
        QDir().mkpath(QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos"));
        QVERIFY(w.grab().save(QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos/") + QString::fromLatin1(name)));
    }
};

QTEST_MAIN(TestDatensicherung)
#include "test_datensicherung.moc"
