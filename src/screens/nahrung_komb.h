// "Nahrungsmittelkombinationen" (tag "Nahrung_Komb"): the combination editor. The user picks foods
// with the food picker, collects them as the ingredients of a dish and saves, renames or deletes the
// dish with its text; dishes belong to combination groups, of which the first four stay.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "screens/feldereignisse.h"
#include "screens/gerichte/gericht.h"
#include "shell/menue.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace screens {

class Nahrungswahl;

class Nahrung_Komb : public QWidget {
    Q_OBJECT
public:
    explicit Nahrung_Komb(QWidget* eltern = nullptr);
    ~Nahrung_Komb() override;

    // Shows the screen in a child window of `flaeche`; the screen-open flag is the caller's.
    static Nahrung_Komb* anzeigen(QMdiArea* flaeche);
    static Nahrung_Komb* offen();

    const logik::Gericht& gericht() const { return gericht_; }
    // The description dialog hands its text over; an unchanged text changes nothing.
    void textUebernehmen(const std::string& text) { gericht_.setzeText(text); }
    // The status line while the description dialog is open.
    void statuszeile(const std::string& text);
    // Einfügen of the Bearbeiten menu: the copied entries join the open dish's ingredients.
    void eintraegeEinfuegen(const std::vector<shell::Eintrag>& eintraege);
    // The combination file setting was changed: the file panel and the save-to-file button follow.
    void einstellungNeu();

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void Form_Load();
    void Form_Activate();
    void GerichtNeu_Click();
    void GerichtSpeichern_Click();
    void GerichtLoeschen_Click();
    void SpeichernUnter_Click();
    void Text_Click();
    void NeueGruppe_Click();
    void GruppeLoeschen_Click();
    void Gruppe_Change();
    void Drucken_Click();
    void InDatei_Click();
    void Loeschen_Click();
    void AllesLoeschen_Click();
    void Schliessen_Click();

private:
    void aufbauen();
    void ausfuehren(const char* prozedur, const std::function<void()>& rumpf);
    void NahrungsmittelEinfuegen();
    void GerichtLaden(const std::string& name);
    void listeAktualisieren();
    void gerichtAnzeigen();
    void gruppenLaden();
    // Asks the save question when the dish changed; false when a wanted save failed.
    bool sicherheitsabfrage(const char* titel);
    bool speichern();
    // The name dialog; "" when cancelled.
    std::string nameErfragen(const QString& titel);

    logik::Gericht gericht_;
    // The combination file saved dishes also go to; empty when they do not.
    std::string kombinationsdatei_;
    Nahrungswahl* wahl_;
    QGroupBox* Gericht_;
    QLabel* Gerichtname_;
    QListWidget* Gerichtliste_;
    QComboBox* Gruppe_;
    QLabel* Datei_;
    QPushButton* GerichtNeu_;
    QPushButton* GerichtSpeichern_;
    QPushButton* GerichtLoeschen_;
    QPushButton* SpeichernUnter_;
    QPushButton* Text_;
    QPushButton* NeueGruppe_;
    QPushButton* GruppeLoeschen_;
    QPushButton* Loeschen_;
    QPushButton* AllesLoeschen_;
    QPushButton* Schliessen_;
    QToolButton* InDatei_;
    QToolButton* Drucken_;
    QLabel* Statuszeile_;
    Feldereignisse ereignisse_{this};
};

// "Neues Gericht": the name of a new dish; a name already used is refused (question 27) and the
// dialog stays.
class GerichtName_Dialog : public QDialog {
    Q_OBJECT
public:
    GerichtName_Dialog(const QString& titel, QWidget* eltern);
    std::string name() const { return name_; }

private slots:
    void OK_Click();

private:
    QLineEdit* Name_;
    std::string name_;
};

// "Text": the dish's description; OK hands it to the editor, Abbrechen keeps the old one.
class GerichtText_Dialog : public QDialog {
    Q_OBJECT
public:
    GerichtText_Dialog(Nahrung_Komb& komb, QWidget* eltern);
    ~GerichtText_Dialog() override;

private slots:
    void OK_Click();

private:
    Nahrung_Komb& komb_;
    QPlainTextEdit* Text_;
};

// The group-name dialog of the combination editor and the own-food screens: the existing groups of
// the caller's kind and the new name; `anlegen` creates the group and gives its number (0: failed).
class Gruppenname_Dialog : public QDialog {
    Q_OBJECT
public:
    Gruppenname_Dialog(const QString& titel, int bereich, bool bls, QWidget* eltern);
    int nummer() const { return nummer_; }

private slots:
    void OK_Click();

private:
    int bereich_;
    bool bls_;
    QListWidget* Gruppen_;
    QLineEdit* Name_;
    int nummer_ = 0;
};

}  // namespace screens
