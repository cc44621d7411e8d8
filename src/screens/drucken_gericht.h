// The dialog "Drucken" of the dish editor: which dishes, with text and contents.
#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace screens {

class Drucken_Gericht : public QDialog {
    Q_OBJECT
public:
    explicit Drucken_Gericht(QWidget* eltern);
    // Shows the dialog; its result 1..4 (+10 with the contents), 0 when cancelled.
    static int fragen(QWidget* eltern);
    int ergebnis() const;

private:
    QCheckBox* Inhaltsstoffe_;
    QCheckBox* Texte_;
    QRadioButton* Alle_;
    QRadioButton* Aktuell_;
};

}  // namespace screens
