// The standard-values screen ("Tagesbedarf - Standardwerte"): the recommended values of the reference
// table for the data entered on the person data screen, without the user's own values.
#pragma once

#include <QDialog>
#include <string>

#include "nutrition/sollwerte.h"
#include "screens/sollwerte.h"

class QLabel;

namespace screens {

class Standardwerte : public QDialog {
    Q_OBJECT
public:
    // `name` empty: the title reads "Tagesbedarf" alone.
    Standardwerte(const lib::StandardAnzeige& anzeige, const std::string& name, QWidget* eltern = nullptr);
    // The value panel of nutrient n (0: kilojoules); nullptr for the unlabelled range rows.
    QLabel* wert(int n) const;

    // `Inhaltsstoffe`: computes the values and shows the screen modally. A missing reference table has
    // shown error 11 and raises AlreadyReported.
    static void Inhaltsstoffe(int taetigkeit, const std::string& geschlecht, int alter, double gewicht,
                              const std::string& name, QWidget* eltern, const ReferenzOeffnen& referenz = {});

private slots:
    void OK_Click();

private:
    std::array<QLabel*, lib::ANZAHL_STOFFE + 1> werte_{};
};

}  // namespace screens
