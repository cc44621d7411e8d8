#include "engine/common/datei.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace dbf_engine {

int Datei::lesenGenau(std::uint64_t pos, void* ziel, std::size_t n, int kurz) {
    std::size_t gelesen = 0;
    if (int f = lesen(pos, ziel, n, gelesen)) return f;
    return gelesen == n ? F_KEIN : kurz;
}

namespace {

char klein(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string gefaltet(const std::string& s) {
    std::string r = s;
    std::transform(r.begin(), r.end(), r.begin(), klein);
    return r;
}

bool gleichOhneFall(const std::string& a, const std::string& b) {
    return a.size() == b.size() && gefaltet(a) == gefaltet(b);
}

// '*' any run, '?' one character; compared without regard to ASCII case.
bool passt(const char* n, const char* m) {
    const char* sternN = nullptr;
    const char* sternM = nullptr;
    while (*n) {
        if (*m == '*') {
            sternM = m++;
            sternN = n;
        } else if (*m == '?' || (*m && klein(*m) == klein(*n))) {
            ++m;
            ++n;
        } else if (sternM) {
            m = sternM + 1;
            n = ++sternN;
        } else {
            return false;
        }
    }
    while (*m == '*') ++m;
    return *m == 0;
}

void teilen(const std::string& name, std::string& verzeichnis, std::string& basis) {
    auto p = name.rfind('/');
    if (p == std::string::npos) {
        verzeichnis.clear();
        basis = name;
    } else {
        verzeichnis = name.substr(0, p + 1);
        basis = name.substr(p + 1);
    }
}

int errnoCode(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return F_NICHT_GEFUNDEN;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return F_ZUGRIFF;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return F_DATENTRAEGER_VOLL;
        case EMFILE:
        case ENFILE:
            return F_ZUVIELE_DATEIEN;
        case ENOMEM:
            return F_SPEICHER;
        default:
            return F_GERAET;
    }
}

// ---------------------------------------------------------------------------------------------
// Real files.

#ifdef F_OFD_SETLK
// Open-file-description locks belong to one open file, not to the process: closing another
// descriptor of the same file keeps them, and two opens within one process conflict as two
// programs would.
constexpr int kSetzeSperre = F_OFD_SETLK;
constexpr int kPruefeSperre = F_OFD_GETLK;
#else
constexpr int kSetzeSperre = F_SETLK;
constexpr int kPruefeSperre = F_GETLK;
#endif

// Sharing modes are emulated with read locks on marker bytes far beyond any data the engine
// writes: an opener holds the markers of what it does and of what it denies, and checks that no
// other opener holds a marker that conflicts with it.
constexpr off_t kMarkerBasis = off_t{1} << 40;
enum Marker : off_t { M_LIEST = 0, M_SCHREIBT = 1, M_VERWEIGERT_SCHREIBEN = 2, M_VERWEIGERT_LESEN = 3 };

int fcntlSperre(int fd, short art, off_t pos, off_t laenge, int befehl) {
    struct flock fl {};
    fl.l_type = art;
    fl.l_whence = SEEK_SET;
    fl.l_start = pos;
    fl.l_len = laenge;
    if (::fcntl(fd, befehl, &fl) == 0) return F_KEIN;
    return (errno == EAGAIN || errno == EACCES) ? F_GESPERRT : errnoCode(errno);
}

// True when some other opener holds the marker.
bool markerBelegt(int fd, Marker m) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kMarkerBasis + m;
    fl.l_len = 1;
    if (::fcntl(fd, kPruefeSperre, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

class PosixDatei final : public Datei {
public:
    PosixDatei(int fd, bool schreibt) : fd_(fd), schreibt_(schreibt) {
        struct stat st {};
        if (::fstat(fd_, &st) == 0)
            kennung_ = (static_cast<std::uint64_t>(st.st_dev) << 40) ^ static_cast<std::uint64_t>(st.st_ino);
    }
    ~PosixDatei() override { ::close(fd_); }
    PosixDatei(const PosixDatei&) = delete;
    PosixDatei& operator=(const PosixDatei&) = delete;

    int lesen(std::uint64_t pos, void* ziel, std::size_t n, std::size_t& gelesen) override {
        gelesen = 0;
        auto* p = static_cast<char*>(ziel);
        while (gelesen < n) {
            ssize_t r = ::pread(fd_, p + gelesen, n - gelesen, static_cast<off_t>(pos + gelesen));
            if (r < 0) {
                if (errno == EINTR) continue;
                return errnoCode(errno);
            }
            if (r == 0) break;
            gelesen += static_cast<std::size_t>(r);
        }
        return F_KEIN;
    }
    int schreiben(std::uint64_t pos, const void* quelle, std::size_t n) override {
        const auto* p = static_cast<const char*>(quelle);
        std::size_t fertig = 0;
        while (fertig < n) {
            ssize_t r = ::pwrite(fd_, p + fertig, n - fertig, static_cast<off_t>(pos + fertig));
            if (r < 0) {
                if (errno == EINTR) continue;
                return errnoCode(errno);
            }
            fertig += static_cast<std::size_t>(r);
        }
        return F_KEIN;
    }
    int groesse(std::uint64_t& bytes) override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return errnoCode(errno);
        bytes = static_cast<std::uint64_t>(st.st_size);
        return F_KEIN;
    }
    int kuerzen(std::uint64_t laenge) override {
        return ::ftruncate(fd_, static_cast<off_t>(laenge)) == 0 ? F_KEIN : errnoCode(errno);
    }
    int festschreiben() override { return ::fsync(fd_) == 0 ? F_KEIN : errnoCode(errno); }
    // A read-only open cannot hold a write lock; its lock is shared with other readers and still
    // keeps writers out.
    int sperren(std::uint64_t pos, std::uint64_t laenge) override {
        return fcntlSperre(fd_, schreibt_ ? F_WRLCK : F_RDLCK, static_cast<off_t>(pos), bereich(pos, laenge),
                           kSetzeSperre);
    }
    int entsperren(std::uint64_t pos, std::uint64_t laenge) override {
        return fcntlSperre(fd_, F_UNLCK, static_cast<off_t>(pos), bereich(pos, laenge), kSetzeSperre);
    }

    // Checks the other openers' markers against ours, then takes ours.
    int teilenEinrichten(Zugriff zugriff, Teilen teilen) {
        const bool schreibt = zugriff == Zugriff::LesenSchreiben;
        const bool verweigertSchreiben = teilen == Teilen::SchreibenVerweigern || teilen == Teilen::Exklusiv;
        const bool verweigertLesen = teilen == Teilen::Exklusiv;
        if (markerBelegt(fd_, M_VERWEIGERT_LESEN) ||
            (schreibt && markerBelegt(fd_, M_VERWEIGERT_SCHREIBEN)) ||
            (verweigertSchreiben && markerBelegt(fd_, M_SCHREIBT)) ||
            (verweigertLesen && markerBelegt(fd_, M_LIEST)))
            return F_GESPERRT;
        const std::pair<bool, Marker> eigene[] = {{true, M_LIEST},
                                                  {schreibt, M_SCHREIBT},
                                                  {verweigertSchreiben, M_VERWEIGERT_SCHREIBEN},
                                                  {verweigertLesen, M_VERWEIGERT_LESEN}};
        for (auto [noetig, m] : eigene)
            if (noetig)
                if (int f = fcntlSperre(fd_, F_RDLCK, kMarkerBasis + m, 1, kSetzeSperre)) return f;
        return F_KEIN;
    }
    std::uint64_t kennung() const override { return kennung_; }

private:
    // Data locks stop below the sharing markers, so "to the end" never touches them.
    static off_t bereich(std::uint64_t pos, std::uint64_t laenge) {
        if (laenge != BIS_ENDE) return static_cast<off_t>(laenge);
        return pos < static_cast<std::uint64_t>(kMarkerBasis) ? kMarkerBasis - static_cast<off_t>(pos) : 1;
    }
    int fd_;
    bool schreibt_;
    std::uint64_t kennung_ = 0;
};

// Finds an existing path without regard to letter case, component by component.
std::optional<std::string> aufloesen(const std::string& name) {
    struct stat st {};
    if (name.empty()) return std::nullopt;
    if (::stat(name.c_str(), &st) == 0) return name;
    std::string ergebnis = name[0] == '/' ? "/" : "";
    std::size_t pos = name[0] == '/' ? 1 : 0;
    while (pos <= name.size()) {
        std::size_t ende = name.find('/', pos);
        if (ende == std::string::npos) ende = name.size();
        std::string teil = name.substr(pos, ende - pos);
        pos = ende + 1;
        if (teil.empty()) continue;
        std::string kandidat = ergebnis + teil;
        if (::stat(kandidat.c_str(), &st) != 0) {
            DIR* d = ::opendir(ergebnis.empty() ? "." : ergebnis.c_str());
            if (!d) return std::nullopt;
            std::optional<std::string> treffer;
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (gleichOhneFall(n, teil) && (!treffer || n < *treffer)) treffer = n;
            }
            ::closedir(d);
            if (!treffer) return std::nullopt;
            kandidat = ergebnis + *treffer;
        }
        ergebnis = kandidat;
        if (pos <= name.size()) ergebnis += '/';
    }
    return ergebnis;
}

// The name a new file gets: the directory found without regard to case, the file's own case kept
// unless a file differing only in case is already there.
std::string anlageName(const std::string& name) {
    if (auto vorhanden = aufloesen(name)) return *vorhanden;
    std::string verzeichnis, basis;
    teilen(name, verzeichnis, basis);
    if (verzeichnis.empty()) return name;
    auto v = aufloesen(verzeichnis);
    return (v ? (v->back() == '/' ? *v : *v + "/") : verzeichnis) + basis;
}

bool istDatei(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class EchtesDateisystem final : public Dateisystem {
public:
    int oeffnen(const std::string& name, Zugriff zugriff, Teilen teilen, bool anlegen,
                std::unique_ptr<Datei>& datei) override {
        datei.reset();
        std::string pfad;
        if (anlegen) {
            pfad = anlageName(name);
        } else {
            auto gefunden = aufloesen(name);
            if (!gefunden || !istDatei(*gefunden)) return F_NICHT_GEFUNDEN;
            pfad = *gefunden;
        }
        int flags = (zugriff == Zugriff::Lesen ? O_RDONLY : O_RDWR) | O_CLOEXEC | (anlegen ? O_CREAT : 0);
        int fd = ::open(pfad.c_str(), flags, 0666);
        if (fd < 0) return errnoCode(errno);
        auto d = std::make_unique<PosixDatei>(fd, zugriff == Zugriff::LesenSchreiben);
        if (int f = d->teilenEinrichten(zugriff, teilen)) return f;
        // Emptied only after the sharing check, so a refused open leaves the other opener's data alone.
        // A file that is empty already is left as it is: on ext4 cutting a file to nothing marks it
        // for writing out at close (protection for files replaced by truncation), which made every
        // newly created table, index and memo file wait for its own data to reach the disk.
        if (anlegen) {
            std::uint64_t bytes = 0;
            if (int f = d->groesse(bytes)) return f;
            if (bytes != 0)
                if (int f = d->kuerzen(0)) return f;
        }
        datei = std::move(d);
        return F_KEIN;
    }
    bool existiert(const std::string& name) override {
        auto p = aufloesen(name);
        return p && istDatei(*p);
    }
    int loeschen(const std::string& name) override {
        auto p = aufloesen(name);
        if (!p) return F_NICHT_GEFUNDEN;
        return ::unlink(p->c_str()) == 0 ? F_KEIN : errnoCode(errno);
    }
    int umbenennen(const std::string& von, const std::string& nach) override {
        auto quelle = aufloesen(von);
        if (!quelle) return F_NICHT_GEFUNDEN;
        return ::rename(quelle->c_str(), anlageName(nach).c_str()) == 0 ? F_KEIN : errnoCode(errno);
    }
    std::vector<std::string> suchen(const std::string& muster) override {
        std::string verzeichnis, basis;
        teilen(muster, verzeichnis, basis);
        std::vector<std::string> treffer;
        std::string ort = verzeichnis.empty() ? "." : verzeichnis;
        if (auto v = aufloesen(ort)) ort = *v;
        DIR* d = ::opendir(ort.c_str());
        if (!d) return treffer;
        std::string praefix = verzeichnis.empty() ? "" : (ort.back() == '/' ? ort : ort + "/");
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != ".." && passtMuster(n, basis) &&
                istDatei(praefix + (praefix.empty() ? "./" : "") + n))
                treffer.push_back(praefix + n);
        }
        ::closedir(d);
        std::sort(treffer.begin(), treffer.end());
        return treffer;
    }
    void festschreiben(const std::string& name) override {
        auto p = aufloesen(name);
        if (!p) return;
        int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
        std::string verzeichnis, basis;
        teilen(*p, verzeichnis, basis);
        int dfd = ::open(verzeichnis.empty() ? "." : verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            (void)::fsync(dfd);
            ::close(dfd);
        }
    }
    int handlesAnfordern(int anzahl) override {
        struct rlimit rl {};
        if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return 0;
        const rlim_t gewuenscht = static_cast<rlim_t>(anzahl);
        if (rl.rlim_cur < gewuenscht && rl.rlim_max >= gewuenscht) {
            rl.rlim_cur = gewuenscht;
            (void)::setrlimit(RLIMIT_NOFILE, &rl);
            (void)::getrlimit(RLIMIT_NOFILE, &rl);
        }
        return rl.rlim_cur >= gewuenscht ? anzahl : static_cast<int>(rl.rlim_cur);
    }
};

