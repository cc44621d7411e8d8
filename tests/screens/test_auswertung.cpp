// The period evaluation, the evaluation-period dialog, the nutrient distribution and the
// standard-legend dialog, and the menu commands that open them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "data/tagebuch.h"
#include "nutrition/sollwerte.h"
#include "platform/fakes.h"
#include "screens/zeitraumauswertung.h"
#include "screens/auswertungszeitraum.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/stoffauswahl.h"
#include "screens/tagesauswertung.h"
#include "screens/verteilung.h"
#include "shell/profil.h"
#include "shell/zustand.h"

#include "hilfen.h"

namespace {

const std::int32_t HEUTE = db::Tageszahl(2026, 12, 21);

// Every day has as many percent as its distance from HEUTE - 400; labels name the day of the month.
struct Reihe {
    std::vector<std::pair<std::int32_t, std::size_t>> gelesen;  // last day, days
    lib::Tagesreihe reihe() {
        return [this](std::int32_t letzter, const std::string&, double, std::vector<db::AuswertungsPunkt>& p,
                      bool beschriften) {
            gelesen.emplace_back(letzter, p.size());
            for (std::size_t k = 0; k < p.size(); ++k) {
                const auto tag = letzter - static_cast<std::int32_t>(p.size() - 1 - k);
                p[k].wert = 50 + (tag % 7) * 20;
                if (!beschriften) continue;
                const auto d = db::DatumAusTageszahl(tag);
                p[k].tag = (d.tag < 10 ? " " : "") + std::to_string(d.tag);
                p[k].monat = db::Monatskuerzel(d.monat);
                p[k].bemerkung = d.tag == 18;
            }
            return true;
        };
    }
};

void waehle(QWidget& w, const char* gruppe, const QString& name) {
    kind<QPushButton>(w, gruppe)->click();
    auto* liste = kind<QListWidget>(w, "List4");
    const auto treffer = liste->findItems(name, Qt::MatchExactly);
    if (treffer.size() != 1) qFatal("nutrient %s missing", qPrintable(name));
    emit liste->itemClicked(treffer.front());
}

QString text(QWidget& w, const char* name) { return kind<QLabel>(w, name)->text(); }

}  // namespace

class TestAuswertung : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::TestPlattform> tp;
    std::unique_ptr<QTemporaryDir> dir;
    Reihe reihe;

    std::string lies(const char* sektion, const char* schluessel) {
        std::string wert;
        shell::ReadProfileString(sektion, schluessel, "", wert, shell::global().Dateipfad);
        return wert;
    }

