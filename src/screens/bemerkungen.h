// Day notes: the screen "Bemerkungen" (non-modal, stores and deletes notes itself) and the dialog
// "Bemerkungen" (modal, hands its text to the food selection screen, which stores it with the day).
#pragma once

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <string>

#include "screens/feldereignisse.h"
#include "screens/tagebuch/bemerkungsablage.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace screens {

// What the notes need of the food selection screen; it registers itself while open.
class BemerkungsEmpfaenger {
public:
    virtual ~BemerkungsEmpfaenger() = default;
    virtual std::string datum() const = 0;                           // its date field, "dd.mm.yyyy"
    virtual std::string bemerkung() const = 0;                       // the pending note of its day
    virtual void bemerkungUebernehmen(const std::string& text) = 0;  // a changed pending note
    // The notes screen stored `text` for its day: the pending note follows, so that saving the day
    // does not write the older text back.
    virtual void bemerkungGespeichert(const std::string& text) = 0;
    virtual void bemerkungZuruecksetzen() = 0;  // pending note and "&Bemerkung" indicator back to none
    virtual void statuszeile(const std::string& text) = 0;
};

BemerkungsEmpfaenger* nahrungsauswahl();
void setzeNahrungsauswahl(BemerkungsEmpfaenger* empfaenger);  // nullptr when it closes

class Bemerkungen : public QWidget {
    Q_OBJECT
public:
    // `ablage` nullptr: the diary of the current data file.
    explicit Bemerkungen(logik::Bemerkungsablage* ablage = nullptr, QWidget* eltern = nullptr);
    ~Bemerkungen() override;
    // The open screen, nullptr when there is none.
    static Bemerkungen* offen();
    std::int32_t tag() const { return tag_; }
    QString text() const;
    bool geaendert() const { return geaendert_; }

protected:
    bool event(QEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;

private slots:
    void Text1_Change();
    void SpinButton1_SpinDown();
    void SpinButton1_SpinUp();
    void Speichern_Click();
    void Loeschen_Click();
    void Schliessen_Click();

private:
    void MaskedEdit1_LostFocus();
    void lesen(std::int32_t tag);
    bool speichernFalls();  // asks when modified; false when a wanted save failed
    void speichern();       // stores the text as the note of the shown day
    void tagWechseln(std::int32_t tag);
    logik::Bemerkungsablage& ablage();

    logik::Bemerkungsablage* ablage_;
    std::int32_t tag_ = 0;
    bool geaendert_ = false;
    bool laedt_ = false;
    bool ersteAktivierung_ = true;
    QLineEdit* datum_;
    QToolButton* spinRunter_;
    QToolButton* spinHoch_;
    QPlainTextEdit* text_;
    QPushButton* speichern_;
    QPushButton* loeschen_;
    QPushButton* schliessen_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

class Bemerkungen_Dialog : public QDialog {
    Q_OBJECT
public:
    // Starts with the notes screen's unsaved text when it shows the same day, else with the pending
    // note.
    explicit Bemerkungen_Dialog(BemerkungsEmpfaenger& empfaenger, QWidget* eltern = nullptr);
    ~Bemerkungen_Dialog() override;
    QString text() const;

private slots:
    void OK_Click();

private:
    BemerkungsEmpfaenger& empfaenger_;
    QPlainTextEdit* text_;
};

}  // namespace screens
