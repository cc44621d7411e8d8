// Open screens follow what another screen changes in foods and groups: one row per screen that changes
// something and screen that must show it, in the real main window over a copy of the shipped data.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "platform/fakes.h"
#include "screens/hauptfenster.h"
#include "shell/start.h"
#include "shell/zustand.h"

#include "hilfen.h"

namespace {

using shell::Bildschirm;

void nameEingeben(QDialog& d, const char* name) {
    d.findChild<QLineEdit*>(QStringLiteral("Name"))->setText(QString::fromUtf8(name));
    d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
}

struct Umgebung : KarlImFenster {
    // The screen of that menu command, opened (or brought up) by it.
    QWidget& maske(const char* befehl, Bildschirm b) {
        fenster->aktion(befehl)->trigger();
        QMdiSubWindow* rahmen = fenster->screen(b);
        if (!rahmen) qFatal("screen of %s missing", befehl);
        return *rahmen->widget();
    }
    QWidget& erfassung() { return maske("mnu_erfass", Bildschirm::Nahrungsmittelerfassung); }
    QWidget& persDB() { return maske("mnu_persdb", Bildschirm::PersoenlicheDatenbank); }
    QWidget& auswahl() { return maske("mnu_nahrung_erfassen", Bildschirm::Nahrungsmittelauswahl); }
    QWidget& komb() { return maske("mnu_nahrung_komb", Bildschirm::Nahrungsmittelkombinationen); }
    QWidget& suche() { return maske("mnu_such", Bildschirm::Nahrungsmittelsuche); }
};

// Area `bereich` (1-based) and the group at `zeile` of a picker or of the entry screen; `leiste` holds
// the area buttons, `liste` the group and food lists and the click rules.
void waehlen(QWidget& leiste, QObject& liste, int bereich, int zeile) {
    kind<QToolButton>(leiste, ("Bereich_" + std::to_string(bereich - 1)).c_str())->click();
    auto* w = qobject_cast<QWidget*>(&liste);
    kind<QListWidget>(*w, "Gruppen")->setCurrentRow(zeile);
    QVERIFY(QMetaObject::invokeMethod(&liste, "Gruppen_Click"));
}
int letzteZeile(QWidget& w) { return kind<QListWidget>(w, "Gruppen")->count() - 1; }

// The entry screen at area 5, group 1: a new food "Testbrei" with the values it starts with.
void neuesNahrungsmittel(QWidget& e, bool speichern) {
    waehlen(e, e, 5, 0);
    mitDialog(kind<QPushButton>(e, "NeuesNahrungsmittel"), [](QDialog& d) { nameEingeben(d, "Testbrei"); });
    if (speichern) kind<QPushButton>(e, "Speichern")->click();
}
// A new group "Desserts" at the end of area 5 on the entry screen.
void neueGruppe(QWidget& e) {
    waehlen(e, e, 5, 0);
    mitDialog(kind<QPushButton>(e, "NeueGruppe"), [](QDialog& d) { nameEingeben(d, "Desserts"); });
}
void ausErfassungLoeschen(QWidget& e, const QString& name) {
    QVERIFY(zeileWaehlen(kind<QListWidget>(e, "Nahrungsmittel"), name));
    QVERIFY(QMetaObject::invokeMethod(&e, "Nahrungsmittel_Click"));
    kind<QPushButton>(e, "Loeschen")->click();
}
// The search screen's hits for `begriff`.
QListWidget* suchen(QWidget& s, const char* begriff) {
    kind<QLineEdit>(s, "Suchbegriff")->setText(QString::fromLatin1(begriff));
    kind<QPushButton>(s, "Suchen")->click();
    return kind<QListWidget>(s, "Treffer");
}
// The personal-database screen with a new group "Eigene" chosen in personal area 5.
QWidget& persMitGruppe(Umgebung& u) {
    QWidget& p = u.persDB();
    QWidget& pers = *kind<QWidget>(p, "PERS");
    kind<QToolButton>(*kind<QWidget>(p, "PERSLeiste"), "Bereich_4")->click();
    mitDialog(kind<QPushButton>(p, "NeueGruppe"), [](QDialog& d) { nameEingeben(d, "Eigene"); });
    waehlen(*kind<QWidget>(p, "PERSLeiste"), pers, 5, letzteZeile(pers));
    return p;
}
// The food selection with the personal source at area 5 and its last group.
QWidget& auswahlPersoenlich(Umgebung& u) {
    QWidget& a = u.auswahl();
    QWidget& wahl = *kind<QWidget>(a, "Nahrungswahl");
    auto* quelle = kind<QToolButton>(a, "Quelle");
    if (!quelle->isChecked()) quelle->click();
    kind<QToolButton>(a, "Bereich_4")->click();
    waehlen(a, wahl, 5, letzteZeile(wahl));
    return a;
}
// The first food of BLS area 1, group 1 copied into the personal group chosen; its name.
QString kopieren(QWidget& p) {
    QWidget& bls = *kind<QWidget>(p, "BLS");
    waehlen(*kind<QWidget>(p, "BLSLeiste"), bls, 1, 0);
    auto* nahrung = kind<QListWidget>(bls, "Nahrungsmittel");
    nahrung->setCurrentRow(0);
    kind<QPushButton>(p, "Uebernehmen")->click();
    return nahrung->item(0)->text();
}
void dishGruppeAnlegen(QWidget& k) {
    mitDialog(kind<QPushButton>(k, "NeueGruppe"), [](QDialog& d) { nameEingeben(d, "Suppentage"); });
}

struct Fall {
    const char* name;
    // Opens the screens, prepares the change and shows the following list; what it must hold before.
    std::function<QListWidget*(Umgebung&, QString& eintrag)> zeigen;
    std::function<void(Umgebung&, const QString& eintrag)> aendern;
    bool danach;  // the entry is listed after the change
};

const std::vector<Fall>& faelle() {
    static const std::vector<Fall> f = {
        {"own food saved -> personal database's BLS side",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Testbrei ***");
             neuesNahrungsmittel(u.erfassung(), false);
             QWidget& p = u.persDB();
             QWidget& bls = *kind<QWidget>(p, "BLS");
             waehlen(*kind<QWidget>(p, "BLSLeiste"), bls, 5, 0);
             return kind<QListWidget>(bls, "Nahrungsmittel");
         },
         [](Umgebung& u, const QString&) { kind<QPushButton>(u.erfassung(), "Speichern")->click(); }, true},
        {"own food deleted -> search hits",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Testbrei ***");
             neuesNahrungsmittel(u.erfassung(), true);
             return suchen(u.suche(), "testbrei");
         },
         [](Umgebung& u, const QString& e) { ausErfassungLoeschen(u.erfassung(), e); }, false},
        {"own food deleted -> combination editor's foods",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Testbrei ***");
             neuesNahrungsmittel(u.erfassung(), true);
             QWidget& k = u.komb();
             waehlen(k, *kind<QWidget>(k, "Nahrungswahl"), 5, 0);
             return kind<QListWidget>(k, "Nahrungsmittel");
         },
         [](Umgebung& u, const QString& e) { ausErfassungLoeschen(u.erfassung(), e); }, false},
        {"own group deleted -> combination editor's groups",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Desserts");
             neueGruppe(u.erfassung());
             QWidget& k = u.komb();
             waehlen(k, *kind<QWidget>(k, "Nahrungswahl"), 5, 0);
             return kind<QListWidget>(k, "Gruppen");
         },
         [](Umgebung& u, const QString&) {
             QWidget& e = u.erfassung();
             waehlen(e, e, 5, letzteZeile(e));
             kind<QPushButton>(e, "GruppeLoeschen")->click();
         },
         false},
        {"own group with its food deleted -> search hits",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Testbrei ***");
             QWidget& e = u.erfassung();
             neueGruppe(e);
             waehlen(e, e, 5, letzteZeile(e));
             mitDialog(kind<QPushButton>(e, "NeuesNahrungsmittel"), [](QDialog& d) { nameEingeben(d, "Testbrei"); });
             kind<QPushButton>(e, "Speichern")->click();
             return suchen(u.suche(), "testbrei");
         },
         [](Umgebung& u, const QString&) {
             QWidget& e = u.erfassung();
             waehlen(e, e, 5, letzteZeile(e));
             kind<QPushButton>(e, "GruppeLoeschen")->click();  // "not empty": answered Yes
         },
         false},
        {"food copied into the personal database -> food selection",
         [](Umgebung& u, QString& eintrag) {
             QWidget& p = persMitGruppe(u);
             QWidget& bls = *kind<QWidget>(p, "BLS");
             waehlen(*kind<QWidget>(p, "BLSLeiste"), bls, 1, 0);
             eintrag = kind<QListWidget>(bls, "Nahrungsmittel")->item(0)->text();
             return kind<QListWidget>(auswahlPersoenlich(u), "Nahrungsmittel");
         },
         [](Umgebung& u, const QString&) { kopieren(u.persDB()); }, true},
        {"personal food deleted -> food selection",
         [](Umgebung& u, QString& eintrag) {
             eintrag = kopieren(persMitGruppe(u));
             return kind<QListWidget>(auswahlPersoenlich(u), "Nahrungsmittel");
         },
         [](Umgebung& u, const QString& e) {
             QWidget& pers = *kind<QWidget>(u.persDB(), "PERS");
             QVERIFY(zeileWaehlen(kind<QListWidget>(pers, "Nahrungsmittel"), e));
             kind<QPushButton>(u.persDB(), "Loeschen")->click();
         },
         false},
        {"personal group deleted -> food selection's groups",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Eigene");
             persMitGruppe(u);
             return kind<QListWidget>(auswahlPersoenlich(u), "Gruppen");
         },
         [](Umgebung& u, const QString&) { kind<QPushButton>(u.persDB(), "GruppeLoeschen")->click(); }, false},
        {"dish group created -> combination editor's own picker",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Suppentage");
             QWidget& k = u.komb();
             kind<QToolButton>(k, "Bereich_10")->click();
             return kind<QListWidget>(k, "Gruppen");
         },
         [](Umgebung& u, const QString&) { dishGruppeAnlegen(u.komb()); }, true},
        {"dish group deleted -> food selection's dish area",
         [](Umgebung& u, QString& eintrag) {
             eintrag = QStringLiteral("Suppentage");
             dishGruppeAnlegen(u.komb());
             QWidget& a = u.auswahl();
             kind<QToolButton>(a, "Bereich_10")->click();
             return kind<QListWidget>(a, "Gruppen");
         },
         [](Umgebung& u, const QString&) {
             QWidget& k = u.komb();
             auto* gruppe = kind<QComboBox>(k, "Gruppe");
             gruppe->setCurrentIndex(gruppe->findText(QStringLiteral("Suppentage")));
             kind<QPushButton>(k, "GruppeLoeschen")->click();
         },
         false},
        {"current personal database chosen -> food selection's personal groups",
         [](Umgebung& u, QString& eintrag) {
             QListWidget* gruppen = kind<QListWidget>(auswahlPersoenlich(u), "Gruppen");
             eintrag = gruppen->item(0)->text();
             return gruppen;
         },
         [](Umgebung& u, const QString&) {
             mitDialog([&u] { u.fenster->aktion("mnu_persdb_select")->trigger(); }, [](QDialog& d) {
                 d.findChild<QListWidget*>(QStringLiteral("Liste"))->setCurrentRow(0);
                 d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
             });
         },
         false},
    };
    return f;
}

