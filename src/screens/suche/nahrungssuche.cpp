#include "screens/suche/nahrungssuche.h"

#include <map>

#include "data/db.h"
#include "data/katalog.h"
#include "data/nahrungsmittel.h"

namespace logik {
namespace {

// Upper and lower case of ASCII and of the Latin-1 letters in UTF-8 (C3 80..9E and C3 A0..BE, without
// the multiplication and division signs); "ß" has no upper case here.
void zeichenFall(std::string& s, std::size_t& i, bool gross) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        if (gross && c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 'a' + 'A');
        if (!gross && c >= 'A' && c <= 'Z') s[i] = static_cast<char>(c - 'A' + 'a');
        ++i;
        return;
    }
    if (c == 0xC3 && i + 1 < s.size()) {
        const auto d = static_cast<unsigned char>(s[i + 1]);
        if (gross && d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = static_cast<char>(d - 0x20);
        if (!gross && d >= 0x80 && d <= 0x9E && d != 0x97) s[i + 1] = static_cast<char>(d + 0x20);
        i += 2;
        return;
    }
    // Any other sequence: its lead byte and continuation bytes stay as they are.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
}

}  // namespace

std::string Suchbegriff(const std::string& eingabe) {
    std::string s = eingabe;
    const bool nurErster = s.find(' ') != std::string::npos;
    std::size_t i = 0;
    if (i < s.size()) zeichenFall(s, i, true);
    if (nurErster) return s;
    while (i < s.size()) zeichenFall(s, i, false);
    return s;
}

bool IstTeilsuche(const std::string& begriff) { return !begriff.empty() && begriff[0] == '*'; }

bool NamePasst(const std::string& name, const std::string& begriff) {
    if (IstTeilsuche(begriff)) return name.find(std::string_view(begriff).substr(1)) != std::string::npos;
    return name.starts_with(begriff);
}

Suchergebnis Nahrungssuche(SuchDaten& daten, const std::string& begriff, bool persoenlich,
                           const std::function<bool(const std::vector<Suchtreffer>&)>& zwischendurch) {
    // Every few records without a hit the user gets a turn as well, so a long "*" search stays
    // cancellable.
    constexpr int SAETZE_JE_PAUSE = 64;
    Suchergebnis e;
    const bool teil = IstTeilsuche(begriff);
    const std::string muster = daten.zuTabelle(begriff);
    auto weiter = [&] {
        if (zwischendurch && !zwischendurch(e.treffer)) e.abgebrochen = true;
        return !e.abgebrochen;
    };
    for (int bereich = 1; bereich <= SUCHBEREICHE; ++bereich) {
        std::unique_ptr<Bereichsleser> leser =
            teil ? daten.alle(bereich, persoenlich) : daten.praefix(bereich, persoenlich, begriff);
        if (!leser) continue;
        std::map<std::string, std::string> gruppen;
        Suchsatz satz;
        int ohnePause = 0;
        for (;;) {
            const auto status = leser->naechster(satz);
            if (status == Bereichsleser::Status::Lesefehler) {
                e.lesefehlerBereich = bereich;
                return e;
            }
            if (status == Bereichsleser::Status::Ende) break;
            if (!NamePasst(satz.name, muster)) {
                // Names come in index order: the first that does not begin with the term ends the area.
                if (!teil) break;
                if (++ohnePause >= SAETZE_JE_PAUSE) {
                    ohnePause = 0;
                    if (!weiter()) return e;
                }
                continue;
            }
            if (satz.gruppe.empty()) continue;
            auto g = gruppen.find(satz.gruppe);
            if (g == gruppen.end())
                g = gruppen.emplace(satz.gruppe, daten.vonTabelle(leser->gruppenname(satz.gruppe))).first;
            e.treffer.push_back({bereich, g->second, daten.vonTabelle(satz.name)});
            ohnePause = 0;
            if (e.treffer.size() >= MAX_TREFFER || !weiter()) return e;
        }
    }
    return e;
}

// ---------------------------------------------------------------------------------------------

namespace {

using namespace db::nahrungsfelder;

class TabellenLeser final : public Bereichsleser {
public:
    TabellenLeser(int bereich, bool persoenlich, const std::string* anfang)
        : pfade_(db::Pfade(bereich, !persoenlich)), tabelle_(pfade_.Tabelle),
          namen_(anfang ? std::make_unique<db::IndexOffen>(pfade_.NamenIndex) : nullptr) {
        if (anfang) {
            std::string s = *anfang;
            satz_ = db::Su_Schluessel(namen_->h(), s);
        } else {
            anzahl_ = db::AnzahlDS(tabelle_.h());
            satz_ = 1;
        }
    }
    Status naechster(Suchsatz& s) override {
        for (;;) {
            if (satz_ == 0 || (!namen_ && satz_ > anzahl_)) return Status::Ende;
            const long nr = satz_;
            if (namen_) {
                std::string k;
                satz_ = db::Su_Schluessel_Weiter(namen_->h(), k);
            } else {
                ++satz_;
            }
            const std::string roh = db::LeseDS(tabelle_.h(), nr);
            if (db::LeseStatus != 0) return Status::Lesefehler;
            if (roh.empty() || roh[0] == '*') continue;
            s.name = db::RechtsTrimmen(db::DatenFeld_Lesen(tabelle_.h(), F_NAMEN, "", roh));
            s.gruppe = db::Trimmen(db::DatenFeld_Lesen(tabelle_.h(), F_GRUPPE, "", roh));
            return Status::Satz;
        }
    }
    std::string gruppenname(const std::string& gruppe) override {
        if (!gruppen_) {
            gruppen_ = std::make_unique<db::TabelleOffen>(pfade_.GruppenTabelle);
            gruppenIndex_ = std::make_unique<db::IndexOffen>(pfade_.GruppenTabellenIndex);
        }
        const long nr = db::SucheGenau(gruppenIndex_->h(), gruppe);
        if (nr == 0) return {};
        const std::string roh = db::LeseDS(gruppen_->h(), nr);
        if (db::LeseStatus != 0 || roh.empty()) return {};
        return db::RechtsTrimmen(db::DatenFeld_Lesen(gruppen_->h(), F_UNTERGRU, "", roh));
    }

private:
    const db::Bereichspfade& pfade_;
    db::TabelleOffen tabelle_;
    std::unique_ptr<db::IndexOffen> namen_;
    std::unique_ptr<db::TabelleOffen> gruppen_;
    std::unique_ptr<db::IndexOffen> gruppenIndex_;
    long satz_ = 0;
    long anzahl_ = 0;
};

class TabellenSuche final : public SuchDaten {
public:
    std::unique_ptr<Bereichsleser> praefix(int bereich, bool persoenlich, const std::string& anfang) override {
        return std::make_unique<TabellenLeser>(bereich, persoenlich, &anfang);
    }
    std::unique_ptr<Bereichsleser> alle(int bereich, bool persoenlich) override {
        return std::make_unique<TabellenLeser>(bereich, persoenlich, nullptr);
    }
    std::string zuTabelle(const std::string& text) override { return db::ZuOEM(text); }
    std::string vonTabelle(const std::string& text) override { return db::ZuANSI(text); }
};

}  // namespace

SuchDaten& tabellenSuche() {
    static TabellenSuche suche;
    return suche;
}

}  // namespace logik
