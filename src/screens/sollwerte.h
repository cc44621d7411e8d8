// The recommended-values screen ("Sollwerte", menu "Sollwerte &benutzerdefiniert..."): one field per
// nutrient over `lib::AktuelleSollwerte()`; what its commands do lives in `logik::SollwertFormular`.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "nutrition/sollwerte.h"
#include "screens/feldereignisse.h"
#include "screens/sollwerte/sollwert_formular.h"
#include "screens/sollwert_anpassung.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace screens {

// The reference table as the recommended-value screens open it; nullptr when it does not exist.
using ReferenzOeffnen = std::function<std::unique_ptr<lib::Referenztabelle>()>;
ReferenzOeffnen inhaltTabelle();

// Age group and sex letter of the person of the current data file.
int AltersgruppeDerPerson();
char GeschlechtDerPerson();

class Sollwerte : public QDialog {
    Q_OBJECT
public:
    using AnpassungFragen = std::function<std::optional<lib::Anpassung>(Sollwert_Anpassung::Anlass)>;
    // Empty functions: the reference table of the program directory, the adjustment dialog.
    explicit Sollwerte(ReferenzOeffnen referenz = {}, AnpassungFragen fragen = {}, QWidget* eltern = nullptr);
    QLineEdit* feld(int n) const { return felder_[static_cast<std::size_t>(n)]; }
    const logik::SollwertFormular& formular() const { return formular_; }

protected:

private slots:
    void DGE_Werte_Click();
    void Abbrechen_Click();
    void Schliessen_Click();

private:
    void Text1_GotFocus(int n);
    void Text1_LostFocus(int n);
    void Text1_Change(int n);
    void anzeigen();
    void einlesen();
    void anpassen(Sollwert_Anpassung::Anlass anlass);

    ReferenzOeffnen referenz_;
    AnpassungFragen fragen_;
    logik::SollwertFormular formular_;
    std::array<QLineEdit*, lib::ANZAHL_STOFFE + 1> felder_{};
    std::array<QLabel*, lib::ANZAHL_STOFFE + 1> panels_{};
    bool automatik_ = false;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
