#include "screens/auswertungsteile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "screens/masken.h"
#include "shell/zustand.h"

namespace screens {

Diagrammflaeche::Diagrammflaeche(const char* bild, int breite, int hoehe, QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("Picture1"));
    // Without the picture the chart still draws its own scale.
    hintergrund_.load(q(shell::global().unterProgramm("bmp", bild)));
    setMinimumSize(breite, hoehe);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QGroupBox* legendenRahmen(QWidget* eltern, QLabel* (&legende)[8], const std::function<QWidget*(int slot)>& muster) {
    auto* rahmen = new QGroupBox(QStringLiteral("Legende"), eltern);
    auto* raster = new QGridLayout(rahmen);
    // Equal panels whatever they hold, with room for the longest usual name.
    const int breite = rahmen->fontMetrics().horizontalAdvance(QStringLiteral("Energie (Kalorien)")) + 8;
    for (int i = 0; i < 8; ++i) {
        QWidget* m = muster(i);
        m->setParent(rahmen);
        legende[i] = new QLabel(rahmen);
        legende[i]->setObjectName(QStringLiteral("Legende%1").arg(i));
        legende[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        legende[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The longest names ("Vitamin C (Ascorbinsäure)") take a second line rather than lose their end.
        legende[i]->setWordWrap(true);
        raster->addWidget(m, i / 4, (i % 4) * 2);
        raster->addWidget(legende[i], i / 4, (i % 4) * 2 + 1);
    }
    for (int spalte = 1; spalte < 8; spalte += 2) {
        raster->setColumnStretch(spalte, 1);
        raster->setColumnMinimumWidth(spalte, breite);
    }
    return rahmen;
}

Grafikbefehle grafikbefehle(QWidget* eltern) {
    auto knopf = [eltern](const QString& text, const QString& name) {
        auto* k = new QPushButton(text, eltern);
        k->setObjectName(name);
        return k;
    };
    Grafikbefehle b{new QHBoxLayout, knopf(QStringLiteral("S&tandard"), QStringLiteral("Standard")),
                    knopf(QStringLiteral("&Graph neu"), QStringLiteral("Graph_neu")),
                    knopf(QStringLiteral("&Schließen"), QStringLiteral("Schliessen"))};
    b.zeile->addStretch();
    b.zeile->addWidget(b.standard);
    b.zeile->addWidget(b.graphNeu);
    b.zeile->addWidget(b.schliessen);
    return b;
}

}  // namespace screens
