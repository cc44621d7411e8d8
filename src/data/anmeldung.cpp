#include "data/anmeldung.h"

#include "data/bls_import.h"
#include "data/db.h"
#include "data/katalog.h"
#include "data/persdb.h"
#include "data/pflege.h"
#include "data/reorganisation.h"
#include "data/tagebuch.h"
#include "data/schale.h"
#include "data/sicherung.h"
#include "shell/start.h"

namespace db {

bool PersDBKatalogFuellen(const std::string& persDbNummer) {
    const std::string nr5 = Trimmen(persDbNummer);
    if (!NurZiffern(AktuelleDatenbank(), 8) || !NurZiffern(nr5, 5)) {
        schale::LogFile("DB", "PersDBKatalogFuellen", AktuelleDatenbank() + " " + nr5,
                        schale::AlreadyReported);
        const bool tagebuch = !NurZiffern(AktuelleDatenbank(), 8);
        schale::MsgBox(
            schale::DatendateiFehlerText(
                schale::AktuelleDateiPfad(),
                std::string("Grund: Der Eintrag \"") + (tagebuch ? "Datenbank" : "PersDB") +
                    "\" im Abschnitt [Datenbank] ist ungültig; die Datei ist beschädigt.",
                false),
            16);
        AktuelleDatenbank().clear();
        PersKatalog() = {};
        AktuellePersDB.clear();
        PersDBNamenOk = false;
        return false;
    }
    if (!InitPersDBNamen(ZahlWert(nr5), PersKatalog())) return false;
    AktuellePersDB = persdb_name_zu_nr(ZahlWert(nr5));
    return true;
}

void DatenHooksAnmelden() {
    shell::DatenHooks& h = shell::startHooks().daten;
    ReorganisationAnmelden();
    h.datenbankPfadeFuellen = [] {
        InitBLSKatalog();
        // A food change or compaction a dead process left half done is undone before anything reads.
        NahrungWiederherstellen();
        // A BLS import cut short puts the old food tables back before anything reads them.
        Datenroutine("ImportWiederherstellen", BLSPfad(bls::JOURNAL), false, [] {
            bls::ImportWiederherstellen();
            return true;
        });
        // A change of the food tables that a dead program left half done is undone before any use.
        NahrungWiederherstellen();
        SicherungAufraeumen();  // a restore cut short is undone before anything reads the files
    };
    h.persDbKatalogFuellen = [](const std::string& nr) { PersDBKatalogFuellen(nr); };
    h.bereichReorganisieren = [](int bereich) { return ReorgBLSIIDB(bereich, true); };
    h.tagebuchReorganisieren = [] { return ReorgPersDB(); };
    h.persoenlicheDatenbankenReorganisieren = [] { return ReorgPersDBKatalog(); };
    h.tagebuchPruefen = [] { TagebuchPruefen(); };
    shell::Befehlsende() = [] { ReorganisiereVorgemerkte(); };
}

}  // namespace db
