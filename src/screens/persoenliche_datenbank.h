// The screen "Persönliche Datenbank": which of the person's personal databases it works on, and the
// commands that create, rename and delete them. While it is open, the personal catalogue in memory
// follows the database shown; closing points it back at the person's current one.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace screens {

class PersoenlicheDatenbank : public QWidget {
    Q_OBJECT
public:
    explicit PersoenlicheDatenbank(QWidget* eltern = nullptr);
    ~PersoenlicheDatenbank() override;
    QString gezeigt() const;
    // The person chose another current database: the box shows it.
    void zeige(const QString& name);

protected:
    void changeEvent(QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;

private slots:
    void Datenbanken_Click();
    void NeueDatenbank_Click();
    void LoeschenDatenbank_Click();
    void Umbenennen_Click();

private:
    // Refills the selection box and shows `name` (the first entry when it is gone).
    void fuellen(const QString& name);
    void beschriften();

    QComboBox* datenbanken_;
    QLabel* status_;
    bool gewechselt_ = false;
    bool verbunden_ = false;
};

}  // namespace screens
