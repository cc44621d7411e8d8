// The backup of a person in one file and its restore: same or another machine, new person or over
// the same one, refusals of bad backups, and restores that fail or are killed half-way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <map>
#include <optional>

#include "bestand.h"
#include "data/dateien.h"
#include "data/datendatei.h"
#include "data/persdb.h"
#include "data/sicherung.h"
#include "data/tagebuch.h"
#include "engine/common/pruefung.h"
#include "programmverzeichnis.h"
#include "shell/sperre.h"
#include "tagebuch/tagebuch_bestand.h"

namespace {

namespace fs = std::filesystem;
using Schnappschuss = std::map<std::string, std::string>;

const db::Personendaten ANNA{"Anna", "Möller", "01.02.1980", "61.5", "168", "2", "2"};
// The day legeAnnaAn saves as "21.12.2026", with note and weight, so tests can read it back by
// number.
const std::int32_t TAG = db::Tageszahl(2026, 12, 21);

// Every file below `wurzel` with its bytes.
Schnappschuss schnappschuss(const fs::path& wurzel) {
    // Keys are paths relative to the root, so snapshots taken at different times compare file by
    // file. Only regular files are recorded; an empty directory left behind makes no difference.
    Schnappschuss s;
    for (const auto& e : fs::recursive_directory_iterator(wurzel))
        if (e.is_regular_file()) s[fs::relative(e.path(), wurzel).string()] = test::lies(e.path());
    return s;
}

// The names of the files that differ between two snapshots ("" when none).
std::string unterschied(const Schnappschuss& a, const Schnappschuss& b) {
    // A file whose bytes changed is listed once, by the first loop, because the second takes only
    // names absent from `a`. A file found only in `b` reads " name (nur nachher)". Comparing this
    // text with "" makes a failed test print the names instead of whole file contents.
    std::string t;
    for (const auto& [n, bytes] : a)
        if (!b.count(n) || b.at(n) != bytes) t += " " + n + (b.count(n) ? "" : " (nur vorher)");
    for (const auto& [n, bytes] : b)
        if (!a.count(n)) t += " " + n + " (nur nachher)";
    return t;
}

// A fresh installation: the catalogue with its template and one food area.
void installiere() {
    test::legePersDBKatalogAn();
    test::legeBLSBereichAn(1, {"Brot"}, {{"B100000", 1, "Vollkornbrot", "50", ""}, {"B110000", 1, "Semmel", "45", ""}});
    // Day sums here are just Menge times Einheit, added up in slot 1. The food lookup goes unused,
    // so the values do not depend on the catalogue. The function stays installed globally until
    // TearDown takes it out.
    db::SetzeTagessummen([](const std::vector<db::TagesEintrag>& e, db::NahrungsmittelSuche&, std::array<double, 38>& s) {
        for (const auto& x : e) s[1] += x.Menge * x.Einheit;
        return true;
    });
}

// Anna with two days (one with a note) and an own food in her database "Standard".
std::string legeAnnaAn(const test::Programmverzeichnis& pv, const std::string& datei = "anna.fod") {
    const std::string pfad = (pv.wurzel / datei).string();
    platform::FakeMaske maske("Personendaten");
    EXPECT_TRUE(db::NeueDatendatei(maske, pfad, ANNA));
    // The global state is set to the new data file and its person before any food or day is
    // stored.
    shell::global().Dateipfad = pfad;
    shell::global().person.Vorname = ANNA.Vorname;
    shell::global().person.Nachname = ANNA.Nachname;
    test::fuellePersBereich(1, {"Meins"}, {{{"0000001", 1, "Annas Brot", "", ""}, 1}});
    db::Tagesliste a;
    a.hinzufuegen({"F", "", "Vollkornbrot", 2, 50, 1, 0, 1});
    a.hinzufuegen({"A", "", "Semmel", 1, 45, 1, 0, 1});
    // The note carries a semicolon and a line break, and the weight a decimal comma. The restore
    // test reads the same note back and the weight as 61.5, so neither may be lost on the way
    // through the backup.
    EXPECT_TRUE(db::SpeichererDaten(a, "21.12.2026", "61,5", "Kaffee; viel\nMüde"));
    db::Tagesliste b;
    b.hinzufuegen({"M", "", "Semmel", 3, 45, 1, 0, 1});
    EXPECT_TRUE(db::SpeichererDaten(b, "22.12.2026", "", ""));
    return pfad;
}

// The files of a diary and of a personal database, as they lie in DATEN.
Schnappschuss personendateien(const test::Programmverzeichnis& pv, const std::string& tagebuch,
                              const std::string& persdb) {
    // The number at the front of each file name is replaced by a neutral label, so the same person
    // can be compared under different numbers. With diary "00000001" and database "00002",
    // 00000001.DBF becomes "Tagebuch.DBF" and 00002d01.DBF becomes "d01.DBF". The cuts at 8 and 5
    // rely on diary and day table names of eight characters and database numbers of five. Files
    // that match none of the three prefixes are left out.
    Schnappschuss s;
    for (const auto& e : fs::directory_iterator(pv.wurzel / "DATEN")) {
        const std::string n = e.path().filename().string();
        if (n.rfind(tagebuch, 0) == 0)
            s["Tagebuch" + n.substr(8)] = test::lies(e.path());
        else if (n.rfind(db::TagesName(tagebuch), 0) == 0)
            s["Tage" + n.substr(8)] = test::lies(e.path());
        else if (n.rfind(persdb, 0) == 0)
            s[n.substr(5)] = test::lies(e.path());
    }
    return s;
}

// The engine's check of every table of a person.
void allesGeprueft(const test::Programmverzeichnis& pv, const std::string& tagebuch, const std::string& persdb) {
    const auto d = [&](const std::string& n) { return pv.daten(n).string(); };
    const std::string t = db::TagesName(tagebuch);
    // Three tables come first: the diary, the day table with its memo file for BEMERKUNG, and the
    // catalogue, which is shared by all persons and lies in the other directory.
    std::vector<dbf_engine::PruefAuftrag> auftraege = {
        {d(tagebuch + ".DBF"), {{d(tagebuch + ".NDX"), "DATUM"}}, {}},
        {d(t + ".DBF"), {{d(t + ".NDX"), "DATUM"}}, {{d(t + ".DBT"), "BEMERKUNG"}}},
        {pv.blsii("persdb.dbf").string(),
         {{pv.blsii("pdbnr.ndx").string(), "PERSDBNR"}, {pv.blsii("pdbpers.ndx").string(), "PERSON"}},
         {}}};
    // A personal database has ten areas with two-digit suffixes, "01" to "10". Each has a food
    // table with three indexes and a group table with one, so the loop adds twenty checks.
    for (int a = 1; a <= 10; ++a) {
        const std::string aa = db::MitNullen(a, 2);
        auftraege.push_back({d(persdb + "d" + aa + ".DBF"),
                             {{d(persdb + "n" + aa + ".NDX"), "NAMEN"},
                              {d(persdb + "g" + aa + ".NDX"), "GRUPPE"},
                              {d(persdb + "i" + aa + ".NDX"), "INDEX"}},
                             {}});
        auftraege.push_back({d(persdb + "b" + aa + ".DBF"), {{d(persdb + "r" + aa + ".NDX"), "HAUPTGRU"}}, {}});
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems found.
    for (const auto& a : auftraege) EXPECT_EQ(dbf_engine::DB_Pruefen(a), std::vector<std::string>{}) << a.tabelle;
}

std::string ini(const std::string& abschnitt, const std::string& schluessel) {
    return db::schale::ReadProfileString(abschnitt, schluessel, "", db::schale::INI_DATEI);
}

// Each test starts from an installation holding Anna, a backup of her in `zip`, and her files as
// they were at that moment in `original`. Her diary is 00000001 and her database 00002, since
// 00001 is the template's number.
class SicherungTest : public ::testing::Test {
protected:
    void SetUp() override {
        pv.emplace();
        installiere();
        anna = legeAnnaAn(*pv);
        zip = (pv->wurzel / "anna.zip").string();
        ASSERT_TRUE(db::SicherungErstellen(zip));
        // The bytes are kept in memory so that a test can write the backup into a new program
        // directory, or put it back after overwriting it.
        zipBytes = test::lies(zip);
        original = personendateien(*pv, "00000001", "00002");
    }
    void TearDown() override {
        // Removes the function installiere() set, so that it does not carry over into other tests
        // of the same process.
        db::SetzeTagessummen(nullptr);
        test::keineOffenenHandles();
    }

    // Optional so that a test can give up the whole program directory and start with another one,
    // as on a second machine.
    std::optional<test::Programmverzeichnis> pv;
    std::string anna, zip, zipBytes;
    Schnappschuss original;
};

TEST_F(SicherungTest, RestoredIntoAnEmptyProgramDirectoryOnAnotherMachine) {
    // Read before the directory is replaced; afterwards the restored diary must give the same
    // values.
    const auto tageswerte = db::LeseTageswerte(TAG);
    pv.reset();
    pv.emplace();
    installiere();
    test::schreibe(pv->wurzel / "weg.zip", zipBytes);
    const auto s = db::SicherungOeffnen((pv->wurzel / "weg.zip").string());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->person, "Anna Möller");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // version after it open.
    EXPECT_EQ(s->programm.rfind("Vitanor ", 0), 0u);
    EXPECT_EQ(s->persDB, (std::vector<std::pair<std::string, std::string>>{{"00002", "Standard"}}));
    const std::string ziel = (pv->wurzel / "anna-neu.fod").string();
    // The first member of the target is false for a new data file and true for restoring over an
    // existing one; the second is the path of that file.
    ASSERT_TRUE(db::SicherungEinspielen(*s, {false, ziel})) << ::testing::PrintToString(pv->meldungen());

    // Same diary, day rows and personal database, byte for byte, and every table passes the check.
    EXPECT_EQ(personendateien(*pv, "00000001", "00002"), original);
    allesGeprueft(*pv, "00000001", "00002");
    EXPECT_EQ(ini("Datenbanken", "Anzahl"), "2");
    EXPECT_EQ(ini("Aktuelle Datei", "Dateipfad"), ziel);
    EXPECT_EQ(db::schale::ReadProfileString("Personendaten", "Vorname", "", ziel), "Anna");
    EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "PersDB", "", ziel), "00002");

    // The reads below work on the current person, so the path and the diary number are set to the
    // restored ones first.
    shell::global().Dateipfad = ziel;
    db::AktuelleDatenbank() = "00000001";
    EXPECT_EQ(db::LeseTageswerte(TAG), tageswerte);
    EXPECT_EQ(db::LeseBemerkungGewicht(TAG).bemerkung, "Kaffee; viel\nMüde");
    EXPECT_DOUBLE_EQ(db::LeseBemerkungGewicht(TAG).gewicht, 61.5);
    EXPECT_EQ(db::PersDBsDerPerson("00000001"),
              (std::vector<std::pair<std::string, std::string>>{{"00002", "Standard"}}));
    // A successful restore must also clear away its working directory.
    EXPECT_FALSE(fs::exists(db::SicherungArbeitsverzeichnis()));
}

