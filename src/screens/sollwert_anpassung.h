// The adjustment dialog ("Sollwert Anpassung"): after a change of the energy, carbohydrate or fat
// recommendation it asks which dependent values are to be computed anew.
#pragma once

#include <QDialog>
#include <optional>

#include "nutrition/sollwerte.h"

class QCheckBox;

namespace screens {

class Sollwert_Anpassung : public QDialog {
    Q_OBJECT
public:
    enum class Anlass { Kalorien, Kohlenhydrate, Fett };
    explicit Sollwert_Anpassung(Anlass anlass, QWidget* eltern = nullptr);
    lib::Anpassung wahl() const;
    // Runs the dialog; nullopt when it was closed without "&OK".
    static std::optional<lib::Anpassung> fragen(Anlass anlass, QWidget* eltern);
    static QString name(Anlass anlass);

private slots:
    void Fett_Click();
    void Kohlenhydrate_Click();
    void OK_Click();

private:
    QCheckBox* fett_;
    QCheckBox* kohle_;
    QCheckBox* ballast_;
    QCheckBox* fp_;
    QCheckBox* brotein_;
};

}  // namespace screens