Dateisystem* gInstalliert = nullptr;

}  // namespace

bool passtMuster(const std::string& name, const std::string& muster) {
    if (muster == "*.*") return true;
    return passt(name.c_str(), muster.c_str());
}

Dateisystem& echtesDateisystem() {
    static EchtesDateisystem fs;
    return fs;
}

Dateisystem& dateisystem() { return gInstalliert ? *gInstalliert : echtesDateisystem(); }
void dateisystemSetzen(Dateisystem* fs) { gInstalliert = fs; }

DateisystemSicherung::DateisystemSicherung(Dateisystem& fs) : alt_(gInstalliert) { gInstalliert = &fs; }
DateisystemSicherung::~DateisystemSicherung() { gInstalliert = alt_; }

// ---------------------------------------------------------------------------------------------
// In-memory files.

struct SpeicherDateisystem::Knoten {
    std::string name;
    std::vector<std::uint8_t> bytes;
    struct Sperre {
        const void* halter;
        std::uint64_t von, bis;  // [von, bis)
        bool geteilt;            // held by a read-only open: conflicts only with writers' locks
    };
    std::vector<Sperre> sperren;
    struct Oeffnung {
        const void* halter;
        bool schreibt, verweigertSchreiben, verweigertLesen;
    };
    std::vector<Oeffnung> offen;
};

