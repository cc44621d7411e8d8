#include "shell/profil.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "shell/text.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

std::optional<std::string>& iniUeberschreibung() {
    static std::optional<std::string> pfad;
    return pfad;
}

constexpr std::string_view BOM = "\xEF\xBB\xBF";

struct Zeile {
    std::string inhalt;
    std::string ende;  // "\r\n", "\n" or "" for a last line without one
};

struct Profil {
    std::string bom;
    std::vector<Zeile> zeilen;
};

enum class Art { Sonstige, Sektion, Schluessel };

struct Einordnung {
    Art art = Art::Sonstige;
    std::string_view name;  // section or key name, trimmed
    std::string_view wert;  // value, trimmed, quotes not yet removed
};

Einordnung einordnen(std::string_view zeile) {
    const std::string_view t = trimmen(zeile);
    if (t.empty() || t.front() == ';') return {};
    if (t.front() == '[') {
        std::string_view rest = t.substr(1);
        rest = rest.substr(0, rest.find(']'));
        return {Art::Sektion, trimmen(rest), {}};
    }
    const auto gleich = t.find('=');
    if (gleich == std::string_view::npos) return {};
    return {Art::Schluessel, trimmen(t.substr(0, gleich)), trimmen(t.substr(gleich + 1))};
}

Profil zerlegen(std::string bytes) {
    if (!istUtf8(bytes)) bytes = cp1252ZuUtf8(bytes);
    Profil p;
    std::string_view rest = bytes;
    if (rest.starts_with(BOM)) {
        p.bom = BOM;
        rest.remove_prefix(BOM.size());
    }
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view zeile = rest.substr(0, nl);
        Zeile z;
        if (nl == std::string_view::npos) {
            rest = {};
        } else {
            rest.remove_prefix(nl + 1);
            z.ende = "\n";
            if (zeile.ends_with('\r')) {
                zeile.remove_suffix(1);
                z.ende = "\r\n";
            }
        }
        z.inhalt = zeile;
        p.zeilen.push_back(std::move(z));
    }
    return p;
}

// Missing file: an empty profile. Unreadable file: nothing, so that a write never replaces it.
std::optional<Profil> laden(const std::string& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Profil{};
        return std::nullopt;
    }
    std::string bytes;
    char puffer[8192];
    ssize_t n;
    while ((n = ::read(fd, puffer, sizeof puffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return zerlegen(std::move(bytes));
}

struct Fundstelle {
    std::optional<std::size_t> sektion;  // line of the section header
    std::optional<std::size_t> schluessel;
    std::size_t einfuegen = 0;  // where a new key of the section goes
};

Fundstelle suchen(const Profil& p, std::string_view sektion, std::string_view schluessel) {
    sektion = trimmen(sektion);
    schluessel = trimmen(schluessel);
    Fundstelle f;
    for (std::size_t i = 0; i < p.zeilen.size(); ++i) {
        const Einordnung e = einordnen(p.zeilen[i].inhalt);
        if (!f.sektion) {
            if (e.art == Art::Sektion && gleichOhneFall(e.name, sektion)) {
                f.sektion = i;
                f.einfuegen = i + 1;
            }
            continue;
        }
        if (e.art == Art::Sektion) break;
        if (e.art == Art::Schluessel && !f.schluessel && gleichOhneFall(e.name, schluessel)) f.schluessel = i;
        if (!trimmen(p.zeilen[i].inhalt).empty()) f.einfuegen = i + 1;
    }
    return f;
}

std::optional<std::string> wertLesen(std::string_view sektion, std::string_view schluessel,
                                     const std::string& datei) {
    const auto p = laden(Profilpfad(datei));
    if (!p) return std::nullopt;
    const Fundstelle f = suchen(*p, sektion, schluessel);
    if (!f.schluessel) return std::nullopt;
    std::string_view wert = einordnen(p->zeilen[*f.schluessel].inhalt).wert;
    if (wert.size() >= 2 && wert.front() == '"' && wert.back() == '"') wert = wert.substr(1, wert.size() - 2);
    return std::string(wert);
}

bool einzeilig(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool schreibbar(std::string_view sektion, std::string_view schluessel, std::string_view wert) {
    const std::string_view s = trimmen(sektion), k = trimmen(schluessel);
    return !s.empty() && !k.empty() && istUtf8(sektion) && istUtf8(schluessel) && istUtf8(wert) &&
           einzeilig(sektion) && einzeilig(schluessel) && einzeilig(wert) &&
           s.find(']') == std::string_view::npos && k.find('=') == std::string_view::npos &&
           k.front() != '[' && k.front() != ';';
}

// Temporary files are named "<target>.vtmp-<pid>-XXXXXX": a program killed while writing leaves one
// behind, and the next write of that target removes those whose writer no longer runs.
constexpr std::string_view TEMP_ZEICHEN = ".vtmp-";

void verwaisteTempdateienEntfernen(const fs::path& ziel) {
    const std::string praefix = ziel.filename().string() + std::string(TEMP_ZEICHEN);
    std::error_code ec;
    const fs::path ort = ziel.has_parent_path() ? ziel.parent_path() : fs::path(".");
    for (fs::directory_iterator it(ort, ec), ende; !ec && it != ende; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(praefix)) continue;
        const std::string rest = name.substr(praefix.size());
        const auto strich = rest.find('-');
        if (strich == 0 || strich == std::string::npos || rest.size() - strich != 7) continue;
        if (rest.find_first_not_of("0123456789") != strich) continue;
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::error_code weg;
            fs::remove(it->path(), weg);
        }
    }
}

// Writes `inhalt` beside `ziel` and renames it over the target: readers see the old or the new file,
// never a part of one.
bool atomarSchreiben(const fs::path& ziel, const std::string& inhalt) {
    verwaisteTempdateienEntfernen(ziel);
    std::string vorlage = ziel.string() + std::string(TEMP_ZEICHEN) + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkstemp(vorlage.data());
    if (fd < 0) return false;
    // mkstemp creates 0600; keep the old file's mode, or give a new one the usual umask mode.
    struct stat alt {};
    mode_t modus;
    if (::stat(ziel.c_str(), &alt) == 0) {
        modus = alt.st_mode & 07777;
    } else {
        const mode_t maske = ::umask(0);
        ::umask(maske);
        modus = 0666 & ~maske;
    }
    bool ok = ::fchmod(fd, modus) == 0;
    for (std::size_t geschrieben = 0; ok && geschrieben < inhalt.size();) {
        const ssize_t n = ::write(fd, inhalt.data() + geschrieben, inhalt.size() - geschrieben);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) geschrieben += static_cast<std::size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(vorlage.c_str(), ziel.c_str()) == 0;
    if (!ok) ::unlink(vorlage.c_str());
    return ok;
}

bool istBlosserName(const std::string& datei) { return datei.find('/') == std::string::npos; }

}  // namespace

