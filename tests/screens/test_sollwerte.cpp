// The recommended-values screen, the adjustment dialog, the standard-values screen and the calorie
// automatic's result screen, over a small reference table and a temporary personal data file.
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "data/datendatei.h"
#include "data/katalog.h"
#include "data/tagebuch.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tabellen.h"
#include "nutrition/tagesauswertung.h"
#include "platform/fakes.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/kalorienautomatik.h"
#include "screens/sollwert_anpassung.h"
#include "screens/sollwerte.h"
#include "screens/standardwerte.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/zustand.h"

#include "hilfen.h"

namespace {

// Reference values of a man aged 25 to 49 (group 8) with the fields "F8M" or the shared "F8".
class Referenz final : public lib::Referenztabelle {
public:
    // A lookup succeeds for a known key in either of the two columns, and both give the same
    // value: "Kalorien" with "F8M" or "F8" yields "2400". Another column or an unknown key yields
    // nullopt, so a wrong age group would show up as missing values.
    std::optional<std::string> feld(const std::string& schluessel, const std::string& feldname) override {
        auto it = werte.find(schluessel);
        if (it == werte.end()) return std::nullopt;
        if (feldname == "F8M" || feldname == "F8") return it->second;
        return std::nullopt;
    }
    // The numbers are text with a decimal point, as the table delivers them. Several are not
    // amounts but factors: "Fett" and "Kohle" are percentages of the energy, "FP" is a share of
    // the fat, "Ballast" is counted per 1000 kcal and "Brotein" is the divisor that turns
    // carbohydrates into bread units.
    std::map<std::string, std::string> werte{
        {"Kalorien", "2400"}, {"Protein", "60"}, {"Fett", "30"},      {"Kohle", "55"},
        {"FP", "0.3"},        {"Wasser", "35"},  {"Ballast", "12.5"}, {"Brotein", "12"},
        {"Calcium", "1000"},  {"Selen", "30"},   {"Kupfer", "1"},     {"Kupfer - oberer Wert", "1.5"},
        {"Purin", "500"}};
};

// Hands out a way to open the table rather than the table itself. A call creates a new one that
// belongs to the caller, so a screen may open and drop it as often as it likes.
screens::ReferenzOeffnen referenz() {
    return [] { return std::unique_ptr<lib::Referenztabelle>(new Referenz); };
}

// Puts the five choices into an array so that one comparison covers them all. The order is fat,
// carbohydrates, fibre, FP, bread units.
std::array<bool, 5> boxen(const lib::Anpassung& a) { return {a.fett, a.kohle, a.ballast, a.fp, a.brotein}; }

// Sends the focus event straight to the field, which needs neither a visible window nor real
// focus. The field's check has finished when this returns, so messages and text can be compared at
// once.
void verlassen(QWidget* w) {
    QFocusEvent aus(QEvent::FocusOut);
    QApplication::sendEvent(w, &aus);
}

// Searches by object name, not by caption; an unknown name gives a null pointer.
QPushButton* knopf(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

}  // namespace

// The screens work on global state: the current values in lib::AktuelleSollwerte(), the person and
// settings in shell::global() and the data file named by fod. init() fills all of it before each
// test and before each data row, and the message boxes end up in the test platform's list instead
// of on the screen. The tests press buttons by object name and then compare three places: the
// fields, the values in memory and the keys in the file.
class TestSollwerte : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::TestPlattform> tp;
    // Replaced by init(), which also deletes the directory of the test before.
    std::unique_ptr<QTemporaryDir> dir;
    std::string fod;

