#include "screens/drucken_gericht.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "print/druck.h"

namespace screens {

Drucken_Gericht::Drucken_Gericht(QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("Drucken"));
    setWindowTitle(QStringLiteral("Drucken"));
    auto* rahmen = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* spalte = new QVBoxLayout(rahmen);
    Inhaltsstoffe_ = new QCheckBox(QStringLiteral("&Inhaltsstoffe mit ausdrucken"), rahmen);
    Inhaltsstoffe_->setObjectName(QStringLiteral("Inhaltsstoffe"));
    Texte_ = new QCheckBox(QStringLiteral("&Texte mit ausdrucken"), rahmen);
    Texte_->setObjectName(QStringLiteral("Texte"));
    Texte_->setChecked(true);
    Alle_ = new QRadioButton(QStringLiteral("A&lle Gerichte der aktuellen Gruppe"), rahmen);
    Alle_->setObjectName(QStringLiteral("Alle"));
    Aktuell_ = new QRadioButton(QStringLiteral("A&ktuelles Gericht"), rahmen);
    Aktuell_->setObjectName(QStringLiteral("Aktuell"));
    Aktuell_->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Inhaltsstoffe_, Texte_, Alle_, Aktuell_}) spalte->addWidget(w);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rahmen);
    layout->addLayout(knoepfe);
}

int Drucken_Gericht::ergebnis() const {
    if (result() != QDialog::Accepted) return 0;
    return druck::Gerichtsergebnis({Texte_->isChecked(), Alle_->isChecked(), Inhaltsstoffe_->isChecked()});
}

int Drucken_Gericht::fragen(QWidget* eltern) {
    Drucken_Gericht d(eltern);
    if (QWidget* haupt = eltern ? eltern->window() : nullptr) {
        // 1850 twips below and 2300 right of the main window's top left corner.
        const double dpi = haupt->logicalDpiX();
        d.move(haupt->pos() + QPoint(static_cast<int>(2300 * dpi / 1440), static_cast<int>(1850 * dpi / 1440)));
    }
    d.exec();
    return d.ergebnis();
}

}  // namespace screens
