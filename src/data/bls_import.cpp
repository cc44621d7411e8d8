#include "data/bls_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "data/dateien.h"
#include "data/db.h"
#include "data/journal.h"
#include "data/katalog.h"
#include "data/komponenten.h"
#include "data/nahrungsmittel.h"
#include "data/schale.h"
#include "data/tagebuch.h"
#include "data/text.h"
#include "data/xlsx.h"
#include "engine/dbf_engine.h"

namespace db::bls {

namespace {

namespace e = dbf_engine;

// Our nutrients from BLS components. `faktor` turns the BLS unit into our display unit.
struct Abbildung {
    int nr;
    const char* code;
    const char* einheit;
    double faktor;
};
constexpr Abbildung ABBILDUNG[] = {
    {1, "ENERCC", "kcal", 1},   {2, "PROT625", "g", 1},     {3, "FAT", "g", 1},        {4, "CHO", "g", 1},
    {5, "CHORL", "mg", 1},      {6, "FIBT", "g", 1},        {7, "FAPU", "g", 1},       {8, "WATER", "g", 1},
    {9, "CA", "mg", 1},         {10, "MG", "mg", 1},        {11, "NA", "mg", 1},       {12, "K", "mg", 1},
    {13, "P", "mg", 1},         {14, "FE", "mg", 1},        {15, "FD", "µg", 1},       {16, "ID", "µg", 1},
    {17, "ZN", "mg", 1},        {19, "CU", "µg", 0.001},    {20, "MN", "µg", 0.001},   {21, "CR", "µg", 0.001},
    {22, "MO", "µg", 0.001},    {23, "VITAA", "µg", 0.001}, {24, "VITD", "µg", 1},     {25, "VITE", "mg", 1},
    {26, "VITK", "µg", 1},      {27, "THIA", "mg", 1},      {28, "RIBF", "mg", 1},     {29, "NIAEQ", "mg", 1},
    {30, "VITB6", "µg", 0.001}, {31, "FOL", "µg", 1},       {32, "PANTAC", "mg", 1},   {33, "BIOT", "µg", 1},
    {34, "VITB12", "µg", 1},    {35, "VITC", "mg", 1},
};
// Vitamin A falls back to (RE + retinol) / 2, which is RAE exactly, when VITAA is not determined.
constexpr const char* CODE_RE = "VITA";
constexpr const char* CODE_RETINOL = "RETOL";
constexpr int N_KOHLE = 4, N_VITA = 23, N_BROTEIN = 36;
constexpr double GRAMM_JE_BE = 12;

const char* const QUELLE =
    "Importierte Nährwerte: Max Rubner-Institut (2025): Bundeslebensmittelschlüssel (BLS), Version 4.0 – Deutsche "
    "Nährstoffdatenbank. Karlsruhe. DOI 10.25826/Data20251217-134202-0. Lizenz: Creative Commons "
    "Namensnennung 4.0 International (CC BY 4.0). Änderungen: 37 Inhaltsstoffe übernommen, Einheiten "
    "umgerechnet, Namen gekürzt, in zehn Bereiche eingeteilt.";

std::function<void(int)>& tauschHaken() {
    static std::function<void(int)> h;
    return h;
}

std::string trimmen(std::string_view t) {
    const auto a = t.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return "";
    return std::string(t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1));
}

// Header text without a byte order mark, non-breaking blanks as blanks.
std::string kopfText(std::string t) {
    if (t.rfind("\xEF\xBB\xBF", 0) == 0) t.erase(0, 3);
    for (std::size_t p; (p = t.find("\xC2\xA0")) != std::string::npos;) t.replace(p, 2, " ");
    return trimmen(t);
}

bool endetMit(std::string_view t, std::string_view s) {
    return t.size() >= s.size() && t.substr(t.size() - s.size()) == s;
}

// "µg" in either spelling (micro sign U+00B5, Greek mu U+03BC), "ug".
std::string einheitNormal(std::string e) {
    for (const char* mu : {"\xCE\xBC", "u"})
        if (e.rfind(mu, 0) == 0) e = "\xC2\xB5" + e.substr(std::string_view(mu).size());
    return e;
}

bool bekannteEinheit(const std::string& e) {
    return e == "g" || e == "mg" || e == "\xC2\xB5g" || e == "kcal" || e == "kJ";
}

std::string grossOhneBlanks(std::string_view t) {
    std::string r;
    for (char c : t)
        if (c != ' ') r += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return r;
}

class BlattLeser final : public xlsx::Zeilenziel {
public:
    Blattinhalt inhalt;

    bool zeile(long nr, const xlsx::Zeile& z) override {
        if (!kopfGelesen_) {
            bool leer = true;
            for (const auto& c : z) leer = leer && c.art == xlsx::Zelle::Art::Leer;
            if (leer) return true;
            kopf(z);
            kopfGelesen_ = true;
            return true;
        }
        daten(nr, z);
        return true;
    }

    void pruefeEnde() const {
        if (!kopfGelesen_) throw xlsx::Fehler("Das Tabellenblatt ist leer.");
    }

private:
    bool kopfGelesen_ = false;
    long spalteCode_ = -1, spalteName_ = -1;
    std::map<std::string, long> spalten_;  // component code -> value column
    std::array<long, ANZAHL_STOFFE + 1> spalteStoff_{};
    std::array<double, ANZAHL_STOFFE + 1> faktor_{};
    long spalteRE_ = -1, spalteRetinol_ = -1;
    std::unordered_set<std::string> codes_;

