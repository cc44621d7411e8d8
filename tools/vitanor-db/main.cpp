// vitanor-db: looks into the program's tables, indexes and memo files from the command line.
// Output is UTF-8 (the files hold code page 850). Exit status: 0 done, 1 nothing found (seek) or
// problems found (check), 2 wrong use or an engine error (its message goes to stderr).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dbf_engine.h"
#include "import_bls.h"
#include "nutrition/export_csv.h"

namespace {

using namespace dbf_engine;

constexpr int OK = 0;
constexpr int NICHTS = 1;
constexpr int FEHLER = 2;

constexpr const char* kHilfe =
    "Aufruf: vitanor-db BEFEHL ...\n"
    "\n"
    "  info TABELLE.DBF                   Version, Memo-Kennung, Saetze, Satzlaenge, Felder\n"
    "  dump TABELLE.DBF                   alle Saetze als CSV: recno,deleted,Feldnamen...\n"
    "  keys INDEX.NDX                     alle Eintraege in Indexfolge: Schluessel<TAB>Satznummer\n"
    "  seek INDEX.NDX SCHLUESSEL          der Eintrag, den eine Suche findet (Status 1: keiner)\n"
    "  memo MEMO.DBT BLOCK                der Memotext ab Block BLOCK\n"
    "  index TABELLE.DBF FELD AUS.NDX [--unique]\n"
    "                                     Index ueber ein Feld aus allen Saetzen bauen\n"
    "  check TABELLE.DBF [INDEX.NDX FELD]... [--memo MEMO.DBT FELD]...\n"
    "                                     Tabelle, Indexe und Memos pruefen (Status 1: Befund)\n"
    "  import-bls DATEI.xlsx PROGRAMMVERZEICHNIS\n"
    "                                     BLS 4.0 (BLS_4_0_Daten_2025_DE.xlsx) in die zehn Bereiche\n"
    "                                     importieren; eigene und verwendete Lebensmittel bleiben\n"
    "  export-tagebuch DATENDATEI VON BIS OUT\n"
    "                                     Tagebuch TT.MM.JJJJ bis TT.MM.JJJJ als CSV:\n"
    "                                     OUT_Eintraege.csv und OUT_Tage.csv\n"
    "\n"
    "Status: 0 erledigt, 1 nichts gefunden oder Befund, 2 Aufruf- oder Dateifehler.\n";

int falscherAufruf() {
    std::cerr << kHilfe;
    return FEHLER;
}

int melden(const std::string& datei, int fehler) {
    std::cerr << "vitanor-db: " << datei << ": " << fehlerText(fehler) << "\n";
    return FEHLER;
}

std::string feldName(const FeldDef& f) { return f.name.substr(0, f.name.find('\0')); }

// Closes the table on every way out.
class Tabelle {
public:
    ~Tabelle() {
        if (h) {
            int f = 0;
            DBF_Schliessen(h, f, 1);
        }
    }
    int oeffnen(const std::string& name) {
        int fehler = 0, version = 0;
        DBF_Oeffnen(h, fehler, name, version, 8);
        return fehler;
    }
    const DBF_Handle& daten() const { return *DBF_HandleDaten(h); }
    int h = 0;
};

std::string csvFeld(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string aus = "\"";
    for (char c : text) {
        if (c == '"') aus += '"';
        aus += c;
    }
    return aus + "\"";
}

int info(const std::vector<std::string>& arg) {
    Tabelle t;
    if (int f = t.oeffnen(arg[0])) return melden(arg[0], f);
    int fehler = 0, version = 0, felder = 0, satzlaenge = 0;
    bool memo = false;
    std::int32_t saetze = 0;
    std::string aenderung;
    DBF_Info(t.h, fehler, version, memo, saetze, felder, satzlaenge, aenderung);
    if (fehler) return melden(arg[0], fehler);
    std::cout << "version: " << version << "\n"
              << "memo: " << (memo ? 1 : 0) << "\n"
              << "records: " << saetze << "\n"
              << "record_length: " << satzlaenge << "\n"
              << "updated: " << aenderung << "\n"
              << "fields: " << felder << "\n";
    for (int i = 1; i <= felder; ++i) {
        const FeldDef& f = t.daten().felder[static_cast<std::size_t>(i)];
        std::cout << "field: " << nachUtf8(feldName(f)) << " " << f.typ << " " << f.laenge << " "
                  << f.dezimalen << "\n";
    }
    return OK;
}

int dump(const std::vector<std::string>& arg) {
    Tabelle t;
    if (int f = t.oeffnen(arg[0])) return melden(arg[0], f);
    const DBF_Handle& d = t.daten();
    std::string zeile = "recno,deleted";
    for (int i = 1; i <= d.anzahlFelder; ++i)
        zeile += "," + csvFeld(nachUtf8(feldName(d.felder[static_cast<std::size_t>(i)])));
    std::cout << zeile << "\r\n";
    std::vector<std::string> werte;
    for (std::int32_t nr = 1; nr <= d.kopf.anzahlSaetze; ++nr) {
        int fehler = 0, anzahl = 0;
        DBF_LeseSatz(t.h, fehler, anzahl, werte, nr);
        if (fehler) return melden(arg[0], fehler);
        zeile = std::to_string(nr) + (werte[0][0] == '*' ? ",1" : ",0");
        for (int i = 1; i <= anzahl; ++i)
            zeile += "," + csvFeld(nachUtf8(werte[static_cast<std::size_t>(i)]));
        std::cout << zeile << "\r\n";
    }
    return OK;
}

class Index {
public:
    ~Index() {
        if (h) {
            int f = 0;
            NDX_Schliessen(h, f);
        }
    }
    int oeffnen(const std::string& name, int modus = 8, int laenge = 0, bool numerisch = false,
                bool eindeutig = false, const std::string& ausdruck = "") {
        int fehler = 0, typ = 0, e = eindeutig ? 1 : 0, l = laenge, n = numerisch ? 1 : 0;
        std::string a = ausdruck;
        NDX_Oeffnen(h, fehler, name, typ, e, a, l, n, modus);
        return fehler;
    }
    int schliessen() {
        int f = 0;
        NDX_Schliessen(h, f);
        h = 0;
        return f;
    }
    int h = 0;
};

int keys(const std::vector<std::string>& arg) {
    Index x;
    if (int f = x.oeffnen(arg[0])) return melden(arg[0], f);
    int fehler = 0;
    NDX_Durchlaufen(x.h, fehler, [](const std::string& schluessel, std::int32_t satznr) {
        std::cout << nachUtf8(schluessel) << '\t' << satznr << '\n';
        return true;
    });
    return fehler ? melden(arg[0], fehler) : OK;
}

int seek(const std::vector<std::string>& arg) {
    Index x;
    if (int f = x.oeffnen(arg[0])) return melden(arg[0], f);
    std::string schluessel = nachCp850(arg[1]);
    std::int32_t satznr = 0;
    int fehler = 0;
    NDX_Positionieren(x.h, fehler, schluessel, satznr, 0);
    if (fehler == F_SCHLUESSEL_FEHLT || fehler == F_INDEX_ENDE) return NICHTS;
    if (fehler) return melden(arg[0], fehler);
    std::cout << nachUtf8(schluessel) << '\t' << satznr << '\n';
    return OK;
}

// Builds the index over one field from every record, deleted ones included; a failed build leaves
// no index file behind.
int index(const std::vector<std::string>& arg) {
    if (arg.size() == 4 && arg[3] != "--unique") return falscherAufruf();
    Tabelle t;
    if (int f = t.oeffnen(arg[0])) return melden(arg[0], f);
    const DBF_Handle& d = t.daten();
    std::string gesucht = nachCp850(arg[1]);
    for (char& c : gesucht) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const FeldDef* feld = nullptr;
    for (int i = 1; i <= d.anzahlFelder; ++i)
        if (feldName(d.felder[static_cast<std::size_t>(i)]) == gesucht)
            feld = &d.felder[static_cast<std::size_t>(i)];
    if (!feld) return melden(arg[1], F_FELDNAME);
    const bool numerisch = feld->typ == 'N' || feld->typ == 'F';
    Index x;
    if (int f =
            x.oeffnen(arg[2], 2, numerisch ? 8 : feld->laenge, numerisch, arg.size() == 4, feldName(*feld)))
        return melden(arg[2], f);
    int fehler = 0, lesefehler = 0;
    std::int32_t nr = 0;
    std::string satz, name;
    const int feldnr = static_cast<int>(feld - &d.felder[0]);
    NDX_Aufbauen(x.h, fehler, [&](std::string& wert, std::int32_t& satznr) {
        if (lesefehler || nr >= d.kopf.anzahlSaetze) return false;
        DBF_LeseRohsatz(t.h, lesefehler, ++nr, satz);
        int f = feldnr;
        if (!lesefehler) DBF_FeldHolen(t.h, lesefehler, f, name, wert, satz);
        satznr = nr;
        return lesefehler == 0;
    });
    if (!fehler) fehler = lesefehler;
    if (!fehler) fehler = x.schliessen();
    if (fehler) {
        x.schliessen();
        const std::string& aus = arg[2];
        const bool mitPunkt =
            aus.find('.', aus.rfind('/') == std::string::npos ? 0 : aus.rfind('/')) != std::string::npos;
        (void)dateisystem().loeschen(mitPunkt ? aus : aus + ".NDX");
        return melden(arg[2], fehler);
    }
    return OK;
}

int memo(const std::vector<std::string>& arg) {
    int h = 0, fehler = 0, typ = 0, bloecke = 0;
    DBT_Oeffnen(h, fehler, arg[0], typ, bloecke, 8);
    if (fehler) return melden(arg[0], fehler);
    std::string text;
    DBT_LeseMemo(h, fehler, arg[1], text);
    int f = 0;
    DBT_Schliessen(h, f, 1);
    if (fehler) return melden(arg[0], fehler);
    std::cout << nachUtf8(text);
    return OK;
}

int check(const std::vector<std::string>& arg) {
    PruefAuftrag auftrag{arg[0], {}, {}};
    for (std::size_t i = 1; i < arg.size(); i += 2) {
        if (arg[i] == "--memo") {
            if (i + 2 >= arg.size()) return falscherAufruf();
            auftrag.memos.push_back({arg[i + 1], arg[i + 2]});
            ++i;
        } else {
            if (i + 1 >= arg.size()) return falscherAufruf();
            auftrag.indexe.push_back({arg[i], arg[i + 1]});
        }
    }
    const std::vector<std::string> befund = DB_Pruefen(auftrag);
    for (const auto& zeile : befund) std::cout << zeile << "\n";
    return befund.empty() ? OK : NICHTS;
}

int exportTagebuch(const std::vector<std::string>& arg) {
    return lib::ExportTagebuchAusDatei(arg[0], arg[1], arg[2], arg[3]) == 0 ? OK : FEHLER;
}

struct Befehl {
    std::string_view name;
    std::size_t minArgumente;
    std::size_t maxArgumente;  // SIZE_MAX: any number
    int (*ausfuehren)(const std::vector<std::string>&);
};

constexpr Befehl kBefehle[] = {
    {"info", 1, 1, info}, {"dump", 1, 1, dump},   {"keys", 1, 1, keys},          {"seek", 2, 2, seek},
    {"memo", 2, 2, memo}, {"index", 3, 4, index}, {"check", 1, SIZE_MAX, check},
    {"import-bls", 2, 2, importBls},
    {"export-tagebuch", 4, 4, exportTagebuch},
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arg(argv + 1, argv + argc);
    if (!arg.empty() && (arg[0] == "--help" || arg[0] == "-h")) {
        std::cout << kHilfe;
        return OK;
    }
    for (const Befehl& b : kBefehle) {
        if (arg.empty() || arg[0] != b.name) continue;
        arg.erase(arg.begin());
        if (arg.size() < b.minArgumente || arg.size() > b.maxArgumente) break;
        return b.ausfuehren(arg);
    }
    std::cerr << kHilfe;
    return FEHLER;
}
