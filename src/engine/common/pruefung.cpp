#include "engine/common/pruefung.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "engine/common/datei.h"
#include "engine/common/zahlen.h"
#include "engine/common/zeichensatz.h"
#include "engine/dbf/datum.h"
#include "engine/dbf/dbf.h"
#include "engine/dbt/dbt.h"
#include "engine/ndx/ndx.h"

namespace dbf_engine {
namespace {

constexpr int LESEN = 8;  // action 0, read only

bool istDatum(const std::string& feld) {
    return feld.find_first_not_of(' ') == std::string::npos ||
           (datumLesen(feld) && feld.find('.') == std::string::npos && feld.find('-') == std::string::npos &&
            feld.find('/') == std::string::npos);
}

bool istLogisch(const std::string& feld) {
    return feld.size() == 1 && std::string("TtFfYyNnJj? ").find(feld[0]) != std::string::npos;
}

std::string feldName(const FeldDef& f) { return f.name.substr(0, f.name.find('\0')); }

class Tabelle {
public:
    ~Tabelle() {
        if (h_) {
            int f = 0;
            DBF_Schliessen(h_, f, 1);
        }
    }
    int oeffnen(const std::string& name) {
        int fehler = 0, version = 0;
        DBF_Oeffnen(h_, fehler, name, version, LESEN);
        return fehler;
    }
    int h() const { return h_; }

private:
    int h_ = 0;
};

class Index {
public:
    ~Index() {
        if (h_) {
            int f = 0;
            NDX_Schliessen(h_, f);
        }
    }
    int oeffnen(const std::string& name) {
        int fehler = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
        std::string ausdruck;
        NDX_Oeffnen(h_, fehler, name, typ, eindeutig, ausdruck, laenge, numerisch, LESEN);
        return fehler;
    }
    int h() const { return h_; }

private:
    int h_ = 0;
};

// Findings of one file beyond this many are summed up in one line.
constexpr std::size_t MAX_BEFUNDE = 100;

class Befunde {
public:
    Befunde(std::vector<std::string>& ziel, std::string ort) : ziel_(ziel), ort_(std::move(ort)) {}
    ~Befunde() {
        if (weitere_) ziel_.push_back(ort_ + ": " + std::to_string(weitere_) + " weitere Befunde");
    }
    void operator()(const std::string& text) {
        if (anzahl_++ < MAX_BEFUNDE)
            ziel_.push_back(ort_ + ": " + text);
        else
            ++weitere_;
    }

private:
    std::vector<std::string>& ziel_;
    std::string ort_;
    std::size_t anzahl_ = 0, weitere_ = 0;
};

const FeldDef* feldSuchen(const DBF_Handle& d, const std::string& name) {
    std::string gesucht;
    for (char c : name) gesucht += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 1; i <= d.anzahlFelder; ++i)
        if (feldName(d.felder[static_cast<std::size_t>(i)]) == gesucht)
            return &d.felder[static_cast<std::size_t>(i)];
    return nullptr;
}

double zahl(const std::string& text) { return ZahlLesen(text); }

bool gleicheZahl(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(a)); }