// The numbers in the backup are already taken by Anna, so the restore has to give new ones: diary
// 00000002 and database 00003. The data file must name the new numbers, with a "D" before the
// diary's.
TEST_F(SicherungTest, RestoredAsASecondPersonBesideTheFirst) {
    const auto s = db::SicherungOeffnen(zip);
    ASSERT_TRUE(s);
    const std::string ziel = (pv->wurzel / "zwilling.fod").string();
    ASSERT_TRUE(db::SicherungEinspielen(*s, {false, ziel}));
    // New diary name and a new number for the database; the contents are Anna's.
    EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "Datenbank", "", ziel), "D00000002");
    EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "PersDB", "", ziel), "00003");
    // Equal bytes under new names show that renumbering touches the file names and not the
    // contents of these tables.
    EXPECT_EQ(personendateien(*pv, "00000002", "00003"), original);
    EXPECT_EQ(personendateien(*pv, "00000001", "00002"), original);
    EXPECT_EQ(db::PersDBsDerPerson("00000002"),
              (std::vector<std::pair<std::string, std::string>>{{"00003", "Standard"}}));
    allesGeprueft(*pv, "00000002", "00003");
    EXPECT_EQ(ini("Datenbanken", "Anzahl"), "3");
    // The first person's data file is untouched.
    EXPECT_EQ(db::schale::ReadProfileString("Datenbank", "Datenbank", "", anna), "D00000001");
}

