// A new user's first day through the real main window, the real data layer and the shipped data: the
// data file is created, a day recorded and saved, evaluated against totals computed here from the
// shipped food tables, and found again after a new start; the written files pass the table checker.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/anmeldung.h"
#include "data/tagebuch.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tabellen.h"
#include "nutrition/tagesauswertung.h"
#include "platform/fakes.h"
#include "screens/befehle/befehle.h"
#include "screens/zeitraumauswertung.h"
#include "screens/bemerkungen.h"
#include "screens/hauptfenster.h"
#include "screens/nahrung_auswahl.h"
#include "screens/nahrung_komb.h"
#include "screens/personendaten.h"
#include "screens/nahrungsmittelsuche.h"
#include "screens/planung.h"
#include "screens/tagesauswertung.h"
#include "screens/verteilung.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

#include "hilfen.h"

using screens::Nahrung_Auswahl;

namespace {

// One food as the user records it: area 1..11, its group and name as listed, count and grams per unit
// (a dish ignores both).
struct Wahl {
    // Matched by text against the Mahlzeit combo box in aufnehmen. The ingredient and planning
    // lists leave it empty, because they go through einfuegen or the planning screen's own
    // controls, where no meal is picked.
    const char* mahlzeit;
    // Counts from 1 while the area buttons count from 0: area 7 is the button Bereich_6, and the
    // dishes of area 11 are Bereich_10. 11 is also the value summe and einfuegen test for to treat
    // the choice as a dish.
    int bereich;
    const char* gruppe;
    const char* name;
    // Typed into the screen as it stands and also parsed by zahl for the expected total, so it has
    // to be a plain number with a decimal point. An empty text would abort in zahl; dishes get
    // away with it because summe takes their amounts from the recipe.
    const char* menge;
    const char* gramm;
};

// The spelling has to match both the picker's list and the dish column of gerichte_zutaten.csv:
// the same text selects the row on screen and serves as the key into Quelldaten::gerichte.
const char* const GERICHT = "Kartoffelpüree mit Möhren";
// Tests rely on the order. Entry 0 is the bread that the restart test removes, entries 0 and 3 are
// the two breakfast lines of the copy test, and the lunch dish stands last so that the final
// recorded entry begins with "M:". There must be exactly one dish, because the expected entry
// count is TAG.size() - 1 plus the dish's ingredients.
const std::vector<Wahl> TAG = {
    {"Frühstück", 7, "Brot", "Vollkornbrot", "2", "50"},
    {"Frühstück", 3, "Sahne und Butter", "Butter", "1", "10"},
    {"Frühstück", 3, "Joghurt und Sauermilchprodukte", "Joghurt 3,5 % Fett", "1", "150"},
    {"Frühstück", 6, "Kernobst", "Apfel, roh", "1", "125"},
    {"Mittagessen", 5, "Blattgemüse und Salate", "Kopfsalat", "1", "50"},
    {"Mittagessen", 11, "Beilagen", GERICHT, "", ""},
};

// Decimal point whatever the locale the application set.
double zahl(const std::string& text) {
    // std::from_chars ignores the locale, which strtod and stream input may not. The whole text
    // has to be consumed: "12.5" gives 12.5, while "12,5" stops at the comma and aborts the test
    // run instead of quietly counting as 12. An empty text aborts as well.
    double wert = 0;
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
    if (fehler != std::errc() || ende != text.data() + text.size()) qFatal("no number: %s", text.c_str());
    return wert;
}

// Splits at each semicolon without any quoting rules. An empty field in the middle is kept, so
// "a;;b" gives three fields, but a trailing semicolon adds none, so "a;b;" gives two. Callers
// therefore compare an index with size() where a row may be short.
std::vector<std::string> spalten(const std::string& zeile) {
    std::vector<std::string> s;
    std::stringstream ein(zeile);
    for (std::string feld; std::getline(ein, feld, ';');) s.push_back(feld);
    return s;
}

// The shipped tables the build turns into the food database, read without any of the program's code.
struct Quelldaten {
    // area -> name -> column -> value per 100 g
    std::map<int, std::map<std::string, std::map<std::string, double>>> werte;
    // dish -> (area, food, count, grams)
    std::map<std::string, std::vector<std::tuple<int, std::string, int, double>>> gerichte;

    // Fills both maps straight from the CSV files, so the expected totals share no code with the
    // program under test. A file that cannot be opened adds nothing; the lookup through at() then
    // throws for the absent area or dish instead of counting it as zero.
    Quelldaten() {
        const std::string wurzel = VITANOR_SOURCE_DIR "/data/";
        for (int b = 1; b <= 10; ++b) {
            const std::string datei =
                wurzel + "lebensmittel/bereich_" + (b < 10 ? "0" : "") + std::to_string(b) + ".csv";
            std::ifstream ein(datei);
            std::string zeile;
            std::getline(ein, zeile);
            // The header row names the columns, so a nutrient is found by its column name and not
            // by position. A column may move within the table without changing the lookups, as
            // long as it stays at index 5 or later.
            const auto kopf = spalten(zeile);
            while (std::getline(ein, zeile)) {
                const auto s = spalten(zeile);
                // Values start at index 5 and the food's name is field 2. The loop ends at the
                // shorter of row and header, so a short row leaves its last columns absent. QUELLE
                // is skipped before the conversion because zahl aborts on whatever is not a
                // number. A second row with the same name in the same area overwrites the first.
                for (std::size_t i = 5; i < s.size() && i < kopf.size(); ++i)
                    if (kopf[i] != "QUELLE") werte[b][s[2]][kopf[i]] = zahl(s[i]);
            }
        }
        std::ifstream ein(wurzel + "gerichte_zutaten.csv");
        std::string zeile;
        std::getline(ein, zeile);
        while (std::getline(ein, zeile)) {
            const auto s = spalten(zeile);
            // Field order is dish, area, food, count, grams per unit. The ingredients keep the
            // order of the file, and their number is what the recorded day is expected to grow by
            // when the dish is inserted.
            gerichte[s[0]].emplace_back(std::stoi(s[1]), s[2], std::stoi(s[3]), zahl(s[4]));
        }
    }

    // Scales the value per 100 g to the amount eaten: with 3.5 g in 100 g, a 150 g portion gives
    // 3.5 * 150 / 100 = 5.25 g. A misspelled area, food or column throws from at() rather than
    // adding nothing to the total.
    double menge(int bereich, const std::string& name, double gramm, const char* spalte) const {
        const auto& stoffe = werte.at(bereich).at(name);
        return stoffe.at(spalte) * gramm / 100;
    }

    // Expected total of one nutrient for a day. A plain food counts with count times grams, so two
    // slices of 50 g are 100 g. A dish is replaced by its recipe: an ingredient with count 2 and
    // 30 g adds 60 g. A dish made during a test has to be put into `gerichte` first, otherwise
    // at() throws.
    double summe(const std::vector<Wahl>& tag, const char* spalte) const {
        double s = 0;
        for (const Wahl& w : tag) {
            if (w.bereich == 11) {
                for (const auto& [bereich, name, anzahl, gramm] : gerichte.at(w.name))
                    s += menge(bereich, name, anzahl * gramm, spalte);
            } else {
                s += menge(w.bereich, w.name, zahl(w.menge) * zahl(w.gramm), spalte);
            }
        }
        return s;
    }
};

// A program directory copied from the build's stage and a settings file that knows no person yet.
struct Umgebung {
    // Declared before the other members, so it is destroyed after them and takes the copied
    // program directory, the settings file and the exported files with it.
    QTemporaryDir verzeichnis;
    // Holds the fixed clock, the queued answers for file dialogs and message boxes, and the
    // messages shown. An answer has to be queued before the action that asks for it. Messages pile
    // up until a test clears them.
    platform::TestPlattform tp;
    std::string prog, ini;

