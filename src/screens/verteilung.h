// The nutrient distribution ("Verteilung von Inhaltsstoffen"): for one nutrient and a period, the foods
// that supplied it, largest contribution first, in a fixed-pitch list.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "nutrition/zeitraumauswertung.h"
#include "screens/feldereignisse.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace screens {

class Verteilung : public QWidget {
    Q_OBJECT
public:
    // The lines of a nutrient over a range; the diary's by default.
    using Zeilen = std::function<std::vector<std::string>(const std::string& name, const lib::Tagesbereich&)>;
    explicit Verteilung(Zeilen zeilen = {}, QWidget* eltern = nullptr);

private slots:
    void List4_Click(const QString& name);
    void Datum_LostFocus();
    void Schliessen_Click();

private:
    lib::Verteilungsart art() const;
    void datumAendern(int tage);
    void auflisten();  // again for the nutrient shown, after the period changed

    Zeilen zeilen_;
    QRadioButton* optionen_[4];
    QLineEdit* datum_;
    QLabel* stoff_;
    QListWidget* ergebnis_;
    QLabel* status_;
    QPushButton* schliessen_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