namespace {

class SpeicherDatei final : public Datei {
public:
    using Knoten = SpeicherDateisystem::Knoten;
    SpeicherDatei(std::shared_ptr<Knoten> k, bool schreibt, std::uint64_t grenze)
        : k_(std::move(k)), schreibt_(schreibt), grenze_(grenze) {}
    ~SpeicherDatei() override {
        std::erase_if(k_->sperren, [&](const auto& s) { return s.halter == this; });
        std::erase_if(k_->offen, [&](const auto& o) { return o.halter == this; });
    }
    int lesen(std::uint64_t pos, void* ziel, std::size_t n, std::size_t& gelesen) override {
        const std::uint64_t g = k_->bytes.size();
        gelesen = pos >= g ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, g - pos));
        if (gelesen) std::memcpy(ziel, k_->bytes.data() + pos, gelesen);
        return F_KEIN;
    }
    int schreiben(std::uint64_t pos, const void* quelle, std::size_t n) override {
        if (!schreibt_) return F_ZUGRIFF;
        if (pos + n > grenze_) return F_DATENTRAEGER_VOLL;
        if (k_->bytes.size() < pos + n) k_->bytes.resize(static_cast<std::size_t>(pos + n));
        if (n) std::memcpy(k_->bytes.data() + pos, quelle, n);
        return F_KEIN;
    }
    int groesse(std::uint64_t& bytes) override {
        bytes = k_->bytes.size();
        return F_KEIN;
    }
    int kuerzen(std::uint64_t laenge) override {
        if (!schreibt_) return F_ZUGRIFF;
        if (laenge > grenze_) return F_DATENTRAEGER_VOLL;
        k_->bytes.resize(static_cast<std::size_t>(laenge));
        return F_KEIN;
    }
    int festschreiben() override { return F_KEIN; }
    std::uint64_t kennung() const override { return reinterpret_cast<std::uintptr_t>(k_.get()); }
    int sperren(std::uint64_t pos, std::uint64_t laenge) override {
        const std::uint64_t bis = laenge == BIS_ENDE ? UINT64_MAX : pos + laenge;
        for (const auto& s : k_->sperren)
            if (s.halter != this && s.von < bis && pos < s.bis && (schreibt_ || !s.geteilt)) return F_GESPERRT;
        k_->sperren.push_back({this, pos, bis, !schreibt_});
        return F_KEIN;
    }
    int entsperren(std::uint64_t pos, std::uint64_t laenge) override {
        const std::uint64_t bis = laenge == BIS_ENDE ? UINT64_MAX : pos + laenge;
        std::erase_if(k_->sperren,
                      [&](const auto& s) { return s.halter == this && s.von >= pos && s.bis <= bis; });
        return F_KEIN;
    }

