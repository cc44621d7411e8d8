// Working by keyboard: the tab order of the screens and access keys that two controls share.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <map>

#include "hilfen.h"

namespace {

// The object names of the controls Tab visits in `w`, in that order, keeping only those in `namen`.
QStringList tabfolge(QWidget& w, const QStringList& namen) {
    QStringList folge;
    QWidget* k = &w;
    for (int n = 0; n < 1000; ++n) {
        k = k->nextInFocusChain();
        if (k == &w) break;
        if (k->isVisibleTo(&w) && k->isEnabled() && (k->focusPolicy() & Qt::TabFocus) &&
            namen.contains(k->objectName()))
            folge << k->objectName();
    }
    return folge;
}

// The access keys of the visible buttons, labels with a buddy and frames of `w` that more than one
// control carries, as "key: caption | caption".
QStringList geteilteZugriffstasten(QWidget& w) {
    std::map<QChar, QStringList> tasten;
    auto eintragen = [&](QWidget* k, const QString& text) {
        const QString taste = QKeySequence::mnemonic(text).toString();
        if (!taste.isEmpty() && k->isVisibleTo(&w)) tasten[taste.back().toLower()] << text;
    };
    for (QWidget* k : w.findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(k)) eintragen(b, b->text());
        if (auto* l = qobject_cast<QLabel*>(k); l && l->buddy()) eintragen(l, l->text());
        if (auto* g = qobject_cast<QGroupBox*>(k)) eintragen(g, g->title());
    }
    QStringList geteilt;
    for (const auto& [taste, texte] : tasten)
        if (texte.size() > 1) geteilt << QString(taste) + QStringLiteral(": ") + texte.join(QStringLiteral(" | "));
    return geteilt;
}

}  // namespace

class TestBedienung : public QObject {
    Q_OBJECT
private slots:
    // Tab follows the layout: row by row, or down the left column and then the right one.
    void tabfolgeFolgtDemAufbau_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QStringList>("folge");
        QTest::newRow("Nahrungsmittelauswahl")
            << "mnu_nahrung_erfassen"
            << QStringList{"Bereich_0", "Quelle",         "Drucken",   "Datum",       "Mahlzeit",
                           "Gruppen",   "Nahrungsmittel", "Menge",     "Einheit",     "Tagesliste",
                           "AllesAnzeigen", "Loeschen",   "AllesLoeschen", "Gewicht", "Bemerkung",
                           "Speichern", "Schliessen"};
        // BLS side, then the personal side from its database box down, then the commands below.
        QTest::newRow("Persönliche Datenbank")
            << "mnu_persdb"
            << QStringList{"Bereich_0",      "Gruppen",   "Nahrungsmittel", "Datenbanken",
                           "Bereich_0",      "Gruppen",   "Nahrungsmittel", "NeueDatenbank",
                           "LoeschenDatenbank", "Umbenennen", "Schliessen"};
        QTest::newRow("Verteilung")
            << "mnu_verteil" << QStringList{"Datum", "List4", "Option_Tag", "List1", "Schliessen"};
    }
    void tabfolgeFolgtDemAufbau() {
        QFETCH(QString, befehl);
        QFETCH(QStringList, folge);
        if (!stageMitDaten()) QSKIP("the build holds no program directory");
        KarlImFenster k;
        QVERIFY(k.laden());
        k.fenster->aktion(befehl.toStdString())->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* s = k.fenster->arbeitsflaeche()->activeSubWindow();
        QVERIFY(s && s->widget());
        QCOMPARE(tabfolge(*s->widget(), folge), folge);
    }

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

    // Within each dialog of the menus an access key leads to one control only.
    void dialogeTeilenKeineZugriffstaste() {
        if (!stageMitDaten()) QSKIP("the build holds no program directory");
        KarlImFenster k;
        QVERIFY(k.laden());
        for (const char* befehl : {"mnu_exp_tagebuch", "mnu_gewicht", "mnu_auswert_zeit", "mnu_stdleg", "mnu_soll",
                                   "mnu_komb", "mnu_persdb_select", "mnu_info", "mnu_exp_pers"}) {
            QStringList geteilt{QStringLiteral("kein Dialog")};
            mitDialog([&] { k.fenster->aktion(befehl)->trigger(); },
                      [&](QDialog& d) { geteilt = geteilteZugriffstasten(d); });
            QVERIFY2(geteilt.isEmpty(), qPrintable(QString::fromLatin1(befehl) + QStringLiteral(": ") +
                                                   geteilt.join(QStringLiteral("; "))));
        }
    }

    // A help page missing from the installation is named, and the command does not end silently.
    void fehlendeHilfeseiteWirdGemeldet() {
        if (!stageMitDaten()) QSKIP("the build holds no program directory");
        KarlImFenster k;
        QVERIFY(k.laden());
        struct OhneSeiten final : platform::HilfeAnzeige {
            bool zeigen(const std::string&) override { return false; }
        } ohne;
        platform::PlattformSicherung sicherung;
        platform::plattform().hilfe = &ohne;
        k.fenster->aktion("mnu_lexikon")->trigger();
        QCOMPARE(k.tp.meldung.meldungen.size(), std::size_t{1});
        const std::string& text = k.tp.meldung.meldungen[0].text;
        QVERIFY2(text.find("lexikon.html fehlt.") != std::string::npos, text.c_str());
        QVERIFY2(text.find("Installieren Sie Vitanor erneut") != std::string::npos, text.c_str());
    }
};

QTEST_MAIN(TestBedienung)
#include "test_bedienung.moc"
