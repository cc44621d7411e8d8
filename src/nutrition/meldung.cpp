#include "nutrition/meldung.h"

#include "platform/plattform.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"

namespace lib {

namespace {
Protokollierer& protokoll() {
    static Protokollierer p;
    return p;
}
}  // namespace

int ZeigeFehler(int nummer, int stil) { return shell::ShowErrorMessage(stil, nummer); }

int ZeigeFrage(int nummer, int stil, const std::string& extra) {
    return shell::AskMessage(nummer, stil, extra);
}

void SetzeProtokoll(Protokollierer p) { protokoll() = std::move(p); }

void Protokolliere(const std::string& modul, const std::string& prozedur, const std::string& parameter,
                   int status) {
    if (protokoll())
        protokoll()(modul, prozedur, parameter, status);
    else
        shell::LogFile(modul, prozedur, parameter, status);
}

}  // namespace lib
