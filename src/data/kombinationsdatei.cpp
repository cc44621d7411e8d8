#include "data/kombinationsdatei.h"

#include <cctype>

#include "data/dateien.h"
#include "data/db.h"
#include "data/journal.h"
#include "data/katalog.h"
#include "data/komponenten.h"
#include "data/nahrungsmittel.h"
#include "data/pflege.h"
#include "data/schale.h"
#include "data/tagebuch.h"
#include "data/text.h"
#include "engine/dbf_engine.h"
#include "platform/plattform.h"

namespace db {

namespace {

namespace e = dbf_engine;

// Fields of a dish row, in the combination area and in a ".KBN" alike.
constexpr int K_INDEX = 1, K_NAMEN = 2, K_NAHRUNGSM = 3, K_MENGEN = 4, K_GRAMM = 5, K_UGRUPPE = 6,
              K_BEREICHE = 7, K_TEXT = 8;
constexpr int K_FELDER = 8;
constexpr int G_NUMMER = 1, G_NAME = 2;  // group table
constexpr std::size_t NAMENSBREITE = 60;
constexpr long HOECHSTER_SCHLUESSEL = 9999999;
constexpr long HOECHSTE_GRUPPE = 99;  // UGRUPPE holds two digits

constexpr const char* VORLAGE_TABELLE = "Komb.dbf";
constexpr const char* VORLAGE_GRUPPEN = "Gruppe.dbf";

[[noreturn]] void Gemeldet() { throw schale::Laufzeitfehler(schale::AlreadyReported); }

bool EndetMit(const std::string& text, const std::string& ende) {
    if (text.size() < ende.size()) return false;
    for (std::size_t i = 0; i < ende.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - ende.size() + i])) !=
            std::toupper(static_cast<unsigned char>(ende[i])))
            return false;
    return true;
}

