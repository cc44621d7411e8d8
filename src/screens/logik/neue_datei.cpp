#include "screens/logik/neue_datei.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "data/tagebuch.h"
#include "screens/logik/eingabe.h"
#include "shell/fehler.h"
#include "shell/profil.h"

namespace logik {
namespace {

std::string klein(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string mitNullen(long n, int stellen) {
    char puffer[24];
    std::snprintf(puffer, sizeof puffer, "%0*ld", stellen, n);
    return puffer;
}

}  // namespace

std::string Tagebuchname(int zaehler) { return mitNullen(zaehler, 8); }

std::string VorhandenerTagebuchname(const std::string& fodPfad) {
    std::string wert;
    if (shell::ReadProfileString("Datenbank", "Datenbank", "", wert, fodPfad) == 0) return {};
    wert = shell::StripNull(wert);
    return wert.size() > 1 ? wert.substr(1) : std::string{};
}

std::vector<std::string> NeueDatendateiZeilen(const Personenwerte& p, const std::string& tagebuchName,
                                              const std::string& persDbNr, const platform::Datum& heute) {
    const std::string ab = db::DatumText(db::Tageszahl(heute) - 30);
    const long nr = db::Zahlwert(persDbNr) > 0 ? static_cast<long>(db::Zahlwert(persDbNr)) : 0;
    return {
        "[******]",
        " ",
        "[Personendaten]",
        "Vorname=" + p.Vorname,
        "Nachname=" + p.Nachname,
        "Geburtsdatum=" + p.Geburtsdatum,
        "Gewicht=" + GewichtProfiltext(p.Gewicht),
        "Größe=" + std::to_string(p.Groesse),
        "Geschlecht=" + p.Geschlecht,
        "Körperliche Arbeit=" + p.Arbeit,
        " ",
        "[Gewicht]",
        "Zeitraum= 1",
        " ",
        "[Sollwerte]",
        "Automatik= 0",
        " ",
        "[Auswertungszeitraum]",
        "Ab= " + ab,
        "Bis=heute",
        " ",
        "[Inhaltsstoffsuche]",
        "MaxAnzahl=50",
        " ",
        "[Standard-Legende]",
        " ",
        "[Modus]",
        "Modus = Fortgeschritten",
        " ",
        "[Datenbank]",
        "Datenbank=\"D" + tagebuchName + "\"",
        "GeloeschteSaetze = 0",
        "PersDB = " + mitNullen(nr, 5),
        " ",
        "[Kombination]",
        "InDatei=0",
        "Datei=",
        "Pfad=",
        " ",
        "[******]",
    };
}

void DatendateiSchreiben(const std::string& pfad, const std::vector<std::string>& zeilen) {
    {
        std::ofstream aus(pfad, std::ios::binary | std::ios::trunc);
        for (const auto& z : zeilen) aus << z << "\r\n";
        aus.flush();
        if (aus) return;
    }
    const int nummer = errno == ENOSPC ? 61 : 75;
    std::error_code ec;
    std::filesystem::remove(pfad, ec);
    throw shell::Laufzeitfehler(nummer, pfad);
}

int TagebuchdateienLoeschen(const std::string& datenVerzeichnis, const std::string& tagebuchName,
                            const std::string& persDbNr) {
    if (tagebuchName.empty()) return 0;
    const std::string tagebuch = klein(tagebuchName) + ".";
    const std::string tag = "1" + klein(tagebuchName.substr(1)) + ".";
    // The template database "00001" is shared by every data file and never goes with one of them.
    const std::string pers = db::Zahlwert(persDbNr) > 1 ? klein(persDbNr) : std::string{};
    std::error_code ec;
    int geloescht = 0;
    std::vector<std::filesystem::path> weg;
    for (const auto& e : std::filesystem::directory_iterator(datenVerzeichnis, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string name = klein(e.path().filename().string());
        if (name.rfind(tagebuch, 0) == 0 || name.rfind(tag, 0) == 0 || (!pers.empty() && name.rfind(pers, 0) == 0))
            weg.push_back(e.path());
    }
    for (const auto& p : weg)
        if (std::filesystem::remove(p, ec)) ++geloescht;
    return geloescht;
}

}  // namespace logik
