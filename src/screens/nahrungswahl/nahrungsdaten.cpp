#include "screens/nahrungswahl/nahrungsdaten.h"

#include <memory>
#include <optional>

#include "data/dateien.h"
#include "data/db.h"
#include "data/katalog.h"
#include "data/nahrungsmittel.h"
#include "nutrition/tabellen.h"
#include "screens/tagebuch/tagesgewicht.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"

namespace logik {
namespace {

class DatenschichtAuswahl final : public AuswahlDaten {
public:
    void gruppen(platform::Maske& maske, platform::Liste& liste, int bereich, bool persoenlich) override {
        if (bereich == db::KombinationBereich)
            db::KombiGruppen(liste);
        else
            db::ListeGruppen(maske, liste, bereich, persoenlich ? 1 : 0);
    }
    void nahrungsmittel(platform::Maske& maske, platform::Liste& liste, int gruppe, int bereich,
                        bool persoenlich) override {
        db::LeseNahrungsmittel(maske, liste, gruppe, bereich, !persoenlich);
    }
    void mengeUndEinheit(platform::Maske& maske, int bereich, bool persoenlich) override {
        db::MengeUndEinheitEintragen(maske, bereich, persoenlich ? 1 : 0);
    }
    std::vector<db::TagesEintrag> gerichtZerlegen(const std::string& name) override {
        db::Tagesliste zutaten;
        OhneAnzeige anzeige;
        db::KombNahrungsmittel_Splitten(zutaten, anzeige, name, "");
        return std::move(zutaten.eintraege);
    }
    PersTreffer persoenlichesNahrungsmittel(int bereich, const std::string& name) override {
        const Verweis v = verweis(bereich, name);
        return {v.status, v.bereich};
    }
    bool tagLaden(platform::Maske& maske, std::int32_t tag, std::vector<db::TagesEintrag>& eintraege,
                  std::string& gewicht, std::string& bemerkung) override {
        db::Tagesliste liste;
        OhneAnzeige anzeige;
        const auto zeile = db::BereitsGegessenes(maske, anzeige, liste, tag);
        if (!zeile) return false;
        eintraege = std::move(liste.eintraege);
        gewicht = TagesgewichtText(zeile->gewicht);
        bemerkung = zeile->bemerkung;
        return true;
    }
    void tagSpeichern(platform::Maske&, std::int32_t tag, db::Tagesliste& liste, const std::string& gewicht,
                      const std::string& bemerkung) override {
        // SpeichererDaten has told the user what went wrong; the entries stay unsaved on the screen.
        if (!db::SpeichererDaten(liste, db::DatumText(tag), gewicht, bemerkung))
            throw shell::Laufzeitfehler(shell::AlreadyReported, "SpeichererDaten");
    }
    lib::GewichtDesTages gewichte() override {
        std::shared_ptr<lib::Tagestabelle> tabelle = lib::Tagestabelle::oeffnen();
        return [tabelle](std::int32_t tag, double standard) {
            return tabelle ? tabelle->gewicht(tag, standard) : standard;
        };
    }
    std::string persoenlicheDatenbank() override { return db::AktuellePersDB; }
    std::optional<lib::Stoffwerte> inhaltsstoffe(int bereich, bool persoenlich, const std::string& name,
                                                 double gramm, lib::Fehlend* fehlend) override {
        const bool gericht = bereich == db::KombinationBereich;
        try {
            db::BLSNahrungsmittel bls;
            if (gericht) {
                const auto komponenten = db::LeseGericht(name);
                if (!komponenten) return std::nullopt;
                return lib::PortionWerte(*komponenten, bls);
            }
            db::NahrungsmittelSuche::Treffer t;
            if (persoenlich) {
                const Verweis v = verweis(bereich, name);
                if (v.status == PersStatus::DatenbankFehlt)
                    t.status = db::NahrungsmittelSuche::Status::DatenbankFehlt;
                if (v.status == PersStatus::Gefunden) t = bls.sucheNachSchluessel(v.bereich, v.schluessel);
            } else {
                t = bls.sucheNachName(bereich, name);
            }
            if (t.status == db::NahrungsmittelSuche::Status::DatenbankFehlt) {
                shell::ShowErrorMessage(48, 11);
                return std::nullopt;
            }
            if (t.status == db::NahrungsmittelSuche::Status::NichtGefunden) {
                shell::AskMessage(19, 48);
                return std::nullopt;
            }
            if (fehlend) *fehlend = lib::NichtBestimmt(t.satz);
            return lib::NahrungsmittelWerte(t.satz, gramm);
        } catch (const shell::Laufzeitfehler& f) {
            if (f.nummer() == shell::AlreadyReported) {
                shell::ShowErrorMessage(gericht ? 48 : 16, gericht ? 45 : 49);
            } else {
                shell::LogFile("lib", "Inhalt_Nahrungsmittel", "unbekannt", f.nummer());
                shell::ShowErrorMessage(48, 22);
            }
        }
        db::ReorganisiereVorgemerkte();  // the foods' files are closed
        return std::nullopt;
    }

private:
    // A food of the personal database: the BLS food it refers to.
    struct Verweis {
        PersStatus status = PersStatus::NichtGefunden;
        int bereich = 0;
        std::string schluessel;
    };
    static Verweis verweis(int bereich, const std::string& name) {
        const db::Bereichspfade& p = db::Pfade(bereich, false);
        if (!db::DateiVorhanden(p.Tabelle) || !db::DateiVorhanden(p.NamenIndex))
            return {PersStatus::DatenbankFehlt, 0, {}};
        return db::Datenroutine("NahrungsmittelEinfuegen", name, Verweis{}, [&] {
            db::TabelleOffen tabelle(p.Tabelle);
            db::IndexOffen namen(p.NamenIndex);
            const long satz = db::SucheGenau(namen.h(), name);
            if (satz == 0) return Verweis{};
            const std::string roh = db::LeseDS(tabelle.h(), satz);
            if (db::LeseStatus != 0) throw shell::Laufzeitfehler(shell::AlreadyReported);
            const long blsBereich = db::ZahlWert(db::DatenFeld_Lesen(tabelle.h(), 0, "BLSINDEX", roh));
            const std::string schluessel = db::Trimmen(db::DatenFeld_Lesen(tabelle.h(), 0, "INDEX", roh));
            return Verweis{PersStatus::Gefunden, static_cast<int>(blsBereich), schluessel};
        });
    }
};

DatenschichtAuswahl datenschichtAuswahl;
AuswahlDaten* aktuelleAuswahl = &datenschichtAuswahl;

}  // namespace

AuswahlDaten& auswahlDaten() { return *aktuelleAuswahl; }
void setzeAuswahlDaten(AuswahlDaten* daten) { aktuelleAuswahl = daten ? daten : &datenschichtAuswahl; }

}  // namespace logik
