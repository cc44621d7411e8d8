// The day evaluation ("Tagesauswertung"): up to eight nutrients of one day as bars against the
// recommended values. The bars' state is `lib::Tagesgrafik`; the chart is drawn by `logik::Zeichne`.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

#include "nutrition/tagesauswertung.h"
#include "screens/auswertungsteile.h"
#include "screens/feldereignisse.h"
#include "screens/auswertung/tagessummen.h"
#include "screens/auswertung/tagesgrafik_geometrie.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace screens {

class Stoffauswahl;

// The bar area: paints the chart in its own pixels scaled to the widget.
class Balkenflaeche : public Diagrammflaeche {
    Q_OBJECT
public:
    Balkenflaeche(const lib::Tagesgrafik& grafik, QWidget* eltern);
    const logik::TagesgrafikGeometrie& geometrie() const { return geometrie_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const lib::Tagesgrafik& grafik_;
    logik::TagesgrafikGeometrie geometrie_;
};

class Tagesauswertung : public QWidget {
    Q_OBJECT
public:
    // `summen` nullptr: the current data file's day table.
    explicit Tagesauswertung(logik::Tagessummen* summen = nullptr, QWidget* eltern = nullptr);
    ~Tagesauswertung() override;
    const lib::Tagesgrafik& grafik() const { return grafik_; }
    // "Tagesauswertung für " + name, or "Tagesauswertung" while minimised.
    static QString titel(bool minimiert);

protected:

private slots:
    void List4_Click(const QString& name);
    void Datum_LostFocus();
    void SpinButton1_SpinDown();
    void SpinButton1_SpinUp();
    void Standard_Click();
    void Graph_neu_Click();
    void Schliessen_Click();

private:
    void neuBerechnen();
    void datumAendern(int tage);
    void anzeigen();
    lib::Tagesgrafik::Tageswert tageswerte(std::int32_t tag);

    std::unique_ptr<logik::Tagessummen> eigeneSummen_;
    logik::Tagessummen* summen_;
    lib::Tagesgrafik grafik_;

    QLineEdit* datum_;
    QToolButton* spinRunter_;
    QToolButton* spinHoch_;
    Stoffauswahl* stoffe_;
    Balkenflaeche* flaeche_;
    QLabel* menge_[8];
    QLabel* legende_[8];
    QPushButton* standard_;
    QPushButton* graphNeu_;
    QPushButton* schliessen_;
    QLabel* status_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
