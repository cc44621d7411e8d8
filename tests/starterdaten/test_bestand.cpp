// The shipped files read back through the engine, compared with the sources they were built from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "auszug.h"
#include "bestand.h"
#include "csv.h"
#include "engine/dbf_engine.h"
#include "quellen.h"

using namespace starterdaten;
using namespace dbf_engine;
namespace fs = std::filesystem;

namespace {

const std::string DATEN = std::string(VITANOR_SOURCE_DIR) + "/data";

std::string stufe() {
    const char* s = std::getenv("VITANOR_STAGE_DIR");
    return s != nullptr ? s : std::string(VITANOR_BINARY_DIR) + "/programmverzeichnis";
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string format(const char* muster, int wert) {
    char text[32];
    std::snprintf(text, sizeof text, muster, wert);
    return text;
}

class Tab {
public:
    explicit Tab(const std::string& datei) : pfad_(stufe() + "/" + datei) {
        int f = 0, version = 0;
        DBF_Oeffnen(h_, f, pfad_, version, 8);
        if (f != 0) ADD_FAILURE() << pfad_ << ": " << fehlerText(f);
    }
    ~Tab() {
        int f = 0;
        if (h_ != 0) DBF_Schliessen(h_, f, 1);
    }
    bool offen() const { return h_ != 0; }
    std::int32_t anzahl() const {
        int f = 0, version = 0, felder = 0, laenge = 0;
        bool memo = false;
        std::int32_t n = 0;
        std::string datum;
        DBF_Info(h_, f, version, memo, n, felder, laenge, datum);
        return n;
    }
    int felder() const {
        int f = 0, version = 0, felder = 0, laenge = 0;
        bool memo = false;
        std::int32_t n = 0;
        std::string datum;
        DBF_Info(h_, f, version, memo, n, felder, laenge, datum);
        return felder;
    }
    // Field texts of record `nr`, trimmed and in UTF-8 (index 0: the raw record).
    std::vector<std::string> satz(std::int32_t nr) const {
        int f = 0, anzahl = 0;
        std::vector<std::string> werte;
        DBF_LeseSatz(h_, f, anzahl, werte, nr);
        EXPECT_EQ(f, 0) << pfad_ << " Satz " << nr;
        for (std::size_t i = 1; i < werte.size(); ++i) werte[i] = trim(nachUtf8(werte[i]));
        return werte;
    }
    // A field by name, as the program reads it (DBF_FeldHolen: first field containing the name).
    std::string feld(std::int32_t nr, const std::string& name) const {
        int f = 0, feldnr = 0;
        std::string roh, n = name, wert;
        DBF_LeseRohsatz(h_, f, nr, roh);
        DBF_FeldHolen(h_, f, feldnr, n, wert, roh);
        EXPECT_EQ(f, 0) << pfad_ << " Feld " << name;
        return trim(nachUtf8(wert));
    }

private:
    std::string pfad_;
    int h_ = 0;
};

class Ndx {
public:
    explicit Ndx(const std::string& datei) : pfad_(stufe() + "/" + datei) {
        int f = 0, typ = 0, eindeutig = 0, laenge = 0, numerisch = 0;
        std::string ausdruck;
        NDX_Oeffnen(h_, f, pfad_, typ, eindeutig, ausdruck, laenge, numerisch, 8);
        if (f != 0) ADD_FAILURE() << pfad_ << ": " << fehlerText(f);
        laenge_ = laenge;
        numerisch_ = numerisch != 0;
    }
    ~Ndx() {
        int f = 0;
        if (h_ != 0) NDX_Schliessen(h_, f);
    }
    // Record number of the first entry equal to `schluessel` (character keys padded to the key
    // length in code page 850), 0 when there is none.
    std::int32_t suchen(const std::string& schluessel) {
        std::string s = numerisch_ ? schluessel : nachCp850(schluessel);
        if (!numerisch_) s.resize(static_cast<std::size_t>(laenge_), ' ');
        const std::string gesucht = s;
        std::int32_t nr = 0;
        int f = 0;
        NDX_Positionieren(h_, f, s, nr, 0);
        if (f != 0) return 0;
        return (numerisch_ ? std::stod(s) == std::stod(gesucht) : s == gesucht) ? nr : 0;
    }
    // All entries in key order.
    std::vector<std::pair<std::string, std::int32_t>> eintraege() {
        std::vector<std::pair<std::string, std::int32_t>> alle;
        int f = 0;
        NDX_Durchlaufen(h_, f, [&](const std::string& k, std::int32_t nr) {
            alle.emplace_back(numerisch_ ? trim(k) : trim(nachUtf8(k)), nr);
            return true;
        });
        EXPECT_EQ(f, 0) << pfad_;
        return alle;
    }
    bool numerisch() const { return numerisch_; }
    int laenge() const { return laenge_; }

private:
    std::string pfad_;
    int h_ = 0, laenge_ = 0;
    bool numerisch_ = false;
};

std::string bls(const char* muster, int bereich) { return "BLSII/" + format(muster, bereich); }

class Bestand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quellen_ = new Quellen(quellenLesen(DATEN)); }
    static void TearDownTestSuite() { delete quellen_; }
    static const Quellen& q() { return *quellen_; }
    static Quellen* quellen_;
};
Quellen* Bestand::quellen_ = nullptr;

}  // namespace

