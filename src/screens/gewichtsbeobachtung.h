// The observation-period dialog of the weight curve ("Gewichtsbeobachtung", menu "Zeitraum &Gewicht...").
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "screens/feldereignisse.h"

class QLineEdit;
class QRadioButton;

namespace screens {

class Gewichtsbeobachtung : public QDialog {
    Q_OBJECT
public:
    explicit Gewichtsbeobachtung(QWidget* eltern = nullptr);

    // Told after a new period was written: the food selection screen, while open, redraws its curve
    // (picture "gewicht.bmp", `lib::Gewichtsverlauf::Gewichts_Werte`, caption of the period).
    using KurveNeu = std::function<void(int code, const std::string& abDatum)>;
    static KurveNeu& kurveNeu();

protected:

private slots:
    void Option5_Click();
    void OK_Click();

private:
    void Datum_GotFocus();
    void Datum_LostFocus();
    int code() const;

    QRadioButton* optionen_[5];
    QLineEdit* datum_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