    // Reads from the file and not from memory, so a value that was merely taken over into Sollwert
    // cannot pass for a saved one.
    std::string lies(const char* schluessel) {
        std::string w;
        shell::ReadProfileString("Sollwerte", schluessel, "", w, fod);
        return w;
    }

private slots:
    // The reset has to come before the path and the person are entered, or it would wipe them
    // again.
    void init() {
        tp = std::make_unique<platform::TestPlattform>();
        dir = std::make_unique<QTemporaryDir>();
        shell::globalZuruecksetzen();
        auto& g = shell::global();
        fod = dir->filePath(QStringLiteral("person.fod")).toStdString();
        QFile f(QString::fromStdString(fod));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // No nutrient has a key yet, so a key found later was written by the test's own steps. The
        // file is closed before anything reads it, which puts the text on disk.
        f.write("[Sollwerte]\nAutomatik=0\n");
        f.close();
        g.Dateipfad = fod;
        g.person = {"Karl", "Muster", "Karl Muster", "15.06.1980", 80, 180, "1", "1"};
        Referenz r;
        // Fills the whole set from the reference table, so the two single values below must follow
        // it. They are set apart on purpose: calcium is 900 where the table says 1000, which tells
        // a current value from a reference value, and 0.5 shows the decimal comma.
        lib::AktuelleSollwerte() = lib::Standardwerte(8, 'M', "1", 80, r);
        lib::AktuelleSollwerte().Sollwert[9] = 900;
        lib::AktuelleSollwerte().Sollwert[10] = 0.5;
    }
    void cleanup() {
        // The shared values are cleared while the test platform still exists, and the next test
        // starts without them.
        shell::globalZuruecksetzen();
        lib::AktuelleSollwerte() = {};
        tp.reset();
    }

    void zeigtDieSollwerteMitTitel() {
        screens::Sollwerte s(referenz());
        QCOMPARE(s.windowTitle(), QStringLiteral("Tagesbedarf für Karl Muster"));
        QCOMPARE(s.feld(1)->text(), QStringLiteral("2400"));
        // Fat comes from the energy: 30 % of 2400 kcal is 720 kcal, divided by 9.1 kcal per gram
        // gives 79.12.
        QCOMPARE(s.feld(3)->text(), QStringLiteral("79,12"));
        QCOMPARE(s.feld(9)->text(), QStringLiteral("900"));
        // Field 18 is locked and blank at first even though the reference table has a value for
        // selenium.
        QVERIFY(!s.feld(18)->isEnabled());
        QCOMPARE(s.feld(18)->text(), QString());
    }

