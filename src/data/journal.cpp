#include "data/journal.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "data/dateien.h"
#include "data/db.h"
#include "data/schale.h"
#include "engine/dbf_engine.h"
#include "shell/sperre.h"

namespace db {

namespace {

namespace e = dbf_engine;

std::string Hex(const std::string& bytes) {
    static const char* z = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : bytes) {
        s += z[c >> 4];
        s += z[c & 15];
    }
    return s;
}

std::string AusHex(const std::string& hex) {
    std::string s;
    auto wert = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        s += static_cast<char>(wert(hex[i]) * 16 + wert(hex[i + 1]));
    return s;
}

std::vector<std::string> Teile(const std::string& text) {
    std::vector<std::string> t;
    std::size_t a = 0;
    for (;;) {
        const auto b = text.find('\t', a);
        t.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) return t;
        a = b + 1;
    }
}

std::vector<std::string> Zeilen(const std::vector<Journal::Eintrag>& eintraege) {
    std::vector<std::string> z{"[Aenderung]"};
    for (const auto& x : eintraege) {
        switch (x.art) {
        case 'D': z.push_back("Datei=" + x.datei + "\t" + x.sicherung); break;
        case 'A': z.push_back("Anzahl=" + x.datei + "\t" + std::to_string(x.satz)); break;
        case 'Z': z.push_back("Zeile=" + x.datei + "\t" + std::to_string(x.satz) + "\t" + Hex(x.wert)); break;
        case 'T': z.push_back("Temporaer=" + x.datei); break;
        default:
            z.push_back(std::string(x.art == '+' ? "Neu=" : "Alt=") + x.datei + "\t" + std::to_string(x.satz) +
                        "\t" + Hex(x.wert));
        }
    }
    z.push_back("Ende=1");
    return z;
}

