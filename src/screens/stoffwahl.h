// The nutrient-group buttons "Vitamin_fett", "Vitamin_wasser", "Mineralstoffe", "Spurenelemente",
// "Sonstiges" with the list of the chosen group's nutrients, shared by planning and the nutrient
// search. Item data of the list: the nutrient number.
#pragma once

#include <QWidget>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;

namespace screens {

class Stoffwahl : public QWidget {
    Q_OBJECT
public:
    explicit Stoffwahl(QWidget* eltern);
    QListWidget* liste() const { return liste_; }
    // The group button `index` (0..4, in the order above) pressed.
    void gruppeWaehlen(int index);
    // The nutrient number of a list line; 0 for none.
    static int stoff(const QListWidgetItem* zeile);

signals:
    void gewaehlt(int stoff);

private:
    QButtonGroup* gruppen_;
    QListWidget* liste_;
};

}  // namespace screens
