// The db helpers' reporting rules: what each shows, whether it raises 220, and the read status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "bestand.h"
#include "data/db.h"
#include "programmverzeichnis.h"

namespace {

using test::Programmverzeichnis;

// Runs the db helpers against a table of three rows and its unique key index, both built afresh
// for each test below a program directory that the fixture owns. SetUp closes its handles again,
// so a test opens what it needs itself, and TearDown checks that no handle stayed open. Calls
// expected to fail go through abbruch, which turns the raised failure into a number, while the
// texts shown to the user are read back from pv.meldungen(). That list grows during a test, so the
// order of the failing calls decides the order in which the messages are compared.
class Helfer : public ::testing::Test {
protected:
    void SetUp() override {
        // VORNAME stands before NAME and contains it; the lookup of "NAME" in
        // MeldungenUndAbbrueche finds field 2 only because of this order.
        db::ErstelleTabelle(tabelle, {"CHARACTER(7,INDEX)", "CHARACTER(20,VORNAME)", "CHARACTER(20,NAME)"});
        db::ErstelleIndex(index, "INDEX", 7, true);
        db::TabelleOffen t(tabelle);
        db::IndexOffen ix(index);
        // The rows are appended in key order, so records 1, 2 and 3 belong to B100000, B200000 and
        // C300000. The record numbers expected below rest on this.
        for (const char* k : {"B100000", "B200000", "C300000"})
            db::SchluesselEinfuegen(ix, k, test::zeile(t.h(), {k, "Vor", "Nach"}));
    }
    void TearDown() override { test::keineOffenenHandles(); }

    // Runs `f` and returns the failure number it raised, 0 when none.
    template <class F>
    static int abbruch(F&& f) {
        // Only Laufzeitfehler is turned into a number; an exception of another type passes through
        // and fails the test.
        try {
            f();
        } catch (const db::schale::Laufzeitfehler& e) {
            return e.nummer();
        }
        return 0;
    }

    // Must stay declared before the two paths, which are initialised from it in declaration order.
    Programmverzeichnis pv;
    std::string tabelle = pv.daten("probe.dbf").string();
    std::string index = pv.daten("probe.ndx").string();
};

TEST_F(Helfer, Suchrichtungen) {
    db::IndexOffen ix(index);
    std::string s;
    // The searches return the record number, 0 for no hit, and put the key they found into s. The
    // index handle keeps its position, so Su_Schluessel_Weiter goes on from the last hit.
    EXPECT_EQ(db::Su_ErstenSchluessel(ix.h(), s), 1);
    EXPECT_EQ(s, "B100000");
    EXPECT_EQ(db::Su_Schluessel_Weiter(ix.h(), s), 2);
    EXPECT_EQ(db::Su_LetztenSchluessel(ix.h(), s), 3);
    EXPECT_EQ(db::Su_Schluessel_Weiter(ix.h(), s), 0);  // end of the index is no error
    s = "  B2 ";
    EXPECT_EQ(db::Su_Schluessel(ix.h(), s), 2);  // trimmed, then the first key it begins
    EXPECT_EQ(s, "B200000");
    // No key begins with "A", so the result is 0, although B100000 would be the next larger key.
    s = "A";
    EXPECT_EQ(db::Su_Schluessel(ix.h(), s), 0);
    // SucheGenau wants the whole key: the beginning "B2" finds nothing, while a trailing blank
    // does no harm.
    EXPECT_EQ(db::SucheGenau(ix.h(), "B2"), 0);
    EXPECT_EQ(db::SucheGenau(ix.h(), "B200000 "), 2);
    EXPECT_TRUE(pv.meldungen().empty());
}

TEST_F(Helfer, MeldungenUndAbbrueche) {
    db::TabelleOffen t(tabelle);
    // Record 4 lies one past the end. This read reports through the message, the empty result and
    // LeseStatus, without raising; the next good read sets the status back to 0.
    EXPECT_EQ(db::LeseDS(t.h(), 4), "");
    EXPECT_EQ(db::LeseStatus, 113);
    EXPECT_NE(db::LeseDS(t.h(), 3), "");
    EXPECT_EQ(db::LeseStatus, 0);
    const std::string roh = db::LeseDS(t.h(), 1);
    EXPECT_EQ(db::RechtsTrimmen(db::DatenFeld_Lesen(t.h(), 0, "NAME", roh)), "Vor");  // by substring: VORNAME
    // With a field number other than 0 the field is taken by position, so the name may stay empty.
    EXPECT_EQ(db::RechtsTrimmen(db::DatenFeld_Lesen(t.h(), 3, "", roh)), "Nach");
    EXPECT_EQ(abbruch([&] { db::DatenFeld_Lesen(t.h(), 0, "GIBTS", roh); }), 220);
    EXPECT_EQ(abbruch([&] { db::SchreibeDS(t.h(), 1, "zu kurz"); }), 220);
    std::string leer;
    // Starting from an empty buffer, the call brings it to the full record length, the length
    // SchreibeDS insists on above.
    db::Schreibe_Feld(t.h(), 2, "", "Neu", leer);
    EXPECT_EQ(leer.size(), roh.size());
    EXPECT_EQ(abbruch([] {
                  std::string k = "x";
                  db::Su_Schluessel(9, k);
              }),
              220);
    EXPECT_EQ(abbruch([&] { db::OeffneNDX(pv.daten("fehlt.ndx").string()); }), 220);
    EXPECT_EQ(abbruch([&] { db::ErstelleTabelle(pv.daten("x.dbf").string(), {"CHARACTER(0,X)"}); }), 220);
    // Six messages: one from the read past the end, five from the calls that raised 220.
    auto m = pv.meldungen();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[4].substr(0, m[4].find('\n')), "Fehler beim Öffnen der Indexdatei!");
    // This message goes on after its first line with text about the file, so only that line is
    // compared and the entry is blanked for the comparison of the whole list.
    m[4] = "";
    EXPECT_EQ(m, (std::vector<std::string>{"Fehler beim lesen eines Datensatzes!",
                                           "Fehler beim Lesen eines Datenfeldes!", "Unzuläss. Datensatzlänge",
                                           "Fehler beim Suchen!", "", "Unzulässige Feld- oder Argument-Länge"}));
}

