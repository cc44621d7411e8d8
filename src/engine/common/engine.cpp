#include "engine/common/engine.h"

#include <algorithm>

#include "platform/plattform.h"

namespace dbf_engine {
namespace {

std::vector<Leerbar*>& tabellen() {
    static std::vector<Leerbar*> t;
    return t;
}

std::vector<bool>& dateinummern() {
    static std::vector<bool> belegt;
    return belegt;
}

}  // namespace

Leerbar::Leerbar() { tabellen().push_back(this); }
Leerbar::~Leerbar() { std::erase(tabellen(), this); }

Einstellungen& einstellungen() {
    static Einstellungen e;
    return e;
}

bool DB_Init(int& fehler) {
    Einstellungen& e = einstellungen();
    if (e.initialisiert) return false;
    e.MAXFLDS = 256;
    e.MAXDBFS = 10;
    e.MAXDBTS = 10;
    e.MAXNDXS = 10;
    e.MAXBUFS = 120;
    // The handle tables and the page cache are sized by their kinds from these settings on first use.
    const int summe = e.MAXNDXS + e.MAXDBFS + e.MAXDBTS;
    e.VBFILES = std::max(40, summe);
    e.VBFILES = dateisystem().handlesAnfordern(e.VBFILES + 1);
    if (e.VBFILES <= 0 || e.VBFILES < summe + 1) {
        fehler = F_HANDLES_GESAMT;
        return true;
    }
    dateinummern().assign(static_cast<std::size_t>(e.VBFILES) + 1, false);
    e.DATE = "YYYYMMDD";
    e.DELAY = 2;
    e.RETRY = 3;
    ++e.generation;
    e.initialisiert = true;
    return false;
}

void DB_Zuruecksetzen() {
    for (Leerbar* t : tabellen()) t->leeren();
    const unsigned g = einstellungen().generation;
    einstellungen() = Einstellungen{};
    einstellungen().generation = g + 1;
    dateinummern().clear();
}

int modusPruefen(int wert, Dateiart art, Modus& modus) {
    constexpr int kOeffnen[] = {0, 4, 8, 16, 24, 32, 40, 48, 52, 56, 60};
    constexpr int kAnlegen[] = {0, 4, 16, 32, 48, 52};
    if (wert < 0 || wert > 63) return F_MODUS;
    const int aktion = wert & 3;
    const int flags = wert & ~3;
    const bool erlaubt = aktion == 0 ? std::ranges::find(kOeffnen, flags) != std::end(kOeffnen)
                                     : std::ranges::find(kAnlegen, flags) != std::end(kAnlegen);
    if (!erlaubt || (aktion == 3 && art == Dateiart::Memo)) return F_MODUS;
    modus.wert = wert;
    modus.aktion = aktion;
    modus.nurLesen = (flags & 8) != 0;
    modus.aufgeschoben = (flags & 4) != 0;
    modus.sperren = wert >= 16 && wert < 48;
    constexpr Teilen kTeilen[] = {Teilen::Standard, Teilen::Alle, Teilen::SchreibenVerweigern,
                                  Teilen::Exklusiv};
    modus.teilen = kTeilen[(flags & 48) >> 4];
    return F_KEIN;
}

bool DB_NetzWarten(int& versuche, int& fehler) {
    const Einstellungen& e = einstellungen();
    if (++versuche > e.RETRY) {
        fehler = F_WIEDERHOLUNGEN;
        return true;
    }
    platform::Uhr& uhr = *platform::plattform().uhr;
    const std::uint64_t ziel = uhr.ticks() + static_cast<std::uint64_t>(e.DELAY) * 5;
    for (std::uint64_t jetzt = uhr.ticks(); jetzt < ziel; jetzt = uhr.ticks())
        uhr.warten(static_cast<std::uint32_t>(ziel - jetzt));
    return false;
}

int dateiOeffnen(const std::string& name, const Modus& modus, bool anlegen, std::unique_ptr<Datei>& datei) {
    return mitWiederholung(
        [&] { return dateisystem().oeffnen(name, modus.zugriff(), modus.teilen, anlegen, datei); });
}

int BereichsSperre::sperren(Datei& d, std::uint64_t pos, std::uint64_t laenge) {
    if (datei_ == &d && pos_ == pos && laenge_ == laenge) return F_KEIN;
    loesen();
    if (int f = mitWiederholung([&] { return d.sperren(pos, laenge); })) return f;
    datei_ = &d;
    pos_ = pos;
    laenge_ = laenge;
    return F_KEIN;
}

void BereichsSperre::loesen() {
    if (datei_) (void)datei_->entsperren(pos_, laenge_);
    datei_ = nullptr;
}

int dateinummerBelegen() {
    auto& belegt = dateinummern();
    for (std::size_t i = 1; i < belegt.size(); ++i)
        if (!belegt[i]) {
            belegt[i] = true;
            return static_cast<int>(i);
        }
    return 0;
}

void dateinummerFreigeben(int nummer) {
    auto& belegt = dateinummern();
    if (nummer > 0 && static_cast<std::size_t>(nummer) < belegt.size())
        belegt[static_cast<std::size_t>(nummer)] = false;
}

bool DB_DateiVorhanden(const std::string& name) {
    if (name.empty()) return false;
    if (name.find_first_of("*?") != std::string::npos) return !dateisystem().suchen(name).empty();
    return dateisystem().existiert(name);
}

void DB_DateiFestschreiben(const std::string& name) { dateisystem().festschreiben(name); }

}  // namespace dbf_engine
