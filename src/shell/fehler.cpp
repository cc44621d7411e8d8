#include "shell/fehler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "platform/plattform.h"
#include "shell/meldungen.h"
#include "shell/profil.h"
#include "shell/zustand.h"

namespace shell {
namespace {

std::string zeitText(const platform::Zeitpunkt& z) {
    char puffer[32];
    std::snprintf(puffer, sizeof puffer, "%02d.%02d.%04d %02d:%02d:%02d", z.datum.tag, z.datum.monat,
                  z.datum.jahr, z.stunde, z.minute, z.sekunde);
    return puffer;
}

// The status with its sign position: " 53", "-1".
std::string statusText(int status) { return (status < 0 ? "" : " ") + std::to_string(status); }

int fehlerNummer(int errnoWert) {
    switch (errnoWert) {
        case ENOENT:
        case ENOTDIR:
            return PFAD_NICHT_GEFUNDEN;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return PFAD_ZUGRIFFSFEHLER;
        default:
            return 0;
    }
}

// Closes the descriptor on every way out.
struct Datei {
    int fd;
    ~Datei() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void programmBeenden() {
    Global& g = global();
    if (!g.beendet) {
        g.beendet = true;
        g.hauptfenster().beenden();
    }
    throw ProgrammEnde{};
}

void LogFile(std::string_view modul, std::string_view prozedur, std::string_view parameter, int status) {
    const Global& g = global();
    if (g.Protokollmodus == 0) return;
    const std::string zeile = "Datum: " + zeitText(platform::plattform().uhr->jetzt()) +
                              " Modul: " + std::string(modul) + " Prozedur: " + std::string(prozedur) +
                              " Parameter: " + std::string(parameter) + " Status: " + statusText(status) +
                              "\r\n";
    const int art = O_WRONLY | O_CREAT | O_CLOEXEC | (g.Protokollmodus == 2 ? O_TRUNC : O_APPEND);
    Datei log{::open(g.FehlerLogPfad.c_str(), art, 0666)};
    if (log.fd < 0) {
        if (fehlerNummer(errno) != 0) {
            ShowErrorMessage(platform::MB_STOP, 7);
            programmBeenden();
        }
        ShowErrorMessage(platform::MB_AUSRUF, 63);
        return;
    }
    for (std::size_t geschrieben = 0; geschrieben < zeile.size();) {
        const ssize_t n = ::write(log.fd, zeile.data() + geschrieben, zeile.size() - geschrieben);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ShowErrorMessage(platform::MB_AUSRUF, 63);
            return;
        }
        geschrieben += static_cast<std::size_t>(n);
    }
}

std::function<void()>& Befehlsende() {
    static std::function<void()> haken;
    return haken;
}

namespace {

bool fehlerpfad(const Fehlerpfad& pfad, const std::function<void()>& rumpf) {
    struct ZeigerZurueck {
        ~ZeigerZurueck() { platform::plattform().zeiger->zuruecksetzen(); }
    } zeiger;
    int nummer = 0;
    Profilbezug profil = Profilbezug::Keiner;
    try {
        rumpf();
        return true;
    } catch (const ProgrammEnde&) {
        return false;
    } catch (const Laufzeitfehler& f) {
        nummer = f.nummer();
        profil = f.profil();
    } catch (const std::bad_alloc&) {
        nummer = KEIN_SPEICHER;
    } catch (const std::exception&) {
        nummer = 5;  // a failure without a number of its own: "invalid procedure call"
    }
    try {
        if (profil != Profilbezug::Keiner) {
            ShowErrorMessage(platform::MB_AUSRUF, profil == Profilbezug::Einstellungsdatei ? 20 : 26);
            return false;
        }
        if (nummer == KEIN_SPEICHER) {
            ShowErrorMessage(platform::MB_STOP, 9);
        } else if (nummer != AlreadyReported) {
            LogFile(pfad.modul, pfad.prozedur, pfad.parameter, nummer);
            ShowErrorMessage(pfad.stil, pfad.meldung);
        }
        if (pfad.beenden) programmBeenden();
    } catch (const ProgrammEnde&) {
    }
    return false;
}

}  // namespace

bool StandardFehlerpfad(const Fehlerpfad& pfad, const std::function<void()>& rumpf) {
    const bool ok = fehlerpfad(pfad, rumpf);
    if (Befehlsende()) Befehlsende()();
    return ok;
}

namespace {

void schreiben(const std::string& datei, Profilbezug bezug, std::string_view sektion,
               std::string_view schluessel, std::string_view wert) {
    if (WriteProfileString(sektion, schluessel, wert, datei) == 0)
        throw Laufzeitfehler(PFAD_ZUGRIFFSFEHLER, std::string(sektion) + "/" + std::string(schluessel),
                             bezug);
}

std::string pflicht(const std::string& datei, Profilbezug bezug, std::string_view sektion,
                    std::string_view schluessel) {
    std::string wert;
    if (ReadProfileString(sektion, schluessel, "", wert, datei) == 0)
        throw Laufzeitfehler(PFAD_ZUGRIFFSFEHLER, std::string(sektion) + "/" + std::string(schluessel),
                             bezug);
    return StripNull(wert);
}

}  // namespace

void EinstellungSchreiben(std::string_view sektion, std::string_view schluessel, std::string_view wert) {
    schreiben(global().ini(), Profilbezug::Einstellungsdatei, sektion, schluessel, wert);
}

void PersonendateiSchreiben(std::string_view sektion, std::string_view schluessel, std::string_view wert) {
    schreiben(global().Dateipfad, Profilbezug::Personendatei, sektion, schluessel, wert);
}

std::string EinstellungPflicht(std::string_view sektion, std::string_view schluessel) {
    return pflicht(global().ini(), Profilbezug::Einstellungsdatei, sektion, schluessel);
}

std::string PersonendateiPflicht(std::string_view sektion, std::string_view schluessel) {
    return pflicht(global().Dateipfad, Profilbezug::Personendatei, sektion, schluessel);
}

}  // namespace shell