    void kopf(const xlsx::Zeile& z) {
        std::vector<std::string> falsch;
        for (std::size_t s = 0; s < z.size(); ++s) {
            if (z[s].art != xlsx::Zelle::Art::Text) continue;
            const std::string t = kopfText(z[s].text);
            if (t == "BLS Code") {
                spalteCode_ = static_cast<long>(s);
                continue;
            }
            if (t == "Lebensmittelbezeichnung") {
                spalteName_ = static_cast<long>(s);
                continue;
            }
            const auto auf = t.rfind('[');
            if (auf == std::string::npos || !endetMit(t, "]")) continue;  // origin, reference, note
            const std::string code = t.substr(0, t.find(' '));
            std::string einheit = t.substr(auf + 1, t.size() - auf - 2);
            einheit = einheitNormal(trimmen(einheit.substr(0, einheit.find('/'))));
            if (!bekannteEinheit(einheit)) {
                falsch.push_back(code + " [" + einheit + "]");
                continue;
            }
            spalten_.emplace(code, static_cast<long>(s));
            einheiten_[code] = einheit;
        }
        const std::string blatt = "Dies ist nicht das Datenblatt von BLS 4.0 (BLS_4_0_Daten_2025_DE.xlsx): ";
        if (spalteCode_ < 0) throw xlsx::Fehler(blatt + "die Spalte \"BLS Code\" fehlt.");
        if (spalteName_ < 0) throw xlsx::Fehler(blatt + "die Spalte \"Lebensmittelbezeichnung\" fehlt.");
        if (!falsch.empty())
            throw xlsx::Fehler(blatt + "unbekannte Einheit bei " + falsch.front() +
                               (falsch.size() > 1 ? " und " + std::to_string(falsch.size() - 1) + " weiteren" : "") +
                               ".");
        inhalt.komponenten = static_cast<int>(spalten_.size());
        if (inhalt.komponenten < MIN_KOMPONENTEN)
            throw xlsx::Fehler(blatt + "es enthält nur " + std::to_string(inhalt.komponenten) +
                               " Inhaltsstoffe statt " + std::to_string(MIN_KOMPONENTEN) + ".");
        auto spalte = [&](const char* code, const char* einheit) {
            const auto it = spalten_.find(code);
            if (it == spalten_.end()) throw xlsx::Fehler(blatt + "der Inhaltsstoff " + code + " fehlt.");
            if (einheiten_[code] != einheit)
                throw xlsx::Fehler(blatt + code + " ist in " + einheiten_[code] + " statt in " + einheit +
                                   " angegeben.");
            return it->second;
        };
        for (const auto& a : ABBILDUNG) {
            spalteStoff_[static_cast<std::size_t>(a.nr)] = spalte(a.code, a.einheit);
            faktor_[static_cast<std::size_t>(a.nr)] = a.faktor;
        }
        spalteRE_ = spalte(CODE_RE, "\xC2\xB5g");
        spalteRetinol_ = spalte(CODE_RETINOL, "\xC2\xB5g");
        std::vector<bool> gewollt(z.size() + 1, false);
        gewollt[static_cast<std::size_t>(spalteCode_)] = gewollt[static_cast<std::size_t>(spalteName_)] = true;
        for (const auto& a : ABBILDUNG) gewollt[static_cast<std::size_t>(spalteStoff_[static_cast<std::size_t>(a.nr)])] = true;
        gewollt[static_cast<std::size_t>(spalteRE_)] = gewollt[static_cast<std::size_t>(spalteRetinol_)] = true;
        nurSpalten = std::move(gewollt);
    }
    std::map<std::string, std::string> einheiten_;

    static const xlsx::Zelle& zelle(const xlsx::Zeile& z, long s) {
        static const xlsx::Zelle leer;
        return s >= 0 && static_cast<std::size_t>(s) < z.size() ? z[static_cast<std::size_t>(s)] : leer;
    }

    void abweisen(const std::string& code) {
        ++inhalt.abgewiesen;
        if (inhalt.abgewieseneCodes.size() < 10) inhalt.abgewieseneCodes.push_back(code);
    }