void indexPruefen(int tabelle, const IndexPruefung& auftrag, std::vector<std::string>& befund) {
    Befunde melden(befund, auftrag.index);
    const DBF_Handle& d = *DBF_HandleDaten(tabelle);
    const FeldDef* feld = feldSuchen(d, auftrag.feld);
    if (!feld) {
        melden("Feld " + auftrag.feld + " gibt es in der Tabelle nicht");
        return;
    }
    Index x;
    if (int f = x.oeffnen(auftrag.index)) {
        melden(fehlerText(f));
        return;
    }
    int fehler = 0;
    for (const auto& zeile : NDX_Pruefen(x.h(), fehler)) melden(zeile);
    NDX_Info info;
    NDX_Kopfdaten(x.h(), fehler, info);
    const bool numerischesFeld = feld->typ == 'N' || feld->typ == 'F';
    // A character index may hold a numeric field's text as stored (the diary's day numbers), and a
    // numeric index a character field's numbers (the group indexes shipped with the food tables).
    const bool numerisch = info.numerisch;
    if ((info.numerisch && !numerischesFeld && feld->typ != 'C') || (!info.numerisch && info.laenge != feld->laenge)) {
        melden("Schlüssel passen nicht zum Feld " + feldName(*feld));
        return;
    }

    // Reads every record once; the walk then compares each entry with its record's field.
    const auto anzahl = static_cast<std::size_t>(d.kopf.anzahlSaetze);
    std::vector<std::string> werte(anzahl + 1);
    std::vector<bool> lebt(anzahl + 1, false);
    for (std::size_t nr = 1; nr <= anzahl; ++nr) {
        std::string satz;
        DBF_LeseRohsatz(tabelle, fehler, static_cast<std::int32_t>(nr), satz);
        if (fehler) continue;
        lebt[nr] = satz[0] != '*';
        werte[nr] =
            satz.substr(static_cast<std::size_t>(feld->position - 1), static_cast<std::size_t>(feld->laenge));
    }
    std::vector<int> gefunden(anzahl + 1, 0);
    NDX_Durchlaufen(x.h(), fehler, [&](const std::string& schluessel, std::int32_t satznr) {
        const std::string eintrag =
            "Schlüssel \"" + nachUtf8(schluessel) + "\" mit Satz " + std::to_string(satznr);
        if (satznr < 1 || static_cast<std::size_t>(satznr) > anzahl) {
            melden(eintrag + ": keinen solchen Satz");
            return true;
        }
        const auto nr = static_cast<std::size_t>(satznr);
        ++gefunden[nr];
        const bool passt =
            numerisch ? gleicheZahl(zahl(schluessel), zahl(werte[nr])) : schluessel == werte[nr];
        if (!passt) melden(eintrag + ": das Feld enthält \"" + nachUtf8(werte[nr]) + "\"");
        return true;
    });
    if (fehler) melden(fehlerText(fehler));
    for (std::size_t nr = 1; nr <= anzahl; ++nr) {
        if (!lebt[nr] || gefunden[nr] == 1) continue;
        melden("Satz " + std::to_string(nr) +
               (gefunden[nr] == 0 ? " fehlt im Index"
                                  : " steht " + std::to_string(gefunden[nr]) + "-mal im Index"));
    }
}

class Memo {
public:
    ~Memo() {
        if (h_) {
            int f = 0;
            DBT_Schliessen(h_, f, 1);
        }
    }
    int oeffnen(const std::string& name) {
        int fehler = 0, typ = 0, bloecke = 0;
        DBT_Oeffnen(h_, fehler, name, typ, bloecke, LESEN);
        return fehler;
    }
    int h() const { return h_; }

private:
    int h_ = 0;
};

// Every record's memo reference (deleted records keep theirs until the table is packed).
void memoPruefen(int tabelle, const MemoPruefung& auftrag, std::vector<std::string>& befund) {
    Befunde melden(befund, auftrag.memo);
    const DBF_Handle& d = *DBF_HandleDaten(tabelle);
    const FeldDef* feld = feldSuchen(d, auftrag.feld);
    if (!feld || feld->typ != 'M') {
        melden("Feld " + auftrag.feld + " ist kein Memofeld der Tabelle");
        return;
    }
    Memo m;
    if (int f = m.oeffnen(auftrag.memo)) {
        melden(fehlerText(f));
        return;
    }
    std::vector<std::string> verweise;
    for (std::int32_t nr = 1; nr <= d.kopf.anzahlSaetze; ++nr) {
        std::string satz;
        int fehler = 0;
        DBF_LeseRohsatz(tabelle, fehler, nr, satz);
        if (!fehler)
            verweise.push_back(satz.substr(static_cast<std::size_t>(feld->position - 1),
                                           static_cast<std::size_t>(feld->laenge)));
    }
    int fehler = 0;
    for (const auto& zeile : DBT_Pruefen(m.h(), fehler, verweise)) melden(zeile);
}

