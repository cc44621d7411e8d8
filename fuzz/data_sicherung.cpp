// Reads the input as a backup file: zip, manifest, names, sizes and checksums, then writes its files
// to an in-memory directory and runs the engine's check over them, as a restore does before it copies
// anything. Nothing may crash, read out of bounds, allocate without bound or hang, whatever the zip
// or its tables claim.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/sicherung.h"
#include "engine/dbf_engine.h"
#include "shell/fehler.h"

using namespace dbf_engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SpeicherDateisystem mfs;
    static DateisystemSicherung sicherung(mfs);
    mfs.groessenGrenze = 1 << 21;
    if (size > (1u << 20)) return 0;
    db::Sicherungsgrenzen grenzen;
    grenzen.datei = 1 << 20;
    grenzen.gesamt = 1 << 22;
    grenzen.persDB = 2;
    db::Sicherung s;
    const std::string zip(reinterpret_cast<const char*>(data), size);
    if (!db::SicherungLesen(zip, s, grenzen).empty()) return 0;
    try {
        (void)db::SicherungPruefen(s, "/fuzz");
    } catch (const shell::Laufzeitfehler&) {
        // A file larger than the in-memory limit: the restore reports it as a full disk.
    }
    return 0;
}
