#include "nutrition/tagesauswertung.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "nutrition/meldung.h"
#include "nutrition/sollwerte.h"
#include "shell/fehler.h"
#include "shell/zustand.h"

namespace lib {

double Prozent(double aufnahme, double sollwert) {
    if (sollwert == 0) return aufnahme == 0 ? 0 : 400;
    return aufnahme / sollwert * 100;
}

double Skalieren(double prozent) {
    const double p = std::min(prozent, 400.0);
    const double stufe = RundeGerade(p);
    if (stufe >= 300) return 120 + (p - 300) / 10 + 60;
    if (stufe >= 200) return 120 + (p - 200) / 5 + 40;
    if (stufe >= 120) return 120 + (p - 120) / 2;
    return p;
}

double BalkenWert(double wert, double sollwert) {
    return Skalieren(Prozent(std::min(wert, HOECHSTER_TAGESWERT), sollwert));
}

std::string MengenText(double wert, std::string_view einheit) {
    std::string zahl;
    if (wert > 1000)
        zahl = wert >= HOECHSTER_TAGESWERT ? "k.A." : FormatMuster(RundeGerade(wert), "0");
    else
        zahl = FormatMuster(wert, wert == std::trunc(wert) ? "0" : "0.##");
    return zahl + " " + std::string{einheit};
}

bool WerteBerechnen(const std::vector<db::TagesEintrag>& eintraege, db::NahrungsmittelSuche& suche,
                    Stoffwerte& summen) {
    try {
        for (const auto& e : eintraege) {
            const auto treffer = suche.sucheNachName(e.Bereich, e.Name);
            if (treffer.status == db::NahrungsmittelSuche::Status::DatenbankFehlt) {
                ZeigeFehler(11, platform::MB_STOP);
                return false;
            }
            if (treffer.status == db::NahrungsmittelSuche::Status::NichtGefunden) {
                // Never another food's values: the day is not summed at all.
                Protokolliere("lib", "WerteBerechnen", e.Name, 0);
                return false;
            }
            const auto beitrag = Beitrag(treffer.satz, e.Menge * e.Einheit);
            for (int n = 1; n <= ANZAHL_STOFFE; ++n)
                summen[static_cast<std::size_t>(n)] += beitrag[static_cast<std::size_t>(n)];
        }
        return true;
    } catch (const shell::Laufzeitfehler& f) {
        if (f.nummer() != shell::AlreadyReported) {
            Protokolliere("lib", "WerteBerechnen", f.kontext(), f.nummer());
            ZeigeFehler(22, platform::MB_STOP);
        }
        return false;
    } catch (const std::exception& ex) {
        Protokolliere("lib", "WerteBerechnen", ex.what(), 0);
        ZeigeFehler(22, platform::MB_STOP);
        return false;
    }
}

void TagebuchAnbinden() { db::SetzeTagessummen(&WerteBerechnen); }

std::string LegendenName(const std::string& name) {
    return name == Katalog[7].name ? std::string{Katalog[7].kurzname} : name;
}

void Tagesgrafik::setzeWert(int slot, int n, double v, const Stoffwerte& soll,
                            const std::function<void(const std::string&)>& zuHoch) {
    auto& b = balken[static_cast<std::size_t>(slot)];
    if (v > HOECHSTER_TAGESWERT) {
        if (zuHoch) zuHoch(Stoffname_E(Feldname(n)));
        v = HOECHSTER_TAGESWERT;
    }
    b.wert = BalkenWert(v, soll[static_cast<std::size_t>(n)]);
    b.menge = MengenText(v, Katalog[static_cast<std::size_t>(n)].einheit);
}

Tagesgrafik::Ergebnis Tagesgrafik::hinzufuegen(const std::string& name, const Stoffwerte& soll,
                                               const Tageswert& tageswert,
                                               const std::function<void(const std::string&)>& zuHoch) {
    const int n = InhaltsstoffNummer(name);
    if (n == 0) return Ergebnis::KeinStoff;
    const int vorher = zaehler;
    const bool warVoll = voll;
    if (++zaehler == 9) {
        zaehler = 1;
        voll = true;
    }
    const int slot = zaehler - 1;
    std::optional<double> v;
    try {
        v = tageswert(n);
    } catch (...) {
        // A day record that cannot be read takes the click back.
        zaehler = vorher;
        voll = warVoll;
        throw;
    }
    auto& b = balken[static_cast<std::size_t>(slot)];
    b.legende = LegendenName(name);
    if (!v) {
        b.menge.clear();
        b.wert = 0;
        return Ergebnis::KeinEintrag;
    }
    setzeWert(slot, n, *v, soll, zuHoch);
    return Ergebnis::Gezeichnet;
}

bool Tagesgrafik::neuBerechnen(const Stoffwerte& soll, const Tageswert& tageswert,
                               const std::function<void(const std::string&)>& zuHoch) {
    const int inGebrauch = voll ? 8 : zaehler;
    for (int slot = 0; slot < inGebrauch; ++slot) {
        const int n = InhaltsstoffNummer(balken[static_cast<std::size_t>(slot)].legende);
        if (n == 0) continue;
        const auto v = tageswert(n);
        if (!v) {
            for (auto& b : balken) {
                b.menge.clear();
                b.wert = 0;
            }
            return false;
        }
        setzeWert(slot, n, *v, soll, zuHoch);
    }
    return true;
}

bool Tagesgrafik::standardLegende(const std::array<std::string, 8>& namen, const Stoffwerte& soll,
                                  const Tageswert& tageswert,
                                  const std::function<void(const std::string&)>& zuHoch) {
    zaehler = 0;
    voll = false;
    for (int slot = 0; slot < 8; ++slot) {
        auto& b = balken[static_cast<std::size_t>(slot)];
        const auto& name = namen[static_cast<std::size_t>(slot)];
        b = {};
        if (name.empty()) continue;
        b.legende = name;
        zaehler = slot + 1;
    }
    voll = zaehler == 8;
    return neuBerechnen(soll, tageswert, zuHoch);
}

void Tagesgrafik::leeren() {
    balken = {};
    zaehler = 0;
    voll = false;
}

std::array<std::string, 8> LeseStandardLegende(Profil& profil) {
    std::array<std::string, 8> namen;
    for (int k = 0; k < 8; ++k) {
        std::string n = profil.lesen("Standard-Legende", shell::legendenSchluessel(k));
        n.erase(0, n.find_first_not_of(' '));
        namen[static_cast<std::size_t>(k)] = n;
    }
    return namen;
}

std::optional<std::array<std::string, 8>> StandardLegende(Profil& profil) {
    auto namen = LeseStandardLegende(profil);
    if (namen[0].empty()) {
        ZeigeFrage(33, platform::MB_INFORMATION);
        return std::nullopt;
    }
    return namen;
}

bool StandardLegendeSpeichern(const std::array<std::string, 8>& namen, Profil& profil) {
    for (int k = 0; k < 8; ++k) {
        std::string n = namen[static_cast<std::size_t>(k)];
        n.erase(0, n.find_first_not_of(' '));
        if (!profil.schreiben("Standard-Legende", shell::legendenSchluessel(k), n)) {
            ZeigeFehler(26, platform::MB_AUSRUF);
            return false;
        }
    }
    return true;
}

void Legendenauswahl::hinzufuegen(const std::string& name) {
    if (naechstes >= 8) naechstes = 0;
    panels[static_cast<std::size_t>(naechstes++)] = LegendenName(name);
}

void Legendenauswahl::leeren() {
    panels = {};
    naechstes = 0;
}

Tagesgrafik::Tageswert TageswerteVon(std::int32_t tag,
                                     std::function<std::optional<Stoffwerte>(std::int32_t)> lesen) {
    auto gelesen = std::make_shared<std::optional<std::optional<Stoffwerte>>>();
    return [tag, gelesen, lesen = std::move(lesen)](int n) -> std::optional<double> {
        if (!*gelesen) *gelesen = lesen(tag);
        const auto& werte = **gelesen;
        if (!werte) return std::nullopt;
        return (*werte)[static_cast<std::size_t>(n)];
    };
}

std::optional<std::int32_t> Tagesdatum(const std::string& text) { return db::LeseTagebuchDatum(text); }

std::optional<std::string> AendereDatum(const std::string& datum, int tage) {
    std::string text = datum;
    if (db::detail::GanzzahlAmAnfang(std::string_view{text}.substr(0, 2)) < 10 && !text.starts_with("0"))
        text.insert(0, "0");
    const auto zahl = db::LeseDatum(text);
    if (!zahl) return std::nullopt;
    return db::DatumText(*zahl + tage);
}

}  // namespace lib
