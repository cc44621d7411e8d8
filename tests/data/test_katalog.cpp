// Catalogue paths, the settings helpers and the small text and component codecs.
#include <gtest/gtest.h>

#include "data/katalog.h"
#include "data/komponenten.h"
#include "data/profile.h"
#include "data/text.h"
#include "programmverzeichnis.h"

namespace {

using test::Programmverzeichnis;

// Checks how area numbers and personal database numbers turn into file paths, and how small texts,
// component lists and settings are read. The path tests set up a program directory first and then
// compare the catalogue's entries with it, mostly by file name through the two helpers here. The
// shared personal catalogue has to be filled by InitPersDBNamen before Pfade can answer from it.
// The settings tests write their files by hand and expect missing or partly numeric values to be
// read without a message.
std::string name(const std::string& pfad) { return pfad.substr(pfad.find_last_of('/') + 1); }
// Returns the last directory of a path: for "/x/DATEN/f.DBT" the slashes at 2 and 8 enclose the 5
// characters "DATEN". Without an earlier slash, npos + 1 wraps to 0 and the text from the start is
// taken.
std::string verzeichnis(const std::string& pfad) {
    const auto ende = pfad.find_last_of('/');
    return pfad.substr(pfad.find_last_of('/', ende - 1) + 1, ende - pfad.find_last_of('/', ende - 1) - 1);
}

TEST(Katalog, BLSBereicheNachTabelle) {
    Programmverzeichnis pv;
    struct Zeile {
        int bereich;
        const char *tabelle, *namen, *gruppe, *schluessel, *gruppenTabelle, *gruppenIndex;
    };
    // The step from 9 to 10 shows the two ways of numbering: the table pads to four digits
    // (db0009, db0010), whereas the group table puts a fixed 0 before the number (dbgrp09,
    // dbgrp010).
    const Zeile zeilen[] = {
        {1, "db0001.dbf", "dbnam1.ndx", "dbgrp1.ndx", "dbidx1.ndx", "dbgrp01.dbf", "dbgrp01.ndx"},
        {9, "db0009.dbf", "dbnam9.ndx", "dbgrp9.ndx", "dbidx9.ndx", "dbgrp09.dbf", "dbgrp09.ndx"},
        {10, "db0010.dbf", "dbnam10.ndx", "dbgrp10.ndx", "dbidx10.ndx", "dbgrp010.dbf", "dbgrp010.ndx"},
        {11, "db0011.dbf", "dbnam11.ndx", "dbgrp11.ndx", "dbidx11.ndx", "dbgrp011.dbf", "dbgrp011.ndx"},
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.bereich);
        const db::Bereichspfade& b = db::BLSKatalog().Bereich[static_cast<std::size_t>(z.bereich)];
        EXPECT_EQ(b.Tabelle, pv.blsii(z.tabelle).string());
        EXPECT_EQ(name(b.NamenIndex), z.namen);
        EXPECT_EQ(name(b.GruppenIndex), z.gruppe);
        EXPECT_EQ(name(b.SchluesselIndex), z.schluessel);
        EXPECT_EQ(name(b.GruppenTabelle), z.gruppenTabelle);
        EXPECT_EQ(name(b.GruppenTabellenIndex), z.gruppenIndex);
    }
}

TEST(Katalog, EinzelpfadeLiegenInIhrenVerzeichnissen) {
    Programmverzeichnis pv;
    const db::Katalog& k = db::BLSKatalog();
    // Only dbcopy.dbf and komb.dbf lie in DATEN; the combination memo is in BLSII like the rest.
    const std::pair<std::string, std::string> erwartet[] = {
        {k.PortionTabelle, "BLSII/portion.dbf"},    {k.PortionIndex, "BLSII/portion.ndx"},
        {k.KombinationMemo, "BLSII/db0011.dbt"},    {k.KopieTabelle, "DATEN/dbcopy.dbf"},
        {k.KombinationTabelle, "DATEN/komb.dbf"},   {k.PersDBTabelle, "BLSII/persdb.dbf"},
        {k.PersDBNrIndex, "BLSII/pdbnr.ndx"},       {k.PersDBNameIndex, "BLSII/pdbname.ndx"},
        {k.PersDBPersonIndex, "BLSII/pdbpers.ndx"}, {k.PersDBNamePersonIndex, "BLSII/pdbnaper.ndx"},
    };
    for (const auto& [pfad, ende] : erwartet) EXPECT_EQ(pfad, (pv.wurzel / ende).string());
}

