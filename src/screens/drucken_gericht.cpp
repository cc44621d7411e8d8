#include "screens/drucken_gericht.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "print/druck.h"
#include "screens/masken.h"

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
    connect(okUndAbbrechen(this, rahmen), &QPushButton::clicked, this, &QDialog::accept);
}

int Drucken_Gericht::ergebnis() const {
    if (result() != QDialog::Accepted) return 0;
    return druck::Gerichtsergebnis({Texte_->isChecked(), Alle_->isChecked(), Inhaltsstoffe_->isChecked()});
}

int Drucken_Gericht::fragen(QWidget* eltern) {
    Drucken_Gericht d(eltern);
    platzieren(&d, eltern, 1850, 2300);
    d.exec();
    return d.ergebnis();
}

}  // namespace screens