    void daten(long nr, const xlsx::Zeile& z) {
        const auto& c = zelle(z, spalteCode_);
        const std::string code = trimmen(c.text);
        const std::string name = trimmen(zelle(z, spalteName_).text);
        if (code.empty() && name.empty()) return;  // a blank row at the end
        if (!GueltigerCode(code) || name.empty() || !codes_.insert(code).second) {
            abweisen(code.empty() ? "Zeile " + std::to_string(nr) : code);
            return;
        }
        Lebensmittel l{code, name, {}};
        auto wert = [&](long spalte, double faktor) -> std::optional<double> {
            bool unbekannt = false;
            const auto w = Zellwert(zelle(z, spalte), &unbekannt);
            if (unbekannt) ++inhalt.unbekannteMarken;
            if (w && (*w < 0 || !std::isfinite(*w)))
                throw xlsx::Fehler("Zeile " + std::to_string(nr) + " (" + code + ") enthält den ungültigen Wert " +
                                   zelle(z, spalte).text + ".");
            if (!w) return std::nullopt;
            return *w * faktor;
        };
        for (const auto& a : ABBILDUNG) {
            const auto n = static_cast<std::size_t>(a.nr);
            l.werte[n] = wert(spalteStoff_[n], faktor_[n]);
        }
        if (!l.werte[N_VITA]) {
            const auto re = wert(spalteRE_, 0.001), retinol = wert(spalteRetinol_, 0.001);
            if (re && retinol) l.werte[N_VITA] = (*re + *retinol) / 2;
        }
        if (l.werte[N_KOHLE]) l.werte[N_BROTEIN] = *l.werte[N_KOHLE] / GRAMM_JE_BE;
        for (int n = 1; n <= ANZAHL_STOFFE; ++n)
            if (!l.werte[static_cast<std::size_t>(n)]) ++inhalt.fehlend[static_cast<std::size_t>(n)];
        inhalt.lebensmittel.push_back(std::move(l));
    }
};

}  // namespace

std::optional<double> Zellwert(const xlsx::Zelle& zelle, bool* unbekannt) {
    if (unbekannt) *unbekannt = false;
    if (zelle.art == xlsx::Zelle::Art::Zahl) return zelle.zahl;
    if (zelle.art == xlsx::Zelle::Art::Leer) return std::nullopt;
    const std::string t = trimmen(zelle.text);
    if (t.empty() || t == "-") return std::nullopt;
    const std::string g = grossOhneBlanks(t);
    if (g == "TR" || g == "<LOD" || g == "<LOQ" || g == "<LODOR<LOQ") return 0.0;
    // A number written as text, also with a decimal comma.
    std::string zahl = t;
    std::replace(zahl.begin(), zahl.end(), ',', '.');
    double d = 0;
    const auto r = std::from_chars(zahl.data(), zahl.data() + zahl.size(), d);
    if (r.ec == std::errc() && r.ptr == zahl.data() + zahl.size()) return d;
    if (unbekannt) *unbekannt = true;
    return std::nullopt;
}

bool GueltigerCode(std::string_view code) {
    if (code.size() != 7 || code[0] < 'A' || code[0] > 'Y') return false;
    return std::all_of(code.begin() + 1, code.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::string KurzName(std::string_view name, std::size_t breite) {
    // Characters code page 850 lacks by their plain forms; line breaks and tabs are blanks, and runs of
    // blanks become one.
    std::string t;
    for (char c : SchlichteZeichen(std::string(name))) {
        t += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
        if (t.size() >= 2 && t.back() == ' ' && t[t.size() - 2] == ' ') t.pop_back();
    }
    t = trimmen(t);
    // Code point boundaries.
    std::vector<std::size_t> anfang;
    for (std::size_t i = 0; i < t.size(); ++i)
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) anfang.push_back(i);
    if (anfang.size() <= breite) return t;
    const std::size_t schnitt = anfang[breite];  // byte after the last character that fits
    std::string kurz = t.substr(0, schnitt);
    // Cut before the word that does not fit, when a blank lies in the last third.
    if (t[schnitt] != ' ') {
        const auto blank = kurz.rfind(' ');
        if (blank != std::string::npos && blank >= anfang[breite * 2 / 3]) kurz.resize(blank);
    }
    while (!kurz.empty() && (kurz.back() == ' ' || kurz.back() == ',' || kurz.back() == ';' ||
                             kurz.back() == '/' || kurz.back() == '-' || kurz.back() == '('))
        kurz.pop_back();
    return kurz;
}

Blattinhalt LeseBlatt(xlsx::Mappe& mappe, const std::function<void(double)>& fortschritt) {
    BlattLeser leser;
    mappe.lesen(leser, fortschritt);
    leser.pruefeEnde();
    if (leser.inhalt.lebensmittel.empty())
        throw xlsx::Fehler("Das Tabellenblatt enthält kein Lebensmittel mit gültigem BLS Code.");
    return std::move(leser.inhalt);
}

std::vector<std::string> Zusammenfassung::zeilen(const std::function<std::string(int)>& stoffname) const {
    std::vector<std::string> z;
    long summe = 0, kept = 0;
    for (int b = 1; b <= AnzahlBereiche; ++b) {
        summe += importiert[static_cast<std::size_t>(b)];
        kept += behalten[static_cast<std::size_t>(b)];
    }
    z.push_back("BLS 4.0 importiert: " + std::to_string(summe) + " Lebensmittel, " + std::to_string(kept) +
                " eigene oder verwendete Lebensmittel behalten.");
    for (int b = 1; b <= AnzahlBereiche; ++b)
        z.push_back(Bereichsname[static_cast<std::size_t>(b)] + ": " +
                    std::to_string(importiert[static_cast<std::size_t>(b)]) + " importiert, " +
                    std::to_string(behalten[static_cast<std::size_t>(b)]) + " behalten");
    std::string fehlt = "Fehlende Werte (k. A.):";
    bool erster = true;
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        if (n == 18 || n == 37) continue;
        if (fehlend[static_cast<std::size_t>(n)] == 0) continue;
        fehlt += std::string(erster ? " " : ", ") +
                 (stoffname ? stoffname(n) : std::string(NaehrstoffFelder[static_cast<std::size_t>(n)].name)) + " " +
                 std::to_string(fehlend[static_cast<std::size_t>(n)]);
        erster = false;
    }
    if (erster) fehlt += " keine";
    z.push_back(fehlt);
    z.push_back("Selen und Purin sind in BLS 4.0 nicht enthalten (k. A.).");
    if (abgewiesen > 0)
        z.push_back(std::to_string(abgewiesen) + " Zeilen ohne gültigen BLS Code wurden übergangen.");
    if (unbekannteMarken > 0)
        z.push_back(std::to_string(unbekannteMarken) + " unbekannte Einträge wurden als fehlend gezählt.");
    if (!gekappt.empty()) {
        std::string t = std::to_string(gekappt.size()) +
                        (gekappt.size() == 1 ? " Wert war zu groß für seine Spalte und steht"
                                             : " Werte waren zu groß für ihre Spalte und stehen") +
                        " mit dem größten speicherbaren Wert:";
        for (std::size_t i = 0; i < gekappt.size() && i < 10; ++i) t += (i == 0 ? " " : ", ") + gekappt[i];
        if (gekappt.size() > 10) t += ", ...";
        z.push_back(t);
    }
    return z;
}

