#include "nutrition/export_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "data/dateien.h"
#include "data/db.h"
#include "data/katalog.h"
#include "data/schale.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tabellen.h"
#include "shell/profil.h"
#include "shell/zustand.h"

namespace lib {

namespace {

constexpr const char* BOM = "\xEF\xBB\xBF";
constexpr std::size_t ZEILEN_JE_TAG = 10000;  // all rows of a day, not just what a screen can show

std::string Spaltenname(int n) {
    const auto& s = Katalog[static_cast<std::size_t>(n)];
    return std::string(s.name) + " [" + std::string(s.einheit) + "]";
}

std::string Zeile(const std::vector<std::string>& felder) {
    std::string z;
    for (std::size_t i = 0; i < felder.size(); ++i) {
        if (i > 0) z += ';';
        z += felder[i];
    }
    return z;
}

std::string Wochentag(std::int32_t tag) {
    // Day 0 (30 December 1899) was a Saturday; the table starts with Sunday.
    return std::string(shell::WOCHENTAGE[static_cast<std::size_t>(((tag % 7) + 13) % 7)]);
}

std::string Mahlzeitname(const std::string& buchstabe) {
    for (const auto m : shell::MAHLZEITEN)
        if (!buchstabe.empty() && m.substr(0, 1) == buchstabe) return std::string(m);
    return buchstabe;
}

int Mahlzeitfolge(const std::string& buchstabe) {
    for (std::size_t i = 0; i < shell::MAHLZEITEN.size(); ++i)
        if (!buchstabe.empty() && shell::MAHLZEITEN[i].substr(0, 1) == buchstabe) return static_cast<int>(i);
    return static_cast<int>(shell::MAHLZEITEN.size());
}

struct Eintrag {
    std::int32_t tag = 0;
    int folge = 0;
    long satz = 0;
    std::string mahlzeit, schluessel;
    int bereich = 0;
    double menge = 0, einheit = 0;
};

std::vector<Eintrag> LeseEintraege(std::int32_t von, std::int32_t bis) {
    const std::string name = db::AktuelleDatenbank();
    db::TabelleOffen t(db::DatenPfad(name + ".DBF"));
    db::IndexOffen i(db::DatenPfad(name + ".NDX"));
    std::vector<Eintrag> eintraege;
    for (std::int32_t tag = von; tag <= bis; ++tag) {
        std::vector<long> saetze;
        db::SaetzeDatum(i.h(), db::TagesSchluessel(tag), saetze, ZEILEN_JE_TAG);
        for (const long r : saetze) {
            const std::string roh = db::LeseDS(t.h(), r);
            if (db::LeseStatus != 0 || roh.empty()) throw shell::Laufzeitfehler(shell::AlreadyReported);
            if (roh[0] == '*') continue;
            auto feld = [&](const char* f) { return db::Trimmen(db::DatenFeld_Lesen(t.h(), 0, f, roh)); };
            Eintrag e;
            e.tag = tag;
            e.satz = r;
            e.mahlzeit = feld("MAHLZEIT");
            e.folge = Mahlzeitfolge(e.mahlzeit);
            e.bereich = static_cast<int>(db::ZahlWert(feld("INDEX1")));
            e.schluessel = feld("INDEX2");
            e.menge = db::Zahlwert(feld("MENGE"));
            e.einheit = db::Zahlwert(feld("M_EINHEIT"));
            eintraege.push_back(std::move(e));
        }
    }
    std::stable_sort(eintraege.begin(), eintraege.end(), [](const Eintrag& a, const Eintrag& b) {
        return std::tie(a.tag, a.folge, a.satz) < std::tie(b.tag, b.folge, b.satz);
    });
    return eintraege;
}

std::vector<std::string> Eintragskopf() {
    std::vector<std::string> k = {"Datum", "Wochentag", "Mahlzeit", "Nahrungsmittel", "Anzahl",
                                  "Gramm je Einheit", "Gramm", "Bereich", "Schlüssel"};
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) k.push_back(CsvText(Spaltenname(n)));
    return k;
}

std::vector<std::string> Tageskopf() {
    std::vector<std::string> k = {"Datum", "Wochentag", "Gewicht [kg]", "Bemerkung"};
    for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
        const auto& s = Katalog[static_cast<std::size_t>(n)];
        k.push_back(CsvText(Spaltenname(n)));
        k.push_back(CsvText("Sollwert " + Spaltenname(n)));
        k.push_back(CsvText(std::string(s.name) + " [%]"));
    }
    return k;
}

}  // namespace

