#include "data/persdb.h"

#include <filesystem>
#include <vector>

#include "data/dateien.h"
#include "data/db.h"
#include "data/journal.h"
#include "data/katalog.h"
#include "data/pflege.h"
#include "data/reorganisation.h"
#include "data/schale.h"
#include "engine/common/pruefung.h"
#include "platform/plattform.h"

namespace db {

std::string ImportDeskriptor;

namespace {

constexpr std::size_t PERSON_BREITE = 8;

// Catalogue fields by number: PERSDBNR, NAME, PERSON, the constant "0", owner's name.
constexpr int F_NR = 1;
constexpr int F_NAME = 2;
constexpr int F_PERSON = 3;
constexpr int ANZAHL_FELDER = 5;

// The catalogue table with its four indexes, open for one operation.
struct KatalogOffen {
    explicit KatalogOffen(IndexOffen::Art art = IndexOffen::Normal)
        : tabelle(BLSKatalog().PersDBTabelle),
          nr(BLSKatalog().PersDBNrIndex, art),
          name(BLSKatalog().PersDBNameIndex, art),
          person(BLSKatalog().PersDBPersonIndex, art),
          namePerson(BLSKatalog().PersDBNamePersonIndex, art) {}
    TabelleOffen tabelle;
    IndexOffen nr;
    IndexOffen name;
    IndexOffen person;
    IndexOffen namePerson;
};

// NAME + PERSON as the index holds it (OEM): the name padded to its field width, then the diary name.
std::string namePersonSchluessel(const IndexOffen& index, const std::string& name,
                                 const std::string& person) {
    const auto laenge = static_cast<std::size_t>(index.form().laenge);
    const std::size_t breite = laenge > PERSON_BREITE ? laenge - PERSON_BREITE : 0;
    return ZuOEM(Auffuellen(Trimmen(name), breite)) + person;
}

long findeNamePerson(const KatalogOffen& k, const std::string& name) {
    return SucheGenau(k.namePerson.h(),
                      ZuANSI(namePersonSchluessel(k.namePerson, name, AktuelleDatenbank())));
}

std::string feld(const KatalogOffen& k, const std::string& roh, int nr) {
    return RechtsTrimmen(DatenFeld_Lesen(k.tabelle.h(), nr, "", roh));
}

// Copies the six files of every area from `quelle(letter, area)` to the new database's names.
template <class Quelle>
void kopiereBereiche(const std::string& nr5, Quelle&& quelle) {
    for (int a = 1; a <= AnzahlBereiche; ++a) {
        const std::string aa = MitNullen(a, 2);
        for (const PersDBDatei& d : PERSDB_DATEIEN)
            KopiereDatei(quelle(d.buchstabe, aa, d.endung), DatenPfad(nr5 + d.buchstabe + aa + d.endung));
    }
}

void legeLeereBereicheAn(const Katalog& k) {
    for (int a = 1; a <= AnzahlBereiche; ++a) {
        const Bereichspfade& b = k.Bereich[static_cast<std::size_t>(a)];
        ErstelleTabelle(b.Tabelle, {"CHARACTER(7,INDEX)", "CHARACTER(2,GRUPPE)", "CHARACTER(60,NAMEN)",
                                    "CHARACTER(2,BLSINDEX)"});
        ErstelleTabelle(b.GruppenTabelle,
                        {"CHARACTER(2,HAUPTGRU)", "CHARACTER(35,UNTERGRU)", "CHARACTER(20,SUCHSCHL)"});
        ErstelleIndex(b.NamenIndex, "NAMEN", 60, false);
        ErstelleIndex(b.GruppenIndex, "GRUPPE", 2, false);
        ErstelleIndex(b.SchluesselIndex, "INDEX", 7, true);
        ErstelleIndex(b.GruppenTabellenIndex, "HAUPTGRU", 2, false);
    }
}

struct ImportQuelle {
    std::string verzeichnis;  // the descriptor's directory, ending with "/"
    std::string nr5;
};

std::string PersDBDateiname(const std::string& nr5, char buchstabe, const std::string& aa, const char* endung) {
    return nr5 + buchstabe + aa + endung;
}

// The same directory, however written: "." and "..", links and a trailing separator do not count.
bool GleichesVerzeichnis(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code e1, e2;
    const fs::path pa = fs::weakly_canonical(fs::path(a) / "", e1);
    const fs::path pb = fs::weakly_canonical(fs::path(b) / "", e2);
    return !e1 && !e2 && pa == pb;
}

std::string Verzeichnis(const std::string& pfad) {
    const std::string v = std::filesystem::path(pfad).parent_path().string();
    return v.empty() ? "./" : v + "/";
}

// Names of the sixty files of database `nr5` that are missing or do not pass the integrity check in
// `verzeichnis`; the first one found (empty: all sound).
std::string ErsteFehlerhafteDatei(const std::string& verzeichnis, const std::string& nr5) {
    for (int a = 1; a <= AnzahlBereiche; ++a) {
        const std::string aa = MitNullen(a, 2);
        for (const PersDBDatei& d : PERSDB_DATEIEN) {
            const std::string n = PersDBDateiname(nr5, d.buchstabe, aa, d.endung);
            if (!DateiVorhanden(verzeichnis + n)) return n;
        }
        auto pfad = [&](char b, const char* ext) { return verzeichnis + PersDBDateiname(nr5, b, aa, ext); };
        if (!dbf_engine::DB_Pruefen({pfad('d', ".DBF"),
                                     {{pfad('n', ".NDX"), "NAMEN"},
                                      {pfad('g', ".NDX"), "GRUPPE"},
                                      {pfad('i', ".NDX"), "INDEX"}},
                                     {}})
                 .empty())
            return PersDBDateiname(nr5, 'd', aa, ".DBF");
        if (!dbf_engine::DB_Pruefen({pfad('b', ".DBF"), {{pfad('r', ".NDX"), "HAUPTGRU"}}, {}}).empty())
            return PersDBDateiname(nr5, 'b', aa, ".DBF");
    }
    return "";
}

// The descriptor comes from outside: its number must be five digits and its directory the one it lies
// in (the files are read from there and nowhere else), and the sixty files must be there and sound.
bool leseImportQuelle(ImportQuelle& q) {
    const std::string datei = ImportDeskriptor;
    q.nr5 = Trimmen(schale::StripNull(schale::ReadProfileString("Export", "PersDBNr", "", datei)));
    const std::string pfad = Trimmen(schale::StripNull(schale::ReadProfileString("Export", "Pfad", "", datei)));
    if (!NurZiffern(q.nr5, 5) || pfad.empty()) {
        schale::ShowErrorMessage(48, 62);
        return false;
    }
    q.verzeichnis = Verzeichnis(datei);
    if (!GleichesVerzeichnis(pfad, q.verzeichnis)) {
        schale::MsgBox("Die Import-Datei nennt ein anderes Verzeichnis (" + pfad +
                           ") als das, in dem sie liegt.\nBitte wählen Sie die Import-Datei in dem "
                           "Verzeichnis, in das die persönliche Datenbank exportiert wurde.",
                       48);
        return false;
    }
    const std::string fehlt = ErsteFehlerhafteDatei(q.verzeichnis, q.nr5);
    if (!fehlt.empty()) {
        schale::MsgBox("Die Datei " + fehlt + " der exportierten persönlichen Datenbank fehlt im Verzeichnis " +
                           q.verzeichnis + " oder ist beschädigt.\nDie Datenbank wird nicht importiert.",
                       48);
        return false;
    }
    return true;
}

void registriere(long nr, const std::string& person, const std::string& name,
                 const std::optional<std::string>& besitzer = std::nullopt) {
    const std::string inhaber = besitzer.value_or(schale::Nachname() + " " + schale::Vorname());
    KatalogOffen k;
    const std::string nr5 = MitNullen(nr, 5);
    std::vector<std::string> werte(ANZAHL_FELDER + 1);
    werte[F_NR] = nr5;
    werte[F_NAME] = ZuOEM(name);
    werte[F_PERSON] = person;
    werte[4] = "0";
    werte[5] = ZuOEM(inhaber);
    const long satz = SchreibeDS_Vektor(k.tabelle.h(), ANZAHL_FELDER, werte, 0);
    SchluesselEinfuegen(k.nr, nr5, satz);
    SchluesselEinfuegen(k.name, ZuOEM(name), satz);
    SchluesselEinfuegen(k.person, person, satz);
    SchluesselEinfuegen(k.namePerson, namePersonSchluessel(k.namePerson, name, person), satz);
}

}  // namespace

long FreiePersDBNr() {
    return Datenroutine("FreiePersDBNr", "", 0L, [] {
        IndexOffen nr(BLSKatalog().PersDBNrIndex);
        // The template's number is never free, whatever the index says: a catalogue whose index lost
        // its key would otherwise have the template copied onto itself.
        for (long n = VorlagePersDB + 1; n <= MaxPersDBNr; ++n)
            if (SucheGenau(nr.h(), MitNullen(n, 5)) == 0) return n;
        return 0L;
    });
}

int add_persdb(long nr, const std::string& person, const std::string& name, int modus,
               const std::optional<std::string>& inhaber) {
    const std::string nr5 = MitNullen(nr, 5);
    // A number outside 1..99999 or a diary name that is not eight digits would register a row no
    // file set belongs to (or name files elsewhere): refused before anything is created.
    // The template 00001 is the source of every new database and never becomes one itself.
    if (nr <= VorlagePersDB || nr > MaxPersDBNr || !NurZiffern(person, 8)) {
        schale::LogFile("DB", "add_persdb", nr5 + " " + person, schale::AlreadyReported);
        schale::ShowErrorMessage(48, 5);
        return schale::AlreadyReported;
    }
    ImportQuelle quelle;
    if (modus == PERSDB_IMPORT) {
        if (!leseImportQuelle(quelle)) return schale::AlreadyReported;
    } else if (!InitPersDBNamen(nr, PersKatalog())) {
        return schale::AlreadyReported;
    }
    try {
        if (modus == PERSDB_LEER) {
            legeLeereBereicheAn(PersKatalog());
        } else if (modus == PERSDB_IMPORT) {
            // The sixty files and the registration land together or not at all.
            if (!NahrungWiederherstellen()) return schale::AlreadyReported;
            const bool ok = MitJournal(BLSPfad(NAHRUNG_JOURNAL), [&](Journal& j) {
                for (int a = 1; a <= AnzahlBereiche; ++a)
                    for (const PersDBDatei& d : PERSDB_DATEIEN)
                        j.datei(DatenPfad(PersDBDateiname(nr5, d.buchstabe, MitNullen(a, 2), d.endung)));
                const Katalog& k = BLSKatalog();
                for (const std::string* d : {&k.PersDBTabelle, &k.PersDBNrIndex, &k.PersDBNameIndex,
                                             &k.PersDBPersonIndex, &k.PersDBNamePersonIndex})
                    j.datei(*d);
                j.beginnen();
                kopiereBereiche(nr5, [&](char b, const std::string& aa, const char* ext) {
                    return quelle.verzeichnis + PersDBDateiname(quelle.nr5, b, aa, ext);
                });
                registriere(nr, person, name, inhaber);
                return true;
            });
            // The person keeps working with the database selected; only choosing one changes it.
            return ok ? 0 : schale::AlreadyReported;
        } else {
            kopiereBereiche(nr5, [](char b, const std::string& aa, const char* ext) {
                return DatenPfad(MitNullen(VorlagePersDB, 5) + b + aa + ext);
            });
        }
    } catch (const schale::Laufzeitfehler& f) {
        if (f.nummer() == schale::FEHLER_DATENTRAEGER_VOLL) {
            schale::ShowErrorMessage(48, 15);
            if (modus == PERSDB_IMPORT) return f.nummer();
            try {
                LoescheDateien(Programmpfad() + "/" + DATEN_VERZEICHNIS, nr5 + "*.*");
            } catch (const schale::Laufzeitfehler&) {
            }
            return f.nummer();
        }
        if (f.nummer() != schale::AlreadyReported) schale::LogFile("DB", "add_persdb", nr5, f.nummer());
        schale::ShowErrorMessage(48, 5);
        return f.nummer();
    }
    const int ergebnis = Datenroutine("add_persdb", name, schale::AlreadyReported, [&] {
        registriere(nr, person, name, inhaber);
        return 0;
    });
    if (ergebnis == 0 && modus != PERSDB_LEER) AktuellePersDB = name;
    return ergebnis;
}

long PersDBNummer(const std::string& name) {
    return Datenroutine("PersDBNummer", name, 0L, [&] {
        KatalogOffen k;
        const long satz = findeNamePerson(k, name);
        if (satz == 0) return 0L;
        const std::string roh = LeseDS(k.tabelle.h(), satz);
        if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
        return ZahlWert(feld(k, roh, F_NR));
    });
}

bool persdb_exist(const std::string& name) {
    const bool da = Datenroutine("persdb_exist", name, false, [&] {
        KatalogOffen k;
        return findeNamePerson(k, name) != 0;
    });
    if (da) schale::AskMessage(37, 48, "");
    return da;
}

long persdb_nr_zu_name(const std::string& name) {
    return Datenroutine("persdb_nr_zu_name", name, 0L, [&] {
        KatalogOffen k;
        const long satz = findeNamePerson(k, name);
        if (satz == 0) {
            schale::ShowErrorMessage(48, 61);
            return 0L;
        }
        const std::string roh = LeseDS(k.tabelle.h(), satz);
        if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
        return ZahlWert(DatenFeld_Lesen(k.tabelle.h(), 0, "PERSDBNR", roh));
    });
}

std::string persdb_name_zu_nr(long nr) {
    return Datenroutine("persdb_name_zu_nr", std::to_string(nr), std::string(), [&] {
        KatalogOffen k;
        const long satz = SucheGenau(k.nr.h(), MitNullen(nr, 5));
        if (satz == 0) {
            schale::ShowErrorMessage(48, 61);
            return std::string();
        }
        const std::string roh = LeseDS(k.tabelle.h(), satz);
        if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
        return ZuANSI(RechtsTrimmen(DatenFeld_Lesen(k.tabelle.h(), F_NAME, "", roh)));
    });
}

bool persdb_change_name(const std::string& neu, const std::string& alt) {
    const long vorhanden = Datenroutine("persdb_change_name", alt, -1L, [&] {
        KatalogOffen k;
        return findeNamePerson(k, alt);
    });
    if (vorhanden <= 0) {
        if (vorhanden == 0) schale::ShowErrorMessage(48, 61);
        return false;
    }
    if (persdb_exist(neu)) return false;
    return Datenroutine("persdb_change_name", alt, false, [&] {
        KatalogOffen k;
        const long satz = findeNamePerson(k, alt);
        std::string roh = LeseDS(k.tabelle.h(), satz);
        if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
        const std::string person = feld(k, roh, F_PERSON);
        Schreibe_Feld(k.tabelle.h(), F_NAME, "", ZuOEM(neu), roh);
        SchreibeDS(k.tabelle.h(), satz, roh);
        SchluesselLoeschen(k.namePerson, namePersonSchluessel(k.namePerson, alt, person), satz);
        SchluesselEinfuegen(k.namePerson, namePersonSchluessel(k.namePerson, neu, person), satz);
        SchluesselLoeschen(k.name, ZuOEM(alt), satz);
        SchluesselEinfuegen(k.name, ZuOEM(neu), satz);
        return true;
    });
}

void EntfernePersDBZeile(long satz) {
    KatalogOffen k;
    std::string roh = LeseDS(k.tabelle.h(), satz);
    if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
    if (roh.empty() || roh[0] == '*') return;
    const std::string nr5 = feld(k, roh, F_NR);
    const std::string name = ZuANSI(feld(k, roh, F_NAME));
    const std::string person = feld(k, roh, F_PERSON);
    roh[0] = '*';
    SchreibeDS(k.tabelle.h(), satz, roh);
    SchluesselLoeschen(k.nr, nr5, satz);
    SchluesselLoeschen(k.name, ZuOEM(name), satz);
    SchluesselLoeschen(k.person, person, satz);
    SchluesselLoeschen(k.namePerson, namePersonSchluessel(k.namePerson, name, person), satz);
}

void EntfernePersDB(long nr) {
    if (nr <= VorlagePersDB || nr > MaxPersDBNr) return;
    const std::string nr5 = MitNullen(nr, 5);
    // A registration cut short may have written the row without all of its keys: the rows are
    // looked through, not the number index.
    std::vector<long> saetze;
    {
        KatalogOffen k;
        for (long satz = 1, n = AnzahlDS(k.tabelle.h()); satz <= n; ++satz) {
            const std::string roh = LeseDS(k.tabelle.h(), satz);
            if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
            if (roh[0] != '*' && feld(k, roh, F_NR) == nr5) saetze.push_back(satz);
        }
    }
    for (long satz : saetze) EntfernePersDBZeile(satz);
    LoescheDateien(Programmpfad() + "/" + DATEN_VERZEICHNIS, nr5 + "*.*");
}

bool persdb_delete(const std::string& name) {
    return Datenroutine("persdb_delete", name, false, [&] {
        long satz = 0;
        {
            KatalogOffen k;
            satz = findeNamePerson(k, name);
        }
        if (satz == 0) {
            schale::ShowErrorMessage(48, 61);
            return false;
        }
        EntfernePersDBZeile(satz);
        return true;
    });
}

bool ImportPersDB(const std::string& name) {
    const long vorhanden = Datenroutine("ImportPersDB", name, -1L, [&] {
        KatalogOffen k;
        return findeNamePerson(k, name);
    });
    if (vorhanden != 0) {
        if (vorhanden > 0) schale::AskMessage(37, 48, "");
        return false;
    }
    const long nr = FreiePersDBNr();
    if (nr == 0) return false;
    return add_persdb(nr, AktuelleDatenbank(), name, PERSDB_IMPORT) == 0;
}

bool ExportPersDB(const std::string& name, const std::string& deskriptor) {
    const long nr = persdb_nr_zu_name(name);
    if (nr == 0) return false;
    const std::string nr5 = MitNullen(nr, 5);
    const std::string verzeichnis = Verzeichnis(deskriptor);
    if (GleichesVerzeichnis(verzeichnis, Programmpfad() + "/" + DATEN_VERZEICHNIS)) {
        schale::MsgBox("In das Datenverzeichnis des Programms kann nicht exportiert werden.\nBitte wählen "
                       "Sie ein anderes Verzeichnis.",
                       48);
        return false;
    }
    // What this export wrote, removed again when it fails: a half export must not be imported.
    std::vector<std::string> geschrieben;
    try {
        SchreibeTextdatei(deskriptor, {"[Export]", "Name=" + name, "PersDBNr=" + nr5, "Pfad=" + verzeichnis});
        geschrieben.push_back(deskriptor);
        for (int a = 1; a <= AnzahlBereiche; ++a)
            for (const PersDBDatei& d : PERSDB_DATEIEN) {
                const std::string n = PersDBDateiname(nr5, d.buchstabe, MitNullen(a, 2), d.endung);
                KopiereDatei(DatenPfad(n), verzeichnis + n);
                geschrieben.push_back(verzeichnis + n);
            }
        return true;
    } catch (const schale::Laufzeitfehler& f) {
        for (const std::string& d : geschrieben) {
            try {
                LoescheDatei(d);
            } catch (const schale::Laufzeitfehler&) {
            }
        }
        if (f.nummer() == schale::FEHLER_DATENTRAEGER_VOLL) {
            schale::ShowErrorMessage(48, 15);
        } else {
            MeldeFehlschlag("ExportPersDB", name, f.nummer());
        }
        return false;
    }
}

bool ReorgPersDBKatalog() {
    return Datenroutine("ReorgPersDBKatalog", "", false, [] {
        const Katalog& k = BLSKatalog();
        Kompaktieren(BLSPfad(NAHRUNG_JOURNAL), k.PersDBTabelle,
                     {k.PersDBNrIndex, k.PersDBNamePersonIndex, k.PersDBNameIndex, k.PersDBPersonIndex});
        return true;
    });
}

void ListePersDB(platform::Maske&, platform::Liste& liste) {
    Datenroutine("ListePersDB", AktuelleDatenbank(), false, [&] {
        TabelleOffen tabelle(BLSKatalog().PersDBTabelle);
        IndexOffen person(BLSKatalog().PersDBPersonIndex);
        std::string s = AktuelleDatenbank();
        long satz = Su_Schluessel(person.h(), s);
        while (satz != 0 && Trimmen(s) == AktuelleDatenbank()) {
            const std::string roh = LeseDS(tabelle.h(), satz);
            if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
            if (roh[0] != '*')
                liste.hinzufuegen(ZuANSI(RechtsTrimmen(DatenFeld_Lesen(tabelle.h(), 0, "NAME", roh))),
                                  static_cast<std::int32_t>(satz));
            satz = Su_Schluessel_Weiter(person.h(), s);
        }
        return true;
    });
}

void RegistrierePersDB(long nr, const std::string& person, const std::string& name, const std::string& inhaber) {
    registriere(nr, person, name, inhaber);
}

std::vector<std::pair<std::string, std::string>> PersDBsDerPerson(const std::string& person) {
    std::vector<std::pair<std::string, std::string>> liste;
    KatalogOffen k;
    std::string s = person;
    for (long satz = Su_Schluessel(k.person.h(), s); satz != 0 && Trimmen(s) == person;
         satz = Su_Schluessel_Weiter(k.person.h(), s)) {
        const std::string roh = LeseDS(k.tabelle.h(), satz);
        if (LeseStatus != 0) throw schale::Laufzeitfehler(schale::AlreadyReported);
        const std::string nr5 = feld(k, roh, F_NR);
        if (roh[0] != '*' && NurZiffern(nr5, 5) && feld(k, roh, F_PERSON) == person)
            liste.emplace_back(nr5, ZuANSI(feld(k, roh, F_NAME)));
    }
    return liste;
}

}  // namespace db