TEST_F(Helfer, MemodateienMeldenDenEnginetext) {
    const std::string memo = pv.daten("probe.dbt").string();
    db::ErstelleMemo(memo);
    { db::MemoOffen m(memo); }
    EXPECT_EQ(abbruch([&] { db::MemoOffen m(pv.daten("fehlt.dbt").string()); }), 220);
    test::schreibe(memo, "kaputt");
    EXPECT_EQ(abbruch([&] { db::MemoOffen m(memo); }), 220);
    const auto m = pv.meldungen();
    ASSERT_EQ(m.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(m[0].rfind("ERROR  53 : ", 0), 0u) << m[0];
    EXPECT_FALSE(m[1].empty());
}

// A file that does not open names itself, the reason and the cure: a backup for the person's data,
// a new installation for the shipped tables.
TEST_F(Helfer, NichtOeffnendeDateiSagtWelcheUndWasHilft) {
    const std::string bls = pv.blsii("db0001.dbf").string();
    std::filesystem::copy_file(tabelle, bls);
    // 40 bytes hold not even one row of 7 + 20 + 20 characters: the file exists but cannot be
    // opened, unlike the missing ones below.
    std::filesystem::resize_file(bls, 40);
    const std::string memo = pv.daten("probe.dbt").string();
    test::schreibe(memo, "kaputt");
    // An empty erste skips the check of the first line. The directory decides the advice: BLSII
    // leads to a new installation, the data directory to a backup.
    const struct {
        std::function<void()> oeffnen;
        std::string erste, datei, grund, rat;
    } faelle[] = {
        {[&] { db::OeffneDB(bls); }, "Fehler beim Öffnen der Datenbank!", bls, "Grund: ", "installieren Sie Vitanor erneut"},
        {[&] { db::OeffneDB(pv.blsii("db0002.dbf").string()); }, "Fehler beim Öffnen der Datenbank!",
         pv.blsii("db0002.dbf").string(), "Die Datei fehlt.", "fehlende Dateien werden dabei ergänzt"},
        {[&] { db::OeffneNDX(pv.daten("fehlt.ndx").string()); }, "Fehler beim Öffnen der Indexdatei!",
         pv.daten("fehlt.ndx").string(), "Die Datei fehlt.", "Datensicherung einspielen"},
        {[&] { db::MemoOffen m(memo); }, "", memo, "Grund: ", "Datensicherung einspielen"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(abbruch(f.oeffnen), 220);
        const auto m = pv.meldungen();
        ASSERT_FALSE(m.empty());
        // Messages pile up over the cases, so the newest one belongs to this case.
        const std::string& text = m.back();
        if (!f.erste.empty()) EXPECT_EQ(text.substr(0, text.find('\n')), f.erste);
        EXPECT_NE(text.find("Datei: " + f.datei + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(f.grund), std::string::npos) << text;
        EXPECT_NE(text.find(f.rat), std::string::npos) << text;
    }
}

// Without the right to write, neither a backup nor a new installation helps: the message asks for it.
TEST_F(Helfer, SchreibgeschuetzteDateiVerlangtDasSchreibrecht) {
    namespace fs = std::filesystem;
    const std::string kopie = pv.daten("geschuetzt.dbf").string();
    fs::copy_file(tabelle, kopie);
    fs::permissions(kopie, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Opening to append tests the write permission without emptying the file. A user who may write
    // regardless of the permissions would never see the refusal.
    if (std::ofstream(kopie, std::ios::app).is_open()) {
        fs::permissions(kopie, fs::perms::owner_all);
        GTEST_SKIP() << "this user writes any file";
    }
    EXPECT_EQ(abbruch([&] { db::OeffneDB(kopie); }), 220);
    // The permissions are restored before the first ASSERT, which could leave the test early.
    fs::permissions(kopie, fs::perms::owner_all);
    ASSERT_FALSE(pv.meldungen().empty());
    const std::string text = pv.meldungen().back();
    EXPECT_NE(text.find("schreibgeschützt"), std::string::npos) << text;
    EXPECT_NE(text.find("Schreibrecht auf das Verzeichnis " + pv.daten("").parent_path().string()),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Datensicherung"), std::string::npos) << text;
}

TEST_F(Helfer, SchluesselWerdenAufgefuelltUndDoppelteErkannt) {
    db::IndexOffen ix(index);
    EXPECT_FALSE(db::SchluesselEinfuegen(ix, "B100000", 3));  // unique index
    // The two-character key is found and deleted in the same short form, although the index holds
    // keys of 7. A second deletion reports false instead of raising.
    EXPECT_TRUE(db::SchluesselEinfuegen(ix, "D4", 3));
    EXPECT_EQ(db::SucheGenau(ix.h(), "D4"), 3);
    EXPECT_TRUE(db::SchluesselLoeschen(ix, "D4", 3));
    EXPECT_FALSE(db::SchluesselLoeschen(ix, "D4", 3));
}

TEST_F(Helfer, DatenroutineZeigtJeNachFehler) {
    // When the routine raises, the third argument becomes the result. For 220 the text leaves out
    // the sentence about an unexpected error that 53 gets; the call that returns 5 adds no
    // message.
    EXPECT_EQ(db::Datenroutine("X", "", -1, []() -> int { throw db::schale::Laufzeitfehler(220); }), -1);
    EXPECT_EQ(db::Datenroutine("X", "", -1, []() -> int { throw db::schale::Laufzeitfehler(53); }), -1);
    EXPECT_EQ(db::Datenroutine("X", "", -1, [] { return 5; }), 5);
    // A full disk is no unexpected failure: the user learns what to do about it.
    EXPECT_EQ(db::Datenroutine("X", "", -1, []() -> int { throw db::schale::Laufzeitfehler(61); }), -1);
    EXPECT_EQ(
        pv.meldungen(),
        (std::vector<std::string>{
            "Der letzte Befehl konnte nicht korrekt ausgeführt werden!",
            "Es ist ein unerwarteter Fehler aufgetreten.\nDer letzte Befehl konnte nicht korrekt ausgeführt "
            "werden!",
            "Auf Ihrem Laufwerk ist nicht mehr genügend Platz um die Daten zu speichern.\nWiederholen Sie den "
            "Vorgang nachdem Sie auf dem Laufwerk Platz für neue Daten geschaffen haben."}));
}

}  // namespace
