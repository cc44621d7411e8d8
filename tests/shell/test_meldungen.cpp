#include <gtest/gtest.h>

#include <set>

#include "platform/fakes.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/zustand.h"

namespace shell {
namespace {

class Meldungen : public testing::Test {
protected:
    void SetUp() override { globalZuruecksetzen(); }
    void TearDown() override { globalZuruecksetzen(); }
    const platform::Meldung& letzte() const { return tp.meldung.meldungen.back(); }
    platform::TestPlattform tp;
};

TEST_F(Meldungen, Frage1ZeigtZweiZeilenMitJaNein) {
    tp.meldung.antworten.push_back(platform::ID_NEIN);
    EXPECT_EQ(AskMessage(1, 36, "Personendaten:"), platform::ID_NEIN);
    EXPECT_EQ(letzte().text, "Personendaten:\nDaten wurden geändert, wollen Sie speichern?");
    EXPECT_EQ(letzte().titel, "Vitanor");
    EXPECT_EQ(letzte().stil, 36);
}

TEST_F(Meldungen, Einfuegungen) {
    global().Dateipfad = "/home/eva/Eva Muster.fod";
    const struct {
        Katalog katalog;
        int nummer;
        Einfuegungen einfuegungen;
        std::string erwartet;
    } faelle[] = {
        {Katalog::Frage,
         32,
         {.extra = "Kalorien"},
         "Das Feld: KALORIEN enthält einen nicht gültigen Wert,\nEs wird der alte Sollwert eingetragen."},
        {Katalog::Frage,
         32,
         {.extra = "Größe"},
         "Das Feld: GRÖßE enthält einen nicht gültigen Wert,\n"
         "Es wird der alte Sollwert eingetragen."},
        {Katalog::Frage,
         13,
         {.extra = "nicht dies", .datum = "24.12.2026"},
         "Nahrungsmittel wurde für den 24.12.2026 übernommen."},
        {Katalog::Frage, 5, {.extra = "Apfel"}, "Wollen Sie das Nahrungsmittel \nApfel löschen?"},
        {Katalog::Frage,
         2,
         {.extra = "Fett"},
         "Für den Inhaltsstoff \"Fett\" ist ein Wert berechnet worden, der vom Programm nicht mehr "
         "verarbeitet "
         "werden kann.\nDer Wert wird nicht ausgegeben!"},
        {Katalog::Frage, 35, {.extra = "{datei}"}, "Wollen Sie die Datei {datei} wirklich löschen?"},
        {Katalog::Fehler,
         12,
         {},
         "Nahrungsmittel wurde an mindestens einem Tag erfasst ! \nLöschen ist nicht möglich !"},
        {Katalog::Fehler,
         13,
         {},
         "Das Programm kann nur Daten für eine Person verwalten !\n\nBei Gruppen bitte\n"
         "für jede Person eine eigene Datei anlegen."},
        {Katalog::Status, 37, {.extra = "12"}, "Gefundene Einträge: 12"},
        {Katalog::Status, 46, {.extra = "Kombinationen"}, "Kombinationen werden ausgedruckt..."},
        {Katalog::Frage, 23, {}, "Originaleinträge der BLS-Datenbank können nicht gelöscht werden!"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Meldungstext(f.katalog, f.nummer, f.einfuegungen), f.erwartet) << f.nummer;
}

TEST_F(Meldungen, DateiNamenInFehler24Und26) {
    global().Dateipfad = "/home/eva/eva.fod";
    ShowErrorMessage(48, 24);
    EXPECT_EQ(letzte().text, "Fehler beim Lesen der Datei </home/eva/eva.fod>!");
    ShowErrorMessage(48, 26);
    EXPECT_EQ(
        letzte().text,
        "Der Eintrag in die Datei /home/eva/eva.fod war nicht erfolgreich.\nBitte überprüfen Sie die Datei.");
    EXPECT_EQ(letzte().stil, 48);
}

TEST_F(Meldungen, UmbruchArtBleibtImKatalog) {
    const struct {
        Katalog katalog;
        int nummer;
        std::string erwartet;
    } faelle[] = {
        {Katalog::Fehler, 3, "Ein Eintrag konnte nicht gelesen werden!\rSoll dieser gelöscht werden ?"},
        {Katalog::Fehler, 6,
         "Vitanor kann mit den ermittelten Durchschnittswerten nicht arbeiten.\r\nBitte "
         "überprüfen Sie Ihre Eingaben oder schalten Sie die Kalorienautomatik aus!"},
        {Katalog::Fehler, 8,
         "Vitanor kann mit den Daten der Gewichtsentwicklung nicht arbeiten.\r\n"
         "Bitte überprüfen Sie Ihre Eingaben!"},
        {Katalog::Frage, 29,
         "Vitanor hat an insgesamt 3 Tagen keinen Eintrag gefunden.\r\n"
         "Wollen Sie den neu berechneten Kalorien-Sollwert trotzdem übernehmen ?"},
        {Katalog::Frage, 2,
         "Für den Inhaltsstoff \"3\" ist ein Wert berechnet worden, der vom Programm nicht mehr "
         "verarbeitet werden kann.\n\rDer Wert wird nicht ausgegeben!"},
    };
    for (const auto& f : faelle) {
        const Katalogeintrag* e = eintrag(f.katalog, f.nummer);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Meldungstext(f.katalog, f.nummer, {.extra = "3"}, e->umbruch), f.erwartet) << f.nummer;
    }
}

TEST_F(Meldungen, StatustextInDieStatuszeile) {
    platform::FakeMaske maske("Nahrung_Auswahl");
    ShowStatusText(maske, 2);
    ShowStatusText(maske, 1);
    ShowStatusText(maske, 41, "Sport");
    ShowStatusText(maske, 44);
    EXPECT_EQ(maske.status, (std::vector<std::string>{"Nahrungsmittelliste wird eingelesen...", "",
                                                      "persönliche Datenbank: Sport", ""}));
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

TEST_F(Meldungen, KatalogeVollstaendig) {
    const auto nummern = [](Katalog k) {
        std::set<int> n;
        for (const auto& e : katalog(k)) EXPECT_TRUE(n.insert(e.nummer).second) << e.nummer;
        return n;
    };
    std::set<int> fehler;
    for (int i = 1; i <= 69; ++i)
        if (i != 30 && i != 33 && i != 65 && i != 66) fehler.insert(i);
    EXPECT_EQ(nummern(Katalog::Fehler), fehler);
    std::set<int> fragen;
    for (int i = 1; i <= 43; ++i) fragen.insert(i);
    EXPECT_EQ(nummern(Katalog::Frage), fragen);
    std::set<int> status;
    for (int i = 1; i <= 46; ++i) status.insert(i);
    EXPECT_EQ(nummern(Katalog::Status), status);
    for (int n : {40, 41}) {
        const std::string text(eintrag(Katalog::Frage, n)->text);
        EXPECT_NE(text.find("Vitanor"), std::string::npos) << n;
    }
}

TEST_F(Meldungen, UnbekannteNummerIstLaufzeitfehler) {
    try {
        ShowErrorMessage(16, 30);
        FAIL();
    } catch (const Laufzeitfehler& f) {
        EXPECT_EQ(f.nummer(), 5);
    }
    EXPECT_TRUE(tp.meldung.meldungen.empty());
}

}  // namespace
}  // namespace shell
