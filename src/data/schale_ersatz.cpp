// Stand-in for the shell's profile functions, catalogues and log until the shell provides them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "data/schale.h"
#include "platform/plattform.h"

namespace db::schale {

namespace fs = std::filesystem;

namespace {

std::string klein(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimmen(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

fs::path aufloesen(const std::string& datei) {
    if (datei.find('/') != std::string::npos) return datei;
    const char* dir = std::getenv("VITANOR_CONFIG_DIR");
    if (dir && *dir) return fs::path(dir) / datei;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return fs::path(xdg) / "vitanor" / datei;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".config" / "vitanor" / datei;
}

std::vector<std::string> zeilen(const fs::path& p) {
    std::vector<std::string> z;
    std::ifstream in(p, std::ios::binary);
    std::string zeile;
    while (std::getline(in, zeile)) {
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        z.push_back(zeile);
    }
    return z;
}

bool istAbschnitt(const std::string& zeile, std::string& name) {
    const std::string t = trimmen(zeile);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = klein(trimmen(t.substr(1, t.size() - 2)));
    return true;
}

const std::map<int, std::string> FEHLER = {
    {1, "Persönliche Daten sind nicht vorhanden!"},
    {5, "Es kann keine persönliche Datenbank erstellt werden !"},
    {12, "Nahrungsmittel wurde an mindestens einem Tag erfasst ! \nLöschen ist nicht möglich !"},
    {15, "Auf Ihrem Laufwerk ist nicht mehr genügend Platz um die Daten zu speichern.\nWiederholen Sie den "
         "Vorgang nachdem Sie auf dem Laufwerk Platz für neue Daten geschaffen haben."},
    {22, "Es ist ein unerwarteter Fehler aufgetreten.\nDer letzte Befehl konnte nicht korrekt ausgeführt werden!"},
    {27, "Fehler beim Lesen eines Datenfeldes!"},
    {29, "Fehler beim lesen eines Datensatzes!"},
    {34, "Fehler beim Öffnen der Indexdatei!"},
    {35, "Fehler beim Suchen!"},
    {47, "Fehler beim Lesen der Datei VITANOR.INI!\nDer letzte Befehl wurde nicht korrekt ausgeführt."},
    {48, "Fehler beim Öffnen der Datenbank!"},
    {49, "Der letzte Befehl konnte nicht korrekt ausgeführt werden!"},
    {54, "Fehler beim schließen der Datenbank/Indexdatei!"},
    {60, "Datei kann nicht gelöscht werden!"},
    {61, "Name der Persönlichen Datenbank ist nicht bekannt!"},
    {62, "Fehler beim Lesen der Import-Datei!"},
};

const std::map<int, std::string> FRAGEN = {
    {15, "Im Gericht «» ist ein selbsterfasstes Nahrungsmittel\nvorhanden! Soll das Gericht trotzdem übernommen "
         "werden ?"},
    {16, "Das zu löschende Nahrungsmittel ist in einem Gericht\n in der Kombination noch vorhanden! Es kann nicht "
         "gelöscht werden !"},
    {19, "Datensatz konnte nicht gefunden werden!"},
    {34, "Es können keine weiteren Dateien mehr angelegt werden.\nDie maximale Anzahl von Dateien wurde erreicht."},
    {37, "Persönliche Datenbank ist bereits vorhanden!"},
};

const std::map<int, std::string> STATUS = {{1, ""}, {17, "Datenbanken werden angelegt..."}};

}  // namespace

std::string StripNull(const std::string& text) {
    const auto p = text.find('\0');
    return p == std::string::npos ? text : text.substr(0, p);
}

std::string ReadProfileString(const std::string& abschnitt, const std::string& schluessel,
                              const std::string& vorgabe, const std::string& datei, int* gelesen) {
    std::string aktuell;
    std::string wert = vorgabe;
    const std::string a = klein(abschnitt), k = klein(trimmen(schluessel));
    for (const std::string& z : zeilen(aufloesen(datei))) {
        std::string name;
        if (istAbschnitt(z, name)) {
            aktuell = name;
            continue;
        }
        const auto gl = z.find('=');
        if (aktuell != a || gl == std::string::npos || klein(trimmen(z.substr(0, gl))) != k) continue;
        wert = trimmen(z.substr(gl + 1));
        if (wert.size() >= 2 && wert.front() == '"' && wert.back() == '"') wert = wert.substr(1, wert.size() - 2);
        break;
    }
    if (wert.size() > 254) wert.resize(254);
    if (gelesen) *gelesen = static_cast<int>(wert.size());
    return wert;
}

bool WriteProfileString(const std::string& abschnitt, const std::string& schluessel, const std::string& wert,
                        const std::string& datei) {
    const fs::path p = aufloesen(datei);
    std::vector<std::string> z = zeilen(p);
    const std::string a = klein(abschnitt), k = klein(trimmen(schluessel));
    std::string aktuell;
    std::size_t abschnittEnde = std::string::npos;
    bool geschrieben = false;
    for (std::size_t i = 0; i < z.size() && !geschrieben; ++i) {
        std::string name;
        if (istAbschnitt(z[i], name)) {
            if (aktuell == a) break;
            aktuell = name;
            if (aktuell == a) abschnittEnde = i + 1;
            continue;
        }
        if (aktuell != a) continue;
        if (!trimmen(z[i]).empty()) abschnittEnde = i + 1;
        const auto gl = z[i].find('=');
        if (gl != std::string::npos && klein(trimmen(z[i].substr(0, gl))) == k) {
            z[i] = schluessel + "=" + wert;
            geschrieben = true;
        }
    }
    if (!geschrieben) {
        if (abschnittEnde == std::string::npos) {
            z.push_back("[" + abschnitt + "]");
            z.push_back(schluessel + "=" + wert);
        } else {
            z.insert(z.begin() + static_cast<long>(abschnittEnde), schluessel + "=" + wert);
        }
    }
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const auto& zeile : z) out << zeile << "\r\n";
    return static_cast<bool>(out.flush());
}

int ReadProfileInt(const std::string& abschnitt, const std::string& schluessel, int vorgabe,
                   const std::string& datei) {
    int n = 0;
    const std::string w = ReadProfileString(abschnitt, schluessel, "", datei, &n);
    if (n == 0) return vorgabe;
    return std::atoi(w.c_str());
}

int MsgBox(const std::string& text, int flags) {
    return platform::plattform().meldung->zeigen(text, "Vitanor", flags);
}

int ShowErrorMessage(int flags, int nummer) {
    const auto it = FEHLER.find(nummer);
    return MsgBox(it == FEHLER.end() ? "Fehler " + std::to_string(nummer) : it->second, flags);
}

int AskMessage(int nummer, int flags, const std::string& extra) {
    auto it = FRAGEN.find(nummer);
    std::string text = it == FRAGEN.end() ? "Frage " + std::to_string(nummer) : it->second;
    if (const auto p = text.find("«»"); p != std::string::npos) text.replace(p, 4, extra);
    return MsgBox(text, flags);
}

void ShowStatusText(platform::Maske& maske, int nummer, const std::string& extra) {
    const auto it = STATUS.find(nummer);
    maske.statuszeile((it == STATUS.end() ? "" : it->second) + extra);
}

void LogFile(const std::string& modul, const std::string& prozedur, const std::string& parameter, int status) {
    std::ostringstream z;
    z << "Modul: " << modul << " Prozedur: " << prozedur << " Parameter: " << parameter << " Status: " << status;
    zustand().protokoll.push_back(z.str());
}

SchalenZustand& zustand() {
    static SchalenZustand z;
    return z;
}

bool ReorgAutomatisch() { return zustand().reorg; }
std::string AktuelleDateiPfad() { return zustand().aktuelleDatei; }
std::string Vorname() { return zustand().vorname; }
std::string Nachname() { return zustand().nachname; }

}  // namespace db::schale
