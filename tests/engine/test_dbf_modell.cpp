// Tables as a whole: random operations checked against a model, failures injected into every step
// of a write sequence, and locks held by another process.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine_test.h"

namespace dbf_engine::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kFelder = {"C(12,NAME)", "N(7,MENGE,2)", "D(TAG)", "L(OK)"};
constexpr int kSatzLaenge = 1 + 12 + 7 + 8 + 1;

// The records a table should hold, as raw strings.
using Modell = std::vector<std::string>;

void vergleichen(int h, const Modell& modell) {
    int fehler = 0, version = 0, felder = 0, satzlaenge = 0;
    bool memo = false;
    std::int32_t anzahl = 0;
    std::string aenderung;
    DBF_Info(h, fehler, version, memo, anzahl, felder, satzlaenge, aenderung);
    ASSERT_EQ(anzahl, static_cast<std::int32_t>(modell.size()));
    for (std::size_t i = 0; i < modell.size(); ++i) {
        std::string satz;
        DBF_LeseRohsatz(h, fehler, static_cast<std::int32_t>(i + 1), satz);
        ASSERT_EQ(fehler, 0);
        ASSERT_EQ(satz, modell[i]) << "record " << i + 1;
    }
}

class DbfModell : public EngineTest {
protected:
    void zufallsfolge(const std::string& ort, int runden);
};

// Random appends, updates, deletion marks, truncations and reopenings, with an index on NAME kept
// as the data layer keeps it (keys of live records only); after each batch the table must equal the
// model and the check must find table and index sound.
void DbfModell::zufallsfolge(const std::string& ort, int runden) {
    const std::string tabelle = ort + "MODELL.DBF", index = ort + "MODELL.NDX";
    std::mt19937 zufall(20261221);
    auto zahl = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); };
    const char* namen[] = {"Apfel", "Birne", "Vollkornbrot", "Milch", "K\x84se", ""};
    int h = anlegen(tabelle, kFelder);
    int hx = 0;
    auto indexOeffnen = [&](int modus) {
        int fehler = 0, typ = 0, eindeutig = 0, laenge = 12, numerisch = 0;
        std::string ausdruck = "NAME";
        NDX_Oeffnen(hx, fehler, index, typ, eindeutig, ausdruck, laenge, numerisch, modus);
        ASSERT_EQ(fehler, 0);
    };
    // The index follows a record's change: the old key goes, the new one comes, for live records.
    auto indexFolgen = [&](const std::string* alt, const std::string* neu, std::int32_t nr) {
        int fehler = 0;
        if (alt && (*alt)[0] != '*') {
            NDX_Loeschen(hx, fehler, alt->substr(1, 12), nr);
            ASSERT_EQ(fehler, 0);
        }
        if (neu && (*neu)[0] != '*') {
            NDX_Einfuegen(hx, fehler, neu->substr(1, 12), nr);
            ASSERT_EQ(fehler, 0);
        }
    };
    indexOeffnen(1);
    Modell modell;
    for (int runde = 0; runde < runden; ++runde) {
        for (int schritt = 0; schritt < 25; ++schritt) {
            int fehler = 0;
            const int art = modell.empty() ? 0 : zahl(0, 9);
            if (art <= 4) {  // append or update through field values
                std::vector<std::string> werte = {
                    zahl(0, 4) == 0 ? "*" : "", namen[zahl(0, 5)], std::to_string(zahl(-999, 9999)) + ".5",
                    zahl(0, 2) ? std::to_string(zahl(1, 28)) + ".0" + std::to_string(zahl(1, 9)) + ".2026"
                               : "",
                    zahl(0, 1) ? "T" : "F"};
                std::int32_t nr = art <= 2 ? 0 : zahl(1, static_cast<int>(modell.size()));
                DBF_SchreibeSatz(h, fehler, 0, werte, nr);
                ASSERT_EQ(fehler, 0);
                if (art <= 2) {
                    ASSERT_EQ(nr, static_cast<std::int32_t>(modell.size()) + 1);
                    modell.push_back(werte[0]);
                    indexFolgen(nullptr, &werte[0], nr);
                } else {
                    indexFolgen(&modell[static_cast<std::size_t>(nr - 1)], &werte[0], nr);
                    modell[static_cast<std::size_t>(nr - 1)] = werte[0];
                }
            } else if (art <= 7) {  // toggle the deletion mark of a raw record
                std::int32_t nr = zahl(1, static_cast<int>(modell.size()));
                std::string satz;
                DBF_LeseRohsatz(h, fehler, nr, satz);
                satz[0] = satz[0] == '*' ? ' ' : '*';
                DBF_SchreibeRohsatz(h, fehler, nr, satz);
                ASSERT_EQ(fehler, 0);
                indexFolgen(&modell[static_cast<std::size_t>(nr - 1)], &satz, nr);
                modell[static_cast<std::size_t>(nr - 1)] = satz;
            } else if (art == 8) {
                const int bleiben = zahl(0, static_cast<int>(modell.size()));
                DBF_Kuerzen(h, fehler, bleiben);
                ASSERT_EQ(fehler, 0);
                for (auto nr = static_cast<std::size_t>(bleiben) + 1; nr <= modell.size(); ++nr)
                    indexFolgen(&modell[nr - 1], nullptr, static_cast<std::int32_t>(nr));
                modell.resize(static_cast<std::size_t>(bleiben));
            } else {  // reopen in another mode
                schliessen(h);
                const int modi[] = {0, 4, 48, 52};
                h = oeffnen(tabelle, modi[zahl(0, 3)]);
            }
            if (::testing::Test::HasFatalFailure()) return;
        }
        vergleichen(h, modell);
        if (::testing::Test::HasFatalFailure()) return;
        schliessen(h);
        int fehler = 0;
        NDX_Schliessen(hx, fehler);
        EXPECT_EQ(DB_Pruefen({tabelle, {{index, "NAME"}}, {}}), std::vector<std::string>{})
            << "round " << runde;
        std::unique_ptr<Datei> d;
        std::uint64_t groesse = 0;
        ASSERT_EQ(dateisystem().oeffnen(tabelle, Zugriff::Lesen, Teilen::Alle, false, d), F_KEIN);
        ASSERT_EQ(d->groesse(groesse), F_KEIN);
        EXPECT_EQ(groesse, 161u + kSatzLaenge * modell.size());
        h = oeffnen(tabelle, zahl(0, 1) ? 0 : 4);
        indexOeffnen(zahl(0, 1) ? 0 : 4);
    }
    schliessen(h);
    int fehler = 0;
    NDX_Schliessen(hx, fehler);
}

