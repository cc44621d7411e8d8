// The dialogs that handle whole personal databases: export, import and choice (main window), new,
// rename and delete (screen "Persönliche Datenbank"). Each shows the current person's personal
// databases; the data routines do the work.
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
    enum class Art { Export, Import, Auswahl, Neu, Umbenennen, Loeschen };
    // `importName`: the name read from the descriptor (Import only).
    explicit PersDBDialog(Art art, QWidget* eltern = nullptr, const std::string& importName = {});
    Art art() const { return art_; }

    // Something was deleted (Loeschen): the caller refills its list.
    bool geloescht() const { return geloescht_; }
    // The name the new or renamed database got.
    const std::string& ergebnis() const { return ergebnis_; }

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
    bool neuOK(const std::string& name);
    bool umbenennenOK(const std::string& alt, const std::string& neu);
    void loeschenOK(const std::string& name);
    void listeFuellen();

    Art art_;
    QListWidget* liste_;
    QLineEdit* neuerName_ = nullptr;
    QPushButton* ok_;
    bool geloescht_ = false;
    std::string ergebnis_;
};

}  // namespace screens
