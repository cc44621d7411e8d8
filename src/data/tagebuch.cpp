#include "data/tagebuch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "data/dateien.h"
#include "data/db.h"
#include "data/journal.h"
#include "data/katalog.h"
#include "data/nahrungsmittel.h"
#include "data/profile.h"
#include "data/reorganisation.h"
#include "data/schale.h"
#include "engine/common/zahlen.h"
#include "engine/dbf_engine.h"

namespace db {

namespace {

// Code points of a UTF-8 text, each as its bytes.
std::vector<std::string> Zeichen(const std::string& text) {
    std::vector<std::string> z;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        z.push_back(text.substr(i, n));
        i += n;
    }
    return z;
}

std::string Verbinden(const std::vector<std::string>& z, std::size_t von, std::size_t bis) {
    std::string s;
    for (std::size_t i = von; i < bis && i < z.size(); ++i) s += z[i];
    return s;
}

std::string OhneEndBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Ganzzahltext(double wert) {
    if (wert == std::trunc(wert) && std::fabs(wert) < 1e15)
        return std::to_string(static_cast<long long>(wert));
    std::string t = dbf_engine::ZahlText(wert, std::chars_format::general, 15);
    if (const auto p = t.find('.'); p != std::string::npos) t[p] = ',';
    return t;
}

std::string Rechtsbuendig(const std::string& text, std::size_t breite) {
    const auto n = Zeichen(text).size();
    return n >= breite ? text : std::string(breite - n, ' ') + text;
}

// Numeric picture without decimals and without a leading zero ("###", "#####").
std::string OhneNull(double wert) {
    const double r = std::round(wert);
    return r == 0 ? std::string{} : Ganzzahltext(r);
}

// "#####0.00#": two to three decimals, half away from zero.
std::string ZweiBisDrei(double wert) {
    std::string t = dbf_engine::ZahlText(std::round(wert * 1000) / 1000, std::chars_format::fixed, 3);
    if (t.back() == '0') t.pop_back();
    if (const auto p = t.find('.'); p != std::string::npos) t[p] = ',';
    return t;
}

}  // namespace

bool Tagesliste::hinzufuegen(TagesEintrag e) {
    if (eintraege.size() >= kapazitaet) return false;
    eintraege.push_back(std::move(e));
    return true;
}

void Tagesliste::entfernen(std::size_t index, std::int32_t tageszahl) {
    if (index >= eintraege.size()) return;
    if (eintraege[index].SatzNr != 0)
        entfernt.push_back({eintraege[index].SatzNr, static_cast<double>(tageszahl)});
    eintraege.erase(eintraege.begin() + static_cast<std::ptrdiff_t>(index));
}

void Tagesliste::allesEntfernen(std::int32_t tageszahl) {
    while (!eintraege.empty()) entfernen(eintraege.size() - 1, tageszahl);
}

void Tagesliste::mahlzeitEntfernen(const std::string& mahlzeit, std::int32_t tageszahl) {
    for (std::size_t i = eintraege.size(); i-- > 0;)
        if (eintraege[i].Mahlzeit == mahlzeit) entfernen(i, tageszahl);
}

std::string Name_20(const std::string& text, int breite) {
    if (text.empty()) return text;
    const auto b = static_cast<std::size_t>(std::max(breite, 0));
    std::string t = text;
    auto z = Zeichen(OhneEndBlanks(t));
    if (t.rfind("Vitamin", 0) == 0 && z.size() > b) t = "Vit." + Verbinden(z, 8, z.size()) + "    ";
    z = Zeichen(OhneEndBlanks(t));
    if (z.size() > b) {
        if (b == 0) return {};
        return Verbinden(z, 0, b - 1) + ".";
    }
    return Verbinden(z, 0, z.size()) + std::string(b - z.size(), ' ');
}

std::string Anzeigezeile(int menge, double einheit, const std::string& name, int namensbreite) {
    std::string m = std::to_string(menge);
    if (m.size() == 1) m += " ";
    return m + " " + Name_20(name, namensbreite) + " a " + Rechtsbuendig(Ganzzahltext(einheit), 4) + " g ";
}

double GewichtAusText(const std::string& text, double standard) {
    std::string t = text;
    if (Zahlwert(t) == 0) t = Ganzzahltext(standard);
    const auto komma = t.find(',');
    if (komma != std::string::npos) {
        const double ganz = static_cast<double>(detail::GanzzahlAmAnfang(t.substr(0, komma)));
        const char z = komma + 1 < t.size() ? t[komma + 1] : '0';
        return ganz + (z >= '0' && z <= '9' ? (z - '0') / 10.0 : 0.0);
    }
    return Zahlwert(t);
}

