// The combination file set on screen: the dialog "Kombination" (whether and where saved dishes also
// go to a file) and the screen "Import in Kombination" (the dishes of a chosen file taken into the
// combination area).
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "data/kombinationsdatei.h"

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace screens {

// "Kombination": the export settings of the current data file. A directory chooser and the list of
// its "*.kbn" files stand where the original had a drive box and a directory list.
class Kombination_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Kombination_Dialog(QWidget* eltern = nullptr);
    // The directory the chooser shows.
    std::string verzeichnis() const;
    // Shows `pfad` in the chooser and its files.
    void verzeichnisWaehlen(const std::string& pfad);

private slots:
    void Export_Click();
    void Verzeichnis_Change();
    void Dateien_Click();
    void OK_Click();

private:
    void sperren(bool an);

    QCheckBox* Export_;
    QLabel* VerzeichnisText_;
    QLabel* Pfad_;
    QTreeView* Verzeichnis_;
    QFileSystemModel* modell_;
    QLabel* DateienText_;
    QListWidget* Dateien_;
    QLabel* DateiText_;
    QLineEdit* Datei_;
    bool geaendert_ = false;
};

// "Import in Kombination": the dishes of one combination file, of which the chosen ones are imported.
class ImportKombination : public QDialog {
    Q_OBJECT
public:
    ImportKombination(db::Kombinationsdatei set, QWidget* eltern = nullptr);
    // False when the file was refused on loading (the screen is not shown then).
    bool geladen() const { return geladen_; }

    // "Import &Kombination..." of the Datei menu: the file dialog, then the screen.
    static void importieren(QWidget* eltern);

private slots:
    void AlleAuswaehlen_Click();
    void Abwaehlen_Click();
    void OK_Click();

private:
    db::Kombinationsimport import_;
    QListWidget* Gerichte_;
    QCheckBox* Texte_;
    QProgressBar* Fortschritt_;
    QLabel* Statuszeile_;
    bool geladen_ = false;
};

}  // namespace screens
