// Recording main window for tests: every call as one line of text, plus the last state of each item.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/hauptfenster.h"

namespace shell {

class FakeHauptfenster final : public Hauptfenster {
public:
    void setzeTitel(const std::string& t) override {
        titel = t;
        aufrufe.push_back("titel " + t);
    }
    void setzePosition(int l, int o) override {
        aufrufe.push_back("position " + std::to_string(l) + " " + std::to_string(o));
    }
    void menueAktiv(const std::string& n, bool a) override { aktiv[n] = a; }
    void menueSichtbar(const std::string& n, bool s) override { sichtbar[n] = s; }
    void menueHaken(const std::string& n, bool h) override { haken[n] = h; }
    void menueBeschriftung(const std::string& n, const std::string& t) override { beschriftung[n] = t; }
    void personendatenErstellen() override { aufrufe.push_back("personendaten erstellen"); }
    void hintergrundZeigen() override { aufrufe.push_back("hintergrund"); }
    void erinnerungStarten() override { aufrufe.push_back("erinnerung"); }
    void beenden() override {
        ++beendet;
        aufrufe.push_back("beenden");
    }

    std::string titel;
    std::vector<std::string> aufrufe;
    std::map<std::string, bool> aktiv, sichtbar, haken;
    std::map<std::string, std::string> beschriftung;
    int beendet = 0;
};

}  // namespace shell
