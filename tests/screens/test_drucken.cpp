// The reports printed offscreen into real PDF files through the Qt printer page, read back with
// pdftotext; the print buttons of the screens and the printer set-up.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "data/gerichte.h"
#include "hilfen.h"
#include "nutrition/tagesauswertung.h"
#include "print/druck.h"
#include "screens/drucken_gericht.h"
#include "screens/druckzeitraum.h"
#include "screens/inhaltsstoffe_fenster.h"
#include "screens/masken.h"
#include "screens/nahrung_auswahl.h"
#include "screens/qt_plattform.h"
#include "screens/sollwerte.h"

namespace {

// The real Qt printer, everything else the recording fakes; PDFs go below `home`.
struct Druckumgebung {
    QTemporaryDir home;
    QByteArray altesHome = qgetenv("HOME");
    platform::TestPlattform fakes;
    screens::QtPlattform qt;
    Druckumgebung() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        auto& p = platform::plattform();
        p.meldung = &fakes.meldung;
        p.zeiger = &fakes.zeiger;
        p.uhr = &fakes.uhr;
    }
    ~Druckumgebung() { qputenv("HOME", altesHome); }
    // The PDF the last job wrote, as its closing message names it.
    QString pdf() const {
        for (auto it = fakes.meldung.meldungen.rbegin(); it != fakes.meldung.meldungen.rend(); ++it) {
            const auto pos = it->text.find('\n');
            if (it->text.rfind("Der Ausdruck wurde als PDF-Datei gespeichert:", 0) == 0 && pos != std::string::npos)
                return QString::fromStdString(it->text.substr(pos + 1));
        }
        return {};
    }
};

QString pdfText(const QString& pdf, bool layout = true) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool mitPdftotext() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

}  // namespace