TEST_F(Bestand, JederBereichHaeltSeineNahrungsmittelMitAllenGespeichertenWerten) {
    std::map<std::string, std::string> codes;
    for (const auto& e : q().einheiten) codes[e.name] = e.code;
    for (int b = 1; b <= ANZAHL_BEREICHE; ++b) {
        SCOPED_TRACE("Bereich " + std::to_string(b));
        Tab tab(bls("db%04d.dbf", b));
        ASSERT_TRUE(tab.offen());
        EXPECT_EQ(tab.felder(), 43);
        Ndx schluessel(bls("dbidx%d.ndx", b));
        Ndx namen(bls("dbnam%d.ndx", b));
        std::int32_t anzahl = 0;
        for (const auto& l : q().lebensmittel) {
            if (l.bereich != b) continue;
            ++anzahl;
            const std::int32_t nr = schluessel.suchen(l.index);
            ASSERT_GT(nr, 0) << l.index;
            EXPECT_EQ(namen.suchen(l.name), nr) << l.name;
            const auto s = tab.satz(nr);
            EXPECT_EQ(s[1], l.index);
            EXPECT_EQ(s[2], std::to_string(l.gruppe));
            EXPECT_EQ(s[3], l.name);
            EXPECT_EQ(std::stoi(s[5]), static_cast<int>(l.menge));
            EXPECT_EQ(s[43], codes[l.einheit]);
            for (int n = 0; n < ANZAHL_NAEHRSTOFFE; ++n) {
                const auto& ns = NAEHRSTOFFE[n];
                EXPECT_NEAR(std::stod(tab.feld(nr, std::string(ns.feld))) / ns.divisor, l.werte[n], 0.0005)
                    << l.index << " " << ns.feld;
            }
        }
        EXPECT_EQ(tab.anzahl(), anzahl);
        EXPECT_EQ(static_cast<std::int32_t>(schluessel.eintraege().size()), anzahl);
        EXPECT_EQ(static_cast<std::int32_t>(namen.eintraege().size()), anzahl);
    }
}

