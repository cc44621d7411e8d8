#include "screens/kalorienautomatik.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "nutrition/tabellen.h"
#include "screens/masken.h"
#include "shell/befehle.h"
#include "shell/fehler.h"
#include "shell/zustand.h"

namespace screens {
namespace {

// Writes through the shell, so that a failed write raises the data file's profile failure (error 26).
class PersonendateiProfil final : public lib::Profil {
public:
    std::string lesen(const std::string& abschnitt, const std::string& schluessel) override {
        return lib::Datendatei().lesen(abschnitt, schluessel);
    }
    bool schreiben(const std::string& abschnitt, const std::string& schluessel,
                   const std::string& wert) override {
        shell::PersonendateiSchreiben(abschnitt, schluessel, wert);
        return true;
    }
};

QLabel* wert(QWidget* eltern, const char* name, double kcal) {
    auto* l = new QLabel(q(lib::FormatMuster(kcal, "0")), eltern);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(70);
    return l;
}

}  // namespace

Kalorienautomatik::Kalorienautomatik(const lib::KalAutomatikErgebnis& ergebnis, QWidget* eltern,
                                     ReferenzOeffnen referenz, Sollwerte::AnpassungFragen fragen)
    : QDialog(eltern),
      ergebnis_(ergebnis),
      referenz_(referenz ? std::move(referenz) : inhaltTabelle()),
      fragen_(std::move(fragen)) {
    if (!fragen_)
        fragen_ = [this](Sollwert_Anpassung::Anlass a) { return Sollwert_Anpassung::fragen(a, this); };
    setObjectName(QStringLiteral("Kalorienautomatik"));
    setWindowTitle(QStringLiteral("Kalorienautomatik"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Der Vitanor hat Ihren täglichen Energiebedarf neu berechnet."), this));
    auto* raster = new QGridLayout;
    const std::tuple<const char*, const char*, double> zeilen[] = {
        {"Sollwert bisher:", "Bisher", ergebnis.bisher},
        {"Durchschnittliche Energiezufuhr bisher:", "Durchschnitt", ergebnis.durchschnitt},
        {"Ihr neuer Sollwert:", "Neu", ergebnis.neu}};
    int r = 0;
    for (const auto& [text, name, kcal] : zeilen) {
        raster->addWidget(new QLabel(QString::fromUtf8(text), this), r, 0);
        raster->addWidget(wert(this, name, kcal), r, 1);
        raster->addWidget(new QLabel(QStringLiteral("kcal"), this), r, 2);
        ++r;
    }
    layout->addLayout(raster);
    connect(okUndAbbrechen(this, layout, {.abbrechen = false}), &QPushButton::clicked, this,
            &Kalorienautomatik::OK_Click);
    platzieren(this, eltern, 2000, 2000);
}

void Kalorienautomatik::OK_Click() {
    shell::StandardFehlerpfad({"Kalorienautomatik", "OK_Click", "", 22, platform::MB_AUSRUF, false}, [&] {
        if (ergebnis_.neu == ergebnis_.bisher) return;
        const auto wahl = fragen_(Sollwert_Anpassung::Anlass::Kalorien);
        if (!wahl) return;
        auto tabelle = referenz_();
        if (!tabelle) throw shell::Laufzeitfehler(53, "INHALT.DBF");
        auto& soll = lib::AktuelleSollwerte().Sollwert;
        const auto neu =
            lib::SollwertAnpassung(*wahl, soll, AltersgruppeDerPerson(), GeschlechtDerPerson(), *tabelle);
        PersonendateiProfil profil;
        lib::AnpassungUebernehmen(*wahl, neu, soll, profil);
    });
    accept();
}

void Kalorienautomatik::zeigen(const lib::KalAutomatikErgebnis& ergebnis, QWidget* eltern) {
    platform::plattform().zeiger->zuruecksetzen();
    Kalorienautomatik d(ergebnis, eltern);
    d.exec();
}

void Kalorienautomatik::erinnerung() {
    shell::StandardFehlerpfad({"MDIForm1", "Timer1_Timer", "", 22, platform::MB_AUSRUF, false}, [] {
        if (shell::kalorienautomatikFaellig()) lib::KalorienautomatikLaufen();
    });
}

}  // namespace screens