std::string Monatskuerzel(int monat) {
    static const char* const namen[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    return monat >= 1 && monat <= 12 ? namen[monat - 1] : "";
}

std::vector<std::string> VorkommenZeilen(std::vector<Vorkommen> gruppen, const std::string& einheit) {
    std::stable_sort(gruppen.begin(), gruppen.end(),
                     [](const Vorkommen& a, const Vorkommen& b) { return a.menge > b.menge; });
    std::vector<std::string> zeilen;
    for (const auto& g : gruppen) {
        auto name = Zeichen(g.name);
        std::string n45 = Verbinden(name, 0, 45);
        if (name.size() < 45) n45 += std::string(45 - name.size(), ' ');
        zeilen.push_back(Rechtsbuendig(OhneNull(g.anzahl), 4) + "    " + n45 + "  " +
                         Rechtsbuendig(OhneNull(g.gramm), 12) + " g  " +
                         Rechtsbuendig(ZweiBisDrei(g.menge), 9) + " " + einheit);
    }
    return zeilen;
}

// ---------------------------------------------------------------------------------------------
// The diary on disk.
//
// Saving a day is the one place where the user's data changes, so it runs as a small transaction:
//
//   1. everything that can be refused is checked first (date, every food found by name, the totals);
//   2. the journal (data/journal.h) "<diary>.SPJ" beside the diary names what the save will change:
//      the record counts of the diary and the day table, the live rows it will mark deleted with their
//      keys, the keys of the rows it appends and the day row it will overwrite;
//   3. the rows are changed as the diary format wants it (old rows marked "*" and their keys removed, new
//      rows appended with their keys, the day row rewritten or appended);
//   4. the tables are closed and the journal is removed: that is the moment the save counts as done.
//
// A failure in step 3, or a process that dies there, leaves the journal behind; undoing it (at once, and
// again before the next load or save) leaves the day exactly as before the save.

namespace {

namespace e = dbf_engine;

constexpr std::size_t ZEILEN_JE_TAG = 80;
constexpr int F_DATUM = 1, F_MAHLZEIT = 2, F_INDEX1 = 3, F_INDEX2 = 4, F_MENGE = 5, F_EINHEIT = 6;
constexpr int T_DATUM = 1, T_GEWICHT = 2, T_BEMERKUNG = 3;
constexpr double GEWICHT_MIN = 8.0, GEWICHT_MAX = 220.0;


[[noreturn]] void Gemeldet() { throw schale::Laufzeitfehler(schale::AlreadyReported); }

Tagessummen& summenRechner() {
    static Tagessummen r;
    return r;
}

struct TagebuchDateien {
    std::string tabelle, index, tage, tageIndex, memo, journal;
};

TagebuchDateien Dateien() {
    const std::string t = TagesName(AktuelleDatenbank());
    return {DatenPfad(AktuelleDatenbank() + ".DBF"),
            DatenPfad(AktuelleDatenbank() + ".NDX"),
            DatenPfad(t + ".DBF"),
            DatenPfad(t + ".NDX"),
            DatenPfad(t + ".DBT"),
            DatenPfad(AktuelleDatenbank() + ".SPJ")};
}

// A raw record that must be there (the helpers have reported a failed read).
std::string Lesen(int h, long satz) {
    std::string roh = LeseDS(h, satz);
    if (LeseStatus != 0 || roh.empty()) Gemeldet();
    return roh;
}

std::string Feld(int h, int nr, const std::string& roh) { return Trimmen(DatenFeld_Lesen(h, nr, "", roh)); }

// Field numbers by name (exact, case-insensitive), from the open table's structure.
int Feldnummer(int h, std::string_view name) {
    const auto* daten = e::DBF_HandleDaten(h);
    if (daten)
        for (int i = 1; i <= daten->anzahlFelder; ++i) {
            std::string n = daten->felder[static_cast<std::size_t>(i)].name;
            n = n.substr(0, n.find('\0'));
            if (GleicherName(RechtsTrimmen(n), name)) return i;
        }
    return 0;
}

// A numeric field `nr` that holds no number is damage: told once per file, never used as a value.
void MeldeZahlschaden(int h, int nr, const std::string& text) {
    static std::set<std::string> gemeldet;
    const auto* daten = e::DBF_HandleDaten(h);
    const std::string datei = daten ? daten->name : "";
    if (!gemeldet.insert(datei).second) return;
    std::string feld =
        daten && nr > 0 && nr <= daten->anzahlFelder ? daten->felder[static_cast<std::size_t>(nr)].name : "";
    feld = RechtsTrimmen(feld.substr(0, feld.find('\0')));
    schale::LogFile("DB", "Zahlfeld", datei + " " + feld + " \"" + text + "\"", schale::AlreadyReported);
    schale::MsgBox("Die Datei \"" + datei + "\" ist beschädigt: das Feld " + feld + " enthält \"" +
                       ZuANSI(Trimmen(text)) + "\" statt einer Zahl.\nDer Wert wird nicht verwendet.",
                   48);
}

// The value of numeric field `nr`; 0 for a blank field and for damage (reported).
double Zahlfeld(int h, int nr, const std::string& roh) {
    const std::string text = DatenFeld_Lesen(h, nr, "", roh);
    if (e::IstZahlfeld(text)) return Zahlwert(text);
    MeldeZahlschaden(h, nr, text);
    return 0;
}

int Feldlaenge(int h, int nr) {
    const auto* daten = e::DBF_HandleDaten(h);
    return daten && nr > 0 && nr <= daten->anzahlFelder ? daten->felder[static_cast<std::size_t>(nr)].laenge
                                                         : 0;
}

int Dezimalen(int h, int nr) {
    const auto* daten = e::DBF_HandleDaten(h);
    return daten && nr > 0 && nr <= daten->anzahlFelder
               ? daten->felder[static_cast<std::size_t>(nr)].dezimalen
               : 0;
}

std::string ZahlText(double wert, int dezimalen) { return e::ZahlText(wert, std::chars_format::fixed, dezimalen); }

FeldSatz GanzerSatz(int h, long satz) {
    std::vector<std::string> werte;
    LeseDS_Vektor(h, satz, werte);
    if (LeseStatus != 0) Gemeldet();
    FeldSatz s;
    const auto* daten = e::DBF_HandleDaten(h);
    for (std::size_t i = 1; daten && i < werte.size() && i <= static_cast<std::size_t>(daten->anzahlFelder);
         ++i) {
        std::string n = daten->felder[i].name;
        const char typ = daten->felder[i].typ;
        if ((typ == 'N' || typ == 'F') && !e::IstZahlfeld(werte[i])) {
            MeldeZahlschaden(h, static_cast<int>(i), werte[i]);
            werte[i].clear();
        }
        s.setze(RechtsTrimmen(n.substr(0, n.find('\0'))), werte[i]);
    }
    return s;
}

void MarkiereGeloescht(int h, long satz) {
    std::string roh = Lesen(h, satz);
    if (roh[0] == '*') return;
    roh[0] = '*';
    SchreibeDS(h, satz, roh);
}

}  // namespace

std::int32_t DatumZuZahl(const std::string& text) {
    const auto zahl = LeseDatum(text);
    if (!zahl) throw schale::Laufzeitfehler(223, text);
    return *zahl;
}

void SaetzeDatum(int index, const std::string& schluessel, std::vector<long>& saetze,
                 std::size_t kapazitaet) {
    std::string k = schluessel;
    long r = Su_Schluessel(index, k);
    while (r != 0 && saetze.size() < kapazitaet && Trimmen(k) == Trimmen(schluessel)) {
        saetze.push_back(r);
        r = Su_Schluessel_Weiter(index, k);
    }
}

void SucheSaetzeZuDatum(int index, std::int32_t von, std::int32_t bis, std::vector<long>& saetze) {
    // Every row of the range: a year of full days is far more than a fixed capacity would hold, and
    // a distribution that silently left out the last months would be wrong.
    saetze.clear();
    for (std::int32_t d = von; d <= bis; ++d)
        SaetzeDatum(index, TagesSchluessel(d), saetze, std::numeric_limits<std::size_t>::max());
}

struct BLSNahrungsmittel::Bereich {
    bool da = false;
    std::unique_ptr<TabelleOffen> tabelle;
    std::unique_ptr<IndexOffen> namen, schluessel;
    unsigned benutzt = 0;  // the lookup clock when last used
    bool offen() const { return tabelle || namen || schluessel; }
    void schliessen() {
        schluessel.reset();
        namen.reset();
        tabelle.reset();
    }
};

BLSNahrungsmittel::BLSNahrungsmittel(int frei) : bereiche_(KombinationBereich + 1), frei_(frei) {}
BLSNahrungsmittel::~BLSNahrungsmittel() = default;

// Closes the areas used least recently (never `behalten`) until `tabellen` table and `indexe` index
// handles are free beyond those left to the operation. With none of ours left to close, the files
// open all the same, as with one area at a time.
void BLSNahrungsmittel::platzMachen(int tabellen, int indexe, const Bereich* behalten) {
    while (dbf_engine::DBF_FreieHandles() < tabellen + frei_ ||
           dbf_engine::NDX_FreieHandles() < indexe + frei_) {
        Bereich* alt = nullptr;
        for (auto& b : bereiche_)
            if (b && b.get() != behalten && b->offen() && (!alt || b->benutzt < alt->benutzt)) alt = b.get();
        if (!alt) return;
        alt->schliessen();
    }
}

BLSNahrungsmittel::Bereich* BLSNahrungsmittel::bereich(int nr) {
    if (nr < 1 || nr > KombinationBereich) return nullptr;
    auto& b = bereiche_[static_cast<std::size_t>(nr)];
    if (!b) {
        const auto& p = Pfade(nr, true);
        b = std::make_unique<Bereich>();
        b->da =
            DateiVorhanden(p.Tabelle) && DateiVorhanden(p.NamenIndex) && DateiVorhanden(p.SchluesselIndex);
    }
    b->benutzt = ++uhr_;
    return b.get();
}

NahrungsmittelSuche::Treffer BLSNahrungsmittel::suche(int nr, bool nachName, const std::string& text) {
    const auto schon = gefunden_.find({nr, nachName, text});
    if (schon != gefunden_.end()) return schon->second;
    Bereich* b = bereich(nr);
    if (!b) return {Status::NichtGefunden, {}};
    if (!b->da) return {Status::DatenbankFehlt, {}};
    const auto& p = Pfade(nr, true);
    auto& index = nachName ? b->namen : b->schluessel;
    if (!index || !b->tabelle) {
        platzMachen(b->tabelle ? 0 : 1, index ? 0 : 1, b);
        if (!b->tabelle) b->tabelle = std::make_unique<TabelleOffen>(p.Tabelle);
        if (!index) index = std::make_unique<IndexOffen>(nachName ? p.NamenIndex : p.SchluesselIndex);
    }
    long r = SucheGenau(index->h(), text);
    if (r == 0 && !nachName) {
        // A key written before the foods were keyed anew resolves through the translation table.
        const std::string neu = AktuellerSchluessel(nr, text);
        if (neu != Trimmen(text)) r = SucheGenau(index->h(), neu);
    }
    Treffer t{Status::NichtGefunden, {}};
    if (r != 0) t = {Status::Gefunden, GanzerSatz(b->tabelle->h(), r)};
    gefunden_.emplace(std::tuple{nr, nachName, text}, t);
    return t;
}

NahrungsmittelSuche::Treffer BLSNahrungsmittel::sucheNachName(int nr, const std::string& name) {
    return suche(nr, true, name);
}

NahrungsmittelSuche::Treffer BLSNahrungsmittel::sucheNachSchluessel(int nr, const std::string& schluessel) {
    return suche(nr, false, schluessel);
}

void BLSNahrungsmittel::vorausSuchen(std::vector<std::pair<int, std::string>> schluessel) {
    std::sort(schluessel.begin(), schluessel.end());
    schluessel.erase(std::unique(schluessel.begin(), schluessel.end()), schluessel.end());
    for (const auto& [nr, s] : schluessel) suche(nr, false, s);
}

void SetzeTagessummen(Tagessummen rechner) { summenRechner() = std::move(rechner); }

namespace {

// Result of looking at one table with its index.
struct TabellenBefund {
    bool lesbar = false;        // the table opens as it is
    long gezaehlt = 0;          // records the header counts
    long vollstaendig = 0;      // complete records the file holds
};

// Opens the table without the checks of a normal open, as the engine allows for a rescue.
TabellenBefund SieheTabelle(const std::string& pfad) {
    TabellenBefund b;
    int h = 0, fehler = 0, version = 0;
    e::DBF_Oeffnen(h, fehler, pfad, version, 0);
    b.lesbar = fehler == 0;
    if (!b.lesbar) e::DBF_Oeffnen(h, fehler, pfad, version, 3);
    if (fehler == 0) {
        const auto* d = e::DBF_HandleDaten(h);
        std::uint64_t groesse = 0;
        d->datei->groesse(groesse);
        b.gezaehlt = d->kopf.anzahlSaetze;
        b.vollstaendig = d->kopf.satzLaenge == 0 || groesse < d->kopf.kopfLaenge
                             ? 0
                             : static_cast<long>((groesse - d->kopf.kopfLaenge) / d->kopf.satzLaenge);
        b.vollstaendig = std::min(b.vollstaendig, b.gezaehlt);
    }
    int f = 0;
    if (h != 0) e::DBF_Schliessen(h, f, 2);
    return b;
}

// Cuts the table to its complete records (opened for rescue).
void KuerzeAufVollstaendige(const std::string& pfad, long anzahl) {
    int h = 0, fehler = 0, version = 0;
    e::DBF_Oeffnen(h, fehler, pfad, version, 3);
    if (fehler == 0) e::DBF_Kuerzen(h, fehler, static_cast<std::int32_t>(anzahl));
    int f = 0;
    if (h != 0) e::DBF_Schliessen(h, f, fehler == 0 ? 0 : 1);
    if (fehler == 0) fehler = f;
    if (fehler != 0) throw schale::Laufzeitfehler(fehler, pfad);
}

// Keys in the index and live rows in the table; an index that does not open counts as holding none.
std::pair<long, long> SchluesselUndZeilen(const std::string& tabelle, const std::string& index) {
    long zeilen = 0, schluessel = -1;
    {
        TabelleOffen t(tabelle);
        for (long r = 1, n = AnzahlDS(t.h()); r <= n; ++r) zeilen += Lesen(t.h(), r)[0] != '*';
    }
    int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
    std::string ausdruck;
    e::NDX_Oeffnen(h, fehler, index, typ, eindeutig, ausdruck, laenge, numerisch, 8);
    if (fehler == 0) {
        schluessel = 0;
        e::NDX_Durchlaufen(h, fehler, [&](const std::string&, std::int32_t) {
            ++schluessel;
            return true;
        });
        if (fehler != 0) schluessel = -1;
        int f = 0;
        e::NDX_Schliessen(h, f);
    }
    return {schluessel, zeilen};
}

// The index built anew from the live rows' DATUM; an index that does not open is made again with
// the character keys new data files have.
void BaueIndexNeu(const std::string& tabelle, const std::string& index) {
    {
        int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
        std::string ausdruck;
        e::NDX_Oeffnen(h, fehler, index, typ, eindeutig, ausdruck, laenge, numerisch, 8);
        int f = 0;
        if (h != 0) e::NDX_Schliessen(h, f);
        if (fehler != 0) ErstelleIndex(index, "DATUM", 5, false);
    }
    TabelleOffen t(tabelle);
    IndexOffen i(index, IndexOffen::Geleert);
    for (long r = 1, n = AnzahlDS(t.h()); r <= n; ++r) {
        const std::string roh = Lesen(t.h(), r);
        if (roh[0] != '*') SchluesselEinfuegen(i, Feld(t.h(), F_DATUM, roh), r);
    }
}

std::string Eintraege(long n) { return std::to_string(n) + (n == 1 ? " Eintrag" : " Einträge"); }

bool Frage(const std::string& text) {
    return schale::MsgBox(text, platform::MB_JANEIN + platform::MB_AUSRUF) == platform::ID_JA;
}

// One table of the diary with its index: a count beyond the complete records and an index that has
// lost keys are offered for repair, saying what goes.
void PruefeTabelle(const std::string& tabelle, const std::string& index) {
    if (!DateiVorhanden(tabelle)) return;
    const TabellenBefund b = SieheTabelle(tabelle);
    if (!b.lesbar) {
        if (b.gezaehlt <= b.vollstaendig) return;  // damaged otherwise: nothing this repair can mend
        const long verloren = b.gezaehlt - b.vollstaendig;
        if (!Frage("Die Tagebuchdatei \"" + tabelle + "\" ist beschädigt: ihr Dateikopf zählt " +
                   Eintraege(b.gezaehlt) + ", die Datei enthält aber nur " +
                   std::to_string(b.vollstaendig) + " vollständige.\nSoll sie repariert werden? Dabei " +
                   (verloren == 1 ? "geht der unvollständige Eintrag" : "gehen die " + std::to_string(verloren) +
                                                                            " fehlenden Einträge") +
                   " verloren, und der Index wird neu aufgebaut.\nOhne Reparatur kann kein Tag gelesen werden."))
            return;
        KuerzeAufVollstaendige(tabelle, b.vollstaendig);
        BaueIndexNeu(tabelle, index);
        return;
    }
    if (!DateiVorhanden(index)) return;
    const auto [schluessel, zeilen] = SchluesselUndZeilen(tabelle, index);
    if (schluessel == zeilen) return;
    if (!Frage("Der Index \"" + index + "\" des Tagebuchs ist beschädigt: er enthält " +
               std::to_string(std::max(0L, schluessel)) + " Schlüssel für " + Eintraege(zeilen) +
               ", Tage erscheinen darum leer.\nSoll er neu aufgebaut werden? Dabei geht kein Eintrag "
               "verloren."))
        return;
    BaueIndexNeu(tabelle, index);
}

}  // namespace

bool TagebuchPruefen() {
    if (!NurZiffern(AktuelleDatenbank(), 8)) return false;
    TagebuchWiederherstellen();
    return Datenroutine("TagebuchPruefen", AktuelleDatenbank(), false, [] {
        platform::Sanduhr sanduhr;
        const auto d = Dateien();
        PruefeTabelle(d.tabelle, d.index);
        PruefeTabelle(d.tage, d.tageIndex);
        return true;
    });
}

bool TagebuchWiederherstellen() {
    return Datenroutine("TagebuchWiederherstellen", AktuelleDatenbank(), false,
                        [] { return JournalZuruecknehmen(Dateien().journal); });
}

namespace {

double Standardgewicht() {
    return Zahlwert(schale::ReadProfileString("Personendaten", "Gewicht", "", schale::AktuelleDateiPfad()));
}

// Stored remarks are code page 850; the user learns when some characters could not be kept.
void MeldeErsetzteZeichen(int ersetzt) {
    if (ersetzt > 0)
        schale::MsgBox("Die Bemerkung enthält Zeichen, die nicht gespeichert werden können.\nSie wurden "
                       "durch \"?\" ersetzt.",
                       48);
}

// Days of a diary table (by path) whose last load stopped at a row it could not read.
std::set<std::pair<std::string, std::int32_t>>& UnvollstaendigeTage() {
    static std::set<std::pair<std::string, std::int32_t>> tage;
    return tage;
}

Tageszeile LeseZeile(int tabelle, int index, int memo, std::int32_t tag) {
    Tageszeile z;
    z.gewicht = Standardgewicht();
    const long r = SucheGenau(index, TagesSchluessel(tag));
    if (r == 0) return z;
    const std::string roh = Lesen(tabelle, r);
    z.vorhanden = true;
    const double g = Zahlfeld(tabelle, T_GEWICHT, roh);
    if (g > 0) z.gewicht = g;
    const long block = static_cast<long>(Zahlfeld(tabelle, T_BEMERKUNG, roh));
    if (block > 0 && memo != 0) z.bemerkung = MemoTextLesen(MemoLesen(memo, block));
    return z;
}

}  // namespace

Tageszeile LeseBemerkungGewicht(std::int32_t tag) {
    return Datenroutine("LeseBemerkungGewicht", TagesSchluessel(tag), Tageszeile{}, [&] {
        const auto d = Dateien();
        if (!DateiVorhanden(d.tage) || !DateiVorhanden(d.tageIndex))
            return Tageszeile{false, Standardgewicht(), ""};
        TabelleOffen t(d.tage);
        IndexOffen i(d.tageIndex);
        const bool mitMemo = DateiVorhanden(d.memo);
        std::unique_ptr<MemoOffen> m = mitMemo ? std::make_unique<MemoOffen>(d.memo) : nullptr;
        return LeseZeile(t.h(), i.h(), m ? m->h() : 0, tag);
    });
}

bool ErzeugeListenEintragAusDB(int tabelle, const IndexOffen& index, std::int32_t tag,
                               platform::Liste& anzeige, Tagesliste& liste, bool* abgebrochen) {
    bool reorganisieren = false;
    if (abgebrochen) *abgebrochen = false;
    std::vector<long> saetze;
    SaetzeDatum(index.h(), TagesSchluessel(tag), saetze, ZEILEN_JE_TAG);
    BLSNahrungsmittel speisen;
    for (const long r : saetze) {
        const std::string roh = LeseDS(tabelle, r);
        if (LeseStatus != 0 || roh.empty()) {
            if (abgebrochen) *abgebrochen = true;
            break;
        }
        if (roh[0] == '*') continue;
        TagesEintrag e;
        e.Mahlzeit = Feld(tabelle, F_MAHLZEIT, roh);
        e.Bereich = static_cast<int>(Zahlfeld(tabelle, F_INDEX1, roh));
        const std::string schluessel = Feld(tabelle, F_INDEX2, roh);
        e.Menge = static_cast<int>(Zahlfeld(tabelle, F_MENGE, roh));
        e.Einheit = Zahlfeld(tabelle, F_EINHEIT, roh);
        e.SatzNr = static_cast<std::int32_t>(r);
        const auto treffer = speisen.sucheNachSchluessel(e.Bereich, schluessel);
        if (treffer.status != NahrungsmittelSuche::Status::Gefunden) {
            if (schale::ShowErrorMessage(36, 3) == platform::ID_NEIN) continue;
            // The key goes with the row, so the index never points at a deleted row.
            MarkiereGeloescht(tabelle, r);
            SchluesselLoeschen(index, TagesSchluessel(tag), r);
            reorganisieren = true;
            continue;
        }
        e.Name = Trimmen(ZuANSI(treffer.satz.feld("NAMEN").value_or("")));
        e.Anzeige = Anzeigezeile(e.Menge, e.Einheit, e.Name);
        if (!liste.hinzufuegen(e)) break;
        anzeige.hinzufuegen(e.Anzeige + e.Mahlzeit, static_cast<std::int32_t>(liste.eintraege.size() - 1));
    }
    return reorganisieren;
}

std::optional<Tageszeile> BereitsGegessenes(platform::Maske& maske, platform::Liste& anzeige,
                                            Tagesliste& liste, std::int32_t tag) {
    liste.eintraege.clear();
    anzeige.leeren();
    schale::ShowStatusText(maske, 2, "");
    const auto d = Dateien();
    if (!DateiVorhanden(d.tabelle) || !DateiVorhanden(d.index)) {
        schale::ShowErrorMessage(16, 1);
        schale::ShowStatusText(maske, 1, "");
        LeseStatus = -1;
        return std::nullopt;
    }
    TagebuchWiederherstellen();
    bool reorganisieren = false;
    bool abgebrochen = false;
    const auto lesen = [&] {
        return Datenroutine("BereitsGegessenes", TagesSchluessel(tag), false, [&] {
            TabelleOffen t(d.tabelle);
            IndexOffen i(d.index);
            reorganisieren = ErzeugeListenEintragAusDB(t.h(), i, tag, anzeige, liste, &abgebrochen);
            return true;
        });
    };
    long verdichtet = Verdichtungen();  // a read past a table's end compacts it at once
    bool ok = lesen();
    // A compaction renumbers the rows the list holds, and a read past the end ended the load early:
    // the day is read again. That read may meet a food the compaction removed, whose row then goes.
    for (int runde = 0; runde < 2 && (reorganisieren || Verdichtungen() != verdichtet); ++runde) {
        if (reorganisieren && Reorganisation().tagebuch) Reorganisation().tagebuch();
        reorganisieren = false;
        verdichtet = Verdichtungen();
        liste.eintraege.clear();
        anzeige.leeren();
        ok = lesen();
    }
    schale::ShowStatusText(maske, 1, "");
    // Saving replaces all of a day's rows, so a day read only in part must not be saved.
    if (abgebrochen || !ok)
        UnvollstaendigeTage().insert({d.tabelle, tag});
    else
        UnvollstaendigeTage().erase({d.tabelle, tag});
    if (!ok) return std::nullopt;
    return LeseBemerkungGewicht(tag);
}

void LoescheTagesEintraege(Tagesliste& liste, std::int32_t tag) { liste.allesEntfernen(tag); }

bool SpeichererDaten(Tagesliste& liste, const std::string& datum, const std::string& gewicht,
                     const std::string& bemerkung) {
    const auto tag = LeseDatum(datum);
    if (!tag) {
        schale::ShowErrorMessage(64, 19);
        return false;
    }
    // The weight field holds kilograms with one decimal within the person data screen's limits; empty
    // or 0 means no weight for the day.
    std::string kg = Trimmen(gewicht);
    if (const auto komma = kg.find(','); komma != std::string::npos) kg[komma] = '.';
    bool zahl = !kg.empty() && kg.find_first_not_of("0123456789.") == std::string::npos &&
                std::count(kg.begin(), kg.end(), '.') <= 1 && kg != ".";
    const double kilo = zahl ? Zahlwert(kg) : 0;
    if (!kg.empty() && (!zahl || (kilo != 0 && (kilo < GEWICHT_MIN || kilo > GEWICHT_MAX)))) {
        schale::ShowErrorMessage(48, 67);
        return false;
    }
    const std::string schluessel = TagesSchluessel(*tag);
    const auto d = Dateien();
    if (!DateiVorhanden(d.tabelle) || !DateiVorhanden(d.index) || !DateiVorhanden(d.tage) ||
        !DateiVorhanden(d.tageIndex)) {
        schale::ShowErrorMessage(16, 1);
        return false;
    }
    if (!TagebuchWiederherstellen()) return false;
    if (UnvollstaendigeTage().count({d.tabelle, *tag})) {
        schale::MsgBox("Der Tag " + datum +
                           " konnte nicht vollständig gelesen werden.\nDamit keine Einträge verloren gehen, "
                           "wird er nicht gespeichert.\nSchalten Sie unter \"Optionen\" \"DB automatisch "
                           "reorganisieren\" ein und wählen Sie den Tag erneut.",
                       48);
        return false;
    }

    std::vector<std::int32_t> neueSatzNr;
    long geloescht = 0;
    int ersetzt = 0;
    const bool ok = Datenroutine("SpeichereDaten", schluessel, false, [&] {
        // 1. Refusals before anything is written.
        BLSNahrungsmittel speisen;
        std::vector<std::string> schluesselNeu;
        for (const auto& e : liste.eintraege) {
            if (e.Bereich == KombinationBereich) continue;
            const auto treffer = speisen.sucheNachName(e.Bereich, e.Name);
            if (treffer.status == NahrungsmittelSuche::Status::DatenbankFehlt) {
                schale::ShowErrorMessage(16, 11);
                return false;
            }
            if (treffer.status != NahrungsmittelSuche::Status::Gefunden) {
                schale::MsgBox("Das Nahrungsmittel \"" + e.Name +
                                   "\" wurde nicht gefunden.\nDer Tag wurde nicht gespeichert.",
                               48);
                return false;
            }
            schluesselNeu.push_back(Trimmen(treffer.satz.feld("INDEX").value_or("")));
        }
        std::array<double, 38> summen{};
        if (!summenRechner() || !summenRechner()(liste.eintraege, speisen, summen)) {
            schale::ShowErrorMessage(16, 51);
            return false;
        }

        TabelleOffen t(d.tabelle);
        IndexOffen i(d.index);
        TabelleOffen tt(d.tage);
        IndexOffen ti(d.tageIndex);
        // A total wider than its field would be cut to its leftmost digits: refused as well.
        for (int s = 1; s <= 37; ++s) {
            const int nr = Feldnummer(tt.h(), NaehrstoffFelder[static_cast<std::size_t>(s)].name);
            if (nr <= 0) continue;
            const std::string text = ZahlText(summen[static_cast<std::size_t>(s)], Dezimalen(tt.h(), nr));
            if (text.size() > static_cast<std::size_t>(Feldlaenge(tt.h(), nr))) {
                schale::MsgBox(std::string("Die Tagessumme ") + NaehrstoffFelder[static_cast<std::size_t>(s)].name +
                                   " (" + text + ") ist zu groß für das Tagebuch.\nBitte prüfen Sie die "
                                   "Mengen. Der Tag wurde nicht gespeichert.",
                               48);
                return false;
            }
        }

        // 2. The journal.
        Journal j(d.journal);
        const long tagebuchVorher = AnzahlDS(t.h());
        j.anzahl(d.tabelle, tagebuchVorher);
        for (std::size_t k = 1; k <= schluesselNeu.size(); ++k)
            j.neuerSchluessel(d.index, schluessel, tagebuchVorher + static_cast<long>(k));
        std::vector<std::pair<std::string, long>> alteZeilen;  // key, record
        auto alt = [&](const std::string& k, long r) {
            if (r <= 0 || r > tagebuchVorher) return;
            const std::string roh = Lesen(t.h(), r);
            if (roh[0] == '*') return;
            alteZeilen.emplace_back(k, r);
            j.zeile(d.tabelle, r, roh);
            j.alterSchluessel(d.index, k, r);
        };
        for (const auto& e : liste.eintraege) alt(schluessel, e.SatzNr);
        for (const auto& e : liste.entfernt)
            alt(TagesSchluessel(static_cast<std::int32_t>(e.Tageszahl)), e.SatzNr);
        const long tageVorher = AnzahlDS(tt.h());
        j.anzahl(d.tage, tageVorher);
        const long tageszeile = SucheGenau(ti.h(), schluessel);
        if (tageszeile > 0)
            j.zeile(d.tage, tageszeile, Lesen(tt.h(), tageszeile));
        else
            j.neuerSchluessel(d.tageIndex, schluessel, tageVorher + 1);
        j.beginnen();

        // 3. The rows.
        for (const auto& [k, r] : alteZeilen) {
            MarkiereGeloescht(t.h(), r);
            SchluesselLoeschen(i, k, r);
        }
        geloescht = static_cast<long>(alteZeilen.size());
        std::size_t n = 0;
        for (const auto& e : liste.eintraege) {
            if (e.Bereich == KombinationBereich) {
                neueSatzNr.push_back(0);
                continue;
            }
            std::vector<std::string> werte(7);
            werte[F_DATUM] = schluessel;
            werte[F_MAHLZEIT] = e.Mahlzeit;
            werte[F_INDEX1] = std::to_string(e.Bereich);
            werte[F_INDEX2] = schluesselNeu[n++];
            werte[F_MENGE] = std::to_string(e.Menge);
            werte[F_EINHEIT] = ZahlText(e.Einheit, 0);
            const long r = SchreibeDS_Vektor(t.h(), 6, werte, 0);
            if (!SchluesselEinfuegen(i, schluessel, r)) {
                schale::MsgBox("Fehler beim Speichern der Daten (SpeichereDaten)", 16);
                Gemeldet();
            }
            neueSatzNr.push_back(static_cast<std::int32_t>(r));
        }

        std::string roh;
        Schreibe_Feld(tt.h(), T_DATUM, "", schluessel, roh);
        // The screen shows the weight with a decimal comma; the numeric field takes a point and holds
        // the decimals it declares, so a weight typed with more is rounded.
        const std::string gewichtFeld = kg.empty() ? kg : ZahlText(kilo, Dezimalen(tt.h(), T_GEWICHT));
        Schreibe_Feld(tt.h(), T_GEWICHT, "", gewichtFeld, roh);
        if (!bemerkung.empty()) {
            MemoOffen m(d.memo);
            const long block = MemoSchreiben(m.h(), 0, MemoTextZuOEM(bemerkung, ersetzt));
            Schreibe_Feld(tt.h(), T_BEMERKUNG, "", std::to_string(block), roh);
        }
        for (int s = 1; s <= 37; ++s) {
            const int nr = Feldnummer(tt.h(), NaehrstoffFelder[static_cast<std::size_t>(s)].name);
            if (nr > 0)
                Schreibe_Feld(tt.h(), nr, "",
                              ZahlText(summen[static_cast<std::size_t>(s)], Dezimalen(tt.h(), nr)), roh);
        }
        const long r = SchreibeDS(tt.h(), tageszeile, roh);
        if (tageszeile == 0) SchluesselEinfuegen(ti, schluessel, r);

        // 4. Removing the journal commits the save.
        t.schliessen();
        i.schliessen();
        tt.schliessen();
        ti.schliessen();
        j.abschliessen();
        return true;
    });
    if (!ok) {
        TagebuchWiederherstellen();
        return false;
    }
    for (std::size_t k = 0; k < liste.eintraege.size() && k < neueSatzNr.size(); ++k)
        liste.eintraege[k].SatzNr = neueSatzNr[k];
    liste.entfernt.clear();
    MeldeErsetzteZeichen(ersetzt);
    if (geloescht > 0)
        schale::WriteProfileString("Datenbank", "GeloeschteSaetze",
                                   MitNullen(LeseGeloeschteSaetzePriv() + geloescht, 7),
                                   schale::AktuelleDateiPfad());
    return true;
}

bool Bemerkung_Speichern(std::int32_t tag, const std::string& bemerkung) {
    const auto d = Dateien();
    if (!DateiVorhanden(d.tage) || !DateiVorhanden(d.tageIndex) || !DateiVorhanden(d.memo)) {
        schale::ShowErrorMessage(16, 1);
        return false;
    }
    const std::string schluessel = TagesSchluessel(tag);
    int ersetzt = 0;
    const bool ok = Datenroutine("Bemerkung_Speichern", schluessel, false, [&] {
        if (!TagebuchWiederherstellen()) return false;
        TabelleOffen t(d.tage);
        IndexOffen i(d.tageIndex);
        MemoOffen m(d.memo);
        const long r = SucheGenau(i.h(), schluessel);
        // A new day row and its key come together or not at all (see the journal of a save).
        Journal j(d.journal);
        j.anzahl(d.tage, AnzahlDS(t.h()));
        if (r > 0)
            j.zeile(d.tage, r, Lesen(t.h(), r));
        else
            j.neuerSchluessel(d.tageIndex, schluessel, AnzahlDS(t.h()) + 1);
        j.beginnen();
        std::vector<std::string> werte(static_cast<std::size_t>(AnzahlDSFelder(t.h())) + 1);
        if (r > 0) {
            LeseDS_Vektor(t.h(), r, werte);
            if (LeseStatus != 0) Gemeldet();
        }
        werte.resize(static_cast<std::size_t>(AnzahlDSFelder(t.h())) + 1);
        werte[T_DATUM] = schluessel;
        const long alt = ZahlWert(werte[T_BEMERKUNG]);
        werte[T_BEMERKUNG] =
            std::to_string(MemoSchreiben(m.h(), alt > 0 ? alt : 0, MemoTextZuOEM(bemerkung, ersetzt)));
        if (r > 0) werte[0] = Lesen(t.h(), r);
        const long neu = SchreibeDS_Vektor(t.h(), static_cast<int>(werte.size() - 1), werte, r);
        if (r == 0) SchluesselEinfuegen(i, schluessel, neu);
        t.schliessen();
        i.schliessen();
        m.schliessen();
        j.abschliessen();
        return true;
    });
    if (!ok)
        TagebuchWiederherstellen();
    else
        MeldeErsetzteZeichen(ersetzt);
    return ok;
}

bool LoescheBemerkung(std::int32_t tag) {
    const auto d = Dateien();
    const std::string schluessel = TagesSchluessel(tag);
    return Datenroutine("LoescheBemerkung", schluessel, false, [&] {
        if (!DateiVorhanden(d.tage) || !DateiVorhanden(d.tageIndex) || !DateiVorhanden(d.memo)) return true;
        TabelleOffen t(d.tage);
        IndexOffen i(d.tageIndex);
        const long r = SucheGenau(i.h(), schluessel);
        if (r == 0) return true;
        std::string roh = Lesen(t.h(), r);
        const long block = ZahlWert(Feld(t.h(), T_BEMERKUNG, roh));
        if (block <= 0) return true;
        MemoOffen m(d.memo);
        const long neu = MemoSchreiben(m.h(), block, "");
        // The row follows the memo even when the engine moved the (now empty) text.
        if (neu != block) {
            Schreibe_Feld(t.h(), T_BEMERKUNG, "", std::to_string(neu), roh);
            SchreibeDS(t.h(), r, roh);
        }
        return true;
    });
}

double AbfrageGewicht(int tabelle, int index, const std::string& schluessel, double standard) {
    try {
        const long r = SucheGenau(index, schluessel);
        std::string text;
        if (r > 0) text = Feld(tabelle, T_GEWICHT, Lesen(tabelle, r));
        return GewichtAusText(text, standard);
    } catch (const schale::Laufzeitfehler& f) {
        schale::LogFile("DB", "AbfrageGewicht", schluessel, f.nummer());
        schale::ShowErrorMessage(16, 22);
        return 0;
    }
}

std::optional<std::array<double, 38>> LeseTageswerte(std::int32_t tag) {
    bool fehlgeschlagen = false;
    return LeseTageswerteMitFehler(tag, fehlgeschlagen);
}

std::optional<std::array<double, 38>> LeseTageswerteMitFehler(std::int32_t tag, bool& fehlgeschlagen) {
    fehlgeschlagen = true;
    TagebuchWiederherstellen();
    const auto d = Dateien();
    if (!DateiVorhanden(d.tage) || !DateiVorhanden(d.tageIndex)) {
        schale::ShowErrorMessage(16, 1);
        LeseStatus = -1;
        return std::nullopt;
    }
    using Ergebnis = std::optional<std::array<double, 38>>;
    return Datenroutine("LeseTageswerte", TagesSchluessel(tag), Ergebnis{}, [&]() -> Ergebnis {
        TabelleOffen t(d.tage);
        IndexOffen i(d.tageIndex);
        const long r = SucheGenau(i.h(), TagesSchluessel(tag));
        if (r == 0) {
            fehlgeschlagen = false;
            return std::nullopt;
        }
        const std::string roh = Lesen(t.h(), r);
        std::array<double, 38> werte{};
        for (int s = 1; s <= 37; ++s) {
            const int nr = Feldnummer(t.h(), NaehrstoffFelder[static_cast<std::size_t>(s)].name);
            if (nr > 0) werte[static_cast<std::size_t>(s)] = Zahlfeld(t.h(), nr, roh);
        }
        fehlgeschlagen = false;
        return werte;
    });
}

bool LeseAuswertungsdaten(std::int32_t letzterTag, const std::string& feld, double sollwert,
                          std::vector<AuswertungsPunkt>& punkte, bool beschriften) {
    TagebuchWiederherstellen();
    const auto d = Dateien();
    if (!DateiVorhanden(d.tage) || !DateiVorhanden(d.tageIndex)) {
        schale::ShowErrorMessage(16, 1);
        return false;
    }
    return Datenroutine("LeseAuswertungsdaten", feld, false, [&] {
        TabelleOffen t(d.tage);
        IndexOffen i(d.tageIndex);
        std::unique_ptr<MemoOffen> m = DateiVorhanden(d.memo) ? std::make_unique<MemoOffen>(d.memo) : nullptr;
        const int nr = Feldnummer(t.h(), feld);
        const auto n = static_cast<std::int32_t>(punkte.size());
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::int32_t tag = letzterTag - n + k;
            auto& p = punkte[static_cast<std::size_t>(k - 1)];
            bool bemerkung = false;
            const long r = SucheGenau(i.h(), TagesSchluessel(tag));
            if (r > 0) {
                const std::string roh = Lesen(t.h(), r);
                const double wert = nr > 0 ? Zahlfeld(t.h(), nr, roh) : 0;
                p.wert = sollwert == 0 ? (wert == 0 ? 0 : 400) : wert / sollwert * 100;
                const long block = static_cast<long>(Zahlfeld(t.h(), T_BEMERKUNG, roh));
                // A remark emptied later keeps its block: only a text counts.
                bemerkung = block > 0 && m && !MemoLesen(m->h(), block).empty();
            }
            if (beschriften) {
                const auto datum = DatumAusTageszahl(tag);
                p.tag = (datum.tag < 10 ? " " : "") + std::to_string(datum.tag);
                p.monat = Monatskuerzel(datum.monat);
                p.bemerkung = bemerkung;
            }
        }
        return true;
    });
}

