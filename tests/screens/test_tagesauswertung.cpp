// The day evaluation screen over a day table held in memory, and the menu command that opens it.
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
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
#include "nutrition/sollwerte.h"
#include "platform/fakes.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/tagesauswertung.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/zustand.h"

#include "hilfen.h"

namespace {

// Answers the screen's reads from a map keyed by day number. A day missing from the map gives
// nullopt, which is how the screen learns that there is no record. With kaputt set, every read
// throws instead, even for a day that is present. The counter goes up before either outcome, so
// failed reads count too.
class Tage final : public logik::Tagessummen {
public:
    std::optional<lib::Stoffwerte> lesen(std::int32_t tag) override {
        ++gelesen;
        if (kaputt) throw shell::Laufzeitfehler(29, "Lesefehler");
        auto it = tage.find(tag);
        if (it == tage.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::int32_t, lib::Stoffwerte> tage;
    int gelesen = 0;
    bool kaputt = false;
};

// Has to equal the day the screen opens on, which titelUndDatum checks as 21.12.2026. The only
// record is filed under this key, so with another day the picks would find no entry.
const std::int32_t HEUTE = db::Tageszahl(2026, 12, 21);

}  // namespace

class TestTagesauswertung : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::TestPlattform> tp;
    // One object serves all slots, and init() resets the map and kaputt but leaves gelesen
    // running. The count of 4 in balkenUndMengen holds because only titelUndDatum runs ahead of
    // it, and that slot picks no nutrient.
    Tage tage;

    // Picks a nutrient as a user would: the group button fills List4, then the entry with exactly
    // this name is activated. The signal is emitted directly, so the screen need not be visible
    // and the row need not be scrolled into view. A failed QVERIFY2 returns from this helper only;
    // the calling slot carries on.
    void klicke(screens::Tagesauswertung& s, const char* gruppe, const QString& name) {
        s.findChild<QPushButton*>(QString::fromLatin1(gruppe))->click();
        auto* liste = s.findChild<QListWidget*>(QStringLiteral("List4"));
        const auto treffer = liste->findItems(name, Qt::MatchExactly);
        QVERIFY2(treffer.size() == 1, qPrintable(name));
        emit liste->itemClicked(treffer.front());
    }
    static QString text(screens::Tagesauswertung& s, const QString& name) {
        return s.findChild<QLabel*>(name)->text();
    }

private slots:
    void init() {
        tp = std::make_unique<platform::TestPlattform>();
        // Comes before the name is set, because the reset would wipe it.
        shell::globalZuruecksetzen();
        shell::global().person.Name = "Karl Muster";
        auto& soll = lib::AktuelleSollwerte().Sollwert;
        // With a recommendation of 100 the percentage equals the amount, so 150 mg of magnesium is
        // 150 % without further arithmetic.
        soll.fill(100);
        soll[11] = 0;  // sodium without a recommendation
        lib::Stoffwerte heute{};
        // Nutrient numbers start at 1 and index the array directly. Each amount equals its own
        // number, so an amount on the screen shows which nutrient was read: "7 g" can only come
        // from number 7.
        for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) heute[static_cast<std::size_t>(n)] = n;
        // The half checks the rounding: the panel has to show "1234 mg", not 1235.
        heute[9] = 1234.5;
        heute[10] = 150;
        heute[11] = 5;
        heute[12] = 40000;
        tage.tage = {{HEUTE, heute}};
        tage.kaputt = false;
    }
    // The recommendations and the global state are shared by the whole process and outlive a slot,
    // so both are put back here.
    void cleanup() {
        shell::globalZuruecksetzen();
        lib::AktuelleSollwerte() = {};
        tp.reset();
    }

