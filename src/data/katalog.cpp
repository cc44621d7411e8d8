#include "data/katalog.h"

#include "data/schale.h"

namespace db {

const std::array<std::string, AnzahlBereiche + 1> Bereichsname = {"",
                                                                  "Fisch",
                                                                  "Fleisch",
                                                                  "Milchprodukte",
                                                                  "Nudeln und Soßen",
                                                                  "Gemüse",
                                                                  "Obst",
                                                                  "Brot und Mehlspeisen",
                                                                  "Getränke",
                                                                  "Süßigkeiten",
                                                                  "Fertiggerichte"};

std::string AktuellePersDB;
bool PersDBNamenOk = false;
long LeseStatus = 0;
int MengeSperre = 0;

std::string BLSPfad(const std::string& name) { return Programmpfad() + "/" + BLS_VERZEICHNIS + "/" + name; }
std::string DatenPfad(const std::string& name) {
    return Programmpfad() + "/" + DATEN_VERZEICHNIS + "/" + name;
}

std::string TagesName(const std::string& tagebuchName) {
    return tagebuchName.empty() ? tagebuchName : "1" + tagebuchName.substr(1);
}

void InitBLSKatalog() {
    Katalog& k = BLSKatalog();
    for (int n = 1; n <= KombinationBereich; ++n) {
        // Areas 1..9 use the bare number; 10 and 11 have two digits, which also makes "dbgrp010".
        const std::string z = std::to_string(n);
        Bereichspfade& b = k.Bereich[static_cast<std::size_t>(n)];
        b.Tabelle = BLSPfad((n < 10 ? "db000" : "db00") + z + ".dbf");
        b.NamenIndex = BLSPfad("dbnam" + z + ".ndx");
        b.GruppenIndex = BLSPfad("dbgrp" + z + ".ndx");
        b.SchluesselIndex = BLSPfad("dbidx" + z + ".ndx");
        b.GruppenTabelle = BLSPfad("dbgrp0" + z + ".dbf");
        b.GruppenTabellenIndex = BLSPfad("dbgrp0" + z + ".ndx");
    }
    k.PortionTabelle = BLSPfad("portion.dbf");
    k.PortionIndex = BLSPfad("portion.ndx");
    k.KombinationMemo = BLSPfad("db0011.dbt");
    k.KopieTabelle = DatenPfad("dbcopy.dbf");
    k.KombinationTabelle = DatenPfad("komb.dbf");
    k.PersDBTabelle = BLSPfad("persdb.dbf");
    k.PersDBNrIndex = BLSPfad("pdbnr.ndx");
    k.PersDBNameIndex = BLSPfad("pdbname.ndx");
    k.PersDBPersonIndex = BLSPfad("pdbpers.ndx");
    k.PersDBNamePersonIndex = BLSPfad("pdbnaper.ndx");
}

bool InitPersDBNamen(long nr, Katalog& k) {
    // Numbers below 1 would name files no catalogue row can own; treated like numbers that are too big.
    if (nr > MaxPersDBNr || nr < 1) {
        schale::LogFile("LIB", "InitPersDBNamen", "Personenzahl zu groß ;Person =" + std::to_string(nr),
                        schale::AlreadyReported);
        schale::ShowErrorMessage(48, 49);
        PersDBNamenOk = false;
        return false;
    }
    const std::string nr5 = MitNullen(nr, 5);
    std::string ii;
    for (int i = 1; i <= KombinationBereich; ++i) {
        ii = MitNullen(i, 2);
        Bereichspfade& b = k.Bereich[static_cast<std::size_t>(i)];
        b.Tabelle = DatenPfad(nr5 + "d" + ii + ".DBF");
        b.NamenIndex = DatenPfad(nr5 + "n" + ii + ".NDX");
        b.GruppenIndex = DatenPfad(nr5 + "g" + ii + ".NDX");
        b.SchluesselIndex = DatenPfad(nr5 + "i" + ii + ".NDX");
        b.GruppenTabelle = DatenPfad(nr5 + "b" + ii + ".DBF");
        b.GruppenTabellenIndex = DatenPfad(nr5 + "r" + ii + ".NDX");
    }
    k.KombinationMemo = DatenPfad(nr5 + "k" + ii + ".DBT");
    PersDBNamenOk = true;
    return true;
}

const Katalog& KatalogFuer(int bereich, bool bls) {
    return (bls || bereich == KombinationBereich) ? BLSKatalog() : PersKatalog();
}

const Bereichspfade& Pfade(int bereich, bool bls) {
    if (bereich < 1 || bereich > KombinationBereich)
        throw schale::Laufzeitfehler(9, "Bereich " + std::to_string(bereich));
    return KatalogFuer(bereich, bls).Bereich[static_cast<std::size_t>(bereich)];
}

}  // namespace db
