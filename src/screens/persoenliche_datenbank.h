// The screen "Persönliche Datenbank" (tag "PersDB"): on the left the BLS foods, on the right the
// personal database chosen in the selection box, whose groups and foods the user fills with copies of
// BLS foods, single or a whole group, and deletes; the commands that create, rename and delete whole
// personal databases. While the screen is active, the personal catalogue in memory follows the
// database shown; elsewhere and after closing it is the person's current one.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace screens {

class Nahrungswahl;

class PersoenlicheDatenbank : public QWidget {
    Q_OBJECT
public:
    explicit PersoenlicheDatenbank(QWidget* eltern = nullptr);
    ~PersoenlicheDatenbank() override;
    QString gezeigt() const;
    // The person chose another current database: the box shows it.
    void zeige(const QString& name);
    // A database was imported: the box lists it.
    void listeNeu();
    // Both sides fit beside each other in the main window's client area.
    QSize sizeHint() const override { return {1100, 500}; }

protected:
    void changeEvent(QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;

private slots:
    void Datenbanken_Click();
    void Einfuegen_Click();
    void GanzeGruppe_Click();
    void Loeschen_Click();
    void GruppeLoeschen_Click();
    void NeueGruppe_Click();
    void NeueDatenbank_Click();
    void LoeschenDatenbank_Click();
    void Umbenennen_Click();

private:
    void ausfuehren(const char* prozedur, const std::function<void()>& rumpf);
    // Refills the selection box and shows `name` (the first entry when it is gone).
    void fuellen(const QString& name);
    void beschriften();
    void blsBereich();
    void persBereich();
    // The group selected in a side's group list (list position + 1), 0 for none.
    static int gruppe(const Nahrungswahl& seite);
    // The personal group a copy goes to; 0 after message 11 when none is selected.
    int zielgruppe() const;
    // Progress of a copy: bar at `fertig` of `anzahl`, the food's name in the status line.
    void fortschritt(const std::string& name, long fertig, long anzahl);
    void kopieren(const std::function<void()>& kopie);
    // The personal side's foods (or, with `gruppen`, groups) changed; `geloescht` names what went.
    void melden(bool gruppen, const std::string& geloescht);
    // The main window closes every screen after the current data file was deleted.
    bool verworfen() const;

    Nahrungswahl* bls_;
    Nahrungswahl* pers_;
    QComboBox* datenbanken_;
    QPushButton* einfuegen_;
    QPushButton* ganzeGruppe_;
    QPushButton* loeschen_;
    QPushButton* gruppeLoeschen_;
    QPushButton* neueGruppe_;
    QProgressBar* fortschritt_;
    QLabel* status_;
    bool gewechselt_ = false;
    bool verbunden_ = false;
};

}  // namespace screens