TEST_F(Bestand, EinGruppenschluesselFindetGenauSeineGruppe) {
    for (int b = 1; b <= ANZAHL_BEREICHE; ++b) {
        SCOPED_TRACE("Bereich " + std::to_string(b));
        Tab tab(bls("db%04d.dbf", b));
        Tab gruppen(b < 10 ? bls("dbgrp0%d.dbf", b) : "BLSII/dbgrp010.dbf");
        Ndx gruppenIndex(bls("dbgrp%d.ndx", b));
        ASSERT_TRUE(gruppenIndex.numerisch());
        std::map<int, int> erwartet;
        for (const auto& l : q().lebensmittel) {
            if (l.bereich == b) ++erwartet[l.gruppe];
        }
        std::map<int, int> gezaehlt;
        for (const auto& [schluessel, nr] : gruppenIndex.eintraege()) {
            ++gezaehlt[std::stoi(schluessel)];
            EXPECT_EQ(tab.satz(nr)[2], schluessel);
        }
        EXPECT_EQ(gezaehlt, erwartet);
        std::int32_t nummer = 0;
        for (const auto& g : q().gruppen) {
            if (g.bereich != b) continue;
            const auto s = gruppen.satz(++nummer);  // record number = group number
            EXPECT_EQ(s[1], std::to_string(g.nummer));
            EXPECT_EQ(s[2], g.name);
            if (erwartet.contains(g.nummer)) {
                // "7" and "07" are the same numeric key; the key of the next group is not.
                EXPECT_GT(gruppenIndex.suchen(std::to_string(g.nummer)), 0);
                EXPECT_EQ(gruppenIndex.suchen(format("%02d", g.nummer)),
                          gruppenIndex.suchen(std::to_string(g.nummer)));
            }
        }
        EXPECT_EQ(gruppen.anzahl(), nummer);
        EXPECT_EQ(gruppenIndex.suchen(std::to_string(nummer + 1)), 0);
        Ndx gti(b < 10 ? bls("dbgrp0%d.ndx", b) : "BLSII/dbgrp010.ndx");
        EXPECT_EQ(gti.eintraege().size(), static_cast<std::size_t>(nummer));
        if (nummer > 0) {
            EXPECT_EQ(gti.suchen(std::to_string(nummer)), nummer);
        }
    }
}

TEST_F(Bestand, BekannteNahrungsmittelTragenIhreWerteMitDivisor) {
    Tab milch("BLSII/db0003.dbf");
    const std::int32_t nr = Ndx("BLSII/dbidx3.ndx").suchen("M111300");  // its BLS 4.0 code
    ASSERT_GT(nr, 0);
    EXPECT_EQ(milch.feld(nr, "NAMEN"), "Milch 3,5 % Fett");
    EXPECT_EQ(milch.feld(nr, "HERKUNFT"), "BLS 4.0");
    EXPECT_EQ(milch.feld(nr, "Kalorien"), "62.000");
    EXPECT_EQ(milch.feld(nr, "Protein"), "3550");  // 3.55 g stored in mg
    EXPECT_EQ(milch.feld(nr, "Eisen"), "18");      // 0.018 mg stored in µg
    EXPECT_EQ(milch.feld(nr, "Brotein"), "0.340");
    EXPECT_EQ(milch.feld(nr, "Chrom"), "0.002");  // mg with divisor 1: three decimals kept
    EXPECT_EQ(milch.feld(nr, "Menge"), "200");
    // A food without BLS counterpart keeps typical values under a key of its own.
    Tab kaese("BLSII/db0003.dbf");
    const std::int32_t g = Ndx("BLSII/dbnam3.ndx").suchen("Gouda, 45 % Fett i. Tr.");
    ASSERT_GT(g, 0);
    EXPECT_EQ(kaese.feld(g, "INDEX"), "Z030002");
    EXPECT_EQ(kaese.feld(g, "HERKUNFT"), "Vitanor");
    // A name with umlauts is stored in code page 850 and found through the name index.
    Tab fleisch("BLSII/db0002.dbf");
    const std::int32_t h = Ndx("BLSII/dbnam2.ndx").suchen("Hähnchenbrustfilet, gebraten");
    ASSERT_GT(h, 0);
    EXPECT_EQ(fleisch.feld(h, "INDEX"), "Y562032");
}

// Every former key of the starter foods finds the food it became, in its area, through the
// translation table; the old key itself is no longer a key of any area.
TEST_F(Bestand, AlteSchluesselFuehrenZumSelbenNahrungsmittel) {
    Tab alt("BLSII/altindex.dbf");
    Ndx index("BLSII/altindex.ndx");
    ASSERT_EQ(alt.anzahl(), static_cast<std::int32_t>(q().lebensmittel.size()));
    const auto vorher = CsvTabelle::lesen(DATEN + "/lebensmittel/altschluessel.csv");
    for (const auto& z : vorher.zeilen()) {
        const std::string a = z.felder[vorher.spalte("ALT")];
        const std::int32_t nr = index.suchen(a);
        ASSERT_GT(nr, 0) << a;
        const auto s = alt.satz(nr);
        const int bereich = std::stoi(s[3]);
        Ndx schluessel(bls("dbidx%d.ndx", bereich));
        EXPECT_EQ(schluessel.suchen(a), 0) << a;
        const std::int32_t neu = schluessel.suchen(s[2]);
        ASSERT_GT(neu, 0) << a << " -> " << s[2];
        EXPECT_EQ(Tab(bls("db%04d.dbf", bereich)).feld(neu, "NAMEN"), z.felder[vorher.spalte("NAME")]) << a;
    }
}

