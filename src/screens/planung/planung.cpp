#include "screens/planung/planung.h"

#include <cmath>

#include "shell/fehler.h"

namespace logik {

double PlanProzent(double summe, double sollwert) {
    if (sollwert == 0) return summe <= 0.0001 ? 0 : PROZENT_MAX;
    return summe / sollwert * 100;
}

int Balkenwert(double prozent, bool beimLaden) {
    if (!std::isfinite(prozent)) return static_cast<int>(PROZENT_MAX) - (beimLaden ? 1 : 0);
    if (prozent >= PROZENT_MAX) return static_cast<int>(PROZENT_MAX);
    return prozent <= 0 ? 0 : static_cast<int>(std::lround(prozent));
}

std::string Planzeile(const db::TagesEintrag& e, Planherkunft herkunft) {
    std::string z = db::Anzeigezeile(e.Menge, e.Einheit, e.Name, PLAN_NAMENSBREITE);
    if (!z.empty() && z.back() == ' ') z.pop_back();
    if (herkunft == Planherkunft::Gegessen) z += " B";
    if (herkunft == Planherkunft::Uebernommen) z += "  B";
    return z;
}

void Plan::starten(const lib::Stoffwerte& tageswerte, const std::vector<db::TagesEintrag>& gegessen) {
    posten_.clear();
    summen_ = tageswerte;
    for (const auto& e : gegessen) {
        if (posten_.size() >= PLAN_MAX) break;
        posten_.push_back({e, Planherkunft::Gegessen, std::nullopt, Planzeile(e, Planherkunft::Gegessen)});
    }
}

bool Plan::hinzufuegen(const db::TagesEintrag& e, const lib::Stoffwerte& beitrag) {
    if (voll()) return false;
    posten_.push_back({e, Planherkunft::Geplant, beitrag, Planzeile(e, Planherkunft::Geplant)});
    for (std::size_t k = 1; k < summen_.size(); ++k) summen_[k] += beitrag[k];
    return true;
}

void Plan::entfernen(std::size_t i, const std::optional<lib::Stoffwerte>& beitrag) {
    if (i >= posten_.size()) return;
    const auto& b = posten_[i].beitrag ? posten_[i].beitrag : beitrag;
    if (b)
        for (std::size_t k = 1; k < summen_.size(); ++k) summen_[k] -= (*b)[k];
    posten_.erase(posten_.begin() + static_cast<std::ptrdiff_t>(i));
}

void Plan::alsUebernommen(std::size_t i) {
    auto& p = posten_.at(i);
    p.herkunft = Planherkunft::Uebernommen;
    p.zeile = Planzeile(p.eintrag, p.herkunft);
}

double Plan::prozent(int stoff, const lib::Stoffwerte& soll) const {
    const auto k = static_cast<std::size_t>(stoff);
    return PlanProzent(summen_.at(k), soll.at(k));
}

int Stoffplaetze::waehlen(int stoff) {
    const int platz = naechster_;
    plaetze_[static_cast<std::size_t>(platz)] = stoff;
    naechster_ = (naechster_ + 1) % STOFFPLAETZE;
    return platz;
}

// ---------------------------------------------------------------------------------------------

namespace {

class TabellenPlanDaten final : public PlanDaten {
public:
    std::optional<lib::Stoffwerte> tageswerte(std::int32_t tag) override {
        bool fehlgeschlagen = false;
        const auto w = db::LeseTageswerteMitFehler(tag, fehlgeschlagen);
        // Planning on zero totals would look right and be wrong.
        if (fehlgeschlagen) throw shell::Laufzeitfehler(shell::AlreadyReported, "LeseTageswerte");
        if (!w) return std::nullopt;
        lib::Stoffwerte s{};
        for (std::size_t k = 1; k < s.size(); ++k) s[k] = (*w)[k];
        return s;
    }
    Beitrag beitrag(const db::TagesEintrag& e) override {
        // Found by name in the standard database, as the day's totals are when it is saved.
        db::BLSNahrungsmittel bls;
        const auto t = bls.sucheNachName(e.Bereich, e.Name);
        if (t.status == db::NahrungsmittelSuche::Status::DatenbankFehlt) return {Status::TabelleFehlt, {}};
        if (t.status == db::NahrungsmittelSuche::Status::NichtGefunden) return {Status::NichtGefunden, {}};
        return {Status::Gefunden, lib::Beitrag(t.satz, e.Menge * e.Einheit)};
    }
};

TabellenPlanDaten tabellenPlanDaten;
PlanDaten* aktuellePlanDaten = &tabellenPlanDaten;

}  // namespace

PlanDaten& planDaten() { return *aktuellePlanDaten; }
void setzePlanDaten(PlanDaten* daten) { aktuellePlanDaten = daten ? daten : &tabellenPlanDaten; }

}  // namespace logik
