// Importing BLS 4.0 into a program directory that holds the shipped starter data, a diary using
// starter foods and an own food, a dish and the personal-database template: everything the user made
// still resolves and evaluates, the stored day totals stay, every table and index is sound, and a
// failure or a killed process during the swap leaves the old tables complete.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "../bestand.h"
#include "../programmverzeichnis.h"
#include "../tagebuch/tagebuch_bestand.h"
#include "../xlsx_test.h"
#include "data/anmeldung.h"
#include "data/bls_import.h"
#include "data/dateien.h"
#include "data/nahrungsmittel.h"
#include "data/tagebuch.h"
#include "data/xlsx.h"
#include "engine/common/pruefung.h"
#include "nutrition/inhaltsstoffe.h"
#include "nutrition/tagesauswertung.h"
#include "shell/start.h"

namespace {

namespace fs = std::filesystem;
using testxlsx::Gemeinsam;

struct Nahrung {
    int bereich = 0;
    std::string schluessel, name;
};

// The live foods of an area in record order.
std::vector<Nahrung> Foods(int b) {
    std::vector<Nahrung> n;
    db::TabelleOffen t(db::Pfade(b, true).Tabelle);
    for (long r = 1; r <= db::AnzahlDS(t.h()); ++r) {
        std::vector<std::string> w;
        db::LeseDS_Vektor(t.h(), r, w);
        if (w[0][0] == '*') continue;
        n.push_back({b, db::Trimmen(w[1]), db::Trimmen(db::ZuANSI(w[3]))});
    }
    return n;
}

// Name and content digest of every file of BLSII, so failures print short.
std::map<std::string, std::size_t> Snapshot(const fs::path& blsii) {
    std::map<std::string, std::size_t> s;
    for (const auto& e : fs::directory_iterator(blsii))
        s[e.path().filename().string()] = std::hash<std::string>{}(test::lies(e.path()));
    return s;
}

class BLSImport : public ::testing::Test {
protected:
    test::Programmverzeichnis pv;
    const std::int32_t tag1 = db::Tageszahl(2026, 12, 20), tag2 = db::Tageszahl(2026, 12, 21);
    Nahrung ersetzt, verwendet, eigen{1, "0000001", "Mein Müsli ***"};
    std::string gericht;
    fs::path xlsx;