void SetzeTauschHaken(std::function<void(int)> haken) { tauschHaken() = std::move(haken); }

std::string Quellenangabe() {
    const std::string pfad = BLSPfad(QUELLENDATEI);
    if (!DateiVorhanden(pfad)) return "";
    std::unique_ptr<e::Datei> d;
    if (e::dateisystem().oeffnen(pfad, e::Zugriff::Lesen, e::Teilen::Standard, false, d) != 0) return "";
    std::uint64_t groesse = 0;
    d->groesse(groesse);
    std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(groesse, 4096)), '\0');
    std::size_t n = 0;
    d->lesen(0, text.data(), text.size(), n);
    text.resize(n);
    return trimmen(text);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Writing the areas.

std::string Neu(const std::string& pfad) { return pfad + ".neu"; }

// The six files of a BLS area, as the catalogue names them.
std::array<const std::string*, 6> Bereichsdateien(int b) {
    const auto& p = Pfade(b, true);
    return {&p.Tabelle, &p.NamenIndex, &p.GruppenIndex, &p.SchluesselIndex, &p.GruppenTabelle,
            &p.GruppenTabellenIndex};
}

// The old tables as they are, read once.
struct Feld {
    std::string name;
    char typ = 'C';
    int laenge = 0, dezimalen = 0, position = 0;
};

struct Struktur {
    std::vector<Feld> felder;  // 1-based as the engine counts (element 0 unused)
    int satzlaenge = 0;
    int nummer(std::string_view name) const {
        for (std::size_t i = 1; i < felder.size(); ++i)
            if (GleicherName(felder[i].name, name)) return static_cast<int>(i);
        return 0;
    }
    std::vector<std::string> definitionen() const {
        std::vector<std::string> d;
        for (std::size_t i = 1; i < felder.size(); ++i) {
            const Feld& f = felder[i];
            switch (f.typ) {
                case 'N':
                case 'F':
                    d.push_back(std::string(1, f.typ) + "(" + std::to_string(f.laenge) + "," + f.name + "," +
                                std::to_string(f.dezimalen) + ")");
                    break;
                case 'D':
                case 'L':
                case 'M':
                    d.push_back(std::string(1, f.typ) + "(" + f.name + ")");
                    break;
                default:
                    d.push_back("C(" + std::to_string(f.laenge) + "," + f.name + ")");
            }
        }
        return d;
    }
};

Struktur StrukturVon(int h) {
    const auto* daten = e::DBF_HandleDaten(h);
    Struktur s;
    s.felder.resize(1);
    if (!daten) return s;
    s.satzlaenge = daten->kopf.satzLaenge;
    for (int i = 1; i <= daten->anzahlFelder; ++i) {
        const auto& f = daten->felder[static_cast<std::size_t>(i)];
        s.felder.push_back({RechtsTrimmen(f.name.substr(0, f.name.find('\0'))), f.typ, f.laenge, f.dezimalen,
                            f.position});
    }
    return s;
}

std::string FeldAus(const Struktur& s, int nr, const std::string& roh) {
    if (nr <= 0) return "";
    const Feld& f = s.felder[static_cast<std::size_t>(nr)];
    if (static_cast<std::size_t>(f.position - 1 + f.laenge) > roh.size()) return "";
    return roh.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.laenge));
}

void FeldSetzen(const Struktur& s, int nr, std::string wert, std::string& roh) {
    if (nr <= 0) return;
    const Feld& f = s.felder[static_cast<std::size_t>(nr)];
    const auto l = static_cast<std::size_t>(f.laenge);
    if (f.typ == 'N' || f.typ == 'F') {
        if (wert.size() > l) wert = std::string(l, '*');
        wert = std::string(l - wert.size(), ' ') + wert;
    } else {
        wert.resize(l, ' ');
    }
    roh.replace(static_cast<std::size_t>(f.position - 1), l, wert);
}

std::string Zahl(double wert, int dezimalen) {
    char puffer[64];
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, dezimalen);
    return std::string(puffer, r.ptr);
}

struct AlterSatz {
    std::string roh, schluessel, name;
    long gruppe = 0;
};