TEST_F(SicherungTest, RestoredOverTheSamePerson) {
    // A day saved after the backup makes the current files differ from it. The ASSERT_NE confirms
    // that, since otherwise a restore that did nothing would pass.
    db::Tagesliste c;
    c.hinzufuegen({"M", "", "Semmel", 9, 45, 1, 0, 1});
    ASSERT_TRUE(db::SpeichererDaten(c, "23.12.2026", "", ""));
    ASSERT_NE(personendateien(*pv, "00000001", "00002"), original);
    const std::string iniVorher = test::lies(pv->ini());
    const auto s = db::SicherungOeffnen(zip);
    ASSERT_TRUE(s);
    ASSERT_TRUE(db::SicherungEinspielen(*s, {true, anna}));
    EXPECT_EQ(personendateien(*pv, "00000001", "00002"), original);
    // Restoring over the same person reuses her numbers, so the ini file must stay byte for byte
    // the same and the catalogue must not gain a second entry for her database.
    EXPECT_EQ(test::lies(pv->ini()), iniVorher);
    EXPECT_EQ(db::PersDBsDerPerson("00000001"),
              (std::vector<std::pair<std::string, std::string>>{{"00002", "Standard"}}));
}

TEST_F(SicherungTest, OverAnotherPersonOrALockedFileIsRefused) {
    const auto s = db::SicherungOeffnen(zip);
    ASSERT_TRUE(s);
    // The copy claims diary 00000007 while Anna's data file belongs to 00000001, so restoring over
    // her must be refused.
    db::Sicherung fremd = *s;
    fremd.tagebuch = "00000007";
    const auto vorher = schnappschuss(pv->wurzel);
    EXPECT_FALSE(db::SicherungEinspielen(fremd, {true, anna}));
    EXPECT_NE(pv->meldungen().back().find("gehört nicht zu der Person"), std::string::npos);
    // Asking for a new data file at a path that already exists is refused as well, even for the
    // matching person.
    EXPECT_FALSE(db::SicherungEinspielen(*s, {false, anna}));
    EXPECT_NE(pv->meldungen().back().find("bereits vorhanden"), std::string::npos);
    EXPECT_EQ(unterschied(vorher, schnappschuss(pv->wurzel)), "");

    // A second running program has Anna loaded: it would go on with her old files.
    shell::DatendateiFreigeben();
    // The lock has to be held by another process, so a child takes it and reports through the pipe
    // with '1' or '0'. The parent's read blocks until that byte arrives, so the restore cannot
    // start before the child has tried to lock.
    int kanal[2];
    ASSERT_EQ(::pipe(kanal), 0);
    const pid_t anderes = ::fork();
    ASSERT_GE(anderes, 0);
    if (anderes == 0) {
        const char gesperrt = shell::DatendateiSperren(anna) ? '1' : '0';
        (void)::write(kanal[1], &gesperrt, 1);
        // The child keeps the lock until it is killed, and never returns into the test framework,
        // which would run the remaining tests a second time.
        for (;;) ::pause();
    }
    char antwort = 0;
    const bool gelesen = ::read(kanal[0], &antwort, 1) == 1;
    // Taken only once the child has answered, so that anything locking itself changes on disk is
    // not blamed on the refused restore.
    const auto gesperrt = schnappschuss(pv->wurzel);
    // The result is only stored here. The assertions follow after the child has been killed and
    // reaped, because an ASSERT that returned earlier would leave it waiting forever.
    const bool eingespielt = db::SicherungEinspielen(*s, {true, anna});
    ::kill(anderes, SIGKILL);
    ::waitpid(anderes, nullptr, 0);
    ASSERT_TRUE(gelesen && antwort == '1');
    EXPECT_FALSE(eingespielt);
    EXPECT_EQ(pv->meldungen().back(), shell::AnderswoOffenText(anna));
    EXPECT_EQ(unterschied(gesperrt, schnappschuss(pv->wurzel)), "");
}

