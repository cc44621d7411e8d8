#include "screens/stoffwahl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "nutrition/inhaltsstoffe.h"
#include "screens/masken.h"

namespace screens {
namespace {

struct Gruppenknopf {
    lib::Gruppe gruppe;
    const char* name;
    const char* text;
};
constexpr Gruppenknopf KNOEPFE[] = {
    {lib::Gruppe::FettloeslicheVitamine, "Vitamin_fett", "Vit. fett"},
    {lib::Gruppe::WasserloeslicheVitamine, "Vitamin_wasser", "Vit. wasser"},
    {lib::Gruppe::Mineralstoffe, "Mineralstoffe", "Mineral."},
    {lib::Gruppe::Spurenelemente, "Spurenelemente", "Spuren"},
    {lib::Gruppe::Sonstige, "Sonstiges", "Sonstiges"},
};

}  // namespace

Stoffwahl::Stoffwahl(QWidget* eltern) : QWidget(eltern) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* knoepfe = new QHBoxLayout;
    gruppen_ = new QButtonGroup(this);
    int i = 0;
    for (const auto& k : KNOEPFE) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(k.name));
        b->setCheckable(true);
        b->setText(QString::fromUtf8(k.text));
        b->setToolTip(q(std::string{lib::PanelTitel(k.gruppe)}));
        b->setStyleSheet(QStringLiteral("QToolButton:checked { background-color: rgb(160, 190, 220); }"));
        gruppen_->addButton(b, i++);
        knoepfe->addWidget(b);
    }
    layout->addLayout(knoepfe);
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("Stoffliste"));
    layout->addWidget(liste_, 1);
    connect(gruppen_, &QButtonGroup::idClicked, this, &Stoffwahl::gruppeWaehlen);
    connect(liste_, &QListWidget::itemClicked, this, [this](QListWidgetItem* z) {
        if (const int s = stoff(z)) emit gewaehlt(s);
    });
}

void Stoffwahl::gruppeWaehlen(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(KNOEPFE))) return;
    if (QAbstractButton* b = gruppen_->button(index)) b->setChecked(true);
    liste_->clear();
    for (int n : lib::PanelMitglieder(KNOEPFE[index].gruppe)) {
        auto* z = new QListWidgetItem(q(std::string{lib::Katalog[static_cast<std::size_t>(n)].name}), liste_);
        z->setData(Qt::UserRole, n);
    }
}

int Stoffwahl::stoff(const QListWidgetItem* zeile) { return zeile ? zeile->data(Qt::UserRole).toInt() : 0; }

}  // namespace screens
