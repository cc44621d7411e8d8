#include "data/nahrungsmittel.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "data/dateien.h"
#include "data/db.h"
#include "data/katalog.h"
#include "data/komponenten.h"
#include "data/reorganisation.h"
#include "data/schale.h"
#include "engine/common/datei.h"
#include "platform/plattform.h"

namespace db {

namespace {

using namespace nahrungsfelder;
constexpr int F_PORTION_NAME = 2;
constexpr std::size_t EINHEIT_BREITE = 11;

// Fields of a combination row.
constexpr int K_NAHRUNGSM = 3, K_MENGEN = 4, K_GRAMM = 5, K_BEREICHE = 7;

[[noreturn]] void bereitsGemeldet() { throw schale::Laufzeitfehler(schale::AlreadyReported); }

// Reads a record as a field array; a failed read (already shown) ends the operation.
std::vector<std::string> leseFelder(int h, long satz) {
    std::vector<std::string> w;
    LeseDS_Vektor(h, satz, w);
    if (LeseStatus != 0) bereitsGemeldet();
    return w;
}

const std::string& wert(const std::vector<std::string>& w, int feld) {
    static const std::string leer;
    return static_cast<std::size_t>(feld) < w.size() ? w[static_cast<std::size_t>(feld)] : leer;
}

// Format "####": whole number, nothing for 0.
std::string ohneNachkomma(double x) {
    const long n = std::lround(x);
    return n == 0 ? "" : std::to_string(n);
}

std::string einheitsName(const std::string& code) {
    TabelleOffen portion(BLSKatalog().PortionTabelle);
    IndexOffen index(BLSKatalog().PortionIndex);
    const long satz = SucheGenau(index.h(), ZuANSI(code));
    if (satz == 0) return EINHEIT_PORTION;
    const auto w = leseFelder(portion.h(), satz);
    return RechtsTrimmen(Auffuellen(ZuANSI(wert(w, F_PORTION_NAME)), EINHEIT_BREITE));
}

}  // namespace

std::string GruppenSchluessel(int gruppe, int bereich, bool bls) {
    const std::string z = std::to_string(gruppe);
    if (bls || bereich == KombinationBereich) return z;
    return z.size() == 1 ? z + " " : z;
}

bool IstBLSSchluessel(const std::string& schluessel) {
    return schluessel.empty() || schluessel[0] < '0' || schluessel[0] > '9';
}

void LeseNahrungsmittel(platform::Maske& maske, platform::Liste& liste, int gruppe, int bereich, bool bls) {
    const std::string tag = maske.tag();
    if (tag != TAG_EIGENE_NAHRUNG && tag != TAG_PERSDB) {
        maske.setzeFeld(FELD_MENGE, "");
        maske.setzeFeld(FELD_ANZAHL, "");
        maske.setzeFeld(FELD_EINHEIT, "");
    }
    liste.leeren();
    Datenroutine("LeseNahrungsmittel", std::to_string(gruppe), false, [&] {
        const Bereichspfade& p = Pfade(bereich, bls);
        TabelleOffen tabelle(p.Tabelle);
        IndexOffen gruppen(p.GruppenIndex);
        const std::string gesucht = GruppenSchluessel(gruppe, bereich, bls);
        std::string s = gesucht;
        long satz = Su_Schluessel(gruppen.h(), s);
        if (!SchluesselGleich(gruppen, s, gesucht)) return false;
        const int namensfeld = bereich == KombinationBereich ? F_KOMB_NAMEN : F_NAMEN;
        while (satz != 0) {
            const std::string roh = LeseDS(tabelle.h(), satz);
            if (LeseStatus != 0) bereitsGemeldet();
            if (roh[0] != '*')
                liste.hinzufuegen(ZuANSI(RechtsTrimmen(DatenFeld_Lesen(tabelle.h(), namensfeld, "", roh))),
                                  static_cast<std::int32_t>(satz));
            satz = Su_Schluessel_Weiter(gruppen.h(), s);
            if (!SchluesselGleich(gruppen, s, gesucht)) break;
        }
        return true;
    });
}

void KombiGruppen(platform::Liste& liste) {
    Datenroutine("KombiGruppen", "", false, [&] {
        TabelleOffen gruppen(BLSKatalog().Bereich[KombinationBereich].GruppenTabelle);
        const long n = AnzahlDS(gruppen.h());
        for (long i = 1; i <= n; ++i) {
            const std::string roh = LeseDS(gruppen.h(), i);
            if (LeseStatus != 0) bereitsGemeldet();
            if (roh[0] == '*') continue;
            liste.hinzufuegen(ZuANSI(RechtsTrimmen(DatenFeld_Lesen(gruppen.h(), F_UNTERGRU, "", roh))),
                              static_cast<std::int32_t>(i));
        }
        return true;
    });
}

void ListeGruppen(platform::Maske&, platform::Liste& liste, int bereich, int modus) {
    liste.leeren();
    Datenroutine("ListeGruppen", std::to_string(bereich), false, [&] {
        TabelleOffen gruppen(Pfade(bereich, modus != 1).GruppenTabelle);
        const long n = AnzahlDS(gruppen.h());
        // Every row is listed, deleted ones too, so that list position + 1 stays the group number.
        for (long i = 1; i <= n; ++i) {
            const std::string roh = LeseDS(gruppen.h(), i);
            if (LeseStatus != 0) bereitsGemeldet();
            liste.hinzufuegen(ZuANSI(RechtsTrimmen(DatenFeld_Lesen(gruppen.h(), F_UNTERGRU, "", roh))),
                              static_cast<std::int32_t>(i));
        }
        return true;
    });
}

void ListeEinheiten(platform::Liste& liste) {
    liste.leeren();
    Datenroutine("ListeEinheiten", "", false, [&] {
        TabelleOffen portion(BLSKatalog().PortionTabelle);
        const long n = AnzahlDS(portion.h());
        for (long i = 2; i <= n; ++i) {
            const auto w = leseFelder(portion.h(), i);
            liste.hinzufuegen(RechtsTrimmen(ZuANSI(wert(w, F_PORTION_NAME))), static_cast<std::int32_t>(i));
        }
        return true;
    });
}

void MengeUndEinheitEintragen(platform::Maske& maske, int bereich, int modus) {
    if (MengeSperre == 1) return;
    const std::string name = maske.feld(FELD_NAHRUNGSMITTEL);
    Datenroutine("MengeUndEinheitEintragen", name, false, [&] {
        const bool bls = modus != 1;
        std::vector<std::string> satz;
        {
            const Bereichspfade& p = Pfade(bereich, bls);
            TabelleOffen tabelle(p.Tabelle);
            IndexOffen namen(p.NamenIndex);
            const long nr = SucheGenau(namen.h(), name);
            if (nr == 0) {
                schale::AskMessage(19, 16, "");
                return false;
            }
            satz = leseFelder(tabelle.h(), nr);
        }
        std::string menge, einheit;
        if (bereich == KombinationBereich) {
            Komponenten k;
            ZerlegeKombnahrungsmittel(wert(satz, K_NAHRUNGSM), wert(satz, K_MENGEN), wert(satz, K_GRAMM),
                                      wert(satz, K_BEREICHE), k);
            double summe = 0;
            for (const Komponente& c : k) summe += c.gramm * c.menge;
            menge = ohneNachkomma(summe);
            einheit = EINHEIT_PORTION;
        } else {
            if (!bls) {
                // A personal row refers to a BLS food: area and key of the BLS record.
                const int blsBereich = static_cast<int>(ZahlWert(wert(satz, F_BLSINDEX)));
                const Bereichspfade& p = Pfade(blsBereich, true);
                TabelleOffen tabelle(p.Tabelle);
                IndexOffen schluessel(p.SchluesselIndex);
                long nr = SucheGenau(schluessel.h(), ZuANSI(wert(satz, F_INDEX)));
                if (nr == 0) {
                    const std::string neu = AktuellerSchluessel(blsBereich, ZuANSI(wert(satz, F_INDEX)));
                    if (neu != ZuANSI(wert(satz, F_INDEX))) nr = SucheGenau(schluessel.h(), neu);
                }
                if (nr == 0) {
                    schale::AskMessage(19, 16, "");
                    return false;
                }
                satz = leseFelder(tabelle.h(), nr);
            }
            menge = ohneNachkomma(ZahlWertDezimal(wert(satz, F_MENGE)));
            einheit = einheitsName(wert(satz, F_EINHEIT));
        }
        maske.setzeFeld(FELD_EINHEIT, einheit);
        maske.setzeFeld(FELD_ANZAHL, "1");
        maske.setzeFeld(FELD_MENGE, menge);
        return true;
    });
}

long SucheEigendefNa(int bereich, const std::string& name) {
    return Datenroutine("SucheEigendefNa", name, 0L, [&] {
        IndexOffen namen(Pfade(bereich, true).NamenIndex);
        return SucheGenau(namen.h(), name + " ***");
    });
}

long GruppeExistiert(int bereich, bool bls, const std::string& name) {
    return Datenroutine("GruppeExistiert", name, 0L, [&] {
        TabelleOffen gruppen(Pfade(bereich, bls).GruppenTabelle);
        const std::string gesucht = ZuOEM(Trimmen(name));
        const long n = AnzahlDS(gruppen.h());
        for (long i = 1; i <= n; ++i) {
            const std::string roh = LeseDS(gruppen.h(), i);
            if (LeseStatus != 0) bereitsGemeldet();
            if (Trimmen(DatenFeld_Lesen(gruppen.h(), F_UNTERGRU, "", roh)) == gesucht) return i;
        }
        return 0L;
    });
}

std::string AktuellerSchluessel(int bereich, const std::string& schluessel) {
    const std::string gesucht = Trimmen(schluessel);
    const std::string tabelle = BLSPfad(ALTINDEX_TABELLE), index = BLSPfad(ALTINDEX_INDEX);
    if (!IstBLSSchluessel(gesucht) || !DateiVorhanden(tabelle) || !DateiVorhanden(index)) return gesucht;
    TabelleOffen alt(tabelle);
    IndexOffen ix(index);
    const long nr = SucheGenau(ix.h(), gesucht);
    if (nr == 0) return gesucht;
    const auto w = leseFelder(alt.h(), nr);
    if (w[0][0] == '*' || ZahlWert(wert(w, 3)) != bereich) return gesucht;
    return Trimmen(wert(w, 2));
}

namespace {

// AktuellerSchluessel for many rows: each distinct key is looked up once.
class AktuelleSchluessel {
public:
    const std::string& operator()(int bereich, const std::string& schluessel) {
        auto [it, neu] = bekannt_.try_emplace({bereich, schluessel});
        if (neu) it->second = AktuellerSchluessel(bereich, schluessel);
        return it->second;
    }

private:
    std::map<std::pair<int, std::string>, std::string> bekannt_;
};

}  // namespace

std::vector<std::string> Tagebuecher() {
    std::vector<std::string> namen{AktuelleDatenbank()};
    for (const std::string& pfad : dbf_engine::dateisystem().suchen(DatenPfad("*.DBF"))) {
        const std::size_t a = pfad.find_last_of('/') + 1;
        const std::string name = pfad.substr(a, pfad.size() - a - 4);
        // Day tables share the diary's digits behind a leading "1"; personal databases carry letters.
        if (!NurZiffern(name, 8) || name[0] == '1' || name == AktuelleDatenbank()) continue;
        namen.push_back(name);
    }
    return namen;
}

bool ExistiertErfNaInPers(const std::string& schluessel) {
    const std::string tabelle = DatenPfad(AktuelleDatenbank() + ".DBF");
    if (!NurZiffern(AktuelleDatenbank(), 8) || !DateiVorhanden(tabelle)) {
        schale::ShowErrorMessage(48, 1);
        LeseStatus = -1;
        return false;
    }
    AktuelleSchluessel aktuell;
    // Own foods are shared by every data file of the program directory: a day of another person
    // that uses the food would lose it as well. A diary that cannot be read through says nothing
    // about the food: the deletion it guards must not go ahead (49 has been shown).
    const std::optional<bool> gefunden =
        Datenroutine("ExistiertErfNaInPers", schluessel, std::optional<bool>{}, [&] {
            const std::string gesucht = Trimmen(schluessel);
            for (const std::string& name : Tagebuecher()) {
                TabelleOffen tagebuch(DatenPfad(name + ".DBF"));
                if (AnzahlDSFelder(tagebuch.h()) != 6) continue;
                const long n = AnzahlDS(tagebuch.h());
                for (long i = 1; i <= n; ++i) {
                    const std::string roh = LeseDS(tagebuch.h(), i);
                    if (LeseStatus != 0) bereitsGemeldet();
                    if (roh[0] == '*') continue;
                    const int bereich =
                        static_cast<int>(ZahlWert(DatenFeld_Lesen(tagebuch.h(), 0, "INDEX1", roh)));
                    if (aktuell(bereich, Trimmen(DatenFeld_Lesen(tagebuch.h(), 0, "INDEX2", roh))) == gesucht)
                        return std::optional<bool>{true};
                }
            }
            return std::optional<bool>{false};
        });
    if (!gefunden) return true;
    if (!*gefunden) return false;
    schale::ShowErrorMessage(48, 12);
    return true;
}

bool ExistiertErfNaInKomb(const std::string& schluessel) {
    AktuelleSchluessel aktuell;
    const std::optional<bool> da =
        Datenroutine("ExistiertErfNaInKomb", schluessel, std::optional<bool>{}, [&] {
            TabelleOffen komb(BLSKatalog().Bereich[KombinationBereich].Tabelle);
            const std::string gesucht = Trimmen(schluessel);
            const long n = AnzahlDS(komb.h());
            for (long i = 1; i <= n; ++i) {
                const auto w = leseFelder(komb.h(), i);
                if (w[0][0] == '*') continue;
                Komponenten k;
                ZerlegeKombnahrungsmittel(wert(w, K_NAHRUNGSM), wert(w, K_MENGEN), wert(w, K_GRAMM),
                                          wert(w, K_BEREICHE), k);
                for (const Komponente& c : k)
                    if (!c.schluessel.empty() && aktuell(c.bereich, Trimmen(c.schluessel)) == gesucht)
                        return true;
            }
            return false;
        });
    if (!da) return true;  // as above: unread dishes may hold the food
    if (*da) schale::AskMessage(16, 16, "");
    return *da;
}

bool ExistiertEigendefNa(const std::string& nahrungsm, const std::string& mengen, const std::string& gramm,
                         const std::string& bereiche, const std::string& name) {
    Komponenten k;
    ZerlegeKombnahrungsmittel(nahrungsm, mengen, gramm, bereiche, k);
    for (const Komponente& c : k) {
        if (c.schluessel.empty()) break;
        if (!IstBLSSchluessel(c.schluessel)) return schale::AskMessage(15, 36, name) == platform::ID_NEIN;
    }
    return false;
}

long GerichtExistiert(const std::string& name) {
    return Datenroutine("GerichtExistiert", name, 0L, [&] {
        IndexOffen namen(BLSKatalog().Bereich[KombinationBereich].NamenIndex);
        return SucheGenau(namen.h(), name);
    });
}

}  // namespace db
