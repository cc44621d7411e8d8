#include "screens/stoffauswahl.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "screens/masken.h"

namespace screens {

Stoffauswahl::Stoffauswahl(const QString& titel, QWidget* eltern)
    : QWidget(eltern), gruppenTitel_(titel.isEmpty()) {
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    const std::pair<lib::Gruppe, const char*> knoepfe[] = {
        {lib::Gruppe::FettloeslicheVitamine, "Fettloesliche_Vitamine"},
        {lib::Gruppe::WasserloeslicheVitamine, "Wasserloesliche_Vitamine"},
        {lib::Gruppe::Mineralstoffe, "Mineralstoffe"},
        {lib::Gruppe::Spurenelemente, "Spurenelemente"},
        {lib::Gruppe::Sonstige, "Sonstige_Inhaltsstoffe"}};
    for (const auto& [gruppe, name] : knoepfe) {
        auto* k = new QPushButton(q(std::string{lib::PanelTitel(gruppe)}), this);
        k->setObjectName(QString::fromLatin1(name));
        connect(k, &QPushButton::clicked, this, [this, g = gruppe] { gruppeZeigen(g); });
        spalte->addWidget(k);
    }
    titel_ = new QLabel(titel, this);
    titel_->setObjectName(QStringLiteral("Listentitel"));
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("List4"));
    listenfarbeAnwenden(liste_);
    // Enter or Space on the list chooses the current nutrient, as a click does.
    ereignisse_.an(liste_, {.taste = [this](int& taste) {
                                if ((taste != 13 && taste != ' ') || !liste_->currentItem()) return;
                                emit gewaehlt(liste_->currentItem()->text());
                                taste = 0;
                            }});
    titel_->setBuddy(liste_);
    // Wide enough for the longest name of every group, so that no group needs a scroll bar.
    int breit = 0;
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        breit = std::max(breit, liste_->fontMetrics().horizontalAdvance(
                                    q(std::string{lib::Katalog[static_cast<std::size_t>(n)].name})));
    liste_->setMinimumWidth(breit + 2 * liste_->frameWidth() + 8);
    spalte->addWidget(titel_);
    spalte->addWidget(liste_, 1);
    connect(liste_, &QListWidget::itemClicked, this, [this](QListWidgetItem* e) {
        if (e) emit gewaehlt(e->text());
    });
    gruppeZeigen(lib::Gruppe::Sonstige);
}

void Stoffauswahl::gruppeZeigen(lib::Gruppe gruppe) {
    liste_->clear();
    for (int n : lib::PanelMitglieder(gruppe))
        liste_->addItem(q(std::string{lib::Katalog[static_cast<std::size_t>(n)].name}));
    if (gruppenTitel_) titel_->setText(q(std::string{lib::PanelTitel(gruppe)}));
}


}  // namespace screens