// The parts of a valid backup, for building bad ones.
struct Teile {
    std::string manifest;
    std::vector<std::pair<std::string, std::string>> dateien;
    // Puts the manifest first and packs the files as they stand. Checksums are not recalculated,
    // so a file changed in `dateien` no longer agrees with the manifest. It works on a copy, so
    // the parts themselves stay as they were.
    std::string packen() const {
        auto d = dateien;
        d.insert(d.begin(), {db::SICHERUNG_MANIFEST, manifest});
        return db::ZipPacken(d);
    }
};

// Takes the files in the order of SicherungDateinamen. A listed name without contents throws at
// at().
Teile teile(const db::Sicherung& s) {
    Teile t{db::SicherungManifest(s), {}};
    for (const auto& n : db::SicherungDateinamen(s)) t.dateien.emplace_back(n, s.dateien.at(n));
    return t;
}

// Replaces the first occurrence only. Text that is not found fails the test, because a case would
// otherwise run on an unaltered backup without anyone noticing.
void ersetze(std::string& text, const std::string& alt, const std::string& neu) {
    const auto p = text.find(alt);
    ASSERT_NE(p, std::string::npos) << alt;
    text.replace(p, alt.size(), neu);
}

TEST_F(SicherungTest, BadBackupsAreRefusedWithAClearMessage) {
    db::Sicherung s;
    // SicherungLesen returns the message of the refusal, and an empty string when the backup was
    // read.
    ASSERT_EQ(db::SicherungLesen(zipBytes, s), "");
    const std::string dbf = "DATEN/00000001.DBF";
    // Each case builds its archive only when its turn comes, from fresh parts, so cases cannot
    // affect each other. `meldung` need only occur somewhere in the message.
    struct Fall {
        const char* was;
        std::function<std::string()> zip;
        const char* meldung;
    };
    const std::vector<Fall> faelle = {
        {"absolute name", [&] { auto t = teile(s); t.dateien.emplace_back("/etc/passwd", "x"); return t.packen(); },
         "unzulässigen Dateinamen \"/etc/passwd\""},
        {"name with ..",
         [&] { auto t = teile(s); t.dateien.emplace_back("DATEN/../../x.DBF", "x"); return t.packen(); },
         "unzulässigen Dateinamen \"DATEN/../../x.DBF\""},
        {"unlisted name", [&] { auto t = teile(s); t.dateien.emplace_back("DATEN/00000009.DBF", "x"); return t.packen(); },
         "die ihr Inhaltsverzeichnis nicht aufführt"},
        {"missing file", [&] { auto t = teile(s); t.dateien.pop_back(); return t.packen(); }, "unvollständig"},
        {"truncated", [&] { return zipBytes.substr(0, zipBytes.size() / 2); }, "keine Vitanor-Datensicherung"},
        {"no zip", [&] { return std::string("Tagebuch von Anna"); }, "keine Vitanor-Datensicherung"},
        {"no manifest", [&] { auto t = teile(s); return db::ZipPacken(t.dateien); }, "keine Vitanor-Datensicherung"},
        {"wrong checksum",
         [&] {
             auto t = teile(s);
             // Flips one bit in the second file. Length and name stay right, so only the checksum
             // can show the change.
             t.dateien[1].second[40] ^= 1;
             return t.packen();
         },
         "Prüfsumme falsch"},
        {"newer format",
         [&] {
             auto t = teile(s);
             ersetze(t.manifest, "Format=1", "Format=2");
             return t.packen();
         },
         "neueres Format (2)"},
        {"diary name that is not eight digits",
         [&] {
             auto t = teile(s);
             ersetze(t.manifest, "Tagebuch=00000001", "Tagebuch=../../x");
             return t.packen();
         },
         "keine Vitanor-Datensicherung"},
        {"template as personal database",
         [&] {
             auto t = teile(s);
             // 00001 is the template's number, which no person's backup may claim as a personal
             // database.
             ersetze(t.manifest, "00002=Standard", "00001=Standard");
             return t.packen();
         },
         "keine Vitanor-Datensicherung"},
    };
    for (const auto& f : faelle) {
        db::Sicherung aus;
        EXPECT_NE(db::SicherungLesen(f.zip(), aus).find(f.meldung), std::string::npos) << f.was;
    }

    // A table that does not pass the engine's check, with a correct checksum: refused by the restore,
    // and nothing changes.
    db::Sicherung kaputt = s;
    // Cuts 20 bytes off the diary table. SicherungPacken then writes a manifest that fits the
    // shortened file, so reading succeeds and the damage comes to light only in the restore's
    // table check.
    kaputt.dateien[dbf].resize(kaputt.dateien[dbf].size() - 20);
    db::Sicherung gelesen;
    ASSERT_EQ(db::SicherungLesen(db::SicherungPacken(kaputt), gelesen), "");
    const auto vorher = schnappschuss(pv->wurzel);
    EXPECT_FALSE(db::SicherungEinspielen(gelesen, {false, (pv->wurzel / "neu.fod").string()}));
    EXPECT_NE(pv->meldungen().back().find("\"DATEN/00000001.DBF\" ist beschädigt"), std::string::npos)
        << pv->meldungen().back();
    EXPECT_EQ(schnappschuss(pv->wurzel), vorher);

    // A data file of another diary, or one that selects a personal database not in the backup.
    for (const auto& [alt, neu] : {std::pair{"D00000001", "D00000002"}, std::pair{"PersDB = 00002", "PersDB = 00001"}}) {
        // Starts from the intact backup each time, so exactly one entry of the data file is wrong.
        // The manifest is built anew and agrees with the altered file, so once more it is the
        // restore that must refuse.
        db::Sicherung fremd = s;
        ersetze(fremd.dateien[db::SICHERUNG_DATENDATEI], alt, neu);
        ASSERT_EQ(db::SicherungLesen(db::SicherungPacken(fremd), gelesen), "");
        EXPECT_FALSE(db::SicherungEinspielen(gelesen, {false, (pv->wurzel / "neu.fod").string()}));
        EXPECT_NE(pv->meldungen().back().find("Die Datendatei der Sicherung"), std::string::npos);
        EXPECT_EQ(schnappschuss(pv->wurzel), vorher);
    }
}