    // titel(true) gives the bare title, while the window itself adds the name of the person
    // loaded.
    void titelUndDatum() {
        screens::Tagesauswertung s(&tage);
        QCOMPARE(s.windowTitle(), QStringLiteral("Tagesauswertung für Karl Muster"));
        QCOMPARE(screens::Tagesauswertung::titel(true), QStringLiteral("Tagesauswertung"));
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("Datum"))->text(), QStringLiteral("21.12.2026"));
        s.findChild<QPushButton*>(QStringLiteral("Spurenelemente"))->click();
        QCOMPARE(text(s, QStringLiteral("Listentitel")), QStringLiteral("Spurenelemente"));
        QCOMPARE(s.findChild<QListWidget*>(QStringLiteral("List4"))->count(), 6);
    }

    // Amount texts and bar values of the day, through the nutrition layer's rules.
    void balkenUndMengen() {
        screens::Tagesauswertung s(&tage);
        klicke(s, "Mineralstoffe", QStringLiteral("Calcium"));    // 1234.5 mg of 100
        klicke(s, "Mineralstoffe", QStringLiteral("Magnesium"));  // 150 %
        klicke(s, "Mineralstoffe", QStringLiteral("Natrium"));    // recommendation 0: 400 %
        klicke(s, "Mineralstoffe", QStringLiteral("Kalium"));     // above 32000
        QCOMPARE(text(s, QStringLiteral("Menge0")), QStringLiteral("1234 mg"));
        QCOMPARE(text(s, QStringLiteral("Menge1")), QStringLiteral("150 mg"));
        QCOMPARE(text(s, QStringLiteral("Menge3")), QStringLiteral("k.A. mg"));
        // Bar height is not simply the percentage: 150 % is drawn at 135. Sodium (5 mg against a
        // recommendation of 0) and potassium (40000 mg against 100) both end at 190.
        QCOMPARE(s.grafik().balken[1].wert, 135.0);
        QCOMPARE(s.grafik().balken[2].wert, 190.0);
        QCOMPARE(s.grafik().balken[3].wert, 190.0);
        QCOMPARE(text(s, QStringLiteral("Legende3")), QStringLiteral("Kalium"));
        // Only potassium raises a message. The zero recommendation of sodium and the more than
        // twelvefold calcium pass silently.
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        QVERIFY(tp->meldung.meldungen[0].text.starts_with("Für den Inhaltsstoff \"Kalium\" ist ein Wert"));
        // Four picks make four reads, so each pick fetches the day once.
        QCOMPARE(tage.gelesen, 4);
        s.resize(700, 500);
        // grab() renders the widget into a pixmap, which runs the paint code without showing a
        // window.
        QVERIFY(!s.grab().isNull());  // the chart paints at any size
    }

    // Amount and legend panels are as wide as each other whatever they hold, and a four-digit amount
    // keeps a margin to its frame.
    void panelsGleichBreit() {
        screens::Tagesauswertung s(&tage);
        klicke(s, "Mineralstoffe", QStringLiteral("Calcium"));
        klicke(s, "Mineralstoffe", QStringLiteral("Magnesium"));
        // The smallest size is where panels would first be squeezed to different widths by their
        // contents.
        s.resize(s.minimumSizeHint());
        // The screen is never shown here, so the layout has to be applied by hand; otherwise
        // width() would report stale geometry.
        s.layout()->activate();
        auto breite = [&s](const QString& name) { return s.findChild<QLabel*>(name)->width(); };
        // Only panels 0 and 1 hold text. Comparing the others with panel 0 therefore sets empty
        // panels against a filled one.
        for (int i = 1; i < 8; ++i) {
            QCOMPARE(breite(QStringLiteral("Menge%1").arg(i)), breite(QStringLiteral("Menge0")));
            QCOMPARE(breite(QStringLiteral("Legende%1").arg(i)), breite(QStringLiteral("Legende0")));
        }
        const QFontMetrics m(s.findChild<QLabel*>(QStringLiteral("Menge0"))->font());
        QVERIFY(breite(QStringLiteral("Menge0")) >= m.horizontalAdvance(QStringLiteral("1234 mg")) + 12);
    }

    // The longest names stay whole in their legend panels, at the screen's smallest size.
    void langeNamenPassenInDieLegende() {
        screens::Tagesauswertung s(&tage);
        klicke(s, "Wasserloesliche_Vitamine", QStringLiteral("Vitamin C (Ascorbinsäure)"));
        klicke(s, "Wasserloesliche_Vitamine", QStringLiteral("Vitamin B12 (Cobalamin)"));
        klicke(s, "Wasserloesliche_Vitamine", QStringLiteral("Niacin (Nikotinsäure)"));
        klicke(s, "Fettloesliche_Vitamine", QStringLiteral("Vitamin K (Phyllochinon)"));
        s.resize(s.minimumSizeHint());
        s.show();
        // Label geometry is only final once the window has been laid out and exposed, so the check
        // waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        for (int i = 0; i < 4; ++i) {
            // The helper returns an empty string when the label fits; otherwise its text becomes
            // the failure message.
            const QString fehlt = nichtGanzSichtbar(s.findChild<QLabel*>(QStringLiteral("Legende%1").arg(i)));
            QVERIFY2(fehlt.isEmpty(), qPrintable(fehlt));
        }
    }

    // The chart has eight places that are filled in turn and then overwritten from the start. Five
    // minerals and three trace elements fill places 0 to 7, with Jod in the last. The ninth pick
    // lands in place 0, the tenth in place 1 and the eleventh in place 2, while the other bars
    // stay where they are.
    void neunterBalkenErsetztDenErsten() {
        screens::Tagesauswertung s(&tage);
        for (const char* n : {"Calcium", "Magnesium", "Natrium", "Kalium", "Phosphor"})
            klicke(s, "Mineralstoffe", QString::fromUtf8(n));
        for (const char* n : {"Eisen", "Fluor", "Jod"}) klicke(s, "Spurenelemente", QString::fromUtf8(n));
        QCOMPARE(text(s, QStringLiteral("Legende7")), QStringLiteral("Jod"));
        klicke(s, "Sonstige_Inhaltsstoffe", QStringLiteral("mehrfach ungesättigte Fettsäuren"));
        // The legend uses a shorter name than the list entry that was clicked.
        QCOMPARE(text(s, QStringLiteral("Legende0")), QStringLiteral("m. u. Fettsäuren"));
        QCOMPARE(text(s, QStringLiteral("Menge0")), QStringLiteral("7 g"));
        QCOMPARE(text(s, QStringLiteral("Legende1")), QStringLiteral("Magnesium"));
        klicke(s, "Spurenelemente", QStringLiteral("Zink"));
        QCOMPARE(text(s, QStringLiteral("Legende1")), QStringLiteral("Zink"));
        // After the wrap, zaehler is the next place to be written and no longer the number of
        // bars; voll records that all eight are in use.
        QCOMPARE(s.grafik().zaehler, 2);
        QVERIFY(s.grafik().voll);
        auto* liste = s.findChild<QListWidget*>(QStringLiteral("List4"));
        // The list still shows the trace elements from the last pick, with Eisen in row 0. The
        // Return key has to add the current row just as a click does.
        liste->setCurrentRow(0);
        QTest::keyClick(liste, Qt::Key_Return);
        QCOMPARE(text(s, QStringLiteral("Legende2")), QStringLiteral("Eisen"));
    }

    // A missing day is not an error: the bar keeps its legend and the status line explains the
    // empty amount. A failed read, by contrast, removes the bar.
    void tagOhneEintragZeigtStatustext() {
        tage.tage.clear();
        screens::Tagesauswertung s(&tage);
        klicke(s, "Mineralstoffe", QStringLiteral("Calcium"));
        QCOMPARE(text(s, QStringLiteral("Statuszeile")),
                 QStringLiteral("Kein Eintrag für diesen Tag vorhanden!"));
        QCOMPARE(text(s, QStringLiteral("Legende0")), QStringLiteral("Calcium"));
        QCOMPARE(text(s, QStringLiteral("Menge0")), QString());
    }

    // The spin button moves the date and recomputes every bar; a day without a record clears the
    // amounts but keeps the legends.
    void datumWechselnRechnetNeu() {
        screens::Tagesauswertung s(&tage);
        klicke(s, "Mineralstoffe", QStringLiteral("Calcium"));
        s.findChild<QToolButton*>(QStringLiteral("SpinButton1_Runter"))->click();
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("Datum"))->text(), QStringLiteral("20.12.2026"));
        QCOMPARE(text(s, QStringLiteral("Statuszeile")),
                 QStringLiteral("Kein Eintrag für diesen Tag vorhanden!"));
        QCOMPARE(text(s, QStringLiteral("Legende0")), QStringLiteral("Calcium"));
        QCOMPARE(text(s, QStringLiteral("Menge0")), QString());
        // Going back to the day with the record has to clear the status text as well as restore
        // the amount.
        s.findChild<QToolButton*>(QStringLiteral("SpinButton1_Hoch"))->click();
        QCOMPARE(text(s, QStringLiteral("Statuszeile")), QString());
        QCOMPARE(text(s, QStringLiteral("Menge0")), QStringLiteral("1234 mg"));
    }

    void ungueltigesDatumZeigtFehler19() {
        screens::Tagesauswertung s(&tage);
        auto* datum = s.findChild<QLineEdit*>(QStringLiteral("Datum"));
        // April has 30 days, so this date has the right form but does not exist.
        datum->setText(QStringLiteral("31.04.2026"));
        // The date is checked when the field loses focus. The event is sent directly because the
        // hidden window has no real focus to lose.
        QFocusEvent aus(QEvent::FocusOut);
        QApplication::sendEvent(datum, &aus);
        QCOMPARE(tp->meldung.meldungen.back().text,
                 std::string("Dieses Datum kann vom Programm nicht verwaltet werden!"));
        QCOMPARE(tp->meldung.meldungen.back().stil, int(platform::MB_INFORMATION));
        // While the date is invalid, a pick repeats the message and adds no bar, so zaehler stays
        // 0.
        klicke(s, "Mineralstoffe", QStringLiteral("Calcium"));
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{2});
        QCOMPARE(s.grafik().zaehler, 0);
    }

    // A failed read takes the bar back and reports through the failure path.
    void lesefehlerNimmtDenBalkenZurueck() {
        screens::Tagesauswertung s(&tage);
        klicke(s, "Mineralstoffe", QStringLiteral("Calcium"));
        // Set only after the first pick, so Calcium keeps place 0 and the failure hits place 1.
        // That place has to be free again afterwards, with zaehler back at 1.
        tage.kaputt = true;
        klicke(s, "Mineralstoffe", QStringLiteral("Kalium"));
        QCOMPARE(s.grafik().zaehler, 1);
        QCOMPARE(text(s, QStringLiteral("Legende1")), QString());
        QVERIFY(tp->meldung.meldungen.back().text.starts_with("Es ist ein unerwarteter Fehler aufgetreten."));
    }

    void standardLegende() {
        QTemporaryDir dir;
        const QString fod = dir.filePath(QStringLiteral("p.fod"));
        shell::global().Dateipfad = fod.toStdString();
        screens::Tagesauswertung s(&tage);
        s.findChild<QPushButton*>(QStringLiteral("Standard"))->click();
        // The file does not exist yet, so there is no stored legend to load.
        QCOMPARE(tp->meldung.meldungen.back().text, std::string("Es ist keine Standardvorgabe gespeichert."));
        QFile f(fod);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each key is the place of a bar. The empty entry 1 keeps its place, so the third name
        // still lands in place 2 and zaehler ends at 3. Names are stored in their short legend
        // form and have to be matched back to the nutrient, here number 7 with "7 g".
        f.write("[Standard-Legende]\n0=Calcium\n1=\n2=m. u. Fettsäuren\n");
        // Closing flushes the text to disk before the screen reads the file by its path.
        f.close();
        s.findChild<QPushButton*>(QStringLiteral("Standard"))->click();
        QCOMPARE(text(s, QStringLiteral("Legende0")), QStringLiteral("Calcium"));
        QCOMPARE(text(s, QStringLiteral("Legende2")), QStringLiteral("m. u. Fettsäuren"));
        QCOMPARE(text(s, QStringLiteral("Menge2")), QStringLiteral("7 g"));
        QCOMPARE(s.grafik().zaehler, 3);
        s.findChild<QPushButton*>(QStringLiteral("Graph_neu"))->click();
        QCOMPARE(text(s, QStringLiteral("Legende0")), QString());
        QCOMPARE(s.grafik().zaehler, 0);
    }

    // "&Tag" twice opens one screen; closing it resets the open flag.
    void menueOeffnetEinmal() {
        screens::Hauptfenster f;
        shell::anmelden(f);
        screens::befehleAnmelden(f);
        f.aktion("mnu_tag")->trigger();
        f.aktion("mnu_tag")->trigger();
        QCOMPARE(f.arbeitsflaeche()->subWindowList().size(), 1);
        QVERIFY(shell::global().offen.offen(shell::Bildschirm::Tagesauswertung));
        f.arbeitsflaeche()->subWindowList().front()->close();
        // No event loop runs in this slot, so deletions queued by closing the window have to be
        // delivered by hand before the flag is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shell::global().offen.offen(shell::Bildschirm::Tagesauswertung));
    }

    // A day saved through the diary of a new data file in a copy of the build's program directory.
    void gespeicherterTagAusDerTagestabelle() {
        if (!stageMitDaten()) QSKIP("the build has no program directory");
        QTemporaryDir dir;
        const std::string fod = karlsDatendatei(dir);
        QVERIFY(!fod.empty());
        lib::TagebuchAnbinden();
        QVERIFY(kabeljauTagSpeichern("21.12.2026", "80"));
        // Nutrient 1 is energy. This replaces the 100 from init() so that the percentage is a
        // realistic one.
        lib::AktuelleSollwerte().Sollwert[1] = 1500;

        // Built without a day table of its own, so the record comes from the diary connected above
        // and not from the map.
        screens::Tagesauswertung s;
        klicke(s, "Sonstige_Inhaltsstoffe", QStringLiteral("Energie (Kalorien)"));
        // 200 g cod at 79 kcal per 100 g (BLS 4.0 T204100) against 1500 kcal.
        QCOMPARE(text(s, QStringLiteral("Menge0")), QStringLiteral("158 kcal"));
        // 158 of 1500 kcal is 158 * 100 / 1500 = 158 / 15, about 10.5 %. At this height the bar
        // equals the percentage.
        QCOMPARE(s.grafik().balken[0].wert, 158.0 / 15);
        s.findChild<QToolButton*>(QStringLiteral("SpinButton1_Runter"))->click();
        QCOMPARE(text(s, QStringLiteral("Statuszeile")),
                 QStringLiteral("Kein Eintrag für diesen Tag vorhanden!"));
        // The condition inside the message keeps it from indexing an empty list, since the macro
        // may evaluate its text even when the check passes.
        QVERIFY2(tp->meldung.meldungen.empty(),
                 tp->meldung.meldungen.empty() ? "" : tp->meldung.meldungen[0].text.c_str());
        // The day table and the ini path are set process-wide, so both are released at the end.
        db::SetzeTagessummen(nullptr);
        shell::setzeIniDatei(std::nullopt);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTagesauswertung)
#include "test_tagesauswertung.moc"