struct AltesIndex {
    std::string ausdruck;
    int laenge = 0;
    bool numerisch = false, eindeutig = false;
};

struct AlterBereich {
    Struktur struktur, gruppenStruktur;
    std::vector<AlterSatz> saetze;
    std::map<long, std::string> gruppen;  // number -> name (OEM, trimmed)
    AltesIndex namen, gruppe, schluessel, gruppenIndex;
};

AltesIndex IndexForm(const std::string& pfad) {
    IndexOffen i(pfad);
    int fehler = 0;
    e::NDX_Info info;
    e::NDX_Kopfdaten(i.h(), fehler, info);
    return {RechtsTrimmen(info.ausdruck.substr(0, info.ausdruck.find('\0'))), info.laenge, info.numerisch,
            info.eindeutig};
}

AlterBereich LeseBereich(int b) {
    const auto& p = Pfade(b, true);
    for (const std::string* pfad : Bereichsdateien(b))
        if (!DateiVorhanden(*pfad)) throw schale::Laufzeitfehler(schale::FEHLER_DATEI_FEHLT, *pfad);
    AlterBereich a;
    {
        TabelleOffen t(p.Tabelle);
        a.struktur = StrukturVon(t.h());
        const int fIndex = a.struktur.nummer("INDEX"), fName = a.struktur.nummer("NAMEN"),
                  fGruppe = a.struktur.nummer("GRUPPE");
        if (fIndex == 0 || fName == 0 || fGruppe == 0)
            throw schale::Laufzeitfehler(schale::FEHLER_DATEI_FEHLT, p.Tabelle + " INDEX/NAMEN/GRUPPE");
        const long n = AnzahlDS(t.h());
        for (long r = 1; r <= n; ++r) {
            std::string roh = LeseDS(t.h(), r);
            if (LeseStatus != 0 || roh.empty()) throw schale::Laufzeitfehler(schale::AlreadyReported);
            if (roh[0] == '*') continue;
            AlterSatz s;
            s.schluessel = Trimmen(FeldAus(a.struktur, fIndex, roh));
            s.name = Trimmen(FeldAus(a.struktur, fName, roh));
            s.gruppe = ZahlWert(Trimmen(FeldAus(a.struktur, fGruppe, roh)));
            s.roh = std::move(roh);
            a.saetze.push_back(std::move(s));
        }
    }
    {
        TabelleOffen g(p.GruppenTabelle);
        a.gruppenStruktur = StrukturVon(g.h());
        const long n = AnzahlDS(g.h());
        for (long r = 1; r <= n; ++r) {
            const std::string roh = LeseDS(g.h(), r);
            if (LeseStatus != 0 || roh.empty()) throw schale::Laufzeitfehler(schale::AlreadyReported);
            if (roh[0] == '*') continue;
            a.gruppen[ZahlWert(Trimmen(FeldAus(a.gruppenStruktur, 1, roh)))] =
                Trimmen(FeldAus(a.gruppenStruktur, 2, roh));
        }
    }
    a.namen = IndexForm(p.NamenIndex);
    a.gruppe = IndexForm(p.GruppenIndex);
    a.schluessel = IndexForm(p.SchluesselIndex);
    a.gruppenIndex = IndexForm(p.GruppenTabellenIndex);
    return a;
}

// Every (area, key) a diary, a personal database or a dish refers to, with old keys also under the
// key the translation table gives them.
std::set<std::pair<int, std::string>> Verweise() {
    std::set<std::pair<int, std::string>> v;
    auto tabelle = [&](const std::string& pfad, auto&& satz) {
        TabelleOffen t(pfad);
        const Struktur s = StrukturVon(t.h());
        const long n = AnzahlDS(t.h());
        for (long r = 1; r <= n; ++r) {
            const std::string roh = LeseDS(t.h(), r);
            if (LeseStatus != 0 || roh.empty()) throw schale::Laufzeitfehler(schale::AlreadyReported);
            if (roh[0] != '*') satz(s, roh);
        }
    };
    auto struktur = [](const std::string& pfad) {
        TabelleOffen t(pfad);
        return StrukturVon(t.h());
    };
    for (const std::string& pfad : e::dateisystem().suchen(DatenPfad("*.DBF"))) {
        const Struktur s = struktur(pfad);
        if (const int fb = s.nummer("INDEX1"), fk = s.nummer("INDEX2"); fb && fk) {
            tabelle(pfad, [&](const Struktur& st, const std::string& roh) {
                v.emplace(static_cast<int>(ZahlWert(Trimmen(FeldAus(st, fb, roh)))), Trimmen(FeldAus(st, fk, roh)));
            });
        } else if (const int fi = s.nummer("INDEX"), fbi = s.nummer("BLSINDEX"); fi && fbi) {
            tabelle(pfad, [&](const Struktur& st, const std::string& roh) {
                v.emplace(static_cast<int>(ZahlWert(Trimmen(FeldAus(st, fbi, roh)))), Trimmen(FeldAus(st, fi, roh)));
            });
        }
    }
    auto gerichte = [&](const std::string& pfad) {
        if (!DateiVorhanden(pfad)) return;
        const Struktur s = struktur(pfad);
        const int fn = s.nummer("NAHRUNGSM"), fa = s.nummer("ANZAHL"), fg = s.nummer("GRAMM"),
                  fo = s.nummer("OGRUPPE");
        if (!fn || !fo) return;
        tabelle(pfad, [&](const Struktur& st, const std::string& roh) {
            Komponenten k;
            ZerlegeKombnahrungsmittel(FeldAus(st, fn, roh), FeldAus(st, fa, roh), FeldAus(st, fg, roh),
                                      FeldAus(st, fo, roh), k);
            for (const auto& c : k)
                if (!c.schluessel.empty()) v.emplace(c.bereich, Trimmen(c.schluessel));
        });
    };
    gerichte(Pfade(KombinationBereich, true).Tabelle);
    gerichte(BLSKatalog().KombinationTabelle);
    // Old starter keys resolve through the translation table to the key that must stay.
    const std::string alt = BLSPfad("altindex.dbf");
    if (DateiVorhanden(alt)) {
        std::multimap<std::string, std::pair<int, std::string>> neu;
        tabelle(alt, [&](const Struktur& st, const std::string& roh) {
            neu.emplace(Trimmen(FeldAus(st, st.nummer("ALT"), roh)),
                        std::pair{static_cast<int>(ZahlWert(Trimmen(FeldAus(st, st.nummer("BEREICH"), roh)))),
                                  Trimmen(FeldAus(st, st.nummer("NEU"), roh))});
        });
        std::vector<std::pair<int, std::string>> dazu;
        for (const auto& [b, k] : v) {
            const auto [von, bis] = neu.equal_range(k);
            for (auto it = von; it != bis; ++it) dazu.emplace_back(b, it->second.second);
        }
        v.insert(dazu.begin(), dazu.end());
    }
    return v;
}