std::vector<std::string> VorkommenInhaltsstoff(const std::string& feld, int divisor,
                                               const std::string& einheit, std::int32_t von,
                                               std::int32_t bis) {
    TagebuchWiederherstellen();
    const auto d = Dateien();
    return Datenroutine("VorkommenInhaltsstoff", feld, std::vector<std::string>{}, [&] {
        if (!DateiVorhanden(d.tabelle) || !DateiVorhanden(d.index) || !DateiVorhanden(d.tage) ||
            !DateiVorhanden(d.tageIndex)) {
            schale::ShowErrorMessage(16, 1);
            Gemeldet();
        }
        TabelleOffen t(d.tabelle);
        IndexOffen i(d.index);
        TabelleOffen tt(d.tage);
        IndexOffen ti(d.tageIndex);
        const int tagesFeld = Feldnummer(tt.h(), feld);
        std::vector<long> saetze;
        SucheSaetzeZuDatum(i.h(), von, bis, saetze);
        std::map<std::int32_t, double> tageswert;
        auto wertDesTages = [&](std::int32_t tag) {
            const auto it = tageswert.find(tag);
            if (it != tageswert.end()) return it->second;
            const long r = SucheGenau(ti.h(), TagesSchluessel(tag));
            const double w = r > 0 && tagesFeld > 0 ? Zahlfeld(tt.h(), tagesFeld, Lesen(tt.h(), r)) : 0;
            return tageswert[tag] = w;
        };
        // The rows first, then their foods area by area: a year's rows draw on every area, more
        // than the engine's slots can hold open at once.
        struct Zeile {
            int bereich;
            std::string schluessel;
            double gramm;
        };
        std::vector<Zeile> zeilen;
        std::vector<std::pair<int, std::string>> speisenSchluessel;
        for (const long r : saetze) {
            const std::string roh = Lesen(t.h(), r);
            if (roh[0] == '*') continue;
            const auto tag = static_cast<std::int32_t>(ZahlWert(Feld(t.h(), F_DATUM, roh)));
            if (wertDesTages(tag) == 0) continue;
            zeilen.push_back({static_cast<int>(Zahlfeld(t.h(), F_INDEX1, roh)), Feld(t.h(), F_INDEX2, roh),
                              Zahlfeld(t.h(), F_MENGE, roh) * Zahlfeld(t.h(), F_EINHEIT, roh)});
            speisenSchluessel.emplace_back(zeilen.back().bereich, zeilen.back().schluessel);
        }
        // The operation's own files are open already.
        BLSNahrungsmittel speisen(1);
        speisen.vorausSuchen(std::move(speisenSchluessel));
        std::vector<Vorkommen> gruppen;
        std::map<std::string, std::size_t> nachSchluessel;
        for (const Zeile& z : zeilen) {
            const std::string& schluessel = z.schluessel;
            const auto treffer = speisen.sucheNachSchluessel(z.bereich, schluessel);
            if (treffer.status != NahrungsmittelSuche::Status::Gefunden) continue;
            const double je100 = Zahlwert(treffer.satz.feld(feld).value_or("")) / divisor;
            if (je100 < 0.0001) continue;
            const double gramm = z.gramm;
            // Grouped by the food found, so that rows written under a former key join the others.
            auto [it, neu] = nachSchluessel.try_emplace(
                Trimmen(treffer.satz.feld("INDEX").value_or(schluessel)), gruppen.size());
            if (neu)
                gruppen.push_back(
                    {schluessel, Trimmen(ZuANSI(treffer.satz.feld("NAMEN").value_or(""))), 0, 0, 0});
            auto& g = gruppen[it->second];
            ++g.anzahl;
            g.gramm += gramm;
            g.menge += je100 / 100 * gramm;
        }
        return VorkommenZeilen(std::move(gruppen), einheit);
    });
}

