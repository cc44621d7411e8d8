#include "screens/inhaltsstoffe_fenster.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/plattform.h"
#include "screens/nahrungswahl/nahrungsdaten.h"
#include "screens/nahrungswahl/inhalt.h"
#include "print/druck.h"
#include "screens/masken.h"
#include "shell/zustand.h"

namespace screens {

namespace {
constexpr int PURIN = 37;  // nutrient number
}  // namespace

Nahrungsmittel_Inhaltsstoffe::Nahrungsmittel_Inhaltsstoffe(const std::string& titel,
                                                           const lib::Stoffwerte& werte, QWidget* eltern,
                                                           const lib::Fehlend& fehlend)
    : QDialog(eltern) {
    setObjectName(QStringLiteral("Nahrungsmittel_Inhaltsstoffe"));
    setWindowTitle(q(titel));
    auto* layout = new QVBoxLayout(this);
    auto* spalten = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    auto* mitte = new QVBoxLayout;
    auto* rechts = new QVBoxLayout;
    QGroupBox* vitamine = nullptr;
    for (const logik::Inhaltsgruppe& g : logik::Inhaltsanzeige(werte, fehlend)) {
        const bool vitamin = g.titel.find("Vitamine") != std::string::npos;
        if (vitamin && !vitamine) {
            vitamine = new QGroupBox(QStringLiteral("Vitamine"), this);
            vitamine->setLayout(new QVBoxLayout);
            mitte->addWidget(vitamine);
        }
        auto* box = new QGroupBox(q(g.titel), vitamin ? vitamine : static_cast<QWidget*>(this));
        auto* raster = new QGridLayout(box);
        int zeile = 0;
        for (const logik::Inhaltszeile& z : g.zeilen) {
            auto* wert = new QLabel(q(z.wert), box);
            wert->setObjectName(z.nummer ? QStringLiteral("Wert_%1").arg(z.nummer)
                                         : QStringLiteral("Wert_kJ"));
            wert->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            wert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            wert->setMinimumWidth(70);
            raster->addWidget(new QLabel(q(z.beschriftung), box), zeile, 0);
            raster->addWidget(wert, zeile, 1);
            auto* einheit = new QLabel(q(z.einheit), box);
            // Purine contents and the daily limit are given as the uric acid they form.
            if (z.nummer == PURIN) einheit->setToolTip(QStringLiteral("mg Harnsäure"));
            raster->addWidget(einheit, zeile++, 2);
        }
        if (vitamin)
            vitamine->layout()->addWidget(box);
        else if (g.titel == "Mineralstoffe" || g.titel == "Spurenelemente")
            rechts->addWidget(box);
        else
            links->addWidget(box);
    }
    for (auto* s : {links, mitte, rechts}) {
        s->addStretch(1);
        spalten->addLayout(s);
    }
    layout->addLayout(spalten);
    auto* knoepfe = new QHBoxLayout;
    auto* drucken = bildknopf(QStringLiteral("Drucken"), 12, QStringLiteral("Inhaltsstoffe drucken"), false, this);
    auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Schliessen"));
    connect(drucken, &QToolButton::clicked, this, &Nahrungsmittel_Inhaltsstoffe::Drucken_Click);
    connect(schliessen, &QPushButton::clicked, this, &Nahrungsmittel_Inhaltsstoffe::Schliessen_Click);
    knoepfe->addWidget(drucken);
    knoepfe->addStretch(1);
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);
}

void Nahrungsmittel_Inhaltsstoffe::zeigen(int bereich, bool persoenlich, const std::string& name,
                                          double gramm, QWidget* eltern) {
    std::optional<lib::Stoffwerte> werte;
    lib::Fehlend fehlend{};
    {
        platform::Sanduhr sanduhr;
        werte = logik::auswahlDaten().inhaltsstoffe(bereich, persoenlich, name, gramm, &fehlend);
    }
    if (!werte) return;
    const bool gericht = bereich == shell::KombinationBereich;
    Nahrungsmittel_Inhaltsstoffe fenster(logik::Inhaltstitel(gramm, name, gericht), *werte, eltern, fehlend);
    // 630 twips below and 60 twips right of the main window's top left corner.
    if (QWidget* haupt = eltern ? eltern->window() : nullptr) fenster.move(haupt->pos() + QPoint(4, 42));
    fenster.exec();
}

void Nahrungsmittel_Inhaltsstoffe::Drucken_Click() {
    std::array<std::string, 38> felder{};
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        if (auto* wert = findChild<QLabel*>(QStringLiteral("Wert_%1").arg(n)))
            felder[static_cast<std::size_t>(n)] = u(wert->text());
    druck::Druck_Inhalt_Maske(false, u(windowTitle()), felder);
}

void Nahrungsmittel_Inhaltsstoffe::Schliessen_Click() { accept(); }

}  // namespace screens