struct NeuerSatz {
    std::string roh;
    std::string ug;          // BLS subgroup of an imported food; "" for a kept one
    long alteGruppe = 0;     // group of a kept food in the old table
};

struct NeuerBereich {
    std::vector<NeuerSatz> saetze;
};

// The largest value a numeric column holds, as its text ("99999.999" for N 9 3).
std::string GroessterWert(const Feld& f) {
    if (f.dezimalen <= 0) return std::string(static_cast<std::size_t>(f.laenge), '9');
    const int ganz = f.laenge - f.dezimalen - 1;
    return std::string(static_cast<std::size_t>(std::max(ganz, 0)), '9') + "." +
           std::string(static_cast<std::size_t>(f.dezimalen), '9');
}

std::string ImportSatz(const AlterBereich& a, const Lebensmittel& l, const std::string& name,
                       const AlterSatz* vorher, const std::string& einheitGramm,
                       std::vector<std::string>& gekappt) {
    const Struktur& s = a.struktur;
    std::string roh;
    if (vorher) {
        // The old record keeps what BLS 4.0 has no word on (standard amount, unit, further fields).
        roh = vorher->roh;
        roh[0] = ' ';
    } else {
        roh = std::string(static_cast<std::size_t>(s.satzlaenge), ' ');
        FeldSetzen(s, s.nummer("MENGE"), "100", roh);
        FeldSetzen(s, s.nummer("EINHEIT"), einheitGramm, roh);
    }
    FeldSetzen(s, s.nummer("INDEX"), l.code, roh);
    FeldSetzen(s, s.nummer("NAMEN"), ZuOEM(name), roh);
    FeldSetzen(s, s.nummer("HERKUNFT"), HERKUNFT, roh);
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        const int f = s.nummer(NaehrstoffFelder[static_cast<std::size_t>(n)].name);
        if (f == 0) continue;
        const auto& w = l.werte[static_cast<std::size_t>(n)];
        if (!w) {
            FeldSetzen(s, f, "", roh);  // blank: not determined
            continue;
        }
        const Feld& fd = s.felder[static_cast<std::size_t>(f)];
        const double gespeichert = *w * NaehrstoffFelder[static_cast<std::size_t>(n)].divisor;
        std::string text = Zahl(gespeichert, fd.dezimalen);
        const std::string feld(NaehrstoffFelder[static_cast<std::size_t>(n)].name);
        if (static_cast<int>(text.size()) > fd.laenge) {
            // A real food (pure ascorbic acid: 100 g vitamin C in 100 g) may lie a hair above what
            // the column stores: it keeps the largest value, and the summary says so.
            if (gespeichert < 0)
                throw xlsx::Fehler("Der Wert " + feld + " von " + l.code + " passt nicht in die Tabelle.");
            text = GroessterWert(fd);
            gekappt.push_back(feld + " von " + l.code);
        }
        FeldSetzen(s, f, text, roh);
    }
    return roh;
}

// The unit code of "g" in the units table; "" when there is none.
std::string EinheitGramm() {
    const auto& k = BLSKatalog();
    if (!DateiVorhanden(k.PortionTabelle)) return "";
    TabelleOffen t(k.PortionTabelle);
    const long n = AnzahlDS(t.h());
    const Struktur s = StrukturVon(t.h());
    for (long r = 1; r <= n; ++r) {
        const std::string roh = LeseDS(t.h(), r);
        if (LeseStatus != 0 || roh.empty()) break;
        if (roh[0] != '*' && Trimmen(FeldAus(s, 2, roh)) == "g") return Trimmen(FeldAus(s, 1, roh));
    }
    return "";
}