std::optional<Komponenten> LeseGericht(const std::string& name) {
    using Ergebnis = std::optional<Komponenten>;
    return Datenroutine("KombNahrungsmittel_Splitten", name, Ergebnis{}, [&]() -> Ergebnis {
        const auto& p = Pfade(KombinationBereich, true);
        if (!DateiVorhanden(p.Tabelle) || !DateiVorhanden(p.NamenIndex)) {
            schale::ShowErrorMessage(16, 11);
            return std::nullopt;
        }
        TabelleOffen t(p.Tabelle);
        IndexOffen i(p.NamenIndex);
        const long r = SucheGenau(i.h(), name);
        if (r == 0) {
            schale::AskMessage(19, 16, "");
            return std::nullopt;
        }
        std::vector<std::string> w;
        LeseDS_Vektor(t.h(), r, w);
        if (LeseStatus != 0 || w.size() < 8) Gemeldet();
        Komponenten k;
        ZerlegeKombnahrungsmittel(w[3], w[4], w[5], w[7], k);
        return k;
    });
}

bool KombNahrungsmittel_Splitten(Tagesliste& liste, platform::Liste& anzeige, const std::string& name,
                                 const std::string& mahlzeit, int namensbreite) {
    const auto komponenten = LeseGericht(name);
    if (!komponenten) return false;
    return Datenroutine("KombNahrungsmittel_Splitten", name, false, [&] {
        BLSNahrungsmittel speisen;
        for (const auto& k : *komponenten) {
            if (k.bereich == 0) continue;
            const auto treffer = speisen.sucheNachSchluessel(k.bereich, k.schluessel);
            if (treffer.status != NahrungsmittelSuche::Status::Gefunden) {
                schale::AskMessage(19, 16, "");
                return false;
            }
            TagesEintrag e;
            e.Mahlzeit = mahlzeit.substr(0, 1);
            e.Name = Trimmen(ZuANSI(treffer.satz.feld("NAMEN").value_or("")));
            e.Menge = k.menge;
            e.Einheit = k.gramm;
            e.Bereich = k.bereich;
            e.Anzeige = Anzeigezeile(e.Menge, e.Einheit, e.Name, namensbreite);
            if (!liste.hinzufuegen(e)) return false;
            anzeige.hinzufuegen(e.Anzeige + e.Mahlzeit,
                                static_cast<std::int32_t>(liste.eintraege.size() - 1));
        }
        return true;
    });
}

}  // namespace db