private:
    std::shared_ptr<Knoten> k_;
    bool schreibt_;
    std::uint64_t grenze_;
};

}  // namespace

SpeicherDateisystem::SpeicherDateisystem() = default;
SpeicherDateisystem::~SpeicherDateisystem() = default;

int SpeicherDateisystem::oeffnen(const std::string& name, Zugriff zugriff, Teilen teilen, bool anlegen,
                                 std::unique_ptr<Datei>& datei) {
    datei.reset();
    auto it = dateien_.find(gefaltet(name));
    if (it == dateien_.end()) {
        if (!anlegen) return F_NICHT_GEFUNDEN;
        auto k = std::make_shared<Knoten>();
        k->name = name;
        it = dateien_.emplace(gefaltet(name), std::move(k)).first;
    }
    Knoten& k = *it->second;
    const bool schreibt = zugriff == Zugriff::LesenSchreiben;
    const bool vs = teilen == Teilen::SchreibenVerweigern || teilen == Teilen::Exklusiv;
    const bool vl = teilen == Teilen::Exklusiv;
    for (const auto& o : k.offen)
        if (o.verweigertLesen || (schreibt && o.verweigertSchreiben) || (vs && o.schreibt) || vl)
            return F_GESPERRT;
    auto d = std::make_unique<SpeicherDatei>(it->second, schreibt, groessenGrenze);
    k.offen.push_back({d.get(), schreibt, vs, vl});
    if (anlegen) k.bytes.clear();
    datei = std::move(d);
    return F_KEIN;
}