bool NurZiffernText(const std::string& t, std::size_t hoechstens) {
    if (t.empty() || t.size() > hoechstens) return false;
    for (const char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Files of a set read as outside input: opened read only, every failure comes back as a code and
// nothing is logged or shown here.

constexpr int NUR_LESEN = 8;

class FremdeTabelle {
public:
    explicit FremdeTabelle(const std::string& pfad) {
        int fehler = 0, version = 0;
        e::DBF_Oeffnen(h_, fehler, pfad, version, NUR_LESEN);
        if (fehler != 0) h_ = 0;
    }
    ~FremdeTabelle() {
        int fehler = 0;
        if (h_ != 0) e::DBF_Schliessen(h_, fehler, 1);
    }
    FremdeTabelle(const FremdeTabelle&) = delete;
    FremdeTabelle& operator=(const FremdeTabelle&) = delete;

    bool offen() const { return h_ != 0; }
    long saetze() const {
        const e::DBF_Handle* d = e::DBF_HandleDaten(h_);
        return d ? d->kopf.anzahlSaetze : 0;
    }
    int felder() const {
        const e::DBF_Handle* d = e::DBF_HandleDaten(h_);
        return d ? d->anzahlFelder : 0;
    }
    // w[0] the raw record, w[1..] the fields without trailing blanks; false when unreadable or deleted.
    bool lebenderSatz(long r, std::vector<std::string>& w) const {
        int fehler = 0, anzahl = 0;
        w.clear();
        e::DBF_LeseSatz(h_, fehler, anzahl, w, static_cast<std::int32_t>(r));
        return fehler == 0 && !w.empty() && !w[0].empty() && w[0][0] != '*';
    }
    bool geloescht(long r) const {
        int fehler = 0;
        std::string roh;
        e::DBF_LeseRohsatz(h_, fehler, static_cast<std::int32_t>(r), roh);
        return fehler == 0 && !roh.empty() && roh[0] == '*';
    }

private:
    int h_ = 0;
};

// The text of memo block `block` of a memo file read as outside input; nullopt when unreadable.
std::optional<std::string> FremderText(const std::string& pfad, long block) {
    int h = 0, fehler = 0, typ = 0, bloecke = 0;
    e::DBT_Oeffnen(h, fehler, pfad, typ, bloecke, NUR_LESEN);
    if (fehler != 0) return std::nullopt;
    std::string text;
    e::DBT_LeseMemo(h, fehler, std::to_string(block), text);
    int f2 = 0;
    e::DBT_Schliessen(h, f2, 1);
    if (fehler != 0) return std::nullopt;
    return text;
}

std::string Feld(const std::vector<std::string>& w, int nr) {
    return static_cast<std::size_t>(nr) < w.size() ? w[static_cast<std::size_t>(nr)] : std::string();
}

// ---------------------------------------------------------------------------------------------
// Component lists of an imported row: pieces each followed by one blank, as the combination editor
// writes them. A list in any other form does not decode; a sound one is written back in that form.

std::optional<std::vector<std::string>> Stuecke(const std::string& text) {
    const std::string t = RechtsTrimmen(text);
    std::vector<std::string> s;
    std::size_t a = 0;
    while (a < t.size()) {
        const std::size_t b = t.find(' ', a);
        std::string stueck = t.substr(a, b == std::string::npos ? std::string::npos : b - a);
        if (stueck.empty()) return std::nullopt;
        s.push_back(std::move(stueck));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return s;
}

struct Zutatenlisten {
    std::string nahrungsm, mengen, gramm, bereiche;
};

std::string MitNullenUndBlank(long wert, int stellen) { return MitNullen(wert, stellen) + " "; }

std::optional<Zutatenlisten> Zerlegen(const std::vector<std::string>& w) {
    const auto s = Stuecke(Feld(w, K_NAHRUNGSM)), m = Stuecke(Feld(w, K_MENGEN)),
               g = Stuecke(Feld(w, K_GRAMM)), b = Stuecke(Feld(w, K_BEREICHE));
    if (!s || !m || !g || !b) return std::nullopt;
    const std::size_t n = s->size();
    if (n == 0 || n > static_cast<std::size_t>(MaxKomponenten) || m->size() != n || g->size() != n ||
        b->size() != n)
        return std::nullopt;
    Zutatenlisten z;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& key = (*s)[i];
        if (key.size() != 7) return std::nullopt;
        for (const char c : key)
            if (c <= ' ' || c > '~') return std::nullopt;
        if (!NurZiffernText((*m)[i], 2) || !NurZiffernText((*g)[i], 4) || !NurZiffernText((*b)[i], 2))
            return std::nullopt;
        const long menge = ZahlWert((*m)[i]), gramm = ZahlWert((*g)[i]), bereich = ZahlWert((*b)[i]);
        if (menge < 1 || gramm < 1 || bereich < 1 || bereich > KombinationBereich) return std::nullopt;
        z.nahrungsm += key + " ";
        z.mengen += MitNullenUndBlank(menge, 2);
        z.gramm += MitNullenUndBlank(gramm, 4);
        z.bereiche += MitNullenUndBlank(bereich, 2);
    }
    return z;
}

void Uebergehen(const std::string& wer, const std::string& grund) {
    schale::MsgBox(wer + " wird nicht importiert: " + grund + ".", platform::MB_AUSRUF);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<Kombinationsdatei> KombinationsdateiZu(const std::string& kbn) {
    const std::size_t schnitt = kbn.find_last_of('/');
    const std::string name = schnitt == std::string::npos ? kbn : kbn.substr(schnitt + 1);
    if (name.size() <= 4 || !EndetMit(name, ".KBN")) return std::nullopt;
    const std::string basis = kbn.substr(0, kbn.size() - 4);
    return Kombinationsdatei{kbn, basis + ".GRP", basis + ".DBT", basis + ".SPJ"};
}

bool GueltigerKombinationsname(const std::string& datei) {
    if (datei.empty() || datei.size() > 8) return false;
    for (const char c : datei)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool KombinationsEinstellung::aktiv() const {
    return inDatei != 0 && GueltigerKombinationsname(datei) && !pfad.empty();
}

std::string KombinationsEinstellung::kbnPfad() const {
    return pfad + (!pfad.empty() && pfad.back() == '/' ? "" : "/") + datei + ".KBN";
}

std::optional<KombinationsEinstellung> LeseKombinationsEinstellung() {
    const std::string& fod = schale::AktuelleDateiPfad();
    if (fod.empty() || !DateiVorhanden(fod)) {
        schale::ShowErrorMessage(48, 24);
        return std::nullopt;
    }
    KombinationsEinstellung k;
    k.inDatei = ZahlWert(Trimmen(schale::ReadProfileString("Kombination", "InDatei", "0", fod)));
    k.datei = Trimmen(schale::ReadProfileString("Kombination", "Datei", "", fod));
    k.pfad = Trimmen(schale::ReadProfileString("Kombination", "Pfad", "", fod));
    return k;
}

bool SchreibeKombinationsEinstellung(const KombinationsEinstellung& k, bool mitDatei) {
    const std::string& fod = schale::AktuelleDateiPfad();
    bool ok =
        !fod.empty() && schale::WriteProfileString("Kombination", "InDatei", std::to_string(k.inDatei), fod);
    if (ok && mitDatei)
        ok = schale::WriteProfileString("Kombination", "Datei", k.datei.substr(0, 8), fod) &&
             schale::WriteProfileString("Kombination", "Pfad", k.pfad, fod);
    if (!ok) schale::ShowErrorMessage(48, 26);
    return ok;
}

// ---------------------------------------------------------------------------------------------

bool SpeichereGerichtInDatei(int bereich, const std::string& kbn, const std::string& name) {
    const auto set = KombinationsdateiZu(kbn);
    if (!set) {
        schale::ShowErrorMessage(48, 4);
        return false;
    }
    if (!NahrungWiederherstellen()) return false;
    const std::string gericht = Trimmen(name);
    platform::Sanduhr sanduhr;
    return Datenroutine("SpeichereGerichtInDatei", gericht, false, [&] {
        if (!JournalZuruecknehmen(set->journal)) return false;
        // The dish as the combination area holds it, its group name and its text (code page 850).
        const Bereichspfade& p = Pfade(bereich, true);
        std::vector<std::string> w;
        std::string gruppe, text;
        {
            TabelleOffen t(p.Tabelle);
            IndexOffen ni(p.NamenIndex);
            const long r = SucheGenau(ni.h(), gericht);
            if (r == 0) return false;
            LeseDS_Vektor(t.h(), r, w);
            if (LeseStatus != 0 || w.size() <= K_TEXT) Gemeldet();
            TabelleOffen g(p.GruppenTabelle);
            const long nr = ZahlWert(w[K_UGRUPPE]);
            if (nr >= 1 && nr <= AnzahlDS(g.h())) {
                std::vector<std::string> gw;
                LeseDS_Vektor(g.h(), nr, gw);
                if (LeseStatus != 0) Gemeldet();
                gruppe = Trimmen(Feld(gw, G_NAME));
            }
            const long block = ZahlWert(w[K_TEXT]);
            if (block > 0) {
                MemoOffen m(BLSKatalog().KombinationMemo);
                text = MemoLesen(m.h(), block);
            }
        }

        const bool neu = !DateiVorhanden(set->tabelle);
        long saetze = 0, gruppen = 0, gruppenNr = 0;
        if (!neu) {
            for (const std::string* d : {&set->gruppen, &set->memo})
                if (!DateiVorhanden(*d)) {
                    schale::MsgBox("Zur Kombinationsdatei " + set->tabelle + " fehlt die Datei " + *d +
                                       ".\nBitte wählen Sie unter Optionen/Kombination eine andere Datei.",
                                   platform::MB_AUSRUF);
                    return false;
                }
            TabelleOffen t(set->tabelle);
            if (AnzahlDSFelder(t.h()) != K_FELDER) {
                schale::MsgBox("Die Datei " + set->tabelle +
                                   " ist keine Kombinationsdatei.\nBitte wählen Sie "
                                   "unter Optionen/Kombination eine andere Datei.",
                               platform::MB_AUSRUF);
                return false;
            }
            saetze = AnzahlDS(t.h());
            for (long r = 1; r <= saetze; ++r) {
                std::vector<std::string> fw;
                LeseDS_Vektor(t.h(), r, fw);
                if (LeseStatus != 0) Gemeldet();
                if (Trimmen(ZuANSI(Feld(fw, K_NAMEN))) == gericht)
                    return schale::ShowErrorMessage(platform::MB_INFORMATION | platform::MB_OKABBRECHEN,
                                                    16) == platform::ID_OK;
            }
            TabelleOffen g(set->gruppen);
            gruppen = AnzahlDS(g.h());
            for (long r = 1; r <= gruppen && gruppenNr == 0; ++r) {
                std::vector<std::string> gw;
                LeseDS_Vektor(g.h(), r, gw);
                if (LeseStatus != 0) Gemeldet();
                if (gw[0][0] != '*' && Trimmen(Feld(gw, G_NAME)) == gruppe) gruppenNr = r;
            }
        }
        if (ExistiertEigendefNa(w[K_NAHRUNGSM], w[K_MENGEN], w[K_GRAMM], w[K_BEREICHE], gericht))
            return false;

        try {
            return MitJournal(set->journal, [&](Journal& j) {
                if (neu) {
                    for (const std::string* d : {&set->tabelle, &set->gruppen, &set->memo}) j.datei(*d);
                } else {
                    j.anzahl(set->tabelle, saetze);
                    j.anzahl(set->gruppen, gruppen);
                    j.datei(set->memo);
                }
                j.beginnen();
                if (neu) {
                    KopiereDatei(BLSPfad(VORLAGE_TABELLE), set->tabelle);
                    KopiereDatei(BLSPfad(VORLAGE_GRUPPEN), set->gruppen);
                    ErstelleMemo(set->memo);
                }
                if (gruppenNr == 0) {
                    TabelleOffen g(set->gruppen);
                    gruppenNr = AnzahlDS(g.h()) + 1;
                    std::vector<std::string> gw(static_cast<std::size_t>(AnzahlDSFelder(g.h())) + 1);
                    gw[G_NUMMER] = std::to_string(gruppenNr);
                    if (gw.size() > G_NAME) gw[G_NAME] = gruppe;
                    SchreibeDS_Vektor(g.h(), static_cast<int>(gw.size() - 1), gw, 0);
                }
                w[K_UGRUPPE] = std::to_string(gruppenNr);
                w[K_TEXT] = "";
                if (!text.empty()) {
                    MemoOffen m(set->memo);
                    w[K_TEXT] = std::to_string(MemoSchreiben(m.h(), 0, text));
                }
                w.resize(K_FELDER + 1);
                w[0] = "";
                TabelleOffen t(set->tabelle);
                SchreibeDS_Vektor(t.h(), K_FELDER, w, 0);
                return true;
            });
        } catch (const schale::Laufzeitfehler& f) {
            // A full disk is the user's to mend: said so; the journal has put the set back.
            if (f.nummer() != schale::FEHLER_DATENTRAEGER_VOLL) throw;
            schale::ShowErrorMessage(48, 15);
            return false;
        }
    });
}

// ---------------------------------------------------------------------------------------------

bool ImportAlleNaVorhanden(const std::string& name, const std::string& nahrungsm,
                           const std::string& bereiche) {
    Komponenten k;
    ZerlegeKombnahrungsmittel(nahrungsm, "", "", bereiche, k);
    BLSNahrungsmittel speisen;
    for (const Komponente& c : k) {
        if (c.schluessel.empty()) break;
        if (c.bereich == 0) continue;
        const bool da = c.bereich >= 1 && c.bereich <= KombinationBereich &&
                        speisen.sucheNachSchluessel(c.bereich, c.schluessel).status ==
                            NahrungsmittelSuche::Status::Gefunden;
        if (!da) return schale::AskMessage(17, 36, name) == platform::ID_JA;
    }
    return true;
}

bool Kombinationsimport::GerichteInListbox(platform::Liste& liste) {
    FremdeTabelle t(set_.tabelle);
    if (!t.offen() || t.felder() < 1 || t.felder() > K_FELDER) {
        schale::ShowErrorMessage(64, 37);
        return true;
    }
    {
        FremdeTabelle g(set_.gruppen);
        if (!g.offen() || g.felder() < G_NAME) {
            schale::MsgBox("Zur Datei " + set_.tabelle + " gehört die Gruppendatei " + set_.gruppen +
                               ". Sie fehlt oder ist beschädigt.\nEs kann nichts importiert werden.",
                           platform::MB_AUSRUF);
            return true;
        }
    }
    long beschaedigt = 0;
    std::vector<std::string> w;
    for (long r = 1, n = t.saetze(); r <= n; ++r) {
        if (!t.lebenderSatz(r, w)) {
            beschaedigt += !t.geloescht(r);
            continue;
        }
        const std::string name = Trimmen(ZuANSI(Feld(w, K_NAMEN)));
        if (name.empty()) {
            ++beschaedigt;
            continue;
        }
        liste.hinzufuegen(name, static_cast<std::int32_t>(r));
    }
    if (beschaedigt > 0)
        schale::MsgBox(std::to_string(beschaedigt) + (beschaedigt == 1 ? " Satz" : " Sätze") + " der Datei " +
                           set_.tabelle + (beschaedigt == 1 ? " ist" : " sind") +
                           " beschädigt und wird nicht angeboten.",
                       platform::MB_AUSRUF);
    return false;
}

bool Kombinationsimport::ImportiereGerichte(
    const std::vector<long>& saetze, bool mitText, platform::Maske& maske,
    const std::function<void(std::size_t, std::size_t)>& fortschritt) {
    neueGruppen_.clear();
    if (!NahrungWiederherstellen()) return false;
    const Bereichspfade& p = Pfade(KombinationBereich, true);
    platform::Sanduhr sanduhr;
    bool weiter = true;
    try {
        BereichAendern({&p}, true, [&] {
            for (std::size_t i = 0; i < saetze.size() && weiter; ++i) {
                if (fortschritt) fortschritt(i, saetze.size());
                weiter = ImportiereGericht(saetze[i], mitText, maske);
            }
            return true;
        });
        return weiter;
    } catch (const schale::Laufzeitfehler& f) {
        if (f.nummer() == schale::AlreadyReported) {
            schale::ShowErrorMessage(48, 49);
        } else {
            schale::LogFile("DB", "ImportiereGericht", set_.tabelle, f.nummer());
            schale::ShowErrorMessage(16, 53);
        }
    } catch (const std::bad_alloc&) {
        schale::ShowErrorMessage(16, 9);
    }
    neueGruppen_.clear();
    return false;
}

bool Kombinationsimport::ImportiereGericht(long r, bool mitText, platform::Maske& maske) {
    // Everything the dish needs from the set is read and checked before anything is written.
    std::vector<std::string> w;
    {
        FremdeTabelle t(set_.tabelle);
        // It was there when the dishes were listed: gone now is a failure of the import.
        if (!t.offen()) throw schale::Laufzeitfehler(schale::FEHLER_DATEI_FEHLT, set_.tabelle);
        if (!t.lebenderSatz(r, w) || t.felder() < K_BEREICHE) {
            Uebergehen("Satz " + std::to_string(r) + " der Datei", "er ist beschädigt");
            return true;
        }
    }
    const std::string name = Trimmen(ZuANSI(Feld(w, K_NAMEN)));
    const std::string wer = "Das Gericht <" + name + ">";
    if (name.empty() || !NurZiffern(Feld(w, K_INDEX), 7)) {
        Uebergehen("Satz " + std::to_string(r) + " der Datei", "er ist beschädigt");
        return true;
    }
    if (Trimmen(Auffuellen(name, NAMENSBREITE)) != name) {
        Uebergehen(wer, "sein Name ist länger als " + std::to_string(NAMENSBREITE) + " Zeichen");
        return true;
    }
    const Bereichspfade& p = Pfade(KombinationBereich, true);
    bool vorhanden = false;
    {
        IndexOffen ni(p.NamenIndex);
        vorhanden = SucheGenau(ni.h(), name) != 0;
    }
    if (vorhanden)
        return schale::ShowErrorMessage(platform::MB_INFORMATION | platform::MB_OKABBRECHEN, 17) ==
               platform::ID_OK;
    const auto zutaten = Zerlegen(w);
    if (!zutaten) {
        Uebergehen(wer, "die Liste seiner Nahrungsmittel ist beschädigt");
        return true;
    }
    std::string gruppe;
    {
        const long nr = ZahlWert(Feld(w, K_UGRUPPE));
        FremdeTabelle g(set_.gruppen);
        std::vector<std::string> gw;
        if (nr >= 1 && g.offen() && g.lebenderSatz(nr, gw)) gruppe = Trimmen(ZuANSI(Feld(gw, G_NAME)));
    }
    if (gruppe.empty()) {
        Uebergehen(wer, "seine Gruppe fehlt in der Gruppendatei");
        return true;
    }
    if (!ImportAlleNaVorhanden(name, zutaten->nahrungsm, zutaten->bereiche)) return true;
    std::string text;
    if (const long block = ZahlWert(Feld(w, K_TEXT)); mitText && block > 0) {
        const auto t = FremderText(set_.memo, block);
        if (t)
            text = *t;
        else
            schale::MsgBox("Der Text des Gerichts <" + name + "> ist in der Datei " + set_.memo +
                               " beschädigt und wird nicht übernommen.",
                           platform::MB_AUSRUF);
    }

    schale::ShowStatusText(maske, 32, name);
    TabelleOffen t(p.Tabelle);
    IndexOffen ki(p.SchluesselIndex), ni(p.NamenIndex), gi(p.GruppenIndex);
    std::string schluessel = Feld(w, K_INDEX);
    while (SucheGenau(ki.h(), schluessel) != 0) {
        const long naechster = ZahlWert(schluessel) + 1;
        if (naechster > HOECHSTER_SCHLUESSEL) {
            Uebergehen(wer, "es ist kein Schlüssel mehr frei");
            return true;
        }
        schluessel = MitNullen(naechster, 7);
    }
    std::vector<std::string> z(K_FELDER + 1);
    z[K_INDEX] = schluessel;
    z[K_NAMEN] = ZuOEM(Auffuellen(name, NAMENSBREITE));
    z[K_NAHRUNGSM] = zutaten->nahrungsm;
    z[K_MENGEN] = zutaten->mengen;
    z[K_GRAMM] = zutaten->gramm;
    z[K_BEREICHE] = zutaten->bereiche;
    for (const int f : {K_NAHRUNGSM, K_MENGEN, K_GRAMM, K_BEREICHE})
        if (z[static_cast<std::size_t>(f)].size() > static_cast<std::size_t>(FeldBreite(t.h(), f))) {
            Uebergehen(wer, "es hat mehr Nahrungsmittel, als ein Gericht haben kann");
            return true;
        }

    // The group: found by name, else created; its name as the group table can hold it.
    long gruppenNr = 0;
    {
        TabelleOffen g(p.GruppenTabelle);
        std::string oem = ZuOEM(gruppe);
        if (const int breite = FeldBreite(g.h(), G_NAME); breite > 0)
            oem = oem.substr(0, static_cast<std::size_t>(breite));
        oem = Trimmen(oem);
        gruppe = ZuANSI(oem);
        std::vector<std::string> gw;
        for (long i = 1, n = AnzahlDS(g.h()); i <= n && gruppenNr == 0; ++i) {
            LeseDS_Vektor(g.h(), i, gw);
            if (LeseStatus != 0) Gemeldet();
            if (gw[0][0] != '*' && Trimmen(Feld(gw, G_NAME)) == oem) gruppenNr = i;
        }
    }
    if (gruppenNr == 0) {
        gruppenNr = GruppeAnfuegen(p, gruppe);
        neueGruppen_.push_back(gruppe);
    }
    if (gruppenNr < 1 || gruppenNr > HOECHSTE_GRUPPE) Gemeldet();
    z[K_UGRUPPE] = std::to_string(gruppenNr);
    if (!text.empty()) {
        MemoOffen m(BLSKatalog().KombinationMemo);
        z[K_TEXT] = std::to_string(MemoSchreiben(m.h(), 0, text));
    }
    const long neu = SchreibeDS_Vektor(t.h(), K_FELDER, z, 0);
    SchluesselEinfuegen(ki, z[K_INDEX], neu);
    SchluesselEinfuegen(gi, z[K_UGRUPPE], neu);
    SchluesselEinfuegen(ni, z[K_NAMEN], neu);
    return true;
}

}  // namespace db
