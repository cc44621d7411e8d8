#include "screens/suche/inhaltsstoffsuche.h"

#include <algorithm>
#include <map>

#include "data/db.h"
#include "data/katalog.h"
#include "data/nahrungsmittel.h"
#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"

namespace logik {

int MaxAnzahlGespeichert(int wert) {
    return wert < MAX_ANZAHL_MIN || wert > MAX_ANZAHL_MAX ? MAX_ANZAHL_MIN : wert;
}

int MaxAnzahlSchritt(int wert, int schritt) {
    return std::clamp(wert + schritt * 10, MAX_ANZAHL_MIN, MAX_ANZAHL_MAX);
}

namespace {
constexpr int ZEILE[9] = {0, 1, 0, 1, 0, 1, 2, 2, 2};
constexpr Richtung SPALTE[9] = {Richtung::Viel, Richtung::Viel,  Richtung::Wenig, Richtung::Wenig, Richtung::Ohne,
                                Richtung::Ohne, Richtung::Viel,  Richtung::Wenig, Richtung::Ohne};
}  // namespace

int ZeileDerZelle(int zelle) { return ZEILE[std::clamp(zelle, 0, 8)]; }
Richtung SpalteDerZelle(int zelle) { return SPALTE[std::clamp(zelle, 0, 8)]; }
int ZelleBei(int zeile, Richtung spalte) {
    for (int z = 0; z < 9; ++z)
        if (ZEILE[z] == zeile && SPALTE[z] == spalte) return z;
    return -1;
}

bool Verknuepfung::ablegen(int zelle, int stoff) {
    if (zelle < 0 || zelle > 8 || anzahl() >= KRITERIEN) return false;
    auto& z = zeilen_[static_cast<std::size_t>(ZeileDerZelle(zelle))];
    if (z) return false;
    z = Kriterium{stoff, zelle, SpalteDerZelle(zelle)};
    return true;
}

bool Verknuepfung::entfernen(int zelle) {
    if (zelle < 0 || zelle > 8) return false;
    auto& z = zeilen_[static_cast<std::size_t>(ZeileDerZelle(zelle))];
    if (!z) return false;
    z.reset();
    return true;
}

int Verknuepfung::anzahl() const {
    return static_cast<int>(std::count_if(zeilen_.begin(), zeilen_.end(), [](const auto& z) { return z.has_value(); }));
}

std::vector<Kriterium> Verknuepfung::kriterien() const {
    std::vector<Kriterium> k;
    for (const auto& z : zeilen_)
        if (z) k.push_back(*z);
    return k;
}

std::string Verknuepfung::gedaechtnis(int zeile) const {
    const auto& z = zeilen_.at(static_cast<std::size_t>(zeile));
    if (!z) return {};
    return std::string(lib::Feldname(z->stoff)) + "#" + std::to_string(z->zelle);
}

// ---------------------------------------------------------------------------------------------

Rangliste::Rangliste(std::vector<Kriterium> kriterien, int n)
    : kriterien_(std::move(kriterien)), n_(static_cast<std::size_t>(std::max(0, n))) {
    if (kriterien_.size() > KRITERIEN) kriterien_.resize(KRITERIEN);
}

void Rangliste::aufnehmen(const Stofftreffer& t) {
    for (std::size_t i = 0; i < kriterien_.size(); ++i) {
        const double w = t.werte[i];
        if (!kleinster_[i] || w < *kleinster_[i]) kleinster_[i] = w;
        if (!groesster_[i] || w > *groesster_[i]) groesster_[i] = w;
    }
    if (kriterien_.empty() || n_ == 0) return;
    const double w = t.werte[0];
    const Richtung r = kriterien_[0].richtung;
    if (r == Richtung::Ohne) {
        if (w == 0 && behalten_.size() < n_) behalten_.push_back(t);
        return;
    }
    if (behalten_.empty()) {
        if (w != 0) behalten_.push_back(t);
        return;
    }
    const auto schlaegt = [r, w](const Stofftreffer& k) { return r == Richtung::Viel ? w > k.werte[0] : w < k.werte[0]; };
    const auto stelle = std::find_if(behalten_.begin(), behalten_.end(), schlaegt);
    if (stelle != behalten_.end()) {
        behalten_.insert(stelle, t);
        if (behalten_.size() > n_) behalten_.pop_back();
    } else if (behalten_.size() < n_) {
        behalten_.push_back(t);
    }
}

std::vector<Stofftreffer> Rangliste::ergebnis() const {
    std::vector<Stofftreffer> l = behalten_;
    for (std::size_t i = 1; i < kriterien_.size(); ++i) {
        switch (kriterien_[i].richtung) {
        case Richtung::Wenig:
            std::stable_sort(l.begin(), l.end(), [i](const auto& a, const auto& b) { return a.werte[i] < b.werte[i]; });
            break;
        case Richtung::Viel:
            std::stable_sort(l.begin(), l.end(), [i](const auto& a, const auto& b) { return a.werte[i] > b.werte[i]; });
            break;
        case Richtung::Ohne:
            std::erase_if(l, [i](const auto& a) { return a.werte[i] != 0; });
            break;
        }
    }
    return l;
}

Stoffsuchergebnis Inhaltsstoffsuche(StoffsuchDaten& daten, int bereich, bool persoenlich,
                                    const std::vector<Kriterium>& kriterien, int n,
                                    const std::function<bool(long, long)>& fortschritt) {
    Stoffsuchergebnis e;
    std::vector<int> stoffe;
    for (const auto& k : kriterien) stoffe.push_back(k.stoff);
    Rangliste rang(kriterien, n);
    if (auto leser = daten.oeffnen(bereich, persoenlich, stoffe)) {
        const long gesamt = leser->anzahl();
        Stofftreffer t;
        long nummer = 0;
        for (;;) {
            const auto s = leser->naechster(t, nummer);
            if (s == Stoffleser::Status::Lesefehler) e.lesefehler = true;
            if (s != Stoffleser::Status::Satz) break;
            rang.aufnehmen(t);
            if (fortschritt && !fortschritt(nummer, gesamt)) {
                e.abgebrochen = true;
                break;
            }
        }
    }
    e.treffer = rang.ergebnis();
    for (int i = 0; i < KRITERIEN; ++i) {
        e.kleinster[static_cast<std::size_t>(i)] = rang.kleinster(i);
        e.groesster[static_cast<std::size_t>(i)] = rang.groesster(i);
    }
    return e;
}

// ---------------------------------------------------------------------------------------------

namespace {

using namespace db::nahrungsfelder;

class TabellenStoffleser final : public Stoffleser {
public:
    TabellenStoffleser(int bereich, bool persoenlich, std::vector<int> stoffe)
        : pfade_(db::Pfade(bereich, !persoenlich)), persoenlich_(persoenlich), stoffe_(std::move(stoffe)),
          tabelle_(pfade_.Tabelle), anzahl_(db::AnzahlDS(tabelle_.h())) {
        for (int s : stoffe_) felder_.emplace_back(lib::Feldname(s));
    }
    long anzahl() const override { return anzahl_; }
    Status naechster(Stofftreffer& t, long& nummer) override {
        while (satz_ < anzahl_) {
            nummer = ++satz_;
            const std::string roh = db::LeseDS(tabelle_.h(), nummer);
            if (db::LeseStatus != 0) return Status::Lesefehler;
            if (roh.empty() || roh[0] == '*') continue;
            const std::string gruppe = db::Trimmen(db::DatenFeld_Lesen(tabelle_.h(), F_GRUPPE, "", roh));
            if (gruppe.empty()) continue;
            t.name = db::ZuANSI(db::RechtsTrimmen(db::DatenFeld_Lesen(tabelle_.h(), F_NAMEN, "", roh)));
            t.gruppe = gruppenname(gruppe);
            t.werte = {};
            if (!persoenlich_) {
                for (std::size_t i = 0; i < felder_.size(); ++i)
                    t.werte[i] = db::ZahlWertDezimal(db::DatenFeld_Lesen(tabelle_.h(), 0, felder_[i], roh));
                return Status::Satz;
            }
            // A personal food holds no values: they are those of the standard food it refers to.
            const std::string schluessel = db::Trimmen(db::DatenFeld_Lesen(tabelle_.h(), F_INDEX, "", roh));
            const long blsBereich = db::ZahlWert(db::DatenFeld_Lesen(tabelle_.h(), F_BLSINDEX, "", roh));
            const auto treffer = bls_.sucheNachSchluessel(static_cast<int>(blsBereich), schluessel);
            if (treffer.status != db::NahrungsmittelSuche::Status::Gefunden) continue;
            for (std::size_t i = 0; i < felder_.size(); ++i)
                t.werte[i] = db::ZahlWertDezimal(treffer.satz.feld(felder_[i]).value_or(""));
            return Status::Satz;
        }
        return Status::Ende;
    }

private:
    std::string gruppenname(const std::string& gruppe) {
        auto g = gruppen_.find(gruppe);
        if (g != gruppen_.end()) return g->second;
        std::string name;
        {
            db::TabelleOffen tabelle(pfade_.GruppenTabelle);
            db::IndexOffen index(pfade_.GruppenTabellenIndex);
            if (const long nr = db::SucheGenau(index.h(), gruppe); nr != 0) {
                const std::string roh = db::LeseDS(tabelle.h(), nr);
                if (db::LeseStatus == 0 && !roh.empty())
                    name = db::ZuANSI(db::RechtsTrimmen(db::DatenFeld_Lesen(tabelle.h(), F_UNTERGRU, "", roh)));
                db::LeseStatus = 0;
            }
        }
        return gruppen_.emplace(gruppe, name).first->second;
    }

    const db::Bereichspfade& pfade_;
    bool persoenlich_;
    std::vector<int> stoffe_;
    std::vector<std::string> felder_;
    db::TabelleOffen tabelle_;
    long anzahl_;
    long satz_ = 0;
    std::map<std::string, std::string> gruppen_;
    db::BLSNahrungsmittel bls_;
};

class TabellenStoffsuche final : public StoffsuchDaten {
public:
    std::unique_ptr<Stoffleser> oeffnen(int bereich, bool persoenlich, const std::vector<int>& stoffe) override {
        return std::make_unique<TabellenStoffleser>(bereich, persoenlich, stoffe);
    }
};

}  // namespace

StoffsuchDaten& tabellenStoffsuche() {
    static TabellenStoffsuche suche;
    return suche;
}

}  // namespace logik
