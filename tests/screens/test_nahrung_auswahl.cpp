/*
 * Tests the food selection screen, Nahrung_Auswahl, by driving its widgets and checking the day
 * list, the messages and what reaches the data layer. Most tests build an Umgebung first, which
 * resets the shared program state, sets the clock to a fixed day and hooks in FakeDaten, and only
 * then create the screen, which loads its day through that hook. FakeDaten serves days from memory
 * and logs each load and save, so a test can compare the log with what the screen shows. A few
 * tests swap the fake for the real data layer and write actual diary files; those are skipped when
 * the program data is not there. Some rules for keys and body weight are checked directly, as
 * functions on text, without a screen.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "data/anmeldung.h"
#include "data/datendatei.h"
#include "data/katalog.h"
#include "data/nahrungsmittel.h"
#include "data/tagebuch.h"
#include "nutrition/tagesauswertung.h"
#include "platform/fakes.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/tagebuch/tagesliste.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/nahrungswahl/nahrungswahl.h"
#include "screens/tagebuch/tagesgewicht.h"
#include "screens/tagebuch/bemerkungsablage.h"
#include "screens/nahrung_auswahl.h"
#include "shell/befehle.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

#include "hilfen.h"
#include "nahrungsdaten_fake.h"

using screens::Nahrung_Auswahl;

namespace {

// Must be the same day as the clock that Umgebung sets, because the screen opens on the clock's
// date while the tests key their entries by this number. Day numbers run on, so HEUTE + 1 is
// 22.12.2026.
constexpr std::int32_t HEUTE = db::Tageszahl(2026, 12, 21);
// Compared as a whole with the text of the message shown, so the line break and the punctuation
// count too.
const std::string FRAGE_1 = "Nahrungsmittelauswahl:\nDaten wurden geändert, wollen Sie speichern?";

// Builds an entry as if it had come from the diary file: it carries a record number, here `satz`.
// Deleting such an entry must leave its number in the list of removed entries, whereas an entry
// added on the screen has number 0. Tests therefore pass numbers above 0.
db::TagesEintrag gespeichert(const char* mahlzeit, const char* name, int menge, double gramm,
                             std::int32_t satz) {
    db::TagesEintrag e = logik::NeuerEintrag(mahlzeit, name, menge, gramm, 1, 1);
    e.SatzNr = satz;
    return e;
}

// The data layer as the screen sees it: the picker's lists, and days held in memory.
class FakeDaten final : public PickerDaten {
public:
    // Logs the food after the inherited fake has filled in the amount, so `gewaehlt` shows which
    // name the screen had put in the mask when it asked for the standard amount.
    void mengeUndEinheit(platform::Maske& maske, int bereich, bool persoenlich) override {
        PickerDaten::mengeUndEinheit(maske, bereich, persoenlich);
        gewaehlt.push_back(maske.feld(db::FELD_NAHRUNGSMITTEL));
    }
    // The day is logged before the check for a missing diary, so failed loads count as well. On
    // failure the output arguments stay untouched.
    bool tagLaden(platform::Maske&, std::int32_t tag, std::vector<db::TagesEintrag>& eintraege,
                  std::string& gewicht, std::string& bemerkung) override {
        geladen.push_back(tag);
        if (!tagebuchDa) return false;
        // The index operator creates an empty day when the test has set none, so an unknown date
        // loads as a day without entries and not as an error.
        eintraege = tage[tag];
        // An empty weight stands for a day on which none was stored; the screen then has to come
        // up with one itself.
        gewicht = "";
        bemerkung = bemerkungen[tag];
        return true;
    }
    // Records only the sizes and texts of the save. It neither writes back to `tage` nor gives out
    // record numbers, so loading the same day again yields what the test put there.
    void tagSpeichern(platform::Maske&, std::int32_t tag, db::Tagesliste& liste, const std::string& gewicht,
                      const std::string& bemerkung) override {
        // Thrown before anything is recorded, so a refused save leaves `gespeichert` empty. The
        // code AlreadyReported tells the caller that the user has been informed, so the screen
        // must not show a second message.
        if (verweigern) throw shell::Laufzeitfehler(shell::AlreadyReported, "SpeichererDaten");
        gespeichert.push_back({tag, liste.eintraege.size(), liste.entfernt.size(), gewicht, bemerkung});
    }
    // Every day gets the default weight handed in, as if no day had a weight of its own.
    lib::GewichtDesTages gewichte() override {
        return [](std::int32_t, double standard) { return standard; };
    }
    std::string persoenlicheDatenbank() override { return "Standard"; }
    std::optional<lib::Stoffwerte> inhaltsstoffe(int bereich, bool persoenlich, const std::string& name,
                                                 double gramm, lib::Fehlend*) override {
        // Logs the request as area/personal/name/grams, for example "1/0/Apfel roh/250". The flag
        // becomes 0 or 1, and the cast drops any fraction of a gram.
        inhalte.push_back(std::to_string(bereich) + "/" + std::to_string(persoenlich) + "/" + name + "/" +
                          std::to_string(static_cast<int>(gramm)));
        if (name == "Birne roh") return std::nullopt;  // as after a failure that was shown
        lib::Stoffwerte w{};
        // The numbers are chosen to be recognisable in the contents window: 100 shows as "100"
        // and, multiplied by 4.184, as "418,4" kJ, while the 12 at index 15 shows as "12,00".
        w[1] = 100;
        w[2] = 3.5;
        w[15] = 12;
        return w;
    }

    struct Speicherung {
        std::int32_t tag;
        std::size_t eintraege, entfernt;
        std::string gewicht, bemerkung;
    };
    // Filled by a test before it creates the screen or changes the date, since the screen reads a
    // day at that moment.
    std::map<std::int32_t, std::vector<db::TagesEintrag>> tage;
    std::map<std::int32_t, std::string> bemerkungen;
    // Every day asked for, in order; the last element tells which day the screen went to, and an
    // unchanged size proves that nothing was loaded.
    std::vector<std::int32_t> geladen;
    std::vector<Speicherung> gespeichert;
    std::vector<std::string> gewaehlt;
    std::vector<std::string> inhalte;
    bool tagebuchDa = true;
    bool verweigern = false;  // the data layer refuses the save (and has said why)
};

// A program directory copied from the build's stage, a private settings file, today 21.12.2026.
struct Umgebung {
    QTemporaryDir verzeichnis;
    platform::TestPlattform tp;
    FakeDaten daten;
    std::string fod;

    Umgebung() {
        // Starts from the initial program state, since the global state is shared by all tests in
        // the process and would otherwise carry over from the one before.
        shell::globalZuruecksetzen();
        const QString prog = verzeichnis.filePath(QStringLiteral("prog"));
        const QString stage = qEnvironmentVariable("VITANOR_STAGE_DIR");
        // Copies the tree file by file and keeps the relative paths. The tests may change files in
        // the copy without touching the build's stage.
        QDirIterator it(stage, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            const QString ziel = prog + QStringLiteral("/") + QDir(stage).relativeFilePath(datei);
            QDir().mkpath(QFileInfo(ziel).path());
            QFile::copy(datei, ziel);
        }
        // Creates these directories even if the stage did not bring them. Their existence
        // therefore says nothing about whether there is data in them; starterdatenDa looks for
        // files instead.
        for (const char* d : {"BLSII", "DATEN", "bmp"})
            QDir().mkpath(prog + QStringLiteral("/") + QLatin1String(d));
        const std::string ini = verzeichnis.filePath(QStringLiteral("vitanor.ini")).toStdString();
        // Redirects the settings before the first write, so the test run does not touch the
        // settings of the user who runs it.
        shell::setzeIniDatei(ini);
        shell::WriteProfileString("Programmverzeichnis", "Programm", prog.toStdString(), ini);
        fod = verzeichnis.filePath(QStringLiteral("anna.fod")).toStdString();
        // The weight is in the person's file with a decimal point and in the global person as the
        // number 70. Saving today's weight has to update both, and the save tests compare both.
        shell::WriteProfileString("Personendaten", "Gewicht", "70.0", fod);
        auto& g = shell::global();
        g.Programmverzeichnis = prog.toStdString();
        g.Dateipfad = fod;
        g.person.Name = "Anna Berg";
        g.person.Gewicht = 70;
        tp.uhr.zeit = {{2026, 12, 21}, 12, 0, 0};
        // Comes last, but before any screen exists: the screen loads its day while it is being
        // constructed and needs the fake by then.
        logik::setzeAuswahlDaten(&daten);
    }
    // Runs also when a check fails, because the Qt Test macros leave the function by a return. The
    // hook is cleared while `daten` still exists, so no pointer to a destroyed fake stays behind
    // for the next test.
    ~Umgebung() {
        logik::setzeAuswahlDaten(nullptr);
        shell::setzeIniDatei(std::nullopt);
        shell::globalZuruecksetzen();
        shell::startHooks() = {};
    }
    // The texts of all messages shown so far, in order. Comparing the whole list also catches a
    // message too many.
    std::vector<std::string> texte() const {
        std::vector<std::string> t;
        for (const auto& m : tp.meldung.meldungen) t.push_back(m.text);
        return t;
    }
};



// Calls a slot by its name, as the tests need handlers such as Gruppen_Click without a real click
// or loss of focus. A misspelt name fails at run time only, and QVERIFY then returns from this
// helper, not from the test, which goes on with the failure recorded.
void slot(QWidget& w, const char* name) { QVERIFY(QMetaObject::invokeMethod(&w, name)); }
// The food picker on the screen, whose slots run the area, group and food lists and the amounts.
QWidget& wahl(QWidget& w) { return *kind<QWidget>(w, "Nahrungswahl"); }

// Chooses area k + 1, its first group and the food at `zeile`.
void nahrungWaehlen(Nahrung_Auswahl& w, int k, int zeile) {
    // The buttons are counted from 0 and the areas from 1, so k = 0 presses Bereich_0 for area 1
    // and Bereich_10 stands for area 11, the dishes.
    kind<QToolButton>(w, ("Bereich_" + std::to_string(k)).c_str())->click();
    // Setting the row in code sends no click signal, hence the handler is called right after it.
    // The order is fixed: the group fills the food list, in which a row can be selected only then.
    kind<QListWidget>(w, "Gruppen")->setCurrentRow(0);
    slot(wahl(w), "Gruppen_Click");
    kind<QListWidget>(w, "Nahrungsmittel")->setCurrentRow(zeile);
    slot(wahl(w), "Nahrungsmittel_Click");
}

// `menge` is the count and `gramm` the weight of one piece. The texts are set directly and so
// bypass the key filter, which lets a test enter values such as "0" that typing would not allow.
void einfuegen(Nahrung_Auswahl& w, const char* menge, const char* gramm) {
    kind<QLineEdit>(w, "Menge")->setText(QString::fromLatin1(menge));
    kind<QLineEdit>(w, "Einheit")->setText(QString::fromLatin1(gramm));
    kind<QPushButton>(w, "Einfuegen")->click();
}

// Reads the lines as displayed, that is, only the chosen meal unless all meals are shown. For the
// table behind them use `namen` on tagesliste().
QStringList zeilen(Nahrung_Auswahl& w) {
    QStringList z;
    auto* l = kind<QListWidget>(w, "Tagesliste");
    for (int i = 0; i < l->count(); ++i) z << l->item(i)->text();
    return z;
}

// Gives each entry as meal letter and name, such as "F:Brot", over all meals and in table order.
std::vector<std::string> namen(const db::Tagesliste& l) {
    std::vector<std::string> n;
    for (const auto& e : l.eintraege) n.push_back(e.Mahlzeit + ":" + e.Name);
    return n;
}

// True only if both files came along from the stage. Tests on the real data layer ask this first
// and skip themselves otherwise.
bool starterdatenDa() {
    const std::string prog = shell::global().Programmverzeichnis;
    return std::filesystem::exists(prog + "/BLSII/persdb.dbf") &&
           std::filesystem::exists(prog + "/DATEN/00001d01.DBF");
}

// The screen over the data layer and Anna's new data file in the starter data.
bool annasTagebuch(Umgebung& u) {
    // Takes the fake out before the real data layer is registered. All of this has to happen
    // before a screen is created, or the screen would load its day from the wrong source.
    logik::setzeAuswahlDaten(nullptr);
    db::DatenHooksAnmelden();
    db::InitBLSKatalog();
    lib::TagebuchAnbinden();
    platform::FakeMaske maske;
    if (!db::NeueDatendatei(maske, u.fod + ".neu", {"Anna", "Berg", "15.03.1980", "70.0", "168", "2", "2"}))
        return false;
    // From here on the new file is the current one. Its name differs from `fod`, which Umgebung
    // has already written settings to.
    shell::global().Dateipfad = u.fod + ".neu";
    std::string persDb;
    // The new data file itself names the personal database that belongs to it; the catalogue is
    // filled from that one, and its success decides the result.
    shell::ReadProfileString("Datenbank", "PersDB", "", persDb, shell::global().Dateipfad);
    return db::PersDBKatalogFuellen(persDb);
}

}  // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data supplies the rows
// for the slot of the same name and is not a test itself. The tests share no members, so each must
// set up all it needs.
class TestNahrungAuswahl : public QObject {
    Q_OBJECT
private slots:
    void laedtHeuteMitErsterMahlzeit() {
        Umgebung u;
        // Two meals on one day: both are loaded, but only the breakfast entry may appear in the
        // list.
        u.daten.tage[HEUTE] = {gespeichert("F", "Haferflocken", 1, 50, 4),
                               gespeichert("M", "Reis", 1, 150, 5)};
        Nahrung_Auswahl w;
        QCOMPARE(kind<QLineEdit>(w, "Datum")->text(), QStringLiteral("21.12.2026"));
        QCOMPARE(kind<QComboBox>(w, "Mahlzeit")->currentText(), QStringLiteral("Frühstück"));
        QCOMPARE(kind<QGroupBox>(w, "Nahrungsliste")->title(), QStringLiteral("Frühstück"));
        // The line holds the count, the name padded to 20 characters, then "a" and the grams
        // aligned to the right. The meal letter after "g " is left out as long as a single meal is
        // shown.
        QCOMPARE(zeilen(w), QStringList{QStringLiteral("1  Haferflocken        a   50 g ")});
        // The day has no weight of its own, so the person's 70 appears, written with a comma.
        // Filling the field in this way must not count as a change, which the next check confirms.
        QCOMPARE(kind<QLineEdit>(w, "Gewicht")->text(), QStringLiteral("70,0"));
        QVERIFY(!w.geaendert());
    }

    void nahrungsmittelBringtSeineStandardmenge() {
        Umgebung u;
        Nahrung_Auswahl w;
        // Row 1 is "Birne roh" in the fake lists, with 125 g a piece. The button is then pressed
        // without touching the amount, so the inserted line proves that the standard amount is
        // really used.
        nahrungWaehlen(w, 0, 1);
        QCOMPARE(u.daten.gewaehlt, std::vector<std::string>{"Birne roh"});
        QCOMPARE(kind<QLineEdit>(w, "Einheit")->text(), QStringLiteral("125"));
        QCOMPARE(kind<QLabel>(w, "Einheitname")->text(), QStringLiteral("Stück"));
        QVERIFY(kind<QPushButton>(w, "Einfuegen")->isEnabled());
        kind<QPushButton>(w, "Einfuegen")->click();
        QCOMPARE(zeilen(w), QStringList{QStringLiteral("1  Birne roh           a  125 g ")});
    }

    void inhaltsstoffeDerGewaehltenMenge() {
        Umgebung u;
        Nahrung_Auswahl w;
        struct Fenster {
            QString titel, kcal, kj, fluor;
            bool selen = false;
        };
        // The slot blocks while its modal window is open, so the look at the window is queued
        // beforehand and runs inside the window's own event loop. It copies the texts and closes
        // the window, which lets the slot return. The result is shared with the timer, so it
        // outlives the lambda's frame if the timer fires late.
        auto oeffnen = [&w](const char* slotName) {
            auto f = std::make_shared<Fenster>();
            QTimer::singleShot(0, [f] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                f->titel = d->windowTitle();
                f->kcal = d->findChild<QLabel*>(QStringLiteral("Wert_1"))->text();
                f->kj = d->findChild<QLabel*>(QStringLiteral("Wert_kJ"))->text();
                f->fluor = d->findChild<QLabel*>(QStringLiteral("Wert_15"))->text();
                f->selen = d->findChild<QLabel*>(QStringLiteral("Wert_18")) != nullptr;
                d->findChild<QPushButton*>(QStringLiteral("Schliessen"))->click();
            });
            slot(wahl(w), slotName);
            // Without this, a timer left over from a call that opened no window would fire during
            // the next one and close that window with the wrong result. With no window it finds
            // nothing, and the title stays empty.
            QCoreApplication::processEvents();  // the look-in runs even when no window opened
            return *f;
        };
        nahrungWaehlen(w, 0, 0);
        // The window is for the whole amount: 2 pieces of 125 g each give the 250 g in the title.
        kind<QLineEdit>(w, "Menge")->setText(QStringLiteral("2"));
        Fenster f = oeffnen("Nahrungsmittel_DblClick");
        QCOMPARE(f.titel, QStringLiteral("Inhalt für  250g Apfel roh"));
        QCOMPARE(f.kcal, QStringLiteral("100"));
        QCOMPARE(f.kj, QStringLiteral("418,4"));
        QCOMPARE(f.fluor, QStringLiteral("12,00"));
        QVERIFY(!f.selen);

        // The 100 g stand alone; the count of 2 entered above does not multiply them.
        kind<QLineEdit>(w, "Einheit")->clear();  // no amount: 100 g
        QCOMPARE(oeffnen("Nahrungsmittel_DblClick").titel, QStringLiteral("Inhalt für  100g Apfel roh"));

        // Only the row is moved, to "Birne roh", for which the fake returns no values.
        kind<QListWidget>(w, "Nahrungsmittel")->setCurrentRow(1);
        QCOMPARE(oeffnen("Nahrungsmittel_DblClick").titel, QString());  // nothing opens after a failure

        // A dish has no weight to enter, so its title speaks of one portion instead of grams.
        kind<QToolButton>(w, "Bereich_10")->click();
        kind<QListWidget>(w, "Gruppen")->setCurrentRow(0);
        slot(wahl(w), "Gruppen_Click");
        kind<QListWidget>(w, "Nahrungsmittel")->setCurrentRow(0);
        QCOMPARE(oeffnen("Nahrungsmittel_DblClick").titel,
                 QStringLiteral("Inhalt für eine Portion Linseneintopf"));
        // The first request carried the multiplied 250 g, and the last one went to area 11.
        QCOMPARE(u.daten.inhalte.front(), std::string("1/0/Apfel roh/250"));
        QCOMPARE(u.daten.inhalte.back().substr(0, 3), std::string("11/"));
    }

    void ausDerPersoenlichenDatenbank_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("bereich");
        QTest::addColumn<QString>("meldung");
        using S = logik::AuswahlDaten::PersStatus;
        // `bereich` is the area the entry must end up with; 0 means that no entry may be added.
        QTest::newRow("found: its BLS area") << int(S::Gefunden) << 6 << "";
        QTest::newRow("not found: nothing added") << int(S::NichtGefunden) << 0 << "";
        QTest::newRow("database missing")
            << int(S::DatenbankFehlt) << 0 << "Persönliche Daten sind nicht vorhanden!";
    }
    void ausDerPersoenlichenDatenbank() {
        QFETCH(int, status);
        QFETCH(int, bereich);
        QFETCH(QString, meldung);
        Umgebung u;
        // The fake offers area 6 in all three rows, so it is the status alone that must decide
        // whether the food is added.
        u.daten.persoenlich = {static_cast<logik::AuswahlDaten::PersStatus>(status), 6};
        Nahrung_Auswahl w;
        kind<QToolButton>(w, "Quelle")->click();
        QCOMPARE(kind<QLabel>(w, "Statuszeile")->text(), QStringLiteral("persönliche Datenbank: Standard"));
        nahrungWaehlen(w, 0, 0);
        einfuegen(w, "1", "100");
        QCOMPARE(w.tagesliste().eintraege.size(), std::size_t(bereich ? 1 : 0));
        if (bereich) {
            // The food was picked from area 1 of the personal database, but the diary entry has to
            // refer to the BLS: the area found there, 6, and source 0.
            QCOMPARE(w.tagesliste().eintraege[0].Bereich, bereich);
            QCOMPARE(w.tagesliste().eintraege[0].Quelle, 0);
        }
        QCOMPARE(u.texte(), meldung.isEmpty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{meldung.toStdString()});
    }

    void produktGrenze_data() {
        QTest::addColumn<QString>("menge");
        QTest::addColumn<QString>("gramm");
        QTest::addColumn<bool>("angenommen");
        // Count times grams is limited, and these rows sit on either side of the limit: 99990
        // still passes, 100089 does not. The last row shows that a count of 0 is accepted and
        // taken as 1, giving 9999 g.
        QTest::newRow("99 x 1010 = 99990") << "99"
                                           << "1010" << true;
        QTest::newRow("99 x 1011 = 100089") << "99"
                                            << "1011" << false;
        QTest::newRow("10 x 9999 = 99990") << "10"
                                           << "9999" << true;
        QTest::newRow("0 counts as 1") << "0"
                                       << "9999" << true;
    }
    void produktGrenze() {
        QFETCH(QString, menge);
        QFETCH(QString, gramm);
        QFETCH(bool, angenommen);
        Umgebung u;
        Nahrung_Auswahl w;
        nahrungWaehlen(w, 0, 0);
        einfuegen(w, menge.toLatin1().constData(), gramm.toLatin1().constData());
        // A refused amount must leave no trace: no entry, and the screen still unchanged.
        QCOMPARE(w.tagesliste().eintraege.size(), angenommen ? std::size_t{1} : std::size_t{0});
        QCOMPARE(w.geaendert(), angenommen);
        if (angenommen) {
            QVERIFY(u.tp.meldung.meldungen.empty());
            QCOMPARE(w.tagesliste().eintraege[0].Bereich, 1);
            // Record number 0 marks an entry that is not yet in the diary file.
            QCOMPARE(w.tagesliste().eintraege[0].SatzNr, 0);
        } else {
            QCOMPARE(u.texte(),
                     std::vector<std::string>{"Vitanor hat einen zu hohen Wert berechnet, bitte verringern "
                                              "Sie Ihre Vorgabemenge!"});
            QCOMPARE(u.tp.meldung.meldungen[0].stil, 64);
        }
    }

    void mengenTasten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anfang");
        QTest::addColumn<int>("laenge");
        QTest::addColumn<char>("zeichen");
        QTest::addColumn<bool>("erlaubt");
        // A 0 is refused exactly when nothing but the 0 would be left in the field. Selected text
        // counts as gone, since the key replaces it, so "5" fully selected is like an empty field.
        // In front of a digit the 0 is let through; "05" is put right only on leaving the field.
        QTest::newRow("0 into an empty field") << "" << 0 << 0 << '0' << false;
        QTest::newRow("0 over the selected value") << "5" << 0 << 1 << '0' << false;
        QTest::newRow("0 after a digit") << "1" << 1 << 0 << '0' << true;
        QTest::newRow("0 in front of a digit") << "5" << 0 << 0 << '0' << true;
        QTest::newRow("digit into an empty field") << "" << 0 << 0 << '7' << true;
        // Backspace may empty the field, although an empty field is not a valid count; leaving it
        // fills in 1.
        QTest::newRow("backspace to empty") << "7" << 1 << 0 << '\b' << true;
        QTest::newRow("letter") << "1" << 1 << 0 << 'a' << false;
        QTest::newRow("comma") << "1" << 1 << 0 << ',' << false;
    }
    void mengenTasten() {
        QFETCH(QString, text);
        QFETCH(int, anfang);
        QFETCH(int, laenge);
        QFETCH(char, zeichen);
        QFETCH(bool, erlaubt);
        QCOMPARE(logik::MengenTasteErlaubt({text.toStdString(), anfang, laenge, zeichen}), erlaubt);
    }

    // The screen is never shown here, so there are no focus events and the handlers for leaving a
    // field are called by name. The next test covers the path through real focus.
    void mengenfeldImBildschirm() {
        Umgebung u;
        Nahrung_Auswahl w;
        auto* menge = kind<QLineEdit>(w, "Menge");
        menge->clear();
        QTest::keyClick(menge, Qt::Key_0);
        QCOMPARE(menge->text(), QString());
        QTest::keyClick(menge, Qt::Key_A);
        QCOMPARE(menge->text(), QString());
        // An empty count becomes 1 on leaving, and "07" loses its leading zero.
        slot(wahl(w), "Menge_LostFocus");
        QCOMPARE(menge->text(), QStringLiteral("1"));
        menge->setText(QStringLiteral("07"));
        slot(wahl(w), "Menge_LostFocus");
        QCOMPARE(menge->text(), QStringLiteral("7"));
        // From 7, a hundred steps would lead to 107; the count stops at 99.
        for (int i = 0; i < 100; ++i) slot(wahl(w), "SpinMenge_SpinUp");
        QCOMPARE(menge->text(), QStringLiteral("99"));
        auto* gramm = kind<QLineEdit>(w, "Einheit");
        gramm->setText(QStringLiteral("1011"));
        slot(wahl(w), "Einheit_LostFocus");
        QCOMPARE(u.texte().size(), std::size_t{1});  // 99 x 1011 is refused on leaving as well
        // 9999 is the top of the grams field, so a step up leaves it as it is.
        gramm->setText(QStringLiteral("9999"));
        slot(wahl(w), "SpinEinheit_SpinUp");
        QCOMPARE(gramm->text(), QStringLiteral("9999"));
    }

    // Through real focus events: leaving the count field by Tab checks the limit and keeps the focus.
    void mengenfeldPerTabVerlassen() {
        Umgebung u;
        Nahrung_Auswahl w;
        w.show();
        w.activateWindow();
        // Keyboard focus exists only in an active window, so the test waits for that before it
        // sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* menge = kind<QLineEdit>(w, "Menge");
        kind<QLineEdit>(w, "Einheit")->setText(QStringLiteral("1011"));
        menge->setFocus();
        QTRY_VERIFY(menge->hasFocus());
        // If the keys came before the selection, the digits would be added to the old content
        // instead of replacing it.
        QCoreApplication::processEvents();  // the field selects its text once it has the focus
        QTest::keyClicks(menge, QStringLiteral("99"));
        QCOMPARE(menge->text(), QStringLiteral("99"));
        QTest::keyClick(menge, Qt::Key_Tab);
        QCOMPARE(u.texte().size(), std::size_t{1});
        // Waits instead of checking at once, because the focus may come back only after further
        // events have run.
        QTRY_VERIFY(menge->hasFocus());
    }

    void loeschenEntferntNurDieErsteAusgewaehlteZeile_data() {
        QTest::addColumn<int>("ab");
        QTest::addColumn<QString>("bleibt");
        QTest::addColumn<int>("satz");
        // `ab` is the first selected line; the selection runs from there to the end of the list.
        // `satz` is the record number of the single entry that must go.
        QTest::newRow("three lines selected") << 0 << "F:Butter F:Honig" << 11;
        // The second line of the meal is the third entry of the table behind it.
        QTest::newRow("from the second line") << 1 << "F:Brot F:Honig" << 13;
    }
    void loeschenEntferntNurDieErsteAusgewaehlteZeile() {
        QFETCH(int, ab);
        QFETCH(QString, bleibt);
        QFETCH(int, satz);
        Umgebung u;
        u.daten.tage[HEUTE] = {gespeichert("F", "Brot", 1, 50, 11), gespeichert("M", "Reis", 1, 150, 12),
                               gespeichert("F", "Butter", 1, 10, 13), gespeichert("F", "Honig", 1, 20, 14)};
        Nahrung_Auswahl w;
        auto* liste = kind<QListWidget>(w, "Tagesliste");
        QCOMPARE(liste->count(), 3);
        for (int i = ab; i < 3; ++i) liste->item(i)->setSelected(true);
        kind<QPushButton>(w, "Loeschen")->click();
        QStringList f;
        for (const auto& n : namen(w.tagesliste()))
            if (n[0] == 'F') f << QString::fromStdString(n);
        QCOMPARE(f.join(QLatin1Char(' ')), bleibt);
        QCOMPARE(w.tagesliste().eintraege.size(), std::size_t{3});
        // The removed entry is remembered with its record number and day. Exactly one is expected,
        // although up to three lines were selected.
        QCOMPARE(w.tagesliste().entfernt, (std::vector<db::EntfernterEintrag>{{satz, HEUTE}}));
        QCOMPARE(liste->count(), 2);
        QVERIFY(w.geaendert());
    }

    void allesLoeschenMitEinerMahlzeitBehaeltDieAnderen() {
        Umgebung u;
        u.daten.tage[HEUTE] = {gespeichert("F", "Brot", 1, 50, 21), gespeichert("M", "Reis", 1, 150, 22),
                               gespeichert("F", "Butter", 1, 10, 23), gespeichert("A", "Käse", 1, 30, 24)};
        Nahrung_Auswahl w;
        // While one meal is shown, the button clears that meal only: "Brot" and "Butter" go, the
        // other two stay.
        kind<QPushButton>(w, "AllesLoeschen")->click();
        QCOMPARE(namen(w.tagesliste()), (std::vector<std::string>{"M:Reis", "A:Käse"}));
        QCOMPARE(w.tagesliste().entfernt.size(), std::size_t{2});
        QCOMPARE(zeilen(w), QStringList());
        QVERIFY(w.geaendert());

        // With all meals on display, each line ends in its meal letter and the same button clears
        // the whole day.
        kind<QCheckBox>(w, "AllesAnzeigen")->click();
        QCOMPARE(kind<QGroupBox>(w, "Nahrungsliste")->title(), QStringLiteral("Tagesliste"));
        QCOMPARE(zeilen(w), (QStringList{QStringLiteral("1  Reis                a  150 g M"),
                                         QStringLiteral("1  Käse                a   30 g A")}));
        kind<QPushButton>(w, "AllesLoeschen")->click();
        QVERIFY(w.tagesliste().eintraege.empty());
        // The removed entries add up over both deletions, 2 + 2, as all four records still have to
        // be deleted from the file at the next save.
        QCOMPARE(w.tagesliste().entfernt.size(), std::size_t{4});
    }

    void datumswechselMitNeinVerwirftUndLaedtDenNeuenTag_data() {
        QTest::addColumn<bool>("ueberFeld");
        QTest::newRow("spin button up") << false;
        QTest::newRow("date typed") << true;
    }
    void datumswechselMitNeinVerwirftUndLaedtDenNeuenTag() {
        QFETCH(bool, ueberFeld);
        Umgebung u;
        u.daten.tage[HEUTE + 1] = {gespeichert("M", "Nudeln", 1, 125, 31)};
        Nahrung_Auswahl w;
        nahrungWaehlen(w, 0, 0);
        einfuegen(w, "1", "150");
        QVERIFY(w.geaendert());
        // Moves away from the first meal, so that the check at the end can tell whether the spin
        // button sets the choice back to it.
        kind<QComboBox>(w, "Mahlzeit")->setCurrentIndex(2);
        // The answer is put in place beforehand, because the question appears and is answered
        // within the slot call.
        u.tp.meldung.antworten = {platform::ID_NEIN};
        if (ueberFeld) {
            kind<QLineEdit>(w, "Datum")->setText(QStringLiteral("22.12.2026"));
            slot(w, "Datum_LostFocus");
        } else {
            slot(w, "SpinDatum_SpinUp");
        }
        QCOMPARE(u.texte(), std::vector<std::string>{FRAGE_1});
        QCOMPARE(u.tp.meldung.meldungen[0].stil, 36);
        // No means that the new entry is dropped: nothing is saved, and the next day is loaded in
        // its place.
        QVERIFY(u.daten.gespeichert.empty());
        QCOMPARE(kind<QLineEdit>(w, "Datum")->text(), QStringLiteral("22.12.2026"));
        QCOMPARE(u.daten.geladen.back(), HEUTE + 1);
        QCOMPARE(namen(w.tagesliste()), std::vector<std::string>{"M:Nudeln"});
        QVERIFY(!w.geaendert());
        if (!ueberFeld) QCOMPARE(kind<QComboBox>(w, "Mahlzeit")->currentIndex(), 0);
    }

    void datumswechselMitJaSpeichertDenAltenTag() {
        Umgebung u;
        Nahrung_Auswahl w;
        nahrungWaehlen(w, 0, 1);
        einfuegen(w, "2", "150");
        u.tp.meldung.antworten = {platform::ID_JA};
        // By the time the question comes up, the field already shows the new date. The save must
        // therefore use the day the entries belong to and not read the field.
        kind<QLineEdit>(w, "Datum")->setText(QStringLiteral("01.12.2026"));
        slot(w, "Datum_LostFocus");
        QCOMPARE(u.daten.gespeichert.size(), std::size_t{1});
        QCOMPARE(u.daten.gespeichert[0].tag, HEUTE);  // the day that was shown, not the one typed
        QCOMPARE(u.daten.gespeichert[0].eintraege, std::size_t{1});
        QCOMPARE(u.daten.geladen.back(), db::Tageszahl(2026, 12, 1));
    }

    void unverwaltbaresDatumBehaeltDenTag() {
        Umgebung u;
        u.daten.tage[HEUTE] = {gespeichert("F", "Brot", 1, 50, 41)};
        Nahrung_Auswahl w;
        // Remembers the number of loads so far, since opening the screen has already caused at
        // least one.
        const std::size_t geladen = u.daten.geladen.size();
        kind<QLineEdit>(w, "Datum")->setText(QStringLiteral("31.02.2026"));
        slot(w, "Datum_LostFocus");
        QCOMPARE(u.texte(),
                 std::vector<std::string>{"Dieses Datum kann vom Programm nicht verwaltet werden!"});
        QCOMPARE(u.daten.geladen.size(), geladen);
        QCOMPARE(namen(w.tagesliste()), std::vector<std::string>{"F:Brot"});
    }

    void gerichtWirdInSeineZutatenZerlegt() {
        Umgebung u;
        Nahrung_Auswahl w;
        // 99 x 9999 is far above the limit for an amount. As no message may appear below, the test
        // proves that the fields are ignored for a dish.
        kind<QLineEdit>(w, "Menge")->setText(QStringLiteral("99"));  // left over, and disabled for a dish
        kind<QLineEdit>(w, "Einheit")->setText(QStringLiteral("9999"));
        kind<QToolButton>(w, "Bereich_10")->click();
        QVERIFY(!kind<QLineEdit>(w, "Menge")->isEnabled());
        QVERIFY(!kind<QLineEdit>(w, "Einheit")->isEnabled());
        kind<QListWidget>(w, "Gruppen")->setCurrentRow(0);
        slot(wahl(w), "Gruppen_Click");
        kind<QListWidget>(w, "Nahrungsmittel")->setCurrentRow(0);
        slot(wahl(w), "Nahrungsmittel_Click");
        kind<QPushButton>(w, "Einfuegen")->click();
        // One entry per ingredient, all in the chosen meal. Count, grams and area come from the
        // recipe, such as 2 x 60 g from area 5 for the second, and not from the fields.
        QCOMPARE(namen(w.tagesliste()), (std::vector<std::string>{"F:Linsen getrocknet", "F:Möhre roh"}));
        QVERIFY(u.texte().empty());
        QCOMPARE(w.tagesliste().eintraege[1].Menge, 2);
        QCOMPARE(w.tagesliste().eintraege[1].Einheit, 60.0);
        QCOMPARE(w.tagesliste().eintraege[1].Bereich, 5);
        QCOMPARE(zeilen(w).size(), 2);
    }

    void hoechstens80Eintraege() {
        Umgebung u;
        // The day is loaded full. Record numbers start at 1, because 0 would mean an unsaved
        // entry.
        for (int i = 0; i < 80; ++i) u.daten.tage[HEUTE].push_back(gespeichert("F", "Wasser", 1, 200, i + 1));
        Nahrung_Auswahl w;
        nahrungWaehlen(w, 0, 0);
        einfuegen(w, "1", "100");
        QCOMPARE(w.tagesliste().eintraege.size(), std::size_t{80});
        QCOMPARE(u.texte(),
                 std::vector<std::string>{"Die maximale Anzahl von Nahrungsmitteln wurde erreicht !"});
    }

    void ohneTagebuchdateienSchliesstSichDerBildschirm() {
        Umgebung u;
        u.daten.tagebuchDa = false;
        QMdiArea flaeche;
        flaeche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&flaeche));
        // Sets by hand the mark for an open screen, as the screen is not opened through the menu
        // here. Closing has to clear it again.
        shell::global().offen[shell::Bildschirm::Nahrungsmittelauswahl] = 1;
        QPointer<Nahrung_Auswahl> w = Nahrung_Auswahl::anzeigen(&flaeche);
        // The screen still exists at this point although its data is missing; it goes away only
        // once the event loop runs, which is why the next line waits.
        QCOMPARE(w->windowTitle(), QStringLiteral("Nahrungsmittelauswahl für Anna Berg"));
        QTRY_VERIFY(w.isNull());
        QVERIFY(!shell::global().offen.offen(shell::Bildschirm::Nahrungsmittelauswahl));
        QVERIFY(u.texte().empty());  // no save question for a screen that had nothing
    }

    void kopierenNurWaehrendDerBildschirmAktivIst() {
        Umgebung u;
        u.daten.tage[HEUTE] = {gespeichert("F", "Brot", 1, 50, 61)};
        QMdiArea flaeche;
        flaeche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&flaeche));
        auto& g = shell::global();
        Nahrung_Auswahl::anzeigen(&flaeche);
        QTRY_VERIFY(g.menue.aktiv("mnu_kop"));  // the day list has lines
        // An empty window is enough to take the activation away from the screen. Both menu entries
        // must then be disabled, although the day list still has lines.
        QMdiSubWindow* anderes = flaeche.addSubWindow(new QWidget);
        anderes->show();
        flaeche.setActiveSubWindow(anderes);
        QTRY_VERIFY(!g.menue.aktiv("mnu_kop"));
        QVERIFY(!g.menue.aktiv("mnu_einfueg"));
    }

    void hauptfensterSchliesstMitUndOhneFrage() {
        Umgebung u;
        screens::Hauptfenster fenster;
        // Declared after the main window and therefore destroyed before it, also when a check
        // fails.
        UnterfensterZuerst aufraeumen{fenster};
        shell::anmelden(fenster);
        screens::befehleAnmelden(fenster);
        // Opens the screen through the menu and adds an entry, so that there is something to ask
        // about. It runs twice, as the first way of closing removes the screen.
        auto aufnehmen = [&fenster] {
            fenster.aktion("mnu_nahrung_erfassen")->trigger();
            Nahrung_Auswahl* w = Nahrung_Auswahl::offen();
            nahrungWaehlen(*w, 0, 0);
            einfuegen(*w, "1", "100");
            return w->geaendert();
        };
        QVERIFY(aufnehmen());
        // Discarding must neither ask nor save, because the file the entries belong to no longer
        // exists.
        fenster.alleScreensVerwerfen();  // the current file was deleted
        QVERIFY(!Nahrung_Auswahl::offen());
        QVERIFY(u.texte().empty());

        QVERIFY(aufnehmen());
        u.tp.meldung.antworten = {platform::ID_NEIN};
        // This way of closing does ask, and No closes the screen without a save.
        fenster.screensSchliessen(shell::BEI_BEENDEN_SCHLIESSEN);
        QCOMPARE(u.texte(), std::vector<std::string>{FRAGE_1});
        QVERIFY(!Nahrung_Auswahl::offen());
        QVERIFY(u.daten.gespeichert.empty());
    }

    // A note given with OK shows again when the dialog opens once more, and is saved with the day.
    void bemerkungWirdMitDemTagGespeichert() {
        Umgebung u;
        u.daten.bemerkungen[HEUTE] = "alt";
        Nahrung_Auswahl w;
        // Presses the button for the note and lets `tun` act on the text field and the dialog that
        // opens.
        auto imDialog = [&w](const std::function<void(QPlainTextEdit&, QDialog&)>& tun) {
            mitDialog(kind<QPushButton>(w, "Bemerkung"), [&tun](QDialog& d) {
                tun(*d.findChild<QPlainTextEdit*>(QStringLiteral("Text1")), d);
            });
        };
        QString vorher, danach;
        imDialog([&vorher](QPlainTextEdit& text, QDialog& d) {
            vorher = text.toPlainText();
            text.setPlainText(QStringLiteral("Geburtstag"));
            d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        });
        // Opens the dialog a second time before anything is saved, so the text can only come from
        // the screen itself, not from the data layer.
        imDialog([&danach](QPlainTextEdit& text, QDialog&) { danach = text.toPlainText(); });
        QCOMPARE(vorher, QStringLiteral("alt"));
        QCOMPARE(danach, QStringLiteral("Geburtstag"));
        QVERIFY(w.geaendert());
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.daten.gespeichert.size(), std::size_t{1});
        QCOMPARE(u.daten.gespeichert[0].bemerkung, std::string("Geburtstag"));
    }

    void kopierenUndEinfuegen() {
        Umgebung u;
        u.daten.tage[HEUTE] = {gespeichert("F", "Brot", 1, 50, 51), gespeichert("F", "Butter", 2, 10, 52),
                               gespeichert("M", "Reis", 1, 150, 53)};
        Nahrung_Auswahl w;
        kind<QListWidget>(w, "Tagesliste")->item(1)->setSelected(true);
        const auto kopie = w.ausgewaehlteEintraege();
        QCOMPARE(kopie.size(), std::size_t{1});
        QCOMPARE(kopie[0].Name, std::string("Butter"));
        QCOMPARE(kopie[0].Menge, 2);
        // The copy loses record number 52. If it kept it, the pasted entry would pass for the
        // original record.
        QCOMPARE(kopie[0].SatzNr, 0L);
        // A pasted entry goes to the meal chosen now: "F:Butter" is copied, and "A:Butter" is
        // added at the end.
        kind<QComboBox>(w, "Mahlzeit")->setCurrentIndex(3);
        w.eintraegeEinfuegen(kopie);
        QCOMPARE(namen(w.tagesliste()),
                 (std::vector<std::string>{"F:Brot", "F:Butter", "M:Reis", "A:Butter"}));
        QCOMPARE(zeilen(w), QStringList{QStringLiteral("2  Butter              a   10 g ")});
        QVERIFY(w.geaendert());

        while (w.tagesliste().eintraege.size() < 80) w.eintraegeEinfuegen(kopie);
        // The day is full with 80 entries, so this one is refused. The single message also shows
        // that the pastes before it went through without one.
        w.eintraegeEinfuegen(kopie);
        QCOMPARE(w.tagesliste().eintraege.size(), std::size_t{80});
        QCOMPARE(u.texte(),
                 std::vector<std::string>{"Es können keine weiteren Nahrungsmittel eingefügt werden!"});
    }

    void speichernSchreibtDenTagUndHeuteDasGewicht() {
        Umgebung u;
        Nahrung_Auswahl w;
        nahrungWaehlen(w, 0, 0);
        einfuegen(w, "1", "120");
        kind<QLineEdit>(w, "Gewicht")->setText(QStringLiteral("72,5"));
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.daten.gespeichert.size(), std::size_t{1});
        QCOMPARE(u.daten.gespeichert[0].tag, HEUTE);
        // The diary gets the weight as typed, with a comma, while the person's file gets it with a
        // point and the global person as a number. The person is updated because the saved day is
        // today.
        QCOMPARE(u.daten.gespeichert[0].gewicht, std::string("72,5"));
        std::string wert;
        shell::ReadProfileString("Personendaten", "Gewicht", "", wert, u.fod);
        QCOMPARE(wert, std::string("72.5"));
        QCOMPARE(shell::global().person.Gewicht, 72.5);
        QCOMPARE(kind<QLabel>(w, "Gewichtstitel")->text(),
                 QStringLiteral("Gewichtsentwicklung im letzten Monat"));
        QVERIFY(!w.geaendert());
    }

    // A save the data layer refuses changes nothing, the person's weight included.
    void verweigertesSpeichernLaesstDasGewichtDerPersonStehen() {
        Umgebung u;
        u.daten.verweigern = true;
        Nahrung_Auswahl w;
        kind<QLineEdit>(w, "Gewicht")->setText(QStringLiteral("75,5"));
        // The fake throws during this save. The screen has to catch that and must not have written
        // the person's weight before the day was stored.
        kind<QPushButton>(w, "Speichern")->click();
        std::string wert;
        shell::ReadProfileString("Personendaten", "Gewicht", "", wert, u.fod);
        QCOMPARE(wert, std::string("70.0"));
        QCOMPARE(shell::global().person.Gewicht, 70.0);
        QVERIFY(u.texte().empty());  // the refusal was the data layer's to tell
    }

    void schliessenFragtNachUngespeichertem() {
        Umgebung u;
        shell::global().offen[shell::Bildschirm::Nahrungsmittelauswahl] = 1;
        // Created with new and never deleted by the test, because the screen deletes itself after
        // closing. The guarded pointer turns null once that has happened.
        auto* w = new Nahrung_Auswahl;
        nahrungWaehlen(*w, 0, 0);
        einfuegen(*w, "1", "100");
        u.tp.meldung.antworten = {platform::ID_NEIN};
        QPointer<Nahrung_Auswahl> zeiger(w);
        kind<QPushButton>(*w, "Schliessen")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{FRAGE_1});
        QVERIFY(u.daten.gespeichert.empty());
        QVERIFY(!shell::global().offen.offen(shell::Bildschirm::Nahrungsmittelauswahl));
        QTRY_VERIFY(zeiger.isNull());
    }

    // A note stored on the notes screen survives the save of its day on the food selection screen.
    void bemerkungDesBildschirmsBleibtBeimSpeichernDesTages() {
        Umgebung u;
        if (!starterdatenDa()) QSKIP("the stage holds no starter data");
        QVERIFY(annasTagebuch(u));
        // Created before the note is written, so the screen has loaded the day without it. Its
        // later save must not overwrite the note with that older state.
        Nahrung_Auswahl w;
        {
            screens::Bemerkungen s;
            kind<QPlainTextEdit>(s, "Text1")->setPlainText(QStringLiteral("Kopfweh"));
            kind<QPushButton>(s, "Speichern")->click();
        }
        nahrungWaehlen(w, 0, 0);
        einfuegen(w, "1", "100");
        kind<QPushButton>(w, "Speichern")->click();
        QCOMPARE(u.texte(), std::vector<std::string>{});
        QCOMPARE(db::LeseBemerkungGewicht(HEUTE).bemerkung, std::string("Kopfweh"));
    }

    // Öffnen with unsaved entries: the save question saves them into the file they were made in, not
    // into the one being opened.
    void oeffnenSpeichertInDieBisherigeDatei() {
        if (!stageMitDaten()) QSKIP("the build has no program directory");
        // Brings its own program setup with Karl's file and a main window, so no Umgebung is
        // created next to it.
        KarlImFenster k;
        QVERIFY(k.laden());
        const std::string karl = shell::global().Dateipfad;
        const std::string anna = k.dir.filePath(QStringLiteral("anna.fod")).toStdString();
        platform::FakeMaske maske;
        QVERIFY(db::NeueDatendatei(maske, anna, {"Anna", "Berg", "15.03.1980", "70.0", "168", "2", "2"}));
        // Goes back to Karl's file after Anna's has been created, so that the entry below is
        // certain to be made in his.
        QVERIFY(shell::dateiOeffnen(karl));
        k.fenster->aktion("mnu_nahrung_erfassen")->trigger();
        QVERIFY(Nahrung_Auswahl::offen());
        Nahrung_Auswahl::offen()->eintraegeEinfuegen({{"M", "", "Kabeljaufilet, roh", 2, 100, 1, 0, 1}});
        QVERIFY(Nahrung_Auswahl::offen()->geaendert());

        k.tp.dateiDialog.antworten = {anna};
        // Both answers are needed in a single trigger: the file to open and Yes to the save
        // question.
        k.tp.meldung.antworten = {platform::ID_JA};
        k.fenster->aktion("mnu_oeffnen")->trigger();
        // Objects marked for later deletion go away only when an event loop handles them. None is
        // running here, so those events are sent by hand before the check that the screen is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Nahrung_Auswahl::offen());
        QCOMPARE(k.tp.meldung.meldungen.size(), std::size_t{1});
        QCOMPARE(shell::global().Dateipfad, anna);
        // Each diary is read while its own file is the current one: first Anna's, which must have
        // no values for the day, then Karl's after opening it again.
        QVERIFY(!db::LeseTageswerte(HEUTE));  // nothing of Karl's day in Anna's diary
        QVERIFY(shell::dateiOeffnen(karl));
        const auto karlsTag = db::LeseTageswerte(HEUTE);
        QVERIFY(karlsTag);
        QVERIFY((*karlsTag)[1] > 0);
    }

    // A day recorded and saved through the data layer with the starter data, then loaded again.
    void mitDatenschichtSpeichernUndWiederLaden() {
        Umgebung u;
        if (!starterdatenDa()) QSKIP("the stage holds no starter data");
        QVERIFY(annasTagebuch(u));

        // Kept outside the block, because the first screen is destroyed at its end and the names
        // are compared with those of a second one.
        std::vector<std::string> gespeichert;
        {
            Nahrung_Auswahl w;
            nahrungWaehlen(w, 0, 0);
            QVERIFY(kind<QListWidget>(w, "Nahrungsmittel")->count() > 0);
            QVERIFY(!kind<QLineEdit>(w, "Einheit")->text().isEmpty());
            einfuegen(w, "2", "150");
            QString titel, kcal;
            // Queued before the slot call that opens the modal window; it reads the title and
            // closes the window with reject, so the call can return. The 300 g in the title are 2
            // x 150.
            QTimer::singleShot(0, [&] {
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    titel = d->windowTitle();
                    kcal = d->findChild<QLabel*>(QStringLiteral("Wert_1"))->text();
                    d->reject();
                }
            });
            slot(wahl(w), "Nahrungsmittel_DblClick");
            QVERIFY(titel.startsWith(QStringLiteral("Inhalt für  300g ")));
            QVERIFY(!kcal.isEmpty());
            kind<QToolButton>(w, "Bereich_10")->click();
            kind<QListWidget>(w, "Gruppen")->setCurrentRow(0);
            slot(wahl(w), "Gruppen_Click");
            QVERIFY(kind<QListWidget>(w, "Nahrungsmittel")->count() > 0);
            kind<QListWidget>(w, "Nahrungsmittel")->setCurrentRow(0);
            slot(wahl(w), "Nahrungsmittel_Click");
            kind<QPushButton>(w, "Einfuegen")->click();
            // One entry is there from before, so more than two means that the dish brought at
            // least two ingredients.
            QVERIFY(w.tagesliste().eintraege.size() > 2);  // one entry per ingredient of the dish
            const std::size_t ohnePersoenlich = w.tagesliste().eintraege.size();
            kind<QToolButton>(w, "Quelle")->click();  // the personal database "Standard" of the template
            nahrungWaehlen(w, 0, 0);
            QCOMPARE(kind<QListWidget>(w, "Nahrungsmittel")->item(0)->text(),
                     QStringLiteral("Fischstäbchen, gebraten"));
            einfuegen(w, "1", "100");
            QCOMPARE(w.tagesliste().eintraege.size(), ohnePersoenlich + 1);
            // The food was chosen from the personal database but is stored as a BLS food, with
            // source 0 and its area there.
            QCOMPARE(w.tagesliste().eintraege.back().Quelle, 0);
            QCOMPARE(w.tagesliste().eintraege.back().Bereich, 1);
            kind<QLineEdit>(w, "Gewicht")->setText(QStringLiteral("69,5"));
            kind<QPushButton>(w, "Speichern")->click();
            QCOMPARE(u.texte(), std::vector<std::string>{});
            QVERIFY(!w.geaendert());
            gespeichert = namen(w.tagesliste());
            // The real save puts the new record numbers into the entries on the screen. Without
            // them, a later deletion could not name the record to remove.
            for (const auto& e : w.tagesliste().eintraege) QVERIFY(e.SatzNr > 0);
        }
        // A new screen has only the files to read from, so equal names and the weight prove that
        // the day was really written.
        Nahrung_Auswahl w;
        QCOMPARE(namen(w.tagesliste()), gespeichert);
        QCOMPARE(kind<QLineEdit>(w, "Gewicht")->text(), QStringLiteral("69,5"));
        QVERIFY(u.texte().empty());
    }

    void tagesgewichtGrenzen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("richtung");
        QTest::addColumn<QString>("ergebnis");
        // Direction 0 stands for leaving the field, which keeps the weight between 8 and 220. The
        // steps change it by 0.1 but stop at 20 at the lower end, so "20,0" goes to "20" and not
        // to 19,9. A value that is replaced by a limit appears without decimals, while "220,0"
        // stays as written because the step up is not taken.
        QTest::newRow("leave above 220") << "230" << 0 << "220";
        QTest::newRow("leave below 8") << "7,9" << 0 << "8";
        QTest::newRow("leave inside") << "72,5" << 0 << "72,5";
        QTest::newRow("step up") << "72,5" << 1 << "72,6";
        QTest::newRow("step down below 20") << "20,0" << -1 << "20";
        QTest::newRow("step up above 220") << "220,0" << 1 << "220,0";
    }
    void tagesgewichtGrenzen() {
        QFETCH(QString, text);
        QFETCH(int, richtung);
        QFETCH(QString, ergebnis);
        const std::string t = text.toStdString();
        const std::string r =
            richtung == 0 ? logik::TagesgewichtNachVerlassen(t) : logik::TagesgewichtSchritt(t, richtung);
        QCOMPARE(QString::fromStdString(r), ergebnis);
    }
};

// Supplies main with the application object that the widgets need. The moc output has to be
// included below, because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestNahrungAuswahl)
#include "test_nahrung_auswahl.moc"
