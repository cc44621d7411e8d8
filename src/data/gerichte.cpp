#include "data/gerichte.h"

#include <cmath>
#include <cstdio>

#include "data/db.h"
#include "data/katalog.h"
#include "data/nahrungsmittel.h"
#include "data/pflege.h"
#include "data/schale.h"
#include "data/text.h"
#include "platform/plattform.h"

namespace db {

namespace {

// Fields of a dish row.
constexpr int K_INDEX = 1, K_NAMEN = 2, K_NAHRUNGSM = 3, K_MENGEN = 4, K_GRAMM = 5, K_UGRUPPE = 6,
              K_BEREICHE = 7, K_TEXT = 8;
constexpr int NAMENSBREITE = 60;

[[noreturn]] void Gemeldet() { throw schale::Laufzeitfehler(schale::AlreadyReported); }

const Bereichspfade& Kombination() { return BLSKatalog().Bereich[KombinationBereich]; }

std::vector<std::string> Felder(int h, long satz) {
    std::vector<std::string> w;
    LeseDS_Vektor(h, satz, w);
    if (LeseStatus != 0 || w.size() <= K_TEXT) Gemeldet();
    return w;
}

std::string Zahl(long wert, int stellen) {
    char t[16];
    std::snprintf(t, sizeof t, "%0*ld ", stellen, wert);
    return t;
}

// Stores `text` as the dish's memo (in code page 850, as other xBase readers and the shipped texts
// have it) in the open files and puts the block into the row's fields.
void MemoInZeile(int memo, std::vector<std::string>& w, const std::string& text) {
    const long alt = ZahlWert(w[K_TEXT]);
    int fehler = 0;
    long block = 0;
    try {
        block = MemoSchreiben(memo, alt > 0 ? alt : 0, ZuOEM(text));
    } catch (const schale::Laufzeitfehler&) {
        fehler = 1;
    }
    if (fehler != 0) {
        schale::MsgBox("Fehler beim Speichern des Memotextes!", 48);
        Gemeldet();
    }
    w[K_TEXT] = std::to_string(block);
}

bool Darstellbar(const std::string& name) {
    if (OEMDarstellbar(name)) return true;
    schale::MsgBox("Der Name \"" + name +
                       "\" enthält Zeichen, die die Datenbank nicht speichern kann.\nBitte verwenden Sie nur "
                       "Buchstaben, Ziffern und übliche Satzzeichen. Es wurde nichts gespeichert.",
                   48);
    return false;
}

}  // namespace

bool KombinationSpeichern(const std::string& name, int gruppe, const std::vector<TagesEintrag>& zutaten,
                          const std::string& text) {
    if (zutaten.empty()) {
        schale::AskMessage(18, 16, "");
        return false;
    }
    if (zutaten.size() > static_cast<std::size_t>(MaxKomponenten)) {
        schale::ShowErrorMessage(64, 10);
        return false;
    }
    const std::string gericht = Trimmen(name);
    if (gericht.empty() || !Darstellbar(gericht)) return false;
    if (!NahrungWiederherstellen()) return false;
    platform::Sanduhr sanduhr;
    return Datenroutine("KombinationSpeichern", gericht, false, [&] {
        // The component lists, each food found by name in its area.
        std::string schluessel, mengen, gramm, bereiche;
        {
            BLSNahrungsmittel speisen;
            for (const auto& z : zutaten) {
                const auto t = speisen.sucheNachName(z.Bereich, z.Name);
                if (t.status != NahrungsmittelSuche::Status::Gefunden) {
                    schale::AskMessage(19, 16, "");
                    return false;
                }
                schluessel += Auffuellen(Trimmen(t.satz.feld("INDEX").value_or("")), 7) + " ";
                mengen += Zahl(z.Menge, 2);
                gramm += Zahl(std::lround(z.Einheit), 4);
                bereiche += Zahl(z.Bereich, 2);
            }
        }
        const Bereichspfade& p = Kombination();
        return BereichAendern({&p}, true, [&] {
            TabelleOffen t(p.Tabelle);
            IndexOffen ki(p.SchluesselIndex), ni(p.NamenIndex), gi(p.GruppenIndex);
            MemoOffen m(BLSKatalog().KombinationMemo);
            const long r = SucheGenau(ni.h(), gericht);
            std::vector<std::string> w(K_TEXT + 1);
            std::string alteGruppe;
            if (r > 0) {
                w = Felder(t.h(), r);
                alteGruppe = w[K_UGRUPPE];
            } else {
                long k = 1;
                while (SucheGenau(ki.h(), MitNullen(k, 7)) != 0) ++k;
                if (k > 9999999) Gemeldet();
                w[K_INDEX] = MitNullen(k, 7);
            }
            w[K_NAMEN] = ZuOEM(Auffuellen(gericht, NAMENSBREITE));
            w[K_NAHRUNGSM] = schluessel;
            w[K_MENGEN] = mengen;
            w[K_GRAMM] = gramm;
            w[K_UGRUPPE] = std::to_string(gruppe);
            w[K_BEREICHE] = bereiche;
            MemoInZeile(m.h(), w, text);
            w.resize(K_TEXT + 1);
            const long neu = SchreibeDS_Vektor(t.h(), K_TEXT, w, r);
            if (r == 0) {
                SchluesselEinfuegen(ki, w[K_INDEX], neu);
                SchluesselEinfuegen(ni, w[K_NAMEN], neu);
                SchluesselEinfuegen(gi, w[K_UGRUPPE], neu);
            } else if (!SchluesselGleich(gi, alteGruppe, w[K_UGRUPPE])) {
                SchluesselLoeschen(gi, alteGruppe, r);
                SchluesselEinfuegen(gi, w[K_UGRUPPE], r);
            }
            return true;
        });
    });
}

bool Komb_Memo_speichern(const std::string& name, const std::string& text) {
    if (!NahrungWiederherstellen()) return false;
    const Bereichspfade& p = Kombination();
    return Datenroutine("Komb_Memo_speichern", name, false, [&] {
        return BereichAendern({&p}, true, [&] {
            TabelleOffen t(p.Tabelle);
            IndexOffen ni(p.NamenIndex);
            const long r = SucheGenau(ni.h(), Trimmen(name));
            if (r == 0) {
                schale::ShowErrorMessage(48, 45);
                return false;
            }
            auto w = Felder(t.h(), r);
            MemoOffen m(BLSKatalog().KombinationMemo);
            MemoInZeile(m.h(), w, text);
            w.resize(K_TEXT + 1);
            SchreibeDS_Vektor(t.h(), K_TEXT, w, r);
            return true;
        });
    });
}

std::optional<std::string> Komb_text_einlesen(const std::string& name) {
    using Ergebnis = std::optional<std::string>;
    NahrungWiederherstellen();
    try {
        const Bereichspfade& p = Kombination();
        TabelleOffen t(p.Tabelle);
        IndexOffen ni(p.NamenIndex);
        std::string gesucht = name;
        gesucht.erase(0, gesucht.find_first_not_of(' '));
        const long r = SucheGenau(ni.h(), gesucht);
        if (r == 0) return Ergebnis{};
        const long block = ZahlWert(Felder(t.h(), r)[K_TEXT]);
        if (block <= 0) return std::string();
        MemoOffen m(BLSKatalog().KombinationMemo);
        return ZuANSI(MemoLesen(m.h(), block));
    } catch (const schale::Laufzeitfehler& f) {
        schale::LogFile("DB", "Komb_text_einlesen", name, f.nummer());
    }
    schale::ShowErrorMessage(48, 59);
    ReorganisiereVorgemerkte();
    return Ergebnis{};
}

bool LoescheGericht(const std::string& name) {
    if (!NahrungWiederherstellen()) return false;
    const Bereichspfade& p = Kombination();
    const std::string gericht = Trimmen(Auffuellen(name, NAMENSBREITE));
    bool fehlt = false;
    const bool ok = Datenroutine("LoescheGericht", gericht, false, [&] {
        return BereichAendern({&p}, false, [&] {
            TabelleOffen t(p.Tabelle);
            IndexOffen ni(p.NamenIndex), gi(p.GruppenIndex), ki(p.SchluesselIndex);
            const long r = SucheGenau(ni.h(), gericht);
            if (r == 0) {
                fehlt = true;
                return false;
            }
            const auto w = Felder(t.h(), r);
            std::string roh = w[0];
            roh[0] = '*';
            SchreibeDS(t.h(), r, roh);
            SchluesselLoeschen(ni, w[K_NAMEN], r);
            SchluesselLoeschen(gi, w[K_UGRUPPE], r);
            SchluesselLoeschen(ki, w[K_INDEX], r);
            return true;
        });
    });
    if (fehlt) schale::ShowErrorMessage(48, 45);
    if (!ok) return false;
    ZaehleGeloeschte(KombinationBereich, 1);
    return true;
}

void LoescheMemoZuGericht(int tabelle, int memo, std::string& roh) {
    const long block = ZahlWert(Trimmen(DatenFeld_Lesen(tabelle, K_TEXT, "", roh)));
    if (block <= 0) return;
    MemoLesen(memo, block);
    const long neu = MemoSchreiben(memo, block, "");
    Schreibe_Feld(tabelle, K_TEXT, "", std::to_string(neu), roh);
}

}  // namespace db
