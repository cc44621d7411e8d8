// "Personendaten": the person of the current personal data file, and in creation mode the screen that
// creates a new data file with its diary.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "platform/plattform.h"

#include "screens/feldereignisse.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace screens {


class QtMaske;

class Personendaten : public QWidget {
    Q_OBJECT
public:
    enum class Art {
        Bearbeiten,   // the current person
        Neu,          // Datei/Neu: creates another data file
        ErsterStart,  // first run: the screen cannot be left but by creating the file
    };

    explicit Personendaten(Art art, QWidget* eltern = nullptr);
    ~Personendaten() override;

    // Shows the screen in a child window of `flaeche`; the screen-open flag is the caller's.
    static Personendaten* anzeigen(QMdiArea* flaeche, Art art);
    // The open screen, nullptr when there is none.
    static Personendaten* offen();

    // "DGE &Werte": the standard-values screen for the entered data (activity 1..4, sex "1"/"2", the
    // entered first and last name); tests put a recorder in its place.
    using StandardwerteAnzeige =
        std::function<void(int taetigkeit, const std::string& geschlecht, int alter, double gewicht,
                           const std::string& name, QWidget* eltern)>;
    static StandardwerteAnzeige& standardwerte();

    bool erstellmodus() const { return erstellmodus_; }
    bool geaendert() const { return geaendert_; }
    // The food selection screen saved today's weight.
    void zeigeGewicht(double kg);

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void Form_Load();
    void Form_Resize();
    void Vorname_GotFocus();
    void Vorname_LostFocus();
    void Nachname_GotFocus();
    void Nachname_LostFocus();
    void Geburtsdatum_GotFocus();
    void Geburtsdatum_LostFocus();
    void Geburtsdatum_KeyPress(int& KeyAscii);
    void Gewicht_GotFocus();
    void Gewicht_LostFocus();
    void Gewicht_KeyPress(int& KeyAscii);
    void Gewicht_Change();
    void SpinGewicht_SpinUp();
    void SpinGewicht_SpinDown();
    void Groesse_GotFocus();
    void Groesse_LostFocus();
    void Groesse_KeyPress(int& KeyAscii);
    void Groesse_Change();
    void SpinGroesse_SpinUp();
    void SpinGroesse_SpinDown();
    void Geschlecht_Click(int index);
    void Arbeit_Click(int index);
    void DGEWerte_Click();
    void Speichern_Click();
    void Schliessen_Click();

private:
    void aufbauen();
    void felderAnmelden();
    QMdiSubWindow* unterfenster() const;
    void feldBetreten(QLineEdit* feld, int status);
    void feldVerlassen(QLineEdit* feld);
    // Checks the birth date as on leaving the field; false after the message.
    bool geburtsdatumPruefen();
    bool speichern();
    void gewichtSetzen(double kg, bool geaendert);
    void groesseSetzen(int cm, bool geaendert);
    void GewichtBerechnen();
    double gewicht() const;
    int groesse() const;
    std::string geschlecht() const;  // "1", "2" or ""
    std::string arbeit() const;      // "1".."4" or ""
    void titelSetzen();
    void erstellmodusVerlassen();

    bool erstellmodus_;
    bool ersterStart_;
    bool geaendert_ = false;
    bool erstellText_ = false;  // the creation status text outlives the first focus
    bool minimiertGemeldet_ = false;

    QLineEdit* Vorname_;
    QLineEdit* Nachname_;
    QLineEdit* Geburtsdatum_;
    QLineEdit* Gewicht_;
    QToolButton* SpinGewichtAuf_;
    QToolButton* SpinGewichtAb_;
    QProgressBar* GewichtAnzeige_;
    QLineEdit* Groesse_;
    QToolButton* SpinGroesseAuf_;
    QToolButton* SpinGroesseAb_;
    QProgressBar* GroesseAnzeige_;
    QButtonGroup* Geschlecht_;
    QLabel* MaennlichText_;
    QLabel* WeiblichText_;
    QButtonGroup* Arbeit_;
    QLabel* AnalyseBild_;
    QLabel* AnalyseText_;
    QPushButton* DGEWerte_;
    QPushButton* Speichern_;
    QPushButton* Schliessen_;
    QLabel* Statuszeile_;
    QtMaske* maske_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
