#include "screens/gewichtsbild.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "screens/masken.h"
#include "shell/zustand.h"

namespace screens {
namespace {

constexpr double ABSTAND = 2;  // chart pixels between a label and the axis

// Draws the curve and leaves its labels to the picture, which places them by their real width.
class OhneText final : public platform::Zeichenflaeche {
public:
    explicit OhneText(platform::Zeichenflaeche& ziel) : ziel_(ziel) {}
    void stift(int stil, int breite, platform::Farbe f) override { ziel_.stift(stil, breite, f); }
    void bewegeZu(int x, int y) override { ziel_.bewegeZu(x, y); }
    void linieZu(int x, int y) override { ziel_.linieZu(x, y); }
    void text(int, int, const std::string&) override {}
    void textFarbe(platform::Farbe) override {}

private:
    platform::Zeichenflaeche& ziel_;
};

}  // namespace

Gewichtsbild::Gewichtsbild(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("Gewichtsentwicklung"));
    setMinimumSize(BREITE, HOEHE + 2);
}

void Gewichtsbild::bildLaden() {
    bild_ = QPixmap(q(shell::global().unterProgramm("bmp", "gewicht.bmp")));
    update();
}

void Gewichtsbild::setzeKurve(std::optional<lib::Gewichtskurve> k) {
    kurve_ = std::move(k);
    update();
}

void Gewichtsbild::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    QFont schrift = maler.font();
    schrift.setPixelSize(SCHRIFT);
    const QFontMetricsF m(schrift);
    const QString oben = kurve_ ? q(kurve_->maxText) : QString();
    const QString unten = kurve_ ? q(kurve_->minText) : QString();
    // The labels stand right-aligned left of the axis; where the picture's margin is too narrow for
    // the wider one, the picture moves right. Everything keeps its proportions, so nothing stretches.
    const double beschriftung = std::max(m.horizontalAdvance(oben), m.horizontalAdvance(unten));
    const double rand = std::max(0.0, beschriftung + ABSTAND - ACHSE);
    const double mass = std::min(width() / (BREITE + rand), static_cast<double>(height()) / HOEHE);
    const QRect ziel(qRound(rand * mass), (height() - qRound(HOEHE * mass)) / 2, qRound(BREITE * mass),
                     qRound(HOEHE * mass));
    if (!bild_.isNull()) maler.drawPixmap(ziel, bild_);
    if (!kurve_) return;
    maler.setFont(schrift);
    QtZeichenflaeche flaeche(maler, ziel, BREITE, HOEHE);
    OhneText linie(flaeche);
    lib::ZeichneGewichtskurve(*kurve_, linie);
    // Maximum at the top, minimum at the bottom, each as near to its grid line as the picture allows.
    const double hoehe = m.height();
    const double y5 = std::max(0.0, 5 - hoehe / 2);
    const double y50 = std::max(y5 + hoehe, std::min(50 - hoehe / 2, HOEHE - hoehe));
    maler.setPen(Qt::black);
    for (const auto& [text, y] : {std::pair{oben, y5}, std::pair{unten, y50}})
        maler.drawText(QPointF(ACHSE - ABSTAND - m.horizontalAdvance(text), y + m.ascent()), text);
}

}  // namespace screens
