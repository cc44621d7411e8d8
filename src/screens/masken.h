// Shared screen helpers: the Qt side of the interfaces through which data routines reach a screen
// (`platform::Maske`), a list control (`platform::Liste`), a picture area and the printer.
#pragma once

#include <QPainter>
#include <QString>
#include <memory>
#include <string>

#include "platform/plattform.h"
#include "screens/eingabe/eingabe.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QListWidget;
class QComboBox;
class QWidget;
class QPrinter;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QPixmap;
class QToolButton;
class QPushButton;
class QDialog;

namespace screens {

inline QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string u(const QString& s) { return s.toUtf8().toStdString(); }

// The one place where a screen gets its child window of the main window's client area (deleted on
// close). The caller places and shows it.
QMdiSubWindow* unterfensterAnlegen(QMdiArea* flaeche, QWidget* maske);
// "&Schließen" of a screen: its child window closes (the screen itself when it has none).
void maskeSchliessen(QWidget* maske);

// A row with a date field under `name` (its mask "99.99.9999") and the buttons for the day before
// and after ("SpinButton1_Runter", "SpinButton1_Hoch"), the label `beschriftung` its buddy.
struct Tageszeile {
    QHBoxLayout* zeile;
    QLineEdit* datum;
    QToolButton* runter;
    QToolButton* hoch;
};
Tageszeile tageszeile(QWidget* eltern, const QString& beschriftung, const QString& name);

// Cell `zelle` of the picture strip "leiste.bmp" (23 x 23 pixels); empty when the strip is missing.
QPixmap leistenbild(int zelle);
// A picture button with cell `bild` of the strip: it has no caption, so `tipp` names what it does. A
// toggle (`umschalter`) shows its pressed state in colour.
QToolButton* bildknopf(const QString& name, int bild, const QString& tipp, bool umschalter, QWidget* eltern);
// Lays out a modal dialog as `rahmen` over "&OK" and "&Abbrechen" (reject); returns "&OK" for the
// caller to connect.
QPushButton* okUndAbbrechen(QDialog* dialog, QWidget* rahmen);
// The same right-aligned row below what the caller has put into `layout`: "&OK", the default button
// unless `standard` is false, and with `abbrechen` "&Abbrechen".
struct Knopfzeile {
    bool abbrechen = true;
    bool standard = true;
};
QPushButton* okUndAbbrechen(QDialog* dialog, QBoxLayout* layout, Knopfzeile art = {});
// Places a dialog by twips from the main window's top left corner, at least as wide as its title.
// Pixels a title bar takes beside its title: the window icon and the three buttons.
inline constexpr int TITELLEISTE_RAND = 130;
void platzieren(QWidget* dialog, QWidget* eltern, int untenTwips, int rechtsTwips);
// A spin button half (arrow up or down) beside an edit field, and the field with its pair.
QToolButton* spinKnopf(Qt::ArrowType pfeil, const QString& name, QWidget* eltern);
QWidget* mitSpin(QLineEdit* feld, QToolButton* auf, QToolButton* ab, QWidget* eltern);
// The key as the input rules count it: 8 backspace, 13 enter, the ASCII code, 1 for other printable
// characters, 0 for none; and the field's state at that key.
int tastenCode(const QKeyEvent* k);
logik::Taste taste(const QLineEdit* feld, int code);

// True for a focus-out that leaves a field inside the screen; a focus change to another window or a
// popup (a message box) is no leaving.
bool feldVerlassen(const QEvent* e);

// A screen's status line "Statuszeile": a sunken panel one text line high.
QLabel* statuszeile(QWidget* eltern);

// The list colour scheme of the settings file on a list or text field; text turns white on the dark
// schemes so that it stays readable. Schemes without a colour leave the widget as it is.
void listenfarbeAnwenden(QWidget* w);

// A screen as the data routines see it: its tag, its status panel, and its input fields found by
// object name (line edits, spin boxes, combo boxes, labels, check boxes).
class QtMaske : public platform::Maske {
public:
    QtMaske(QWidget* fenster, QLabel* statuszeile, std::string tag)
        : fenster_(fenster), status_(statuszeile), tag_(std::move(tag)) {}
    std::string tag() const override { return tag_; }
    void statuszeile(const std::string& text) override;
    std::string feld(const std::string& name) const override;
    void setzeFeld(const std::string& name, const std::string& wert) override;

private:
    QWidget* fenster_;
    QLabel* status_;
    std::string tag_;
};

// A list box or the list of a drop-down box; item data in Qt::UserRole.
class QtListe : public platform::Liste {
public:
    explicit QtListe(QListWidget* liste) : liste_(liste) {}
    explicit QtListe(QComboBox* box) : box_(box) {}
    void leeren() override;
    void hinzufuegen(const std::string& text, std::int32_t daten) override;
    int anzahl() const override;
    std::string text(int index) const override;
    std::int32_t daten(int index) const override;

private:
    QListWidget* liste_ = nullptr;
    QComboBox* box_ = nullptr;
};

// Draws in the chart's own pixel coordinates (`breite` x `hoehe`) scaled to the painter's device,
// so a chart fills its widget at any size.
class QtZeichenflaeche : public platform::Zeichenflaeche {
public:
    QtZeichenflaeche(QPainter& maler, QRect ziel, int breite, int hoehe);
    void stift(int stil, int breite, platform::Farbe farbe) override;
    void bewegeZu(int x, int y) override;
    void linieZu(int x, int y) override;
    void text(int x, int y, const std::string& text) override;
    void textFarbe(platform::Farbe farbe) override;

private:
    QPainter& maler_;
    int breite_;
    int hoehe_;
    QPoint position_;
    QColor textFarbe_{Qt::black};
};

// The printer chosen in the printer set-up ("Einstellungen"/"Drucker" of vitanor.ini): a printer
// name, PDF_DRUCKER for a PDF file, empty for the system's default printer.
inline constexpr const char* PDF_DRUCKER = "PDF";
QString gemerkterDrucker();
void druckerMerken(const QString& name);
// The printer a job goes to: the remembered one while it exists, else the default one; empty for a
// PDF file (chosen so, or no printer at all).
QString druckzielWaehlen(const QString& gemerkt, const QStringList& vorhanden, const QString& standard);

// A print job in twips. Prints on the remembered printer, else the default one when there is one,
// else into a PDF file in the user's documents folder; `dokumentEnde` tells which. A printer that
// cannot start the job throws platform::DruckFehler.
class QtDruckseite : public platform::Druckseite {
public:
    explicit QtDruckseite(const QString& dokumentName);
    ~QtDruckseite() override;
    double x() const override { return x_; }
    double y() const override { return y_; }
    void setzeX(double t) override { x_ = t; }
    void setzeY(double t) override { y_ = t; }
    void schrift(double punkte, bool fett) override;
    void drucken(const std::string& text) override;
    double textBreite(const std::string& text) const override;
    double textHoehe(const std::string& text) const override;
    void linie(double x1, double y1, double x2, double y2) override;
    double seitenBreite() const override;
    double seitenHoehe() const override;
    void neueSeite() override;
    std::string dokumentEnde() override;
    bool istPdf() const { return pdf_; }
    QString ziel() const { return ziel_; }

private:
    QPointF punkt(double xt, double yt) const;
    std::unique_ptr<QPrinter> drucker_;
    std::unique_ptr<QPainter> maler_;
    double x_ = 0;
    double y_ = 0;
    double punkte_ = 10;
    bool fett_ = false;
    bool pdf_ = false;
    QString ziel_;
};

}  // namespace screens
