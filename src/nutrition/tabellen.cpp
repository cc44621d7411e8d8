#include "nutrition/tabellen.h"

#include "engine/dbf_engine.h"
#include "nutrition/tagesauswertung.h"
#include "shell/fehler.h"
#include "shell/start.h"
#include "shell/zustand.h"

namespace lib {

namespace e = dbf_engine;

namespace {

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Feldname(const e::FeldDef& f) {
    std::string n = f.name.substr(0, f.name.find('\0'));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

}  // namespace

std::unique_ptr<IndizierteTabelle> IndizierteTabelle::oeffnen(const std::string& tabelle,
                                                              const std::string& index) {
    if (!e::dateisystem().existiert(tabelle) || !e::dateisystem().existiert(index)) return nullptr;
    std::unique_ptr<IndizierteTabelle> t(new IndizierteTabelle);
    int fehler = 0, version = 0;
    e::DBF_Oeffnen(t->tabelle_, fehler, tabelle, version, 0);
    if (fehler != 0) throw shell::Laufzeitfehler(fehler, tabelle);
    int typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
    std::string ausdruck;
    e::NDX_Oeffnen(t->index_, fehler, index, typ, eindeutig, ausdruck, laenge, numerisch, 0);
    if (fehler != 0) throw shell::Laufzeitfehler(fehler, index);
    t->numerisch_ = numerisch != 0;
    return t;
}

IndizierteTabelle::~IndizierteTabelle() {
    int fehler = 0;
    if (index_ != 0) e::NDX_Schliessen(index_, fehler);
    if (tabelle_ != 0) e::DBF_Schliessen(tabelle_, fehler, 1);
}

int IndizierteTabelle::suche(const std::string& schluessel, db::FeldSatz& satz) {
    int fehler = 0;
    std::string gefunden = schluessel;
    std::int32_t nr = 0;
    e::NDX_Positionieren(index_, fehler, gefunden, nr, 0);
    if (fehler != 0) return fehler;
    const bool gleich =
        numerisch_ ? db::Zahlwert(gefunden) == db::Zahlwert(schluessel) : Trim(gefunden) == Trim(schluessel);
    if (!gleich) return e::F_SCHLUESSEL_FEHLT;
    int anzahl = 0;
    std::vector<std::string> werte;
    e::DBF_LeseSatz(tabelle_, fehler, anzahl, werte, nr);
    if (fehler != 0) return fehler;
    satz = {};
    const auto* daten = e::DBF_HandleDaten(tabelle_);
    for (int i = 1; daten && i <= daten->anzahlFelder && i < static_cast<int>(werte.size()); ++i)
        satz.setze(Feldname(daten->felder[static_cast<std::size_t>(i)]), werte[static_cast<std::size_t>(i)]);
    return 0;
}

std::unique_ptr<InhaltTabelle> InhaltTabelle::oeffnen() {
    const auto& g = shell::global();
    auto t = IndizierteTabelle::oeffnen(g.unterProgramm("BLSII", "INHALT.DBF"),
                                        g.unterProgramm("BLSII", "INHALT.NDX"));
    if (!t) return nullptr;
    std::unique_ptr<InhaltTabelle> r(new InhaltTabelle);
    r->t_ = std::move(t);
    return r;
}

std::optional<std::string> InhaltTabelle::feld(const std::string& schluessel, const std::string& feldname) {
    if (schluessel != schluessel_) {
        schluessel_ = schluessel;
        const int status = t_->suche(schluessel, satz_);
        if (status != 0 && status != e::F_SCHLUESSEL_FEHLT && status != e::F_INDEX_ENDE)
            throw shell::Laufzeitfehler(status, "INHALT " + schluessel);
        gefunden_ = status == 0;
    }
    return gefunden_ ? satz_.feld(feldname) : std::nullopt;
}

std::unique_ptr<GewichtTabelle> GewichtTabelle::oeffnen() {
    const auto& g = shell::global();
    auto t = IndizierteTabelle::oeffnen(g.unterProgramm("BLSII", "Gewicht.dbf"),
                                        g.unterProgramm("BLSII", "GEWICHT.ndx"));
    if (!t) return nullptr;
    std::unique_ptr<GewichtTabelle> r(new GewichtTabelle);
    r->t_ = std::move(t);
    return r;
}

std::optional<std::string> GewichtTabelle::norm(int groesseCm, char geschlecht) {
    db::FeldSatz satz;
    if (t_->suche(std::to_string(groesseCm), satz) != 0) return std::nullopt;
    return satz.feld(geschlecht == 'M' ? "GM" : "GW");
}

std::unique_ptr<Tagestabelle> Tagestabelle::oeffnen() {
    const auto& v = shell::global().vorgaben;
    if (v.AktuelleDatenbank.empty()) return nullptr;
    db::TagebuchWiederherstellen();  // never read a day an interrupted save left half written
    const std::string name = "1" + v.AktuelleDatenbank.substr(1);
    const auto& g = shell::global();
    auto t = IndizierteTabelle::oeffnen(g.unterProgramm("DATEN", name + ".DBF"),
                                        g.unterProgramm("DATEN", name + ".NDX"));
    if (!t) return nullptr;
    std::unique_ptr<Tagestabelle> r(new Tagestabelle);
    r->t_ = std::move(t);
    return r;
}

int Tagestabelle::suche(const std::string& schluessel) { return t_->suche(schluessel, satz_); }

std::string Tagestabelle::feld(const std::string& name) { return satz_.feld(name).value_or(""); }

double Tagestabelle::gewicht(std::int32_t tag, double standard) {
    const int status = suche(db::TagesSchluessel(tag));
    if (status != 0 && status != e::F_SCHLUESSEL_FEHLT && status != e::F_INDEX_ENDE)
        throw shell::Laufzeitfehler(status, "Gewicht " + db::TagesSchluessel(tag));
    return db::GewichtAusText(status == 0 ? feld("GEWICHT") : "", standard);
}

namespace {

std::unique_ptr<TagesTabelle> TageOeffnen() { return Tagestabelle::oeffnen(); }

std::function<void(const KalAutomatikErgebnis&)>& automatikAnzeige() {
    static std::function<void(const KalAutomatikErgebnis&)> a;
    return a;
}

void AutomatikFolgen(const KalAutomatikErgebnis& e) {
    auto& g = shell::global();
    switch (e.ausgang) {
        case KalAutomatikErgebnis::Ausgang::AutomatikAus:
            g.vorgaben.Kalorienautomatik = false;
            g.menue.setzeHaken("mnu_kal", false);
            break;
        case KalAutomatikErgebnis::Ausgang::ProgrammEnde:
            shell::programmBeenden();
        case KalAutomatikErgebnis::Ausgang::Neu:
            if (automatikAnzeige()) automatikAnzeige()(e);
            break;
        case KalAutomatikErgebnis::Ausgang::Unveraendert:
            break;
    }
}

}  // namespace

SollwertStatus SollwerteLaden(bool automatikStarten) {
    Datendatei profil;
    auto referenz = InhaltTabelle::oeffnen();
    auto& g = shell::global();
    const auto st = SollwerteBerechnen(AktuellePerson(), g.vorgaben.Kalorienautomatik, profil, referenz.get(),
                                       TageOeffnen, AktuelleSollwerte(), automatikStarten);
    if (st.ergebnis == SollwertStatus::Ergebnis::LadenFehlgeschlagen)
        throw shell::Laufzeitfehler(shell::AlreadyReported, "Sollwerte");
    if (st.automatikLauf) AutomatikFolgen(*st.automatikLauf);
    return st;
}

KalAutomatikErgebnis KalorienautomatikLaufen() {
    Datendatei profil;
    double energie = AktuelleSollwerte().Sollwert[1];
    const auto e = Kal_Automatik(energie, profil, TageOeffnen);
    // The new value is stored under "Kalorien" with today's date: loading again derives the rest from it.
    if (e.ausgang == KalAutomatikErgebnis::Ausgang::Neu) SollwerteLaden(false);
    AutomatikFolgen(e);
    return e;
}

void SetzeKalAutomatikAnzeige(std::function<void(const KalAutomatikErgebnis&)> anzeige) {
    automatikAnzeige() = std::move(anzeige);
}

void Anmelden() {
    auto& h = shell::startHooks().ernaehrung;
    h.sollwerteBerechnen = [] { SollwerteLaden(false); };
    h.kalorienautomatik = [] { KalorienautomatikLaufen(); };
    h.kalorienSollwert = [] { return AktuelleSollwerte().Sollwert[1]; };
    h.setzeKalorienSollwert = [](double w) { AktuelleSollwerte().Sollwert[1] = w; };
    TagebuchAnbinden();
}

}  // namespace lib
