// The calorie automatic's result screen ("Kalorienautomatik") and the run behind the reminder.
#pragma once

#include <QDialog>

#include "nutrition/sollwerte.h"
#include "screens/sollwerte.h"

class QLabel;

namespace screens {

class Kalorienautomatik : public QDialog {
    Q_OBJECT
public:
    // Empty functions: the reference table of the program directory, the adjustment dialog.
    Kalorienautomatik(const lib::KalAutomatikErgebnis& ergebnis, QWidget* eltern = nullptr,
                      ReferenzOeffnen referenz = {}, Sollwerte::AnpassungFragen fragen = {});

    // Shows the result modally (registered with the nutrition layer, which runs the automatic).
    static void zeigen(const lib::KalAutomatikErgebnis& ergebnis, QWidget* eltern);
    // The reminder timer fired: runs the automatic when it is due.
    static void erinnerung();

private slots:
    void OK_Click();

private:
    lib::KalAutomatikErgebnis ergebnis_;
    ReferenzOeffnen referenz_;
    Sollwerte::AnpassungFragen fragen_;
};

}  // namespace screens