// Fails the Nth file operation of a restore: the restore undoes itself.
TEST_F(SicherungTest, AFailureAtAnyStepLeavesTheProgramDirectoryAsItWas) {
    const auto s = db::SicherungOeffnen(zip);
    ASSERT_TRUE(s);
    const std::string ziel = (pv->wurzel / "zwilling.fod").string();
    const auto vorher = schnappschuss(pv->wurzel);
    long schritte = 0;
    {
        // A plan without a trigger fails nothing and only counts. This complete run gives the
        // number of file operations and, in `nachher`, the state a successful restore leaves.
        dbf_engine::FehlerPlan zaehlen;
        dbf_engine::FehlerDateisystem fs(dbf_engine::echtesDateisystem(), zaehlen);
        dbf_engine::DateisystemSicherung mit(fs);
        ASSERT_TRUE(db::SicherungEinspielen(*s, {false, ziel}));
        schritte = zaehlen.zaehler;
    }
    const auto nachher = schnappschuss(pv->wurzel);
    int geprueft = 0;
    // Samples the operations evenly instead of trying each one. With 400 operations the step is 10
    // and n runs 1, 11, up to 391, which makes 40 runs. Below 80 operations the step is 1.
    // Rounding down means 40 or more runs whenever there are at least 40 operations.
    for (long n = 1; n <= schritte; n += std::max(1L, schritte / 40)) {
        // Puts the directory back before each run: the first loop restores changed and deleted
        // files, the second removes added ones. The first run needs it too, as the counting run
        // left a complete second person.
        for (const auto& [name, bytes] : vorher) test::schreibe(pv->wurzel / name, bytes);
        for (const auto& [name, bytes] : schnappschuss(pv->wurzel))
            if (!vorher.count(name)) fs::remove(pv->wurzel / name);
        dbf_engine::FehlerPlan plan;
        plan.ausloeser = n;
        plan.code = dbf_engine::F_GERAET;
        bool ok = false;
        {
            dbf_engine::FehlerDateisystem fs(dbf_engine::echtesDateisystem(), plan);
            dbf_engine::DateisystemSicherung mit(fs);
            ok = db::SicherungEinspielen(*s, {false, ziel});
        }
        // Runs on the real file system, after the failing one has been taken out, as the next
        // start of the program would.
        db::SicherungAufraeumen();
        auto jetzt = schnappschuss(pv->wurzel);
        // A failure can hit an operation the restore can do without, and it then reports success.
        // In that case the complete result must be there, apart from the ini file, which is left
        // out of this comparison. After a reported failure nothing is left out.
        if (ok) {
            jetzt.erase("config/vitanor.ini");
            auto ohneIni = nachher;
            ohneIni.erase("config/vitanor.ini");
            EXPECT_EQ(unterschied(ohneIni, jetzt), "") << "Schritt " << n;
        } else {
            EXPECT_EQ(unterschied(vorher, jetzt), "") << "Schritt " << n << " von " << schritte;
        }
        ++geprueft;
    }
    EXPECT_GE(geprueft, 40);
}