std::string Einstellungsverzeichnis() {
    if (const char* v = std::getenv("VITANOR_CONFIG_DIR"); v && *v) return v;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/vitanor";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/vitanor";
}

std::string Profilpfad(const std::string& datei) {
    if (!istBlosserName(datei)) return datei;
    if (iniUeberschreibung() && gleichOhneFall(datei, "vitanor.ini")) return *iniUeberschreibung();
    return Einstellungsverzeichnis() + "/" + datei;
}

void setzeIniDatei(std::optional<std::string> pfad) { iniUeberschreibung() = std::move(pfad); }

std::string StripNull(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

int ReadProfileString(std::string_view sektion, std::string_view schluessel, std::string_view vorgabe,
                      std::string& puffer, const std::string& datei, std::size_t puffergroesse) {
    const std::optional<std::string> wert = wertLesen(sektion, schluessel, datei);
    const std::string text = StripNull(wert ? std::string_view(*wert) : vorgabe);
    puffer = puffergroesse == 0 ? std::string() : std::string(ersteZeichen(text, puffergroesse - 1));
    return static_cast<int>(zeichenAnzahl(puffer));
}

int ReadProfileInt(std::string_view sektion, std::string_view schluessel, int vorgabe,
                   const std::string& datei) {
    const std::optional<std::string> wert = wertLesen(sektion, schluessel, datei);
    if (!wert) return vorgabe;
    const double zahl = FuehrendeZahl(*wert);
    if (zahl >= 2147483647.0) return 2147483647;
    if (zahl <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(zahl);
}

int WriteProfileString(std::string_view sektion, std::string_view schluessel, std::string_view wert,
                       const std::string& datei) {
    if (!schreibbar(sektion, schluessel, wert)) return 0;
    std::error_code fehler;
    fs::path pfad = Profilpfad(datei);
    // Replace the file a link points to, not the link.
    if (fs::symlink_status(pfad, fehler).type() == fs::file_type::symlink) {
        pfad = fs::weakly_canonical(pfad, fehler);
        if (fehler) return 0;
    }
    if (istBlosserName(datei)) fs::create_directories(pfad.parent_path(), fehler);

    std::optional<Profil> p = laden(pfad.string());
    if (!p) return 0;
    std::string zeilenende = "\n";
    for (const Zeile& z : p->zeilen)
        if (!z.ende.empty()) {
            zeilenende = z.ende;
            break;
        }
    const std::string k(trimmen(schluessel));
    const Fundstelle f = suchen(*p, sektion, k);
    auto einfuegen = [&](std::size_t pos, std::string inhalt) {
        if (pos > 0 && p->zeilen[pos - 1].ende.empty()) p->zeilen[pos - 1].ende = zeilenende;
        p->zeilen.insert(p->zeilen.begin() + static_cast<std::ptrdiff_t>(pos),
                         Zeile{std::move(inhalt), zeilenende});
    };
    if (f.schluessel) {
        Zeile& z = p->zeilen[*f.schluessel];
        z.inhalt = std::string(einordnen(z.inhalt).name) + "=" + std::string(wert);
    } else if (f.sektion) {
        einfuegen(f.einfuegen, k + "=" + std::string(wert));
    } else {
        einfuegen(p->zeilen.size(), "[" + std::string(trimmen(sektion)) + "]");
        einfuegen(p->zeilen.size(), k + "=" + std::string(wert));
    }
    std::string inhalt = p->bom;
    for (const Zeile& z : p->zeilen) inhalt += z.inhalt + z.ende;
    return atomarSchreiben(pfad, inhalt) ? 1 : 0;
}

}  // namespace shell