// The entries of a journal file; nullopt when there is none, an empty list when it was cut short.
std::optional<std::vector<Journal::Eintrag>> Lesen(const std::string& pfad) {
    if (!DateiVorhanden(pfad)) return std::nullopt;
    std::unique_ptr<e::Datei> datei;
    if (e::dateisystem().oeffnen(pfad, e::Zugriff::Lesen, e::Teilen::Standard, false, datei) != 0)
        throw schale::Laufzeitfehler(schale::FEHLER_DATEI_FEHLT, pfad);
    std::uint64_t groesse = 0;
    datei->groesse(groesse);
    std::string text(static_cast<std::size_t>(groesse), '\0');
    std::size_t gelesen = 0;
    if (datei->lesen(0, text.data(), text.size(), gelesen) != 0) throw schale::Laufzeitfehler(57, pfad);
    text.resize(gelesen);
    std::vector<Journal::Eintrag> eintraege;
    bool ende = false;
    std::size_t a = 0;
    while (a < text.size()) {
        const auto b = text.find('\n', a);
        std::string zeile = text.substr(a, b == std::string::npos ? std::string::npos : b - a);
        a = b == std::string::npos ? text.size() : b + 1;
        while (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        const auto gleich = zeile.find('=');
        if (gleich == std::string::npos) continue;
        const std::string k = zeile.substr(0, gleich);
        const auto t = Teile(zeile.substr(gleich + 1));
        Journal::Eintrag x;
        x.datei = t[0];
        if (k == "Ende") {
            ende = true;
            continue;
        }
        if (k == "Temporaer") {
            x.art = 'T';
        } else if (k == "Datei" && t.size() == 2) {
            x.art = 'D';
            x.sicherung = t[1];
        } else if (k == "Anzahl" && t.size() == 2) {
            x.art = 'A';
            x.satz = ZahlWert(t[1]);
        } else if ((k == "Zeile" || k == "Neu" || k == "Alt") && t.size() == 3) {
            x.art = k == "Zeile" ? 'Z' : k == "Neu" ? '+' : '-';
            x.satz = ZahlWert(t[1]);
            x.wert = AusHex(t[2]);
        } else {
            continue;
        }
        eintraege.push_back(std::move(x));
    }
    if (!ende) eintraege.clear();
    return eintraege;
}

// Puts every named file back. Keys first (they need only their index), then the tables, then the
// whole files, whose before-images win over anything done to them.
void Zurueck(const std::vector<Journal::Eintrag>& eintraege) {
    std::map<std::string, std::unique_ptr<IndexOffen>> indexe;
    auto index = [&](const std::string& p) -> IndexOffen& {
        auto& i = indexe[p];
        if (!i) i = std::make_unique<IndexOffen>(p);
        return *i;
    };
    for (const auto& x : eintraege)
        if (x.art == '+') SchluesselLoeschen(index(x.datei), x.wert, x.satz);
    for (const auto& x : eintraege)
        if (x.art == '-') {
            SchluesselLoeschen(index(x.datei), x.wert, x.satz);
            SchluesselEinfuegen(index(x.datei), x.wert, x.satz);
        }
    indexe.clear();
    std::map<std::string, long> vorher;
    for (const auto& x : eintraege)
        if (x.art == 'A' && !vorher.count(x.datei)) vorher[x.datei] = x.satz;
    for (const auto& [pfad, n] : vorher) {
        TabelleOffen t(pfad);
        if (AnzahlDS(t.h()) > n) Kuerzen(t.h(), n);
    }
    for (const auto& x : eintraege)
        if (x.art == 'Z') {
            TabelleOffen t(x.datei);
            if (x.satz <= AnzahlDS(t.h())) SchreibeDS(t.h(), x.satz, x.wert);
        }
    for (auto x = eintraege.rbegin(); x != eintraege.rend(); ++x)
        if (x->art == 'D') {
            LoescheDatei(x->datei + KOPIE_ENDUNG);  // a copy over it that a dead process left half done
            if (x->sicherung.empty())
                LoescheDatei(x->datei);
            else if (DateiVorhanden(x->sicherung))
                KopiereDatei(x->sicherung, x->datei);
        }
}

// Before-images of a change that is over (or never began), also one a dead program left half copied
// (KOPIE_ENDUNG): every one of the `bekannt` the journal names, and any further ones in sequence.
int AnzahlSicherungen(const std::vector<Journal::Eintrag>& eintraege) {
    int n = 0;
    for (const auto& x : eintraege) n += x.art == 'D' && !x.sicherung.empty();
    return n;
}

void SicherungenLoeschen(const std::string& journal, int bekannt = 0) {
    auto bild = [&](int n) { return journal + "." + std::to_string(n); };
    int letzte = bekannt;
    while (DateiVorhanden(bild(letzte + 1)) || DateiVorhanden(bild(letzte + 1) + KOPIE_ENDUNG)) ++letzte;
    // From the last one down: a removal cut short leaves the first ones, where the next one looks.
    for (int n = letzte; n >= 1; --n) {
        LoescheDatei(bild(n) + KOPIE_ENDUNG);
        LoescheDatei(bild(n));
    }
}

void TemporaereLoeschen(const std::vector<Journal::Eintrag>& eintraege) {
    for (const auto& x : eintraege)
        if (x.art == 'T') LoescheDatei(x.datei);
}

// How long a change waits for another program's change through the same journal (a personal
// database copied, a backup restored) before it gives up.
constexpr int WARTEZEIT_MS = 30000;

// The journals whose changes this program runs now: their lock is ours, and what they name is no
// dead program's to undo.
std::set<std::string>& eigeneJournale() {
    static std::set<std::string> s;
    return s;
}

// Another program's change through `journal` is running and stays running longer than we wait.
[[noreturn]] void AnderswoInArbeit(const std::string& journal) {
    throw schale::Laufzeitfehler(e::F_GESPERRT, journal);
}

// A change through `journal` by this program: the lock that tells the other programs of the program
// directory that it runs.
class EigeneAenderung {
public:
    explicit EigeneAenderung(const std::string& journal) : journal_(journal) {
        if (eigeneJournale().count(journal_)) return;  // already ours (a change within a change)
        sperre_.emplace(journal_, WARTEZEIT_MS);
        if (!sperre_->genommen()) AnderswoInArbeit(journal_);
        eigeneJournale().insert(journal_);
    }
    ~EigeneAenderung() {
        if (sperre_) eigeneJournale().erase(journal_);
    }
    EigeneAenderung(const EigeneAenderung&) = delete;
    EigeneAenderung& operator=(const EigeneAenderung&) = delete;

private:
    std::string journal_;
    std::optional<shell::Arbeitssperre> sperre_;
};

void Zuruecknehmen(const std::string& journal) {
    LoescheDatei(journal + KOPIE_ENDUNG);  // a journal whose writing was cut short: nothing had changed
    const auto eintraege = Lesen(journal);
    if (!eintraege) {
        // Before-images of a change that died before its journal was written, or after it was removed.
        SicherungenLoeschen(journal);
        return;
    }
    Zurueck(*eintraege);
    LoescheDatei(journal);
    SicherungenLoeschen(journal, AnzahlSicherungen(*eintraege));
    TemporaereLoeschen(*eintraege);
}

}  // namespace