// A backup written over the last one on a disk that fills up, or by a program killed while writing:
// the last backup stays whole, and no part of the new one is left beside it.
TEST_F(SicherungTest, ABackupThatFailsWhileWritingKeepsTheLastOne) {
    db::Tagesliste b;
    // Another day makes the new backup differ from the last one, so a partly or wholly replaced
    // file shows up in the byte comparison.
    b.hinzufuegen({"A", "", "Vollkornbrot", 1, 50, 1, 0, 1});
    ASSERT_TRUE(db::SpeichererDaten(b, "23.12.2026", "", ""));
    long schritte = 0;
    {
        // The counting run writes to another name, so that the last backup is still in place when
        // the failures begin.
        const auto neu = (pv->wurzel / "probe.zip").string();
        dbf_engine::FehlerPlan zaehlen;
        dbf_engine::FehlerDateisystem fs(dbf_engine::echtesDateisystem(), zaehlen);
        dbf_engine::DateisystemSicherung mit(fs);
        ASSERT_TRUE(db::SicherungErstellen(neu));
        schritte = zaehlen.zaehler;
    }
    int fehlgeschlagen = 0;
    // Unlike the restore test, this one tries every operation, without a sampling step.
    for (long n = 1; n <= schritte; ++n) {
        dbf_engine::FehlerPlan plan;
        plan.ausloeser = n;
        plan.code = dbf_engine::F_DATENTRAEGER_VOLL;
        plan.teilweise = true;
        bool ok = false;
        {
            dbf_engine::FehlerDateisystem fs(dbf_engine::echtesDateisystem(), plan);
            dbf_engine::DateisystemSicherung mit(fs);
            ok = db::SicherungErstellen(zip);
        }
        EXPECT_FALSE(fs::exists(zip + db::KOPIE_ENDUNG)) << n;
        if (ok) {
            // A backup that succeeded in spite of the failure has replaced the last one, which is
            // put back for the next round.
            test::schreibe(zip, zipBytes);
            continue;
        }
        ++fehlgeschlagen;
        EXPECT_EQ(test::lies(zip), zipBytes) << "Schritt " << n << " von " << schritte;
    }
    // Without this, a run in which no failure ever took effect would pass.
    EXPECT_GT(fehlgeschlagen, 0);
}

