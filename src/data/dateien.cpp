#include "data/dateien.h"

#include <memory>
#include <vector>

#include "data/schale.h"
#include "engine/common/common.h"
#include "engine/common/datei.h"
#include "engine/common/engine.h"

namespace db {

namespace e = dbf_engine;

bool DateiVorhanden(const std::string& pfad) { return e::DB_DateiVorhanden(pfad); }

void KopiereDatei(const std::string& von, const std::string& nach) {
    e::Dateisystem& fs = e::dateisystem();
    std::unique_ptr<e::Datei> quelle, ziel;
    if (int f = fs.oeffnen(von, e::Zugriff::Lesen, e::Teilen::Standard, false, quelle); f != 0)
        throw schale::Laufzeitfehler(f, von);
    // The same file under another spelling: copying it would empty it before it is read.
    if (fs.existiert(nach)) {
        std::unique_ptr<e::Datei> alt;
        if (fs.oeffnen(nach, e::Zugriff::Lesen, e::Teilen::Standard, false, alt) == 0 &&
            alt->kennung() == quelle->kennung())
            throw schale::Laufzeitfehler(e::F_ZUGRIFF, von + " -> " + nach);
    }
    // Written beside the target and renamed over it: a failed copy leaves the old target.
    const std::string neu = nach + KOPIE_ENDUNG;
    if (int f = fs.oeffnen(neu, e::Zugriff::LesenSchreiben, e::Teilen::Standard, true, ziel); f != 0)
        throw schale::Laufzeitfehler(f, nach);
    std::vector<char> puffer(64 * 1024);
    std::uint64_t pos = 0;
    int f = 0;
    for (;;) {
        std::size_t n = 0;
        if ((f = quelle->lesen(pos, puffer.data(), puffer.size(), n)) != 0 || n == 0) break;
        if ((f = ziel->schreiben(pos, puffer.data(), n)) != 0) break;
        pos += n;
    }
    if (f == 0) f = ziel->festschreiben();
    ziel.reset();
    if (f == 0) f = fs.umbenennen(neu, nach);
    if (f != 0) {
        fs.loeschen(neu);
        throw schale::Laufzeitfehler(f, nach);
    }
    fs.festschreiben(nach);
}

void SchreibeTextdatei(const std::string& pfad, const std::vector<std::string>& zeilen) {
    std::string text;
    for (const std::string& z : zeilen) text += z + "\r\n";
    SchreibeDatei(pfad, text);
}

void SchreibeDatei(const std::string& pfad, const std::string& text) {
    e::Dateisystem& fs = e::dateisystem();
    // Written beside the file and renamed over it, as a copy is: a full disk or a killed program
    // leaves the old file (a backup written over the last one), never a part of the new one.
    const std::string neu = pfad + KOPIE_ENDUNG;
    std::unique_ptr<e::Datei> ziel;
    if (int f = fs.oeffnen(neu, e::Zugriff::LesenSchreiben, e::Teilen::Standard, true, ziel); f != 0)
        throw schale::Laufzeitfehler(f, pfad);
    int f = ziel->schreiben(0, text.data(), text.size());
    if (f == 0) f = ziel->festschreiben();
    ziel.reset();
    if (f == 0) f = fs.umbenennen(neu, pfad);
    if (f != 0) {
        fs.loeschen(neu);
        throw schale::Laufzeitfehler(f, pfad);
    }
    fs.festschreiben(pfad);
}

bool LoescheDatei(const std::string& pfad) {
    e::Dateisystem& fs = e::dateisystem();
    if (!fs.existiert(pfad)) return false;
    if (int f = fs.loeschen(pfad); f != 0) throw schale::Laufzeitfehler(f, pfad);
    return true;
}

int LoescheDateien(const std::string& verzeichnis, const std::string& muster) {
    e::Dateisystem& fs = e::dateisystem();
    int n = 0;
    for (const std::string& name : fs.suchen(verzeichnis + "/" + muster)) {
        if (int f = fs.loeschen(name); f != 0) throw schale::Laufzeitfehler(f, name);
        ++n;
    }
    return n;
}

}  // namespace db
