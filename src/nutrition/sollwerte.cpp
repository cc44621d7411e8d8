#include "nutrition/sollwerte.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "data/tagebuch.h"
#include "engine/common/zahlen.h"
#include "nutrition/gewicht.h"
#include "nutrition/meldung.h"
#include "shell/fehler.h"
#include "shell/profil.h"
#include "shell/zustand.h"

namespace lib {

int Altersgruppe(int alter) {
    constexpr int bis[] = {3, 6, 9, 12, 14, 18, 24, 49, 64};
    for (int g = 0; g < 9; ++g)
        if (alter <= bis[g]) return g + 1;
    return 10;
}

double AbfrageInhalt(int gruppe, char geschlecht, const std::string& name, Referenztabelle& tabelle) {
    const std::string spalte = "F" + std::to_string(gruppe);
    const auto wert = tabelle.feld(name, spalte + geschlecht);
    const double v = wert ? Zahlwert(*wert) : 0.0;
    if (v != 0) return v;
    const auto beide = tabelle.feld(name, spalte);
    return beide ? Zahlwert(*beide) : 0.0;
}

char Geschlechtsbuchstabe(const std::string& code) { return code == "1" ? 'M' : 'W'; }

double Taetigkeitszuschlag(const std::string& code) {
    if (code == "2") return 600;
    if (code == "3") return 1200;
    if (code == "4") return 1600;
    return 0;
}

namespace {

constexpr double KCAL_JE_G_FETT = 9.1;
constexpr double KCAL_JE_G_KOHLENHYDRAT = 4.0;
constexpr double BALLAST_JE_1000_KCAL = 12.5;
constexpr double BALLAST_MINDESTENS = 30;

double Fett(double anteilProzent, double energie) { return anteilProzent / 100 * energie / KCAL_JE_G_FETT; }
double Kohlenhydrate(double anteilProzent, double energie) {
    return energie * (anteilProzent / 100) / KCAL_JE_G_KOHLENHYDRAT;
}
double Ballaststoffe(double jeTausend, double energie, int gruppe) {
    const double b = jeTausend * energie / Umrechnungsfaktor(6);
    return b < BALLAST_MINDESTENS && gruppe > 5 ? BALLAST_MINDESTENS : b;
}
// A reference table without grams per bread unit gives no bread units rather than infinity.
double Broteinheiten(double kohlenhydrate, double grammJeBE) {
    return grammJeBE == 0 ? 0 : kohlenhydrate / grammJeBE;
}

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A stored user value: a number with a decimal point (a comma is accepted as well).
std::optional<double> Benutzerwert(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    KommaZuPunkt(t);
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    bool ziffer = false, punkt = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ziffer = true;
        else if (t[i] == '.' && !punkt)
            punkt = true;
        else
            return std::nullopt;
    }
    if (!ziffer) return std::nullopt;
    return Zahlwert(t);
}

}  // namespace

Sollwerte Standardwerte(int g, char s, const std::string& taetigkeit, double gewicht,
                        Referenztabelle& tabelle, std::optional<double> energie) {
    Sollwerte e;
    auto& w = e.Sollwert;
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        const double v = AbfrageInhalt(g, s, std::string{Feldname(n)}, tabelle);
        switch (n) {
            case 1:
                w[1] = energie ? *energie : v + Taetigkeitszuschlag(taetigkeit);
                break;
            case 3:
                w[3] = Fett(v, w[1]);
                break;
            case 4:
                w[4] = Kohlenhydrate(v, w[1]);
                break;
            case 6:
                w[6] = Ballaststoffe(BALLAST_JE_1000_KCAL, w[1], g);
                break;
            case 7:
                w[7] = w[3] * v;
                break;
            case 8:
                w[8] = v * gewicht;
                break;
            case 36:
                w[36] = Broteinheiten(w[4], v);
                break;
            default:
                w[static_cast<std::size_t>(n)] = v;
        }
    }
    auto grenze = [&](const char* name) {
        return AbfrageInhalt(g, s, std::string{name} + " - oberer Wert", tabelle);
    };
    e.obergrenzen.Kupfer = grenze("Kupfer");
    e.obergrenzen.Selen = grenze("Selen");
    e.obergrenzen.Mangan = grenze("Mangan");
    e.obergrenzen.Chrom = grenze("Chrom");
    e.obergrenzen.Moly = grenze("Moly");
    return e;
}

