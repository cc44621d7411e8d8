// Pictures of the main screens for a human look: a new person's first start and a recorded day in the
// real main window with the shipped data, written as PNG files to <build>/bildschirmfotos/.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "data/anmeldung.h"
#include "data/db.h"
#include "data/katalog.h"
#include "data/kombinationsdatei.h"
#include "data/persdb.h"
#include "data/reorganisation.h"
#include "data/text.h"
#include "data/tagebuch.h"
#include "nutrition/tabellen.h"
#include "platform/fakes.h"
#include "screens/befehle/befehle.h"
#include "screens/zeitraumauswertung.h"
#include "screens/hauptfenster.h"
#include "screens/kombination.h"
#include "screens/kalorienautomatik.h"
#include "screens/sollwert_anpassung.h"
#include "screens/nahrung_auswahl.h"
#include "screens/nahrung_komb.h"
#include "screens/personendaten.h"
#include "screens/tagesauswertung.h"
#include "screens/verteilung.h"
#include "screens/abfrage_inhaltsstoffe.h"
#include "screens/nahrungsmittelsuche.h"
#include "screens/planung.h"
#include "nutrition/inhaltsstoffe.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

#include "hilfen.h"

using screens::Nahrung_Auswahl;

namespace {

// The run under the German locale keeps its own pictures, so the two runs never write one file at once.
const QString ABLAGE = QStringLiteral(VITANOR_BINARY_DIR "/bildschirmfotos") +
                       (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("de_DE")) ? QStringLiteral("-de_DE/")
                                                                                           : QStringLiteral("/"));


// Enters one food the way a user does. bereich counts from 1 while the button names count from 0,
// so area 7 clicks "Bereich_6". The order is fixed: the area decides which groups are listed, and
// the group decides which foods can be found by name.
void aufnehmen(Nahrung_Auswahl& w, const char* mahlzeit, int bereich, const char* gruppe, const char* name,
               const char* menge, const char* gramm) {
    auto* m = kind<QComboBox>(w, "Mahlzeit");
    m->setCurrentIndex(m->findText(QString::fromUtf8(mahlzeit)));
    kind<QToolButton>(w, ("Bereich_" + std::to_string(bereich - 1)).c_str())->click();
    QVERIFY2(zeileWaehlen(kind<QListWidget>(w, "Gruppen"), gruppe), gruppe);
    // The click handler is called by name. invokeMethod returns false when there is no such slot,
    // so a renamed handler fails here instead of leaving the food list silently empty.
    QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(w, "Nahrungswahl"), "Gruppen_Click"));
    QVERIFY2(zeileWaehlen(kind<QListWidget>(w, "Nahrungsmittel"), name), name);
    QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(w, "Nahrungswahl"), "Nahrungsmittel_Click"));
    // Dishes in area 11 are entered without an amount or weight, so both fields are left as the
    // screen set them.
    if (bereich != 11) {
        kind<QLineEdit>(w, "Menge")->setText(QString::fromLatin1(menge));
        kind<QLineEdit>(w, "Einheit")->setText(QString::fromLatin1(gramm));
    }
    kind<QPushButton>(w, "Einfuegen")->click();
}

// Writes the widget's picture and checks it holds more than a plain surface: a blank or unpainted
// grab has one or two colours over nearly all of it.
void sichern(QWidget* w, const QString& name) {
    QVERIFY2(w, qPrintable(name));
    // Lets pending layout and paint events run, so that the grab shows the widget in its present
    // state.
    QCoreApplication::processEvents();
    const QString datei = ABLAGE + name + QStringLiteral(".png");
    // A picture from an earlier run goes first, so it cannot be mistaken for the result of this
    // one.
    QFile::remove(datei);
    QVERIFY(w->grab().save(datei));
    // Read back from disk, so the checks below apply to the file a person will look at and not to
    // the widget.
    QImage bild(datei);
    QVERIFY2(!bild.isNull() && bild.width() > 50 && bild.height() > 50, qPrintable(datei));
    std::map<QRgb, int> farben;
    int proben = 0;
    // Samples every third pixel in both directions. The main window at 1280 x 960 gives 427 x 320
    // = 136640 samples.
    for (int y = 0; y < bild.height(); y += 3)
        for (int x = 0; x < bild.width(); x += 3, ++proben) ++farben[bild.pixel(x, y)];
    int haeufigste = 0;
    for (const auto& [farbe, anzahl] : farben) haeufigste = std::max(haeufigste, anzahl);
    // At least nine colours are needed, and the most frequent one must stay below 97 percent of
    // the samples. With 1000 samples the limit is 970: a count of 969 passes, 970 fails.
    QVERIFY2(farben.size() > 8 && haeufigste < proben * 97 / 100, qPrintable(datei));
}

// Runs `oeffnen`, which shows a modal dialog, and pictures the dialog while it is open; `danach`
// may work in it, and a dialog it left open is rejected.
QString modalSichern(const QString& name, const std::function<void()>& oeffnen,
                     const std::function<void(QDialog&)>& danach = {}) {
    // Stays empty when no modal dialog came up, which is how callers that compare the title notice
    // it.
    QString titel;
    // Started before oeffnen is called, because a modal dialog runs its own event loop and keeps
    // oeffnen from returning. The zero timer fires inside that loop, when the dialog is already
    // open.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        titel = d->windowTitle();
        sichern(d, name);
        // A failed check inside danach leaves only that function; the dialog is still closed
        // afterwards, so the test cannot hang on it.
        if (danach) danach(*d);
        // A dialog left open would block oeffnen for good. One that danach closed with OK is no
        // longer visible and keeps its result.
        if (d->isVisible()) d->reject();
    });
    oeffnen();
    return titel;
}

}  // namespace

// One session of the program: each slot builds on the state the ones before it left.
class TestBildschirmfotos : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> verzeichnis;
    // Members are destroyed in reverse order: the main window first, then the fake platform, and
    // last the directory that holds the data files.
    std::unique_ptr<platform::TestPlattform> tp;
    std::unique_ptr<screens::Hauptfenster> fenster;
    // Belongs to the main window and is valid only as long as that window lives. Slots after the
    // restart ask Nahrung_Auswahl::offen() again instead of using this pointer.
    Nahrung_Auswahl* auswahl = nullptr;

    // Looks the command up in the window that exists at the time of the call, so it keeps working
    // after beenden and starten have replaced the window.
    QAction* menue(const char* name) { return fenster->aktion(name); }

    // The main window as the program wires it at start.
    void starten() {
        fenster = programmfenster();
        // Sets the size of every picture taken of the whole main window.
        fenster->resize(1280, 960);
        fenster->show();
        // Runs the program's start on the window already shown. What it opens depends on the
        // stored data: the person data screen at the first start, no such screen once a data file
        // exists.
        shell::MDIForm_Load(*fenster);
    }
    // Child windows go first, while the main window can still take note.
    void beenden() {
        // There is no window when initTestCase skipped before starten, and cleanupTestCase calls
        // this all the same.
        if (!fenster) return;
        // Carries out deletions still waiting in the event queue, which no running event loop
        // would do between the slots.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(fenster->findChildren<QMdiSubWindow*>());
        fenster.reset();
    }