    // Every caption shows whole: the longest nutrient name included.
    void beschriftungenSindNichtAbgeschnitten() {
        screens::Sollwerte s(referenz());
        // The labels get their final widths from the layout when the window is shown, so measuring
        // earlier would compare sizes that do not count.
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        for (const QLabel* l : s.findChildren<QLabel*>()) {
            // Hidden labels are passed over because the layout gives them no room of their own.
            if (l->text().isEmpty() || !l->isVisible()) continue;
            // The frame takes its width on the left and on the right, hence twice.
            const int noetig = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth();
            QVERIFY2(l->width() >= noetig,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(l->text()).arg(l->width()).arg(noetig)));
        }
    }

    // An empty field or one above 32000 asks question 32 with the long name in capitals and gets back
    // the current value in the general number format.
    void ungueltigesFeldBekommtDenAltenWert_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zurueck");
        QTest::newRow("empty calcium") << 9 << QString() << "CALCIUM"
                                       << "900";
        // One above the limit, so this row would catch a comparison that is off by one. The old
        // value 0.5 comes back as "0,5", without padding to two decimals.
        QTest::newRow("too large magnesium") << 10 << "32001"
                                             << "MAGNESIUM"
                                             << "0,5";
        QTest::newRow("too large energy") << 1 << "40000"
                                          << "ENERGIE (KALORIEN)"
                                          << "2400";
    }
    void ungueltigesFeldBekommtDenAltenWert() {
        QFETCH(int, n);
        QFETCH(QString, eingabe);
        QFETCH(QString, name);
        QFETCH(QString, zurueck);
        screens::Sollwerte s(referenz());
        s.feld(n)->setText(eingabe);
        // The check hangs on leaving the field, not on changing its text.
        verlassen(s.feld(n));
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        QCOMPARE(
            QString::fromStdString(tp->meldung.meldungen[0].text),
            QStringLiteral(
                "Das Feld: %1 enthält einen nicht gültigen Wert,\nEs wird der alte Sollwert eingetragen.")
                .arg(name));
        QCOMPARE(s.feld(n)->text(), zurueck);
        verlassen(s.feld(2));  // a valid field asks nothing
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
    }

    void okSpeichertGeaenderteFelderUndSchliesst() {
        screens::Sollwerte s(referenz());
        // Typed with a comma, stored in the file with a point and kept in memory as the number
        // 1000.5.
        s.feld(9)->setText(QStringLiteral("1000,5"));
        knopf(&s, "Schliessen")->click();
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(lies("Calcium"), std::string("1000.5"));
        // Fat was not touched and gets no key, so saving is limited to changed fields.
        QCOMPARE(lies("Fett"), std::string());
        QCOMPARE(lib::AktuelleSollwerte().Sollwert[9], 1000.5);
        QVERIFY(tp->meldung.meldungen.empty());
    }

    void keineZahlZeigtFehler67UndBleibtOffen() {
        screens::Sollwerte s(referenz());
        // A lone comma is neither empty nor too large, but it is no number either, so it is caught
        // at closing.
        s.feld(12)->setText(QStringLiteral(","));
        knopf(&s, "Schliessen")->click();
        // A dialog that has not been finished reports Rejected as its result, which here stands
        // for "still open".
        QCOMPARE(s.result(), int(QDialog::Rejected));
        QCOMPARE(tp->meldung.meldungen.back().text,
                 std::string("Ein oder mehrere Felder wurden nicht korrekt eingegeben !"));
        QCOMPARE(lies("Kalium"), std::string());
    }

    // A new energy value: the dialog adjusts the dependent fields, the energy key is written and the
    // screen stays open; the next "&0K" saves the adjusted fields and closes.
    void neueEnergiePasstAbhaengigeWerteAn() {
        std::vector<screens::Sollwert_Anpassung::Anlass> gefragt;
        // The second argument takes the place of the adjustment dialog. It notes the occasion and
        // answers with all five boxes ticked, so no modal window blocks the test.
        screens::Sollwerte s(referenz(), [&](screens::Sollwert_Anpassung::Anlass a) {
            gefragt.push_back(a);
            return std::optional<lib::Anpassung>(lib::Anpassung{true, true, true, true, true});
        });
        s.feld(1)->setText(QStringLiteral("2000"));
        // setText() does not send textEdited, which Qt keeps for typing by the user, so the test
        // sends it by hand.
        emit s.feld(1)->textEdited(s.feld(1)->text());
        knopf(&s, "Schliessen")->click();
        QCOMPARE(gefragt, std::vector{screens::Sollwert_Anpassung::Anlass::Kalorien});
        QCOMPARE(s.result(), int(QDialog::Rejected));
        // The new energy is already in the file and in memory at this point, although the screen
        // stays open and the dependent fields are not saved yet.
        QCOMPARE(lies("Kalorien"), std::string("2000"));
        QCOMPARE(lib::AktuelleSollwerte().Sollwert[1], 2000.0);
        QCOMPARE(s.feld(3)->text(), QStringLiteral("65,93"));  // 30 % of 2000 kcal / 9.1
        // 55 % of 2000 kcal is 1100 kcal, at 4 kcal per gram 275 g.
        QCOMPARE(s.feld(4)->text(), QStringLiteral("275"));
        QCOMPARE(s.feld(6)->text(), QStringLiteral("30,00"));  // 25 g raised to 30 for adults
        // FP is 0.3 of the fat: 0.3 x 65.93 = 19.78. The bread units below are 275 g / 12 = 22.92.
        QCOMPARE(s.feld(7)->text(), QStringLiteral("19,78"));
        QCOMPARE(s.feld(36)->text(), QStringLiteral("22,92"));
        // The energy no longer differs from the stored value, so this click asks nothing and goes
        // straight on to saving.
        knopf(&s, "Schliessen")->click();
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(gefragt.size(), std::size_t{1});
        QCOMPARE(lies("Fett"), std::string("65.93"));
        QCOMPARE(lies("Brotein"), std::string("22.92"));
    }

    void kohlenhydrateBietenNurBroteinheiten() {
        screens::Sollwert_Anpassung k(screens::Sollwert_Anpassung::Anlass::Kohlenhydrate);
        // Bread units are the one value that depends on carbohydrates, so the other four choices
        // come back as false.
        QCOMPARE(boxen(k.wahl()), (std::array<bool, 5>{false, false, false, false, true}));
        screens::Sollwert_Anpassung alle(screens::Sollwert_Anpassung::Anlass::Kalorien);
        auto* fett = alle.findChild<QCheckBox*>(QStringLiteral("Fett"));
        // All boxes start ticked. Unticking fat also clears and locks FP, which is calculated from
        // the fat; the other three keep their ticks.
        fett->click();  // the dependent box follows
        QCOMPARE(boxen(alle.wahl()), (std::array<bool, 5>{false, true, true, false, true}));
        QVERIFY(!alle.findChild<QCheckBox*>(QStringLiteral("FP"))->isEnabled());
    }

    void dgeWerteFuellenDieFelderOhneZuSpeichern() {
        // Differs from the table's 60, so the field shows whether the button really fetched the
        // reference value, and the memory shows that it was not changed before closing.
        lib::AktuelleSollwerte().Sollwert[2] = 99;
        screens::Sollwerte s(referenz());
        knopf(&s, "DGE_Werte")->click();
        QCOMPARE(s.feld(2)->text(), QStringLiteral("60,00"));
        QCOMPARE(s.feld(18)->text(), QStringLiteral("30,00"));
        QCOMPARE(lib::AktuelleSollwerte().Sollwert[2], 99.0);
        knopf(&s, "Schliessen")->click();
        QCOMPARE(s.result(), int(QDialog::Accepted));
        // Builds "60.00" by replacing the comma at position 2: the file takes over the two
        // decimals of the field.
        QCOMPARE(lies("Protein"), std::string("60,00").replace(2, 1, "."));
        // Selenium goes into memory with the other values but gets no key in the file.
        QCOMPARE(lies("Selen"), std::string());
        QCOMPARE(lib::AktuelleSollwerte().Sollwert[18], 30.0);
    }

    void mitAutomatikZeigenFelderDerEnergieWerteNurPanels() {
        shell::global().vorgaben.Kalorienautomatik = true;
        screens::Sollwerte s(referenz());
        // The energy and the five values calculated from it, the same fields that change when a
        // new energy is entered. With the automatic on they are shown in labels and cannot be
        // typed over.
        for (int n : {1, 3, 4, 6, 7, 36}) {
            // Asks isHidden() because the screen itself is not shown here; isVisible() would be
            // false for each field and prove nothing.
            QVERIFY(s.feld(n)->isHidden());
            QVERIFY(!s.findChild<QLabel*>(QStringLiteral("Panel_%1").arg(n))->isHidden());
        }
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("Panel_1"))->text(), QStringLiteral("2400"));
        QVERIFY(!s.feld(2)->isHidden());
    }

    void standardwerteZeigenBereicheUndKilojoule() {
        Referenz r;
        const auto a = lib::Inhaltsstoffe(2, "1", 30, 80, &r);
        QVERIFY(a.has_value());
        screens::Standardwerte s(*a, "");
        QCOMPARE(s.windowTitle(), QStringLiteral("Tagesbedarf"));
        QCOMPARE(s.wert(1)->text(), QStringLiteral("3000 kcal"));
        // Place 0 repeats the energy in kilojoules: 3000 x 4.184 = 12552.
        QCOMPARE(s.wert(0)->text(), QStringLiteral("12552 kJ"));
        // Copper has a second table entry for its upper value, so the two are joined into a range;
        // the lower end has two decimals, the upper end appears as the table has it.
        QCOMPARE(s.wert(19)->text(), QStringLiteral("1,00 - 1,5 mg"));
        QCOMPARE(s.wert(37)->text(), QStringLiteral("500 mg"));
        // There is no label for number 18, so callers have to reckon with a null pointer.
        QVERIFY(s.wert(18) == nullptr);
        screens::Standardwerte mitName(*a, "Karl Muster");
        QCOMPARE(mitName.windowTitle(), QStringLiteral("Tagesbedarf für Karl Muster"));
        // Within the main window's first size, so on a 1280 x 800 screen.
        const QSize gross = mitName.sizeHint();
        QVERIFY2(gross.width() <= 1000 && gross.height() <= 640,
                 qPrintable(QStringLiteral("%1 x %2").arg(gross.width()).arg(gross.height())));
    }

    void standardwerteOhneReferenztabelle() {
        // A flag instead of a check inside the handler, so the test also fails when nothing is
        // thrown at all.
        bool gemeldet = false;
        try {
            screens::Standardwerte::Inhaltsstoffe(1, "1", 30, 80, "", nullptr,
                                                  [] { return std::unique_ptr<lib::Referenztabelle>(); });
        } catch (const shell::Laufzeitfehler& f) {
            // This number tells the caller that the user has already seen the message and that it
            // must not be shown a second time.
            gemeldet = f.nummer() == shell::AlreadyReported;
        }
        QVERIFY(gemeldet);
        QCOMPARE(tp->meldung.meldungen.back().text, std::string("Datenbank nicht vorhanden !"));
    }

    // The result screen's "&OK" adjusts the dependent values into Sollwert and their keys ("0" pattern)
    // only when the new value differs.
    void kalorienautomatikUebernimmtAbhaengigeWerte() {
        lib::KalAutomatikErgebnis e;
        e.ausgang = lib::KalAutomatikErgebnis::Ausgang::Neu;
        e.bisher = 2400;
        e.durchschnitt = 2000;
        e.neu = 2000;
        // The new energy is current before the screen opens; the dependent values are calculated
        // from it.
        lib::AktuelleSollwerte().Sollwert[1] = 2000;
        int gefragt = 0;
        auto fragen = [&](screens::Sollwert_Anpassung::Anlass) {
            ++gefragt;
            // Chooses fat and FP alone, which lets the test see that carbohydrates stay without a
            // key.
            return std::optional<lib::Anpassung>(lib::Anpassung{true, false, false, true, false});
        };
        {
            screens::Kalorienautomatik k(e, nullptr, referenz(), fragen);
            QCOMPARE(k.findChild<QLabel*>(QStringLiteral("Bisher"))->text(), QStringLiteral("2400"));
            QCOMPARE(k.findChild<QLabel*>(QStringLiteral("Neu"))->text(), QStringLiteral("2000"));
            knopf(&k, "OK")->click();
        }
        QCOMPARE(gefragt, 1);
        // The file gets whole numbers, 65.934 as "66" and 0.3 x 65.934 = 19.78 as "20", while the
        // memory keeps the unrounded fat value.
        QCOMPARE(lies("Fett"), std::string("66"));
        QCOMPARE(lies("FP"), std::string("20"));
        QCOMPARE(lies("Kohle"), std::string());
        QVERIFY(std::abs(lib::AktuelleSollwerte().Sollwert[3] - 65.934) < 0.001);
        // With the new value equal to the old 2400 there is nothing to adjust, so OK must not ask
        // and the counter stays at 1.
        e.neu = e.bisher;
        screens::Kalorienautomatik gleich(e, nullptr, referenz(), fragen);
        knopf(&gleich, "OK")->click();
        QCOMPARE(gefragt, 1);
    }

    // The reminder over a copy of the build's program directory: without recorded days the automatic
    // switches itself off; after fourteen days of 150 kcal against 200 it proposes the lowest value,
    // 500, and the result screen shows it.
    void erinnerungLaesstDieAutomatikLaufen() {
        if (!stageMitDaten()) QSKIP("the build has no program directory");
        QTemporaryDir prog;
        // Points lies() at the data file in the copied directory instead of the small one from
        // init().
        fod = karlsDatendatei(prog);
        QVERIFY(!fod.empty());
        auto& g = shell::global();
        lib::TagebuchAnbinden();
        // Switches the automatic on in all the places the test looks at later: the file, the
        // settings and the menu's check mark. It is needed twice because the first run switches it
        // off again.
        auto automatikAn = [&] {
            for (const auto& [k, w] :
                 {std::pair{"Automatik", "1"}, {"Kalorien", "200"}, {"Automatik Datum", "01.12.2026"}})
                QVERIFY(shell::WriteProfileString("Sollwerte", k, w, fod));
            g.vorgaben.Kalorienautomatik = true;
            g.menue.setzeHaken("mnu_kal", true);
            lib::AktuelleSollwerte().Sollwert[1] = 200;
        };
        screens::Hauptfenster f;
        shell::anmelden(f);
        screens::befehleAnmelden(f);

        automatikAn();
        // Sent by hand instead of waiting for the reminder; its work is done when the call
        // returns.
        emit f.erinnerungFaellig();
        QCOMPARE(tp->meldung.meldungen.size(), std::size_t{1});
        QVERIFY(tp->meldung.meldungen[0].text.starts_with("Kalorienautomatik:\nFür den relevanten Zeitraum"));
        QCOMPARE(lies("Automatik"), std::string("0"));
        QVERIFY(!g.vorgaben.Kalorienautomatik);
        QVERIFY(!g.menue.haken("mnu_kal"));

        const std::int32_t heute = db::Tageszahl(2026, 12, 21);
        // Covers 7 to 20 December, fourteen full days; the current day is left out.
        for (std::int32_t tag = heute - 14; tag < heute; ++tag)
            QVERIFY(kabeljauTagSpeichern(db::DatumText(tag), "80"));
        automatikAn();
        QStringList gezeigt;
        // Has to be queued before the signal is sent. The result screen is modal and holds up that
        // call until it is closed, so the timer fires inside the screen's own event loop, reads
        // the labels and closes it.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<screens::Kalorienautomatik*>(QApplication::activeModalWidget());
            QVERIFY(d);
            for (const char* n : {"Bisher", "Durchschnitt", "Neu"})
                gezeigt << d->findChild<QLabel*>(QString::fromLatin1(n))->text();
            // Closed without OK, and yet the new energy is in the file and in memory below: the
            // run itself stores it before the screen is answered.
            d->reject();
        });
        emit f.erinnerungFaellig();
        QCOMPARE(gezeigt, (QStringList{"200", "158", "500"}));  // 200 g cod a day at 79 kcal per 100 g
        QCOMPARE(lies("Kalorien"), std::string("500"));
        // The date moves on to the current day, which is why the next reminder finds nothing due
        // and adds no message.
        QCOMPARE(lies("Automatik Datum"), std::string("21.12.2026"));
        QCOMPARE(lib::AktuelleSollwerte().Sollwert[1], 500.0);
        QVERIFY(g.vorgaben.Kalorienautomatik);

        const auto anzahl = tp->meldung.meldungen.size();
        emit f.erinnerungFaellig();  // no longer due
        QCOMPARE(tp->meldung.meldungen.size(), anzahl);
        // Detaches the display, the day sums and the data file while the main window and the
        // temporary directory still exist, so the next test does not meet them.
        lib::SetzeKalAutomatikAnzeige({});
        db::SetzeTagessummen(nullptr);
        shell::setzeIniDatei(std::nullopt);
    }
};

QTEST_MAIN(TestSollwerte)
#include "test_sollwerte.moc"