Journal::Journal(std::string pfad) : pfad_(std::move(pfad)) {}

Journal::~Journal() {
    // A change that began and was not finished stays for JournalZuruecknehmen: its caller may still
    // hold the files open.
    if (offen_) return;
    try {
        SicherungenLoeschen(pfad_, AnzahlSicherungen(eintraege_));
    } catch (...) {
    }
}

void Journal::datei(const std::string& pfad) {
    for (const auto& x : eintraege_)
        if (x.art == 'D' && x.datei == pfad) return;
    Eintrag x{'D', pfad, "", "", 0};
    if (DateiVorhanden(pfad)) {
        x.sicherung = pfad_ + "." + std::to_string(AnzahlSicherungen(eintraege_) + 1);
        KopiereDatei(pfad, x.sicherung);
    }
    eintraege_.push_back(std::move(x));
}

void Journal::anzahl(const std::string& tabelle, long saetze) { eintraege_.push_back({'A', tabelle, "", "", saetze}); }

void Journal::zeile(const std::string& tabelle, long satz, const std::string& roh) {
    eintraege_.push_back({'Z', tabelle, "", roh, satz});
}

void Journal::neuerSchluessel(const std::string& index, const std::string& schluessel, long satz) {
    eintraege_.push_back({'+', index, "", schluessel, satz});
}

void Journal::alterSchluessel(const std::string& index, const std::string& schluessel, long satz) {
    eintraege_.push_back({'-', index, "", schluessel, satz});
}

void Journal::temporaer(const std::string& pfad) { eintraege_.push_back({'T', pfad, "", "", 0}); }

void Journal::beginnen() {
    try {
        SchreibeTextdatei(pfad_, Zeilen(eintraege_));
    } catch (...) {
        // Nothing has changed yet.
        LoescheDatei(pfad_);
        throw;
    }
    offen_ = true;
}

void Journal::abschliessen() {
    if (!offen_) return;
    if (!LoescheDatei(pfad_)) throw schale::Laufzeitfehler(schale::FEHLER_DATEI_FEHLT, pfad_);
    offen_ = false;
    try {
        SicherungenLoeschen(pfad_, AnzahlSicherungen(eintraege_));
        TemporaereLoeschen(eintraege_);
    } catch (...) {
        // Left for the next change, which overwrites them.
    }
}

void Journal::zuruecknehmen() {
    if (!offen_) return;
    Zurueck(eintraege_);
    LoescheDatei(pfad_);
    offen_ = false;
    SicherungenLoeschen(pfad_, AnzahlSicherungen(eintraege_));
    TemporaereLoeschen(eintraege_);
}

bool JournalZuruecknehmen(const std::string& journal) {
    // A change of this program, or of another one still running, is not a dead program's to undo.
    if (eigeneJournale().count(journal)) return true;
    const EigeneAenderung sperre(journal);
    Zuruecknehmen(journal);
    return true;
}

bool MitJournal(const std::string& journal, const std::function<bool(Journal&)>& aendern) {
    const detail::Routinentiefe tiefe;  // no reorganisation swaps files while this journal is open
    const bool innen = eigeneJournale().count(journal) > 0;
    const EigeneAenderung sperre(journal);
    if (!innen) Zuruecknehmen(journal);
    Journal j(journal);
    bool ok = false;
    try {
        ok = aendern(j);
    } catch (...) {
        try {
            j.zuruecknehmen();
        } catch (...) {
            // The journal stays; the next start undoes it.
        }
        throw;
    }
    if (ok)
        j.abschliessen();
    else
        j.zuruecknehmen();
    return ok;
}

void DateienErsetzen(const std::string& journal, const std::vector<Dateiersatz>& ersatz,
                     const std::function<void(int)>& nachSchritt) {
    int schritt = 0;
    auto weiter = [&] {
        if (nachSchritt) nachSchritt(++schritt);
    };
    MitJournal(journal, [&](Journal& j) {
        for (const auto& x : ersatz) {
            j.datei(x.ziel);
            j.temporaer(x.neu);
            weiter();
        }
        j.beginnen();
        weiter();
        for (const auto& x : ersatz) {
            KopiereDatei(x.neu, x.ziel);
            weiter();
        }
        return true;
    });
}

}  // namespace db
