// The food picker shared by every screen that picks foods: area buttons 1..11, the source button
// (standard or personal database), the group and food lists, count and grams per unit with their
// spin buttons, the unit label and "&Einfügen -->". A double-click on a food opens its contents
// window. Its rules live in `logik::Nahrungswahl`; the host decides what an inserted entry becomes.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "platform/plattform.h"
#include "screens/nahrungswahl/nahrungswahl.h"

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace screens {

class Feldereignisse;

// The area buttons 1..`anzahl` with the picker's pictures ("Bereich_0", ...): toggles of one exclusive
// group (ids 0..anzahl-1), added to `zeile`.
QButtonGroup* bereichsknoepfe(int anzahl, QBoxLayout* zeile, QWidget* eltern);

class Nahrungswahl : public QWidget {
    Q_OBJECT
public:
    // What the picker takes from its host screen.
    struct Gastgeber {
        std::string tag;                       // the screen's tag, as the data routines see it
        std::string modul;                     // module name of the failure path ("FORM1")
        QLabel* statuszeile = nullptr;         // the screen's status panel
        Feldereignisse* ereignisse = nullptr;  // the screen's one event dispatch
    };
    Nahrungswahl(Gastgeber gastgeber, QWidget* eltern);
    ~Nahrungswahl() override;

    // The area and source buttons, for the host to place in its button bar.
    QWidget* leiste() const { return leiste_; }
    // The screen as the data routines see it: chosen food, count, grams per unit, unit name.
    platform::Maske& maske() { return *maske_; }
    const logik::Nahrungswahl& wahl() const { return wahl_; }
    QListWidget* nahrungsmittel() const { return Nahrungsmittel_; }
    QLineEdit* mengenfeld() const { return Menge_; }

    // The source from the settings and the list colours, when the host loads.
    void laden();
    // The status text of the source: the personal database in use, else the standard text.
    void quellenStatus();
    // Another personal database was chosen: what the lists show of the old one goes (personal
    // source only).
    void persoenlicheDatenbankGewechselt();
    // Leaving count or grams for this control (the host's close button) skips the limit check.
    void setzeAusweg(QWidget* steuerelement) { ausweg_ = steuerelement; }

    // The area shown, 1..11 (0 before the first choice).
    int bereich() const { return wahl_.bereich(); }
    // Shows group `zeile` (0-based) of the area shown with its foods, as a click on it does.
    void gruppeWaehlen(int zeile);
    // Reads the foods of the group shown again (after the host changed them).
    void nahrungsmittelNeu();
    // A dish of area 11 was clicked (the combination editor loads it).
    std::function<void(const std::string& name)> gerichtGewaehlt;
    // A food found elsewhere (the food search): the source, the area button pressed, the group selected
    // with its foods read, the food selected (first with that name) and its amounts shown. False when
    // the group or the food is not in the lists.
    bool vorwaehlen(int bereich, bool persoenlich, const std::string& gruppe, const std::string& name);

    // "&Einfügen -->" with valid amounts calls the host, which takes `eintraege()`.
    std::function<void()> einfuegen;
    // The entries the chosen food or dish gives, without a meal; empty after a failure it has shown.
    std::vector<db::TagesEintrag> eintraege();

private slots:
    void Bereich_Click(int index);
    void Quelle_Click();
    void Gruppen_Click();
    void Nahrungsmittel_Click();
    void Nahrungsmittel_DblClick();
    void Einfuegen_Click();
    void Menge_GotFocus();
    void Menge_KeyPress(int& KeyAscii);
    void Menge_LostFocus();
    void SpinMenge_SpinUp();
    void SpinMenge_SpinDown();
    void Einheit_GotFocus();
    void Einheit_KeyPress(int& KeyAscii);
    void Einheit_LostFocus();
    void SpinEinheit_SpinUp();
    void SpinEinheit_SpinDown();

private:
    void aufbauen();
    void ausfuehren(const char* prozedur, const std::function<void()>& rumpf);
    void felderAnmelden();
    // Count and grams share their rules.
    static void mengeBetreten(QLineEdit* feld);
    static void mengeTaste(QLineEdit* feld, int& KeyAscii);
    void mengeVerlassen(QLineEdit* feld);
    static void mengeSchritt(QLineEdit* feld, int schritt, int hoechstens);

    Gastgeber gastgeber_;
    logik::Nahrungswahl wahl_;
    QWidget* ausweg_ = nullptr;
    QWidget* leiste_;
    QButtonGroup* Bereich_;
    QToolButton* Quelle_;
    QListWidget* Gruppen_;
    QListWidget* Nahrungsmittel_;
    QLineEdit* Menge_;
    QToolButton* SpinMengeAuf_;
    QToolButton* SpinMengeAb_;
    QLineEdit* Einheit_;
    QToolButton* SpinEinheitAuf_;
    QToolButton* SpinEinheitAb_;
    QLabel* Einheitname_;
    QPushButton* Einfuegen_;
    std::unique_ptr<platform::Maske> maske_;
};

}  // namespace screens
