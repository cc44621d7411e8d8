// `vitanor-db import-bls FILE.xlsx PROGRAMMVERZEICHNIS`: the BLS 4.0 import without the desktop.
#include "import_bls.h"

#include <filesystem>
#include <iostream>

#include "data/bls_import.h"
#include "data/katalog.h"
#include "data/schale.h"
#include "data/xlsx.h"
#include "nutrition/inhaltsstoffe.h"
#include "shell/zustand.h"

int importBls(const std::vector<std::string>& arg) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path verzeichnis = fs::absolute(arg[1], ec);
    if (ec || !fs::is_directory(verzeichnis / "BLSII")) {
        std::cerr << "vitanor-db: " << arg[1] << ": kein Programmverzeichnis (BLSII fehlt)\n";
        return 2;
    }
    shell::global().Programmverzeichnis = verzeichnis.string();
    db::InitBLSKatalog();
    std::string zuletzt;
    try {
        const auto z = db::bls::ImportiereBLS(arg[0], [&](double, const std::string& text) {
            if (text != zuletzt) std::cerr << (zuletzt = text) << "\n";
        });
        for (const auto& zeile : z.zeilen([](int n) { return lib::Stoffname(lib::Feldname(n)); })) std::cout << zeile << "\n";
        return 0;
    } catch (const db::xlsx::Fehler& f) {
        std::cerr << "vitanor-db: " << arg[0] << ": " << f.what() << "\n";
    } catch (const db::schale::Laufzeitfehler& f) {
        std::cerr << "vitanor-db: Import abgebrochen, die alten Tabellen bleiben (Fehler " << f.nummer() << ": "
                  << f.what() << ")\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "vitanor-db: Import abgebrochen: zu wenig Speicher\n";
    }
    return 2;
}
