// The engine's I/O seam. Every byte the engine reads or writes goes through `Datei` (one open file,
// positional access) and every name it looks up through `Dateisystem`. Three implementations:
//
//   PosixDatei / echtesDateisystem()   the real files (pread/pwrite, ftruncate, fsync, fcntl locks)
//   SpeicherDatei / SpeicherDateisystem  files held in memory (tests, fuzzers)
//   FehlerDatei / FehlerDateisystem    a decorator that fails the Nth operation (fault injection)
//
// All operations return 0 or a platform error number from fehler.h (53, 57, 61, 67, 70, 75); 70 means
// another program holds a conflicting lock or sharing mode and is the only error worth a retry.
//
// Names are found without regard to letter case (the program's catalogue spells names in mixed case):
// an exact match wins, otherwise each path component is matched case-insensitively (ASCII letters).
// A created file keeps the case it was given, or that of an existing file differing only in case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/fehler.h"

namespace dbf_engine {

// Byte-range length meaning "from the offset to the end of any possible file".
inline constexpr std::uint64_t BIS_ENDE = 0;

class Datei {
public:
    virtual ~Datei() = default;
    // Reads up to `n` bytes at `pos`; `gelesen` is short only at the end of the file.
    virtual int lesen(std::uint64_t pos, void* ziel, std::size_t n, std::size_t& gelesen) = 0;
    // Writes all `n` bytes at `pos`, extending the file as needed.
    virtual int schreiben(std::uint64_t pos, const void* quelle, std::size_t n) = 0;
    virtual int groesse(std::uint64_t& bytes) = 0;
    // Cuts (or extends with zero bytes) the file to `laenge` bytes.
    virtual int kuerzen(std::uint64_t laenge) = 0;
    // Forces data and size to the disk.
    virtual int festschreiben() = 0;
    // Byte-range lock, never waiting: 70 when another holder has an overlapping range. The lock of a
    // read-only open is shared: it excludes writers' locks but not other readers'.
    virtual int sperren(std::uint64_t pos, std::uint64_t laenge) = 0;
    virtual int entsperren(std::uint64_t pos, std::uint64_t laenge) = 0;

    // Identifies the file opened (the same for every open of it), so that one handle's caches can be
    // dropped when another handle of this program writes the same file.
    virtual std::uint64_t kennung() const = 0;

    // Reads exactly `n` bytes; a short read is reported as `kurz` (callers pick 113/115/155).
    int lesenGenau(std::uint64_t pos, void* ziel, std::size_t n, int kurz);
};

enum class Zugriff { Lesen, LesenSchreiben };

// DOS sharing modes, emulated with advisory locks among the programs using this engine. Standard is
// the operating system's default (no restriction); Alle = shared (16), SchreibenVerweigern = deny
// write (32), Exklusiv = deny read and write (48).
enum class Teilen { Standard, Alle, SchreibenVerweigern, Exklusiv };

class Dateisystem {
public:
    virtual ~Dateisystem() = default;
    // Opens an existing file (53 when missing); with `anlegen` creates it or empties an existing one.
    // A sharing conflict with another opener gives 70.
    virtual int oeffnen(const std::string& name, Zugriff zugriff, Teilen teilen, bool anlegen,
                        std::unique_ptr<Datei>& datei) = 0;
    virtual bool existiert(const std::string& name) = 0;
    virtual int loeschen(const std::string& name) = 0;
    // Replaces `nach` (created when missing) by the file `von` in one step.
    virtual int umbenennen(const std::string& von, const std::string& nach) = 0;
    // Files matching a pattern with "*" and "?" in its last component, as full names (sorted).
    virtual std::vector<std::string> suchen(const std::string& muster) = 0;
    // Flushes the file and its directory entry; errors are ignored.
    virtual void festschreiben(const std::string& name) = 0;
    // Asks for `anzahl` operating-system file handles; returns how many are granted.
    virtual int handlesAnfordern(int anzahl) = 0;
};

// The file system the engine uses. Installing nullptr restores the real one.
Dateisystem& dateisystem();
void dateisystemSetzen(Dateisystem* fs);
Dateisystem& echtesDateisystem();

// Installs a file system for the lifetime of the object and restores the previous one.
class DateisystemSicherung {
public:
    explicit DateisystemSicherung(Dateisystem& fs);
    ~DateisystemSicherung();
    DateisystemSicherung(const DateisystemSicherung&) = delete;
    DateisystemSicherung& operator=(const DateisystemSicherung&) = delete;

private:
    Dateisystem* alt_;
};

// True when `name` matches the DOS-style pattern (case-insensitive; "*.*" matches every name).
bool passtMuster(const std::string& name, const std::string& muster);

// ---------------------------------------------------------------------------------------------
// In-memory files. Sharing modes and range locks behave as on the real file system, and each
// `Datei` counts as its own program, so lock conflicts can be tested within one process.

class SpeicherDateisystem final : public Dateisystem {
public:
    SpeicherDateisystem();
    ~SpeicherDateisystem() override;
    int oeffnen(const std::string& name, Zugriff zugriff, Teilen teilen, bool anlegen,
                std::unique_ptr<Datei>& datei) override;
    bool existiert(const std::string& name) override;
    int loeschen(const std::string& name) override;
    int umbenennen(const std::string& von, const std::string& nach) override;
    std::vector<std::string> suchen(const std::string& muster) override;
    void festschreiben(const std::string&) override {}
    int handlesAnfordern(int anzahl) override {
        return handleGrenze < 0 ? anzahl : std::min(anzahl, handleGrenze);
    }

