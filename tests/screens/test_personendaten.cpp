#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "data/anmeldung.h"
#include "data/katalog.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tabellen.h"
#include "platform/fakes.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/person/personeingabe.h"
#include "screens/person/personendaten_daten.h"
#include "screens/nahrung_auswahl.h"
#include "screens/personendaten.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

#include "hilfen.h"

using screens::Personendaten;

namespace {

class FakeNormalgewichte final : public lib::NormalgewichtTabelle {
public:
    std::optional<std::string> norm(int groesse, char geschlecht) override {
        if (groesse == 140 && geschlecht == 'W') return "35,0";
        return std::nullopt;
    }
};

// The data layer's new data file as the screen sees it: the file with its diary name and database
// number, and the counter and current file in the settings.
class FakeDaten final : public logik::PersonendatenDaten {
public:
    bool neueDatendatei(platform::Maske&, const std::string& pfad, const db::Personendaten& p) override {
        erstellt.push_back(p.Vorname + "/" + p.Nachname + "/" + p.Geburtsdatum + "/" + p.Gewicht + "/" +
                           p.Groesse + "/" + p.Geschlecht + "/" + p.KoerperlicheArbeit);
        if (!gelingt) return false;
        std::ofstream(pfad) << "[Datenbank]\r\nDatenbank=\"D00000001\"\r\nPersDB = 00002\r\n";
        shell::WriteProfileString("Datenbanken", "Anzahl", "2", "vitanor.ini");
        shell::WriteProfileString("Aktuelle Datei", "Dateipfad", pfad, "vitanor.ini");
        return true;
    }
    lib::NormalgewichtTabelle& normalgewichte() override { return tabelle; }

    bool gelingt = true;
    std::vector<std::string> erstellt;
    FakeNormalgewichte tabelle;
};

std::string lesen(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
}

std::vector<std::string> dateien(const std::string& verzeichnis) {
    std::vector<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(verzeichnis))
        namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

// A program directory copied from the build's stage, a private settings file, today 21.12.2026.
struct Umgebung {
    QTemporaryDir verzeichnis;
    platform::TestPlattform tp;
    std::string prog, ini, daten;
    std::unique_ptr<FakeDaten> fake;

    Umgebung() {
        shell::globalZuruecksetzen();
        prog = verzeichnis.filePath(QStringLiteral("prog")).toStdString();
        const QString stage = qEnvironmentVariable("VITANOR_STAGE_DIR");
        QDirIterator it(stage, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            const QString ziel =
                QString::fromStdString(prog) + QStringLiteral("/") + QDir(stage).relativeFilePath(datei);
            QDir().mkpath(QFileInfo(ziel).path());
            QFile::copy(datei, ziel);
        }
        daten = prog + "/DATEN";
        std::filesystem::create_directories(daten);
        ini = verzeichnis.filePath(QStringLiteral("vitanor.ini")).toStdString();
        shell::setzeIniDatei(ini);
        shell::WriteProfileString("Programmverzeichnis", "Programm", prog, ini);
        auto& g = shell::global();
        g.Programmverzeichnis = prog;
        tp.uhr.zeit = {{2026, 12, 21}, 12, 0, 0};
        fake = std::make_unique<FakeDaten>();
        logik::setzePersonendatenDaten(fake.get());
    }
    ~Umgebung() {
        logik::setzePersonendatenDaten(nullptr);
        shell::setzeIniDatei(std::nullopt);
        shell::globalZuruecksetzen();
        shell::startHooks() = {};
    }
    std::string pfad(const char* name) const {
        return verzeichnis.filePath(QString::fromLatin1(name)).toStdString();
    }
    std::string ini_(const char* sektion, const char* schluessel) const {
        return wert(sektion, schluessel, ini);
    }
    static std::string wert(const char* sektion, const char* schluessel, const std::string& datei) {
        std::string w;
        shell::ReadProfileString(sektion, schluessel, "", w, datei);
        return w;
    }
    std::vector<std::string> texte() const {
        std::vector<std::string> t;
        for (const auto& m : tp.meldung.meldungen) t.push_back(m.text);
        return t;
    }
    // An existing person with her data file.
    std::string person(const char* geschlecht = "2", int groesse = 168, double gewicht = 62.0) {
        auto& p = shell::global().person;
        p = {"Anna", "Berg", "Anna Berg", "15.03.1980", gewicht, groesse, geschlecht, "2"};
        const std::string fod = pfad("anna.fod");
        std::ofstream(fod)
            << "[Personendaten]\r\nVorname=Anna\r\nNachname=Berg\r\nGeburtsdatum=15.03.1980\r\n"
               "Gewicht=62.0\r\nGröße=168\r\nGeschlecht="
            << geschlecht << "\r\nKörperliche Arbeit=2\r\n";
        shell::global().Dateipfad = fod;
        return fod;
    }
};



void slot(QWidget& w, const char* name) { QVERIFY(QMetaObject::invokeMethod(&w, name)); }

void ausfuellen(Personendaten& w, const char* geschlecht = "Weiblich", const char* arbeit = "Arbeit_2") {
    kind<QLineEdit>(w, "Vorname")->setText(QStringLiteral("Anna"));
    kind<QLineEdit>(w, "Nachname")->setText(QStringLiteral("Berg"));
    kind<QLineEdit>(w, "Geburtsdatum")->setText(QStringLiteral("15.03.1980"));
    if (geschlecht) kind<QAbstractButton>(w, geschlecht)->click();
    if (arbeit) kind<QAbstractButton>(w, arbeit)->click();
}

}  // namespace