std::string CsvText(const std::string& text) {
    std::string t = text;
    if (!t.empty() && (t[0] == '=' || t[0] == '+' || t[0] == '-' || t[0] == '@')) t.insert(0, 1, '\'');
    if (t.find_first_of(";\"\r\n") == std::string::npos) return t;
    std::string aus = "\"";
    for (const char c : t) {
        if (c == '"') aus += '"';
        aus += c;
    }
    return aus + "\"";
}

std::string CsvZahl(double wert, int dezimalen) {
    if (!std::isfinite(wert)) return {};
    char puffer[64];
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, dezimalen);
    std::string t(puffer, r.ptr);
    if (t.find('.') != std::string::npos) {
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    if (t == "-0") t = "0";
    if (const auto p = t.find('.'); p != std::string::npos) t[p] = ',';
    return t;
}

CsvDateien CsvNamen(const std::string& ziel) {
    std::string stamm = ziel;
    if (stamm.size() >= 4) {
        std::string endung = stamm.substr(stamm.size() - 4);
        std::transform(endung.begin(), endung.end(), endung.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (endung == ".csv") stamm.resize(stamm.size() - 4);
    }
    return {stamm + "_Eintraege.csv", stamm + "_Tage.csv"};
}

CsvExport TagebuchCsv(std::int32_t von, std::int32_t bis, const Stoffwerte& soll) {
    CsvExport aus;
    aus.eintraege.push_back(BOM + Zeile(Eintragskopf()));
    aus.tage.push_back(BOM + Zeile(Tageskopf()));

    {
        db::BLSNahrungsmittel speisen;
        for (const Eintrag& e : LeseEintraege(von, bis)) {
            const auto treffer = speisen.sucheNachSchluessel(e.bereich, e.schluessel);
            const bool da = treffer.status == db::NahrungsmittelSuche::Status::Gefunden;
            const double gramm = e.menge * e.einheit;
            std::vector<std::string> f = {
                db::DatumText(e.tag),
                Wochentag(e.tag),
                CsvText(Mahlzeitname(e.mahlzeit)),
                CsvText(da ? db::Trimmen(db::ZuANSI(treffer.satz.feld("NAMEN").value_or(""))) : ""),
                CsvZahl(e.menge, 0),
                CsvZahl(e.einheit, 2),
                CsvZahl(gramm, 2),
                CsvText(e.bereich >= 1 && e.bereich <= db::AnzahlBereiche
                            ? db::Bereichsname[static_cast<std::size_t>(e.bereich)]
                            : std::to_string(e.bereich)),
                CsvText(e.schluessel)};
            // A food that has gone keeps its line, with empty nutrients: the entry is still in the diary.
            const Stoffwerte werte = da ? Beitrag(treffer.satz, gramm) : Stoffwerte{};
            for (int n = 1; n <= ANZAHL_STOFFE; ++n)
                f.push_back(da ? CsvZahl(werte[static_cast<std::size_t>(n)], 3) : "");
            aus.eintraege.push_back(Zeile(f));
            ++aus.anzahlEintraege;
        }
    }

    const std::string tage = db::TagesName(db::AktuelleDatenbank());
    db::TabelleOffen t(db::DatenPfad(tage + ".DBF"));
    db::IndexOffen i(db::DatenPfad(tage + ".NDX"));
    for (std::int32_t tag = von; tag <= bis; ++tag) {
        const std::string schluessel = db::TagesSchluessel(tag);
        if (db::SucheGenau(i.h(), schluessel) == 0) continue;
        const auto summen = db::LeseTageswerte(tag);
        if (!summen) continue;
        const double gewicht = db::AbfrageGewicht(t.h(), i.h(), schluessel, 0);
        std::vector<std::string> f = {db::DatumText(tag), Wochentag(tag), gewicht > 0 ? CsvZahl(gewicht, 1) : "",
                                      CsvText(db::LeseBemerkungGewicht(tag).bemerkung)};
        for (int n = 1; n <= ANZAHL_STOFFE; ++n) {
            const double wert = (*summen)[static_cast<std::size_t>(n)];
            const double s = soll[static_cast<std::size_t>(n)];
            f.push_back(CsvZahl(wert, 2));
            f.push_back(CsvZahl(s, 2));
            f.push_back(s > 0 ? CsvZahl(wert / s * 100, 1) : "");
        }
        aus.tage.push_back(Zeile(f));
        ++aus.anzahlTage;
    }
    return aus;
}

bool ExportTagebuch(std::int32_t von, std::int32_t bis, const std::string& ziel, CsvExport* ergebnis) {
    platform::Sanduhr sanduhr;
    const std::string name = db::AktuelleDatenbank();
    const std::string tage = db::TagesName(name);
    if (!db::NurZiffern(name, 8) || !db::DateiVorhanden(db::DatenPfad(name + ".DBF")) ||
        !db::DateiVorhanden(db::DatenPfad(name + ".NDX")) || !db::DateiVorhanden(db::DatenPfad(tage + ".DBF")) ||
        !db::DateiVorhanden(db::DatenPfad(tage + ".NDX"))) {
        db::schale::ShowErrorMessage(16, 1);
        return false;
    }
    const CsvDateien dateien = CsvNamen(ziel);
    return db::Datenroutine("ExportTagebuch", ziel, false, [&] {
        db::TagebuchWiederherstellen();
        CsvExport csv = TagebuchCsv(von, bis, AktuelleSollwerte().Sollwert);
        try {
            db::SchreibeTextdatei(dateien.eintraege, csv.eintraege);
            db::SchreibeTextdatei(dateien.tage, csv.tage);
        } catch (const shell::Laufzeitfehler&) {
            // Both files or none: the dietitian must never get entries without their days.
            db::LoescheDatei(dateien.eintraege);
            db::LoescheDatei(dateien.tage);
            throw;
        }
        if (ergebnis) *ergebnis = std::move(csv);
        return true;
    });
}

int ExportTagebuchAusDatei(const std::string& datendatei, const std::string& von, const std::string& bis,
                           const std::string& ziel) {
    auto fehler = [](const std::string& text) {
        db::schale::MsgBox(text, 16);
        return 2;
    };
    const auto a = db::LeseDatum(von), b = db::LeseDatum(bis);
    if (!a || !b || *a > *b)
        return fehler("Der Zeitraum \"" + von + "\" bis \"" + bis +
                      "\" ist ungültig. Geben Sie zwei Daten TT.MM.JJJJ an, das erste nicht nach dem zweiten.");
    if (!db::DateiVorhanden(datendatei)) return fehler("Die Datei \"" + datendatei + "\" wurde nicht gefunden.");
    auto& g = shell::global();
    std::string programm;
    shell::ReadProfileString("Programmverzeichnis", "Programm", "", programm, g.ini());
    programm = shell::StripNull(programm);
    while (programm.size() > 1 && (programm.back() == '/' || programm.back() == '\\')) programm.pop_back();
    if (programm.empty())
        return fehler("Das Programmverzeichnis ist nicht eingetragen (vitanor.ini, [Programmverzeichnis] "
                      "Programm=).");
    g.Programmverzeichnis = programm;
    g.Dateipfad = datendatei;
    db::InitBLSKatalog();

    auto lies = [&](const char* abschnitt, const char* schluessel) {
        return db::schale::ReadProfileString(abschnitt, schluessel, "", datendatei);
    };
    const std::string tag = lies("Datenbank", "Datenbank");
    db::AktuelleDatenbank() = tag.size() == 9 ? tag.substr(1) : "";
    if (!db::NurZiffern(db::AktuelleDatenbank(), 8))
        return fehler("\"" + datendatei + "\" ist keine Vitanor-Datei (kein Tagebuch eingetragen).");
    g.person.Vorname = lies("Personendaten", "Vorname");
    g.person.Nachname = lies("Personendaten", "Nachname");
    g.person.Geburtsdatum = lies("Personendaten", "Geburtsdatum");
    g.person.Gewicht = db::Zahlwert(lies("Personendaten", "Gewicht"));
    g.person.Geschlecht = lies("Personendaten", "Geschlecht");
    g.person.KoerperlicheArbeit = lies("Personendaten", "Körperliche Arbeit");
    g.vorgaben.Kalorienautomatik = db::Zahlwert(lies("Sollwerte", "Automatik")) == 1;
    try {
        // The stored energy value stands for the automatic; a script never runs it.
        SollwerteLaden(false);
    } catch (const shell::Laufzeitfehler&) {
        return fehler("Die Sollwerte der Person konnten nicht berechnet werden.");
    }
    CsvExport csv;
    if (!ExportTagebuch(*a, *b, ziel, &csv)) return 2;
    return 0;
}

}  // namespace lib