// A file system that ends the process at its Nth operation, as a kill would.
class AbbruchDatei final : public dbf_engine::Datei {
public:
    // The counter is a reference to the file system's own, so operations on all open files count
    // in one sequence. The file system object must therefore outlive every file it opened.
    AbbruchDatei(std::unique_ptr<dbf_engine::Datei> d, long& n) : d_(std::move(d)), n_(n) {}
    // The comma operator counts first and then passes the call on, so the operation at which the
    // process ends is not carried out. The methods below follow the same pattern.
    int lesen(std::uint64_t p, void* z, std::size_t n, std::size_t& g) override { return tick(), d_->lesen(p, z, n, g); }
    // The counter at 1 means that the tick() of this call ends the process. A write of 512 bytes
    // then leaves 256 on disk, while a single byte is not written at all.
    int schreiben(std::uint64_t p, const void* q, std::size_t n) override {
        // A kill in the middle of a write leaves half of it.
        if (n_ == 1 && n > 1) d_->schreiben(p, q, n / 2);
        return tick(), d_->schreiben(p, q, n);
    }
    int groesse(std::uint64_t& b) override { return tick(), d_->groesse(b); }
    int kuerzen(std::uint64_t l) override { return tick(), d_->kuerzen(l); }
    int festschreiben() override { return tick(), d_->festschreiben(); }
    // Locking and unlocking are passed on without counting, so the process does not end there.
    int sperren(std::uint64_t p, std::uint64_t l) override { return d_->sperren(p, l); }
    int entsperren(std::uint64_t p, std::uint64_t l) override { return d_->entsperren(p, l); }
    std::uint64_t kennung() const override { return d_->kennung(); }
    // _exit ends the process at once, without destructors or exit handlers, so none of the
    // restore's own undoing can run. A counter that starts at 0 goes to -1 and further down, and
    // never meets 0 again.
    void tick() {
        if (--n_ == 0) ::_exit(0);
    }

private:
    std::unique_ptr<dbf_engine::Datei> d_;
    long& n_;
};