bool SpeicherDateisystem::existiert(const std::string& name) { return dateien_.count(gefaltet(name)) > 0; }

int SpeicherDateisystem::loeschen(const std::string& name) {
    return dateien_.erase(gefaltet(name)) ? F_KEIN : F_NICHT_GEFUNDEN;
}

int SpeicherDateisystem::umbenennen(const std::string& von, const std::string& nach) {
    auto it = dateien_.find(gefaltet(von));
    if (it == dateien_.end()) return F_NICHT_GEFUNDEN;
    std::shared_ptr<Knoten> k = it->second;
    dateien_.erase(it);
    auto alt = dateien_.find(gefaltet(nach));
    k->name = alt != dateien_.end() ? alt->second->name : nach;
    dateien_[gefaltet(nach)] = std::move(k);
    return F_KEIN;
}

std::vector<std::string> SpeicherDateisystem::suchen(const std::string& muster) {
    std::string mv, mb;
    teilen(muster, mv, mb);
    std::vector<std::string> treffer;
    for (const auto& [schluessel, k] : dateien_) {
        std::string v, b;
        teilen(k->name, v, b);
        if (gleichOhneFall(v, mv) && passtMuster(b, mb)) treffer.push_back(k->name);
    }
    std::sort(treffer.begin(), treffer.end());
    return treffer;
}

