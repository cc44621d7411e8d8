#include "screens/standardwerte.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/masken.h"
#include "shell/fehler.h"

namespace screens {
namespace {

struct Zeile {
    int n;             // nutrient, 0 for kilojoules
    const char* text;  // nullptr: no label, an empty grey row
};

QLabel* wertFeld(QWidget* eltern, const QString& name) {
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(110);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

Standardwerte::Standardwerte(const lib::StandardAnzeige& anzeige, const std::string& name, QWidget* eltern)
    : QDialog(eltern) {
    setObjectName(QStringLiteral("Standardwerte"));
    setWindowTitle(name.empty() ? QStringLiteral("Tagesbedarf")
                                : QStringLiteral("Tagesbedarf für ") + q(name));
    auto* layout = new QVBoxLayout(this);
    auto* ueberschrift =
        new QLabel(QStringLiteral("Durchschnittlicher Tagesbedarf der Inhaltsstoffe nach Vorgaben "
                                  "der Deutschen Gesellschaft für Ernährung"),
                   this);
    ueberschrift->setWordWrap(true);
    layout->addWidget(ueberschrift);

    QLabel* kilojoule = nullptr;
    auto panel = [&](QWidget* eltern2, const QString& titel, std::initializer_list<Zeile> zeilen) {
        auto* rahmen = new QGroupBox(titel, eltern2);
        auto* raster = new QGridLayout(rahmen);
        int r = 0;
        for (const Zeile& z : zeilen) {
            QLabel* feld = wertFeld(rahmen, QStringLiteral("Wert_%1").arg(z.n));
            if (!z.text) {
                feld->setStyleSheet(QStringLiteral("background: rgb(192, 192, 192);"));
                feld->setObjectName(QStringLiteral("Leer_%1").arg(z.n));
            } else if (z.n == 0) {
                kilojoule = feld;
            } else {
                werte_[static_cast<std::size_t>(z.n)] = feld;
            }
            raster->addWidget(new QLabel(z.text ? QString::fromUtf8(z.text) : QString(), rahmen), r, 0);
            raster->addWidget(feld, r, 1);
            ++r;
        }
        raster->setRowStretch(r, 1);
        return rahmen;
    };
    auto* raster = new QGridLayout;
    raster->addWidget(panel(this, QStringLiteral("Energie"), {{1, "Kalorien"}, {0, "Kilojoule"}}), 0, 0);
    raster->addWidget(
        panel(this, QStringLiteral("Nährstoffe"), {{2, "Eiweiß"}, {3, "Fett"}, {4, "Kohlenhydrate"}}), 1, 0);
    raster->addWidget(
        panel(this, QStringLiteral("Mineralstoffe"),
              {{9, "Calcium"}, {10, "Magnesium"}, {11, "Natrium"}, {12, "Kalium"}, {13, "Phosphor"}}),
        0, 1);
    raster->addWidget(panel(this, QStringLiteral("Spurenelemente"),
                            {{14, "Eisen"},
                             {15, "Fluor"},
                             {16, "Jod"},
                             {17, "Zink"},
                             {19, "Kupfer"},
                             {20, "Mangan"},
                             {18, nullptr},
                             {21, nullptr},
                             {22, nullptr}}),
                      1, 1, 2, 1);
    auto* vitamine = new QGroupBox(QStringLiteral("Vitamine"), this);
    auto* vitLayout = new QVBoxLayout(vitamine);  // stacked: the window stays narrower than the main window
    vitLayout->addWidget(panel(vitamine, QStringLiteral("Fettlösliche Vitamine"),
                               {{23, "Vitamin A (Retinol)"},
                                {24, "Vitamin D (Calciferol)"},
                                {25, "Vitamin E (Tocopherol)"},
                                {26, "Vitamin K (Phyllochinon)"}}));
    vitLayout->addWidget(panel(vitamine, QStringLiteral("Wasserlösliche Vitamine"),
                               {{27, "Vitamin B1 (Thiamin)"},
                                {28, "Vitamin B2 (Riboflavin)"},
                                {29, "Niacin (Nikotinsäure)"},
                                {30, "Vitamin B6 (Pyridoxin)"},
                                {31, "Folsäure"},
                                {32, "Pantothensäure"},
                                {33, "Biotin"},
                                {34, "Vitamin B12 (Cobalamin)"},
                                {35, "Vitamin C (Ascorbinsäure)"}}));
    raster->addWidget(vitamine, 0, 2, 3, 1);
    raster->addWidget(panel(this, QStringLiteral("Sonstige"),
                            {{5, "Cholesterin"},
                             {6, "Ballaststoffe"},
                             {7, "m. Fettsäuren"},
                             {8, "Wasser"},
                             {36, "Broteinheiten"},
                             {37, "Purin"}}),
                      2, 0);
    layout->addLayout(raster);

    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        if (QLabel* w = werte_[static_cast<std::size_t>(n)])
            w->setText(q(anzeige.text[static_cast<std::size_t>(n)]));
    if (kilojoule) {
        kilojoule->setText(q(anzeige.kilojoule) + QStringLiteral(" kJ"));
        werte_[0] = kilojoule;
    }

    connect(okUndAbbrechen(this, layout, {.abbrechen = false}), &QPushButton::clicked, this,
            &Standardwerte::OK_Click);
    platzieren(this, eltern, 630, 60);
}

QLabel* Standardwerte::wert(int n) const { return werte_.at(static_cast<std::size_t>(n)); }

void Standardwerte::OK_Click() { accept(); }

void Standardwerte::Inhaltsstoffe(int taetigkeit, const std::string& geschlecht, int alter, double gewicht,
                                  const std::string& name, QWidget* eltern, const ReferenzOeffnen& referenz) {
    const auto tabelle = (referenz ? referenz : inhaltTabelle())();
    const auto anzeige = lib::Inhaltsstoffe(taetigkeit, geschlecht, alter, gewicht, tabelle.get());
    if (!anzeige) throw shell::Laufzeitfehler(shell::AlreadyReported, "Inhaltsstoffe");
    Standardwerte d(*anzeige, name, eltern);
    d.exec();
}

}  // namespace screens