    // Brings the process-wide state to a known start and then builds the directory the program
    // will run in. The settings file gets its path before the first Programm is constructed,
    // because the load of the main window works from it.
    Umgebung() {
        shell::globalZuruecksetzen();
        prog = verzeichnis.filePath(QStringLiteral("prog")).toStdString();
        const QString stage = qEnvironmentVariable("VITANOR_STAGE_DIR");
        QDirIterator it(stage, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            // The path relative to the stage keeps subdirectories such as BLSII. QFile::copy does
            // not create missing directories, so mkpath has to come first.
            const QString ziel =
                QString::fromStdString(prog) + QStringLiteral("/") + QDir(stage).relativeFilePath(datei);
            QDir().mkpath(QFileInfo(ziel).path());
            QFile::copy(datei, ziel);
        }
        ini = verzeichnis.filePath(QStringLiteral("vitanor.ini")).toStdString();
        shell::setzeIniDatei(ini);
        // Just the program directory and the database counter are written. No data file is named,
        // which is why the first Programm comes up with the person data screen in creation mode.
        shell::WriteProfileString("Programmverzeichnis", "Programm", prog, ini);
        shell::WriteProfileString("Datenbanken", "Anzahl", "1", ini);
        // Noon on a Monday. Expected values all over the tests hang on this date: "21.12.2026",
        // the weekday "Montag" in the export, and the day as last point of the week curve. Moving
        // the clock means changing them too.
        tp.uhr.zeit = {{2026, 12, 21}, 12, 0, 0};
    }
    // The settings path, the globals and the hooks belong to the process, and the test functions
    // share one process. Without this reset the next test would start with a path into a directory
    // that has been removed.
    ~Umgebung() {
        shell::setzeIniDatei(std::nullopt);
        shell::globalZuruecksetzen();
        shell::startHooks() = {};
    }
    // Every message shown so far and the error log, for the failure text.
    QByteArray meldungen() const {
        // Joins the recorded message texts and appends error.log from the copied program directory
        // if it can be opened. A missing log is not an error here, it merely adds nothing.
        QByteArray t;
        for (const auto& m : tp.meldung.meldungen) t += QByteArray::fromStdString(m.text) + '\n';
        QFile log(QString::fromStdString(prog + "/error.log"));
        if (log.open(QIODevice::ReadOnly)) t += log.readAll();
        return t;
    }
};

// The main window as the program wires it; its child windows go first, while it can still take note.
struct Programm {
    // The body of the destructor runs while this member is still whole, so the sub windows can be
    // deleted there before the main window itself goes.
    screens::Hauptfenster fenster;

    // The hooks are emptied first, so that the ones registered by an earlier Programm in the same
    // test do not remain next to the new ones. Data layer, nutrition library, shell and screen
    // commands register before MDIForm_Load, which comes last because it carries out the actual
    // start on the finished window.
    Programm() {
        shell::startHooks() = {};
        db::DatenHooksAnmelden();
        lib::Anmelden();
        shell::anmelden(fenster);
        screens::befehleAnmelden(fenster);
        fenster.resize(1024, 768);
        fenster.show();
        shell::MDIForm_Load(fenster);
    }
    // Screens that were closed but still wait for their deferred deletion are removed first, then
    // the sub windows that are left. If that were left to the QWidget base destructor, they would
    // go after the Hauptfenster part of the window had already been destroyed.
    ~Programm() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(fenster.findChildren<QMdiSubWindow*>());
    }
    template <class T>
    T* screen() const {
        // Gives the first child of type T, or nullptr if that screen is not open. A closed screen
        // is still found until its deferred deletion has run, so the helpers flush those events
        // after close() before the same screen is opened and looked up again.
        return fenster.findChild<T*>();
    }
};

// QVERIFY2 returns from the function it stands in and from no other. Used inside a helper it ends
// the helper but not the test, so callers that cannot go on check QTest::currentTestFailed(). An
// expected message has to be cleared before the next use, or it counts as an unexpected one.
#define KEINE_MELDUNG(u) QVERIFY2((u).tp.meldung.meldungen.empty(), (u).meldungen().constData())


// The files below `ordner` with their bytes.
std::map<std::string, std::string> dateienIn(const std::string& ordner) {
    // Reads in binary mode, so two snapshots can be compared byte for byte. Subdirectories are
    // passed over and the key is the bare file name. A missing directory throws.
    std::map<std::string, std::string> d;
    for (const auto& e : std::filesystem::directory_iterator(ordner))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            d[e.path().filename().string()] = s.str();
        }
    return d;
}

// The food (or dish) of `wahl` chosen in the food picker of `w` and inserted.
void einfuegen(QWidget& w, const Wahl& wahl) {
    // Works on any screen that has the picker's controls, here the food selection and the
    // combination editor. Area, group and food are chosen in that order, since each list is
    // searched for what the step before should have brought up.
    kind<QToolButton>(w, ("Bereich_" + std::to_string(wahl.bereich - 1)).c_str())->click();
    QVERIFY2(zeileWaehlen(kind<QListWidget>(w, "Gruppen"), wahl.gruppe), wahl.gruppe);
    // The row was selected from code, so the picker's click handler is called by name.
    // invokeMethod returns false if the slot does not exist under that name, and the test fails
    // then instead of searching a stale food list.
    QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(w, "Nahrungswahl"), "Gruppen_Click"));
    QVERIFY2(zeileWaehlen(kind<QListWidget>(w, "Nahrungsmittel"), wahl.name), wahl.name);
    QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(w, "Nahrungswahl"), "Nahrungsmittel_Click"));
    // A dish brings its amounts with it, so the count and gram fields stay untouched. For a food
    // they are set after the food was chosen and before Einfuegen is clicked, so the typed amounts
    // are the ones in the fields at that moment.
    if (wahl.bereich != 11) {
        kind<QLineEdit>(w, "Menge")->setText(QString::fromLatin1(wahl.menge));
        kind<QLineEdit>(w, "Einheit")->setText(QString::fromLatin1(wahl.gramm));
    }
    kind<QPushButton>(w, "Einfuegen")->click();
}

void aufnehmen(Nahrung_Auswahl& w, const Wahl& wahl) {
    // The meal is set before the insertion because the new entry is recorded under the chosen
    // meal. The text goes through fromUtf8 on account of the umlaut in "Frühstück". A text the
    // combo box does not know gives -1 from findText, which deselects the meal.
    auto* mahlzeit = kind<QComboBox>(w, "Mahlzeit");
    mahlzeit->setCurrentIndex(mahlzeit->findText(QString::fromUtf8(wahl.mahlzeit)));
    einfuegen(w, wahl);
}

// The person data screen of the first start filled in and the data file created at `fod`.
void annaAnlegen(Umgebung& u, Programm& p, const std::string& fod, const char* gewicht = "62,0") {
    // Needs a Programm that has just started without a person: the screen must already be open in
    // creation mode. The title check further down also requires that `fod` ends in anna.fod.
    auto* person = screens::Personendaten::offen();
    QVERIFY(person && person->erstellmodus());
    // The Masken menu is hidden as long as there is no data file. Checking it here and again after
    // the creation proves that the click made the difference.
    QVERIFY(!p.fenster.aktion("mnu_mask")->isVisible());
    kind<QLineEdit>(*person, "Vorname")->setText(QStringLiteral("Anna"));
    kind<QLineEdit>(*person, "Nachname")->setText(QStringLiteral("Berg"));
    kind<QLineEdit>(*person, "Geburtsdatum")->setText(QStringLiteral("15.03.1980"));
    kind<QLineEdit>(*person, "Gewicht")->setText(QString::fromLatin1(gewicht));
    kind<QLineEdit>(*person, "Groesse")->setText(QStringLiteral("168"));
    kind<QAbstractButton>(*person, "Weiblich")->click();
    kind<QAbstractButton>(*person, "Arbeit_2")->click();
    // Queued before the click, because the click itself asks for the path of the new file and the
    // fake dialog answers at once.
    u.tp.dateiDialog.antworten = {fod};
    auto* erstellen = kind<QPushButton>(*person, "Speichern");
    // The button's object name is Speichern in both modes; its caption tells that it will create a
    // file here and not save an existing person.
    QCOMPARE(erstellen->text(), QStringLiteral("&Datei erstellen"));
    erstellen->click();
    KEINE_MELDUNG(u);
    QVERIFY(!person->erstellmodus());
    QCOMPARE(p.fenster.windowTitle(), QStringLiteral("Vitanor [anna.fod]"));
    QVERIFY(p.fenster.aktion("mnu_mask")->isVisible());
}

// Anna's new data file and the food selection screen opened for it; nullptr after a failure.
Nahrung_Auswahl* annaMitAuswahl(Umgebung& u, Programm& p) {
    // A failed check inside annaAnlegen returns from that helper alone, so the failure flag has to
    // be asked before the menu is used. Callers test the result with QVERIFY and stop on nullptr.
    annaAnlegen(u, p, u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString());
    if (QTest::currentTestFailed()) return nullptr;
    p.fenster.aktion("mnu_nahrung_erfassen")->trigger();
    return Nahrung_Auswahl::offen();
}

// Every entry of the day as "meal:name:count x grams", in the order of the entry table.
std::vector<std::string> eintraege(const Nahrung_Auswahl& w) {
    // Mahlzeit holds the short form, F for Frühstück and M for Mittagessen, so the first bread
    // entry reads "F:Vollkornbrot:2x50". The grams are cut to whole numbers: 62.5 would show as
    // 62, so this text cannot tell such amounts apart.
    std::vector<std::string> e;
    for (const auto& x : w.tagesliste().eintraege)
        e.push_back(x.Mahlzeit + ":" + x.Name + ":" + std::to_string(x.Menge) + "x" +
                    std::to_string(static_cast<int>(x.Einheit)));
    return e;
}

