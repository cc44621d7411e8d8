// The day-notes screen and dialog over a note store held in memory.
#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "data/datendatei.h"
#include "data/katalog.h"
#include "data/tagebuch.h"
#include "platform/fakes.h"
#include "screens/bemerkungen.h"
#include "shell/befehle.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/zustand.h"

#include "hilfen.h"

namespace {

// Keeps the notes in a map keyed by day number, so that a test can seed them, look at what the
// screen wrote and make saving fail through kaputt.
class Ablage final : public logik::Bemerkungsablage {
public:
    std::string lesen(std::int32_t tag) override {
        // Looked up with find instead of operator[], so that reading a day without a note gives an
        // empty text and adds no entry to the map.
        auto it = notizen.find(tag);
        return it == notizen.end() ? "" : it->second;
    }
    void speichern(std::int32_t tag, const std::string& text) override {
        // Thrown before the map is touched, so a failed save leaves the day's earlier note in
        // place.
        if (kaputt) throw shell::Laufzeitfehler(61, "voll");
        notizen[tag] = text;
    }
    void loeschen(std::int32_t tag) override {
        // Counted separately because a deleted note stays in the map as an empty text and would
        // look the same as a saved empty one.
        ++geloescht;
        notizen[tag] = "";
    }
    std::map<std::int32_t, std::string> notizen;
    int geloescht = 0;
    bool kaputt = false;
};

// Stands in for the food selection screen: the day and the pending note come from plain fields,
// and the calls made by the screen and the dialog are recorded for the test to compare.
class Auswahl final : public screens::BemerkungsEmpfaenger {
public:
    std::string datum() const override { return datumText; }
    std::string bemerkung() const override { return ausstehend; }
    void bemerkungUebernehmen(const std::string& t) override { uebernommen = t; }
    void bemerkungGespeichert(const std::string& t) override { gespeichert.push_back(t); }
    void bemerkungZuruecksetzen() override { ++zurueckgesetzt; }
    void statuszeile(const std::string& t) override { status.push_back(t); }
    std::string datumText = "21.12.2026";
    std::string ausstehend = "heute";
    // Has no value until bemerkungUebernehmen is called, which tells "nothing handed over" apart
    // from "an empty text handed over".
    std::optional<std::string> uebernommen;
    std::vector<std::string> gespeichert;
    int zurueckgesetzt = 0;
    std::vector<std::string> status;
};

// A running day number, so HEUTE - 1 and HEUTE + 1 are the neighbouring days. It has to agree with
// the date the screen shows on opening and with datumText in Auswahl.
const std::int32_t HEUTE = db::Tageszahl(2026, 12, 21);

}  // namespace