// The whole starter set against the BLS 4.0 extract beside the clone.
TEST_F(Bestand, JedesBlsNahrungsmittelHaeltDieWerteDesAuszugs) {
    const std::string pfad = std::string(VITANOR_SOURCE_DIR) + "/../shared/data/bls40-auszug.csv";
    if (!fs::exists(pfad)) GTEST_SKIP() << "kein BLS-4.0-Auszug neben dem Klon";
    const auto v = auszugPruefen(q(), auszugLesen(pfad));
    for (const auto& x : v) ADD_FAILURE() << meldung(x);
    std::size_t bls = 0;
    for (const auto& l : q().lebensmittel) bls += blsSchluessel(l.index) ? 1 : 0;
    EXPECT_GT(bls, q().lebensmittel.size() / 2);
}

TEST_F(Bestand, EinheitentabelleBeginntMitDemNichtAngebotenenSatz) {
    Tab portion("BLSII/portion.dbf");
    Ndx index("BLSII/portion.ndx");
    ASSERT_EQ(portion.anzahl(), static_cast<std::int32_t>(q().einheiten.size()));
    EXPECT_EQ(portion.satz(1)[1], "000");
    std::set<std::string> namen;
    for (std::int32_t nr = 2; nr <= portion.anzahl(); ++nr) namen.insert(portion.satz(nr)[2]);
    for (const char* n :
         {"g", "Stück", "Scheibe", "Glas", "Tasse", "Becher", "Esslöffel", "Teelöffel", "Portion", "Teller",
          "Flasche", "Dose", "Packung", "Riegel", "Kugel", "Handvoll", "Filet", "Schale"}) {
        EXPECT_TRUE(namen.contains(n)) << n;
    }
    for (std::int32_t nr = 1; nr <= portion.anzahl(); ++nr) EXPECT_EQ(index.suchen(portion.satz(nr)[1]), nr);
}

TEST_F(Bestand, ReferenztabelleLiefertFuerJedeAltersgruppeUndJedesGeschlechtDenWertDerQuelle) {
    Tab inhalt("BLSII/INHALT.DBF");
    Ndx index("BLSII/INHALT.NDX");
    const auto csv = CsvTabelle::lesen(DATEN + "/referenz/inhalt.csv");
    ASSERT_EQ(inhalt.anzahl(), static_cast<std::int32_t>(csv.zeilen().size()));
    std::set<std::string> schluessel;
    for (const auto& z : csv.zeilen()) {
        const std::string name = z.felder[csv.spalte("NAME")];
        schluessel.insert(name);
        const std::int32_t nr = index.suchen(name);
        ASSERT_GT(nr, 0) << name;
        for (int g = 1; g <= 10; ++g) {
            for (const char* s : {"M", "W"}) {
                // The program's lookup: the sex field, or the field for both when that is 0.
                const std::string fg = "F" + std::to_string(g);
                double wert = std::atof(inhalt.feld(nr, fg + s).c_str());
                if (wert == 0) wert = std::atof(inhalt.feld(nr, fg).c_str());
                double quelle = zahl(z.felder[csv.spalte(fg + s)], name);
                if (quelle == 0) quelle = zahl(z.felder[csv.spalte(fg)], name);
                EXPECT_NEAR(wert, quelle, 0.0005) << name << " " << fg << s;
            }
        }
    }
    for (const auto& n : NAEHRSTOFFE) {
        std::string feld(n.feld);
        const bool gefunden = std::any_of(schluessel.begin(), schluessel.end(), [&](const std::string& k) {
            std::string gross = k;
            for (auto& c : gross) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return gross == feld;
        });
        EXPECT_TRUE(gefunden) << feld;
    }
    for (const char* oben : {"Selen - oberer Wert", "Kupfer - oberer Wert", "Mangan - oberer Wert",
                             "Chrom - oberer Wert", "Moly - oberer Wert"}) {
        EXPECT_GT(index.suchen(oben), 0) << oben;
    }
}

