// The helpers are the only place of the data layer that calls the engine's table, index and memo
// operations.
#include "data/db.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "data/katalog.h"
#include "data/schale.h"
#include "engine/dbf_engine.h"
#include "platform/plattform.h"

namespace db {

namespace e = dbf_engine;

namespace {

// Open modes for the DBF_, NDX_ and DBT_ calls below. The Erstelle functions use
// NEU_UEBERSCHREIBEN, so a file already at that path is replaced.
constexpr int OEFFNEN = 0;
constexpr int NEU_UEBERSCHREIBEN = 2;
constexpr int NDX_LEEREN = 3;

// Directions that suche hands to NDX_Positionieren. SUCHE_WEITER relies on the position an earlier
// search left in the same index handle.
constexpr int SUCHE_ERSTER = -2;
constexpr int SUCHE = 0;
constexpr int SUCHE_WEITER = 1;
constexpr int SUCHE_LETZTER = 2;

void melde(const char* operation, const std::string& kontext, int code) {
    schale::LogFile("DB", operation, kontext, code);
}

// The failure has already been logged by the caller. This number tells the catching code, such as
// DB_ERSTELLEN and MeldeFehlschlag, not to log it a second time.
[[noreturn]] void bereitsGemeldet() { throw schale::Laufzeitfehler(schale::AlreadyReported); }

// Engine text of a code as a message box, then 220.
[[noreturn]] void engineMeldungUndAbbruch(const char* operation, const std::string& kontext, int code) {
    melde(operation, kontext, code);
    schale::MsgBox(e::fehlerText(code), 48);
    bereitsGemeldet();
}

// Shared core of the four Su_ searches. The engine works on a copy, so schluessel changes only on
// a hit and then holds the key found, which callers compare with the one they wanted. The result
// is the record number, or 0 when there is none.
long suche(const char* operation, int h, std::string& schluessel, int richtung) {
    int fehler = 0;
    std::int32_t satz = 0;
    std::string s = schluessel;
    e::NDX_Positionieren(h, fehler, s, satz, richtung);
    // A missing key and the end of the index are normal answers, not failures. Loops that run
    // while the record number is not 0 end here without a message.
    if (fehler == e::F_SCHLUESSEL_FEHLT || fehler == e::F_INDEX_ENDE) return 0;
    if (fehler != 0) {
        melde(operation, schluessel, fehler);
        schale::ShowErrorMessage(48, 35);
        bereitsGemeldet();
    }
    schluessel = s;
    return satz;
}

// The engine's reason without the number a platform code carries ("ERROR  53 : ...").
std::string grund(int code) {
    const std::string t = e::fehlerText(code);
    // In "ERROR  53 : text" the separator is found at position 9, and cutting at 9 + 3 leaves
    // "text". A text that does not begin with "ERROR" is returned whole, even if it contains " :
    // ".
    const auto trenner = t.find(" : ");
    return t.starts_with("ERROR") && trenner != std::string::npos ? t.substr(trenner + 3) : t;
}

// Opening to append changes nothing; it fails without the right to write.
bool schreibbar(const std::string& pfad) {
    // Append mode creates a file that does not exist. The caller must therefore rule out a missing
    // file first, or this test would leave an empty one behind.
    std::ofstream datei(pfad, std::ios::binary | std::ios::app);
    return datei.is_open();
}

// A file that does not open: the message says which file, why, and what mends it. A write-protected
// file needs the right to write; the diary and the personal databases come back from a backup; the
// shipped tables from a new installation, which only fills in files that are missing.
std::string oeffnenText(const std::string& meldung, const std::string& pfad, int code) {
    // Only the last directory name counts: "C:/X/Daten/00000001.DBF" gives "Daten", then "DATEN",
    // so the comparison below does not depend on case. The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    std::string ordner = std::filesystem::path(pfad).parent_path().filename().string();
    for (char& c : ordner) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool fehlt = code == schale::FEHLER_DATEI_FEHLT;
    std::string text = meldung + "\n\nDatei: " + pfad + "\n";
    // The test for a missing file stands first so that schreibbar is not called for one. Write
    // protection returns early, because neither a backup nor a new installation would mend it.
    if (!fehlt && !schreibbar(pfad))
        return text + "Die Datei oder ihr Verzeichnis ist schreibgeschützt.\n\nGeben Sie Vitanor das "
                      "Schreibrecht auf das Verzeichnis " +
               std::filesystem::path(pfad).parent_path().string() + " und seine Dateien.";
    text += (fehlt ? "Die Datei fehlt." : "Grund: " + grund(code) + ".") + "\n\n";
    if (ordner == "DATEN")
        text += "Spielen Sie Ihre letzte Datensicherung ein (Datei – Datensicherung einspielen...).";
    else
        text += fehlt ? "Installieren Sie Vitanor erneut: fehlende Dateien werden dabei ergänzt."
                      : "Benennen Sie die Datei um und installieren Sie Vitanor erneut: die mitgelieferte "
                        "Datei wird dabei neu angelegt.";
    return text;
}

// Counterpart of engineMeldungUndAbbruch for files that do not open: meldung becomes the first
// line of the longer text. It never returns, so the Oeffne functions hand out a handle only after
// success.
[[noreturn]] void oeffnenFehlgeschlagen(const char* operation, const std::string& pfad, int code,
                                         const std::string& meldung) {
    melde(operation, pfad, code);
    schale::MsgBox(oeffnenText(meldung, pfad, code), 48);
    bereitsGemeldet();
}

// Disk full goes back to the creator, which removes what it made.
void erstellungsFehler(const char* operation, const std::string& pfad, int code) {
    // A full disk is neither logged nor shown here. DB_ERSTELLEN turns the exception into its
    // return value, and NeueDatendatei first removes the files and then shows the message.
    if (code == e::F_DATENTRAEGER_VOLL) throw schale::Laufzeitfehler(schale::FEHLER_DATENTRAEGER_VOLL, pfad);
    engineMeldungUndAbbruch(operation, pfad, code);
}

}  // namespace

int OeffneDB(const std::string& pfad) {
    int h = 0, fehler = 0, version = 4;
    e::DBF_Oeffnen(h, fehler, pfad, version, OEFFNEN);
    if (fehler != 0)
        oeffnenFehlgeschlagen("OeffneDB", pfad, fehler, shell::Meldungstext(shell::Katalog::Fehler, 48, {}));
    return h;
}

// form receives the key length, the numeric flag and the expression as the engine reports them.
// IndexSchluessel and SchluesselGleich depend on these values, so they must come from the index
// that is open. If opening fails, the function throws and form stays as it was.
int OeffneNDX(const std::string& pfad, bool leeren, Indexform& form) {
    int h = 0, fehler = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
    std::string ausdruck;
    e::NDX_Oeffnen(h, fehler, pfad, typ, eindeutig, ausdruck, laenge, numerisch,
                   leeren ? NDX_LEEREN : OEFFNEN);
    if (fehler != 0)
        oeffnenFehlgeschlagen(leeren ? "OeffneNDXMitLoeschen" : "OeffneNDX", pfad, fehler,
                              shell::Meldungstext(shell::Katalog::Fehler, 34, {}));
    form = {laenge, numerisch != 0, ausdruck};
    return h;
}

int OeffneNDX(const std::string& pfad) {
    Indexform f;
    return OeffneNDX(pfad, false, f);
}

int OeffneNDXMitLoeschen(const std::string& pfad) {
    Indexform f;
    return OeffneNDX(pfad, true, f);
}

// A failed close is logged and shown but does not throw. The handle is set to 0 in either case, so
// the caller does not go on using a closed one.
void SchliesseDB(int& h) {
    int fehler = 0;
    e::DBF_Schliessen(h, fehler, 0);
    if (fehler != 0) {
        // A table that cannot be closed normally is still released, so no slot outlives the command.
        int f2 = 0;
        e::DBF_Schliessen(h, f2, 1);
        schale::ShowErrorMessage(48, 54);
        melde("SchliesseDB", "", fehler);
    }
    h = 0;
}

// As SchliesseDB, but with a single attempt, since NDX_Schliessen is called without a flag for a
// forced close.
void SchliesseNDX(int& h) {
    int fehler = 0;
    e::NDX_Schliessen(h, fehler);
    if (fehler != 0) {
        schale::ShowErrorMessage(48, 54);
        melde("SchliesseNDX", "", fehler);
    }
    h = 0;
}

namespace {
struct Info {
    long saetze = 0;
    int felder = 0;
    bool ok = false;
};
// On failure this logs, shows a message and returns the default values instead of throwing.
// AnzahlDS and AnzahlDSFelder then answer 0.
Info info(const char* operation, int h) {
    int fehler = 0, version = 0, felder = 0, satzlaenge = 0;
    bool mitMemo = false;
    std::int32_t saetze = 0;
    std::string aenderung;
    e::DBF_Info(h, fehler, version, mitMemo, saetze, felder, satzlaenge, aenderung);
    if (fehler != 0) {
        melde(operation, "", fehler);
        schale::ShowErrorMessage(16, 22);
        return {};
    }
    return {saetze, felder, true};
}
}  // namespace

long AnzahlDS(int h) { return info("AnzahlDS", h).saetze; }
int AnzahlDSFelder(int h) { return info("AnzahlDSFelder", h).felder; }

// Field numbers start at 1 and index the vector directly, so entry 0 is not a field. With six
// fields, feldnr 6 needs at least seven entries, which is why the vector's size is tested as well
// as anzahlFelder. An unknown handle or a number out of range gives 0.
int FeldBreite(int h, int feldnr) {
    const e::DBF_Handle* d = e::DBF_HandleDaten(h);
    if (!d || feldnr < 1 || feldnr > d->anzahlFelder || static_cast<std::size_t>(feldnr) >= d->felder.size())
        return 0;
    return d->felder[static_cast<std::size_t>(feldnr)].laenge;
}

namespace {

// Name of the table in which a read went past the end, or empty when there is none. It stays set
// until VorgemerkteTabelleNehmen takes it.
std::string vorgemerkt;
int routinentiefe = 0;

// The caller ends its operation on any failed read; past the end, the table waits for the end of it.
void lesefehler(int h, int code) {
    // Only an invalid record number marks a table, and the first one marked is kept until it is
    // taken. The name is held as a string of its own, so it outlives the handle.
    if (code != e::F_SATZNR || !vorgemerkt.empty()) return;
    if (const auto* daten = e::DBF_HandleDaten(h)) vorgemerkt = daten->name;
}

}  // namespace

const std::string& VorgemerkteTabelle() { return vorgemerkt; }

namespace detail {
// The counter is read before it is raised: the outermost object sees 0 and gets aussen_ true, one
// nested inside it sees 1 and gets false. The destructor lowers the counter during an exception
// too, so the depth stays balanced.
Routinentiefe::Routinentiefe() : aussen_(routinentiefe++ == 0) {}
Routinentiefe::~Routinentiefe() { --routinentiefe; }
bool Routinentiefe::laufend() { return routinentiefe > 0; }
// Reads and clears in one step, so that a marked table is handed out once.
std::string VorgemerkteTabelleNehmen() { return std::exchange(vorgemerkt, {}); }
}  // namespace detail

// A failed read does not throw: it returns "" and leaves the engine's code in LeseStatus. Callers
// must test LeseStatus before they touch the record, as LoeschePerson does before it looks at
// roh[0].
std::string LeseDS(int h, long satznr) {
    int fehler = 0;
    std::string satz;
    e::DBF_LeseRohsatz(h, fehler, static_cast<std::int32_t>(satznr), satz);
    if (fehler != 0) {
        melde("LeseDS", std::to_string(satznr), fehler);
        schale::ShowErrorMessage(48, 29);
        LeseStatus = fehler;
        lesefehler(h, fehler);
        return "";
    }
    LeseStatus = 0;
    return satz;
}

// Reports through LeseStatus as LeseDS does. On failure werte is not cleared here, so its content
// counts only when LeseStatus is 0.
void LeseDS_Vektor(int h, long satznr, std::vector<std::string>& werte) {
    int fehler = 0, anzahl = 0;
    e::DBF_LeseSatz(h, fehler, anzahl, werte, static_cast<std::int32_t>(satznr));
    if (fehler != 0) {
        melde("LeseDS_Vektor", std::to_string(satznr), fehler);
        schale::ShowErrorMessage(48, 29);
        LeseStatus = fehler;
        lesefehler(h, fehler);
        return;
    }
    LeseStatus = 0;
}

std::string DatenFeld_Lesen(int h, int feldnr, const std::string& feldname, const std::string& satz) {
    // A name takes precedence: with one given, the number is passed as 0. With an empty name the
    // field number decides, as in LoeschePerson, which reads field 1. Unlike the record reads, a
    // failure here throws.
    int fehler = 0, nr = feldname.empty() ? feldnr : 0;
    std::string name = feldname, wert;
    e::DBF_FeldHolen(h, fehler, nr, name, wert, satz);
    if (fehler != 0) {
        melde("DatenFeld_Lesen", feldname, fehler);
        schale::ShowErrorMessage(48, 27);
        bereitsGemeldet();
    }
    return wert;
}

// Puts the value into the record string satz, which SchreibeDS then writes to the table. The field
// is chosen as in DatenFeld_Lesen.
void Schreibe_Feld(int h, int feldnr, const std::string& feldname, const std::string& wert,
                   std::string& satz) {
    int fehler = 0, nr = feldname.empty() ? feldnr : 0;
    std::string name = feldname;
    e::DBF_FeldEinsetzen(h, fehler, nr, name, wert, satz);
    if (fehler != 0) {
        melde("Schreibe_Feld", feldname + " " + wert, fehler);
        schale::MsgBox("Fehler beim Speichern !", 48);
        bereitsGemeldet();
    }
}

long SchreibeDS(int h, long satznr, const std::string& satz) {
    int fehler = 0;
    auto nr = static_cast<std::int32_t>(satznr);
    e::DBF_SchreibeRohsatz(h, fehler, nr, satz);
    if (fehler != 0) engineMeldungUndAbbruch("SchreibeDS", std::to_string(satznr), fehler);
    // This is the number as the engine leaves it, which need not be the one passed in. Callers
    // that go on with the record should use the result.
    return nr;
}

long SchreibeDS_Vektor(int h, int anzahl, std::vector<std::string>& werte, long satznr) {
    int fehler = 0;
    auto nr = static_cast<std::int32_t>(satznr);
    e::DBF_SchreibeSatz(h, fehler, anzahl, werte, nr);
    if (fehler != 0) engineMeldungUndAbbruch("SchreibeDS_Vektor", std::to_string(satznr), fehler);
    return nr;
}

long Su_ErstenSchluessel(int h, std::string& schluessel) {
    return suche("Su_ErstenSchluessel", h, schluessel, SUCHE_ERSTER);
}

long Su_Schluessel(int h, std::string& schluessel) {
    // The key is trimmed and converted to OEM before the search. The caller's string therefore
    // changes even when nothing is found, and SucheGenau passes a copy for that reason.
    schluessel = ZuOEM(Trimmen(schluessel));
    return suche("Su_Schluessel", h, schluessel, SUCHE);
}

long Su_Schluessel_Weiter(int h, std::string& schluessel) {
    // The search continues from the index position, not from the last key, so the string serves
    // only as output.
    schluessel.clear();
    return suche("Su_Schluessel_Weiter", h, schluessel, SUCHE_WEITER);
}

long Su_LetztenSchluessel(int h, std::string& schluessel) {
    return suche("Su_LetztenSchluessel", h, schluessel, SUCHE_LETZTER);
}

// A hit counts only if the key found equals the one sought, both trimmed and the sought one in
// OEM. If "MEH" is sought and the search stops at "MEHL", the result is 0.
long SucheGenau(int h, const std::string& schluessel) {
    std::string s = schluessel;
    const long satz = Su_Schluessel(h, s);
    return satz != 0 && Trimmen(s) == ZuOEM(Trimmen(schluessel)) ? satz : 0;
}

namespace {
// A key as the index stores it: character keys padded or cut to the key length, numeric ones trimmed.
std::string IndexSchluessel(const IndexOffen& index, const std::string& schluessel) {
    const Indexform& f = index.form();
    if (f.numerisch) return Trimmen(schluessel);
    std::string s = schluessel;
    // With a key length of 7, "AB" gets five blanks and "ABCDEFGHI" becomes "ABCDEFG". The key is
    // not converted to OEM here, unlike in Su_Schluessel.
    s.resize(static_cast<std::size_t>(f.laenge), ' ');
    return s;
}
}  // namespace

// False means the engine refused the key as a duplicate, which the caller must handle. Other
// errors are shown and thrown.
bool SchluesselEinfuegen(const IndexOffen& index, const std::string& schluessel, long satznr) {
    int fehler = 0;
    e::NDX_Einfuegen(index.h(), fehler, IndexSchluessel(index, schluessel), static_cast<std::int32_t>(satznr));
    if (fehler == e::F_DOPPELT) return false;
    if (fehler != 0) engineMeldungUndAbbruch("SchluesselEinfuegen", schluessel, fehler);
    return true;
}

bool SchluesselGleich(const IndexOffen& index, const std::string& gefunden, const std::string& gesucht) {
    // Numeric keys are compared by value, since one number can be written in several ways, such as
    // "7" and "7.0". An empty key found is ruled out first, so it matches no number, not even 0.
    if (index.form().numerisch)
        return !Trimmen(gefunden).empty() && ZahlWertDezimal(gefunden) == ZahlWertDezimal(gesucht);
    return Trimmen(gefunden) == Trimmen(gesucht);
}

// Key and record number together name the entry. False means there was no such entry; other errors
// throw.
bool SchluesselLoeschen(const IndexOffen& index, const std::string& schluessel, long satznr) {
    int fehler = 0;
    e::NDX_Loeschen(index.h(), fehler, IndexSchluessel(index, schluessel), static_cast<std::int32_t>(satznr));
    if (fehler == e::F_SCHLUESSEL_FEHLT) return false;
    if (fehler != 0) engineMeldungUndAbbruch("SchluesselLoeschen", schluessel, fehler);
    return true;
}

// The engine fetches the entries one at a time through the callback until it returns false, which
// an empty list does at once. They are handed over in the order of the vector; nothing is sorted
// here.
void SchluesselAufbauen(const IndexOffen& index, const std::vector<std::pair<std::string, long>>& eintraege) {
    std::size_t i = 0;
    int fehler = 0;
    e::NDX_Aufbauen(index.h(), fehler, [&](std::string& schluessel, std::int32_t& satznr) {
        if (i == eintraege.size()) return false;
        schluessel = IndexSchluessel(index, eintraege[i].first);
        satznr = static_cast<std::int32_t>(eintraege[i].second);
        ++i;
        return true;
    });
    if (fehler != 0) engineMeldungUndAbbruch("SchluesselAufbauen", std::to_string(eintraege.size()), fehler);
}

void Kuerzen(int h, long anzahl) {
    int fehler = 0;
    e::DBF_Kuerzen(h, fehler, static_cast<std::int32_t>(anzahl));
    if (fehler != 0) engineMeldungUndAbbruch("Kuerzen", std::to_string(anzahl), fehler);
}

void ErstelleTabelle(const std::string& pfad, const std::vector<std::string>& felder) {
    int h = 0, fehler = 0, version = 3;
    e::DBF_Anlegen(pfad, h, felder, version, NEU_UEBERSCHREIBEN, fehler);
    // The file is closed even after an error if a handle was given, so no slot stays occupied. The
    // first error wins: the one from closing counts only when creation succeeded. ErstelleIndex
    // and ErstelleMemo follow the same pattern.
    int f2 = 0;
    if (h != 0) e::DBF_Schliessen(h, f2, 1);
    if (fehler == 0) fehler = f2;
    if (fehler != 0) erstellungsFehler("ErstelleTabelle", pfad, fehler);
}

void ErstelleIndex(const std::string& pfad, const std::string& ausdruck, int laenge, bool eindeutig,
                   bool numerisch) {
    // Numeric NDX keys are 8-byte floating point values, so laenge is used only for character
    // keys.
    int h = 0, fehler = 0, typ = 0, eind = eindeutig ? 1 : 0, l = numerisch ? 8 : laenge,
        num = numerisch ? 1 : 0;
    std::string a = ausdruck;
    e::NDX_Oeffnen(h, fehler, pfad, typ, eind, a, l, num, NEU_UEBERSCHREIBEN);
    int f2 = 0;
    if (h != 0) e::NDX_Schliessen(h, f2);
    if (fehler == 0) fehler = f2;
    if (fehler != 0) erstellungsFehler("ErstelleIndex", pfad, fehler);
}

int OeffneDBT(const std::string& pfad) {
    int h = 0, fehler = 0, typ = 3, bloecke = 1;
    e::DBT_Oeffnen(h, fehler, pfad, typ, bloecke, OEFFNEN);
    // The message opens with the engine's own text, where tables and indexes use one from the
    // program's catalogue.
    if (fehler != 0) oeffnenFehlgeschlagen("OeffneDBT", pfad, fehler, e::fehlerText(fehler));
    return h;
}

void SchliesseDBT(int& h) {
    int fehler = 0;
    e::DBT_Schliessen(h, fehler, 0);
    if (fehler != 0) {
        int f2 = 0;
        e::DBT_Schliessen(h, f2, 1);
        schale::ShowErrorMessage(48, 54);
        melde("SchliesseDBT", "", fehler);
    }
    h = 0;
}

void ErstelleMemo(const std::string& pfad) {
    int h = 0, fehler = 0, typ = 3, bloecke = 1;
    e::DBT_Oeffnen(h, fehler, pfad, typ, bloecke, NEU_UEBERSCHREIBEN);
    int f2 = 0;
    if (h != 0) e::DBT_Schliessen(h, f2, 1);
    if (fehler == 0) fehler = f2;
    if (fehler != 0) erstellungsFehler("ErstelleMemo", pfad, fehler);
}

// Failure is logged and thrown without a message box here; MeldeFehlschlag shows the general
// message for such an exception.
std::string MemoLesen(int h, long block) {
    int fehler = 0;
    std::string text;
    e::DBT_LeseMemo(h, fehler, std::to_string(block), text);
    if (fehler != 0) {
        melde("Getmemo", std::to_string(block), fehler);
        bereitsGemeldet();
    }
    return text;
}

long MemoSchreiben(int h, long block, const std::string& text) {
    int fehler = 0;
    std::string nr = std::to_string(block);
    e::DBT_SchreibeMemo(h, fehler, nr, text);
    if (fehler != 0) {
        melde("Putmemo", std::to_string(block), fehler);
        bereitsGemeldet();
    }
    // The engine takes the block number as text and may replace it, so the value returned is the
    // block to use from then on.
    return ZahlWert(nr);
}

namespace schale {
int MsgBox(const std::string& text, int flags) {
    return platform::plattform().meldung->zeigen(text, std::string(shell::PRODUKTTITEL), flags);
}
}  // namespace schale

// Turns the number of a caught exception into what the user sees. The order matters: failures
// already reported leave before the log entry, so they are not logged twice.
void MeldeFehlschlag(const char* prozedur, const std::string& kontext, int nummer) {
    if (nummer == schale::AlreadyReported) {
        // A read past the end has said so; its reorganisation follows.
        if (!vorgemerkt.empty()) return;
        schale::ShowErrorMessage(48, 49);
        return;
    }
    if (nummer == 7) {
        schale::ShowErrorMessage(16, 9);
        return;
    }
    schale::LogFile("DB", prozedur, kontext, nummer);
    // A full disk is the user's to mend: say so and what to do, not "unexpected".
    schale::ShowErrorMessage(48, nummer == schale::FEHLER_DATENTRAEGER_VOLL ? 15 : 22);
}

}  // namespace db
