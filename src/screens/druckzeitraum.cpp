#include "screens/druckzeitraum.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/tagebuch.h"
#include "screens/masken.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"

namespace screens {

namespace {
QString heuteText(int tage = 0) {
    return q(db::DatumText(db::Tageszahl(platform::plattform().uhr->heute()) + tage));
}
}  // namespace

Druckzeitraum::Druckzeitraum(QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("Druckzeitraum"));
    setWindowTitle(QStringLiteral("Druckzeitraum"));
    auto* rahmen = new QGroupBox(QStringLiteral("Druckzeitraum"), this);
    auto* raster = new QGridLayout(rahmen);
    auto* nurDatum = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}")), this);
    auto feld = [&](const QString& name) {
        auto* f = new QLineEdit(rahmen);
        f->setObjectName(name);
        f->setValidator(nurDatum);   // digits and "." only; backspace edits as always
        listenfarbeAnwenden(f);
        return f;
    };
    Datum_ab_ = feld(QStringLiteral("Datum_ab"));
    Datum_bis_ = feld(QStringLiteral("Datum_bis"));
    auto* ab = new QLabel(QStringLiteral("&Datum ab:"), rahmen);
    auto* bis = new QLabel(QStringLiteral("Datum &bis:"), rahmen);
    ab->setBuddy(Datum_ab_);
    bis->setBuddy(Datum_bis_);
    Aktuell_ab_ = new QCheckBox(QStringLiteral("A&ktueller Tag"), rahmen);
    Aktuell_ab_->setObjectName(QStringLiteral("Aktuell_ab"));
    Aktuell_bis_ = new QCheckBox(QStringLiteral("Aktueller &Tag"), rahmen);
    Aktuell_bis_->setObjectName(QStringLiteral("Aktuell_bis"));
    raster->addWidget(ab, 0, 0);
    raster->addWidget(Datum_ab_, 0, 1);
    raster->addWidget(Aktuell_ab_, 0, 2);
    raster->addWidget(bis, 1, 0);
    raster->addWidget(Datum_bis_, 1, 1);
    raster->addWidget(Aktuell_bis_, 1, 2);
    connect(Aktuell_ab_, &QCheckBox::toggled, this, [this](bool an) { if (an) Datum_ab_->setText(heuteText()); });
    connect(Aktuell_bis_, &QCheckBox::toggled, this, [this](bool an) { if (an) Datum_bis_->setText(heuteText()); });
    Aktuell_ab_->setChecked(true);
    Datum_bis_->setText(heuteText(7));

    connect(okUndAbbrechen(this, rahmen), &QPushButton::clicked, this, &Druckzeitraum::OK_Click);
}

void Druckzeitraum::OK_Click() {
    std::int32_t tage[2] = {};
    QLineEdit* felder[2] = {Datum_ab_, Datum_bis_};
    for (int i = 0; i < 2; ++i) {
        const auto zahl = db::LeseTagebuchDatum(u(felder[i]->text()));
        if (!zahl) {
            shell::ShowErrorMessage(platform::MB_AUSRUF, 19);
            felder[i]->setFocus();
            return;
        }
        tage[i] = *zahl;
    }
    zeitraum_ = {tage[0], tage[1]};
    accept();
}

std::optional<std::pair<std::int32_t, std::int32_t>> Druckzeitraum::fragen(QWidget* eltern) {
    Druckzeitraum d(eltern);
    platzieren(&d, eltern, 1850, 2300);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.zeitraum();
}

}  // namespace screens
