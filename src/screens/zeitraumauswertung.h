// The period evaluation ("Auswertung"): up to eight nutrients as curves over a week, a month or the
// evaluation period. The curves are `lib::Periodengrafik`; the chart is drawn by `lib::Zeichne`.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "nutrition/zeitraumauswertung.h"
#include "screens/auswertungsteile.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace screens {

class Stoffauswahl;

// The chart area: paints the chart in its own pixels, scaled to the widget at the chart's aspect.
class Kurvenflaeche : public Diagrammflaeche {
    Q_OBJECT
public:
    Kurvenflaeche(const lib::Periodengrafik& grafik, QWidget* eltern);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const lib::Periodengrafik& grafik_;
    lib::Auswertungsgeometrie geometrie_;
};

class Auswertung : public QWidget {
    Q_OBJECT
public:
    // Opens in the period mode of the global state (`Auswertungsart`, week when none is set); `reihe`
    // empty: the current diary.
    explicit Auswertung(lib::Tagesreihe reihe = {}, QWidget* eltern = nullptr);
    const lib::Periodengrafik& grafik() const { return grafik_; }
    // "Auswertung für " + name, or "Auswertung" while minimised.
    static QString titel(bool minimiert);
    // Selects the option of a period mode and reads every curve for it.
    void setzeArt(lib::Auswertungsart art);

private slots:
    void List4_Click(const QString& name);
    void Standard_Click();
    void Graph_neu_Click();
    void Schliessen_Click();

private:
    void anzeigen();

    lib::Tagesreihe reihe_;
    lib::Periodengrafik grafik_;
    Stoffauswahl* stoffe_;
    QRadioButton* woche_;
    QRadioButton* monat_;
    QRadioButton* benutzer_;
    Kurvenflaeche* flaeche_;
    QLabel* legende_[8];
    QPushButton* standard_;
    QPushButton* graphNeu_;
    QPushButton* schliessen_;
};

}  // namespace screens