class TestDrucken : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!stageMitDaten()) QSKIP("the build has no program directory");
        if (!mitPdftotext()) QSKIP("pdftotext (poppler-utils) is not installed");
        dir_ = std::make_unique<QTemporaryDir>();
        umgebung_ = std::make_unique<Druckumgebung>();
        QVERIFY(!karlsDatendatei(*dir_).empty());
        shell::global().person = {"Karl", "Muster", "Karl Muster", "15.06.1980", 80, 180, "1", "1"};
        lib::TagebuchAnbinden();
        screens::druckerMerken(QStringLiteral("PDF"));
    }
    void cleanup() {
        db::SetzeTagessummen(nullptr);
        umgebung_.reset();
        shell::setzeIniDatei(std::nullopt);
        dir_.reset();
    }

    void druckzielWaehlen_data() {
        QTest::addColumn<QString>("gemerkt");
        QTest::addColumn<QString>("ziel");
        QTest::newRow("gemerkt") << "Buero" << "Buero";
        QTest::newRow("verschwunden") << "Keller" << "Laser";
        QTest::newRow("standard") << "" << "Laser";
        QTest::newRow("pdf") << "PDF" << "";
    }
    void druckzielWaehlen() {
        QFETCH(QString, gemerkt);
        QFETCH(QString, ziel);
        QCOMPARE(screens::druckzielWaehlen(gemerkt, {QStringLiteral("Laser"), QStringLiteral("Buero")},
                                           QStringLiteral("Laser")),
                 ziel);
        QCOMPARE(screens::druckzielWaehlen(QString(), {}, QString()), QString());   // no printer: PDF
    }

    // 210 entries over three days: name, dates and foods on the pages, more than one page.
    void nahrungsmittellisteAlsPdf() {
        const std::int32_t erster = db::Tageszahl(2026, 12, 19);
        for (int tag = 0; tag < 3; ++tag) {
            db::Tagesliste liste;
            for (int i = 0; i < 70; ++i) {
                db::TagesEintrag e;
                e.Mahlzeit = i % 2 ? "M" : "A";
                e.Name = "Kabeljaufilet, roh";
                e.Menge = 1 + i % 3;
                e.Einheit = 10;   // the day's totals must fit their fields
                e.Bereich = 1;
                QVERIFY(liste.hinzufuegen(e));
            }
            QVERIFY2(db::SpeichererDaten(liste, db::DatumText(erster + tag), "80", ""),
                     umgebung_->fakes.meldung.meldungen.empty()
                         ? "" : umgebung_->fakes.meldung.meldungen.back().text.c_str());
        }
        QVERIFY(druck::Drucken(erster - 2, erster + 4));
        const QString pdf = umgebung_->pdf();
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
        QVERIFY(pdf.startsWith(umgebung_->home.path()));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Nahrungsmittelliste für Karl Muster")));
        QVERIFY(text.contains(QStringLiteral("Samstag, den 19.12.2026")));
        QVERIFY(text.contains(QStringLiteral("Montag, den 21.12.2026")));
        QVERIFY(!text.contains(QStringLiteral("Dienstag")));
        QCOMPARE(text.count(QStringLiteral("Kabeljaufilet, roh")), 210);
        QVERIFY2(text.count(QChar('\f')) > 1, "one page only");
        QVERIFY(QRegularExpression(QStringLiteral("\\n\\s*2\\s+Kabeljaufilet, roh\\s+10g M")).match(text).hasMatch());
        QCOMPARE(umgebung_->fakes.zeiger.aktiv, false);
        QVERIFY(QApplication::topLevelWidgets().size() > 0);
        auto* meldung = qApp->findChild<QWidget*>(QStringLiteral("Druck_Meldung"));
        QVERIFY(!meldung || meldung->isHidden());
    }

    void gerichtSuchergebnisUndWerteAlsPdf() {
        db::TagesEintrag kabeljau;
        kabeljau.Name = "Kabeljaufilet, roh";
        kabeljau.Menge = 2;
        kabeljau.Einheit = 150;
        kabeljau.Bereich = 1;
        QVERIFY(db::KombinationSpeichern("Fischteller Karl", 1, {kabeljau}, "Filet salzen und dünsten."));
        QVERIFY(druck::DruckeGericht({"Fischteller Karl"}, true, true));
        QString text = pdfText(umgebung_->pdf());
        for (const char* s : {"Fischteller Karl", "Kabeljaufilet, roh", "Text", "Filet salzen und dünsten.",
                              "Inhaltsstoffe für eine Portion Fischteller Karl", "Kalorien"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);

        QVERIFY(druck::DruckeInhalt({"Kalorien#0", "", ""}, 1, {{"Kabeljaufilet, roh", "Seefisch", {79, 0, 0}}}));
        text = pdfText(umgebung_->pdf());
        QVERIFY(text.contains(QStringLiteral("Auszug aus der Datenbank Fisch")));
        QVERIFY(text.contains(QStringLiteral("Nahrungsmittel mit viel Kalorien")));
        QVERIFY(text.contains(QStringLiteral("79,00")));

        std::array<std::string, 38> felder{};
        felder[1] = "2400";
        QVERIFY(druck::Druck_Inhalt_Maske(true, "", felder));
        text = pdfText(umgebung_->pdf());
        QVERIFY(text.contains(QStringLiteral("Sollwerte für Karl Muster")));
        QVERIFY(text.contains(QStringLiteral("2400,00")));
    }

    void druckknoepfe() {
        QVERIFY(kabeljauTagSpeichern(db::DatumText(db::Tageszahl(umgebung_->fakes.uhr.heute())), "80"));
        {
            screens::Nahrung_Auswahl w;
            auto* knopf = kind<QToolButton>(w, "Drucken");
            QVERIFY(knopf->isEnabled());
            QString bis;
            QTimer::singleShot(0, [&] {
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    QCOMPARE(d->windowTitle(), QStringLiteral("Druckzeitraum"));
                    QVERIFY(d->findChild<QCheckBox*>(QStringLiteral("Aktuell_ab"))->isChecked());
                    bis = d->findChild<QLineEdit*>(QStringLiteral("Datum_bis"))->text();
                    d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
                }
            });
            knopf->click();
            QCOMPARE(bis, QStringLiteral("28.12.2026"));
            QVERIFY(pdfText(umgebung_->pdf()).contains(QStringLiteral("Montag, den 21.12.2026")));
        }
        {
            screens::Sollwerte s;
            auto* knopf = kind<QPushButton>(s, "Drucken");
            QVERIFY(knopf->isEnabled());
            knopf->click();
            QVERIFY(pdfText(umgebung_->pdf()).contains(QStringLiteral("Sollwerte für Karl Muster")));
        }
        {
            lib::Stoffwerte werte{};
            werte[1] = 158;
            screens::Nahrungsmittel_Inhaltsstoffe f("Inhalt für  200g Kabeljaufilet, roh", werte, nullptr);
            auto* knopf = kind<QToolButton>(f, "Drucken");
            QVERIFY(knopf->isEnabled());
            knopf->click();
            const QString text = pdfText(umgebung_->pdf());
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Inhalt für\\s+200g Kabeljaufilet, roh"))),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("158")));
        }
    }

    void unverwaltbaresDatumImDruckzeitraum() {
        screens::Druckzeitraum d(nullptr);
        kind<QLineEdit>(d, "Datum_ab")->setText(QStringLiteral("31.02.2026"));
        kind<QPushButton>(d, "OK")->click();
        QCOMPARE(umgebung_->fakes.meldung.meldungen.back().text,
                 std::string("Dieses Datum kann vom Programm nicht verwaltet werden!"));
        QVERIFY(d.result() != QDialog::Accepted);
    }

    void gerichtsdialog() {
        screens::Drucken_Gericht d(nullptr);
        QVERIFY(!kind<QCheckBox>(d, "Inhaltsstoffe")->isChecked());
        QVERIFY(kind<QCheckBox>(d, "Texte")->isChecked());
        QVERIFY(kind<QRadioButton>(d, "Aktuell")->isChecked());
        kind<QPushButton>(d, "Abbrechen")->click();
        QCOMPARE(d.ergebnis(), 0);
        kind<QCheckBox>(d, "Inhaltsstoffe")->setChecked(true);
        kind<QRadioButton>(d, "Alle")->setChecked(true);
        kind<QCheckBox>(d, "Texte")->setChecked(false);
        kind<QPushButton>(d, "OK")->click();
        QCOMPARE(d.ergebnis(), 14);
    }

    // The set-up's choice is what the next job uses.
    void druckereinrichtungGiltFuerDenNaechstenAuftrag() {
        screens::druckerMerken(QString());
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
        });
        QVERIFY(platform::plattform().dateiDialog->druckerEinrichten());
        const QString gewaehlt = screens::gemerkterDrucker();
        QVERIFY(!gewaehlt.isEmpty());
        QVERIFY(druck::Drucken(0, 0));
        const bool pdf = !umgebung_->pdf().isEmpty();
        QCOMPARE(pdf, gewaehlt == QStringLiteral("PDF"));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Druckumgebung> umgebung_;
};

QTEST_MAIN(TestDrucken)
#include "test_drucken.moc"
