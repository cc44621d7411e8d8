#include "shell/sperre.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/plattform.h"
#include "shell/zustand.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

#ifdef F_OFD_SETLK
constexpr int kSetzeSperre = F_OFD_SETLK;
#else
constexpr int kSetzeSperre = F_SETLK;
#endif

// One spelling per file: two paths to it take the same lock.
std::string kanonisch(const std::string& pfad) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(pfad, ec), ec);
    return ec ? pfad : p.string();
}

std::string sperrdateiVon(const std::string& kanon) {
    const fs::path p(kanon);
    return (p.parent_path() / ("." + p.filename().string() + ".sperre")).string();
}

struct Sperre {
    std::string datei;      // canonical path of the data file
    std::string sperrdatei;
    int fd = -1;            // -1: no lock file could be made, the lock counts as taken
};

std::optional<Sperre>& gehalten() {
    static std::optional<Sperre> s;
    return s;
}

void loesen(Sperre& s) {
    if (s.fd < 0) return;
    // Removed while still locked: a program waiting on this file finds it gone and makes a new one.
    ::unlink(s.sperrdatei.c_str());
    ::close(s.fd);
    s.fd = -1;
}

enum class Ergebnis { Genommen, Belegt };

Ergebnis nehmen(const std::string& kanon, Sperre& s) {
    s = {kanon, sperrdateiVon(kanon), -1};
    for (int versuch = 0; versuch < 5; ++versuch) {
        const int fd = ::open(s.sperrdatei.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return Ergebnis::Genommen;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (::fcntl(fd, kSetzeSperre, &fl) != 0) {
            const int fehler = errno;
            ::close(fd);
            if (fehler == EAGAIN || fehler == EACCES) return Ergebnis::Belegt;
            return Ergebnis::Genommen;  // no locks on this file system: nothing to enforce
        }
        // The holder before may have removed the file between our open and our lock.
        struct stat offen {}, benannt {};
        if (::fstat(fd, &offen) == 0 && ::stat(s.sperrdatei.c_str(), &benannt) == 0 &&
            offen.st_ino == benannt.st_ino && offen.st_dev == benannt.st_dev) {
            s.fd = fd;
            return Ergebnis::Genommen;
        }
        ::close(fd);
    }
    return Ergebnis::Genommen;
}

}  // namespace

bool DatendateiSperren(const std::string& datendatei) {
    const std::string kanon = kanonisch(datendatei);
    if (gehalten() && gehalten()->datei == kanon) return true;
    Sperre neu;
    if (nehmen(kanon, neu) == Ergebnis::Belegt) return false;
    DatendateiFreigeben();
    gehalten() = neu;
    return true;
}

void DatendateiFreigeben() {
    if (!gehalten()) return;
    loesen(*gehalten());
    gehalten().reset();
}

std::string AnderswoOffenText(const std::string& datendatei) {
    return "Die Datei \"" + datendatei +
           "\" ist bereits in einem anderen Vitanor-Fenster geöffnet.\nSchließen Sie sie dort, bevor Sie "
           "sie hier öffnen, oder wählen Sie eine andere Datei.";
}

bool DatendateiAnderswoOffen(const std::string& datendatei) {
    const std::string kanon = kanonisch(datendatei);
    if (gehalten() && gehalten()->datei == kanon) return false;
    Sperre probe;
    const bool belegt = nehmen(kanon, probe) == Ergebnis::Belegt;
    loesen(probe);
    if (belegt)
        platform::plattform().meldung->zeigen(AnderswoOffenText(datendatei), std::string(PRODUKTTITEL),
                                              platform::MB_AUSRUF);
    return belegt;
}

Arbeitssperre::Arbeitssperre(const std::string& pfad, int wartezeitMs) {
    Sperre s;
    const std::string kanon = kanonisch(pfad);
    for (int gewartet = 0;; gewartet += 20) {
        if (nehmen(kanon, s) == Ergebnis::Genommen) break;
        if (gewartet >= wartezeitMs) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    datei_ = s.datei;
    sperrdatei_ = s.sperrdatei;
    fd_ = s.fd;
    genommen_ = true;
}

Arbeitssperre::~Arbeitssperre() {
    Sperre s{datei_, sperrdatei_, fd_};
    loesen(s);
}

}  // namespace shell