// Header facts other xBase readers rely on even where this engine copes without them.
void kopfPruefen(const DBF_Handle& d, const std::string& name, Befunde& melden) {
    int summe = 1;
    bool memoFeld = false;
    for (int i = 1; i <= d.anzahlFelder; ++i) {
        summe += d.felder[static_cast<std::size_t>(i)].laenge;
        memoFeld = memoFeld || d.felder[static_cast<std::size_t>(i)].typ == 'M';
    }
    // The handle holds the record length computed from the fields; the file's own bytes are checked.
    std::array<std::uint8_t, 12> roh{};
    std::unique_ptr<Datei> datei;
    if (dateisystem().oeffnen(d.name, Zugriff::Lesen, Teilen::Standard, false, datei) != F_KEIN ||
        datei->lesenGenau(0, roh.data(), roh.size(), F_DBF_KOPF) != F_KEIN) {
        melden("Dateikopf nicht lesbar");
        return;
    }
    const int version = roh[0], satzLaenge = roh[10] | (roh[11] << 8);
    if (satzLaenge != summe)
        melden("Satzlänge " + std::to_string(satzLaenge) + " im Dateikopf, die Felder ergeben " +
               std::to_string(summe));
    const bool memoKennung = (version & 0x80) != 0;
    if (memoKennung && !memoFeld)
        melden("Versionsbyte " + std::to_string(version) + " kündigt eine Memodatei an, die Tabelle hat aber "
               "kein Memofeld");
    if (memoFeld && !memoKennung)
        melden("Versionsbyte " + std::to_string(version) + " ohne Memokennung, die Tabelle hat aber ein "
               "Memofeld");
    if (memoKennung) {
        const std::size_t punkt = name.rfind('.');
        const std::size_t trenner = name.find_last_of("/\\");
        const bool mitEndung = punkt != std::string::npos && (trenner == std::string::npos || punkt > trenner);
        const std::string memo = (mitEndung ? name.substr(0, punkt) : name) + ".DBT";
        if (!dateisystem().existiert(memo)) melden("Memodatei " + memo + " fehlt");
    }
}

void tabellePruefen(int h, const std::string& name, std::vector<std::string>& befund) {
    Befunde melden(befund, name);
    const DBF_Handle* d = DBF_HandleDaten(h);
    kopfPruefen(*d, d->name, melden);
    for (std::int32_t nr = 1; nr <= d->kopf.anzahlSaetze; ++nr) {
        std::string satz;
        int fehler = 0;
        DBF_LeseRohsatz(h, fehler, nr, satz);
        const std::string ort = "Satz " + std::to_string(nr) + ": ";
        if (fehler) {
            melden(ort + fehlerText(fehler));
            continue;
        }
        if (satz[0] != ' ' && satz[0] != '*') melden(ort + "Löschkennzeichen ist weder Leerzeichen noch *");
        for (int i = 1; i <= d->anzahlFelder; ++i) {
            const FeldDef& f = d->felder[static_cast<std::size_t>(i)];
            const std::string wert =
                satz.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.laenge));
            const bool gut = f.typ == 'D'                                   ? istDatum(wert)
                             : f.typ == 'N' || f.typ == 'F' || f.typ == 'M' ? IstZahlfeld(wert)
                             : f.typ == 'L'                                 ? istLogisch(wert)
                                                                            : true;
            if (!gut) melden(ort + "Feld " + feldName(f) + " enthält \"" + nachUtf8(wert) + "\"");
        }
    }
}

}  // namespace

bool IstZahlfeld(const std::string& feld) {
    std::size_t i = feld.find_first_not_of(' ');
    if (i == std::string::npos) return true;
    if (feld[i] == '-' || feld[i] == '+') ++i;
    bool ziffer = false, punkt = false;
    for (; i < feld.size(); ++i) {
        const char c = feld[i];
        if (c >= '0' && c <= '9') {
            ziffer = true;
        } else if (c == '.' && !punkt) {
            punkt = true;
        } else {
            return false;
        }
    }
    return ziffer;
}

std::vector<std::string> DB_Pruefen(const PruefAuftrag& auftrag) {
    std::vector<std::string> befund;
    Tabelle t;
    if (int f = t.oeffnen(auftrag.tabelle)) {
        befund.push_back(auftrag.tabelle + ": " + fehlerText(f));
        return befund;
    }
    tabellePruefen(t.h(), auftrag.tabelle, befund);
    for (const auto& i : auftrag.indexe) indexPruefen(t.h(), i, befund);
    for (const auto& m : auftrag.memos) memoPruefen(t.h(), m, befund);
    return befund;
}

}  // namespace dbf_engine