class TestPersonendaten : public QObject {
    Q_OBJECT
private slots:
    void ersterStartErstelltDatendateiUndTagebuch() {
        Umgebung u;
        screens::Hauptfenster fenster;
        UnterfensterZuerst aufraeumen{fenster};
        shell::anmelden(fenster);
        screens::befehleAnmelden(fenster);
        auto& g = shell::global();
        g.menue.setzeErsterStart(true);
        fenster.personendatenErstellen();
        Personendaten* w = Personendaten::offen();
        QVERIFY(w && w->erstellmodus());
        QCOMPARE(kind<QLabel>(*w, "Statuszeile")->text(),
                 QStringLiteral("Erstellen einer neuen Vitanor Datei"));
        QCOMPARE(kind<QPushButton>(*w, "Speichern")->text(), QStringLiteral("&Datei erstellen"));
        QVERIFY(!kind<QPushButton>(*w, "Schliessen")->isEnabled());
        QCOMPARE(kind<QLineEdit>(*w, "Gewicht")->text().trimmed(), QStringLiteral("65,0"));
        QCOMPARE(kind<QLineEdit>(*w, "Groesse")->text(), QStringLiteral("170"));

        ausfuellen(*w);
        const std::string fod = u.pfad("anna.fod");
        u.tp.dateiDialog.antworten = {fod};
        kind<QPushButton>(*w, "Speichern")->click();

        QCOMPARE(u.texte(), std::vector<std::string>{});
        QCOMPARE(u.fake->erstellt, std::vector<std::string>{"Anna/Berg/15.03.1980/65.0/170/2/2"});
        QCOMPARE(g.Dateizaehler, std::int16_t{2});
        QCOMPARE(g.Dateipfad, fod);
        QCOMPARE(g.vorgaben.PersDB, std::string("00002"));
        QCOMPARE(Umgebung::wert("Datenbank", "Aktuell", fod), std::string("0"));
        QVERIFY(!g.menue.ersterStart());
        QVERIFY(g.menue.sichtbar("mnu_datei"));
        QVERIFY(!g.menue.sichtbar("mnu_beend2"));
        QCOMPARE(fenster.windowTitle(), QStringLiteral("Vitanor [anna.fod]"));
        QCOMPARE(g.person.Name, std::string("Anna Berg"));
        QVERIFY(!w->erstellmodus());
        QCOMPARE(kind<QPushButton>(*w, "Speichern")->text(), QStringLiteral("Speichern"));
        QVERIFY(kind<QPushButton>(*w, "Schliessen")->isEnabled());
        QCOMPARE(w->windowTitle(), QStringLiteral("Personendaten für Anna Berg"));
    }