private slots:
    void initTestCase() {
        // An unset variable gives an empty path, for which the check below finds no starter data,
        // and the whole test is skipped.
        const QString stage = qEnvironmentVariable("VITANOR_STAGE_DIR");
        if (!QFileInfo::exists(stage + QStringLiteral("/BLSII/persdb.dbf")))
            QSKIP("the stage holds no starter data");
        QVERIFY(QDir().mkpath(ABLAGE));
        verzeichnis = std::make_unique<QTemporaryDir>();
        tp = std::make_unique<platform::TestPlattform>();
        // The whole session takes place on this day. The ninety days written in auswertungen count
        // back from the same date, so both have to change together.
        tp->uhr.zeit = {{2026, 12, 21}, 12, 0, 0};
        shell::globalZuruecksetzen();
        const QString prog = verzeichnis->filePath(QStringLiteral("prog"));
        // The session works on a copy of the stage, because its slots create, change and delete
        // databases in the program directory.
        QDirIterator it(stage, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            // Keeps the layout below the stage: BLSII/persdb.dbf there becomes
            // prog/BLSII/persdb.dbf here.
            const QString ziel = prog + QStringLiteral("/") + QDir(stage).relativeFilePath(datei);
            // QFile::copy creates no directories, and mkpath succeeds when the directory is
            // already there, so it can be called for each file.
            QDir().mkpath(QFileInfo(ziel).path());
            QFile::copy(datei, ziel);
        }
        const std::string ini = verzeichnis->filePath(QStringLiteral("vitanor.ini")).toStdString();
        // The ini file must be in place and name the program directory before starten, because the
        // start looks there for its data.
        shell::setzeIniDatei(ini);
        shell::WriteProfileString("Programmverzeichnis", "Programm", prog.toStdString(), ini);
        shell::WriteProfileString("Datenbanken", "Anzahl", "1", ini);

        starten();
    }

    void cleanupTestCase() {
        // The window is closed first, while the settings, the global state and the fake platform
        // it may still use are in place.
        beenden();
        shell::setzeIniDatei(std::nullopt);
        shell::globalZuruecksetzen();
        shell::startHooks() = {};
        tp.reset();
    }

    void personendatenBeimErstenStart() {
        // Without a data file the start itself opens this screen in creation mode; no menu command
        // is needed.
        auto* person = screens::Personendaten::offen();
        QVERIFY(person && person->erstellmodus());
        kind<QLineEdit>(*person, "Vorname")->setText(QStringLiteral("Anna"));
        kind<QLineEdit>(*person, "Nachname")->setText(QStringLiteral("Berg"));
        kind<QLineEdit>(*person, "Geburtsdatum")->setText(QStringLiteral("15.03.1980"));
        kind<QAbstractButton>(*person, "Weiblich")->click();
        kind<QAbstractButton>(*person, "Arbeit_2")->click();
        sichern(fenster.get(), QStringLiteral("01_personendaten_erster_start"));
        // Saving a new person asks for the name of the data file, and the fake file dialog answers
        // with this path. The file is the base for all later slots, including the second start.
        tp->dateiDialog.antworten = {verzeichnis->filePath(QStringLiteral("anna.fod")).toStdString()};
        kind<QPushButton>(*person, "Speichern")->click();
        QVERIFY(!person->erstellmodus());
        QVERIFY(tp->meldung.meldungen.empty());
        // The screen is the content of an MDI sub-window, so its parent is the frame that has to
        // be closed.
        qobject_cast<QMdiSubWindow*>(person->parentWidget())->close();
        // Closing only queues the deletion of the sub-window. Delivering that event here destroys
        // the screen now, so later lookups by class or through offen() do not come upon it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void nahrungsmittelauswahlMitTag() {
        menue("mnu_nahrung_erfassen")->trigger();
        auswahl = Nahrung_Auswahl::offen();
        QVERIFY(auswahl);
        // The five entries form the recorded day that later slots build on: the daily evaluation
        // draws it, and planung expects at least five items from it.
        aufnehmen(*auswahl, "Frühstück", 7, "Brot", "Vollkornbrot", "2", "50");
        aufnehmen(*auswahl, "Frühstück", 3, "Sahne und Butter", "Butter", "1", "10");
        aufnehmen(*auswahl, "Frühstück", 6, "Kernobst", "Apfel, roh", "1", "125");
        aufnehmen(*auswahl, "Mittagessen", 5, "Blattgemüse und Salate", "Kopfsalat", "1", "50");
        // The amount and weight are empty because aufnehmen ignores them for area 11.
        aufnehmen(*auswahl, "Mittagessen", 11, "Beilagen", "Kartoffelpüree mit Möhren", "", "");
        kind<QLineEdit>(*auswahl, "Gewicht")->setText(QStringLiteral("61,5"));
        kind<QPushButton>(*auswahl, "Speichern")->click();
        QVERIFY(tp->meldung.meldungen.empty());
        // Saving has to clear the changed mark; bemerkungsdialog later checks that the note alone
        // sets it again.
        QVERIFY(!auswahl->geaendert());
        auto* m = kind<QComboBox>(*auswahl, "Mahlzeit");
        m->setCurrentIndex(m->findText(QStringLiteral("Frühstück")));
        // A food of the breakfast's area chosen, as the user leaves it before looking into it.
        kind<QToolButton>(*auswahl, "Bereich_6")->click();
        QVERIFY(zeileWaehlen(kind<QListWidget>(*auswahl, "Gruppen"), "Brot"));
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*auswahl, "Nahrungswahl"), "Gruppen_Click"));
        QVERIFY(zeileWaehlen(kind<QListWidget>(*auswahl, "Nahrungsmittel"), "Vollkornbrot"));
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*auswahl, "Nahrungswahl"), "Nahrungsmittel_Click"));
        sichern(fenster.get(), QStringLiteral("02_nahrungsmittelauswahl"));
        // The same screen once more without the main window around it.
        sichern(auswahl, QStringLiteral("02b_nahrungsmittelauswahl_allein"));
    }

    void inhaltsstoffe() {
        // Relies on the slot before it, which left the wholemeal bread selected; the double-click
        // handler opens the contents of that food.
        QVERIFY(auswahl);
        const QString titel = modalSichern(QStringLiteral("03_inhaltsstoffe"), [this] {
            QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*auswahl, "Nahrungswahl"), "Nahrungsmittel_DblClick"));
        });
        // Only the beginning is compared, since the rest of the title names the food.
        QVERIFY2(titel.startsWith(QStringLiteral("Inhalt für")), qPrintable(titel));
    }

    // The note typed in before the picture, kept with the day for the notes screen.
    void bemerkungsdialog() {
        QVERIFY(auswahl);
        // Fires before the picture's timer, which was started after it.
        QTimer::singleShot(0, [] {
            if (auto* d = QApplication::activeModalWidget())
                if (auto* text = d->findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
                    text->setPlainText(QStringLiteral("Erster Tag: viel Gemüse, wenig Schokolade."));
        });
        const QString titel = modalSichern(
            QStringLiteral("04_bemerkung_dialog"),
            [this] { kind<QPushButton>(*auswahl, "Bemerkung")->click(); },
            [](QDialog& d) { kind<QPushButton>(d, "OK")->click(); });
        QVERIFY(!titel.isEmpty());
        // Taking the note over with OK only changes the day on the screen, so it has to be saved
        // like any other entry.
        QVERIFY(auswahl->geaendert());
        kind<QPushButton>(*auswahl, "Speichern")->click();
        QVERIFY(tp->meldung.meldungen.empty());
    }

    void tagesauswertung() {
        menue("mnu_tag")->trigger();
        auto* s = fenster->findChild<screens::Tagesauswertung*>();
        QVERIFY(s);
        auto* liste = kind<QListWidget>(*s, "List4");
        // Each pair names a group button and an entry. The button fills the list, so it has to be
        // clicked before the entry can be looked up.
        const std::pair<const char*, const char*> balken[] = {
            {"Sonstige_Inhaltsstoffe", "Energie (Kalorien)"},
            {"Sonstige_Inhaltsstoffe", "Eiweiß (Protein)"},
            {"Sonstige_Inhaltsstoffe", "Fett"},
            {"Mineralstoffe", "Calcium"},
            {"Spurenelemente", "Eisen"}};
        for (const auto& [gruppe, name] : balken) {
            kind<QPushButton>(*s, gruppe)->click();
            const auto treffer = liste->findItems(QString::fromUtf8(name), Qt::MatchExactly);
            // Exactly one hit is required, so a renamed or doubled nutrient fails here and is
            // reported by name.
            QVERIFY2(treffer.size() == 1, name);
            // The signal is emitted directly, which runs the screen's handler without a mouse
            // click at the item's position.
            emit liste->itemClicked(treffer.front());
        }
        // One bar for each of the five nutrients clicked, so a click without effect would show
        // here.
        QCOMPARE(s->grafik().zaehler, 5);
        sichern(fenster.get(), QStringLiteral("05_tagesauswertung"));
        qobject_cast<QMdiSubWindow*>(s->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void sollwerte() {
        const QString titel =
            modalSichern(QStringLiteral("06_sollwerte"), [this] { menue("mnu_soll")->trigger(); });
        // The title carries the name entered in the first slot, which shows that the dialog works
        // on the person just created.
        QCOMPARE(titel, QStringLiteral("Tagesbedarf für Anna Berg"));
    }

    // The standard values of the person as the person data screen offers them.
    void standardwerte() {
        menue("mnu_personen")->trigger();
        auto* person = screens::Personendaten::offen();
        QVERIFY(person);
        // Opened from a button of the person data screen and not from the menu, but with the same
        // title as the dialog before.
        const QString titel = modalSichern(QStringLiteral("07_tagesbedarf_standardwerte"),
                                           [person] { kind<QPushButton>(*person, "DGEWerte")->click(); });
        QCOMPARE(titel, QStringLiteral("Tagesbedarf für Anna Berg"));
        qobject_cast<QMdiSubWindow*>(person->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tp->meldung.meldungen.empty());
    }

    // The small modal dialogs with their OK rows.
    void kleineDialoge() {
        modalSichern(QStringLiteral("07b_gewichtsbeobachtung"), [this] { menue("mnu_gewicht")->trigger(); });
        // The result is filled in by hand, so the dialog can be shown without the calculation
        // running first. The new value, 2150, lies halfway between 2000 and 2300.
        lib::KalAutomatikErgebnis e;
        e.bisher = 2000;
        e.durchschnitt = 2300;
        e.neu = 2150;
        modalSichern(QStringLiteral("07c_kalorienautomatik"),
                     [&] { screens::Kalorienautomatik::zeigen(e, fenster.get()); });
        // Called directly with one of its occasions instead of bringing about the situation in
        // which the program would ask.
        modalSichern(QStringLiteral("07d_sollwert_anpassung"), [this] {
            screens::Sollwert_Anpassung::fragen(screens::Sollwert_Anpassung::Anlass::Fett, fenster.get());
        });
        QVERIFY(tp->meldung.meldungen.empty());
    }

    void bemerkungen() {
        // The notes screen is not closed here, so it stays in the main window while the next slots
        // work, until the window is closed for the second start.
        menue("mnu_bemerk")->trigger();
        QCoreApplication::processEvents();
        sichern(fenster.get(), QStringLiteral("08_bemerkungen"));
    }

    // A shipped dish opened in the combination editor, from the dish area.
    void nahrungsmittelkombinationen() {
        menue("mnu_nahrung_komb")->trigger();
        auto* k = screens::Nahrung_Komb::offen();
        QVERIFY(k);
        // The button for area 11, since the names count from 0.
        kind<QToolButton>(*k, "Bereich_10")->click();
        QVERIFY(zeileWaehlen(kind<QListWidget>(*k, "Gruppen"), "Frühstück"));
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*k, "Nahrungswahl"), "Gruppen_Click"));
        QVERIFY(zeileWaehlen(kind<QListWidget>(*k, "Nahrungsmittel"), "Käsebrot"));
        QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*k, "Nahrungswahl"), "Nahrungsmittel_Click"));
        // Choosing the dish loads its components into this list; the three rows show that it was
        // really opened and not just marked.
        QCOMPARE(kind<QListWidget>(*k, "Gerichtliste")->count(), 3);
        sichern(fenster.get(), QStringLiteral("08c_nahrungsmittelkombinationen"));
        const QString titel = modalSichern(QStringLiteral("08d_gericht_text"),
                                           [k] { kind<QPushButton>(*k, "Text")->click(); });
        QCOMPARE(titel, QStringLiteral("Käsebrot"));
        qobject_cast<QMdiSubWindow*>(k->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tp->meldung.meldungen.empty());
    }

    // The own-food entry over the vegetables: a food clicked shows its other contents; the name dialog.
    void nahrungsmittelerfassung() {
        menue("mnu_erfass")->trigger();
        // Found by its screen identifier, and its widget is used only through the general QWidget
        // interface.
        QMdiSubWindow* rahmen = fenster->screen(shell::Bildschirm::Nahrungsmittelerfassung);
        QVERIFY(rahmen);
        QWidget& e = *rahmen->widget();
        kind<QToolButton>(e, "Bereich_4")->click();
        kind<QListWidget>(e, "Gruppen")->setCurrentRow(0);
        // This screen handles the clicks itself, so the slot is called on it and not on a child
        // named "Nahrungswahl" as on the other food screens.
        QVERIFY(QMetaObject::invokeMethod(&e, "Gruppen_Click"));
        kind<QListWidget>(e, "Nahrungsmittel")->setCurrentRow(0);
        QVERIFY(QMetaObject::invokeMethod(&e, "Nahrungsmittel_Click"));
        // Two pages of the same food are pictured, page 4 in the main window and page 3 on its
        // own.
        kind<QPushButton>(e, "Seite_4")->click();
        sichern(fenster.get(), QStringLiteral("08e_nahrungsmittelerfassung"));
        kind<QPushButton>(e, "Seite_3")->click();
        sichern(&e, QStringLiteral("08f_nahrungsmittelerfassung_spurenelemente"));
        const QString titel = modalSichern(QStringLiteral("08g_neues_nahrungsmittel"),
                                           [&e] { kind<QPushButton>(e, "NeuesNahrungsmittel")->click(); });
        QCOMPARE(titel, QStringLiteral("Neues Nahrungsmittel"));
        rahmen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tp->meldung.meldungen.empty());
    }

    // "*milch" over the standard database; the first hit selected and taken over.
    void nahrungsmittelsuche() {
        menue("mnu_such")->trigger();
        auto* s = fenster->findChild<screens::Nahrungsmittelsuche*>();
        QVERIFY(s);
        kind<QLineEdit>(*s, "Suchbegriff")->setText(QStringLiteral("*milch"));
        kind<QPushButton>(*s, "Suchen")->click();
        // Also makes sure that the row selected below exists.
        QVERIFY(s->treffer().size() > 3);
        auto* treffer = kind<QListWidget>(*s, "Treffer");
        // Rows count from 0, so this marks the second hit.
        treffer->setCurrentRow(1);
        sichern(qobject_cast<QMdiSubWindow*>(s->parentWidget()), QStringLiteral("11_nahrungsmittelsuche"));
        QVERIFY(tp->meldung.meldungen.empty());
        qobject_cast<QMdiSubWindow*>(s->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The day as saved, a roll and an orange juice planned, and three nutrients of the user's own.
    void planung() {
        menue("mnu_plan")->trigger();
        auto* p = fenster->findChild<screens::Planung*>();
        QVERIFY(p);
        // The plan starts from the day saved earlier, whose five entries must all have arrived;
        // the count may be higher but not lower.
        QVERIFY(p->plan().posten().size() >= 5);
        const std::tuple<int, const char*, const char*> plan[] = {{7, "Brötchen und Kleingebäck", "Weizenbrötchen"},
                                                                  {8, "Säfte und Nektare", "Orangensaft"}};
        for (const auto& [bereich, gruppe, name] : plan) {
            kind<QToolButton>(*p, ("Bereich_" + std::to_string(bereich - 1)).c_str())->click();
            QVERIFY2(zeileWaehlen(kind<QListWidget>(*p, "Gruppen"), gruppe), gruppe);
            QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*p, "Nahrungswahl"), "Gruppen_Click"));
            auto* nahrung = kind<QListWidget>(*p, "Nahrungsmittel");
            // A search by beginning, because the names in the table may go on after the given
            // text; the first hit is taken.
            const auto t = nahrung->findItems(QString::fromUtf8(name), Qt::MatchStartsWith);
            QVERIFY2(!t.isEmpty(), name);
            nahrung->setCurrentItem(t.front());
            QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*p, "Nahrungswahl"), "Nahrungsmittel_Click"));
            kind<QPushButton>(*p, "Einfuegen")->click();
        }
        sichern(qobject_cast<QMdiSubWindow*>(p->parentWidget()), QStringLiteral("12_planung"));
        kind<QPushButton>(*p, "Mineralstoffe")->click();
        auto* stoffe = kind<QListWidget>(*p, "List4");
        // Picks up to three entries of the group and stops early when the list is shorter, as
        // item() gives a null pointer beyond its end.
        for (int i = 0; i < 3 && i < stoffe->count(); ++i) emit stoffe->itemClicked(stoffe->item(i));
        // Clicking nutrients has to switch the plan from its preset selection to the user's own
        // one, which the second picture shows.
        QVERIFY(p->eigeneStoffe());
        sichern(qobject_cast<QMdiSubWindow*>(p->parentWidget()), QStringLiteral("12b_planung_eigene_stoffe"));
        QVERIFY(tp->meldung.meldungen.empty());
        qobject_cast<QMdiSubWindow*>(p->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Much vitamin C and no fat among the fruit.
    void abfrageInhaltsstoffe() {
        menue("mnu_Inhalt")->trigger();
        auto* a = fenster->findChild<screens::Abfrage_Inhaltsstoffe*>();
        QVERIFY(a);
        // Area 6, the one from which the first day's apple was taken.
        kind<QToolButton>(*a, "Bereich_5")->click();
        // The nutrient is passed by number, so the name is translated first. The result is checked
        // because a nutrient that was not accepted would change the search without any other sign.
        QVERIFY(a->ablegen(0, lib::InhaltsstoffNummer("Vitamin C (Ascorbinsäure)")));
        QVERIFY(a->ablegen(3, lib::InhaltsstoffNummer("Fett")));
        kind<QPushButton>(*a, "Suchen")->click();
        // A search without hits would leave nothing to select in the next step.
        QVERIFY(!a->treffer().empty());
        kind<QListWidget>(*a, "Treffer")->setCurrentRow(0);
        sichern(qobject_cast<QMdiSubWindow*>(a->parentWidget()), QStringLiteral("13_abfrage_inhaltsstoffe"));
        QVERIFY(tp->meldung.meldungen.empty());
        qobject_cast<QMdiSubWindow*>(a->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void info() {
        // The hint line under "Herausgeber" passes a double-click on to its panel.
        int hinweise = 0;
        const QString titel = modalSichern(
            QStringLiteral("09_info"), [this] { menue("mnu_info")->trigger(); },
            [&hinweise](QDialog& d) {
                // Counts the hint lines in the whole dialog; the check after the dialog has closed
                // expects two of them.
                for (QLabel* l : d.findChildren<QLabel*>())
                    if (l->text() == QStringLiteral("Doppelklick zeigt die Anschrift")) ++hinweise;
                QLabel* herausgeber = nullptr;
                for (QLabel* l : d.findChildren<QLabel*>())
                    if (l->text() == QStringLiteral("Herausgeber")) herausgeber = l;
                QVERIFY(herausgeber);
                // The hint is the last label within the panel that also holds the heading, so it
                // is found by its place and not by its text, which occurs twice.
                auto* zeile = herausgeber->parentWidget()->findChildren<QLabel*>().last();
                // The double-click goes to the label and not to the panel, so the message checked
                // below proves that it is passed on.
                QTest::mouseDClick(zeile, Qt::LeftButton);
            });
        QCOMPARE(titel, QStringLiteral("Info über Vitanor"));
        QCOMPARE(hinweise, 2);
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        QVERIFY(tp->meldung.meldungen[0].text.starts_with("Herausgeber:"));
        // Cleared because the following slots require an empty list of messages.
        tp->meldung.meldungen.clear();
    }

    // The waiting window of a compaction: one line, centred on the main window, gone afterwards.
    void reorganisation() {
        // Checks that the main window has registered its function for showing the waiting window
        // before that function is called.
        QVERIFY(db::ReorgWartefenster().zeigen);
        db::ReorgWartefenster().zeigen();
        auto* w = fenster->findChild<QWidget*>(QStringLiteral("frm_reorg"));
        QVERIFY(w && w->isVisible());
        // Adds the horizontal and vertical distance of the two centres. Being 3 off one way and 4
        // the other gives 7 and passes, which leaves room for rounding.
        QVERIFY((w->frameGeometry().center() - fenster->frameGeometry().center()).manhattanLength() < 8);
        sichern(w, QStringLiteral("09_reorganisation"));
        db::ReorgWartefenster().schliessen();
        // The pointer is still used after closing, so the window may be hidden here but not yet
        // destroyed.
        QVERIFY(!w->isVisible());
    }

    // The next start with the data file: the full menu and the background picture.
    void hauptfensterBeimNaechstenStart() {
        // Closes the screens the way quitting the program does, before the window itself goes.
        fenster->screensSchliessen(shell::BEI_BEENDEN_SCHLIESSEN);
        beenden();
        // The reset comes between the old and the new window, so what the second start knows about
        // the person has to come from the files written so far.
        shell::globalZuruecksetzen();
        starten();
        // The data file is found this time, so the start must not ask for a new person again.
        QVERIFY(!screens::Personendaten::offen());
        sichern(fenster.get(), QStringLiteral("10_hauptfenster_naechster_start"));
        QVERIFY(tp->meldung.meldungen.empty());
    }

    // Three months of days before the first one, a few with a note, for the period evaluations.
    void auswertungen() {
        // d counts days back from 21.12.2026: 1 is 20.12.2026 and 90 is 22.09.2026, the day at
        // which the trend curve below begins.
        for (int d = 1; d <= 90; ++d) {
            db::Tagesliste liste;
            // Name, area, amount and grams per piece, varied with the day so the curves are not
            // flat. For d = 7 that is 4 slices of bread, 25 g of butter, 2 apples and 2 portions
            // of lettuce, since 7 % 5 / 2 is 1 in whole numbers.
            const std::tuple<const char*, int, int, double> speisen[] = {
                {"Vollkornbrot", 7, 3 + d % 3, 50}, {"Butter", 3, 1, 10.0 + d % 4 * 5},
                {"Apfel, roh", 6, 1 + d % 2, 125}, {"Kopfsalat", 5, 1 + d % 5 / 2, 80}};
            for (const auto& [name, bereich, menge, gramm] : speisen) {
                if (menge == 0) continue;
                db::TagesEintrag e;
                e.Mahlzeit = "F";
                e.Name = name;
                e.Bereich = bereich;
                e.Menge = menge;
                e.Einheit = gramm;
                QVERIFY(liste.hinzufuegen(e));
            }
            // Written directly through the diary, without the screen. The note falls on d = 4, 13,
            // 22 and so on up to 85, which makes ten days.
            QVERIFY(db::SpeichererDaten(liste, db::DatumText(db::Tageszahl(2026, 12, 21) - d), "61,5",
                                        d % 9 == 4 ? "Besuch bei Freunden" : ""));
        }
        // Runs one period evaluation with the same six nutrients each time, so the pictures for
        // week, month and trend can be compared.
        auto kurven = [this](const char* befehl, const QString& bild) {
            menue(befehl)->trigger();
            // Found by class alone, and the three commands share that class. This works because
            // each run destroys its screen before the next one starts.
            auto* a = fenster->findChild<screens::Auswertung*>();
            QVERIFY(a);
            const std::pair<const char*, const char*> stoffe[] = {{"Sonstige_Inhaltsstoffe", "Energie (Kalorien)"},
                                                                  {"Sonstige_Inhaltsstoffe", "Fett"},
                                                                  {"Sonstige_Inhaltsstoffe", "Ballaststoffe"},
                                                                  {"Mineralstoffe", "Calcium"},
                                                                  {"Spurenelemente", "Eisen"},
                                                                  {"Wasserloesliche_Vitamine", "Folsäure"}};
            auto* liste = kind<QListWidget>(*a, "List4");
            for (const auto& [gruppe, name] : stoffe) {
                kind<QPushButton>(*a, gruppe)->click();
                const auto treffer = liste->findItems(QString::fromUtf8(name), Qt::MatchExactly);
                QVERIFY2(treffer.size() == 1, name);
                emit liste->itemClicked(treffer.front());
            }
            sichern(fenster.get(), bild);
            qobject_cast<QMdiSubWindow*>(a->parentWidget())->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // Chooses three nutrients and confirms. The dialog has already been pictured by then, so
        // the picture shows it before the choice.
        modalSichern(QStringLiteral("11a_standardlegende"), [this] { menue("mnu_stdleg")->trigger(); },
                     [](QDialog& d) {
                         for (const char* n : {"Energie (Kalorien)", "Fett", "Ballaststoffe"}) {
                             auto* liste = kind<QListWidget>(d, "List4");
                             emit liste->itemClicked(
                                 liste->findItems(QString::fromUtf8(n), Qt::MatchExactly).front());
                         }
                         kind<QPushButton>(d, "OK")->click();
                     });
        // Nothing works in this dialog, so modalSichern rejects it. The period for the trend curve
        // is therefore set directly in the settings below.
        modalSichern(QStringLiteral("11b_auswertungszeitraum"), [this] { menue("mnu_auswert_zeit")->trigger(); });
        kurven("mnu_woche", QStringLiteral("11_auswertung_woche"));
        kurven("mnu_monat", QStringLiteral("12_auswertung_monat"));
        shell::global().vorgaben.AuswertungAb = "22.09.2026";
        // The end is given as a word and not as a date, so the evaluation has to turn it into the
        // day of the session.
        shell::global().vorgaben.AuswertungBis = "heute";
        kurven("mnu_benutz", QStringLiteral("13_auswertung_trendkurve"));

        menue("mnu_verteil")->trigger();
        auto* v = fenster->findChild<screens::Verteilung*>();
        QVERIFY(v);
        kind<QAbstractButton>(*v, "Option_Monat")->click();
        kind<QPushButton>(*v, "Sonstige_Inhaltsstoffe")->click();
        auto* liste = kind<QListWidget>(*v, "List4");
        emit liste->itemClicked(liste->findItems(QStringLiteral("Ballaststoffe"), Qt::MatchExactly).front());
        // Butter and lettuce vary from day to day along with the rest, so the distribution must
        // fall into several rows and not into a single one.
        QVERIFY(kind<QListWidget>(*v, "List1")->count() >= 3);
        sichern(fenster.get(), QStringLiteral("14_verteilung"));
        QVERIFY2(tp->meldung.meldungen.empty(),
                 tp->meldung.meldungen.empty() ? "" : tp->meldung.meldungen[0].text.c_str());
    }

    // Export "Standard", import it back under another name (the name in use is refused), choose it.
    void persoenlicheDatenbanken() {
        // Messages are counted from zero in this slot, as exactly one is expected by its end.
        tp->meldung.meldungen.clear();
        const QString ablage = verzeichnis->filePath(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(ablage));
        const std::string deskriptor = (ablage + QStringLiteral("/standard.per")).toStdString();
        // The descriptor path answers the export's file dialog and must be set before the menu
        // command, which runs until the dialog is closed.
        tp->dateiDialog.antworten = {deskriptor};
        const QString exportTitel = modalSichern(
            QStringLiteral("15_export_persoenliche_datenbank"), [this] { menue("mnu_exp_pers")->trigger(); },
            [](QDialog& d) {
                auto* ok = kind<QPushButton>(d, "OK");
                // OK stays locked until a database is chosen from the list.
                QVERIFY(!ok->isEnabled());
                QVERIFY(zeileWaehlen(kind<QListWidget>(d, "Liste"), "Standard"));
                ok->click();
            });
        QCOMPARE(exportTitel, QStringLiteral("Export Persönliche Datenbank"));
        // The directory was created by this slot, so all the files counted come from the export.
        QCOMPARE(QDir(ablage).entryList(QDir::Files).size(), 61);

        tp->dateiDialog.antworten = {deskriptor};
        modalSichern(QStringLiteral("16_import_persoenliche_datenbank"), [this] { menue("mnu_imp_pers")->trigger(); },
                     [this](QDialog& d) {
                         auto* name = kind<QLineEdit>(d, "NeuerName");
                         // The import proposes the name the database had when it was exported.
                         // Here that name is taken, which leads to the refusal checked next.
                         QCOMPARE(name->text(), QStringLiteral("Standard"));
                         kind<QPushButton>(d, "OK")->click();
                         // A refused name keeps the dialog open, so another one can be typed
                         // without starting over.
                         QVERIFY(d.isVisible());
                         QCOMPARE(tp->meldung.meldungen.back().text,
                                  std::string("Persönliche Datenbank ist bereits vorhanden!"));
                         name->setText(QStringLiteral("Reise"));
                         kind<QPushButton>(d, "OK")->click();
                         QVERIFY(!d.isVisible());
                     });
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        // Importing adds a database but does not change the one in use; that takes the selection
        // dialog further down.
        QCOMPARE(db::AktuellePersDB, std::string("Standard"));

        // The food selection works with the personal source: choosing another database empties it.
        if (!Nahrung_Auswahl::offen()) menue("mnu_nahrung_erfassen")->trigger();
        // The restart replaced the main window, so the screen is asked for again and the old
        // member pointer is left alone.
        Nahrung_Auswahl* na = Nahrung_Auswahl::offen();
        QVERIFY(na);
        kind<QToolButton>(*na, "Quelle")->click();
        kind<QToolButton>(*na, "Bereich_0")->click();
        // A row put in by hand, so the list is certain to have content, and the empty list after
        // the change proves that it was cleared.
        kind<QListWidget>(*na, "Gruppen")->addItem(QStringLiteral("aus Standard"));
        menue("mnu_Inhalt")->trigger();
        auto* suche = fenster->findChild<screens::Abfrage_Inhaltsstoffe*>();
        QVERIFY(suche);
        kind<QToolButton>(*suche, "Quelle")->click();
        modalSichern(QStringLiteral("17_auswahl_persoenliche_datenbank"),
                     [this] { menue("mnu_persdb_select")->trigger(); },
                     [](QDialog& d) {
                         QCOMPARE(kind<QLabel>(d, "Aktuell")->text(), QStringLiteral("Standard"));
                         QVERIFY(zeileWaehlen(kind<QListWidget>(d, "Liste"), "Reise"));
                         kind<QPushButton>(d, "OK")->click();
                     });
        QCOMPARE(db::AktuellePersDB, std::string("Reise"));
        // The change has to reach the screens already open: the list is emptied, the area button
        // released, and the status line of both screens names the new database.
        QCOMPARE(kind<QListWidget>(*na, "Gruppen")->count(), 0);
        QVERIFY(!kind<QToolButton>(*na, "Bereich_0")->isChecked());
        QCOMPARE(kind<QLabel>(*na, "Statuszeile")->text(), QStringLiteral("persönliche Datenbank: Reise"));
        QCOMPARE(kind<QLabel>(*suche, "Statuszeile")->text(), QStringLiteral("persönliche Datenbank: Reise"));
        qobject_cast<QMdiSubWindow*>(suche->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kind<QToolButton>(*na, "Quelle")->click();
        std::string nr;
        shell::ReadProfileString("Datenbank", "PersDB", "", nr, shell::global().Dateipfad);
        // The data file keeps the choice as a number and not as a name, so the name is translated
        // before comparing.
        QCOMPARE(std::stol(nr), db::persdb_nr_zu_name("Reise"));
        // The table's file name joins the database's number, the letter d and the area in two
        // digits, so area 1 of the chosen database contains its number followed by "d01".
        QVERIFY(db::PersKatalog().Bereich[1].Tabelle.find(nr + "d01") != std::string::npos);
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
    }

    // The screen "Persönliche Datenbank": a new database is shown at once, renamed, the current one
    // refused for deleting, the other deleted; closing points the catalogue back at the current one.
    void persoenlicheDatenbankVerwalten() {
        tp->meldung.meldungen.clear();
        // Remembered in order to check at the end that closing the screen puts the shared
        // catalogue back to this table.
        const std::string aktuell = db::PersKatalog().Bereich[1].Tabelle;
        menue("mnu_persdb")->trigger();
        QMdiSubWindow* rahmen = fenster->screen(shell::Bildschirm::PersoenlicheDatenbank);
        QVERIFY(rahmen);
        QWidget& s = *rahmen->widget();
        auto* box = kind<QComboBox>(s, "Datenbanken");
        QCOMPARE(box->currentText(), QStringLiteral("Reise"));
        QCOMPARE(s.windowTitle(), QStringLiteral("persönliche Datenbank für Anna Berg"));

        modalSichern(QStringLiteral("18_neue_persoenliche_datenbank"),
                     [&] { kind<QPushButton>(s, "NeueDatenbank")->click(); },
                     [](QDialog& d) {
                         auto* ok = kind<QPushButton>(d, "OK");
                         // Without a name there is nothing to create, so OK is locked until one is
                         // typed.
                         QVERIFY(!ok->isEnabled());
                         kind<QLineEdit>(d, "NeuerName")->setText(QStringLiteral("Sport"));
                         ok->click();
                     });
        QCOMPARE(box->currentText(), QStringLiteral("Sport"));
        // File names carry the number filled up to five digits. They do not contain the database's
        // name, which is why renaming it below leaves this path valid.
        const std::string sport = db::MitNullen(db::persdb_nr_zu_name("Sport"), 5);
        const std::string sportDatei = db::PersKatalog().Bereich[1].Tabelle;
        QVERIFY(sportDatei.find(sport + "d01") != std::string::npos);
        sichern(fenster.get(), QStringLiteral("19_persoenliche_datenbank"));

        modalSichern(QStringLiteral("20_persoenliche_datenbank_umbenennen"),
                     [&] { kind<QPushButton>(s, "Umbenennen")->click(); },
                     [](QDialog& d) {
                         QVERIFY(zeileWaehlen(kind<QListWidget>(d, "Liste"), "Sport"));
                         auto* name = kind<QLineEdit>(d, "NeuerName");
                         QCOMPARE(name->text(), QStringLiteral("Sport"));
                         name->setText(QStringLiteral("Fitness"));
                         kind<QPushButton>(d, "OK")->click();
                     });
        QVERIFY(box->findText(QStringLiteral("Fitness")) >= 0);
        QCOMPARE(box->findText(QStringLiteral("Sport")), -1);

        modalSichern(QStringLiteral("21_persoenliche_datenbank_loeschen"),
                     [&] { kind<QPushButton>(s, "LoeschenDatenbank")->click(); },
                     [this](QDialog& d) {
                         auto* liste = kind<QListWidget>(d, "Liste");
                         QVERIFY(zeileWaehlen(liste, "Reise"));
                         kind<QPushButton>(d, "OK")->click();
                         // The database in use is refused with a message, and the dialog stays
                         // open for another choice.
                         QCOMPARE(tp->meldung.meldungen.back().text,
                                  std::string("Die aktuelle persönliche Datenbank kann nicht \ngelöscht werden!"));
                         QVERIFY(zeileWaehlen(liste, "Fitness"));
                         kind<QPushButton>(d, "OK")->click();
                         // The dialog also stays open after a successful deletion and just drops
                         // the entry from its list; modalSichern closes it afterwards.
                         QVERIFY(d.isVisible());
                         QVERIFY(liste->findItems(QStringLiteral("Fitness"), Qt::MatchExactly).isEmpty());
                     });
        QCOMPARE(box->findText(QStringLiteral("Fitness")), -1);
        QVERIFY(std::filesystem::exists(sportDatei));  // deleting leaves the files
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        rahmen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(db::PersKatalog().Bereich[1].Tabelle, aktuell);
        // While the screen showed other databases, the person's own choice stayed the same.
        QCOMPARE(db::AktuellePersDB, std::string("Reise"));
    }

    // The two food sides: a BLS group copied whole into a new database, two fruits copied by
    // selection, one deleted again, a group deleted with its food; the copies survive export,
    // deletion and import of their database, and the files pass the table checker.
    void persoenlicheDatenbankFuellen() {
        tp->meldung.meldungen.clear();
        menue("mnu_persdb")->trigger();
        QMdiSubWindow* rahmen = fenster->screen(shell::Bildschirm::PersoenlicheDatenbank);
        QVERIFY(rahmen);
        QWidget& s = *rahmen->widget();
        auto* bls = kind<QWidget>(s, "BLS");
        auto* pers = kind<QWidget>(s, "PERS");
        auto bereich = [&](const char* leiste, int nr) {
            // Both button bars use the same object names, so the bar is looked up first and the
            // button within it. The number counts from 1, as in aufnehmen.
            kind<QToolButton>(*kind<QWidget>(s, leiste), ("Bereich_" + std::to_string(nr - 1)).c_str())->click();
        };
        // Marks a row on one of the two sides and runs the given handler there, since both sides
        // have lists and slots of the same names.
        auto klick = [](QWidget* seite, const char* liste, const char* zeile, const char* ereignis) {
            QVERIFY2(zeileWaehlen(kind<QListWidget>(*seite, liste), zeile), zeile);
            QVERIFY(QMetaObject::invokeMethod(seite, ereignis));
        };
        // Returns the foods in the order shown, so comparing two results checks order and
        // completeness as well as the names.
        auto namen = [](QWidget* seite) {
            QStringList n;
            auto* l = kind<QListWidget>(*seite, "Nahrungsmittel");
            for (int i = 0; i < l->count(); ++i) n << l->item(i)->text();
            return n;
        };
        auto* uebernehmen = kind<QPushButton>(s, "Uebernehmen");
        auto* ganzeGruppe = kind<QPushButton>(s, "GanzeGruppe");
        auto* neueGruppe = kind<QPushButton>(s, "NeueGruppe");

        modalSichern(QStringLiteral("22_neue_persoenliche_datenbank_vorrat"),
                     [&] { kind<QPushButton>(s, "NeueDatenbank")->click(); },
                     [](QDialog& d) {
                         kind<QLineEdit>(d, "NeuerName")->setText(QStringLiteral("Vorrat"));
                         kind<QPushButton>(d, "OK")->click();
                     });
        QCOMPARE(kind<QComboBox>(s, "Datenbanken")->currentText(), QStringLiteral("Vorrat"));
        // Names the new database's table for area 7. Later comparisons with it tell whether this
        // database or another one is in use.
        const std::string vorrat = db::PersKatalog().Bereich[7].Tabelle;

        bereich("BLSLeiste", 7);
        QVERIFY(!ganzeGruppe->isEnabled());
        klick(bls, "Gruppen", "Brot", "Gruppen_Click");
        // Copying a whole group needs only a chosen group, while copying foods needs at least one
        // of them selected.
        QVERIFY(ganzeGruppe->isEnabled() && !uebernehmen->isEnabled());
        const QStringList brot = namen(bls);
        QVERIFY(brot.size() >= 3);
        klick(bls, "Nahrungsmittel", brot[0].toUtf8().constData(), "Nahrungsmittel_Click");
        QVERIFY(uebernehmen->isEnabled());
        uebernehmen->click();  // no target group
        QCOMPARE(tp->meldung.meldungen.back().text, std::string("Es wurde keine Zielgruppe ausgewählt!"));
        {
            // Opens the table itself to prove that nothing was written without a target group. The
            // block ends its use before the screen writes to the same table.
            db::TabelleOffen t(vorrat);
            QCOMPARE(db::AnzahlDS(t.h()), 0L);
        }

        QVERIFY(!neueGruppe->isEnabled());
        bereich("PERSLeiste", 7);
        // A group belongs to an area, so the button is locked until one is chosen on the personal
        // side.
        QVERIFY(neueGruppe->isEnabled());
        // Both rounds use the same picture name, so the file that remains shows the dialog of the
        // second group.
        for (const char* gruppe : {"Brote", "Obst"})
            modalSichern(QStringLiteral("23_persoenliche_datenbank_neue_gruppe"), [&] { neueGruppe->click(); },
                         [gruppe](QDialog& d) {
                             QCOMPARE(d.windowTitle(), QStringLiteral("persönliche Datenbank - Neue Gruppe"));
                             kind<QLineEdit>(d, "Name")->setText(QString::fromUtf8(gruppe));
                             kind<QPushButton>(d, "OK")->click();
                         });
        QCOMPARE(kind<QListWidget>(*pers, "Gruppen")->count(), 2);
        // Names the target explicitly, because two groups now exist on the personal side.
        klick(pers, "Gruppen", "Brote", "Gruppen_Click");
        ganzeGruppe->click();
        QCOMPARE(namen(pers), brot);
        // The bar and the status line belong to the running copy only and have to be cleared when
        // it ends.
        QVERIFY(!kind<QProgressBar>(s, "Fortschritt")->isVisible());
        QCOMPARE(kind<QLabel>(s, "Statuszeile")->text(), QString());

        bereich("BLSLeiste", 6);
        // Another area drops the chosen group and food, so both copy buttons lock again.
        QVERIFY(!ganzeGruppe->isEnabled() && !uebernehmen->isEnabled());
        klick(bls, "Gruppen", "Kernobst", "Gruppen_Click");
        auto* obst = kind<QListWidget>(*bls, "Nahrungsmittel");
        QVERIFY(obst->count() >= 3);
        obst->item(0)->setSelected(true);
        // Rows 0 and 2 leave out the one between them, so copying a connected range by mistake
        // would fail the comparison below.
        obst->item(2)->setSelected(true);
        QVERIFY(QMetaObject::invokeMethod(bls, "Nahrungsmittel_Click"));
        klick(pers, "Gruppen", "Obst", "Gruppen_Click");
        uebernehmen->click();
        const QStringList kopiert{obst->item(0)->text(), obst->item(2)->text()};
        QCOMPARE(namen(pers), kopiert);
        sichern(fenster.get(), QStringLiteral("24_persoenliche_datenbank_gefuellt"));

        // Deleting a copy asks nothing; deleting a group with a food asks first.
        auto* loeschen = kind<QPushButton>(s, "Loeschen");
        // Locked until a food on the personal side is selected.
        QVERIFY(!loeschen->isEnabled());
        klick(pers, "Nahrungsmittel", kopiert[0].toUtf8().constData(), "Nahrungsmittel_Click");
        loeschen->click();
        QCOMPARE(namen(pers), QStringList{kopiert[1]});
        // Taken before the group is deleted, so the question can be recognised as exactly one more
        // message. The slot's last count uses the same value to show that export, deletion and
        // import added none.
        const auto meldungen = tp->meldung.meldungen.size();
        tp->meldung.antworten = {platform::ID_JA};
        kind<QPushButton>(s, "GruppeLoeschen")->click();
        QCOMPARE(tp->meldung.meldungen.size(), meldungen + 1);
        QCOMPARE(kind<QListWidget>(*pers, "Gruppen")->count(), 1);
        // The remaining group is selected by itself after the deletion, and its foods are shown
        // without another click.
        QCOMPARE(kind<QListWidget>(*pers, "Gruppen")->currentItem()->text(), QStringLiteral("Brote"));
        QCOMPARE(namen(pers), brot);

        // Elsewhere the person's current database is in use again.
        const std::string reise = db::MitNullen(db::persdb_nr_zu_name("Reise"), 5);
        Nahrung_Auswahl* na = Nahrung_Auswahl::offen();
        QVERIFY(na);
        fenster->arbeitsflaeche()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(na->parentWidget()));
        // The catalogue is shared by all screens and follows the active window: here it points to
        // the person's database, and once the management window is active again, to the one shown
        // there.
        QVERIFY(db::PersKatalog().Bereich[7].Tabelle.find(reise + "d07") != std::string::npos);
        fenster->arbeitsflaeche()->setActiveSubWindow(rahmen);
        QCOMPARE(db::PersKatalog().Bereich[7].Tabelle, vorrat);
        QString ausgabe;
        const QString pfad = QString::fromStdString(vorrat.substr(0, vorrat.size() - 7));  // up to "d07.DBF"
        // Area 07 received a whole group, while area 06 went through copies, a deleted food and a
        // deleted group, so both ways of changing the files are checked.
        for (const char* b : {"07", "06"}) {
            // The food table is checked with its three index files and the key of each, and the
            // group table below with its single one. An exit code of 0 and no output together
            // count as passed.
            QCOMPARE(pruefen({QStringLiteral("check"), pfad + "d" + b + ".DBF", pfad + "n" + b + ".NDX",
                              QStringLiteral("NAMEN"), pfad + "g" + b + ".NDX", QStringLiteral("GRUPPE"),
                              pfad + "i" + b + ".NDX", QStringLiteral("INDEX")},
                             ausgabe),
                     0);
            QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
            QCOMPARE(pruefen({QStringLiteral("check"), pfad + "b" + b + ".DBF", pfad + "r" + b + ".NDX",
                              QStringLiteral("HAUPTGRU")},
                             ausgabe),
                     0);
            QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
        }

        // Exported, deleted, imported back: the screen lists it again, with its foods.
        const QString ablage = verzeichnis->filePath(QStringLiteral("vorrat"));
        QVERIFY(QDir().mkpath(ablage));
        const std::string deskriptor = (ablage + QStringLiteral("/vorrat.per")).toStdString();
        tp->dateiDialog.antworten = {deskriptor};
        modalSichern(QStringLiteral("25_export_vorrat"), [this] { menue("mnu_exp_pers")->trigger(); },
                     [](QDialog& d) {
                         QVERIFY(zeileWaehlen(kind<QListWidget>(d, "Liste"), "Vorrat"));
                         kind<QPushButton>(d, "OK")->click();
                     });
        QCOMPARE(QDir(ablage).entryList(QDir::Files).size(), 61);
        // The database is the one shown on the screen but not the person's current one, so it may
        // be deleted and the screen has to turn to another.
        modalSichern(QStringLiteral("26_loeschen_vorrat"), [&] { kind<QPushButton>(s, "LoeschenDatenbank")->click(); },
                     [](QDialog& d) {
                         QVERIFY(zeileWaehlen(kind<QListWidget>(d, "Liste"), "Vorrat"));
                         kind<QPushButton>(d, "OK")->click();
                     });
        auto* box = kind<QComboBox>(s, "Datenbanken");
        QCOMPARE(box->findText(QStringLiteral("Vorrat")), -1);
        // Another database shown: the personal area button is released with its lists.
        QVERIFY(!kind<QToolButton>(*kind<QWidget>(s, "PERSLeiste"), "Bereich_6")->isChecked());
        QCOMPARE(kind<QListWidget>(*pers, "Gruppen")->count(), 0);
        QVERIFY(!neueGruppe->isEnabled());
        // The freed number goes to the next new database, whose empty tables replace the old files:
        // what comes back below comes from the export.
        modalSichern(QStringLiteral("22_neue_persoenliche_datenbank_vorrat"),
                     [&] { kind<QPushButton>(s, "NeueDatenbank")->click(); },
                     [](QDialog& d) {
                         kind<QLineEdit>(d, "NeuerName")->setText(QStringLiteral("Leer"));
                         kind<QPushButton>(d, "OK")->click();
                     });
        // The same path as before shows that the new database has really taken over the freed
        // number.
        QCOMPARE(db::PersKatalog().Bereich[7].Tabelle, vorrat);
        tp->dateiDialog.antworten = {deskriptor};
        modalSichern(QStringLiteral("27_import_vorrat"), [this] { menue("mnu_imp_pers")->trigger(); },
                     [](QDialog& d) { kind<QPushButton>(d, "OK")->click(); });
        const int i = box->findText(QStringLiteral("Vorrat"));
        QVERIFY(i >= 0);
        box->setCurrentIndex(i);
        // Setting the index from code does not send activated, which QComboBox keeps for a choice
        // made by the user, so the signal is emitted by hand.
        emit box->activated(i);
        // The old number now belongs to the database created in between, so the import has to use
        // another one.
        QVERIFY(db::PersKatalog().Bereich[7].Tabelle != vorrat);
        bereich("PERSLeiste", 7);
        klick(pers, "Gruppen", "Brote", "Gruppen_Click");
        // Same foods in the same order as in the source group, after copying, export, deletion and
        // import.
        QCOMPARE(namen(pers), brot);
        QCOMPARE(tp->meldung.meldungen.size(), meldungen + 1);
        rahmen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing returns the catalogue to the person's current database, although another one was
        // shown last.
        QVERIFY(db::PersKatalog().Bereich[7].Tabelle.find(reise + "d07") != std::string::npos);
    }

    // The combination file through the menu: switched on in "Kombination", two dishes written to it,
    // then offered on the import screen.
    void kombinationsdatei() {
        tp->meldung.meldungen.clear();
        const QString ablage = verzeichnis->filePath(QStringLiteral("gerichte"));
        QVERIFY(QDir().mkpath(ablage));
        modalSichern(QStringLiteral("30_kombination"), [this] { menue("mnu_komb")->trigger(); },
                     [&](QDialog& d) {
                         kind<QCheckBox>(d, "Export")->click();
                         kind<QLineEdit>(d, "Datei")->setText(QStringLiteral("Familie"));
                         // Sets the directory directly instead of clicking through the directory
                         // list. The cast relies on this menu command opening a
                         // Kombination_Dialog.
                         static_cast<screens::Kombination_Dialog&>(d).verzeichnisWaehlen(ablage.toStdString());
                         QTest::qWait(200);  // the directories are read in the background
                         // Uses the name of the picture modalSichern took on opening and so
                         // replaces it with the filled-in dialog.
                         sichern(&d, QStringLiteral("30_kombination"));
                         kind<QPushButton>(d, "OK")->click();
                     });
        // The name was typed without an ending; the dishes go to a file with ".KBN" added.
        const std::string kbn = (ablage + QStringLiteral("/Familie.KBN")).toStdString();
        for (const char* name : {"Käsebrot", "Linsen mit Spätzle"})
            QVERIFY(db::SpeichereGerichtInDatei(db::KombinationBereich, kbn, name));
        tp->dateiDialog.antworten = {kbn};
        // The dishes are only selected and not confirmed, so a dialog still open after that is
        // rejected by modalSichern.
        const QString titel = modalSichern(QStringLiteral("31_import_kombination"), [this] { menue("mnu_imp")->trigger(); },
                                           [](QDialog& d) { kind<QPushButton>(d, "AlleAuswaehlen")->click(); });
        QCOMPARE(titel, QStringLiteral("Import in Kombination"));
        QVERIFY2(tp->meldung.meldungen.empty(), tp->meldung.meldungen.empty() ? "" : tp->meldung.meldungen[0].text.c_str());

        // The editor names the file its dishes go to.
        menue("mnu_nahrung_komb")->trigger();
        auto* k = screens::Nahrung_Komb::offen();
        QVERIFY(k);
        // The setting made in the first dialog has to reach the editor, which shows the file's
        // name without its directory.
        QCOMPARE(kind<QLabel>(*k, "Datei")->text(), QStringLiteral("Datei: <Familie.KBN>"));
        sichern(fenster.get(), QStringLiteral("32_nahrungsmittelkombinationen_datei"));
        qobject_cast<QMdiSubWindow*>(k->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Creates the QApplication the widgets need and runs the slots in the order of their declaration,
// on which this session depends. A new slot therefore has to stand after those whose state it
// uses.
QTEST_MAIN(TestBildschirmfotos)
#include "test_bildschirmfotos.moc"