TEST(Katalog, PersoenlicheNamenJeBereich) {
    Programmverzeichnis pv;
    db::Katalog k;
    // The database number is padded to five digits and the area to two, with a letter for the kind
    // of file between them: 3 and area 4 give 00003d04.
    ASSERT_TRUE(db::InitPersDBNamen(3, k));
    const db::Bereichspfade& b = k.Bereich[4];
    EXPECT_EQ(b.Tabelle, pv.daten("00003d04.DBF").string());
    EXPECT_EQ(name(b.NamenIndex), "00003n04.NDX");
    EXPECT_EQ(name(b.GruppenIndex), "00003g04.NDX");
    EXPECT_EQ(name(b.SchluesselIndex), "00003i04.NDX");
    EXPECT_EQ(name(b.GruppenTabelle), "00003b04.DBF");
    EXPECT_EQ(name(b.GruppenTabellenIndex), "00003r04.NDX");
    EXPECT_EQ(name(k.KombinationMemo), "00003k11.DBT");
    EXPECT_EQ(verzeichnis(k.KombinationMemo), "DATEN");

    // The largest number that fits into five digits; 100000 is refused in the next test.
    ASSERT_TRUE(db::InitPersDBNamen(99999, k));
    EXPECT_EQ(name(k.Bereich[1].Tabelle), "99999d01.DBF");
    EXPECT_TRUE(db::PersDBNamenOk);
}

TEST(Katalog, UnzulaessigeNummernLassenDenKatalogUnveraendert) {
    Programmverzeichnis pv;
    db::Katalog k;
    ASSERT_TRUE(db::InitPersDBNamen(7, k));
    // A copy taken after a valid call, so that a refused number which overwrote even part of the
    // catalogue would show.
    const db::Katalog vorher = k;
    for (long nr : {100000L, 0L, -3L}) {
        SCOPED_TRACE(nr);
        EXPECT_FALSE(db::InitPersDBNamen(nr, k));
        EXPECT_FALSE(db::PersDBNamenOk);
        EXPECT_EQ(k.Bereich[1].Tabelle, vorher.Bereich[1].Tabelle);
        EXPECT_EQ(k.KombinationMemo, vorher.KombinationMemo);
    }
    // One message for each refused number, none for the valid 7.
    EXPECT_EQ(pv.plattform.meldung.meldungen.size(), 3u);
}

TEST(Katalog, KatalogwahlNachFlagUndBereich) {
    Programmverzeichnis pv;
    ASSERT_TRUE(db::InitPersDBNamen(2, db::PersKatalog()));
    EXPECT_EQ(name(db::Pfade(3, true).Tabelle), "db0003.dbf");
    EXPECT_EQ(name(db::Pfade(3, false).Tabelle), "00002d03.DBF");
    // The combination area always comes from the BLS catalogue.
    EXPECT_EQ(name(db::Pfade(11, false).Tabelle), "db0011.dbf");
    // Area 11 is the highest; a number beyond it raises instead of returning a path.
    EXPECT_THROW(db::Pfade(12, true), db::schale::Laufzeitfehler);
}

TEST(Katalog, Bereichsnamen) {
    EXPECT_EQ(db::Bereichsname[1], "Fisch");
    EXPECT_EQ(db::Bereichsname[4], "Nudeln und Soßen");
    EXPECT_EQ(db::Bereichsname[10], "Fertiggerichte");
    EXPECT_EQ(db::TagesName("00000001"), "10000001");
}