    // The first run in the real main window with the starter data: start-up, the data file, then the
    // food selection screen through its menu command, one food recorded and saved.
    void ersterTagImHauptfenster() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf") ||
            !std::filesystem::exists(u.daten + "/00001d01.DBF"))
            QSKIP("the stage holds no starter data");
        logik::setzePersonendatenDaten(nullptr);
        db::DatenHooksAnmelden();
        lib::Anmelden();
        screens::Hauptfenster fenster;
        UnterfensterZuerst aufraeumen{fenster};
        shell::anmelden(fenster);
        screens::befehleAnmelden(fenster);
        fenster.show();
        shell::MDIForm_Load(fenster);
        Personendaten* p = Personendaten::offen();
        QVERIFY(p && p->erstellmodus());
        QVERIFY(!fenster.aktion("mnu_mask")->isVisible());
        QCOMPARE(kind<QLabel>(*p, "Statuszeile")->text(),
                 QStringLiteral("Erstellen einer neuen Vitanor Datei"));
        ausfuellen(*p);
        const std::string fod = u.pfad("anna.fod");
        u.tp.dateiDialog.antworten = {fod};
        kind<QPushButton>(*p, "Speichern")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{});
        QVERIFY(fenster.aktion("mnu_mask")->isVisible());
        QVERIFY(!fenster.aktion("mnu_beend2")->isVisible());
        QVERIFY(lib::AktuelleSollwerte().Sollwert[1] > 0);  // recommended values of the new person

        fenster.aktion("mnu_nahrung_erfassen")->trigger();
        auto* auswahl = fenster.findChild<screens::Nahrung_Auswahl*>();
        QVERIFY(auswahl);
        fenster.aktion("mnu_nahrung_erfassen")->trigger();  // a second choice keeps the one screen
        QCOMPARE(fenster.findChildren<screens::Nahrung_Auswahl*>().size(), 1);
        kind<QAbstractButton>(*auswahl, "Bereich_0")->click();
        kind<QListWidget>(*auswahl, "Gruppen")->setCurrentRow(0);
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*auswahl, "Nahrungswahl"), "Gruppen_Click"));
        kind<QListWidget>(*auswahl, "Nahrungsmittel")->setCurrentRow(0);
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*auswahl, "Nahrungswahl"), "Nahrungsmittel_Click"));
        kind<QPushButton>(*auswahl, "Einfuegen")->click();
        kind<QPushButton>(*auswahl, "Speichern")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{});
        QCOMPARE(auswahl->tagesliste().eintraege.size(), std::size_t{1});
        QVERIFY(auswahl->tagesliste().eintraege[0].SatzNr > 0);
        QVERIFY(!auswahl->geaendert());
    }

    void menuebefehlePersonendatenUndNeu() {
        Umgebung u;
        u.person();
        screens::Hauptfenster fenster;
        UnterfensterZuerst aufraeumen{fenster};
        shell::anmelden(fenster);
        screens::befehleAnmelden(fenster);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        auto& g = shell::global();
        fenster.aktion("mnu_personen")->trigger();
        Personendaten* p = Personendaten::offen();
        QVERIFY(p && !p->erstellmodus());
        QCOMPARE(p->windowTitle(), QStringLiteral("Personendaten für Anna Berg"));
        QCOMPARE(kind<QPushButton>(*p, "Speichern")->text(), QStringLiteral("S&peichern"));
        auto* fensterP = qobject_cast<QMdiSubWindow*>(p->parentWidget());
        fensterP->showMinimized();
        fenster.aktion("mnu_personen")->trigger();  // a second choice restores the open screen
        QCOMPARE(Personendaten::offen(), p);
        QVERIFY(!fensterP->isMinimized());
        QCOMPARE(fenster.findChildren<Personendaten*>().size(), 1);

        fenster.aktion("mnu_neu")->trigger();
        Personendaten* neu = Personendaten::offen();
        QVERIFY(neu && neu != p && neu->erstellmodus());
        QCOMPARE(kind<QLabel>(*neu, "Statuszeile")->text(),
                 QStringLiteral("Eine neue Vitanor Datei erstellen."));
        QCOMPARE(kind<QPushButton>(*neu, "Speichern")->text(), QStringLiteral("Datei erstellen"));
        QCOMPARE(neu->windowTitle(), QStringLiteral("Personendaten"));
        QVERIFY(!g.menue.aktiv("mnu_personen"));
        QVERIFY(g.offen.offen(shell::Bildschirm::Personendaten));
        QVERIFY(u.texte().empty());
    }

    void ersterStartLaesstSichNichtSchliessenOderMinimieren() {
        Umgebung u;
        QMdiArea flaeche;
        flaeche.show();
        Personendaten* w = Personendaten::anzeigen(&flaeche, Personendaten::Art::ErsterStart);
        auto* fenster = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(!fenster->close());
        fenster->showMinimized();
        QCOMPARE(u.texte(), std::vector<std::string>{"Sie müssen erst eine Datei neu anlegen\num mit Vitanor "
                                                     "weiterarbeiten zu können!"});
        QVERIFY(!fenster->isMinimized());
        QCOMPARE(Personendaten::offen(), w);
    }

    // Every entry field is named by a label that leads to it.
    void namensfelderSindBeschriftet() {
        Umgebung u;
        Personendaten w(Personendaten::Art::Neu);
        for (const char* name : {"Vorname", "Nachname"}) {
            const QLineEdit* feld = kind<QLineEdit>(w, name);
            const auto labels = w.findChildren<QLabel*>();
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                 [&](const QLabel* l) {
                                     return l->buddy() == feld && l->text() == QString::fromLatin1(name);
                                 }),
                     name);
        }
    }

    void abbruchImDateidialogErstelltNichts() {
        Umgebung u;
        const auto vorher = dateien(u.daten);
        Personendaten w(Personendaten::Art::Neu);
        QCOMPARE(kind<QLabel>(w, "Statuszeile")->text(),
                 QStringLiteral("Eine neue Vitanor Datei erstellen."));
        ausfuellen(w);
        kind<QPushButton>(w, "Speichern")->click();  // the dialog fake answers cancel
        QCOMPARE(u.tp.dateiDialog.anfragen.size(), std::size_t{1});
        QCOMPARE(u.tp.dateiDialog.anfragen[0].filter, std::string("FOD (*.FOD)"));
        QVERIFY(u.texte().empty());
        QVERIFY(u.fake->erstellt.empty());
        QVERIFY(w.erstellmodus());
        QCOMPARE(dateien(u.daten), vorher);
        QCOMPARE(u.ini_("Datenbanken", "Anzahl"), std::string());
    }

    void gescheiterteAnlageBleibtImErstellmodus() {
        Umgebung u;
        u.fake->gelingt = false;
        auto& g = shell::global();
        g.menue.setzeErsterStart(true);
        Personendaten w(Personendaten::Art::ErsterStart);
        ausfuellen(w);
        u.tp.dateiDialog.antworten = {u.pfad("neu.fod")};
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.fake->erstellt.size(), std::size_t{1});
        QVERIFY(w.erstellmodus());
        QVERIFY(g.menue.ersterStart());
        QVERIFY(!kind<QPushButton>(w, "Schliessen")->isEnabled());
        QCOMPARE(g.Dateipfad, std::string());
    }

    // The whole creation through the data layer, with the shipped template database.
    void erstellmodusLegtDateiUndTagebuchAn() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf") ||
            !std::filesystem::exists(u.daten + "/00001d01.DBF"))
            QSKIP("the stage holds no starter data");
        logik::setzePersonendatenDaten(nullptr);
        db::DatenHooksAnmelden();
        db::InitBLSKatalog();
        Personendaten w(Personendaten::Art::Neu);
        ausfuellen(w);
        const std::string fod = u.pfad("anna.fod");
        u.tp.dateiDialog.antworten = {fod};
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{});
        QVERIFY(!w.erstellmodus());
        const std::string inhalt = lesen(fod);
        for (const char* zeile : {"[Personendaten]\r\nVorname=Anna\r\nNachname=Berg\r\n",
                                  "Geburtsdatum=15.03.1980\r\nGewicht=65.0\r\nGröße=170\r\nGeschlecht=2\r\n",
                                  "Körperliche Arbeit=2\r\n", "Datenbank=\"D00000001\"\r\n"})
            QVERIFY2(inhalt.find(zeile) != std::string::npos, zeile);
        for (const char* datei :
             {"00000001.DBF", "00000001.NDX", "10000001.DBF", "10000001.NDX", "10000001.DBT"})
            QVERIFY2(std::filesystem::exists(u.daten + "/" + datei), datei);
        QCOMPARE(u.ini_("Datenbanken", "Anzahl"), std::string("2"));
        QCOMPARE(u.ini_("Aktuelle Datei", "Dateipfad"), fod);
        QCOMPARE(u.ini_("Aktuelle Datei", "Datei"), std::string("anna.fod"));
        QCOMPARE(shell::global().vorgaben.AktuelleDatenbank, std::string("00000001"));
        QVERIFY(!shell::global().vorgaben.PersDB.empty());
        QVERIFY(std::filesystem::exists(u.daten + "/" + shell::global().vorgaben.PersDB + "d01.DBF"));

        QString titel;  // the standard values of the entered data from the shipped reference table
        QTimer::singleShot(0, [&titel] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                titel = d->windowTitle();
                d->reject();
            }
        });
        kind<QPushButton>(w, "DGEWerte")->click();
        QCOMPARE(titel, QStringLiteral("Tagesbedarf für Anna Berg"));
        QVERIFY(u.texte().empty());
    }

    void speichernVerlangtGeschlechtUndTaetigkeit_data() {
        QTest::addColumn<QString>("geschlecht");
        QTest::addColumn<QString>("arbeit");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("no sex") << ""
                                << "Arbeit_1"
                                << "Männchen oder Weibchen...?";
        QTest::newRow("no activity")
            << "Maennlich"
            << ""
            << "Ganz schön faul..!\nBitte entscheiden Sie sich wenigstens für eine leichte "
               "Tätigkeit.";
    }
    void speichernVerlangtGeschlechtUndTaetigkeit() {
        QFETCH(QString, geschlecht);
        QFETCH(QString, arbeit);
        QFETCH(QString, meldung);
        Umgebung u;
        Personendaten w(Personendaten::Art::Neu);
        const QByteArray g = geschlecht.toLatin1(), a = arbeit.toLatin1();
        ausfuellen(w, g.isEmpty() ? nullptr : g.constData(), a.isEmpty() ? nullptr : a.constData());
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{meldung.toStdString()});
        QCOMPARE(u.tp.meldung.meldungen[0].stil, 32);
        QVERIFY(u.tp.dateiDialog.anfragen.empty());
        QVERIFY(w.erstellmodus());
    }

    void bearbeitenOhneGeschlechtLaesstDieDateiUnberuehrt() {
        Umgebung u;
        const std::string fod = u.person("");
        const std::string vorher = lesen(fod);
        Personendaten w(Personendaten::Art::Bearbeiten);
        kind<QLineEdit>(w, "Vorname")->setText(QStringLiteral("Anne"));
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{"Männchen oder Weibchen...?"});
        QCOMPARE(lesen(fod), vorher);
    }

    void bearbeitenKlemmtUndSchreibtDieSiebenSchluessel() {
        Umgebung u;
        const std::string fod = u.person();
        Personendaten w(Personendaten::Art::Bearbeiten);
        QCOMPARE(kind<QLineEdit>(w, "Vorname")->text(), QStringLiteral("Anna"));
        QCOMPARE(kind<QLabel>(w, "WeiblichText")->text(), QStringLiteral("weiblich"));
        QCOMPARE(kind<QLabel>(w, "MaennlichText")->text(), QString());
        kind<QLineEdit>(w, "Groesse")->setText(QStringLiteral("300"));
        slot(w, "Groesse_LostFocus");
        QCOMPARE(kind<QLineEdit>(w, "Groesse")->text(), QStringLiteral("220"));
        kind<QLineEdit>(w, "Gewicht")->setText(QStringLiteral("5"));
        slot(w, "Gewicht_LostFocus");
        QCOMPARE(kind<QLineEdit>(w, "Gewicht")->text(), QStringLiteral(" 8,0"));
        kind<QAbstractButton>(w, "Maennlich")->click();
        QCOMPARE(kind<QLabel>(w, "WeiblichText")->text(), QString());
        QVERIFY(w.geaendert());
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{});
        QCOMPARE(Umgebung::wert("Personendaten", "Größe", fod), std::string("220"));
        QCOMPARE(Umgebung::wert("Personendaten", "Gewicht", fod), std::string("8.0"));
        QCOMPARE(Umgebung::wert("Personendaten", "Geschlecht", fod), std::string("1"));
        QCOMPARE(Umgebung::wert("Personendaten", "Körperliche Arbeit", fod), std::string("2"));
        QCOMPARE(shell::global().person.Groesse, 220);
        QVERIFY(!w.geaendert());
    }

    void schliessenMitAenderungFragt_data() {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QString>("gewicht");
        QTest::newRow("No keeps the file") << int(platform::ID_NEIN) << "62.0";
        QTest::newRow("Yes saves") << int(platform::ID_JA) << "62.1";
    }
    void schliessenMitAenderungFragt() {
        QFETCH(int, antwort);
        QFETCH(QString, gewicht);
        Umgebung u;
        const std::string fod = u.person();
        auto& g = shell::global();
        g.offen[shell::Bildschirm::Personendaten] = 1;
        g.menue.setzeAktiv("mnu_personen", false);
        auto* w = new Personendaten(Personendaten::Art::Bearbeiten);
        QPointer<Personendaten> zeiger(w);
        slot(*w, "SpinGewicht_SpinUp");
        u.tp.meldung.antworten = {antwort};
        kind<QPushButton>(*w, "Schliessen")->click();
        QCOMPARE(u.texte(),
                 std::vector<std::string>{"Personendaten:\nDaten wurden geändert, wollen Sie speichern?"});
        QCOMPARE(u.tp.meldung.meldungen[0].stil, 36);
        QCOMPARE(Umgebung::wert("Personendaten", "Gewicht", fod), gewicht.toStdString());
        QVERIFY(!g.offen.offen(shell::Bildschirm::Personendaten));
        QVERIFY(g.menue.aktiv("mnu_personen"));
        QTRY_VERIFY(zeiger.isNull());
    }

    void gewichtsanalyse_data() {
        QTest::addColumn<QString>("geschlecht");
        QTest::addColumn<int>("groesse");
        QTest::addColumn<double>("gewicht");
        QTest::addColumn<QString>("geburt");
        QTest::addColumn<bool>("broca");
        QTest::addColumn<QString>("urteil");
        QTest::addColumn<QString>("bild");
        QTest::newRow("BMI adult") << "1" << 180 << 80.0 << "15.03.1980" << false << "Normalgewicht nach BMI"
                                   << "G_MEN2.bmp";
        QTest::newRow("Broca class 3")
            << "1" << 180 << 80.0 << "15.03.1980" << true << "Normalgewicht nach BROCA"
            << "G_MEN3.bmp";
        QTest::newRow("table, girl of 10") << "2" << 140 << 35.0 << "01.01.2016" << false << "Normalgewicht"
                                           << "G_WMEN2.bmp";
    }
    void gewichtsanalyse() {
        QFETCH(QString, geschlecht);
        QFETCH(int, groesse);
        QFETCH(double, gewicht);
        QFETCH(QString, geburt);
        QFETCH(bool, broca);
        QFETCH(QString, urteil);
        QFETCH(QString, bild);
        Umgebung u;
        u.person(geschlecht.toLatin1().constData(), groesse, gewicht);
        shell::global().person.Geburtsdatum = geburt.toStdString();
        shell::global().gewichtssystem = broca ? shell::Gewichtssystem::BROCA : shell::Gewichtssystem::BMI;
        Personendaten w(Personendaten::Art::Bearbeiten);
        QCOMPARE(kind<QLabel>(w, "AnalyseText")->text(), urteil);
        QCOMPARE(kind<QLabel>(w, "AnalyseBild")->property("bild").toString(), bild);
        if (std::filesystem::exists(u.prog + "/bmp/" + bild.toStdString()))
            QVERIFY(!kind<QLabel>(w, "AnalyseBild")->pixmap().isNull());
        QVERIFY(u.texte().empty());
    }

    void halbGetippteGroesseWirdNichtBewertet() {
        Umgebung u;
        u.person("1", 180, 80);
        Personendaten w(Personendaten::Art::Bearbeiten);
        auto* groesse = kind<QLineEdit>(w, "Groesse");
        groesse->selectAll();
        QTest::keyClick(groesse, Qt::Key_1);
        QCOMPARE(groesse->text(), QStringLiteral("1"));
        QTest::keyClick(groesse, Qt::Key_A);
        QCOMPARE(groesse->text(), QStringLiteral("1"));
        QCOMPARE(kind<QLabel>(w, "AnalyseText")->text(), QStringLiteral("Normalgewicht nach BMI"));
        QVERIFY(u.texte().empty());
    }

    void geburtsdatum_data() {
        QTest::addColumn<QString>("datum");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("ordinary") << "15.03.1980" << true;
        QTest::newRow("today") << "21.12.2026" << true;
        QTest::newRow("tomorrow") << "22.12.2026" << false;
        QTest::newRow("30 February") << "30.02.1980" << false;
        QTest::newRow("before day 0") << "29.12.1899" << false;
        QTest::newRow("empty mask") << ".." << false;
    }
    void geburtsdatum() {
        QFETCH(QString, datum);
        QFETCH(bool, gueltig);
        QCOMPARE(logik::GeburtsdatumGueltig(datum.toStdString(), {2026, 12, 21}), gueltig);
    }

    void ungueltigesGeburtsdatumMeldetSich() {
        Umgebung u;
        Personendaten w(Personendaten::Art::Neu);
        kind<QLineEdit>(w, "Geburtsdatum")->setText(QStringLiteral("22.12.2026"));
        slot(w, "Geburtsdatum_LostFocus");
        QCOMPARE(u.texte(),
                 std::vector<std::string>{"Dieses Datum kann vom Programm nicht verwaltet werden!"});
        QCOMPARE(u.tp.meldung.meldungen[0].stil, 64);
        QCOMPARE(kind<QLabel>(w, "Statuszeile")->text(),
                 QStringLiteral("Geben Sie bitte Ihr richtiges Geburtsdatum ein!"));
    }

    // Through real focus events: a field turns white with its help text, and a wrong birth date keeps
    // the focus.
    void fokusUndGeburtsdatumPerTab() {
        Umgebung u;
        Personendaten w(Personendaten::Art::Neu);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* vorname = kind<QLineEdit>(w, "Vorname");
        QTRY_VERIFY(vorname->hasFocus());
        QTest::keyClick(vorname, Qt::Key_Tab);  // an empty first name keeps the focus
        QVERIFY(vorname->hasFocus());
        QTest::keyClicks(vorname, QStringLiteral("Anna"));
        auto* nachname = kind<QLineEdit>(w, "Nachname");
        nachname->setFocus();
        QTRY_VERIFY(nachname->hasFocus());
        QCOMPARE(kind<QLabel>(w, "Statuszeile")->text(),
                 QStringLiteral("Geben Sie hier bitte Ihren Nachnamen ein."));
        QCOMPARE(nachname->palette().color(QPalette::Base), QColor(255, 255, 255));
        QTest::keyClick(nachname, Qt::Key_Tab);
        auto* geburt = kind<QLineEdit>(w, "Geburtsdatum");
        QTRY_VERIFY(geburt->hasFocus());
        QCOMPARE(nachname->palette().color(QPalette::Base), QColor(192, 192, 192));
        QTest::keyClicks(geburt, QStringLiteral("3102198"));
        QTest::keyClick(geburt, Qt::Key_Tab);
        QCOMPARE(u.texte(),
                 std::vector<std::string>{"Dieses Datum kann vom Programm nicht verwaltet werden!"});
        QTRY_VERIFY(geburt->hasFocus());
        QCOMPARE(kind<QLabel>(w, "Statuszeile")->text(),  // not the field's help text
                 QStringLiteral("Geben Sie bitte Ihr richtiges Geburtsdatum ein!"));
        auto* gewicht = kind<QLineEdit>(w, "Gewicht");  // passed through on the way back
        QCOMPARE(gewicht->text(), QStringLiteral(" 65,0"));
        QCOMPARE(gewicht->palette().color(QPalette::Base), QColor(192, 192, 192));
    }

    void gewichtsmaske_data() {
        QTest::addColumn<double>("kg");
        QTest::addColumn<QString>("text");
        QTest::newRow("below the limit") << 5.0 << " 8,0";
        QTest::newRow("99.5 keeps the blank") << 99.5 << " 99,5";
        QTest::newRow("above 99.5") << 99.6 << "99,6";
        QTest::newRow("above the limit") << 300.0 << "220,0";
    }
    void gewichtsmaske() {
        QFETCH(double, kg);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(logik::GewichtMaske(logik::GewichtKlemmen(kg))), text);
    }

    void gewichtsfeldTasten() {
        QCOMPARE(logik::PersonGewichtTasteErlaubt({"65,5", 4, 0, '1'}), false);  // at most 4 characters
        QCOMPARE(logik::PersonGewichtTasteErlaubt({"65", 2, 0, ','}), true);
        QCOMPARE(logik::PersonGewichtTasteErlaubt({"65", 2, 0, '.'}), false);
        QCOMPARE(logik::PersonGewichtTasteErlaubt({"65,5", 4, 0, '\b'}), true);
    }

    void dgeWerteMitDenEingaben() {
        Umgebung u;
        Personendaten w(Personendaten::Art::Neu);
        kind<QPushButton>(w, "DGEWerte")->click();
        QCOMPARE(u.texte(),
                 std::vector<std::string>{"Ganz schön faul..!\nBitte entscheiden Sie sich wenigstens "
                                          "für eine leichte Tätigkeit."});
        std::vector<std::string> gezeigt;
        const auto bildschirm = Personendaten::standardwerte();
        Personendaten::standardwerte() = [&](int taetigkeit, const std::string& geschlecht, int alter,
                                             double gewicht, const std::string& name, QWidget* eltern) {
            gezeigt.push_back(std::to_string(taetigkeit) + "/" + geschlecht + "/" + std::to_string(alter) +
                              "/" + std::to_string(static_cast<int>(gewicht)) + "/" + name + "/" +
                              std::to_string(eltern == &w));
        };
        ausfuellen(w, "Weiblich", "Arbeit_3");
        kind<QPushButton>(w, "DGEWerte")->click();
        Personendaten::standardwerte() = bildschirm;
        QCOMPARE(gezeigt, std::vector<std::string>{"3/2/46/65/Anna Berg/1"});
    }
};

QTEST_MAIN(TestPersonendaten)
#include "test_personendaten.moc"