std::vector<std::uint8_t>& SpeicherDateisystem::inhalt(const std::string& name) {
    auto& k = dateien_[gefaltet(name)];
    if (!k) {
        k = std::make_shared<Knoten>();
        k->name = name;
    }
    return k->bytes;
}

void SpeicherDateisystem::ablegen(const std::string& name, std::vector<std::uint8_t> bytes) {
    inhalt(name) = std::move(bytes);
}

// ---------------------------------------------------------------------------------------------
// Fault injection.

int FehlerDatei::lesen(std::uint64_t pos, void* ziel, std::size_t n, std::size_t& gelesen) {
    gelesen = 0;
    return plan_.jetztFehler() ? plan_.code : innen_->lesen(pos, ziel, n, gelesen);
}
int FehlerDatei::schreiben(std::uint64_t pos, const void* quelle, std::size_t n) {
    if (!plan_.jetztFehler()) return innen_->schreiben(pos, quelle, n);
    if (plan_.teilweise && n > 1) (void)innen_->schreiben(pos, quelle, n / 2);
    return plan_.code;
}
int FehlerDatei::groesse(std::uint64_t& bytes) {
    return plan_.jetztFehler() ? plan_.code : innen_->groesse(bytes);
}
int FehlerDatei::kuerzen(std::uint64_t laenge) {
    return plan_.jetztFehler() ? plan_.code : innen_->kuerzen(laenge);
}
int FehlerDatei::festschreiben() { return plan_.jetztFehler() ? plan_.code : innen_->festschreiben(); }
int FehlerDatei::sperren(std::uint64_t pos, std::uint64_t laenge) {
    return plan_.jetztFehler() ? plan_.code : innen_->sperren(pos, laenge);
}
// Unlocking is clean-up code: failing it would only leave a lock the close releases anyway.
int FehlerDatei::entsperren(std::uint64_t pos, std::uint64_t laenge) {
    return innen_->entsperren(pos, laenge);
}

int FehlerDateisystem::oeffnen(const std::string& name, Zugriff zugriff, Teilen teilen, bool anlegen,
                               std::unique_ptr<Datei>& datei) {
    datei.reset();
    if (plan_.jetztFehler()) return plan_.code;
    std::unique_ptr<Datei> innen;
    if (int f = innen_.oeffnen(name, zugriff, teilen, anlegen, innen)) return f;
    datei = std::make_unique<FehlerDatei>(std::move(innen), plan_);
    return F_KEIN;
}

int FehlerDateisystem::loeschen(const std::string& name) {
    return plan_.jetztFehler() ? plan_.code : innen_.loeschen(name);
}

int FehlerDateisystem::umbenennen(const std::string& von, const std::string& nach) {
    return plan_.jetztFehler() ? plan_.code : innen_.umbenennen(von, nach);
}

}  // namespace dbf_engine
