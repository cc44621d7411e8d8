// How the nutrition logic tells the user and the log about a failure.
#pragma once

#include <functional>
#include <string>

namespace lib {

// Entries of the error catalogue and of the question-and-information catalogue; `extra` fills the
// entry's slot. Return the button pressed.
int ZeigeFehler(int nummer, int stil);
int ZeigeFrage(int nummer, int stil, const std::string& extra = "");

// The shared error routine (module, procedure, parameter, status): the shell's error log unless a
// recorder is installed (tests).
using Protokollierer = std::function<void(const std::string& modul, const std::string& prozedur,
                                          const std::string& parameter, int status)>;
void SetzeProtokoll(Protokollierer p);
void Protokolliere(const std::string& modul, const std::string& prozedur, const std::string& parameter,
                   int status);

}  // namespace lib