TEST_F(DbfModell, RandomOperationsMatchTheModel) { zufallsfolge("", 40); }

// The same on real files, which also runs truncation and commits through the operating system.
TEST_F(DbfModell, RandomOperationsOnRealFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(VITANOR_BINARY_DIR) / "test-tmp" / "dbf-modell";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        DateisystemSicherung echt(echtesDateisystem());
        zufallsfolge(dir.string() + "/", 8);
    }
    fs::remove_all(dir);
}

// Every operation of a write sequence fails once in turn; the failing call must report it and the
// file must still open, check sound and hold either the old or the new state of each step.
TEST_F(DbfModell, AFailureAtAnyStepLeavesASoundTable) {
    {
        int h = anlegen("F.DBF", kFelder);
        anhaengen(h, {"alt1", "1"});
        anhaengen(h, {"alt2", "2"});
        schliessen(h);
    }
    const std::vector<std::uint8_t> ausgang = bytes("F.DBF");
    for (bool teilweise : {false, true}) {
        for (int modus : {0, 4, 16}) {
            for (long n = 1;; ++n) {
                mfs.ablegen("F.DBF", ausgang);
                FehlerPlan plan;
                plan.ausloeser = n;
                plan.teilweise = teilweise;
                bool gemeldet = false;
                {
                    FehlerDateisystem ffs(mfs, plan);
                    DateisystemSicherung s(ffs);
                    int h = 0, fehler = 0, version = 0;
                    auto schritt = [&](auto&& aufruf) {
                        if (gemeldet) return;
                        aufruf();
                        if (fehler) gemeldet = true;
                    };
                    schritt([&] { DBF_Oeffnen(h, fehler, "F.DBF", version, modus); });
                    std::int32_t nr = 0;
                    std::vector<std::string> werte{"", "neu3", "3"};
                    schritt([&] {
                        nr = 0;
                        DBF_SchreibeSatz(h, fehler, 0, werte, nr);
                    });
                    schritt([&] {
                        werte = {"*", "alt1", "1"};
                        nr = 1;
                        DBF_SchreibeSatz(h, fehler, 0, werte, nr);
                    });
                    schritt([&] {
                        werte = {"", "neu4", "4"};
                        nr = 0;
                        DBF_SchreibeSatz(h, fehler, 0, werte, nr);
                    });
                    if (modus != 16) schritt([&] { DBF_Kuerzen(h, fehler, 3); });
                    schritt([&] { DBF_Schliessen(h, fehler, 0); });
                    if (h) DBF_Schliessen(h, fehler, 1);
                    EXPECT_EQ(gemeldet, plan.ausgeloest)
                        << "operation " << n << " failed silently, mode " << modus << " " << teilweise;
                }
                EXPECT_EQ(DB_Pruefen({"F.DBF", {}, {}}), std::vector<std::string>{})
                    << "mode " << modus << " failing operation " << n;
                int h = oeffnen("F.DBF");
                const DBF_Handle* d = DBF_HandleDaten(h);
                ASSERT_NE(d, nullptr);
                EXPECT_GE(d->kopf.anzahlSaetze, 2);
                EXPECT_LE(d->kopf.anzahlSaetze, 4);
                std::string satz;
                int fehler = 0;
                DBF_LeseRohsatz(h, fehler, 2, satz);
                EXPECT_EQ(satz.substr(0, 5), " alt2");
                schliessen(h);
                if (!plan.ausgeloest) break;  // the sequence ran through: every step has failed once
                ASSERT_LT(n, 200);
            }
        }
    }
}