std::string Datendatei::lesen(const std::string& abschnitt, const std::string& schluessel) {
    std::string wert;
    shell::ReadProfileString(abschnitt, schluessel, "", wert, shell::global().Dateipfad);
    return wert;
}

bool Datendatei::schreiben(const std::string& abschnitt, const std::string& schluessel,
                           const std::string& wert) {
    return shell::WriteProfileString(abschnitt, schluessel, wert, shell::global().Dateipfad) != 0;
}

Person AktuellePerson() {
    const auto& p = shell::global().person;
    return Person{p.Geburtsdatum, p.Geschlecht, p.Gewicht, p.KoerperlicheArbeit};
}

Sollwerte& AktuelleSollwerte() {
    static Sollwerte werte;
    return werte;
}

// ---------------------------------------------------------------------------------------------

double NeuerEnergiewert(double s, double p, double delta, double r) {
    const bool nahe = p > 98 && p < 102;
    const double d = std::fabs(100 - p);
    const double unter = 100 - p;
    double n;
    if (std::fabs(delta) < 1) {
        n = nahe ? s : s * p / 100;
    } else if (delta >= 1) {
        if (nahe)
            n = s * (1 - r / 100);
        else if (p < 100)
            n = s * (1 - (r + unter) / 100);
        else if (std::fabs(r - d) < 2)
            n = s;
        else if (r - d > 0)
            n = s * (1 - (r - d) / 100);
        else
            n = s * (1 + (d - r) / 100);
    } else {
        if (nahe)
            n = s * (1 + r / 100);
        else if (p > 100)
            n = s * (1 + (r + d) / 100);
        else if (std::fabs(r - unter) < 2)
            n = s;
        else if (r - unter > 0)
            n = s * (1 + (r - unter) / 100);
        else
            n = s * (1 - (unter - r) / 100);
    }
    return RundeGerade(n);
}

namespace {

constexpr int TAGE = 14;
constexpr int NICHT_GEFUNDEN = 122;
constexpr int KEIN_WEITERER = 123;
constexpr double HOECHSTE_TAGESENERGIE = 32767;  // a day's value is held as a 16-bit whole number

KalAutomatikErgebnis Ausschalten(Profil& profil, KalAutomatikErgebnis e) {
    profil.schreiben("Sollwerte", "Automatik", "0");
    e.ausgang = KalAutomatikErgebnis::Ausgang::AutomatikAus;
    return e;
}

}  // namespace

