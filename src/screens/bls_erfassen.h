// "Nahrungsmittelerfassung" (tag "BLS_Erfassen"): the user defines foods of his own in the BLS areas.
// He picks an area and a group, names the new food, types its values per 100 g on five value pages
// (or takes over those of a food he clicks) and saves it; own foods and groups can be deleted again.
// The new food lives only on the screen until it is saved. The rules live in `logik::Erfassung`.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "screens/erfassung/erfassung.h"
#include "screens/feldereignisse.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace screens {

class Planung;
class QtMaske;

class BLS_Erfassen : public QWidget {
    Q_OBJECT
public:
    explicit BLS_Erfassen(QWidget* eltern = nullptr);
    ~BLS_Erfassen() override;

    const logik::Erfassung& erfassung() const { return erfassung_; }
    // A new food is named and not yet saved.
    bool geaendert() const { return geaendert_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void Form_Load();
    void Bereich_Click(int index);
    void Gruppen_Click();
    void Nahrungsmittel_Click();
    void Nahrungsmittel_DblClick();
    void Seite_Click(int seite);
    void NeuesNahrungsmittel_Click();
    void WerteLoeschen_Click();
    void Loeschen_Click();
    void Speichern_Click();
    void GruppeLoeschen_Click();
    void NeueGruppe_Click();
    void Schliessen_Click();
    void Menge_GotFocus();
    void Menge_KeyPress(int& KeyAscii);
    void Menge_LostFocus();

private:
    friend class NeuesNahrungsmittel_Dialog;

    void aufbauen();
    void felderAnmelden();
    void ausfuehren(const char* prozedur, const std::function<void()>& rumpf);
    void status(int nummer);
    logik::Zeilentexte texte() const;
    void zeigen(const logik::Seitenanzeige& anzeige);
    // The page `LetzteSeite` with its button pressed.
    void letzteSeiteZeigen();
    void gruppenLesen();
    // The name dialog accepted `name`.
    void nameUebernehmen(const std::string& name);
    // Asks question 1 while a new food waits; false when the wanted save failed.
    bool sicherheitsabfrage();
    bool speichern();
    Planung* offenePlanung() const;

    logik::Erfassung erfassung_;
    bool geaendert_ = false;
    std::string letzterName_;
    std::unique_ptr<QtMaske> maske_;

    QButtonGroup* Bereich_;
    QListWidget* Gruppen_;
    QListWidget* Nahrungsmittel_;
    QLabel* Name_;
    QLineEdit* Menge_;
    QComboBox* Einheit_;
    QButtonGroup* Seite_;
    std::array<QLabel*, db::ERFASSUNG_ZEILEN> beschriftung_{};
    std::array<QLineEdit*, db::ERFASSUNG_ZEILEN> wert_{};
    std::array<QLabel*, db::ERFASSUNG_ZEILEN> einheit_{};
    QPushButton* NeuesNahrungsmittel_;
    QPushButton* WerteLoeschen_;
    QPushButton* Loeschen_;
    QPushButton* Speichern_;
    QPushButton* Schliessen_;
    QPushButton* GruppeLoeschen_;
    QPushButton* NeueGruppe_;
    QLabel* Statuszeile_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

// "Neues Nahrungsmittel": the name of the new food; a name the area already holds is refused
// (question 25) and the dialog stays.
class NeuesNahrungsmittel_Dialog : public QDialog {
    Q_OBJECT
public:
    NeuesNahrungsmittel_Dialog(BLS_Erfassen& maske, int bereich);

private slots:
    void OK_Click();

private:
    BLS_Erfassen& maske_;
    int bereich_;
    QLineEdit* Name_;
};

}  // namespace screens