struct Rohr {
    int fd[2];
    Rohr() { EXPECT_EQ(::pipe(fd), 0); }
    ~Rohr() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void senden(char c) { EXPECT_EQ(::write(fd[1], &c, 1), 1); }
    char empfangen() {
        char c = 0;
        return ::read(fd[0], &c, 1) == 1 ? c : '\0';
    }
};

// Another process holds the header lock, then an exclusive open: this process waits RETRY x DELAY x 5
// ms on its clock each time and fails with 5; once the other process lets go, its appends are seen.
TEST(DbfSperren, LocksOfAnotherProcess) {
    platform::TestPlattform plattform;
    DB_Zuruecksetzen();
    const fs::path dir = fs::path(VITANOR_BINARY_DIR) / "test-tmp" / "dbf-sperren";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string name = (dir / "Tagebuch.dbf").string();
    int h = 0, fehler = 0, version = 3;
    DBF_Anlegen(name, h, {"C(4,NAME)"}, version, 1, fehler);
    ASSERT_EQ(fehler, 0);
    DBF_Schliessen(h, fehler, 0);

    Rohr zumKind, zurueck;
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        // The child shares nothing it did not open itself.
        int ok = 1;
        {
            std::unique_ptr<Datei> d;
            ok &=
                echtesDateisystem().oeffnen(name, Zugriff::LesenSchreiben, Teilen::Alle, false, d) == F_KEIN;
            ok &= d && d->sperren(0, 65) == F_KEIN;
            zurueck.senden('1');
            zumKind.empfangen();
        }
        int hk = 0, f = 0, v = 0;
        DBF_Oeffnen(hk, f, "TAGEBUCH.DBF" == name ? name : (dir / "TAGEBUCH.DBF").string(), v, 48);
        ok &= f == 0;
        zurueck.senden('2');
        zumKind.empfangen();
        DBF_Schliessen(hk, f, 0);
        DBF_Oeffnen(hk, f, name, v, 16);
        std::int32_t nr = 0;
        DBF_SchreibeRohsatz(hk, f, nr, " kind");
        ok &= f == 0 && nr == 1;
        DBF_Schliessen(hk, f, 0);
        zurueck.senden(ok ? '3' : 'x');
        ::_exit(ok ? 0 : 1);
    }

    ASSERT_EQ(zurueck.empfangen(), '1');
    DBF_Oeffnen(h, fehler, name, version, 16);
    ASSERT_EQ(fehler, 0);
    std::int32_t nr = 0;
    const std::uint64_t vorher = plattform.uhr.tickStand;
    DBF_SchreibeRohsatz(h, fehler, nr, " ich ");
    EXPECT_EQ(fehler, 5);
    EXPECT_EQ(plattform.uhr.tickStand - vorher, 30u);  // RETRY 3 x DELAY 2 x 5 ms
    EXPECT_EQ(nr, 0);
    DBF_Schliessen(h, fehler, 0);
    zumKind.senden('w');

    ASSERT_EQ(zurueck.empfangen(), '2');  // now the child has the table exclusively
    DBF_Oeffnen(h, fehler, name, version, 8);
    EXPECT_EQ(fehler, 5);
    EXPECT_EQ(h, 0);
    zumKind.senden('w');

    ASSERT_EQ(zurueck.empfangen(), '3');
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    DBF_Oeffnen(h, fehler, name, version, 16);
    ASSERT_EQ(fehler, 0);
    DBF_SchreibeRohsatz(h, fehler, nr, " ich ");
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(nr, 2);  // after the child's record
    DBF_Schliessen(h, fehler, 0);
    DB_Zuruecksetzen();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dbf_engine::test