class TestBemerkungen : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::TestPlattform> tp;
    Ablage ablage;

    static QPlainTextEdit* text(QWidget& w) { return w.findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    // A failed check returns from this helper alone: the test counts as failed, but the calling
    // function goes on after the call.
    static void klick(QWidget& w, const char* name) {
        // Searched by the common base class, so the concrete kind of button does not matter, only
        // its object name.
        auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    }

private slots:
    void init() {
        tp = std::make_unique<platform::TestPlattform>();
        shell::globalZuruecksetzen();
        // Assigning a new store resets the deletion counter and the failure switch along with the
        // notes.
        ablage = Ablage{};
        ablage.notizen = {{HEUTE, "heute"}, {HEUTE - 1, "gestern"}};
    }
    // Runs after a failed test as well. An Auswahl registered by a test was local to it and is
    // gone by now, so the global pointers must be cleared before the next test starts.
    void cleanup() {
        logik::setzeBemerkungen(nullptr);
        screens::setzeNahrungsauswahl(nullptr);
        shell::globalZuruecksetzen();
        tp.reset();
    }

    void zeigtDieBemerkungVonHeute() {
        screens::Bemerkungen s(&ablage);
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("MaskedEdit1"))->text(),
                 QStringLiteral("21.12.2026"));
        QCOMPARE(text(s)->toPlainText(), QStringLiteral("heute"));
        // Filling the editor from the store must not count as a change, or turning to another day
        // would ask about a note nobody edited.
        QVERIFY(!s.geaendert());
        QCOMPARE(screens::Bemerkungen::offen(), &s);
    }

    void gespeichertUndWiederGelesen() {
        screens::Bemerkungen s(&ablage);
        text(s)->setPlainText(QStringLiteral("Zeile 1\nÄpfel"));
        QVERIFY(s.geaendert());
        klick(s, "Speichern");
        QVERIFY(!s.geaendert());
        QCOMPARE(ablage.notizen[HEUTE], std::string("Zeile 1\nÄpfel"));
        // The step to the day before replaces the editor's content, so the text compared after
        // stepping forward again can only come from the store. Nothing is unsaved here, so no
        // question may appear; the last check covers that.
        klick(s, "SpinButton1_Runter");
        QCOMPARE(text(s)->toPlainText(), QStringLiteral("gestern"));
        klick(s, "SpinButton1_Hoch");
        QCOMPARE(text(s)->toPlainText(), QStringLiteral("Zeile 1\nÄpfel"));
        QVERIFY(tp->meldung.meldungen.empty());
    }

    // Changing the day with an unsaved note asks question 1: No discards, Yes saves first.
    void tagwechselFragtNachDemSpeichern() {
        screens::Bemerkungen s(&ablage);
        text(s)->setPlainText(QStringLiteral("neu"));
        // The answer has to be ready before the click, because the question is put and answered
        // within it.
        tp->meldung.antworten = {platform::ID_NEIN};
        klick(s, "SpinButton1_Hoch");
        QCOMPARE(tp->meldung.meldungen.back().text,
                 std::string("Bemerkung:\nDaten wurden geändert, wollen Sie speichern?"));
        QCOMPARE(ablage.notizen[HEUTE], std::string("heute"));
        // The store has no entry for the following day, which reads as an empty text.
        QCOMPARE(text(s)->toPlainText(), QString());
        QCOMPARE(s.tag(), HEUTE + 1);
        text(s)->setPlainText(QStringLiteral("morgen"));
        tp->meldung.antworten = {platform::ID_JA};
        klick(s, "SpinButton1_Runter");
        // Yes saves under the day being left, HEUTE + 1, and not under the day the screen turns
        // to.
        QCOMPARE(ablage.notizen[HEUTE + 1], std::string("morgen"));
        QCOMPARE(text(s)->toPlainText(), QStringLiteral("heute"));
    }

    // Leaving the date field on the same date keeps what is being typed.
    void datumsfeldVerlassenOhneWechselBehaeltDenText() {
        screens::Bemerkungen s(&ablage);
        text(s)->setPlainText(QStringLiteral("getippt"));
        auto* datum = s.findChild<QLineEdit*>(QStringLiteral("MaskedEdit1"));
        // The event is sent by hand, so the test does not depend on the window really having the
        // keyboard focus.
        QFocusEvent aus(QEvent::FocusOut);
        QApplication::sendEvent(datum, &aus);
        QCOMPARE(text(s)->toPlainText(), QStringLiteral("getippt"));
        // There is no 30 February, so leaving the field brings the message, and the day and the
        // typed text have to stay.
        datum->setText(QStringLiteral("30.02.2026"));
        QApplication::sendEvent(datum, &aus);
        QCOMPARE(tp->meldung.meldungen.back().text,
                 std::string("Dieses Datum kann vom Programm nicht verwaltet werden!"));
        QCOMPARE(text(s)->toPlainText(), QStringLiteral("getippt"));
    }

    void loeschen() {
        Auswahl auswahl;
        screens::setzeNahrungsauswahl(&auswahl);
        screens::Bemerkungen s(&ablage);
        text(s)->clear();
        klick(s, "Loeschen");  // an empty text changes nothing stored
        QCOMPARE(ablage.geloescht, 0);
        QCOMPARE(ablage.notizen[HEUTE], std::string("heute"));
        // With text in the editor the same button does delete, and because the day is also the one
        // in auswahl, the pending note there is reset once.
        text(s)->setPlainText(QStringLiteral("heute"));
        klick(s, "Loeschen");
        QCOMPARE(ablage.geloescht, 1);
        QCOMPARE(ablage.notizen[HEUTE], std::string());
        QCOMPARE(text(s)->toPlainText(), QString());
        QCOMPARE(auswahl.zurueckgesetzt, 1);
        klick(s, "SpinButton1_Runter");
        text(s)->setPlainText(QStringLiteral("gestern"));
        auswahl.datumText = "21.12.2026";
        klick(s, "Loeschen");
        QCOMPARE(auswahl.zurueckgesetzt, 1);  // another day than the food selection screen's
    }

    // A failed save is reported as a message, while the text and its changed mark stay, so the
    // user can try again.
    void fehlgeschlagenesSpeichernBehaeltTextUndFlag() {
        screens::Bemerkungen s(&ablage);
        text(s)->setPlainText(QStringLiteral("neu"));
        ablage.kaputt = true;
        klick(s, "Speichern");
        QVERIFY(s.geaendert());
        QCOMPARE(text(s)->toPlainText(), QStringLiteral("neu"));
        QVERIFY(tp->meldung.meldungen.back().text.starts_with("Es ist ein unerwarteter Fehler aufgetreten."));
    }

    void schliessenFragtUndSpeichert() {
        auto* s = new screens::Bemerkungen(&ablage);
        text(*s)->setPlainText(QStringLiteral("zum Schluss"));
        ablage.kaputt = true;
        tp->meldung.antworten = {platform::ID_JA};
        QVERIFY(!s->close());  // the failed save keeps the screen and its text
        QCOMPARE(text(*s)->toPlainText(), QStringLiteral("zum Schluss"));
        ablage.kaputt = false;
        // The text is still unsaved after the first attempt, so the second close asks again and
        // needs an answer of its own.
        tp->meldung.antworten = {platform::ID_JA};
        QVERIFY(s->close());
        QCOMPARE(ablage.notizen[HEUTE], std::string("zum Schluss"));
        // Deleted directly and not through the event loop, so the next check already sees that no
        // screen is registered as open.
        delete s;
        QCOMPARE(screens::Bemerkungen::offen(), nullptr);
    }

    // Ending the program asks for the screen's unsaved note as for every other unsaved entry.
    void beendenFragtNachDerUngespeichertenBemerkung() {
        // The menu command creates the screen itself, so the store cannot be passed to a
        // constructor and is registered globally.
        logik::setzeBemerkungen(&ablage);
        screens::Hauptfenster fenster;
        // Declared after the main window and therefore destroyed before it, also when a failed
        // check leaves the function early.
        UnterfensterZuerst aufraeumen{fenster};
        shell::anmelden(fenster);
        screens::befehleAnmelden(fenster);
        fenster.aktion("mnu_bemerk")->trigger();
        QVERIFY(screens::Bemerkungen::offen());
        text(*screens::Bemerkungen::offen())->setPlainText(QStringLiteral("vor dem Beenden"));
        tp->meldung.antworten = {platform::ID_JA};
        QVERIFY(fenster.screensSchliessen(shell::BEI_BEENDEN_SCHLIESSEN));
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        QCOMPARE(tp->meldung.meldungen[0].text,
                 std::string("Bemerkung:\nDaten wurden geändert, wollen Sie speichern?"));
        QCOMPARE(ablage.notizen[HEUTE], std::string("vor dem Beenden"));
    }

    // A note stored on the screen for the food selection screen's day becomes that day's pending
    // note, which the day's save would otherwise write back over it.
    void gespeicherteBemerkungGehtAnDieNahrungsmittelauswahl() {
        Auswahl auswahl;
        screens::setzeNahrungsauswahl(&auswahl);
        screens::Bemerkungen s(&ablage);
        text(s)->setPlainText(QStringLiteral("Kopfweh"));
        klick(s, "Speichern");
        text(s)->setPlainText(QStringLiteral("Kopfweh, früh ins Bett"));
        tp->meldung.antworten = {platform::ID_JA};
        klick(s, "SpinButton1_Runter");  // saved on the question before the day changes
        text(s)->setPlainText(QStringLiteral("gestern anders"));
        klick(s, "Speichern");           // another day than the food selection screen's
        QCOMPARE(auswahl.gespeichert, (std::vector<std::string>{"Kopfweh", "Kopfweh, früh ins Bett"}));
        // Saving on the screen reports through bemerkungGespeichert; bemerkungUebernehmen is the
        // dialog's way and must stay unused here.
        QVERIFY(!auswahl.uebernommen);
    }

    // The dialog starts with the open screen's unsaved text of the same day, else with the food
    // selection screen's pending note, and hands its text to that screen.
    void dialogUebergibtDenText() {
        Auswahl auswahl;
        {
            screens::Bemerkungen_Dialog d(auswahl);
            // No notes screen is open yet, so the text comes from the pending note in auswahl.
            QCOMPARE(d.text(), QStringLiteral("heute"));
            QCOMPARE(auswahl.status, std::vector<std::string>{"Bitte geben Sie hier Ihren Text ein."});
            text(d)->setPlainText(QStringLiteral("für den Tag"));
            klick(d, "OK");
        }
        QCOMPARE(auswahl.uebernommen, std::optional<std::string>("für den Tag"));
        QCOMPARE(auswahl.status.back(), std::string());
        // OK hands the text to the receiver only; the store keeps its old note until the day
        // itself is saved.
        QCOMPARE(ablage.notizen[HEUTE], std::string("heute"));

        screens::Bemerkungen s(&ablage);
        text(s)->setPlainText(QStringLiteral("ungespeichert"));
        {
            screens::Bemerkungen_Dialog d(auswahl);
            QCOMPARE(d.text(), QStringLiteral("ungespeichert"));
            klick(d, "Abbrechen");
        }
        // Still the text from the first dialog: cancelling handed nothing over.
        QCOMPARE(auswahl.uebernommen, std::optional<std::string>("für den Tag"));
        klick(s, "Speichern");
        auswahl.ausstehend = "mit OK übernommen";
        {
            screens::Bemerkungen_Dialog d(auswahl);  // the screen's saved text is older
            QCOMPARE(d.text(), QStringLiteral("mit OK übernommen"));
        }
        // The screen is still open on the 21st, but the dialog now works for the 20th, so the
        // screen's text must not be used.
        auswahl.datumText = "20.12.2026";
        auswahl.ausstehend = "mit OK übernommen, noch nicht gespeichert";
        screens::Bemerkungen_Dialog gestern(auswahl);
        QCOMPARE(gestern.text(), QStringLiteral("mit OK übernommen, noch nicht gespeichert"));
    }

    // Through the diary of a new data file in a copy of the build's program directory.
    void notizImTagebuchGespeichertUndGelesen() {
        if (!stageMitDaten()) QSKIP("the build has no program directory");
        QTemporaryDir dir;
        const std::string fod = karlsDatendatei(dir);
        QVERIFY(!fod.empty());
        {
            // Built without a store of its own, so the note goes through the program's diary. Each
            // block opens a new screen, which has to read what the one before it wrote.
            screens::Bemerkungen s;
            QCOMPARE(text(s)->toPlainText(), QString());
            text(s)->setPlainText(QStringLiteral("Kopfweh, früh ins Bett"));
            klick(s, "Speichern");
            QVERIFY(!s.geaendert());
        }
        {
            screens::Bemerkungen s;
            QCOMPARE(text(s)->toPlainText(), QStringLiteral("Kopfweh, früh ins Bett"));
            klick(s, "Loeschen");
        }
        screens::Bemerkungen s;
        QCOMPARE(text(s)->toPlainText(), QString());
        // The description may be evaluated even when the check passes, so the first message is
        // only touched if there is one.
        QVERIFY2(tp->meldung.meldungen.empty(),
                 tp->meldung.meldungen.empty() ? "" : tp->meldung.meldungen[0].text.c_str());
        shell::setzeIniDatei(std::nullopt);
    }
};

QTEST_MAIN(TestBemerkungen)
#include "test_bemerkungen.moc"