// The cells brought to the revised reference values (magnesium 2021, phosphorus 2024, iron and
// fluoride revisions, EFSA 2023 selenium upper level), as the program looks them up.
TEST_F(Bestand, ReferenztabelleHaeltDieUeberarbeitetenWerte) {
    struct Zelle {
        const char* name;
        int gruppe;
        double mann, frau;
    };
    const Zelle zellen[] = {
        {"Magnes", 1, 170, 170},   {"Magnes", 2, 190, 190},   {"Magnes", 3, 240, 240},
        {"Magnes", 4, 260, 230},   {"Magnes", 5, 280, 240},   {"Magnes", 6, 330, 260},
        {"Magnes", 7, 350, 300},   {"Magnes", 10, 350, 300},  {"Phosphor", 4, 610, 610},
        {"Phosphor", 5, 660, 660}, {"Phosphor", 6, 660, 660}, {"Phosphor", 7, 550, 550},
        {"Phosphor", 10, 550, 550}, {"Eisen", 1, 7, 7},       {"Eisen", 2, 7, 7},
        {"Eisen", 4, 14, 14},      {"Eisen", 5, 11, 16},      {"Eisen", 6, 11, 16},
        {"Eisen", 8, 11, 16},      {"Eisen", 9, 11, 14},
        {"Fluor", 3, 1500, 1500},  {"Fluor", 5, 2800, 2900},  {"Pantot", 3, 4, 4},
        {"Biotin", 3, 25, 25},     {"Niacin", 1, 8, 8},       {"Selen - oberer Wert", 6, 230, 230},
        {"Selen - oberer Wert", 7, 255, 255}, {"Selen - oberer Wert", 10, 255, 255},
    };
    Tab inhalt("BLSII/INHALT.DBF");
    Ndx index("BLSII/INHALT.NDX");
    auto wert = [&](std::int32_t nr, int g, const char* s) {
        const std::string fg = "F" + std::to_string(g);
        const double w = std::atof(inhalt.feld(nr, fg + s).c_str());
        return w != 0 ? w : std::atof(inhalt.feld(nr, fg).c_str());
    };
    for (const auto& z : zellen) {
        const std::int32_t nr = index.suchen(z.name);
        ASSERT_GT(nr, 0) << z.name;
        EXPECT_DOUBLE_EQ(wert(nr, z.gruppe, "M"), z.mann) << z.name << " Gruppe " << z.gruppe;
        EXPECT_DOUBLE_EQ(wert(nr, z.gruppe, "W"), z.frau) << z.name << " Gruppe " << z.gruppe;
    }
    // Phosphorus for 1-9 years lies below the former 500, 600 and 800 mg.
    const std::int32_t p = index.suchen("Phosphor");
    for (auto [g, vorher] : {std::pair{1, 500.0}, {2, 600.0}, {3, 800.0}}) EXPECT_LT(wert(p, g, "M"), vorher);
}

TEST_F(Bestand, GewichtstabelleFindetJedeGroesseNumerisch) {
    Tab gewicht("BLSII/Gewicht.dbf");
    Ndx index("BLSII/GEWICHT.ndx");
    ASSERT_TRUE(index.numerisch());
    const auto csv = CsvTabelle::lesen(DATEN + "/referenz/gewicht.csv");
    ASSERT_EQ(gewicht.anzahl(), static_cast<std::int32_t>(csv.zeilen().size()));
    for (const auto& z : csv.zeilen()) {
        const std::string groesse = z.felder[csv.spalte("GROESSE")];
        const std::int32_t nr = index.suchen(groesse);
        ASSERT_GT(nr, 0) << groesse;
        EXPECT_NEAR(std::atof(gewicht.feld(nr, "GM").c_str()), zahl(z.felder[csv.spalte("GM")], groesse),
                    1e-9);
        EXPECT_NEAR(std::atof(gewicht.feld(nr, "GW").c_str()), zahl(z.felder[csv.spalte("GW")], groesse),
                    1e-9);
    }
    EXPECT_GT(index.suchen("150"), 0);
    EXPECT_EQ(index.suchen("166"), 0);
}

