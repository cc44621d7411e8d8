// The evaluation-period dialog ("Auswertungszeitraum") and the standard-legend dialog ("Auswertung -
// Standardlegende"): both modal, both write the current data file.
#pragma once

#include <QDialog>

#include "nutrition/tagesauswertung.h"
#include "screens/feldereignisse.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace screens {

class Auswertungszeitraum : public QDialog {
    Q_OBJECT
public:
    explicit Auswertungszeitraum(QWidget* eltern = nullptr);

private slots:
    void Check1_Click();
    void OK_Click();

private:
    void bisFarbe();
    void datumPruefen(QLineEdit* feld);

    QLineEdit* ab_;
    QLineEdit* bis_;
    QCheckBox* aktuell_;
    QPushButton* abbrechen_;
    // Last member: it goes first, so no rule runs while the dialog is taken apart.
    Feldereignisse ereignisse_{this};
};

class Standardlegende : public QDialog {
    Q_OBJECT
public:
    explicit Standardlegende(QWidget* eltern = nullptr);

private slots:
    void List4_Click(const QString& name);
    void Legende_leer_Click();
    void OK_Click();

private:
    void anzeigen();

    lib::Legendenauswahl auswahl_;
    QLabel* panels_[8];
};

}  // namespace screens