// With n = 0 it only counts, and notes when the journal is first written.
class AbbruchDateisystem final : public dbf_engine::Dateisystem {
public:
    explicit AbbruchDateisystem(long n) : n_(n) {}
    // Holds only for an object started with n = 0, whose counter is minus the number of operations
    // so far.
    long schritte() const { return -n_; }
    // The step at which the journal's temporary file is first opened for creation, or 0 while that
    // has not happened.
    long journalBei = 0;
    int oeffnen(const std::string& name, dbf_engine::Zugriff z, dbf_engine::Teilen t, bool anlegen,
                std::unique_ptr<dbf_engine::Datei>& datei) override {
        if (--n_ == 0) ::_exit(0);
        // The journal is written beside its name and renamed over it.
        if (journalBei == 0 && anlegen && name.ends_with(std::string(".SPJ") + db::KOPIE_ENDUNG)) journalBei = -n_;
        std::unique_ptr<dbf_engine::Datei> innen;
        const int f = echt().oeffnen(name, z, t, anlegen, innen);
        // Wraps the file only when opening succeeded; on an error the caller's pointer stays
        // untouched and the code is passed on.
        if (f == 0) datei = std::make_unique<AbbruchDatei>(std::move(innen), n_);
        return f;
    }
    // This query and the calls from suchen on are not counted. The step numbers cover opening,
    // deleting, renaming and the counted operations on open files.
    bool existiert(const std::string& name) override { return echt().existiert(name); }
    int loeschen(const std::string& name) override {
        if (--n_ == 0) ::_exit(0);
        return echt().loeschen(name);
    }
    int umbenennen(const std::string& von, const std::string& nach) override {
        // Ends before the rename, so the kill leaves the old name in place; a rename is never left
        // half done.
        if (--n_ == 0) ::_exit(0);
        return echt().umbenennen(von, nach);
    }
    std::vector<std::string> suchen(const std::string& m) override { return echt().suchen(m); }
    void festschreiben(const std::string& name) override { echt().festschreiben(name); }
    int handlesAnfordern(int anzahl) override { return echt().handlesAnfordern(anzahl); }

private:
    static dbf_engine::Dateisystem& echt() { return dbf_engine::echtesDateisystem(); }
    long n_;
};

TEST_F(SicherungTest, ARestoreKilledHalfWayIsUndoneAtTheNextStart) {
    const auto s = db::SicherungOeffnen(zip);
    ASSERT_TRUE(s);
    const std::string ziel = (pv->wurzel / "zwilling.fod").string();
    const auto vorher = schnappschuss(pv->wurzel);
    AbbruchDateisystem zaehlen(0);
    {
        dbf_engine::DateisystemSicherung mit(zaehlen);
        ASSERT_TRUE(db::SicherungEinspielen(*s, {false, ziel}));
    }
    const long schritte = zaehlen.schritte(), journal = zaehlen.journalBei;
    ASSERT_GT(journal, 0);
    auto nachher = schnappschuss(pv->wurzel);
    nachher.erase("config/vitanor.ini");
    // A few kills while the copies are prepared, many once the files are being replaced.
    std::vector<long> abbrueche;
    // With the journal at step 100 of 500, this takes every 6th step from 1 to 97, and the next
    // line every 10th from 98 to 498. Starting two steps before the journal covers the moment it
    // comes into being. Past the last step the counter never reaches 0 and the restore runs to its
    // end.
    for (long n = 1; n < journal; n += std::max(1L, journal / 15)) abbrueche.push_back(n);
    for (long n = journal - 2; n <= schritte + 1; n += std::max(1L, (schritte - journal) / 40)) abbrueche.push_back(n);
    int rueckgaengig = 0;
    for (const long n : abbrueche) {
        for (const auto& [name, bytes] : vorher) test::schreibe(pv->wurzel / name, bytes);
        for (const auto& [name, bytes] : schnappschuss(pv->wurzel))
            if (!vorher.count(name)) fs::remove(pv->wurzel / name);
        // The restore runs in a child process, so that _exit ends only the child and the test can
        // go on to inspect the files.
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            AbbruchDateisystem fs(n);
            dbf_engine::DateisystemSicherung mit(fs);
            db::SicherungEinspielen(*s, {false, ziel});
            ::_exit(0);
        }
        // The child must be gone before its files are examined. Its status is not evaluated,
        // because it is 0 whether the restore was cut short or finished.
        int status = 0;
        ::waitpid(kind, &status, 0);
        // A journal still on disk shows that the kill left something to undo; it has to be looked
        // for before the cleanup.
        if (fs::exists(db::SicherungJournal())) ++rueckgaengig;
        // The next start.
        db::SicherungAufraeumen();
        auto jetzt = schnappschuss(pv->wurzel);
        // Only two outcomes are allowed: exactly the state before, ini file included, or the
        // complete restore, compared without the ini file. Anything in between fails and is listed
        // against both states.
        if (jetzt != vorher) {
            jetzt.erase("config/vitanor.ini");
            EXPECT_EQ(unterschied(nachher, jetzt), "") << "Abbruch bei Schritt " << n << " von " << schritte
                                                       << "; gegen vorher:" << unterschied(vorher, jetzt);
        }
    }
    EXPECT_GT(rueckgaengig, 20);  // killed while files were half replaced
}

}  // namespace
