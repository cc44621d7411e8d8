// What the day and the period evaluation share on screen: the chart area over its background picture,
// the frame "Legende" with its eight panels, and the commands "S&tandard", "&Graph neu", "&Schließen".
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace screens {

// The chart area "Picture1": the picture `bild` of the sub-directory bmp (white where it is missing),
// at least `breite` x `hoehe`, growing with the screen.
class Diagrammflaeche : public QWidget {
    Q_OBJECT
public:
    Diagrammflaeche(const char* bild, int breite, int hoehe, QWidget* eltern);

protected:
    const QPixmap& hintergrund() const { return hintergrund_; }

private:
    QPixmap hintergrund_;
};

// The frame "Legende": panels "Legende0" to "Legende7" in two rows of four, each after the pattern
// `muster` makes for its slot.
QGroupBox* legendenRahmen(QWidget* eltern, QLabel* (&legende)[8], const std::function<QWidget*(int slot)>& muster);

struct Grafikbefehle {
    QHBoxLayout* zeile;  // right-aligned
    QPushButton* standard;
    QPushButton* graphNeu;
    QPushButton* schliessen;
};
Grafikbefehle grafikbefehle(QWidget* eltern);

}  // namespace screens
