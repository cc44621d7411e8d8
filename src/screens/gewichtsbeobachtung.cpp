#include "screens/gewichtsbeobachtung.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "nutrition/gewicht.h"
#include "nutrition/sollwerte.h"
#include "screens/eingabe/eingabe.h"
#include "screens/feldereignisse.h"
#include "screens/masken.h"
#include "screens/sollwert_anpassung.h"
#include "shell/zustand.h"

namespace screens {
namespace {

void hintergrund(QWidget* w, QColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

}  // namespace

Gewichtsbeobachtung::KurveNeu& Gewichtsbeobachtung::kurveNeu() {
    static KurveNeu hinweis;
    return hinweis;
}

Gewichtsbeobachtung::Gewichtsbeobachtung(QWidget* eltern) : QDialog(eltern) {
    setObjectName(QStringLiteral("Gewichtsbeobachtung"));
    setWindowTitle(QStringLiteral("Gewichtsbeobachtung"));
    auto* rahmen = new QGroupBox(QStringLiteral("Beobachtungszeitraum für Ihr Gewicht"), this);
    auto* raster = new QGridLayout(rahmen);
    const char* texte[] = {"&1 Monat", "&3 Monate", "&6 Monate", "1 &Jahr", "a&b"};
    for (int i = 0; i < 5; ++i) {
        optionen_[i] = new QRadioButton(QString::fromUtf8(texte[i]), rahmen);
        optionen_[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        raster->addWidget(optionen_[i], i, 0);
    }
    datum_ = new QLineEdit(rahmen);
    datum_->setObjectName(QStringLiteral("Datum"));
    datum_->setInputMask(QStringLiteral("99.99.9999;_"));
    ereignisse_.an(datum_, {.fokus = [this] { Datum_GotFocus(); },
                                          .verlassen = [this] { Datum_LostFocus(); },
                                          .auchFensterwechsel = true});
    raster->addWidget(datum_, 4, 1);

    QPushButton* ok = okUndAbbrechen(this, rahmen);

    const auto& v = shell::global().vorgaben;
    const int gespeichert = static_cast<int>(v.GewichtZeitraum);
    optionen_[gespeichert >= 1 && gespeichert <= 5 ? gespeichert - 1 : 0]->setChecked(true);
    if (gespeichert == 5) datum_->setText(q(v.GewichtAbDatum));
    if (const auto f = logik::Listenfarbe(shell::global().ListColor))
        hintergrund(datum_, QColor(f->rot, f->gruen, f->blau));

    connect(optionen_[4], &QRadioButton::clicked, this, &Gewichtsbeobachtung::Option5_Click);
    connect(ok, &QPushButton::clicked, this, &Gewichtsbeobachtung::OK_Click);
    platzieren(this, eltern, 1850, 2300);
}


void Gewichtsbeobachtung::Datum_GotFocus() {
    hintergrund(datum_, Qt::white);
    optionen_[4]->setChecked(true);
    // Selecting at once would be undone by the click that brought the focus.
    QTimer::singleShot(0, datum_, [d = datum_] { d->selectAll(); });
}

void Gewichtsbeobachtung::Datum_LostFocus() { hintergrund(datum_, QColor(0, 255, 255)); }

void Gewichtsbeobachtung::Option5_Click() { datum_->setFocus(); }

int Gewichtsbeobachtung::code() const {
    for (int i = 0; i < 5; ++i)
        if (optionen_[i]->isChecked()) return i + 1;
    return 1;
}

void Gewichtsbeobachtung::OK_Click() {
    const int c = code();
    const std::string ab = u(datum_->text());
    lib::Datendatei profil;
    switch (lib::GewichtszeitraumSpeichern(c, ab, profil)) {
        case lib::ZeitraumErgebnis::DatumAbgelehnt:
            datum_->setFocus();
            return;
        case lib::ZeitraumErgebnis::Gespeichert:
            if (kurveNeu()) kurveNeu()(c, shell::global().vorgaben.GewichtAbDatum);
            break;
        case lib::ZeitraumErgebnis::SchreibenFehlgeschlagen:
            break;
    }
    accept();
}

}  // namespace screens