private slots:
    void init() {
        tp = std::make_unique<platform::TestPlattform>();
        shell::globalZuruecksetzen();
        auto& g = shell::global();
        g.person.Name = "Karl Muster";
        for (std::size_t i = 0; i < 8; ++i) g.LegendPens[i + 1] = shell::LEGENDEN_STIFTE[i];
        dir = std::make_unique<QTemporaryDir>();
        g.Dateipfad = dir->filePath(QStringLiteral("karl.fod")).toStdString();
        QFile f(QString::fromStdString(g.Dateipfad));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Personendaten]\nVorname=Karl\n");
        f.close();
        lib::AktuelleSollwerte().Sollwert.fill(100);
        reihe.gelesen.clear();
    }
    void cleanup() {
        shell::globalZuruecksetzen();
        lib::AktuelleSollwerte() = {};
        dir.reset();
        tp.reset();
    }

    // Week, month and the user-defined period with its trend curve; each mode re-reads every curve.
    void kurvenInJedemZeitraum() {
        shell::global().Auswertungsart = 2;
        screens::Auswertung a(reihe.reihe());
        QCOMPARE(a.windowTitle(), QStringLiteral("Auswertung für Karl Muster"));
        QCOMPARE(screens::Auswertung::titel(true), QStringLiteral("Auswertung"));
        QVERIFY(kind<QRadioButton>(a, "Option_Monat")->isChecked());
        QCOMPARE(text(a, "Listentitel"), QStringLiteral("Sonstige Inhaltsstoffe"));
        waehle(a, "Spurenelemente", QStringLiteral("Eisen"));
        waehle(a, "Sonstige_Inhaltsstoffe", QStringLiteral("mehrfach ungesättigte Fettsäuren"));
        QCOMPARE(text(a, "Legende0"), QStringLiteral("Eisen"));
        QCOMPARE(text(a, "Legende1"), QStringLiteral("m. u. Fettsäuren"));
        QCOMPARE(a.grafik().kurven[0].punkte.size(), std::size_t{31});
        QCOMPARE(reihe.gelesen.back(), (std::pair<std::int32_t, std::size_t>{HEUTE, 31}));

        kind<QRadioButton>(a, "Option_Woche")->click();
        QCOMPARE(a.grafik().kurven[1].punkte.size(), std::size_t{7});
        QCOMPARE(a.grafik().kurven[1].punkte[6].lage.x, 546);

        auto& v = shell::global().vorgaben;
        v.AuswertungAb = db::DatumText(HEUTE - 94);
        v.AuswertungBis = "heute";
        reihe.gelesen.clear();
        kind<QRadioButton>(a, "Option_Benutzerdefiniert")->click();
        QCOMPARE(reihe.gelesen.size(), std::size_t{2});
        QCOMPARE(reihe.gelesen[0].second, std::size_t{96});
        QCOMPARE(a.grafik().periode.art, lib::Auswertungsart::Verdichtet);
        QCOMPARE(a.grafik().kurven[0].punkte.size(), std::size_t{24});
        QVERIFY(kind<QRadioButton>(a, "Option_Benutzerdefiniert")->isChecked());

        // A stored period that ends before it starts: error 19, the chart stays as it was.
        v.AuswertungAb = "01.01.2027";
        kind<QRadioButton>(a, "Option_Woche")->click();
        kind<QRadioButton>(a, "Option_Benutzerdefiniert")->click();
        QCOMPARE(tp->meldung.meldungen.back().text, std::string("Dieses Datum kann vom Programm nicht verwaltet werden!"));
        QCOMPARE(a.grafik().periode.art, lib::Auswertungsart::Woche);
        QVERIFY(kind<QRadioButton>(a, "Option_Woche")->isChecked());

        a.resize(900, 500);
        QVERIFY(!a.grab().isNull());
        kind<QPushButton>(a, "Graph_neu")->click();
        QCOMPARE(text(a, "Legende0"), QString());
        QVERIFY(!a.grafik().kurven[0].aktiv);
    }

    // The longest names stay whole in the standard legend's panels.
    void standardlegendeZeigtLangeNamenGanz() {
        screens::Standardlegende d;
        waehle(d, "Wasserloesliche_Vitamine", QStringLiteral("Vitamin C (Ascorbinsäure)"));
        waehle(d, "Wasserloesliche_Vitamine", QStringLiteral("Vitamin B12 (Cobalamin)"));
        waehle(d, "Fettloesliche_Vitamine", QStringLiteral("Vitamin K (Phyllochinon)"));
        waehle(d, "Sonstige_Inhaltsstoffe", QStringLiteral("mehrfach ungesättigte Fettsäuren"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (int i = 0; i < 4; ++i) {
            const QString fehlt = nichtGanzSichtbar(kind<QLabel>(d, qPrintable(QStringLiteral("Legende%1").arg(i))));
            QVERIFY2(fehlt.isEmpty(), qPrintable(fehlt));
        }
    }

    // The legend stored in the dialog is what "S&tandard" loads in the period and the day evaluation.
    void standardlegendeGespeichertUndGeladen() {
        screens::Auswertung a(reihe.reihe());
        kind<QPushButton>(a, "Standard")->click();
        QCOMPARE(tp->meldung.meldungen.back().text, std::string("Es ist keine Standardvorgabe gespeichert."));
        {
            screens::Standardlegende d;
            for (const char* n : {"Calcium", "Magnesium", "Natrium", "Kalium", "Phosphor", "Calcium",
                                  "Magnesium", "Natrium", "Kalium"})
                waehle(d, "Mineralstoffe", QString::fromUtf8(n));
            QCOMPARE(text(d, "Legende0"), QStringLiteral("Kalium"));  // the ninth took the first panel
            kind<QPushButton>(d, "Legende_leer")->click();
            QCOMPARE(text(d, "Legende7"), QString());
            waehle(d, "Spurenelemente", QStringLiteral("Eisen"));
            waehle(d, "Sonstige_Inhaltsstoffe", QStringLiteral("mehrfach ungesättigte Fettsäuren"));
            kind<QPushButton>(d, "OK")->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(lies("Standard-Legende", "1"), std::string("m. u. Fettsäuren"));
        QCOMPARE(lies("Standard-Legende", "7"), std::string());
        {
            screens::Standardlegende d;  // opens with what is stored; the next name follows it
            QCOMPARE(text(d, "Legende1"), QStringLiteral("m. u. Fettsäuren"));
            waehle(d, "Spurenelemente", QStringLiteral("Zink"));
            QCOMPARE(text(d, "Legende2"), QStringLiteral("Zink"));
            kind<QPushButton>(d, "Abbrechen")->click();
        }
        QCOMPARE(lies("Standard-Legende", "2"), std::string());

        waehle(a, "Mineralstoffe", QStringLiteral("Calcium"));
        kind<QPushButton>(a, "Standard")->click();
        QCOMPARE(text(a, "Legende0"), QStringLiteral("Eisen"));
        QCOMPARE(text(a, "Legende1"), QStringLiteral("m. u. Fettsäuren"));
        QVERIFY(a.grafik().kurven[1].aktiv);
        QVERIFY(!a.grafik().kurven[2].aktiv);
        QCOMPARE(a.grafik().zaehler, 2);

        class Summen final : public logik::Tagessummen {
        public:
            std::optional<lib::Stoffwerte> lesen(std::int32_t) override {
                lib::Stoffwerte w{};
                w[14] = 10;
                return w;
            }
        } summen;
        screens::Tagesauswertung tag(&summen);
        kind<QPushButton>(tag, "Standard")->click();
        QCOMPARE(text(tag, "Legende0"), QStringLiteral("Eisen"));
        QCOMPARE(text(tag, "Menge0"), QStringLiteral("10 mg"));
        QCOMPARE(text(tag, "Legende1"), QStringLiteral("m. u. Fettsäuren"));
    }

    void auswertungszeitraumPruefenUndSchreiben() {
        auto& v = shell::global().vorgaben;
        v.AuswertungAb = "";
        v.AuswertungBis = "heute";
        screens::Auswertungszeitraum d;
        auto* ab = kind<QLineEdit>(d, "Datum_ab");
        auto* bis = kind<QLineEdit>(d, "Datum_bis");
        auto* aktuell = kind<QCheckBox>(d, "Check1");
        QCOMPARE(ab->text(), QStringLiteral("21.11.2026"));
        QCOMPARE(bis->text(), QStringLiteral("21.12.2026"));
        QVERIFY(aktuell->isChecked());
        QCOMPARE(bis->palette().color(QPalette::Text), QColor(192, 0, 0));

        ab->setText(QStringLiteral("20.12.2025"));
        kind<QPushButton>(d, "OK")->click();
        QCOMPARE(tp->meldung.meldungen.back().text, std::string("Der Auswertungszeitraum darf 1 Jahr nicht überschreiten!"));
        QVERIFY(d.result() != int(QDialog::Accepted));

        ab->setText(QStringLiteral("01.12.2026"));
        QTest::keyClicks(bis, QStringLiteral("10"));  // typing an end date unticks the box
        QVERIFY(!aktuell->isChecked());
        QCOMPARE(bis->palette().color(QPalette::Text), QColor(Qt::black));
        bis->setText(QStringLiteral("10.12.2026"));
        kind<QPushButton>(d, "OK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(lies("Auswertungszeitraum", "Ab"), std::string("01.12.2026"));
        QCOMPARE(lies("Auswertungszeitraum", "Bis"), std::string("10.12.2026"));
        QCOMPARE(v.AuswertungBis, std::string("10.12.2026"));

        screens::Auswertungszeitraum wieder;
        QVERIFY(!kind<QCheckBox>(wieder, "Check1")->isChecked());
        kind<QCheckBox>(wieder, "Check1")->click();
        QCOMPARE(kind<QLineEdit>(wieder, "Datum_bis")->text(), QStringLiteral("21.12.2026"));
        kind<QPushButton>(wieder, "OK")->click();
        QCOMPARE(lies("Auswertungszeitraum", "Bis"), std::string("heute"));
    }

    void verteilungListetNachZeitraum() {
        std::vector<lib::Tagesbereich> bereiche;
        std::vector<std::string> zeilen = {"   2    Vollkornbrot"};
        screens::Verteilung v([&](const std::string& name, const lib::Tagesbereich& b) {
            bereiche.push_back(b);
            return name == "Eisen" ? zeilen : std::vector<std::string>{};
        });
        QCOMPARE(v.windowTitle(), QStringLiteral("Verteilung von Inhaltsstoffen"));
        QVERIFY(kind<QListWidget>(v, "List1")->font().fixedPitch());
        QCOMPARE(kind<QLineEdit>(v, "Datum")->text(), QStringLiteral("21.12.2026"));
        waehle(v, "Spurenelemente", QStringLiteral("Eisen"));
        QCOMPARE(text(v, "Titel"), QStringLiteral("Eisen"));
        QCOMPARE(kind<QListWidget>(v, "List1")->count(), 1);
        QCOMPARE(text(v, "Statuszeile"), QString());
        QCOMPARE(bereiche.back(), (lib::Tagesbereich{HEUTE, HEUTE}));

        kind<QToolButton>(v, "SpinButton1_Runter")->click();  // the day before, listed again
        QCOMPARE(kind<QLineEdit>(v, "Datum")->text(), QStringLiteral("20.12.2026"));
        QCOMPARE(bereiche.back(), (lib::Tagesbereich{HEUTE - 1, HEUTE - 1}));
        kind<QRadioButton>(v, "Option_Woche")->click();
        QCOMPARE(bereiche.back(), (lib::Tagesbereich{HEUTE - 7, HEUTE}));
        kind<QRadioButton>(v, "Option_Monat")->click();
        QCOMPARE(bereiche.back(), (lib::Tagesbereich{HEUTE - 31, HEUTE}));
        shell::global().vorgaben.AuswertungAb = "01.12.2026";
        shell::global().vorgaben.AuswertungBis = "heute";
        kind<QRadioButton>(v, "Option_Benutzerdefiniert")->click();
        QCOMPARE(bereiche.back(), (lib::Tagesbereich{HEUTE - 20, HEUTE}));

        waehle(v, "Mineralstoffe", QStringLiteral("Calcium"));
        QCOMPARE(kind<QListWidget>(v, "List1")->count(), 0);
        QCOMPARE(text(v, "Statuszeile"), QStringLiteral("Keine Einträge vorhanden."));
        QVERIFY(tp->meldung.meldungen.empty());
    }

    // "&Woche" opens the evaluation in week mode and leaves only itself enabled until it closes;
    // "&Verteilung Inhaltsstoff" opens the distribution; a new evaluation period closes the evaluation.
    void menuebefehle() {
        screens::Hauptfenster f;
        UnterfensterZuerst aufraeumen{f};
        shell::anmelden(f);
        screens::befehleAnmelden(f);
        auto& g = shell::global();
        f.aktion("mnu_woche")->trigger();
        QMdiSubWindow* rahmen = f.screen(shell::Bildschirm::Auswertung);
        QVERIFY(rahmen);
        QVERIFY(kind<QRadioButton>(*rahmen->widget(), "Option_Woche")->isChecked());
        QCOMPARE(g.Auswertungsart, std::int16_t{1});
        QVERIFY(g.menue.aktiv("mnu_woche"));
        QVERIFY(!g.menue.aktiv("mnu_monat"));
        QVERIFY(!g.menue.aktiv("mnu_benutz"));
        rahmen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(g.menue.aktiv("mnu_monat"));
        QVERIFY(!g.offen.offen(shell::Bildschirm::Auswertung));

        f.aktion("mnu_monat")->trigger();
        QVERIFY(kind<QRadioButton>(*f.screen(shell::Bildschirm::Auswertung)->widget(), "Option_Monat")->isChecked());
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<screens::Auswertungszeitraum*>(QApplication::activeModalWidget());
            QVERIFY(d);
            kind<QPushButton>(*d, "OK")->click();
        });
        f.aktion("mnu_auswert_zeit")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.screen(shell::Bildschirm::Auswertung));
        QCOMPARE(lies("Auswertungszeitraum", "Bis"), std::string("heute"));

        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<screens::Standardlegende*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Auswertung - Standardlegende"));
            d->reject();
        });
        f.aktion("mnu_stdleg")->trigger();

        f.aktion("mnu_verteil")->trigger();
        f.aktion("mnu_verteil")->trigger();
        QCOMPARE(f.arbeitsflaeche()->subWindowList().size(), 1);
        QVERIFY(qobject_cast<screens::Verteilung*>(f.screen(shell::Bildschirm::VerteilungInhaltsstoffe)->widget()));
        QVERIFY(tp->meldung.meldungen.empty());
    }
};

QTEST_MAIN(TestAuswertung)
#include "test_auswertung.moc"