TEST_F(Bestand, KatalogHaeltNurDieVorlageUndIhreSechzigDateienVerweisenAufBlsNahrungsmittel) {
    Tab katalog("BLSII/persdb.dbf");
    ASSERT_EQ(katalog.anzahl(), 1);
    const auto s = katalog.satz(1);
    EXPECT_EQ(s[1], "00001");
    EXPECT_EQ(s[2], "Standard");
    EXPECT_EQ(s[3], "00000000");
    EXPECT_EQ(s[4], "0");
    EXPECT_EQ(Ndx("BLSII/pdbnr.ndx").suchen("00001"), 1);
    EXPECT_EQ(Ndx("BLSII/pdbnr.ndx").suchen("00002"), 0);  // the first free number is 2
    EXPECT_EQ(Ndx("BLSII/pdbname.ndx").suchen("Standard"), 1);
    EXPECT_EQ(Ndx("BLSII/pdbpers.ndx").suchen("00000000"), 1);
    EXPECT_EQ(Ndx("BLSII/pdbpers.ndx").suchen("00000001"), 0);
    Ndx naper("BLSII/pdbnaper.ndx");
    EXPECT_EQ(naper.laenge(), 38);
    EXPECT_EQ(naper.suchen("Standard" + std::string(22, ' ') + "00000000"), 1);

    std::size_t eintraege = 0;
    for (int a = 1; a <= ANZAHL_BEREICHE; ++a) {
        SCOPED_TRACE("Bereich " + std::to_string(a));
        const std::string p = "DATEN/00001", aa = format("%02d", a);
        for (const char* endung :
             {"d%02d.DBF", "n%02d.NDX", "g%02d.NDX", "i%02d.NDX", "b%02d.DBF", "r%02d.NDX"}) {
            EXPECT_TRUE(fs::exists(stufe() + "/" + p + format(endung, a))) << format(endung, a);
        }
        Tab tab(p + "d" + aa + ".DBF");
        Tab gruppen(p + "b" + aa + ".DBF");
        Ndx gruppenIndex(p + "g" + aa + ".NDX");
        EXPECT_FALSE(gruppenIndex.numerisch());
        Tab blsTab(bls("db%04d.dbf", a));
        Ndx blsSchluessel(bls("dbidx%d.ndx", a));
        for (std::int32_t nr = 1; nr <= tab.anzahl(); ++nr) {
            const auto e = tab.satz(nr);
            EXPECT_EQ(e[4], std::to_string(a));
            const std::int32_t bn = blsSchluessel.suchen(e[1]);
            ASSERT_GT(bn, 0) << e[1];
            EXPECT_EQ(blsTab.satz(bn)[3], e[3]);
            EXPECT_EQ(Ndx(p + "i" + aa + ".NDX").suchen(e[1]), nr);
            // Personal group keys are the number followed by a blank.
            EXPECT_GT(gruppenIndex.suchen(e[2]), 0);
            EXPECT_LE(std::stoi(e[2]), gruppen.anzahl());
            ++eintraege;
        }
        for (std::int32_t g = 1; g <= gruppen.anzahl(); ++g) EXPECT_EQ(gruppen.satz(g)[1], std::to_string(g));
    }
    EXPECT_EQ(eintraege, q().vorlage.size());
}