void SchreibeIndex(const std::string& pfad, const AltesIndex& form,
                   const std::vector<std::pair<std::string, long>>& schluessel) {
    ErstelleIndex(pfad, form.ausdruck, form.laenge, form.eindeutig, form.numerisch);
    IndexOffen i(pfad);
    for (const auto& [k, r] : schluessel)
        if (!SchluesselEinfuegen(i, k, r))
            throw schale::Laufzeitfehler(schale::AlreadyReported, pfad + ": " + k);
}

// Writes area b's six files beside the old ones (".neu"); returns the pairs to swap.
void SchreibeBereich(int b, const AlterBereich& a, const NeuerBereich& n, std::vector<Dateiersatz>& tausch) {
    const auto& p = Pfade(b, true);
    // Groups: the BLS subgroups in code order, then the old groups kept foods still use.
    std::map<std::string, long> ugNummer;
    std::vector<std::string> gruppenNamen;  // OEM
    for (const auto& s : n.saetze)
        if (!s.ug.empty()) ugNummer.emplace(s.ug, 0);
    for (auto& [ug, nr] : ugNummer) {
        gruppenNamen.push_back(ZuOEM(UntergruppenName(ug)));
        nr = static_cast<long>(gruppenNamen.size());
    }
    std::map<long, long> altNeu;
    for (const auto& s : n.saetze) {
        if (!s.ug.empty() || altNeu.count(s.alteGruppe)) continue;
        const auto it = a.gruppen.find(s.alteGruppe);
        const std::string name = it != a.gruppen.end() ? it->second : ZuOEM("Ohne Gruppe");
        const auto gleich = std::find(gruppenNamen.begin(), gruppenNamen.end(), name);
        if (gleich != gruppenNamen.end()) {
            altNeu[s.alteGruppe] = gleich - gruppenNamen.begin() + 1;
        } else {
            gruppenNamen.push_back(name);
            altNeu[s.alteGruppe] = static_cast<long>(gruppenNamen.size());
        }
    }
    if (gruppenNamen.size() > 99) throw xlsx::Fehler("Zu viele Gruppen im Bereich " + Bereichsname[static_cast<std::size_t>(b)] + ".");

    const Struktur& s = a.struktur;
    const int fIndex = s.nummer("INDEX"), fName = s.nummer("NAMEN"), fGruppe = s.nummer("GRUPPE");
    std::vector<std::pair<std::string, long>> kName, kGruppe, kSchluessel;
    {
        ErstelleTabelle(Neu(p.Tabelle), s.definitionen());
        TabelleOffen t(Neu(p.Tabelle));
        long r = 0;
        for (const auto& ns : n.saetze) {
            std::string roh = ns.roh;
            const long g = ns.ug.empty() ? altNeu[ns.alteGruppe] : ugNummer[ns.ug];
            FeldSetzen(s, fGruppe, std::to_string(g), roh);
            r = SchreibeDS(t.h(), 0, roh);
            kName.emplace_back(FeldAus(s, fName, roh), r);
            kGruppe.emplace_back(std::to_string(g), r);
            kSchluessel.emplace_back(Trimmen(FeldAus(s, fIndex, roh)), r);
        }
    }
    SchreibeIndex(Neu(p.NamenIndex), a.namen, kName);
    SchreibeIndex(Neu(p.GruppenIndex), a.gruppe, kGruppe);
    SchreibeIndex(Neu(p.SchluesselIndex), a.schluessel, kSchluessel);
    {
        const Struktur& gs = a.gruppenStruktur;
        ErstelleTabelle(Neu(p.GruppenTabelle), gs.definitionen());
        TabelleOffen t(Neu(p.GruppenTabelle));
        std::vector<std::pair<std::string, long>> k;
        for (std::size_t i = 0; i < gruppenNamen.size(); ++i) {
            std::string roh(static_cast<std::size_t>(gs.satzlaenge), ' ');
            const std::string nr = std::to_string(i + 1);
            FeldSetzen(gs, 1, nr, roh);
            FeldSetzen(gs, 2, gruppenNamen[i], roh);
            if (gs.felder.size() > 3) FeldSetzen(gs, 3, gruppenNamen[i].substr(0, 20), roh);
            k.emplace_back(nr, SchreibeDS(t.h(), 0, roh));
        }
        t.schliessen();
        SchreibeIndex(Neu(p.GruppenTabellenIndex), a.gruppenIndex, k);
    }
    for (const std::string* pfad : Bereichsdateien(b)) tausch.push_back({*pfad, Neu(*pfad)});
}

}  // namespace

void ImportWiederherstellen() {
    if (Programmpfad().empty()) return;
    JournalZuruecknehmen(BLSPfad(JOURNAL));
    // New tables of an import that did not finish.
    for (int b = 1; b <= AnzahlBereiche; ++b)
        for (const std::string* pfad : Bereichsdateien(b)) LoescheDatei(Neu(*pfad));
    LoescheDatei(Neu(BLSPfad(QUELLENDATEI)));
}

