#include "screens/sollwert_anpassung.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/masken.h"

namespace screens {

QString Sollwert_Anpassung::name(Anlass anlass) {
    switch (anlass) {
        case Anlass::Kalorien:
            return QStringLiteral("Kalorien");
        case Anlass::Kohlenhydrate:
            return QStringLiteral("Kohlenhydrate");
        case Anlass::Fett:
            return QStringLiteral("Fett");
    }
    return {};
}

Sollwert_Anpassung::Sollwert_Anpassung(Anlass anlass, QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("Sollwert_Anpassung"));
    setWindowTitle(QStringLiteral("Sollwert Anpassung"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Sie haben Ihren Sollwert für"), this));
    auto* wert = new QLabel(QStringLiteral("<b>%1</b>").arg(name(anlass)), this);
    wert->setObjectName(QStringLiteral("Wertname"));
    layout->addWidget(wert);
    layout->addWidget(new QLabel(
        QStringLiteral("geändert. Sollen die folgenden abhängigen Werte neu angepaßt werden?"), this));

    auto* rahmen = new QGroupBox(QStringLiteral("Abhängige Sollwerte"), this);
    auto* boxen = new QVBoxLayout(rahmen);
    auto box = [&](const char* text, const char* objekt) {
        auto* b = new QCheckBox(QString::fromUtf8(text), rahmen);
        b->setObjectName(QString::fromLatin1(objekt));
        boxen->addWidget(b);
        return b;
    };
    fett_ = box("Fett", "Fett");
    kohle_ = box("Kohlenhydrate", "Kohlenhydrate");
    ballast_ = box("Ballaststoffe", "Ballaststoffe");
    fp_ = box("mehrf. unges. Fettsäuren", "FP");
    brotein_ = box("Broteinheiten", "Broteinheiten");
    layout->addWidget(rahmen);

    const bool alle = anlass == Anlass::Kalorien;
    for (QCheckBox* b : {fett_, kohle_, ballast_}) {
        b->setChecked(alle);
        b->setEnabled(alle);
    }
    fp_->setChecked(alle || anlass == Anlass::Fett);
    fp_->setEnabled(fp_->isChecked());
    brotein_->setChecked(alle || anlass == Anlass::Kohlenhydrate);
    brotein_->setEnabled(brotein_->isChecked());

    connect(okUndAbbrechen(this, layout, {.abbrechen = false}), &QPushButton::clicked, this,
            &Sollwert_Anpassung::OK_Click);
    connect(fett_, &QCheckBox::clicked, this, &Sollwert_Anpassung::Fett_Click);
    connect(kohle_, &QCheckBox::clicked, this, &Sollwert_Anpassung::Kohlenhydrate_Click);
    platzieren(this, eltern, 1500, 3000);
}

// The dependent box follows its master box.
void Sollwert_Anpassung::Fett_Click() {
    fp_->setEnabled(fett_->isChecked());
    fp_->setChecked(fett_->isChecked());
}

void Sollwert_Anpassung::Kohlenhydrate_Click() {
    brotein_->setEnabled(kohle_->isChecked());
    brotein_->setChecked(kohle_->isChecked());
}

void Sollwert_Anpassung::OK_Click() { accept(); }

lib::Anpassung Sollwert_Anpassung::wahl() const {
    return {fett_->isChecked(), kohle_->isChecked(), ballast_->isChecked(), fp_->isChecked(),
            brotein_->isChecked()};
}

std::optional<lib::Anpassung> Sollwert_Anpassung::fragen(Anlass anlass, QWidget* eltern) {
    Sollwert_Anpassung d(anlass, eltern);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.wahl();
}

}  // namespace screens
