// The dialog "Druckzeitraum": first and last day of the printed food list.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <utility>

class QCheckBox;
class QLineEdit;

namespace screens {

class Druckzeitraum : public QDialog {
    Q_OBJECT
public:
    explicit Druckzeitraum(QWidget* eltern);
    // Shows the dialog; the two day numbers after "&OK", nothing after "&Abbrechen".
    static std::optional<std::pair<std::int32_t, std::int32_t>> fragen(QWidget* eltern);
    std::pair<std::int32_t, std::int32_t> zeitraum() const { return zeitraum_; }

private slots:
    void OK_Click();

private:
    QLineEdit* Datum_ab_;
    QLineEdit* Datum_bis_;
    QCheckBox* Aktuell_ab_;
    QCheckBox* Aktuell_bis_;
    std::pair<std::int32_t, std::int32_t> zeitraum_{};
};

}  // namespace screens