    void SetUp() override {
        const char* stage = std::getenv("VITANOR_STAGE_DIR");
        if (!stage || !fs::exists(fs::path(stage) / "BLSII" / "db0001.dbf")) GTEST_SKIP() << "no starter data";
        fs::copy(fs::path(stage) / "BLSII", pv.wurzel / "BLSII", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy(fs::path(stage) / "DATEN", pv.wurzel / "DATEN", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const auto& n : Foods(3))
            if (db::bls::GueltigerCode(n.schluessel) && n.schluessel[0] != 'Z') {
                ersetzt = n;
                break;
            }
        verwendet = Foods(5).at(1);
        EigenesNahrungsmittel();
        {
            db::TabelleOffen t(db::Pfade(db::KombinationBereich, true).Tabelle);
            std::vector<std::string> w;
            db::LeseDS_Vektor(t.h(), 1, w);
            gericht = db::Trimmen(db::ZuANSI(w[2]));
        }
        shell::global().Dateipfad = (pv.wurzel / "config" / "person.fod").string();
        test::schreibe(shell::global().Dateipfad, "[Personendaten]\nGewicht=70\n");
        test::legeTagebuchAn("00000001", true);
        lib::TagebuchAnbinden();
        db::Tagesliste l1, l2;
        l1.hinzufuegen(Eintrag(ersetzt, 2, 100));
        l1.hinzufuegen(Eintrag(verwendet, 1, 150));
        l2.hinzufuegen(Eintrag(eigen, 1, 80));
        l2.hinzufuegen(Eintrag(ersetzt, 1, 50));
        ASSERT_TRUE(db::SpeichererDaten(l1, db::DatumText(tag1), "70", ""));
        ASSERT_TRUE(db::SpeichererDaten(l2, db::DatumText(tag2), "", ""));
        xlsx = pv.wurzel / "BLS_4_0_Daten_2025_DE.xlsx";
    }
    void TearDown() override {
        db::SetzeTagessummen(nullptr);
        db::bls::SetzeTauschHaken(nullptr);
    }

    // A self-defined food in area 1, made from the first food's record as the entry screen stores one.
    void EigenesNahrungsmittel() {
        const auto& p = db::Pfade(1, true);
        db::TabelleOffen t(p.Tabelle);
        std::string roh = db::LeseDS(t.h(), 1);
        db::Schreibe_Feld(t.h(), 0, "INDEX", eigen.schluessel, roh);
        db::Schreibe_Feld(t.h(), 0, "NAMEN", db::ZuOEM(eigen.name), roh);
        db::Schreibe_Feld(t.h(), 0, "KALORIEN", "377", roh);
        const long r = db::SchreibeDS(t.h(), 0, roh);
        db::IndexOffen n(p.NamenIndex), g(p.GruppenIndex), i(p.SchluesselIndex);
        db::SchluesselEinfuegen(n, db::ZuOEM(eigen.name), r);
        db::SchluesselEinfuegen(g, "1", r);
        db::SchluesselEinfuegen(i, eigen.schluessel, r);
    }

    static db::TagesEintrag Eintrag(const Nahrung& n, int menge, double gramm) {
        db::TagesEintrag e;
        e.Mahlzeit = "M";
        e.Name = n.name;
        e.Menge = menge;
        e.Einheit = gramm;
        e.Bereich = n.bereich;
        return e;
    }

    std::vector<testxlsx::Lebensmittel> Blatt() const {
        return {
            {ersetzt.schluessel, "Neuer Name aus BLS", {{"ENERCC", 111.0}, {"CU", 300.0}, {"SUGAR", Gemeinsam{"-"}}}},
            {"T100001", "Hering, roh", {{"ENERCC", 200.0}, {"ZN", testxlsx::Leer{}}}},
            {"T100002", std::string(60, 'H') + " " + std::string(59, 'x'), {}},  // 120 characters
            {"M5B1600", "Schnittkäse, halbfest, mit Buchstaben im Code", {{"VITAA", Gemeinsam{"TR"}}}},
            {"H110000", "Haselnuss, roh", {{"FAT", 61.6}}},
            {"X310000", "Hering, roh", {}},
            {"T100003", "Hering, roh", {}},  // the same name in the same area
        };
    }

    db::bls::Zusammenfassung Importieren() {
        testxlsx::BLSMappe(Blatt()).speichern(xlsx.string());
        return db::bls::ImportiereBLS(xlsx.string());
    }

    db::NahrungsmittelSuche::Treffer Finde(int b, const std::string& k) {
        db::BLSNahrungsmittel s;
        return s.sucheNachSchluessel(b, k);
    }

    void AllesPasst() {
        for (int b = 1; b <= db::AnzahlBereiche; ++b) {
            const auto& p = db::Pfade(b, true);
            EXPECT_EQ(dbf_engine::DB_Pruefen({p.Tabelle,
                                              {{p.NamenIndex, "NAMEN"}, {p.GruppenIndex, "GRUPPE"},
                                               {p.SchluesselIndex, "INDEX"}},
                                              {}}),
                      std::vector<std::string>{})
                << p.Tabelle;
            EXPECT_EQ(dbf_engine::DB_Pruefen({p.GruppenTabelle, {{p.GruppenTabellenIndex, "HAUPTGRU"}}, {}}),
                      std::vector<std::string>{})
                << p.GruppenTabelle;
        }
    }
};

TEST_F(BLSImport, KeepsWhatTheUserMadeAndTakesTheNewValues) {
    const auto summen1 = db::LeseTageswerte(tag1), summen2 = db::LeseTageswerte(tag2);
    ASSERT_TRUE(summen1 && summen2);

    const auto z = Importieren();
    EXPECT_EQ(z.importiert[1], 3);  // the herrings
    EXPECT_EQ(z.importiert[3], ersetzt.bereich == 3 ? 2 : 1);
    EXPECT_EQ(z.importiert[4], 1);
    EXPECT_EQ(z.importiert[6], 1);
    EXPECT_GE(z.behalten[1], 1);  // the own food
    EXPECT_GE(z.behalten[5], 1);  // the food the diary uses
    EXPECT_EQ(z.fehlend[17], 1);
    EXPECT_EQ(z.fehlend[18], 7);
    AllesPasst();

    // Stored day totals are not touched; every day loads with all its foods and evaluates.
    EXPECT_EQ(db::LeseTageswerte(tag1), summen1);
    EXPECT_EQ(db::LeseTageswerte(tag2), summen2);
    for (const auto& [tag, anzahl] : {std::pair{tag1, 2u}, std::pair{tag2, 2u}}) {
        platform::FakeMaske maske;
        platform::FakeListe anzeige;
        db::Tagesliste liste;
        ASSERT_TRUE(db::BereitsGegessenes(maske, anzeige, liste, tag));
        EXPECT_EQ(liste.eintraege.size(), anzahl);
        db::BLSNahrungsmittel speisen;
        lib::Stoffwerte summen{};
        EXPECT_TRUE(lib::WerteBerechnen(liste.eintraege, speisen, summen));
        EXPECT_TRUE(db::SpeichererDaten(liste, db::DatumText(tag), "", ""));
    }
    EXPECT_TRUE(pv.meldungen().empty()) << pv.meldungen().front();

    // The replaced starter food keeps key, area and name (personal databases find it so) and takes the
    // BLS values; missing values are blank, not 0.
    const auto a = Finde(ersetzt.bereich, ersetzt.schluessel);
    ASSERT_EQ(a.status, db::NahrungsmittelSuche::Status::Gefunden);
    EXPECT_EQ(db::Trimmen(db::ZuANSI(*a.satz.feld("NAMEN"))), ersetzt.name);
    EXPECT_EQ(db::Trimmen(*a.satz.feld("KALORIEN")), "111.000");
    EXPECT_EQ(db::Trimmen(*a.satz.feld("KUPFER")), "300");
    EXPECT_EQ(db::Trimmen(*a.satz.feld("HERKUNFT")), "BLS 4.0");
    EXPECT_EQ(db::Trimmen(*a.satz.feld("SELEN")), "");
    EXPECT_EQ(db::Trimmen(*a.satz.feld("PURIN")), "");
    EXPECT_EQ(Finde(eigen.bereich, eigen.schluessel).status, db::NahrungsmittelSuche::Status::Gefunden);
    EXPECT_EQ(Finde(verwendet.bereich, verwendet.schluessel).status, db::NahrungsmittelSuche::Status::Gefunden);

    // The dish still evaluates.
    const auto k = db::LeseGericht(gericht);
    ASSERT_TRUE(k);
    db::BLSNahrungsmittel speisen;
    EXPECT_TRUE(lib::PortionWerte(*k, speisen));

    // New foods: their area and group, 100 g, a short unique name.
    const auto hering = Finde(1, "T100001");
    ASSERT_EQ(hering.status, db::NahrungsmittelSuche::Status::Gefunden);
    EXPECT_EQ(db::Trimmen(*hering.satz.feld("MENGE")), "100");
    EXPECT_EQ(db::Trimmen(*hering.satz.feld("ZINK")), "");
    EXPECT_EQ(db::Trimmen(*Finde(1, "T100002").satz.feld("NAMEN")), std::string(60, 'H'));
    EXPECT_EQ(Finde(6, "H110000").status, db::NahrungsmittelSuche::Status::Gefunden);
    EXPECT_EQ(db::Trimmen(*Finde(4, "X310000").satz.feld("NAMEN")), "Hering, roh");
    EXPECT_EQ(db::Trimmen(*Finde(1, "T100003").satz.feld("NAMEN")), "Hering, roh (T100003)");
    EXPECT_EQ(db::GruppeExistiert(1, true, "Heringe, Makrelen, Thunfische"), 1);
    EXPECT_NE(db::bls::Quellenangabe().find("CC BY 4.0"), std::string::npos);

    // A second import of the same sheet changes nothing more.
    const auto vorher = Snapshot(pv.wurzel / "BLSII");
    Importieren();
    EXPECT_EQ(Snapshot(pv.wurzel / "BLSII"), vorher);
}

TEST_F(BLSImport, ARefusedSheetChangesNothing) {
    const auto vorher = Snapshot(pv.wurzel / "BLSII");
    testxlsx::BLSMappe(Blatt(), {{"VITB6", "VITB6 Vitamin B6 [mg/100g]"}}).speichern(xlsx.string());
    EXPECT_THROW(db::bls::ImportiereBLS(xlsx.string()), db::xlsx::Fehler);
    EXPECT_EQ(Snapshot(pv.wurzel / "BLSII"), vorher);
}

// Pure ascorbic acid holds 100 g vitamin C per 100 g, one step more than its column stores: the sheet
// still imports, the value is the largest the column holds, and the summary names it.
TEST_F(BLSImport, AValueBeyondItsColumnIsCappedAndNamed) {
    testxlsx::BLSMappe({{"R553000", "Ascorbinsäure (E 300)", {{"VITC", 100000.0}, {"NA", 2.5}}}})
        .speichern(xlsx.string());
    const auto z = db::bls::ImportiereBLS(xlsx.string());
    const auto e300 = Finde(db::bls::BereichFuer("R553000"), "R553000");
    ASSERT_EQ(e300.status, db::NahrungsmittelSuche::Status::Gefunden);
    EXPECT_EQ(db::Trimmen(*e300.satz.feld("VITC")), "99999999");
    EXPECT_EQ(db::Trimmen(*e300.satz.feld("NATRIUM")), "2.500");
    const auto zeilen = z.zeilen();
    EXPECT_TRUE(std::any_of(zeilen.begin(), zeilen.end(),
                            [](const std::string& t) { return t.find("VITC von R553000") != std::string::npos; }));
    AllesPasst();
}

// A failure at any step of the swap puts every table back as it was.
TEST_F(BLSImport, AFailureDuringTheSwapLeavesTheOldTables) {
    std::map<std::string, std::string> alt;
    for (const auto& e : fs::directory_iterator(pv.wurzel / "BLSII")) alt[e.path().filename().string()] = test::lies(e.path());
    const auto vorher = Snapshot(pv.wurzel / "BLSII");
    int schritte = 0;
    db::bls::SetzeTauschHaken([&](int s) { schritte = s; });
    Importieren();
    const auto nachher = Snapshot(pv.wurzel / "BLSII");
    ASSERT_GT(schritte, 60);
    for (int fehler = 1; fehler < schritte; fehler += 7) {
        // Back to the old tables for each round.
        for (const auto& [name, inhalt] : alt) test::schreibe(pv.wurzel / "BLSII" / name, inhalt);
        fs::remove(pv.wurzel / "BLSII" / db::bls::QUELLENDATEI);
        db::bls::SetzeTauschHaken([&](int s) {
            if (s == fehler) throw db::schale::Laufzeitfehler(61, "Datenträger voll");
        });
        EXPECT_THROW(Importieren(), db::schale::Laufzeitfehler) << fehler;
        EXPECT_EQ(Snapshot(pv.wurzel / "BLSII"), vorher) << fehler;
    }
    EXPECT_NE(nachher, vorher);
}

// A process killed in the middle of the swap: the next start (filling the catalogue) puts the old
// tables back.
TEST_F(BLSImport, AKilledProcessLeavesTheOldTablesAfterRecovery) {
    const auto vorher = Snapshot(pv.wurzel / "BLSII");
    testxlsx::BLSMappe(Blatt()).speichern(xlsx.string());
    for (int schritt : {62, 64, 90}) {  // 61 files set aside, then the journal, then the copies
        const pid_t kind = fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            db::bls::SetzeTauschHaken([&](int s) {
                if (s == schritt) _exit(0);
            });
            try {
                db::bls::ImportiereBLS(xlsx.string());
            } catch (...) {
            }
            _exit(1);
        }
        int status = 0;
        waitpid(kind, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << schritt;
        EXPECT_TRUE(fs::exists(pv.blsii(db::bls::JOURNAL))) << schritt;
        db::DatenHooksAnmelden();
        shell::startHooks().daten.datenbankPfadeFuellen();
        shell::startHooks() = {};
        EXPECT_FALSE(fs::exists(pv.blsii(db::bls::JOURNAL)));
        EXPECT_EQ(Snapshot(pv.wurzel / "BLSII"), vorher) << schritt;
    }
    Importieren();
    AllesPasst();
}

}  // namespace