Zusammenfassung ImportiereBLS(const std::string& xlsxPfad,
                              const std::function<void(double, const std::string&)>& fortschritt) {
    auto melden = [&](double anteil, const std::string& text) {
        if (fortschritt) fortschritt(anteil, text);
    };
    ImportWiederherstellen();
    melden(0, "BLS 4.0 wird gelesen...");
    xlsx::Mappe mappe = xlsx::Mappe::oeffnen(xlsxPfad);
    Blattinhalt blatt = LeseBlatt(mappe, [&](double a) { melden(a * 0.7, "BLS 4.0 wird gelesen..."); });

    melden(0.7, "Vorhandene Lebensmittel werden geprüft...");
    std::array<AlterBereich, AnzahlBereiche + 1> alt;
    for (int b = 1; b <= AnzahlBereiche; ++b) alt[static_cast<std::size_t>(b)] = LeseBereich(b);
    const auto verweise = Verweise();
    const std::string gramm = EinheitGramm();

    std::unordered_map<std::string, const Lebensmittel*> nachCode;
    for (const auto& l : blatt.lebensmittel) nachCode.emplace(l.code, &l);

    Zusammenfassung z;
    z.fehlend = blatt.fehlend;
    z.abgewiesen = blatt.abgewiesen;
    z.unbekannteMarken = blatt.unbekannteMarken;

    // Placement: a code already in an area stays there (diaries, dishes and personal databases find
    // it by area and key); every other code goes to its area by group.
    std::array<NeuerBereich, AnzahlBereiche + 1> neu;
    std::array<std::set<std::string>, AnzahlBereiche + 1> namen;
    std::unordered_set<std::string> platziert;
    struct Offen {
        int bereich;
        std::size_t satz;
        const Lebensmittel* l;
        const AlterSatz* vorher;
    };
    std::vector<Offen> importe;
    for (int b = 1; b <= AnzahlBereiche; ++b) {
        const auto& a = alt[static_cast<std::size_t>(b)];
        auto& nb = neu[static_cast<std::size_t>(b)];
        for (const auto& s : a.saetze) {
            const auto it = nachCode.find(s.schluessel);
            if (it != nachCode.end()) {
                platziert.insert(s.schluessel);
                importe.push_back({b, nb.saetze.size(), it->second, &s});
                nb.saetze.push_back({"", Untergruppe(s.schluessel), 0});
                continue;
            }
            const bool eigen = !IstBLSSchluessel(s.schluessel);
            const bool ohneBLS = !s.schluessel.empty() && s.schluessel[0] == 'Z';
            if (eigen || ohneBLS || verweise.count({b, s.schluessel})) {
                nb.saetze.push_back({s.roh, "", s.gruppe});
                namen[static_cast<std::size_t>(b)].insert(s.name);
                ++z.behalten[static_cast<std::size_t>(b)];
            }
        }
    }
    for (const auto& l : blatt.lebensmittel) {
        if (platziert.count(l.code)) continue;
        const int b = BereichFuer(l.code);
        auto& nb = neu[static_cast<std::size_t>(b)];
        importe.push_back({b, nb.saetze.size(), &l, nullptr});
        nb.saetze.push_back({"", Untergruppe(l.code), 0});
    }
    // Names: an existing food keeps its own (personal databases and saved days find it by that name);
    // a new one gets the BLS name, shortened, with its code when the short form is taken already.
    for (const auto& o : importe)
        if (o.vorher) namen[static_cast<std::size_t>(o.bereich)].insert(o.vorher->name);
    for (const auto& o : importe) {
        auto& a = alt[static_cast<std::size_t>(o.bereich)];
        std::string name;
        if (o.vorher) {
            name = ZuANSI(o.vorher->name);
        } else {
            auto& belegt = namen[static_cast<std::size_t>(o.bereich)];
            name = KurzName(o.l->name);
            if (!belegt.insert(ZuOEM(name)).second) {
                name = KurzName(o.l->name, NAMENSBREITE - 10) + " (" + o.l->code + ")";
                belegt.insert(ZuOEM(name));
            }
        }
        neu[static_cast<std::size_t>(o.bereich)].saetze[o.satz].roh = ImportSatz(a, *o.l, name, o.vorher, gramm, z.gekappt);
        ++z.importiert[static_cast<std::size_t>(o.bereich)];
    }

    std::vector<Dateiersatz> tausch;
    const std::string quelle = BLSPfad(QUELLENDATEI);
    try {
        for (int b = 1; b <= AnzahlBereiche; ++b) {
            melden(0.7 + 0.25 * b / AnzahlBereiche,
                   "Bereich " + Bereichsname[static_cast<std::size_t>(b)] + " wird geschrieben...");
            SchreibeBereich(b, alt[static_cast<std::size_t>(b)], neu[static_cast<std::size_t>(b)], tausch);
        }
        SchreibeTextdatei(Neu(quelle), {QUELLE});
        tausch.push_back({quelle, Neu(quelle)});
        melden(0.97, "Die neuen Tabellen werden eingesetzt...");
        DateienErsetzen(BLSPfad(JOURNAL), tausch, tauschHaken());
    } catch (...) {
        for (int b = 1; b <= AnzahlBereiche; ++b)
            for (const std::string* pfad : Bereichsdateien(b)) LoescheDatei(Neu(*pfad));
        LoescheDatei(Neu(quelle));
        throw;
    }
    melden(1, "BLS 4.0 ist importiert.");
    return z;
}

}  // namespace db::bls
