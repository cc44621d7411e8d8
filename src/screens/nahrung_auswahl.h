// "Nahrungsmittelauswahl" (tag "Nahrung_Auswahl"): the diary of one day. The user picks foods with the
// food picker, collects them per meal in the day list and saves the day with its weight and note.
#pragma once

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"
#include "screens/feldereignisse.h"
#include "screens/bemerkungen.h"
#include "screens/inhaltsstoffe_fenster.h"
#include "shell/menue.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QToolButton;

namespace screens {

class Gewichtsbild;
class Nahrungswahl;


class Nahrung_Auswahl : public QWidget, public BemerkungsEmpfaenger {
    Q_OBJECT
public:
    explicit Nahrung_Auswahl(QWidget* eltern = nullptr);
    ~Nahrung_Auswahl() override;

    // Shows the screen in a child window of `flaeche`; the screen-open flag is the caller's.
    static Nahrung_Auswahl* anzeigen(QMdiArea* flaeche);
    static Nahrung_Auswahl* offen();

    const db::Tagesliste& tagesliste() const { return liste_; }
    bool geaendert() const { return geaendert_; }
    // Closes without the save question (the current file went away).
    void verwerfen();

    // BemerkungsEmpfaenger: the day note dialog and the notes screen hand their text to the shown day.
    std::string datum() const override { return datum_; }
    std::string bemerkung() const override { return bemerkung_; }
    void bemerkungUebernehmen(const std::string& text) override;
    void bemerkungGespeichert(const std::string& text) override { bemerkung_ = text; }
    void bemerkungZuruecksetzen() override { bemerkung_.clear(); }
    void statuszeile(const std::string& text) override;
    // A new observation period was chosen: the weight curve follows it.
    void gewichtskurveNeu() { gewichtskurve(); }
    // Kopieren: the entries of the selected day-list lines, in list order, as new entries.
    std::vector<shell::Eintrag> ausgewaehlteEintraege() const;
    // Einfügen: the entries join the meal shown; beyond 80 entries question 31 stops it.
    void eintraegeEinfuegen(const std::vector<shell::Eintrag>& eintraege);

    // The picker, for the food search to preselect its hit.
    Nahrungswahl& nahrungswahl() { return *wahl_; }
    // Planning takes a planned food over into the meal shown; false when the day list is full (error 10
    // shown).
    bool eintragUebernehmen(db::TagesEintrag e);
    // A data routine that takes the entries of a deleted food out gets the entry table with its day;
    // `eintraegeEntfernt` shows what is left and counts the day as changed.
    std::pair<db::Tagesliste*, std::int32_t> eintraegeZumEntfernen() { return {&liste_, tageszahl()}; }
    void eintraegeEntfernt();
    // Whether the day shown is today.
    bool zeigtHeute() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();
    void Form_Resize();
    void Unterfenster_StateChanged(Qt::WindowStates alt, Qt::WindowStates neu);
    void Drucken_Click();
    void Loeschen_Click();
    void AllesLoeschen_Click();
    void AllesAnzeigen_Click();
    void Mahlzeit_Click();
    void Datum_KeyPress(int& KeyAscii);
    void Datum_LostFocus();
    void SpinDatum_SpinUp();
    void SpinDatum_SpinDown();
    void Gewicht_GotFocus();
    void Gewicht_KeyPress(int& KeyAscii);
    void Gewicht_Change();
    void Gewicht_LostFocus();
    void SpinGewicht_SpinUp();
    void SpinGewicht_SpinDown();
    void Bemerkung_Click();
    void Speichern_Click();
    void Schliessen_Click();

private:
    void aufbauen();
    QMdiSubWindow* unterfenster() const;
    void ausfuehren(const char* prozedur, const std::function<void()>& rumpf);
    std::string mahlzeitcode() const;
    std::int32_t tageszahl() const;
    void NahrungsmittelEinfuegen();
    bool eintragAnhaengen(db::TagesEintrag e);
    // GemampftesAktualisieren: the day list anew from the entry table.
    void GemampftesAktualisieren();
    void panelTitel();
    void tagLaden(std::int32_t tag);
    // Asks the save question when entries changed; false when the user kept them unsaved and the save
    // failed, so the caller must not discard them.
    bool sicherheitsabfrage(bool ausDatumsfeld);
    bool speichern(bool ausDatumsfeld);
    void felderAnmelden();
    void datumSchritt(int tage);
    platform::Maske& maske() const;
    void gewichtskurve();

    db::Tagesliste liste_;
    std::vector<std::size_t> sichtbar_;  // day-list line -> entry table position
    bool geaendert_ = false;
    std::string datum_;                   // the day shown, "dd.mm.yyyy"
    std::string bemerkung_;               // pending note of that day
    bool schliessenAngefordert_ = false;  // the diary files are missing

    Nahrungswahl* wahl_;
    QToolButton* Drucken_;
    QLineEdit* Datum_;
    QToolButton* SpinDatumAuf_;
    QToolButton* SpinDatumAb_;
    QComboBox* Mahlzeit_;
    QGroupBox* Nahrungsliste_;
    QListWidget* Tagesliste_;
    QCheckBox* AllesAnzeigen_;
    QPushButton* Loeschen_;
    QPushButton* AllesLoeschen_;
    QLineEdit* Gewicht_;
    QToolButton* SpinGewichtAuf_;
    QToolButton* SpinGewichtAb_;
    Gewichtsbild* Gewichtsentwicklung_;
    QLabel* Gewichtstitel_;
    QPushButton* Bemerkung_;
    QPushButton* Speichern_;
    QPushButton* Schliessen_;
    QLabel* Statuszeile_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