KalAutomatikErgebnis Kal_Automatik(double& sollwert1, Profil& profil, const TagesTabelleOeffnen& oeffnen) {
    KalAutomatikErgebnis e;
    e.bisher = sollwert1;
    const double s = sollwert1;
    try {
        const auto tabelle = oeffnen();
        if (!tabelle) {
            ZeigeFehler(11, platform::MB_STOP);
            return e;
        }
        const std::int32_t heute = db::Tageszahl(platform::plattform().uhr->heute());
        double summe = 0, vorher = 0;
        std::array<double, TAGE + 1> gewicht{};
        for (int i = 1; i <= TAGE; ++i) {
            const std::int32_t tag = heute - TAGE - 1 + i;
            const int status = tabelle->suche(db::TagesSchluessel(tag));
            if (status == KEIN_WEITERER) {
                ZeigeFrage(42, platform::MB_INFORMATION);
                return Ausschalten(profil, e);
            }
            if (status != 0 && status != NICHT_GEFUNDEN) {
                Protokolliere("lib", "Kal_Automatik", "GetKey", status);
                ZeigeFehler(34, platform::MB_STOP);
                ZeigeFehler(18, platform::MB_STOP);
                e.ausgang = KalAutomatikErgebnis::Ausgang::ProgrammEnde;
                return e;
            }
            const bool da = status == 0;
            double kal = da ? Zahlwert(tabelle->feld("Kalorien")) : 0;
            if (kal > HOECHSTE_TAGESENERGIE) {
                ZeigeFrage(26, platform::MB_AUSRUF, FormatMuster(kal, "0"));
                return e;
            }
            if (kal == 0 && i > 1) {
                ++e.fehlendeTage;
                kal = vorher;
            } else {
                kal = RundeGerade(kal);
            }
            summe += kal;
            vorher = kal;
            gewicht[static_cast<std::size_t>(i)] = da ? Zahlwert(tabelle->feld("Gewicht")) : 0;
        }
        const double a = RundeGerade(summe / TAGE);
        e.durchschnitt = a;
        const double p = s > 0 ? a / s * 100 : 0;  // no recommendation: refused like an absurd average
        if (p > 300 || p < 30) {
            ZeigeFehler(6, platform::MB_STOP);
            return e;
        }
        if (e.fehlendeTage > 1 && ZeigeFrage(29, platform::MB_JANEIN | platform::MB_FRAGE,
                                             std::to_string(e.fehlendeTage)) == platform::ID_NEIN)
            return e;
        double w1 = 0, w2 = 0;
        for (int i = 1; i <= TAGE && w1 == 0; ++i) w1 = gewicht[static_cast<std::size_t>(i)];
        for (int i = TAGE; i >= 1 && w2 == 0; --i) w2 = gewicht[static_cast<std::size_t>(i)];
        const double delta = w2 - w1;
        const double r = w1 > 0 ? std::fabs(delta) / w1 * 100 : 0;
        if (r > 40) {
            ZeigeFehler(8, platform::MB_STOP);
            return e;
        }
        double n = NeuerEnergiewert(s, p, delta, r);
        if (n < 500) n = 500;
        e.neu = n;
        sollwert1 = n;
        profil.schreiben("Sollwerte", "Kalorien", FormatMuster(n, "0"));
        profil.schreiben("Sollwerte", "Automatik Datum", db::DatumText(heute));
        e.ausgang = KalAutomatikErgebnis::Ausgang::Neu;
        return e;
    } catch (const std::exception& ex) {
        Protokolliere("lib", "Kal_Automatik", "Unbekannt", 0);
        ZeigeFehler(68, platform::MB_STOP);
        sollwert1 = s;
        return Ausschalten(profil, e);
    }
}

// ---------------------------------------------------------------------------------------------

SollwertStatus SollwerteBerechnen(const Person& person, bool automatik, Profil& profil,
                                  Referenztabelle* referenz, const TagesTabelleOeffnen& tagestabelle,
                                  Sollwerte& ergebnis, bool automatikStarten) {
    SollwertStatus st;
    st.automatik = automatik;
    if (!referenz) {
        ZeigeFehler(11, platform::MB_STOP);
        platform::plattform().zeiger->zuruecksetzen();
        st.ergebnis = SollwertStatus::Ergebnis::Abgebrochen;
        return st;
    }
    const platform::Datum heute = platform::plattform().uhr->heute();
    const auto geburt = db::LeseDatum(person.geburtsdatum);
    // Without a birth date there is no age group: the load's failure path reports it.
    if (!geburt)
        throw shell::Laufzeitfehler(shell::UNGUELTIGES_DATUM, "Geburtsdatum: " + person.geburtsdatum);
    const int alter = Lebensalter(db::DatumAusTageszahl(*geburt), heute);
    const int g = Altersgruppe(alter);
    const char s = Geschlechtsbuchstabe(person.geschlecht);

    std::optional<double> energie;
    if (automatik) {
        const std::string kalorien = profil.lesen("Sollwerte", "Kalorien");
        const auto datum = db::LeseDatum(Trim(profil.lesen("Sollwerte", "Automatik Datum")).substr(0, 10));
        const auto wert = Benutzerwert(kalorien);
        if (!wert || !datum) {
            st.automatik = false;
            st.ergebnis = SollwertStatus::Ergebnis::LadenFehlgeschlagen;
            return st;
        }
        energie = *wert;
        if (automatikStarten && db::Tageszahl(heute) - *datum > TAGE) {
            double e1 = *energie;
            st.automatikLauf = Kal_Automatik(e1, profil, tagestabelle);
            energie = e1;
            using A = KalAutomatikErgebnis::Ausgang;
            if (st.automatikLauf->ausgang == A::AutomatikAus) st.automatik = false;
            if (st.automatikLauf->ausgang == A::ProgrammEnde) {
                st.ergebnis = SollwertStatus::Ergebnis::ProgrammEnde;
                return st;
            }
        }
    }
    Sollwerte neu = Standardwerte(g, s, person.taetigkeit, person.gewicht, *referenz, energie);
    for (int n = 1; n <= ANZAHL_STOFFE; ++n)
        if (const auto wert = Benutzerwert(profil.lesen("Sollwerte", std::string{Feldname(n)})))
            neu.Sollwert[static_cast<std::size_t>(n)] = *wert;
    ergebnis = neu;
    return st;
}