TEST(Text, ZahlenUndBreiten) {
    // Reading stops at the first character that is no digit, and a text that does not start with a
    // number gives 0.
    EXPECT_EQ(db::ZahlWert("12ab"), 12);
    EXPECT_EQ(db::ZahlWert(""), 0);
    EXPECT_EQ(db::ZahlWert(" 0201"), 201);
    EXPECT_EQ(db::ZahlWert("abc"), 0);
    EXPECT_DOUBLE_EQ(db::ZahlWertDezimal(" 12.5kg"), 12.5);
    EXPECT_EQ(db::MitNullen(2, 5), "00002");
    EXPECT_EQ(db::MitNullen(1, 8), "00000001");
    EXPECT_TRUE(db::NurZiffern("00002", 5));
    // The length must match exactly, so four digits fail where five are asked for.
    EXPECT_FALSE(db::NurZiffern("0002", 5));
    EXPECT_FALSE(db::NurZiffern("../..", 5));
    // Widths count characters, not bytes.
    EXPECT_EQ(db::Auffuellen("Soße", 6), "Soße  ");
    EXPECT_EQ(db::Auffuellen("Größenordnung", 4), "Größ");
    // In the OEM form each character of "Soße" takes one byte, against five bytes in UTF-8.
    EXPECT_EQ(db::ZuOEM("Soße").size(), 4u);
    EXPECT_EQ(db::ZuANSI(db::ZuOEM("Müsli")), "Müsli");
}

TEST(Komponenten, ZerlegenDerFelder) {
    db::Komponenten k;
    // Four parallel lists with entries of fixed width, each followed by a blank: keys, amounts,
    // grams and areas. The third entries together make C100000, 10 times 5 grams from area 11.
    db::ZerlegeKombnahrungsmittel("B123400 0000042 C100000 ", "02 01 10 ", "0250 0100 0005 ", "03 01 11 ", k);
    EXPECT_EQ(k[0].schluessel, "B123400");
    EXPECT_EQ(k[0].menge, 2);
    EXPECT_DOUBLE_EQ(k[0].gramm, 250);
    EXPECT_EQ(k[0].bereich, 3);
    EXPECT_EQ(k[1].schluessel, "0000042");
    EXPECT_EQ(k[2].bereich, 11);
    EXPECT_DOUBLE_EQ(k[2].gramm, 5);
    EXPECT_TRUE(k[3].schluessel.empty());

    // The same k is used again, so this also shows that the entries of the call before are
    // cleared.
    db::ZerlegeKombnahrungsmittel("", "", "", "", k);
    EXPECT_TRUE(k[0].schluessel.empty());
}

TEST(Profil, ZaehlerGeloeschterSaetze) {
    Programmverzeichnis pv;
    // DB0002 is in capitals to show that the case of a key does not matter, and 12ab counts as 12.
    // Area 11 has its counter under Kombination instead of a db number.
    test::schreibe(pv.ini(),
                   "[Geloeschte Saetze]\r\ndb0001=0201\r\nDB0002=12ab\r\nKombination=7\r\n"
                   "[Datenbanken]\r\nAktIndex=0000041\r\n");
    EXPECT_EQ(db::LeseGelSaetze(1), 201);
    EXPECT_EQ(db::LeseGelSaetze(2), 12);
    EXPECT_EQ(db::LeseGelSaetze(3), 0);
    EXPECT_EQ(db::LeseGelSaetze(11), 7);
    EXPECT_EQ(db::GelSaetzeSchluessel(11), "Kombination");
    // Returned as text, so the leading zeros stay.
    EXPECT_EQ(db::LeseAktIndex(), "0000041");

    test::schreibe(pv.wurzel / "p.fod", "[Datenbank]\r\nGeloeschteSaetze = 0000203\r\n");
    // The private counter is read from the file named here, so the path has to be set before the
    // call.
    shell::global().Dateipfad = (pv.wurzel / "p.fod").string();
    EXPECT_EQ(db::LeseGeloeschteSaetzePriv(), 203);
    EXPECT_TRUE(pv.meldungen().empty());
}

TEST(Profil, FehlendeWerteOhneMeldung) {
    Programmverzeichnis pv;
    EXPECT_EQ(db::LeseAktIndex(), "");
    EXPECT_EQ(db::LeseGelSaetze(5), 0);
    EXPECT_EQ(db::LeseGeloeschteSaetzePriv(), 0);
    EXPECT_TRUE(pv.meldungen().empty());
}

}  // namespace
