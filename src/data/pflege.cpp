/*
 * Adds, deletes, copies and regroups foods and food groups in an area's tables, keeping the name,
 * group and key indexes in step with the records. A change first calls NahrungWiederherstellen to
 * take back what an earlier one left in the journal, then looks up and checks with the tables open
 * only briefly, and finally writes inside BereichAendern, which puts the area's files under the
 * journal. Deleting a food only marks its record, so record numbers stay valid until the area is
 * reorganised; ZaehleGeloeschte keeps the count of such records in the INI file. Deleting a group
 * also closes the gap in the group numbers.
 */
#include "data/pflege.h"

#include <cmath>

#include "data/dateien.h"
#include "data/gerichte.h"
#include "data/db.h"
#include "data/journal.h"
#include "data/nahrungsmittel.h"
#include "data/persdb.h"
#include "data/profile.h"
#include "data/reorganisation.h"
#include "data/schale.h"
#include "data/text.h"
#include "engine/common/zahlen.h"
#include "platform/plattform.h"

namespace db {

// Set together by NeuesNahrungsmittelSpeichern when a nutrient value is too large. Its other
// failures leave both untouched, so they say nothing about those.
int FehlerSeite = 0;
int FehlerZeile = 0;

namespace {

using namespace nahrungsfelder;
constexpr int G_HAUPTGRU = 1, G_UNTERGRU = 2;
constexpr const char* LETZTER_SCHLUESSEL = "9999999";

// Ends the running step by exception, with the code for an error that has already been shown. It
// must therefore be reached from inside a Datenroutine or another handler of Laufzeitfehler.
[[noreturn]] void Gemeldet() { throw schale::Laufzeitfehler(schale::AlreadyReported); }

// An empty record counts as a failed read. Callers rely on this when they look at roh[0] without
// checking the length.
std::string Lesen(int h, long satz) {
    std::string roh = LeseDS(h, satz);
    if (LeseStatus != 0 || roh.empty()) Gemeldet();
    return roh;
}

// Gives the trimmed value, for comparing and converting. Where the field must be passed on exactly
// as stored, such as a group or name key to be deleted, the callers use DatenFeld_Lesen directly.
std::string Feld(int h, int nr, const std::string& roh) { return Trimmen(DatenFeld_Lesen(h, nr, "", roh)); }

// The combination table keeps name and group in other fields than the remaining areas, while
// F_INDEX is read the same way for all of them.
int NamensFeld(int bereich) { return bereich == KombinationBereich ? F_KOMB_NAMEN : F_NAMEN; }
int GruppenFeld(int bereich) { return bereich == KombinationBereich ? F_KOMB_GRUPPE : F_GRUPPE; }

// The first byte of a dBASE record is its deletion flag. The record keeps its place and its
// fields, so the caller can still read the old keys from roh afterwards. roh must not be empty.
void Markiere(int h, long satz, std::string& roh) {
    roh[0] = '*';
    SchreibeDS(h, satz, roh);
}

// Own-food screen: page code and row showing a nutrient (none for 36).
std::pair<int, int> SeiteUndZeile(int stoff) {
    // Pages count from 1 and rows from 0: a nutrient in the first row of the second page gives {2,
    // 0}. Page 0 therefore means that no page shows it.
    for (std::size_t s = 0; s < ERFASSUNGSSEITEN.size(); ++s)
        for (std::size_t z = 0; z < ERFASSUNG_ZEILEN; ++z)
            if (ERFASSUNGSSEITEN[s].zeilen[z].stoff == stoff) return {static_cast<int>(s) + 1, static_cast<int>(z)};
    return {0, 0};
}

// The key after "AktIndex" that is not taken yet; "" when the keys are used up (24 shown).
std::string FreierSchluessel(const IndexOffen& index, const std::string& aktIndex) {
    // Starts one above the stored number and skips keys already in the index: with "0000041"
    // stored and 0000042 taken, the result is "0000043". The key 9999999 is never given out, and a
    // number of more than seven digits ends the search too. Nothing is reserved here; the caller
    // stores the key after a successful save.
    long k = ZahlWert(aktIndex) + 1;
    for (;;) {
        const std::string s = MitNullen(k, 7);
        if (s == LETZTER_SCHLUESSEL || s.size() > 7) {
            schale::AskMessage(24, 64, "");
            return "";
        }
        if (SucheGenau(index.h(), s) == 0) return s;
        ++k;
    }
}

// The record numbers under group `gruppe` in the area's group index, in index order.
std::vector<long> SaetzeDerGruppe(const Bereichspfade& p, int gruppe, int bereich, bool bls) {
    // The numbers are collected before anything is done with them, so the index is closed again
    // when the caller starts to read or change records. The search key s is overwritten with the
    // key found, hence the separate copy in gesucht, and the walk ends at the first key of another
    // group.
    std::vector<long> saetze;
    IndexOffen gi(p.GruppenIndex);
    const std::string gesucht = GruppenSchluessel(gruppe, bereich, bls);
    std::string s = gesucht;
    for (long r = Su_Schluessel(gi.h(), s); r != 0 && SchluesselGleich(gi, s, gesucht);
         r = Su_Schluessel_Weiter(gi.h(), s))
        saetze.push_back(r);
    return saetze;
}

// A personal database refers to a food it took over by its key alone: the food would vanish from
// it. Every data file's databases count, since own foods are shared by all. True (message shown)
// when one does.
bool ExistiertErfNaInPersDB(const std::string& schluessel) {
    for (const std::string& person : Tagebuecher()) {
        for (const auto& [nr5, name] : PersDBsDerPerson(person)) {
            Katalog k;
            if (!InitPersDBNamen(ZahlWert(nr5), k)) continue;
            for (int b = 1; b <= AnzahlBereiche; ++b) {
                const Bereichspfade& p = k.Bereich[static_cast<std::size_t>(b)];
                // An area whose table or key index is missing cannot be searched and is passed
                // over; the other areas still count.
                if (!DateiVorhanden(p.Tabelle) || !DateiVorhanden(p.SchluesselIndex)) continue;
                TabelleOffen t(p.Tabelle);
                IndexOffen ki(p.SchluesselIndex);
                const long r = SucheGenau(ki.h(), schluessel);
                // A row already marked as deleted no longer holds on to the food.
                if (r == 0 || Lesen(t.h(), r)[0] == '*') continue;
                schale::MsgBox("Das Nahrungsmittel ist in die persönliche Datenbank \"" + name +
                                   "\" übernommen.\nLöschen ist nicht möglich!",
                               64);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool NahrungWiederherstellen() {
    return Datenroutine("NahrungWiederherstellen", NAHRUNG_JOURNAL, false,
                        [] { return JournalZuruecknehmen(BLSPfad(NAHRUNG_JOURNAL)); });
}

// Runs aendern with the six files of each area in `bereiche` entered in the journal; paths that
// are empty are left out. All files must be entered before beginnen, and a file that aendern
// changes without being listed here lies outside the journal. That is why the combination memo has
// its own switch. The callers return false from aendern to give the change up.
bool BereichAendern(const std::vector<const Bereichspfade*>& bereiche, bool memo,
                    const std::function<bool()>& aendern) {
    return MitJournal(BLSPfad(NAHRUNG_JOURNAL), [&](Journal& j) {
        for (const Bereichspfade* p : bereiche)
            for (const std::string* d : {&p->Tabelle, &p->NamenIndex, &p->GruppenIndex, &p->SchluesselIndex,
                                         &p->GruppenTabelle, &p->GruppenTabellenIndex})
                if (!d->empty()) j.datei(*d);
        if (memo) j.datei(BLSKatalog().KombinationMemo);
        j.beginnen();
        return aendern();
    });
}

// Adds to the stored count rather than replacing it. It is called after the change has succeeded,
// because the INI file is not among the journalled files.
void ZaehleGeloeschte(int bereich, long anzahl) {
    if (anzahl <= 0) return;
    schale::WriteProfileString("Geloeschte Saetze", GelSaetzeSchluessel(bereich),
                               std::to_string(LeseGelSaetze(bereich) + anzahl), schale::INI_DATEI);
}

// The four characters " ***" mark an own food: "Brot" becomes "Brot ***".
// NeuesNahrungsmittelSpeichern cuts exactly these four off again before it looks for an existing
// own food, so both places must change together.
std::string EigenerNahrungsmittelname(const std::string& name) {
    return Trimmen(Auffuellen(Trimmen(name), 56)) + " ***";
}

bool NeuesNahrungsmittelSpeichern(const EigenesNahrungsmittel& n, int bereich, const Naehrstoffangaben& stoffe) {
    for (int i = 1; i <= 37; ++i) {
        // Value 36 is not entered but worked out from value 4 when the record is written.
        if (i == 36) continue;
        const auto& s = stoffe[static_cast<std::size_t>(i)];
        // The limit applies to the scaled number that goes into the field. With factor 1 an entry
        // of 120000 is refused, while with factor 1000 an entry of 120 becomes 120000 and passes.
        const double grenze = s.faktor == 1000 ? 99999999.0 : 99999.0;
        if (n.werte[static_cast<std::size_t>(i)] * s.faktor > grenze) {
            schale::MsgBox("Wert für " + s.name + " ist zu groß !", 48);
            std::tie(FehlerSeite, FehlerZeile) = SeiteUndZeile(i);
            return false;
        }
    }
    const std::string name = EigenerNahrungsmittelname(n.name);
    if (!OEMDarstellbar(name)) {
        schale::MsgBox("Der Name enthält Zeichen, die die Datenbank nicht speichern kann.\nBitte verwenden "
                       "Sie nur Buchstaben, Ziffern und übliche Satzzeichen.",
                       48);
        return false;
    }
    if (SucheEigendefNa(bereich, name.substr(0, name.size() - 4)) != 0) {
        schale::AskMessage(25, 48, "");
        return false;
    }
    // Without "AktIndex" no key can be given; the user is told instead of seeing nothing happen.
    const std::string aktIndex = LeseAktIndex();
    if (aktIndex.empty()) {
        schale::AskMessage(24, 64, "");
        return false;
    }
    if (!NahrungWiederherstellen()) return false;
    platform::Sanduhr sanduhr;
    const Bereichspfade& p = Pfade(bereich, true);
    std::string schluessel;
    const bool ok = Datenroutine("NeuesNahrungsmittelSpeichern", n.name, false, [&] {
        std::string einheit;
        {
            TabelleOffen portion(BLSKatalog().PortionTabelle);
            // Position 0 refers to record 2 of the portion table. A position beyond the table's
            // end leaves the unit empty and does not stop the save.
            const long satz = n.einheitPosition + 2;
            if (satz <= AnzahlDS(portion.h())) einheit = Feld(portion.h(), 1, Lesen(portion.h(), satz));
        }
        return BereichAendern({&p}, false, [&] {
            TabelleOffen t(p.Tabelle);
            IndexOffen ks(p.SchluesselIndex);
            schluessel = FreierSchluessel(ks, aktIndex);
            if (schluessel.empty()) return false;
            std::string roh;
            const std::string gruppe = GruppenSchluessel(n.gruppe, bereich, true);
            Schreibe_Feld(t.h(), 0, "INDEX", schluessel, roh);
            Schreibe_Feld(t.h(), 0, "GRUPPE", gruppe, roh);
            Schreibe_Feld(t.h(), 0, "NAMEN", ZuOEM(name), roh);
            Schreibe_Feld(t.h(), 0, "MENGE", Trimmen(n.menge), roh);
            Schreibe_Feld(t.h(), 0, "EINHEIT", einheit, roh);
            for (int i = 1; i <= 37; ++i) {
                if (i == 18 || i == 21 || i == 22) continue;
                const auto& s = stoffe[static_cast<std::size_t>(i)];
                // Value 36 is a twelfth of value 4 before scaling: 24 gives 2, times the factor.
                const double wert = i == 36 ? n.werte[4] / 12 * s.faktor
                                            : n.werte[static_cast<std::size_t>(i)] * s.faktor;
                std::string w = dbf_engine::ZahlText(wert, std::chars_format::fixed, 4);
                // Takes trailing zeros off the fixed four decimals, and the point too when nothing
                // follows it: "12.5000" becomes "12.5" and "100.0000" becomes "100". Zeros are
                // removed only while there is a point, otherwise "100" would shrink to "1".
                while (w.find('.') != std::string::npos && (w.back() == '0' || w.back() == '.')) {
                    const bool punkt = w.back() == '.';
                    w.pop_back();
                    if (punkt) break;
                }
                Schreibe_Feld(t.h(), 0, s.feld, w, roh);
            }
            // Record number 0 appends. The number returned is what all three index entries must
            // point to, so the record is written before any key.
            const long r = SchreibeDS(t.h(), 0, roh);
            if (!SchluesselEinfuegen(ks, schluessel, r)) {
                schale::ShowErrorMessage(48, 32);
                return false;
            }
            IndexOffen ni(p.NamenIndex);
            SchluesselEinfuegen(ni, ZuOEM(name), r);
            IndexOffen gi(p.GruppenIndex);
            SchluesselEinfuegen(gi, gruppe, r);
            return true;
        });
    });
    // Moved on only after a successful save, so a failed attempt does not use up a key.
    if (ok) schale::WriteProfileString("Datenbanken", "AktIndex", schluessel, schale::INI_DATEI);
    return ok;
}

// Works in three steps: find the record and note its keys, check that nothing refers to the food,
// then mark the record and remove its keys. The checks apply only when the call comes from the
// own-food screen, where the food itself is deleted.
bool LoescheNahrungsmittel(const std::string& maskenTag, int bereich, const std::string& name, bool bls,
                           OffeneMasken& offen) {
    platform::Sanduhr sanduhr;
    if (offen.inPlanung && offen.inPlanung(name)) {
        schale::AskMessage(36, 64, name);
        return false;
    }
    if (!NahrungWiederherstellen()) return false;
    const Bereichspfade& p = Pfade(bereich, bls);
    const bool erfassung = maskenTag == TAG_EIGENE_NAHRUNG;
    std::string schluessel, gruppe;
    long satz = 0;
    bool fehlt = false;  // not found, as against a failed read (reported, perhaps reorganised)
    const bool gefunden = Datenroutine("LoescheNahrungsmittel", name, false, [&] {
        TabelleOffen t(p.Tabelle);
        IndexOffen ni(p.NamenIndex);
        satz = SucheGenau(ni.h(), name);
        fehlt = satz == 0;
        if (fehlt) return false;
        const std::string roh = Lesen(t.h(), satz);
        schluessel = Feld(t.h(), F_INDEX, roh);
        gruppe = DatenFeld_Lesen(t.h(), GruppenFeld(bereich), "", roh);
        return true;
    });
    if (!gefunden) {
        if (fehlt) schale::ShowErrorMessage(16, 31);
        return false;
    }
    if (erfassung) {
        if (ExistiertErfNaInPers(schluessel) || ExistiertErfNaInKomb(schluessel)) return false;
        if (IstBLSSchluessel(schluessel)) {
            schale::AskMessage(23, 64, "");
            return false;
        }
        // Here a failure yields true, unlike the other calls: if the personal databases cannot be
        // searched, the food counts as used and is kept.
        const bool inPersDB = Datenroutine("LoescheNahrungsmittel", name, true,
                                           [&] { return ExistiertErfNaInPersDB(schluessel); });
        if (inPersDB) return false;
    }
    const bool ok = Datenroutine("LoescheNahrungsmittel", name, false, [&] {
        return BereichAendern({&p}, false, [&] {
            TabelleOffen t(p.Tabelle);
            std::string roh = Lesen(t.h(), satz);
            Markiere(t.h(), satz, roh);
            IndexOffen ni(p.NamenIndex), gi(p.GruppenIndex), ki(p.SchluesselIndex);
            // The record number is passed with each key because many foods share one group key,
            // and only this food's entry may go.
            SchluesselLoeschen(ni, DatenFeld_Lesen(t.h(), NamensFeld(bereich), "", roh), satz);
            SchluesselLoeschen(gi, gruppe, satz);
            SchluesselLoeschen(ki, schluessel, satz);
            return true;
        });
    });
    if (!ok) return false;
    if (erfassung) ZaehleGeloeschte(bereich, 1);
    for (auto& [liste, tag] : offen.tageslisten) {
        // Runs from the end, so that removing an entry does not shift those still to be looked at.
        for (std::size_t k = liste->eintraege.size(); k-- > 0;)
            if (liste->eintraege[k].Bereich == bereich && liste->eintraege[k].Name == name)
                liste->entfernen(k, tag);
    }
    return true;
}

bool LoescheBLSIINa(const std::string& name, int bereich) {
    if (!NahrungWiederherstellen()) return false;
    const Bereichspfade& p = Pfade(bereich, true);
    // Stays 0 when the search or read throws, becomes 2 when the name is not in the index and 1
    // once the record is marked. Only 2 needs a message here.
    int ergebnis = 0;
    Datenroutine("LoescheBLSIINa", name, false, [&] {
        return BereichAendern({&p}, false, [&] {
            TabelleOffen t(p.Tabelle);
            IndexOffen ni(p.NamenIndex);
            const long satz = SucheGenau(ni.h(), name);
            if (satz == 0) {
                ergebnis = 2;
                return false;
            }
            std::string roh = Lesen(t.h(), satz);
            Markiere(t.h(), satz, roh);
            ergebnis = 1;
            return true;
        });
    });
    if (ergebnis == 2) schale::AskMessage(21, 16, "");
    if (ergebnis != 1) return false;
    ZaehleGeloeschte(bereich, 1);
    return true;
}

bool UebernehmeNa(const std::string& name, int blsBereich, int persBereich, int gruppe) {
    if (!NahrungWiederherstellen()) return false;
    const Bereichspfade& pers = Pfade(persBereich, false);
    const Bereichspfade& bls = Pfade(blsBereich, true);
    const bool vorhanden = Datenroutine("UebernehmeNa", name, false, [&] {
        IndexOffen ni(pers.NamenIndex);
        return SucheGenau(ni.h(), name) != 0;
    });
    if (vorhanden) return schale::AskMessage(25, 65, "") == 2;  // Cancel
    std::string schluessel;
    bool fehlt = false;
    const bool gefunden = Datenroutine("UebernehmeNa", name, false, [&] {
        TabelleOffen t(bls.Tabelle);
        IndexOffen ni(bls.NamenIndex);
        const long satz = SucheGenau(ni.h(), name);
        fehlt = satz == 0;
        if (fehlt) return false;
        schluessel = Feld(t.h(), F_INDEX, Lesen(t.h(), satz));
        return true;
    });
    if (!gefunden) {
        if (fehlt) schale::ShowErrorMessage(16, 39);
        return false;
    }
    return Datenroutine("UebernehmeNa", name, false, [&] {
        return BereichAendern({&pers}, false, [&] {
            TabelleOffen t(pers.Tabelle);
            // Fields are numbered from 1, so slot 0 stays unused. The new row is only a reference:
            // the food's key, the target group, the name and the number of the source area, with
            // no nutrient values.
            std::vector<std::string> werte(5);
            werte[1] = schluessel;
            werte[2] = GruppenSchluessel(gruppe, persBereich, false);
            werte[3] = ZuOEM(name);
            werte[4] = std::to_string(blsBereich);
            const long r = SchreibeDS_Vektor(t.h(), 4, werte, 0);
            IndexOffen ni(pers.NamenIndex), gi(pers.GruppenIndex), ki(pers.SchluesselIndex);
            SchluesselEinfuegen(ni, werte[3], r);
            SchluesselEinfuegen(gi, werte[2], r);
            SchluesselEinfuegen(ki, schluessel, r);
            return true;
        });
    });
}

// Each food is copied by its own UebernehmeNa call with its own journalled change. If one fails
// the loop stops, but the foods copied before it remain.
bool UebernehmeGruppe(
    int blsBereich, int gruppe, int persBereich, int persGruppe,
    const std::function<void(const std::string& name, long fertig, long anzahl)>& fortschritt) {
    const Bereichspfade& bls = Pfade(blsBereich, true);
    const std::string kontext = std::to_string(gruppe);
    std::vector<long> saetze;
    const bool gezaehlt = Datenroutine("UebernehmeGruppe", kontext, false, [&] {
        saetze = SaetzeDerGruppe(bls, gruppe, blsBereich, true);
        return true;
    });
    if (!gezaehlt) return false;
    const long anzahl = static_cast<long>(saetze.size());
    for (long i = 0; i < anzahl; ++i) {
        bool geloescht = false;
        std::string name;
        // A read past the table's end fails like any other; the table is reorganised after it.
        const bool gelesen = Datenroutine("UebernehmeGruppe", kontext, false, [&] {
            TabelleOffen t(bls.Tabelle);
            const std::string roh = Lesen(t.h(), saetze[static_cast<std::size_t>(i)]);
            // A food deleted without its keys (LoescheBLSIINa) stays in the group index until the
            // reorganisation; it is not copied.
            geloescht = roh[0] == '*';
            // UebernehmeNa converts the name to OEM itself, so it must be handed over in ANSI.
            name = ZuANSI(RechtsTrimmen(DatenFeld_Lesen(t.h(), F_NAMEN, "", roh)));
            return true;
        });
        if (!gelesen) return false;
        if (geloescht) continue;
        // The progress figure is the position in the list, starting at 0, and deleted foods use up
        // a position: with three records and the middle one deleted, the calls report 0 and 2 of
        // 3.
        if (fortschritt) fortschritt(name, i, anzahl);
        if (!UebernehmeNa(name, blsBereich, persBereich, persGruppe)) return false;
    }
    return true;
}

// Returns the new group's number, or 0 on failure; 0 cannot be a real group because numbering
// starts at 1.
int NeueGruppe(const std::string& name, int bereich, bool bls) {
    if (!OEMDarstellbar(name)) {
        schale::MsgBox("Der Name der Gruppe enthält Zeichen, die die Datenbank nicht speichern kann.\nBitte "
                       "verwenden Sie nur Buchstaben, Ziffern und übliche Satzzeichen.",
                       48);
        return 0;
    }
    if (!NahrungWiederherstellen()) return 0;
    const Bereichspfade& p = Pfade(bereich, bls);
    int nummer = 0;
    const bool ok = Datenroutine("NeueGruppe", name, false, [&] {
        return BereichAendern({&p}, false, [&] {
            nummer = GruppeAnfuegen(p, name);
            return true;
        });
    });
    return ok ? nummer : 0;
}

// Opens no journal of its own, so a caller that wants the change covered must wrap it, as
// NeueGruppe does.
int GruppeAnfuegen(const Bereichspfade& p, const std::string& name) {
    TabelleOffen t(p.GruppenTabelle);
    IndexOffen gi(p.GruppenTabellenIndex);
    const long n = AnzahlDS(t.h());
    // The last record carries the highest number, because groups are appended in order and
    // ReorgGruppen closes gaps: after a last group 7 comes 8, and an empty table starts with 1.
    const int nummer = n == 0 ? 1 : static_cast<int>(ZahlWert(Feld(t.h(), G_HAUPTGRU, Lesen(t.h(), n)))) + 1;
    std::vector<std::string> werte(static_cast<std::size_t>(AnzahlDSFelder(t.h())) + 1);
    werte[G_HAUPTGRU] = std::to_string(nummer);
    werte[G_UNTERGRU] = ZuOEM(Trimmen(name));
    const long r = SchreibeDS_Vektor(t.h(), static_cast<int>(werte.size() - 1), werte, 0);
    SchluesselEinfuegen(gi, werte[G_HAUPTGRU], r);
    return nummer;
}

// Marks the group's foods and returns how many, or -1 as soon as one may not be deleted. Foods
// marked before that stay marked in the table, so it has to run inside a journalled change that is
// given up on -1, as in LoescheGruppe. The index entries are left for ReorgGruppen.
long LoescheAlleNaZuGruppe(const std::string& maskenTag, int bereich, int gruppe, bool bls) {
    const Bereichspfade& p = Pfade(bereich, bls);
    const bool erfassung = maskenTag == TAG_EIGENE_NAHRUNG;
    const std::vector<long> saetze = SaetzeDerGruppe(p, gruppe, bereich, bls);
    long anzahl = 0;
    for (const long r : saetze) {
        std::string roh;
        std::string schluessel;
        {
            TabelleOffen t(p.Tabelle);
            roh = Lesen(t.h(), r);
            // Already marked earlier, so it must not be counted a second time.
            if (roh[0] == '*') continue;
            schluessel = Feld(t.h(), F_INDEX, roh);
        }
        if (erfassung) {
            if (ExistiertErfNaInPers(schluessel) || ExistiertErfNaInKomb(schluessel) ||
                (!IstBLSSchluessel(schluessel) && ExistiertErfNaInPersDB(schluessel)))
                return -1;
            if (bls && IstBLSSchluessel(schluessel)) {
                schale::AskMessage(20, 64, "");
                return -1;
            }
        }
        TabelleOffen t(p.Tabelle);
        if (bereich == KombinationBereich) {
            // The memo text is found through the record, so it is removed while roh still holds
            // the record as read. This is why LoescheGruppe has the memo file journalled for this
            // area.
            MemoOffen m(BLSKatalog().KombinationMemo);
            LoescheMemoZuGericht(t.h(), m.h(), roh);
        }
        Markiere(t.h(), r, roh);
        ++anzahl;
    }
    return anzahl;
}

// Closes the gap left by group `gruppe`, whose record must already be marked. With group 3 of 5
// deleted, groups 4 and 5 become 3 and 4, first in the group table and then in every food that
// belongs to them.
void ReorgGruppen(int bereich, int gruppe, bool bls) {
    const Bereichspfade& p = Pfade(bereich, bls);
    {
        TabelleOffen t(p.GruppenTabelle);
        IndexOffen gi(p.GruppenTabellenIndex, IndexOffen::Geleert);
        long j = 1;
        for (long i = 1, n = AnzahlDS(t.h()); i <= n; ++i) {
            std::string roh = Lesen(t.h(), i);
            const long nummer = ZahlWert(Feld(t.h(), G_HAUPTGRU, roh));
            if (nummer > gruppe) Schreibe_Feld(t.h(), G_HAUPTGRU, "", std::to_string(nummer - 1), roh);
            if (roh[0] == '*') continue;
            // j never runs ahead of i, so a row is only written over a record that has already
            // been read. In the example record 4 moves to place 3 and record 5 to place 4, and the
            // table is then cut to four records.
            SchreibeDS(t.h(), j, roh);
            SchluesselEinfuegen(gi, Feld(t.h(), G_HAUPTGRU, roh), j);
            ++j;
        }
        Kuerzen(t.h(), j - 1);
    }
    TabelleOffen t(p.Tabelle);
    IndexOffen ni(p.NamenIndex), gi(p.GruppenIndex), ki(p.SchluesselIndex);
    const int gf = GruppenFeld(bereich), nf = NamensFeld(bereich);
    // Goes by record number and not through the group index, because that index is changed inside
    // the loop.
    for (long r = 1, n = AnzahlDS(t.h()); r <= n; ++r) {
        std::string roh = Lesen(t.h(), r);
        const std::string alt = DatenFeld_Lesen(t.h(), gf, "", roh);
        if (roh[0] == '*') {
            // Drops the keys of marked foods, which LoescheAlleNaZuGruppe left in place. The
            // records themselves stay.
            SchluesselLoeschen(gi, alt, r);
            SchluesselLoeschen(ki, DatenFeld_Lesen(t.h(), F_INDEX, "", roh), r);
            SchluesselLoeschen(ni, DatenFeld_Lesen(t.h(), nf, "", roh), r);
            continue;
        }
        const long nummer = ZahlWert(Trimmen(alt));
        if (nummer <= gruppe) continue;
        // The old entry must go under the value as it was stored, before the field is overwritten;
        // otherwise the food would remain listed under its former number as well.
        SchluesselLoeschen(gi, alt, r);
        const std::string neu = GruppenSchluessel(static_cast<int>(nummer - 1), bereich, bls);
        Schreibe_Feld(t.h(), gf, "", neu, roh);
        SchreibeDS(t.h(), r, roh);
        SchluesselEinfuegen(gi, neu, r);
    }
}

bool LoescheGruppe(const std::string& maskenTag, int bereich, int gruppe, bool bls) {
    if (!NahrungWiederherstellen()) return false;
    platform::Sanduhr sanduhr;
    const Bereichspfade& p = Pfade(bereich, bls);
    // Only the index is asked, so a food marked by LoescheBLSIINa, whose keys are still there,
    // also leads to the question.
    const bool hatNahrung = Datenroutine("LoescheGruppe", std::to_string(gruppe), false, [&] {
        IndexOffen gi(p.GruppenIndex);
        const std::string gesucht = GruppenSchluessel(gruppe, bereich, bls);
        std::string s = gesucht;
        return Su_Schluessel(gi.h(), s) != 0 && SchluesselGleich(gi, s, gesucht);
    });
    if (hatNahrung && schale::AskMessage(22, 36, "") != platform::ID_JA) return false;
    long geloescht = 0;
    const bool ok = Datenroutine("LoescheGruppe", std::to_string(gruppe), false, [&] {
        return BereichAendern({&p}, bereich == KombinationBereich, [&] {
            geloescht = LoescheAlleNaZuGruppe(maskenTag, bereich, gruppe, bls);
            if (geloescht < 0) return false;
            {
                TabelleOffen t(p.GruppenTabelle);
                // The group number serves directly as the record number. This holds because the
                // group table is kept without gaps and in order. A number outside the table gives
                // up the whole change, including the foods just marked.
                if (gruppe < 1 || gruppe > AnzahlDS(t.h())) return false;
                std::string roh = Lesen(t.h(), gruppe);
                Markiere(t.h(), gruppe, roh);
            }
            // Must come after the group record and its foods are marked, since the marks tell it
            // which row to drop and which keys to remove.
            ReorgGruppen(bereich, gruppe, bls);
            return true;
        });
    });
    if (!ok) return false;
    // The deleted foods are removed from the tables and indexes by the area's reorganisation.
    ZaehleGeloeschte(bereich, geloescht);
    // The reorganisation is an optional hook. Without it, or for a BLS area other than the
    // combinations, the marked records remain and only the count records them.
    if ((!bls || bereich == KombinationBereich) && Reorganisation().bereich) Reorganisation().bereich(bereich, bls);
    return true;
}

}  // namespace db