TEST_F(Bestand, BeispielgerichteBestehenAusMitgeliefertenNahrungsmittelnUndHabenIhrenText) {
    Tab komb("BLSII/db0011.dbf");
    Tab gruppen("BLSII/dbgrp011.dbf");
    Ndx namen("BLSII/dbnam11.ndx");
    Ndx schluessel("BLSII/dbidx11.ndx");
    Ndx gruppenIndex("BLSII/dbgrp11.ndx");
    ASSERT_GE(q().gerichte.size(), 10u);
    ASSERT_EQ(komb.anzahl(), static_cast<std::int32_t>(q().gerichte.size()));
    EXPECT_EQ(gruppen.satz(1)[2], "Frühstück");
    int memo = 0, f = 0, typ = 0, bloecke = 0;
    DBT_Oeffnen(memo, f, stufe() + "/BLSII/db0011.dbt", typ, bloecke, 8);
    ASSERT_EQ(f, 0);
    for (const auto& g : q().gerichte) {
        SCOPED_TRACE(g.name);
        const std::int32_t nr = namen.suchen(g.name);
        ASSERT_GT(nr, 0);
        const auto s = komb.satz(nr);
        EXPECT_EQ(schluessel.suchen(s[1]), nr);
        EXPECT_EQ(s[1], format("%07d", nr));
        EXPECT_EQ(s[6], std::to_string(g.gruppe));
        EXPECT_GT(gruppenIndex.suchen(s[6]), 0);
        // Components: key + blank, count "00" + blank, grams "0000" + blank, area "00" + blank.
        ASSERT_EQ(s[3].size() + 1, g.zutaten.size() * 8);
        for (std::size_t k = 0; k < g.zutaten.size(); ++k) {
            const auto& z = g.zutaten[k];
            const std::string key = s[3].substr(k * 8, 7);
            EXPECT_EQ(std::stoi(s[4].substr(k * 3, 2)), z.anzahl);
            EXPECT_EQ(std::stoi(s[5].substr(k * 5, 4)), z.gramm);
            const int bereich = std::stoi(s[7].substr(k * 3, 2));
            EXPECT_EQ(bereich, z.bereich);
            const std::int32_t ln = Ndx(bls("dbidx%d.ndx", bereich)).suchen(key);
            ASSERT_GT(ln, 0) << key;
            EXPECT_EQ(Tab(bls("db%04d.dbf", bereich)).satz(ln)[3], z.name);
        }
        std::string text;
        DBT_LeseMemo(memo, f, komb.feld(nr, "TEXT"), text);
        EXPECT_EQ(f, 0);
        EXPECT_EQ(nachUtf8(text), g.text);
    }
    DBT_Schliessen(memo, f, 0);
}

TEST_F(Bestand, ExportvorlagenUndArbeitstabellenSindLeer) {
    struct Fall {
        const char* datei;
        int felder;
    };
    for (const Fall& fall : {Fall{"BLSII/Komb.dbf", 8}, Fall{"BLSII/Gruppe.dbf", 3},
                             Fall{"DATEN/dbcopy.dbf", 8}, Fall{"DATEN/komb.dbf", 8}}) {
        Tab t(fall.datei);
        ASSERT_TRUE(t.offen()) << fall.datei;
        EXPECT_EQ(t.anzahl(), 0) << fall.datei;
        EXPECT_EQ(t.felder(), fall.felder) << fall.datei;
    }
}

// The Perl XBase module (Debian libdbd-xbase-perl) stands for the other xBase programs: every shipped
// table must open there, memo file included.
TEST(BestandAndereLeser, JedeMitgelieferteTabelleOeffnetInXBase) {
    if (std::system("perl -MXBase -e1 2>/dev/null") != 0) GTEST_SKIP() << "Perl XBase not installed";
    std::vector<std::string> tabellen;
    for (const auto& e : fs::recursive_directory_iterator(stufe())) {
        std::string endung = e.path().extension().string();
        for (char& c : endung) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (endung == ".dbf") tabellen.push_back(e.path().string());
    }
    ASSERT_GT(tabellen.size(), 40u);
    const std::string skript = std::string(VITANOR_BINARY_DIR) + "/xbase-oeffnen.pl";
    {
        std::ofstream s(skript);
        s << "use XBase;\nfor my $f (@ARGV) {\n"
             "  my $t = new XBase $f or do { print \"$f: \", XBase->errstr, \"\\n\"; next };\n"
             "  for my $i (0 .. $t->last_record) { my @r = $t->get_record($i) or print \"$f: Satz $i\\n\" }\n"
             "  $t->close;\n}\n";
    }
    std::string befehl = "perl '" + skript + "'";
    for (const auto& t : tabellen) befehl += " '" + t + "'";
    FILE* p = ::popen(befehl.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string aus;
    char puffer[4096];
    for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, p)) > 0;) aus.append(puffer, n);
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_EQ(aus, "");
}