bool listet(QListWidget* l, const QString& text) { return !l->findItems(text, Qt::MatchExactly).isEmpty(); }

}  // namespace

class TestMitlaufen : public QObject {
    Q_OBJECT
private slots:
    void folgt_data() {
        QTest::addColumn<int>("fall");
        for (std::size_t i = 0; i < faelle().size(); ++i) QTest::newRow(faelle()[i].name) << static_cast<int>(i);
    }
    void folgt() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        QFETCH(int, fall);
        const Fall& f = faelle()[static_cast<std::size_t>(fall)];
        Umgebung u;
        QVERIFY(u.laden());
        QString eintrag;
        QListWidget* liste = f.zeigen(u, eintrag);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!eintrag.isEmpty());
        QCOMPARE(listet(liste, eintrag), !f.danach);
        f.aendern(u, eintrag);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(listet(liste, eintrag), f.danach);
        QStringList texte;
        for (int i = 0; i < liste->count(); ++i) texte << liste->item(i)->text();
        QCOMPARE(texte.removeDuplicates(), 0);  // read again, not appended
    }

    // Minimised, the personal-database screen's window shows the short caption.
    void persoenlicheDatenbankMinimiert() {
        if (!stageMitDaten()) QSKIP("the stage holds no starter data");
        Umgebung u;
        QVERIFY(u.laden());
        u.persDB();
        QMdiSubWindow* rahmen = u.fenster->screen(Bildschirm::PersoenlicheDatenbank);
        QVERIFY(rahmen->windowTitle().startsWith(QStringLiteral("persönliche Datenbank für ")));
        rahmen->showMinimized();
        QCOMPARE(rahmen->windowTitle(), QStringLiteral("persönliche Datenbank"));
        rahmen->showNormal();
        QVERIFY(rahmen->windowTitle().startsWith(QStringLiteral("persönliche Datenbank für ")));
    }
};

QTEST_MAIN(TestMitlaufen)
#include "test_mitlaufen.moc"
