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

    // Runs the automatic when the reminder finds it due and shows the result of a new value. An
    // automatic that switched itself off loses its check mark; an index failure ends the program.
    static void erinnerung(QWidget* eltern, const lib::TagesTabelleOeffnen& tagestabelle = {});

private slots:
    void OK_Click();

private:
    lib::KalAutomatikErgebnis ergebnis_;
    ReferenzOeffnen referenz_;
    Sollwerte::AnpassungFragen fragen_;
};

}  // namespace screens