// ---------------------------------------------------------------------------------------------

std::string AllgemeinesFormat(double wert) {
    std::string text = dbf_engine::ZahlText(wert, std::chars_format::general, 15);
    PunktZuKomma(text);
    return text;
}

std::optional<StandardAnzeige> Inhaltsstoffe(int taetigkeit, const std::string& geschlecht, int alter,
                                             double gewicht, Referenztabelle* referenz) {
    platform::Sanduhr sanduhr;
    if (!referenz) {
        ZeigeFehler(11, platform::MB_STOP);
        return std::nullopt;
    }
    StandardAnzeige a;
    a.werte = Standardwerte(Altersgruppe(std::max(alter, 1)), Geschlechtsbuchstabe(geschlecht),
                            std::to_string(taetigkeit), gewicht, *referenz);
    const auto& w = a.werte.Sollwert;
    a.kilojoule = FormatMuster(w[1] * 4.184, "0");
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        const std::string einheit{Katalog[static_cast<std::size_t>(n)].einheit};
        const double v = w[static_cast<std::size_t>(n)];
        std::string text;
        if (IstSpurenbereich(n))
            continue;
        else if (n == 37)
            text = AllgemeinesFormat(v);
        else if (n == 19)
            text = FormatZahl(v) + " - " + FormatZahl(a.werte.obergrenzen.Kupfer);
        else if (n == 20)
            text = FormatZahl(v) + " - " + FormatZahl(a.werte.obergrenzen.Mangan);
        else
            text = FormatZahl(v);
        a.text[static_cast<std::size_t>(n)] = text + " " + einheit;
    }
    return a;
}

std::string AlterSollwertText(double wert) { return AllgemeinesFormat(wert); }

bool SollwertEingabeGueltig(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    KommaZuPunkt(t);
    return Zahlwert(t) <= 32000;
}

Stoffwerte SollwertAnpassung(const Anpassung& wahl, const Stoffwerte& aktuell, int g, char s,
                             Referenztabelle& tabelle) {
    Stoffwerte w = aktuell;
    const double energie = aktuell[1];
    auto tab = [&](const char* name) { return AbfrageInhalt(g, s, name, tabelle); };
    if (wahl.fett) w[3] = Fett(tab("Fett"), energie);
    if (wahl.kohle) w[4] = Kohlenhydrate(tab("Kohle"), energie);
    if (wahl.ballast) w[6] = Ballaststoffe(tab("Ballast"), energie, g);
    if (wahl.fp) w[7] = w[3] * tab("FP");
    if (wahl.brotein) w[36] = Broteinheiten(w[4], tab("Brotein"));
    return w;
}

void AnpassungUebernehmen(const Anpassung& wahl, const Stoffwerte& neu, Stoffwerte& sollwert,
                          Profil& profil) {
    const std::pair<bool, int> felder[] = {
        {wahl.fett, 3}, {wahl.kohle, 4}, {wahl.ballast, 6}, {wahl.fp, 7}, {wahl.brotein, 36}};
    for (const auto& [an, n] : felder) {
        if (!an) continue;
        sollwert[static_cast<std::size_t>(n)] = neu[static_cast<std::size_t>(n)];
        std::string text = FormatMuster(neu[static_cast<std::size_t>(n)], "0");
        KommaZuPunkt(text);
        profil.schreiben("Sollwerte", std::string{Feldname(n)}, text);
    }
}

bool PersonFuerStandardwerte(const std::string& taetigkeit, const std::string& geschlecht,
                             const std::string& geburtsdatum) {
    if (Trim(taetigkeit).empty()) {
        ZeigeFrage(4, platform::MB_STOP);
        return false;
    }
    if (Trim(geschlecht).empty()) {
        ZeigeFrage(3, platform::MB_FRAGE);
        return false;
    }
    // The empty date mask, shown or without its placeholders, gives no age.
    if (std::none_of(geburtsdatum.begin(), geburtsdatum.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        ZeigeFrage(28, platform::MB_INFORMATION);
        return false;
    }
    return true;
}

}  // namespace lib
