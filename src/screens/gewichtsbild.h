// The weight picture of the food selection screen: the picture "gewicht.bmp" with the weight curve
// drawn over it in the chart's own pixels, and the curve's two labels beside its axis.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>

#include "nutrition/gewicht.h"

namespace screens {

class Gewichtsbild : public QWidget {
public:
    explicit Gewichtsbild(QWidget* eltern);
    void bildLaden();
    void setzeKurve(std::optional<lib::Gewichtskurve> k);

    // The picture's size in chart pixels, its y axis (one pixel left of where the curve starts) and
    // the labels' font size in chart pixels.
    static constexpr int BREITE = 255;
    static constexpr int HOEHE = 56;
    static constexpr int ACHSE = 18;
    static constexpr int SCHRIFT = 9;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap bild_;
    std::optional<lib::Gewichtskurve> kurve_;
};

}  // namespace screens
