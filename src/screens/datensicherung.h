// The diary leaves the program: "Export Tagebuch (CSV)..." with its period dialog, "Datensicherung..."
// and "Datensicherung einspielen..." with the dialog that says whose backup it is and where it goes.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "data/sicherung.h"

class QLineEdit;
class QRadioButton;

namespace screens {

class Hauptfenster;

// "Export Tagebuch (CSV)": the period to export.
class Export_Tagebuch : public QDialog {
    Q_OBJECT
public:
    explicit Export_Tagebuch(QWidget* eltern = nullptr);
    std::int32_t von() const { return von_; }
    std::int32_t bis() const { return bis_; }

private slots:
    void OK_Click();

private:
    QLineEdit* ab_;
    QLineEdit* bis_feld_;
    std::int32_t von_ = 0, bis_ = 0;
};

// "Datensicherung einspielen": the backup's person and date, and whether it becomes a new person or
// replaces the loaded one (offered only when the backup belongs to it).
class Sicherung_Einspielen : public QDialog {
    Q_OBJECT
public:
    Sicherung_Einspielen(const db::Sicherung& s, bool gleichePerson, QWidget* eltern = nullptr);
    bool ueberschreiben() const;

private:
    QRadioButton* neu_;
    QRadioButton* ueber_;
};

// The commands "Export Tagebuch (CSV)...", "Datensicherung..." and "Datensicherung einspielen..." (the
// Datei menu's table runs them through the failure path).
void exportTagebuch(Hauptfenster& fenster);
void sicherung(Hauptfenster& fenster);
void sicherungEinspielen(Hauptfenster& fenster);

}  // namespace screens
