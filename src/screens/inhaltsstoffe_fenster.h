// The contents window of one food or one portion of a dish, opened from the food lists.
#pragma once

#include <QDialog>
#include <string>

#include "nutrition/inhaltsstoffe.h"

namespace screens {

// "Nahrungsmittel-Inhaltsstoffe": every shown nutrient of one food for an amount, or of one portion of
// a dish; a modal dialog.
class Nahrungsmittel_Inhaltsstoffe : public QDialog {
    Q_OBJECT
public:
    Nahrungsmittel_Inhaltsstoffe(const std::string& titel, const lib::Stoffwerte& werte, QWidget* eltern,
                                 const lib::Fehlend& fehlend = {});
    // Computes the contents through the data layer and shows the window; nothing opens after a failure
    // that has been shown.
    static void zeigen(int bereich, bool persoenlich, const std::string& name, double gramm, QWidget* eltern);

private slots:
    void Drucken_Click();
    void Schliessen_Click();
};

}  // namespace screens