    // Direct access for fixtures: the bytes of a file (created empty when missing).
    std::vector<std::uint8_t>& inhalt(const std::string& name);
    void ablegen(const std::string& name, std::vector<std::uint8_t> bytes);

    int handleGrenze = -1;  // < 0: grant every request
    // Largest size a file may reach; beyond it writes fail with 61 (fuzzers keep memory small).
    std::uint64_t groessenGrenze = std::uint64_t{1} << 31;

    struct Knoten;

private:
    std::map<std::string, std::shared_ptr<Knoten>> dateien_;  // key: name folded to lower case
};

// ---------------------------------------------------------------------------------------------
// Fault injection: the Nth operation (1-based, counted over every open and every file operation
// made through the decorator) fails with `code`. A failing write may first write part of its bytes.

struct FehlerPlan {
    long ausloeser = 0;      // 0: never fail
    int code = F_GERAET;     // error returned by the failing operation
    bool teilweise = false;  // a failing write writes its first half before failing
    bool bleibend = false;   // every operation from the Nth on fails: the process died there
    long zaehler = 0;        // operations seen so far
    bool ausgeloest = false;

    bool jetztFehler() {
        ++zaehler;
        if (ausloeser == 0 || zaehler < ausloeser || (zaehler > ausloeser && !bleibend)) return false;
        ausgeloest = true;
        return true;
    }
};

class FehlerDatei final : public Datei {
public:
    FehlerDatei(std::unique_ptr<Datei> innen, FehlerPlan& plan) : innen_(std::move(innen)), plan_(plan) {}
    int lesen(std::uint64_t pos, void* ziel, std::size_t n, std::size_t& gelesen) override;
    int schreiben(std::uint64_t pos, const void* quelle, std::size_t n) override;
    int groesse(std::uint64_t& bytes) override;
    int kuerzen(std::uint64_t laenge) override;
    int festschreiben() override;
    int sperren(std::uint64_t pos, std::uint64_t laenge) override;
    int entsperren(std::uint64_t pos, std::uint64_t laenge) override;
    std::uint64_t kennung() const override { return innen_->kennung(); }

private:
    std::unique_ptr<Datei> innen_;
    FehlerPlan& plan_;
};

class FehlerDateisystem final : public Dateisystem {
public:
    FehlerDateisystem(Dateisystem& innen, FehlerPlan& plan) : innen_(innen), plan_(plan) {}
    int oeffnen(const std::string& name, Zugriff zugriff, Teilen teilen, bool anlegen,
                std::unique_ptr<Datei>& datei) override;
    bool existiert(const std::string& name) override { return innen_.existiert(name); }
    int loeschen(const std::string& name) override;
    int umbenennen(const std::string& von, const std::string& nach) override;
    std::vector<std::string> suchen(const std::string& muster) override { return innen_.suchen(muster); }
    void festschreiben(const std::string& name) override { innen_.festschreiben(name); }
    int handlesAnfordern(int anzahl) override { return innen_.handlesAnfordern(anzahl); }

private:
    Dateisystem& innen_;
    FehlerPlan& plan_;
};

}  // namespace dbf_engine
