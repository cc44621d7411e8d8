#include "data/datendatei.h"

#include <chrono>
#include <cstdio>

#include "data/dateien.h"
#include "data/db.h"
#include "data/katalog.h"
#include "data/persdb.h"
#include "data/reorganisation.h"
#include "data/schale.h"

namespace db {

namespace {

const std::vector<std::string> TAGEBUCH_FELDER = {"NUMERIC(5,DATUM)",  "CHARACTER(1,MAHLZEIT)",
                                                  "NUMERIC(2,INDEX1)", "CHARACTER(7,INDEX2)",
                                                  "NUMERIC(2,MENGE)",  "NUMERIC(7,M_EINHEIT)"};

const std::vector<std::string>& tagesFelder() {
    static const std::vector<std::string> felder = [] {
        std::vector<std::string> f = {"NUMERIC(5,DATUM)", "NUMERIC(5,GEWICHT,1)", "MEMO(BEMERKUNG)",
                                      "NUMERIC(5,KALORIEN)", "NUMERIC(6,PROTEIN,2)"};
        for (const char* x :
             {"FETT",   "KOHLE",    "WASSER", "CHOLEST", "BALLAST", "FP",   "CALCIUM", "MAGNES", "NATRIUM",
              "KALIUM", "PHOSPHOR", "EISEN",  "FLUOR",   "JOD",     "ZINK", "SELEN",   "KUPFER", "MANGAN",
              "CHROM",  "MOLY",     "VITA",   "VITD",    "VITE",    "VITK", "VITB1",   "VITB2",  "NIACIN",
              "VITB6",  "FOLS",     "PANTOT", "BIOTIN",  "VITB12",  "VITC", "BROTEIN", "PURIN"})
            f.push_back(std::string("NUMERIC(7,") + x + ",2)");
        return f;
    }();
    return felder;
}

constexpr int DATUM_SCHLUESSEL = 5;

std::string daten() { return Programmpfad() + "/" + DATEN_VERZEICHNIS; }

std::string tagebuchTag(const std::string& name) { return "\"D" + name + "\""; }

// The diary name held by a data file ("Datenbank" without its first character), "" when the value
// is not eight digits: such a value must never become part of a path.
std::string tagebuchNameAus(const std::string& datendatei) {
    const std::string wert =
        schale::StripNull(schale::ReadProfileString("Datenbank", "Datenbank", "", datendatei));
    const std::string name = wert.size() >= 9 ? wert.substr(1, 8) : "";
    return NurZiffern(name, 8) ? name : "";
}

// Removes the diary and day files of a diary name.
void loescheTagebuchDateien(const std::string& name) {
    LoescheDateien(daten(), name + ".*");
    LoescheDateien(daten(), TagesName(name) + ".*");
}

std::string datum(const platform::Datum& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.tag, d.monat, d.jahr);
    return text;
}

platform::Datum minusTage(const platform::Datum& d, int tage) {
    using namespace std::chrono;
    const year_month_day ymd{
        sys_days{year{d.jahr} / month{static_cast<unsigned>(d.monat)} / day{static_cast<unsigned>(d.tag)}} -
        days{tage}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string dateiname(const std::string& pfad) {
    const auto p = pfad.find_last_of("/\\");
    return p == std::string::npos ? pfad : pfad.substr(p + 1);
}

}  // namespace

std::vector<std::string> DatendateiZeilen(const Personendaten& p, const std::string& tagebuchName,
                                          long persDB, const platform::Datum& heute) {
    return {"[******]",
            " ",
            "[Personendaten]",
            "Vorname=" + p.Vorname,
            "Nachname=" + p.Nachname,
            "Geburtsdatum=" + p.Geburtsdatum,
            "Gewicht=" + p.Gewicht,
            "Größe=" + p.Groesse,
            "Geschlecht=" + p.Geschlecht,
            "Körperliche Arbeit=" + p.KoerperlicheArbeit,
            " ",
            "[Gewicht]",
            "Zeitraum= 1",
            " ",
            "[Sollwerte]",
            "Automatik= 0",
            " ",
            "[Auswertungszeitraum]",
            "Ab= " + datum(minusTage(heute, 30)),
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
            "Datenbank=" + tagebuchTag(tagebuchName),
            "GeloeschteSaetze = 0",
            "PersDB = " + MitNullen(persDB, 5),
            " ",
            "[Kombination]",
            "InDatei=0",
            "Datei=",
            "Pfad=",
            " ",
            "[******]"};
}

int DB_ERSTELLEN(const std::string& datendatei, long& persDB, long vorhandeneDB,
                 const std::optional<std::string>& inhaber) {
    platform::Sanduhr sanduhr;
    persDB = 0;
    try {
        if (!NurZiffern(AktuelleDatenbank(), 8)) throw schale::Laufzeitfehler(5, "AktuelleDatenbank");
        if (DateiVorhanden(DatenPfad(AktuelleDatenbank() + ".DBF"))) {
            std::string frei;
            for (int i = 1; i <= MaxDatendateien && frei.empty(); ++i)
                if (!DateiVorhanden(DatenPfad(MitNullen(i, 8) + ".DBF"))) frei = MitNullen(i, 8);
            if (frei.empty()) {
                schale::AskMessage(34, 64, "");
                return ERSTELLEN_ALLE_NAMEN_BELEGT;
            }
            AktuelleDatenbank() = frei;
            schale::WriteProfileString("Datenbank", "Datenbank", tagebuchTag(frei), datendatei);
        }
        const std::string tagebuch = DatenPfad(AktuelleDatenbank());
        const std::string tage = DatenPfad(TagesName(AktuelleDatenbank()));
        ErstelleTabelle(tagebuch + ".DBF", TAGEBUCH_FELDER);
        ErstelleIndex(tagebuch + ".NDX", "DATUM", DATUM_SCHLUESSEL, false);
        ErstelleTabelle(tage + ".DBF", tagesFelder());
        ErstelleIndex(tage + ".NDX", "DATUM", DATUM_SCHLUESSEL, false);
        ErstelleMemo(tage + ".DBT");
        if (vorhandeneDB != 0) {
            persDB = vorhandeneDB;
            if (!InitPersDBNamen(persDB, PersKatalog())) return ERSTELLEN_GEMELDET;
            AktuellePersDB = "Standard";
            return 0;
        }
        persDB = FreiePersDBNr();
        if (persDB == 0) return ERSTELLEN_GEMELDET;
        // add_persdb has shown its own messages, disk full included.
        if (add_persdb(persDB, AktuelleDatenbank(), "Standard", PERSDB_VORLAGE, inhaber) != 0)
            return ERSTELLEN_GEMELDET;
        return 0;
    } catch (const schale::Laufzeitfehler& f) {
        if (f.nummer() == schale::FEHLER_DATENTRAEGER_VOLL) return schale::FEHLER_DATENTRAEGER_VOLL;
        if (f.nummer() != schale::AlreadyReported) {
            schale::LogFile("DB", "DB_ERSTELLEN", f.kontext(), f.nummer());
            schale::ShowErrorMessage(48, 22);
        }
        return ERSTELLEN_GEMELDET;
    }
}

bool NeueDatendatei(platform::Maske& maske, const std::string& pfad, const Personendaten& person) {
    // Replacing a file another program has loaded would pull its diary from under it.
    if (schale::DatendateiAnderswoOffen(pfad)) return false;
    const std::string ini = schale::INI_DATEI;
    int anzahl = schale::ReadProfileInt("Datenbanken", "Anzahl", 1, ini);
    std::string name;
    bool ersetztesTagebuch = false;
    bool ok = Datenroutine("NeueDatendatei", pfad, false, [&] {
        // A file being replaced keeps the diary name recorded in it, and only that diary is removed.
        // Without one it is treated as a new file: a name "in use" may be another person's diary.
        if (DateiVorhanden(pfad)) name = tagebuchNameAus(pfad);
        ersetztesTagebuch = !name.empty();
        if (name.empty())
            name = MitNullen(anzahl++, 8);
        else
            loescheTagebuchDateien(name);
        return true;
    });
    if (!ok) return false;
    AktuelleDatenbank() = name;
    // A replaced file keeps its diary's personal databases: one "Standard" per person.
    const long vorhandeneDB = ersetztesTagebuch ? PersDBNummer("Standard") : 0;

    schale::ShowStatusText(maske, 17, "");
    long persDB = 0;
    int ergebnis = DB_ERSTELLEN(pfad, persDB, vorhandeneDB, person.Nachname + " " + person.Vorname);
    ok = ergebnis == 0 && Datenroutine("NeueDatendatei", pfad, false, [&] {
             try {
                 SchreibeTextdatei(pfad, DatendateiZeilen(person, AktuelleDatenbank(), persDB,
                                                          platform::plattform().uhr->heute()));
             } catch (const schale::Laufzeitfehler& f) {
                 if (f.nummer() != schale::FEHLER_DATENTRAEGER_VOLL) throw;
                 ergebnis = f.nummer();
                 return false;
             }
             return true;
         });
    schale::ShowStatusText(maske, 1, "");
    // With every name taken nothing was created, and the diary files of that name are someone else's.
    if (ergebnis == ERSTELLEN_ALLE_NAMEN_BELEGT) return false;
    if (!ok) {
        Datenroutine("NeueDatendatei", pfad, false, [&] {
            LoescheDatei(pfad);
            loescheTagebuchDateien(AktuelleDatenbank());
            // What this creation registered goes with it; a kept database of a replaced file stays.
            if (persDB != vorhandeneDB) EntfernePersDB(persDB);
            return true;
        });
        if (ergebnis == schale::FEHLER_DATENTRAEGER_VOLL) schale::ShowErrorMessage(48, 15);
        return false;
    }
    // The new file is the one loaded from now on.
    schale::DatendateiSperren(pfad);
    if (!schale::WriteProfileString("Datenbanken", "Anzahl", std::to_string(anzahl), ini) ||
        !schale::WriteProfileString("Aktuelle Datei", "Dateipfad", pfad, ini) ||
        !schale::WriteProfileString("Aktuelle Datei", "Datei", dateiname(pfad), ini)) {
        schale::ShowErrorMessage(48, 20);
    }
    return true;
}

bool LoeschePerson(const std::string& pfad) {
    int gelesen = 0;
    const std::string wert =
        schale::StripNull(schale::ReadProfileString("Datenbank", "Datenbank", "", pfad, &gelesen));
    if (gelesen == 0) {
        schale::ShowErrorMessage(48, 47);
        return false;
    }
    const std::string name = tagebuchNameAus(pfad);
    if (name.empty()) {
        schale::LogFile("DB", "LoeschePerson", wert, schale::AlreadyReported);
        schale::ShowErrorMessage(48, 60);
        return false;
    }
    if (schale::DatendateiAnderswoOffen(pfad)) return false;
    // The data file goes last: after a failure it is still there and names what is left to delete.
    return Datenroutine("LoeschePerson", pfad, false, [&] {
        // Marked first: whatever a failure leaves in the catalogue is compacted at the next start.
        if (!schale::WriteProfileString("Datenbanken", "PersReorg", "1", schale::INI_DATEI))
            schale::ShowErrorMessage(48, 20);
        loescheTagebuchDateien(name);
        // Rows first, then removal: removing keys invalidates the walk over the person index.
        std::vector<std::pair<long, std::string>> zeilen;
        {
            TabelleOffen tabelle(BLSKatalog().PersDBTabelle);
            IndexOffen person(BLSKatalog().PersDBPersonIndex);
            std::string s = name;
            for (long satz = Su_Schluessel(person.h(), s); satz != 0 && Trimmen(s) == name;
                 satz = Su_Schluessel_Weiter(person.h(), s)) {
                const std::string roh = LeseDS(tabelle.h(), satz);
                if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
                const std::string nr5 = RechtsTrimmen(DatenFeld_Lesen(tabelle.h(), 1, "", roh));
                // The template is never removed, and only a five-digit number may name files.
                if (roh[0] != '*' && NurZiffern(nr5, 5) && ZahlWert(nr5) != VorlagePersDB)
                    zeilen.emplace_back(satz, nr5);
            }
        }
        // Files before their row: a row left by a failure still names what a retry removes.
        for (const auto& [satz, nr5] : zeilen) {
            LoescheDateien(daten(), nr5 + "*.*");
            EntfernePersDBZeile(satz);
        }
        LoescheDatei(pfad);
        return true;
    });
}

}  // namespace db
