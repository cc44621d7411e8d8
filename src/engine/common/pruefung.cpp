#include "engine/common/pruefung.h"

#include <cctype>
#include <map>
#include <optional>

#include "engine/common/zeichensatz.h"
#include "engine/dbf/datum.h"
#include "engine/dbf/dbf.h"

namespace dbf_engine {
namespace {

constexpr int LESEN = 8;   // action 0, read only

// Blank, or an optional sign, digits with at most one decimal point, right-aligned.
bool istZahl(const std::string& feld) {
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

bool istDatum(const std::string& feld) {
    return feld.find_first_not_of(' ') == std::string::npos || (datumLesen(feld) && feld.find('.') == std::string::npos &&
                                                                 feld.find('-') == std::string::npos &&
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

void tabellePruefen(int h, const std::string& name, std::vector<std::string>& befund) {
    const DBF_Handle* d = DBF_HandleDaten(h);
    for (std::int32_t nr = 1; nr <= d->kopf.anzahlSaetze; ++nr) {
        std::string satz;
        int fehler = 0;
        DBF_LeseRohsatz(h, fehler, nr, satz);
        const std::string ort = name + ": Satz " + std::to_string(nr);
        if (fehler) {
            befund.push_back(ort + ": " + fehlerText(fehler));
            continue;
        }
        if (satz[0] != ' ' && satz[0] != '*')
            befund.push_back(ort + ": Löschkennzeichen ist weder Leerzeichen noch *");
        for (int i = 1; i <= d->anzahlFelder; ++i) {
            const FeldDef& f = d->felder[static_cast<std::size_t>(i)];
            const std::string wert =
                satz.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.laenge));
            const bool gut = f.typ == 'D'                     ? istDatum(wert)
                             : f.typ == 'N' || f.typ == 'F' || f.typ == 'M' ? istZahl(wert)
                             : f.typ == 'L'                   ? istLogisch(wert)
                                                              : true;
            if (!gut) befund.push_back(ort + ": Feld " + feldName(f) + " enthält \"" + nachUtf8(wert) + "\"");
        }
    }
}

}  // namespace

std::vector<std::string> DB_Pruefen(const PruefAuftrag& auftrag) {
    std::vector<std::string> befund;
    Tabelle t;
    if (int f = t.oeffnen(auftrag.tabelle)) {
        befund.push_back(auftrag.tabelle + ": " + fehlerText(f));
        return befund;
    }
    tabellePruefen(t.h(), auftrag.tabelle, befund);
    return befund;
}

}  // namespace dbf_engine
