// The dialogs that move and choose whole personal databases: "Export Persönliche Datenbank",
// "Import: persönliche Datenbank" and "Auswahl: persönliche Datenbank". Each shows the current
// person's personal databases; the data routines do the work.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace screens {

class PersDBDialog : public QDialog {
    Q_OBJECT
public:
    enum class Art { Export, Import, Auswahl };
    // `importName`: the name read from the descriptor (Import only).
    explicit PersDBDialog(Art art, QWidget* eltern = nullptr, const std::string& importName = {});
    Art art() const { return art_; }

    // The main window's commands: each runs its dialog modally.
    static void exportieren(QWidget* eltern);
    static void importieren(QWidget* eltern);
    static void auswaehlen(QWidget* eltern);

private slots:
    void Liste_Click();
    void NeuerName_Change();
    void OK_Click();

private:
    bool exportOK(const std::string& name);
    bool auswahlOK(const std::string& name);

    Art art_;
    QListWidget* liste_;
    QLineEdit* neuerName_ = nullptr;
    QPushButton* ok_;
};

}  // namespace screens