// The day note as the note dialog of the screen shows it; the dialog is left with Abbrechen.
QString notizImDialog(Nahrung_Auswahl& w) {
    // The start value makes a dialog that did not open distinguishable from an empty note, which
    // comes back as an empty string.
    QString text = QStringLiteral("<kein Dialog>");
    // Clicking Bemerkung blocks until the modal dialog is closed. The zero timer is therefore set
    // up first and fires inside the dialog's own event loop, where it reads the text and clicks
    // Abbrechen. Set up after the click, it would come too late and the test would hang.
    QTimer::singleShot(0, [&text] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        text = d->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
        d->findChild<QPushButton*>(QStringLiteral("Abbrechen"))->click();
    });
    kind<QPushButton>(w, "Bemerkung")->click();
    return text;
}

// "1234 kcal", "45,67 g" -> the number.
double mengenzahl(const QString& menge) {
    return menge.section(QLatin1Char(' '), 0, 0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// The day evaluation of the shown day: energy, protein and fat against the totals of the shipped food
// values, in amount texts and bars.
void auswertungPruefen(Programm& p, const Quelldaten& quelle, const std::vector<Wahl>& tag) {
    // Expects the shown day to be 21.12.2026 and its target values to be loaded. Three nutrients
    // are picked one after the other; the first fills label Menge0 and bar 0, the second Menge1
    // and bar 1, and so on, so the order of the table below decides which output is compared.
    p.fenster.aktion("mnu_tag")->trigger();
    auto* auswertung = p.screen<screens::Tagesauswertung>();
    QVERIFY(auswertung);
    kind<QPushButton>(*auswertung, "Sonstige_Inhaltsstoffe")->click();
    auto* stoffe = kind<QListWidget>(*auswertung, "List4");
    const auto& soll = lib::AktuelleSollwerte().Sollwert;
    // `nummer` is the nutrient's index into the target values, `spalte` its column in the shipped
    // tables, `liste` its text on screen. The tolerance follows the display: energy is shown in
    // whole kcal, so 1.0 is allowed, while grams carry two decimals and get 0.02.
    struct Stoff {
        const char* liste;
        const char* spalte;
        int nummer;
        double genauigkeit;
    };
    const Stoff erwartet[] = {{"Energie (Kalorien)", "KALORIEN", 1, 1.0},
                              {"Eiweiß (Protein)", "PROTEIN", 2, 0.02},
                              {"Fett", "FETT", 3, 0.02}};
    for (std::size_t i = 0; i < std::size(erwartet); ++i) {
        const Stoff& s = erwartet[i];
        const auto treffer = stoffe->findItems(QString::fromUtf8(s.liste), Qt::MatchExactly);
        QVERIFY2(treffer.size() == 1, s.liste);
        // The signal is sent directly, which runs the screen's handler for the chosen nutrient
        // without a mouse event at a screen position.
        emit stoffe->itemClicked(treffer.front());
        const double summe = quelle.summe(tag, s.spalte);
        const QString menge = kind<QLabel>(*auswertung, ("Menge" + std::to_string(i)).c_str())->text();
        QVERIFY2(std::abs(mengenzahl(menge) - summe) <= s.genauigkeit,
                 qPrintable(menge + QStringLiteral(" / ") + QString::number(summe)));
        const double sollwert = soll[static_cast<std::size_t>(s.nummer)];
        // Checked before the division below. A target of 0 would mean the person's values were not
        // loaded, and the percentage would be infinite or undefined.
        QVERIFY(sollwert > 0);
        // The bar shows the share of the daily target: a sum of 900 against a target of 2000 gives
        // 45. The comparison allows half a percentage point.
        const double prozent = summe / sollwert * 100;
        QVERIFY(prozent < 120);  // the bar's linear range: its height is the percentage
        QVERIFY2(std::abs(auswertung->grafik().balken[i].wert - prozent) < 0.5, s.liste);
    }
    QCOMPARE(kind<QLineEdit>(*auswertung, "Datum")->text(), QStringLiteral("21.12.2026"));
    // The screen sits inside a QMdiSubWindow, so its parent is what has to be closed. The flush
    // carries out the deferred deletion now, because the test does not return to the event loop;
    // the next call then finds a fresh evaluation screen.
    qobject_cast<QMdiSubWindow*>(auswertung->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Export Tagebuch (CSV)..." of the recorded day: one line per entry, the day's stored totals.
void tagebuchExportieren(Umgebung& u, Programm& p, std::size_t eintraege) {
    // The path given to the file dialog is a base name: for anna.csv the export writes
    // anna_Eintraege.csv and anna_Tage.csv. The day must already be saved with weight 61,5 and the
    // note, since both are expected in the day file.
    const std::string csv = u.verzeichnis.filePath(QStringLiteral("anna.csv")).toStdString();
    u.tp.dateiDialog.antworten = {csv};
    // The range dialog is modal and opens during trigger(), so the timer that fills in both dates
    // has to be set up beforehand. From and to are the same day, which limits the day file to one
    // data line.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        d->findChild<QLineEdit*>(QStringLiteral("Datum_ab"))->setText(QStringLiteral("21.12.2026"));
        d->findChild<QLineEdit*>(QStringLiteral("Datum_bis"))->setText(QStringLiteral("21.12.2026"));
        d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    p.fenster.aktion("mnu_exp_tagebuch")->trigger();
    // Exactly one message is expected, with the entry count in brackets. It is cleared afterwards,
    // because later checks demand an empty message list.
    QVERIFY2(u.tp.meldung.meldungen.size() == 1, u.meldungen().constData());
    QVERIFY(u.tp.meldung.meldungen.back().text.find("(" + std::to_string(eintraege) + " Einträge)") !=
            std::string::npos);
    u.tp.meldung.meldungen.clear();
    auto zeilen = [](const std::string& datei) {
        std::ifstream ein(datei, std::ios::binary);
        std::vector<std::string> z;
        // The file is read in binary mode, so getline leaves the carriage return of the CR LF line
        // end in place, and the last character is cut off. For an empty line size() - 1 wraps
        // round to the largest value and substr simply returns the empty text.
        for (std::string zeile; std::getline(ein, zeile);) z.push_back(zeile.substr(0, zeile.size() - 1));
        return z;
    };
    const auto e = zeilen(u.verzeichnis.filePath(QStringLiteral("anna_Eintraege.csv")).toStdString());
    QCOMPARE(e.size(), eintraege + 1);
    // The file has to begin with the UTF-8 byte order mark. The literal is split in two because a
    // hex escape takes in as many hex digits as follow: written in one piece, the D and a of
    // "Datum" would become part of \xBF.
    QVERIFY(e[0].rfind("\xEF\xBB\xBF" "Datum;Wochentag;Mahlzeit;Nahrungsmittel;", 0) == 0);
    for (std::size_t i = 1; i < e.size(); ++i) QVERIFY2(e[i].rfind("21.12.2026;Montag;", 0) == 0, e[i].c_str());
    const auto t = zeilen(u.verzeichnis.filePath(QStringLiteral("anna_Tage.csv")).toStdString());
    // Header plus the one day of the range.
    QCOMPARE(t.size(), std::size_t{2});
    const auto summen = db::LeseTageswerte(db::Tageszahl(2026, 12, 21));
    QVERIFY(summen);
    // Index 1 of the stored totals is energy, written to the export without decimals. The expected
    // value is read from the day table, so this checks that export and stored totals agree, while
    // the totals themselves are checked against the shipped tables in auswertungPruefen.
    auto energie = QString::number((*summen)[1], 'f', 0);
    QVERIFY2(t[1].rfind("21.12.2026;Montag;61,5;Erster Tag mit Vitanor;" + energie.toStdString() + ";", 0) == 0,
             t[1].c_str());
}

void waehle(QWidget& w, const char* gruppe, const char* name) {
    // The button loads the nutrient group into List4, so it must be clicked before the search.
    // Requiring exactly one match catches a missing as well as a doubled name. On failure the
    // QVERIFY2 leaves this helper and the caller runs on.
    kind<QPushButton>(w, gruppe)->click();
    auto* liste = kind<QListWidget>(w, "List4");
    const auto treffer = liste->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    QVERIFY2(treffer.size() == 1, name);
    emit liste->itemClicked(treffer.front());
}

// The week curve of energy and the week's distribution of fat over two recorded days (the day before
// today and today, which has a note), against the shipped food values.
void zeitraumPruefen(Programm& p, const Quelldaten& quelle, const std::vector<Wahl>& gestern,
                     const std::vector<Wahl>& heute) {
    p.fenster.aktion("mnu_woche")->trigger();
    auto* a = p.screen<screens::Auswertung>();
    QVERIFY(a);
    waehle(*a, "Sonstige_Inhaltsstoffe", "Energie (Kalorien)");
    // A reference into the open screen's data, so it has to be used before the window is closed
    // further down.
    const auto& kurve = a->grafik().kurven[0];
    QCOMPARE(kurve.punkte.size(), std::size_t{7});
    const double soll = lib::AktuelleSollwerte().Sollwert[1];
    // The seven points run from the 15th to the 21st. Nothing was recorded on the first five days,
    // so they must be exactly 0; point 5 is the 20th and point 6 the 21st. The values are
    // percentages of the daily energy target, as in the day evaluation.
    for (std::size_t i = 0; i < 5; ++i) QCOMPARE(kurve.punkte[i].wert, 0.0);
    QVERIFY(std::abs(kurve.punkte[5].wert - quelle.summe(gestern, "KALORIEN") / soll * 100) < 0.1);
    QVERIFY(std::abs(kurve.punkte[6].wert - quelle.summe(heute, "KALORIEN") / soll * 100) < 0.1);
    QCOMPARE(kurve.punkte[6].tag, std::string("21"));
    QVERIFY(kurve.punkte[6].bemerkung && !kurve.punkte[5].bemerkung);
    qobject_cast<QMdiSubWindow*>(a->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // food -> count, grams, fat
    std::map<std::string, std::tuple<int, double, double>> erwartet;
    // Adds one entry to the expected distribution. operator[] creates a new food with zeros, and
    // later entries of the same name add to it, whichever day or dish they come from. The key is
    // the name without the area.
    auto hinzu = [&](int bereich, const std::string& name, double gramm) {
        // A food practically without fat is not expected in the list. Leaving it out here keeps
        // the row count comparable with the screen.
        if (quelle.werte.at(bereich).at(name).at("FETT") < 0.0001) return;
        auto& [anzahl, g, fett] = erwartet[name];
        // Counts entries and not units: two slices of 50 g recorded in one line raise the count by
        // 1 and the grams by 100.
        ++anzahl;
        g += gramm;
        fett += quelle.menge(bereich, name, gramm, "FETT");
    };
    // Dishes are broken up into their ingredients, because the diary stores them that way and the
    // distribution lists the foods, not the dish.
    for (const auto* tag : {&gestern, &heute})
        for (const Wahl& w : *tag) {
            if (w.bereich != 11) {
                hinzu(w.bereich, w.name, zahl(w.menge) * zahl(w.gramm));
                continue;
            }
            for (const auto& [bereich, name, anzahl, gramm] : quelle.gerichte.at(w.name))
                hinzu(bereich, name, anzahl * gramm);
        }
    p.fenster.aktion("mnu_verteil")->trigger();
    auto* v = p.screen<screens::Verteilung>();
    QVERIFY(v);
    kind<QAbstractButton>(*v, "Option_Woche")->click();
    waehle(*v, "Sonstige_Inhaltsstoffe", "Fett");
    auto* zeilen = kind<QListWidget>(*v, "List1");
    // With equal counts and each row found by name in the loop below, the list can neither lack a
    // food nor show an extra one, provided the names are not repeated.
    QCOMPARE(zeilen->count(), static_cast<int>(erwartet.size()));
    // Starts above any amount a row can show, so the first row passes the order check.
    double vorher = 1e9;
    for (int i = 0; i < zeilen->count(); ++i) {
        const QString z = zeilen->item(i)->text();
        // The rows are fixed-width text: the count in columns 0 to 3, the name in 8 to 52, the
        // grams in 55 to 66 and the amount with its unit from 71 on. The grams use a decimal point
        // and are read directly; the amount has a comma and goes through mengenzahl. A change to
        // the row layout has to be followed here.
        const std::string name = z.mid(8, 45).trimmed().toStdString();
        QVERIFY2(erwartet.count(name), name.c_str());
        const auto& [anzahl, gramm, fett] = erwartet[name];
        QCOMPARE(z.mid(0, 4).trimmed().toInt(), anzahl);
        QVERIFY2(std::abs(z.mid(55, 12).trimmed().toDouble() - gramm) <= 0.5, qPrintable(z));
        const double menge = mengenzahl(z.mid(71).trimmed());
        QVERIFY2(std::abs(menge - fett) < 0.01, qPrintable(z));
        QVERIFY(menge <= vorher);  // largest contribution first
        vorher = menge;
    }
    // Butter was eaten on both days, which proves that the days are merged into one row instead of
    // being listed apart.
    QVERIFY(std::get<0>(erwartet.at("Butter")) == 2);
    qobject_cast<QMdiSubWindow*>(v->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// The test functions, apart from the _data ones, build their own Umgebung and skip if the stage
// lacks the starter tables. Umgebung is declared before Programm, so the window is destroyed while
// directory, settings and fakes still exist. A new start is a second Programm on the same
// Umgebung, with the globals reset in between.
class TestEndeZuEnde : public QObject {
    Q_OBJECT
private slots:
    // Two program runs on one Umgebung. `gespeichert` carries the entry texts of the first run
    // into the second, where it is updated along with the changes made on screen, so each
    // comparison is against what the user should see. The table files are checked last, after the
    // second run has ended.
    void ersterTagVonDerAnlageBisZumNeustart() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        const Quelldaten quelle;
        // Kept outside the two runs because the file is needed a third time at the end, to read
        // the name of the diary from it.
        const std::string fod = u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString();
        const QString notiz = QStringLiteral("Erster Tag mit Vitanor");
        std::vector<std::string> gespeichert;
        {
            Programm p;
            annaAnlegen(u, p, fod);
            if (QTest::currentTestFailed()) return;

            p.fenster.aktion("mnu_nahrung_erfassen")->trigger();
            auto* w = Nahrung_Auswahl::offen();
            QVERIFY(w);
            QCOMPARE(kind<QLineEdit>(*w, "Datum")->text(), QStringLiteral("21.12.2026"));
            for (const Wahl& wahl : TAG) aufnehmen(*w, wahl);
            KEINE_MELDUNG(u);
            gespeichert = eintraege(*w);
            const std::size_t zutaten = quelle.gerichte.at(GERICHT).size();
            // The dish is stored as its ingredients and not as one line: five foods plus the
            // number of ingredients from the shipped recipe.
            QCOMPARE(gespeichert.size(), TAG.size() - 1 + zutaten);
            QCOMPARE(gespeichert.front(), std::string("F:Vollkornbrot:2x50"));
            QCOMPARE(gespeichert.back().substr(0, 2), std::string("M:"));

            kind<QLineEdit>(*w, "Gewicht")->setText(QStringLiteral("61,5"));
            // Has to be set up before the click on Bemerkung, which blocks until the note dialog
            // is closed. The handler enters the note and confirms with OK, unlike notizImDialog,
            // which leaves the dialog without a change.
            QTimer::singleShot(0, [&notiz] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                d->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->setPlainText(notiz);
                d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
            });
            kind<QPushButton>(*w, "Bemerkung")->click();
            QVERIFY(w->geaendert());
            kind<QPushButton>(*w, "Speichern")->click();
            KEINE_MELDUNG(u);
            QVERIFY(!w->geaendert());
            // A record number above 0 shows that the entry now has a row in the diary table. An
            // entry not yet saved has 0, as the copy test checks.
            for (const auto& e : w->tagesliste().eintraege) QVERIFY(e.SatzNr > 0);

            // Away to an empty day and back: the saved day comes from the files.
            QVERIFY(QMetaObject::invokeMethod(w, "SpinDatum_SpinDown"));
            QCOMPARE(kind<QLineEdit>(*w, "Datum")->text(), QStringLiteral("20.12.2026"));
            QVERIFY(w->tagesliste().eintraege.empty());
            QCOMPARE(notizImDialog(*w), QString());
            QVERIFY(QMetaObject::invokeMethod(w, "SpinDatum_SpinUp"));
            QCOMPARE(eintraege(*w), gespeichert);
            QCOMPARE(kind<QLineEdit>(*w, "Gewicht")->text(), QStringLiteral("61,5"));
            QCOMPARE(notizImDialog(*w), notiz);
            KEINE_MELDUNG(u);

            auswertungPruefen(p, quelle, TAG);
            KEINE_MELDUNG(u);

            // Closes the screens the way the end of the program does. Unsaved changes would show
            // up as a message, so the check that follows also proves that looking at notes and
            // evaluations left the day unchanged.
            p.fenster.screensSchliessen(shell::BEI_BEENDEN_SCHLIESSEN);
            KEINE_MELDUNG(u);  // nothing left unsaved
        }

        // A new start on the same settings file: no creation, the person and the day are there.
        shell::globalZuruecksetzen();
        // The target values live in the process and would survive the first window. They are
        // emptied so that the check for a target above 0 in the second run can succeed only
        // through a real load from the files.
        lib::AktuelleSollwerte() = {};
        {
            Programm p;
            // The settings now name a data file, so the person data screen must not open by itself
            // as it did at the first start.
            QVERIFY(!screens::Personendaten::offen());
            QCOMPARE(p.fenster.windowTitle(), QStringLiteral("Vitanor [anna.fod]"));
            QCOMPARE(shell::global().person.Name, std::string("Anna Berg"));
            QVERIFY(lib::AktuelleSollwerte().Sollwert[1] > 0);
            p.fenster.aktion("mnu_nahrung_erfassen")->trigger();
            auto* w = Nahrung_Auswahl::offen();
            QVERIFY(w);
            QCOMPARE(eintraege(*w), gespeichert);
            QCOMPARE(kind<QLineEdit>(*w, "Gewicht")->text(), QStringLiteral("61,5"));
            QCOMPARE(notizImDialog(*w), notiz);
            QCOMPARE(shell::global().person.Gewicht, 61.5);  // today's weight went to the data file
            auswertungPruefen(p, quelle, TAG);

            // The stored day changed: the bread out, a pear in; the old rows are replaced.
            auto* tagesliste = kind<QListWidget>(*w, "Tagesliste");
            // Breakfast is confirmed as the chosen meal before row 0 of the day list is taken for
            // the bread.
            QCOMPARE(kind<QComboBox>(*w, "Mahlzeit")->currentText(), QStringLiteral("Frühstück"));
            tagesliste->item(0)->setSelected(true);
            kind<QPushButton>(*w, "Loeschen")->click();
            const Wahl birne{"Frühstück", 6, "Kernobst", "Birne, roh", "1", "140"};
            aufnehmen(*w, birne);
            kind<QPushButton>(*w, "Speichern")->click();
            KEINE_MELDUNG(u);
            // Keeps the expected foods in step with the screen: TAG without its first entry, then
            // the pear. The pear goes to the end although it belongs to breakfast, because the
            // entry table keeps the order of recording and not of meals.
            std::vector<Wahl> geaendert(TAG.begin() + 1, TAG.end());
            geaendert.push_back(birne);
            gespeichert.erase(gespeichert.begin());
            gespeichert.push_back("F:Birne, roh:1x140");
            // A day forward to the empty 22nd and back again, so that the comparison below sees
            // the day read from the files and not the state left on screen.
            QVERIFY(QMetaObject::invokeMethod(w, "SpinDatum_SpinUp"));
            QVERIFY(w->tagesliste().eintraege.empty());
            QVERIFY(QMetaObject::invokeMethod(w, "SpinDatum_SpinDown"));
            QCOMPARE(eintraege(*w), gespeichert);
            auswertungPruefen(p, quelle, geaendert);

            // The first day again on the day before: the week's curve and distribution see both.
            QVERIFY(QMetaObject::invokeMethod(w, "SpinDatum_SpinDown"));
            QCOMPARE(kind<QLineEdit>(*w, "Datum")->text(), QStringLiteral("20.12.2026"));
            for (const Wahl& wahl : TAG) aufnehmen(*w, wahl);
            kind<QPushButton>(*w, "Speichern")->click();
            KEINE_MELDUNG(u);
            // The 20th now holds the unchanged TAG, with the bread, and the 21st the changed day
            // with the pear. The two days differ in energy, so swapped points in the curve would
            // be noticed.
            zeitraumPruefen(p, quelle, TAG, geaendert);
            KEINE_MELDUNG(u);

            // The notes screen reads the same note from the day table.
            p.fenster.aktion("mnu_bemerk")->trigger();
            auto* notizen = p.screen<screens::Bemerkungen>();
            QVERIFY(notizen);
            // The notes screen opens on today's date although the food selection is still on the
            // 20th.
            QCOMPARE(kind<QLineEdit>(*notizen, "MaskedEdit1")->text(), QStringLiteral("21.12.2026"));
            QCOMPARE(kind<QPlainTextEdit>(*notizen, "Text1")->toPlainText(), notiz);
            KEINE_MELDUNG(u);

            tagebuchExportieren(u, p, gespeichert.size());
            if (QTest::currentTestFailed()) return;

            // The backup, then the person restored from it as a second person: the same day comes back.
            const std::string zip = u.verzeichnis.filePath(QStringLiteral("anna.zip")).toStdString();
            u.tp.dateiDialog.antworten = {zip};
            p.fenster.aktion("mnu_sicherung")->trigger();
            // Here a message is expected: one confirmation that names the person. Comparing its
            // beginning leaves the rest of the text, which may hold details of the backup, open.
            QVERIFY2(u.tp.meldung.meldungen.size() == 1, u.meldungen().constData());
            QVERIFY(u.tp.meldung.meldungen.back().text.rfind("Die Daten von Anna Berg wurden gesichert", 0) == 0);
            u.tp.meldung.meldungen.clear();
            const std::string zweite = u.verzeichnis.filePath(QStringLiteral("anna2.fod")).toStdString();
            // The two answers are used in this order: first the backup to read, then the path of
            // the data file for the new person.
            u.tp.dateiDialog.antworten = {zip, zweite};
            // The dialog that asks where to restore is modal, so its answer is prepared before the
            // menu command. Neue_Person makes the restore create a second person next to the first
            // instead of writing over her data.
            QTimer::singleShot(0, [] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                d->findChild<QAbstractButton*>(QStringLiteral("Neue_Person"))->click();
                d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
            });
            p.fenster.aktion("mnu_sicherung_ein")->trigger();
            QVERIFY2(u.tp.meldung.meldungen.size() == 1, u.meldungen().constData());
            QCOMPARE(u.tp.meldung.meldungen.back().text,
                     std::string("Die Datensicherung von Anna Berg wurde eingespielt."));
            u.tp.meldung.meldungen.clear();
            QCOMPARE(p.fenster.windowTitle(), QStringLiteral("Vitanor [anna2.fod]"));
            // The restored person must have a database of her own. The name excluded here is the
            // one the first person works with; sharing it would let both write to the same tables.
            QVERIFY(shell::global().vorgaben.AktuelleDatenbank != "00000001");
            p.fenster.aktion("mnu_nahrung_erfassen")->trigger();
            auto* neu = Nahrung_Auswahl::offen();
            QVERIFY(neu);
            QCOMPARE(eintraege(*neu), gespeichert);
            QCOMPARE(notizImDialog(*neu), notiz);
            KEINE_MELDUNG(u);
            p.fenster.screensSchliessen(shell::BEI_BEENDEN_SCHLIESSEN);
        }

        std::string datenbank;
        // The data file is itself read in profile form. The value is "D" and the eight characters
        // of the diary name, such as D00000001.
        shell::ReadProfileString("Datenbank", "Datenbank", "", datenbank, fod);
        QVERIFY2(datenbank.size() == 9 && datenbank[0] == 'D', datenbank.c_str());  // "D" + diary name
        const QString tagebuch = QString::fromStdString(u.prog + "/DATEN/" + datenbank.substr(1));
        // The day table has the diary's name with its first character replaced by 1. For D00000001
        // the diary is 00000001, and substr(2) drops the D and the first digit, which gives
        // 10000001.
        const QString tage = QString::fromStdString(u.prog + "/DATEN/1" + datenbank.substr(2));
        QString ausgabe;
        // The checker gets the table, then its index with the key field. It must return 0 and also
        // print nothing, so both are tested. This runs after the Programm block has closed, when
        // the program no longer works on the files.
        QCOMPARE(pruefen({QStringLiteral("check"), tagebuch + QStringLiteral(".DBF"),
                          tagebuch + QStringLiteral(".NDX"), QStringLiteral("DATUM")},
                         ausgabe),
                 0);
        QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
        // The day table additionally has a memo file for the notes, so the option --memo names
        // that file and the field that points into it.
        QCOMPARE(pruefen({QStringLiteral("check"), tage + QStringLiteral(".DBF"),
                          tage + QStringLiteral(".NDX"), QStringLiteral("DATUM"), QStringLiteral("--memo"),
                          tage + QStringLiteral(".DBT"), QStringLiteral("BEMERKUNG")},
                         ausgabe),
                 0);
        QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
    }

    // A dish made in the combination editor is eaten on the food selection screen and counted in the
    // day evaluation; the combination table passes the table checker afterwards.
    void gerichtAusDemEditorWirdGegessen() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        // Not const here: the dish made in the editor is entered below, so that summe can break it
        // up like a shipped one.
        Quelldaten quelle;
        Programm p;
        annaAnlegen(u, p, u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString());
        if (QTest::currentTestFailed()) return;

        p.fenster.aktion("mnu_nahrung_komb")->trigger();
        auto* k = p.screen<screens::Nahrung_Komb>();
        QVERIFY(k);
        // Creating a dish asks for its name in a modal dialog, so the answer has to be waiting
        // before GerichtNeu is clicked.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            d->findChild<QLineEdit*>(QStringLiteral("Name"))->setText(QStringLiteral("Annas Müsli"));
            d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        });
        kind<QPushButton>(*k, "GerichtNeu")->click();
        // The meal stays empty because einfuegen is called directly; the editor is not asked for
        // one.
        const std::vector<Wahl> zutaten = {{"", 3, "Joghurt und Sauermilchprodukte", "Joghurt 3,5 % Fett", "1", "150"},
                                           {"", 6, "Kernobst", "Apfel, roh", "1", "125"},
                                           {"", 7, "Brot", "Vollkornbrot", "1", "50"}};
        for (const Wahl& z : zutaten) {
            einfuegen(*k, z);
            // The same ingredients go into the expected data, in the same order as on screen.
            // Without this, gerichte.at() would throw for "Annas Müsli" in the evaluation check.
            quelle.gerichte["Annas Müsli"].emplace_back(z.bereich, z.name, zahl(z.menge), zahl(z.gramm));
        }
        kind<QPushButton>(*k, "GerichtSpeichern")->click();
        KEINE_MELDUNG(u);
        // The editor is closed before the dish is eaten, so the food selection has to find it in
        // the saved table. A message at this point would mean that the editor still held unsaved
        // changes.
        qobject_cast<QMdiSubWindow*>(k->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KEINE_MELDUNG(u);

        p.fenster.aktion("mnu_nahrung_erfassen")->trigger();
        auto* w = Nahrung_Auswahl::offen();
        QVERIFY(w);
        // "Frühstück" stands for two things in the first line: the meal the dish is recorded under
        // and the group of area 11 in which it is listed.
        const std::vector<Wahl> tag = {{"Frühstück", 11, "Frühstück", "Annas Müsli", "", ""},
                                       {"Mittagessen", 5, "Blattgemüse und Salate", "Kopfsalat", "1", "50"}};
        for (const Wahl& wahl : tag) aufnehmen(*w, wahl);
        QCOMPARE(eintraege(*w).front(), std::string("F:Joghurt 3,5 % Fett:1x150"));
        // Three ingredients of the dish plus the lettuce.
        QCOMPARE(w->tagesliste().eintraege.size(), std::size_t{4});
        kind<QPushButton>(*w, "Speichern")->click();
        KEINE_MELDUNG(u);
        auswertungPruefen(p, quelle, tag);
        KEINE_MELDUNG(u);

        const QString blsii = QString::fromStdString(u.prog + "/BLSII/");
        QString ausgabe;
        // The combination table has three indexes, by name, by group and by key, and a memo file.
        // Saving the new dish must have kept them in step with the table, which the checker
        // confirms by returning 0 without output.
        QCOMPARE(pruefen({QStringLiteral("check"), blsii + QStringLiteral("db0011.dbf"),
                          blsii + QStringLiteral("dbnam11.ndx"), QStringLiteral("NAMEN"),
                          blsii + QStringLiteral("dbgrp11.ndx"), QStringLiteral("UGRUPPE"),
                          blsii + QStringLiteral("dbidx11.ndx"), QStringLiteral("INDEX"), QStringLiteral("--memo"),
                          blsii + QStringLiteral("db0011.dbt"), QStringLiteral("TEXT")},
                         ausgabe),
                 0);
        QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
    }

    // A weight with a decimal comma, as a German user types it, is the same weight after a new start,
    // whatever locale the program runs under.
    void gewichtMitKommaUeberstehtDenNeustart() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        const std::string fod = u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString();
        {
            // The block ends the first run before the globals are reset, so the second Programm
            // cannot meet a window that still uses the old state.
            Programm p;
            annaAnlegen(u, p, fod, "70,5");
            if (QTest::currentTestFailed()) return;
            // Checked already before the new start, so that a failure tells whether the input was
            // misread or the value was lost on its way through the file.
            QCOMPARE(shell::global().person.Gewicht, 70.5);
        }
        shell::globalZuruecksetzen();
        lib::AktuelleSollwerte() = {};
        Programm p;
        KEINE_MELDUNG(u);
        QCOMPARE(shell::global().person.Gewicht, 70.5);
        p.fenster.aktion("mnu_personen")->trigger();
        auto* person = screens::Personendaten::offen();
        QVERIFY(person);
        QCOMPARE(kind<QLineEdit>(*person, "Gewicht")->text().trimmed(), QStringLiteral("70,5"));
    }

    // Started from the desktop menu with an empty settings folder: the settings file of the installation
    // is written and the first start opens the person data screen to create the data file.
    void ersterStartOhneEinstellungsdatei() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        // Umgebung has written a settings file; removing it gives the state of a fresh
        // installation. The path set for it stays valid, and the new file is expected there.
        std::filesystem::remove(u.ini);
        shell::setzeInstallation(u.prog);
        Programm p;
        // The installation directory is process-wide. The start has used it by the time Programm
        // is constructed, so it is taken back at once and cannot reach later tests.
        shell::setzeInstallation(std::nullopt);
        KEINE_MELDUNG(u);
        auto* person = screens::Personendaten::offen();
        QVERIFY(person && person->erstellmodus());
        std::string programm;
        // The newly written settings must lead to the installation's program directory, or the
        // next start would not find its tables.
        shell::ReadProfileString("Programmverzeichnis", "Programm", "", programm, u.ini);
        QCOMPARE(programm, u.prog);
        annaAnlegen(u, p, u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString());
    }

    // Alt+letter reaches the access key of the active screen, not the menu title with the same letter
    // ("&Masken"); the menu bar is still there for F10.
    void zugriffstastenDerMaskeVorDemMenue() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        Programm p;
        auto* w = annaMitAuswahl(u, p);
        QVERIFY(w);
        // The application reports a focus widget only while one of its windows is active, and key
        // events are sent to that widget. The test therefore waits for activation before it types.
        p.fenster.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.fenster));
        p.fenster.arbeitsflaeche()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        kind<QLineEdit>(*w, "Datum")->setFocus();
        // M is the access key of the Menge field as well as of the Masken menu. The focus starts
        // in the date field, so its arrival in Menge shows that the key was handled by the screen,
        // and the check for a popup shows that the menu stayed closed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), kind<QLineEdit>(*w, "Menge"));
        QVERIFY(!QApplication::activePopupWidget());

        // Alt+B triggers the Bemerkung button and with it the modal note dialog, which has to be
        // dismissed from a timer or keyClick would not return.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        // The focus may come back from the closed dialog with a delay, so the comparison is
        // repeated until it holds or times out.
        QTRY_COMPARE(QApplication::focusWidget(), kind<QPushButton>(*w, "Bemerkung"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // An open popup keeps hold of the input and would disturb what follows.
        QApplication::activePopupWidget()->close();
    }

    // The calorie automatic that refuses its average at a new start says so once: the reminder after
    // the load does not run it again.
    void kalorienautomatikMeldetBeimLadenEinmal() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        const std::string fod = u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString();
        {
            Programm p;
            annaAnlegen(u, p, fod);
            if (QTest::currentTestFailed()) return;
            const std::int32_t heute = db::Tageszahl(2026, 12, 21);
            // Fills the fourteen days before today, the 7th to the 20th of December, with the same
            // food and weight. Today stays empty because the loop stops before `heute`.
            for (std::int32_t tag = heute - 14; tag < heute; ++tag)
                QVERIFY(kabeljauTagSpeichern(db::DatumText(tag), "62"));
            // Some 150 kcal a day against 40: an average the automatic cannot work with.
            for (const auto& [k, w] :
                 {std::pair{"Automatik", "1"}, {"Kalorien", "40"}, {"Automatik Datum", "01.12.2026"}})
                QVERIFY(shell::WriteProfileString("Sollwerte", k, w, fod));
            KEINE_MELDUNG(u);
        }
        shell::globalZuruecksetzen();
        lib::AktuelleSollwerte() = {};
        Programm p;
        // Gives the reminder time to fire before the messages are counted. Without the wait a
        // second message could arrive after the check and go unnoticed.
        QTest::qWait(50);  // the reminder's timer
        QCOMPARE(u.tp.meldung.meldungen.size(), std::size_t{1});
        QVERIFY2(u.tp.meldung.meldungen[0].text.starts_with("Vitanor kann mit den ermittelten Durchschnittswerten"),
                 u.meldungen().constData());
    }

    // A picture button without caption says in its tooltip what it does, on every screen of the day.
    void bildknoepfeOhneBeschriftungNennenIhreAufgabe() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        Programm p;
        auto* w = annaMitAuswahl(u, p);
        QVERIFY(w);
        p.fenster.aktion("mnu_personen")->trigger();
        QVERIFY(screens::Personendaten::offen());
        // Counted so that the test cannot pass by finding no picture button at all.
        int bildknoepfe = 0;
        for (QMdiSubWindow* f : p.fenster.arbeitsflaeche()->subWindowList())
            for (QAbstractButton* k : f->widget()->findChildren<QAbstractButton*>()) {
                // Skips buttons with a caption, which explain themselves, and buttons without an
                // icon.
                if (!k->text().isEmpty() || k->icon().isNull()) continue;
                ++bildknoepfe;
                QVERIFY2(!k->toolTip().isEmpty(), qPrintable(k->objectName()));
            }
        // At least 19 buttons have to be seen over the two open screens. More are allowed, so a
        // new picture button needs a tooltip but no change here.
        QVERIFY(bildknoepfe >= 11 + 2 + 6);  // areas, source and print, sex and activity
    }

    // Kopieren and Einfügen from the Bearbeiten menu: a breakfast line becomes a new lunch entry.
    void kopierenUndEinfuegenUeberDasMenue() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        Programm p;
        auto* w = annaMitAuswahl(u, p);
        QVERIFY(w);
        // Makes the food selection the active sub window, since the menu commands work on the
        // screen in front.
        p.fenster.arbeitsflaeche()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        aufnehmen(*w, TAG[0]);
        aufnehmen(*w, TAG[3]);
        auto* liste = kind<QListWidget>(*w, "Tagesliste");
        QCOMPARE(liste->count(), 2);
        // Row 1 is the apple; with the bread in row 0 the test can tell that the selected line was
        // copied and not simply the first.
        liste->item(1)->setSelected(true);
        p.fenster.aktion("mnu_kop")->trigger();
        QVERIFY(p.fenster.aktion("mnu_einfueg")->isEnabled());

        auto* mahlzeit = kind<QComboBox>(*w, "Mahlzeit");
        mahlzeit->setCurrentIndex(mahlzeit->findText(QStringLiteral("Mittagessen")));
        p.fenster.aktion("mnu_einfueg")->trigger();
        KEINE_MELDUNG(u);
        QCOMPARE(eintraege(*w), (std::vector<std::string>{"F:Vollkornbrot:2x50", "F:Apfel, roh:1x125",
                                                          "M:Apfel, roh:1x125"}));
        // The pasted entry has no record number yet, so saving will add a row for it instead of
        // overwriting the breakfast line it was copied from.
        QVERIFY(w->tagesliste().eintraege.back().SatzNr == 0);
    }

    // "*milch" found, a hit taken over into the food selection and saved; two foods planned and taken
    // over: the saved day then holds what the plan showed.
    void suchenPlanenUndUebernehmen() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        Programm p;
        annaAnlegen(u, p, u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString());
        if (QTest::currentTestFailed()) return;
        p.fenster.aktion("mnu_such")->trigger();
        auto* s = p.screen<screens::Nahrungsmittelsuche>();
        QVERIFY(s);
        kind<QLineEdit>(*s, "Suchbegriff")->setText(QStringLiteral("*milch"));
        kind<QPushButton>(*s, "Suchen")->click();
        KEINE_MELDUNG(u);
        // A lower bound, so further shipped foods with "milch" in their name do not break the
        // test. The loop then checks that the hits really contain it.
        QVERIFY(s->treffer().size() >= 4);
        for (const auto& t : s->treffer()) QVERIFY2(t.name.find("milch") != std::string::npos, t.name.c_str());
        // A term with an umlaut meets the tables' own character set.
        kind<QLineEdit>(*s, "Suchbegriff")->setText(QStringLiteral("KÄSE"));
        kind<QPushButton>(*s, "Suchen")->click();
        // The search puts its own spelling back into the field: KÄSE becomes Käse. That works only
        // if the capital umlaut is converted along with the plain letters.
        QCOMPARE(kind<QLineEdit>(*s, "Suchbegriff")->text(), QStringLiteral("Käse"));
        QCOMPARE(s->treffer().size(), std::size_t{3});
        for (const auto& t : s->treffer()) QVERIFY2(t.name.starts_with("Käse"), t.name.c_str());
        // The cheese search has replaced the hits, so the first term is searched again to have
        // Buttermilch in the list.
        kind<QLineEdit>(*s, "Suchbegriff")->setText(QStringLiteral("*milch"));
        kind<QPushButton>(*s, "Suchen")->click();
        QVERIFY(zeileWaehlen(kind<QListWidget>(*s, "Treffer"), "Buttermilch"));
        kind<QPushButton>(*s, "Uebernehmen")->click();
        KEINE_MELDUNG(u);
        auto* w = Nahrung_Auswahl::offen();
        QVERIFY(w);
        // The hit must arrive already selected in the picker, so that Einfuegen works without
        // further choice.
        QCOMPARE(kind<QListWidget>(*w, "Nahrungsmittel")->currentItem()->text(), QStringLiteral("Buttermilch"));
        kind<QPushButton>(*w, "Einfuegen")->click();
        kind<QPushButton>(*w, "Speichern")->click();
        KEINE_MELDUNG(u);
        QCOMPARE(eintraege(*w).size(), std::size_t{1});
        QVERIFY(eintraege(*w)[0].starts_with("F:Buttermilch:1x"));

        p.fenster.aktion("mnu_plan")->trigger();
        auto* plan = p.screen<screens::Planung>();
        QVERIFY(plan);
        // The plan opens with the day's saved diary entry as its first line. Its ending " g B"
        // sets it apart from foods planned here, which matters when lines are taken over.
        QCOMPARE(plan->plan().posten().size(), std::size_t{1});
        QVERIFY(plan->plan().posten()[0].zeile.ends_with(" g B"));
        const Wahl geplant[] = {{"", 6, "Kernobst", "Apfel, roh", "1", "125"}, {"", 7, "Brot", "Vollkornbrot", "2", "50"}};
        for (const Wahl& x : geplant) {
            kind<QToolButton>(*plan, ("Bereich_" + std::to_string(x.bereich - 1)).c_str())->click();
            QVERIFY(zeileWaehlen(kind<QListWidget>(*plan, "Gruppen"), x.gruppe));
            QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*plan, "Nahrungswahl"), "Gruppen_Click"));
            QVERIFY(zeileWaehlen(kind<QListWidget>(*plan, "Nahrungsmittel"), x.name));
            QVERIFY(QMetaObject::invokeMethod(kind<QWidget>(*plan, "Nahrungswahl"), "Nahrungsmittel_Click"));
            kind<QLineEdit>(*plan, "Menge")->setText(QString::fromLatin1(x.menge));
            kind<QLineEdit>(*plan, "Einheit")->setText(QString::fromLatin1(x.gramm));
            kind<QPushButton>(*plan, "Einfuegen")->click();
        }
        KEINE_MELDUNG(u);
        auto* zeilen = kind<QListWidget>(*plan, "Plan");
        // The diary line plus the two planned foods.
        QCOMPARE(zeilen->count(), 3);
        for (int i = 0; i < 3; ++i) zeilen->item(i)->setSelected(true);
        // All three lines are selected, but two of them should be added: the one that came from
        // the diary is already part of the day.
        QVERIFY(QMetaObject::invokeMethod(plan, "Plan_DblClick"));
        QCOMPARE(u.tp.meldung.meldungen.size(), std::size_t{1});
        QCOMPARE(u.tp.meldung.meldungen[0].text, std::string("Nahrungsmittel wurde für den 21.12.2026 übernommen."));
        u.tp.meldung.meldungen.clear();
        // The diary line was not taken over again; the planned ones are marked for today.
        QCOMPARE(eintraege(*w), (std::vector<std::string>{eintraege(*w)[0], "F:Apfel, roh:1x125", "F:Vollkornbrot:2x50"}));
        QVERIFY(plan->plan().posten()[2].zeile.ends_with(" g  B"));
        // Taking the same lines over a second time must leave the day at three entries. Whether a
        // message appears is left open, so the list is cleared without a check.
        QVERIFY(QMetaObject::invokeMethod(plan, "Plan_DblClick"));
        QCOMPARE(w->tagesliste().eintraege.size(), std::size_t{3});
        u.tp.meldung.meldungen.clear();

        kind<QPushButton>(*w, "Speichern")->click();
        KEINE_MELDUNG(u);
        const auto gespeichert = db::LeseTageswerte(db::Tageszahl(2026, 12, 21));
        QVERIFY(gespeichert);
        // Compares a sample of nutrient numbers between the stored day and the plan. The tolerance
        // is 1 percent of the stored value but at least 0.01: a value of 2000 may differ by less
        // than 20, a value of 0.3 by less than 0.01.
        for (int k : {1, 2, 3, 9, 35})
            QVERIFY2(std::abs((*gespeichert)[static_cast<std::size_t>(k)] - plan->plan().summen()[static_cast<std::size_t>(k)]) <
                         0.01 * std::max(1.0, (*gespeichert)[static_cast<std::size_t>(k)]),
                     std::to_string(k).c_str());
    }

    // Löschen of the current file: the person's files go, the menus shrink to the file commands, the
    // caption shows the empty file name and the file counter goes back.
    void loeschenDerAktuellenDatei() {
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        Programm p;
        const std::string fod = u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString();
        annaAnlegen(u, p, fod);
        if (QTest::currentTestFailed()) return;
        p.fenster.aktion("mnu_nahrung_erfassen")->trigger();
        QVERIFY(Nahrung_Auswahl::offen());
        // A database chosen in the personal-database screen has no current one to go back to.
        p.fenster.aktion("mnu_persdb")->trigger();
        QMdiSubWindow* persDB = p.fenster.screen(shell::Bildschirm::PersoenlicheDatenbank);
        QVERIFY(persDB);
        // Wider than what is left beside its place, it moves left instead of hiding its right part.
        QVERIFY(p.fenster.arbeitsflaeche()->viewport()->rect().contains(persDB->geometry()));
        // Sends the combo box's signal directly to choose the first database, so that the deletion
        // happens while this screen has a choice of its own.
        emit kind<QComboBox>(*persDB->widget(), "Datenbanken")->activated(0);
        // Read before the deletion, so the check at the end compares with the real counter and
        // does not assume how many databases there were.
        const int anzahlVorher = shell::ReadProfileInt("Datenbanken", "Anzahl", 1, u.ini);

        // The command asks twice: the file dialog for the file to delete, then a message box that
        // is answered with yes. Both answers have to be queued before trigger().
        u.tp.dateiDialog.antworten = {fod};
        u.tp.meldung.antworten = {platform::ID_JA};
        p.fenster.aktion("mnu_loesch")->trigger();
        // Carries out the deferred deletion of the closed screens, so that the checks below do not
        // find windows that are already on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(u.tp.meldung.meldungen.size(), std::size_t{1});
        // The question itself is the one message expected; a second one would mean that something
        // failed during the deletion.
        QCOMPARE(u.tp.meldung.meldungen[0].text, "Wollen Sie die Datei " + fod + " wirklich löschen?");
        QVERIFY(!std::filesystem::exists(fod));
        QCOMPARE(p.fenster.windowTitle(), QStringLiteral("Vitanor [ ]"));
        QVERIFY(!Nahrung_Auswahl::offen());
        QVERIFY(!p.fenster.screen(shell::Bildschirm::PersoenlicheDatenbank));
        for (const char* weg : {"mnu_mask", "mnu_bearbeiten", "mnu_auswert", "mnu_option", "mnu_imp"})
            QVERIFY2(!p.fenster.aktion(weg)->isVisible(), weg);
        for (const char* da : {"mnu_neu", "mnu_oeffnen", "mnu_loesch", "mnu_beenden"})
            QVERIFY2(p.fenster.aktion(da)->isVisible(), da);
        QCOMPARE(shell::ReadProfileInt("Datenbanken", "Anzahl", 1, u.ini), anzahlVorher - 1);
    }

    // A day's entries may come from every area while the diary's own indexes are open: the engine's
    // ten index slots must still do.
    void tagAusVielenBereichenWirdGespeichert_data() {
        // The number says how many of the entries in `alle` are recorded, counted from the front.
        // Each of them comes from a different area, so it is also the number of areas the day
        // touches.
        QTest::addColumn<int>("bereiche");
        QTest::newRow("four areas") << 4;
        QTest::newRow("five areas") << 5;
    }
    void tagAusVielenBereichenWirdGespeichert() {
        QFETCH(int, bereiche);
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        const std::vector<Wahl> alle = {
            {"Frühstück", 7, "Brot", "Vollkornbrot", "2", "50"},
            {"Frühstück", 3, "Sahne und Butter", "Butter", "1", "10"},
            {"Frühstück", 6, "Kernobst", "Apfel, roh", "1", "125"},
            {"Mittagessen", 5, "Blattgemüse und Salate", "Kopfsalat", "1", "50"},
            {"Mittagessen", 1, "Seefisch", "Kabeljaufilet, roh", "1", "150"},
        };
        Programm p;
        auto* w = annaMitAuswahl(u, p);
        QVERIFY(w);
        // Takes the first `bereiche` entries: with 4 the areas are 7, 3, 6 and 5, and the fifth
        // entry adds area 1. A new entry has to come from a further area, or the row's name would
        // no longer fit.
        for (int i = 0; i < bereiche; ++i) aufnehmen(*w, alle[static_cast<std::size_t>(i)]);
        KEINE_MELDUNG(u);
        kind<QPushButton>(*w, "Speichern")->click();
        KEINE_MELDUNG(u);
        QVERIFY(!w->geaendert());
    }

    // A damaged diary, day table or memo while the planning screen loads: German messages, no crash, the
    // files as they were; the screen closes unless only the day's remark was unreadable.
    void planungUeberBeschaedigtenDateien_data() {
        // The columns describe one damage: which file by extension and table, which bytes are
        // written at which place, and to what length it is cut. The last two give the first line
        // of the expected message and whether the planning screen stays open.
        QTest::addColumn<QString>("endung");
        QTest::addColumn<bool>("tagestabelle");
        QTest::addColumn<qint64>("stelle");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("laenge");  // cut to this length (negative: by that much), -1 keeps it
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("offen");
        const QString datenbank = QStringLiteral("Fehler beim Öffnen der Datenbank!");
        // The first 512 bytes, the index header, stay intact. The file can therefore still be
        // opened, and the damage shows only when the index is searched, hence the search message
        // and not one about opening.
        QTest::newRow("Tagebuchindex") << "NDX" << false << qint64{512} << QByteArray(512, '\xFF')
                                       << qint64{-1} << QStringLiteral("Fehler beim Suchen!") << false;
        // Cut by 20 bytes with nothing overwritten: the header then promises more data than the
        // file holds.
        QTest::newRow("Tagebuch gekuerzt") << "DBF" << false << qint64{0} << QByteArray() << qint64{-20}
                                           << datenbank << false;
        QTest::newRow("Tagebuchkopf") << "DBF" << false << qint64{8} << QByteArray(4, '\xFF') << qint64{-1}
                                      << datenbank << false;
        // Planning on zero totals would look right and be wrong.
        QTest::newRow("Tageskopf") << "DBF" << true << qint64{0} << QByteArray(32, '\xFF') << qint64{-1}
                                   << datenbank << false;
        QTest::newRow("Tagesindex") << "NDX" << true << qint64{0} << QByteArray(16, '\xFF') << qint64{-1}
                                    << QStringLiteral("Fehler beim Öffnen der Indexdatei!") << false;
        // Cut to 512 bytes, the memo file loses the note's text. Entries and totals are
        // unaffected, so this is the row in which the screen is expected to stay open.
        QTest::newRow("Memo gekuerzt")
            << "DBT" << true << qint64{0} << QByteArray() << qint64{512}
            << QStringLiteral("Der letzte Befehl konnte nicht korrekt ausgeführt werden!") << true;
    }
    void planungUeberBeschaedigtenDateien() {
        QFETCH(QString, endung);
        QFETCH(bool, tagestabelle);
        QFETCH(qint64, stelle);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, laenge);
        QFETCH(QString, meldung);
        QFETCH(bool, offen);
        Umgebung u;
        if (!std::filesystem::exists(u.prog + "/BLSII/persdb.dbf")) QSKIP("the stage holds no starter data");
        Programm p;
        annaAnlegen(u, p, u.verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString());
        if (QTest::currentTestFailed()) return;
        // The note is needed for the memo row: without one there would be nothing to read from the
        // damaged memo file.
        QVERIFY(kabeljauTagSpeichern("21.12.2026", "62", "Fisch"));
        KEINE_MELDUNG(u);
        const std::string name = db::AktuelleDatenbank();
        {
            // The day table's name is derived from the diary's name; the extension then selects
            // table, index or memo. ReadWrite keeps the existing content, so just the chosen bytes
            // change.
            QFile f(QString::fromStdString(
                db::DatenPfad((tagestabelle ? db::TagesName(name) : name) + "." + endung.toStdString())));
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (!bytes.isEmpty()) {
                f.seek(stelle);
                f.write(bytes);
            }
            // A length from 0 up is absolute, below -1 it is taken off the end: -20 turns 500
            // bytes into 480. Because -1 means unchanged, a cut by a single byte cannot be
            // expressed. The file closes at the end of the block, so the damage is on disk before
            // the snapshot is taken.
            if (laenge != -1) f.resize(laenge >= 0 ? laenge : f.size() + laenge);
        }
        // Taken after the damage and before the screen opens: the program must neither repair nor
        // worsen the files while it loads.
        const auto vorher = dateienIn(u.prog + "/DATEN");

        p.fenster.aktion("mnu_plan")->trigger();
        // The screen may close itself after the load, so pending events run first and the deferred
        // deletion after them. Without both, a closed screen could still be found below.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!u.tp.meldung.meldungen.empty(), "no message");
        // Only the first line of the first message is compared; what follows the line break may
        // give details. One further message is tolerated, so the damage must not flood the user.
        QCOMPARE(QString::fromStdString(u.tp.meldung.meldungen.front().text).section(QLatin1Char('\n'), 0, 0),
                 meldung);
        QVERIFY2(u.tp.meldung.meldungen.size() <= 2, u.meldungen().constData());
        QCOMPARE(p.screen<screens::Planung>() != nullptr, offen);
        // The shell keeps its own record of open screens. It has to agree with the window itself,
        // or a screen closed during its load would still count as open.
        QCOMPARE(shell::global().offen.offen(shell::Bildschirm::Planung), offen);
        const auto nachher = dateienIn(u.prog + "/DATEN");
        // Equal counts together with the loop below rule out added, missing and changed files.
        QCOMPARE(nachher.size(), vorher.size());
        for (const auto& [n, b] : vorher) QVERIFY2(nachher.count(n) && nachher.at(n) == b, n.c_str());
    }
};

// Creates the QApplication the widgets need and runs the private slots. The class with Q_OBJECT is
// defined in this .cpp, so the generated moc code has to be included at the end, after the class.
QTEST_MAIN(TestEndeZuEnde)
#include "test_ende_zu_ende.moc"
