// "Nahrungsmittelsuche": finds foods by name over the ten food areas of the standard or personal
// database, shows a hit's group and area, its contents on double-click, and takes it over into the
// food selection screen. The search runs in the window's own thread and yields to the user after every
// hit, so "&Abbrechen" stops it after the current record.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "platform/plattform.h"
#include "screens/feldereignisse.h"
#include "screens/suche/nahrungssuche.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace screens {

class Nahrungsmittelsuche : public QWidget {
    Q_OBJECT
public:
    // `daten` nullptr: the tables of the current catalogues.
    explicit Nahrungsmittelsuche(logik::SuchDaten* daten = nullptr, QWidget* eltern = nullptr);
    ~Nahrungsmittelsuche() override;

    const std::vector<logik::Suchtreffer>& treffer() const { return treffer_; }
    bool sucht() const { return sucht_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private slots:
    void Form_Load();
    void Form_Resize();
    void Suchbegriff_Change();
    void Suchen_Click();
    void Abbrechen_Click();
    void Quelle_Click();
    void Treffer_Click();
    void Treffer_DblClick();
    void Uebernehmen_Click();
    void Schliessen_Click();

private:
    void aufbauen();
    void Suchbegriff_GotFocus();
    void Suchbegriff_LostFocus();
    void feldfarbe(int grau);
    void quellenStatus();
    void suchlauf();
    platform::Rechteck suchbereich() const;
    const logik::Suchtreffer* gewaehlt() const;
    void trefferStreichen(int bereich, bool persoenlich,
                          const std::function<std::string(const logik::Suchtreffer&)>& feld,
                          const QString& geloescht);

    logik::SuchDaten* daten_;
    bool persoenlich_ = false;
    bool sucht_ = false;
    bool abbrechen_ = false;
    bool schliessenNachSuche_ = false;
    std::vector<logik::Suchtreffer> treffer_;
    std::unique_ptr<platform::Maske> maske_;

    QLineEdit* Suchbegriff_;
    QPushButton* Suchen_;
    QToolButton* Quelle_;
    QListWidget* Treffer_;
    QLabel* Untergruppe_;
    QToolButton* Bereichsbild_;
    QPushButton* Uebernehmen_;
    QPushButton* Abbrechen_;
    QPushButton* Schliessen_;
    QLabel* Statuszeile_;
    QLabel* Trefferzahl_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
