// What the shell needs of the main window. The Qt main window implements it; the start-up, the menu
// rules and the failure path speak only to this interface.
#pragma once

#include <string>

namespace shell {

class Hauptfenster {
public:
    virtual ~Hauptfenster() = default;
    virtual void setzeTitel(const std::string& titel) = 0;
    virtual void setzePosition(int links, int oben) = 0;
    // Menu items by internal name (menue.h); the menu model calls these for every change it makes.
    virtual void menueAktiv(const std::string& name, bool aktiv) = 0;
    virtual void menueSichtbar(const std::string& name, bool sichtbar) = 0;
    virtual void menueHaken(const std::string& name, bool haken) = 0;
    virtual void menueBeschriftung(const std::string& name, const std::string& text) = 0;
    // The person data screen in creation mode (first run).
    virtual void personendatenErstellen() = 0;
    virtual void hintergrundZeigen() = 0;
    // Arms the one-shot calorie-automatic reminder timer.
    virtual void erinnerungStarten() = 0;
    // Ends the program once the current event has returned.
    virtual void beenden() = 0;
};

// Does nothing; stands in while no window is registered.
class OhneHauptfenster final : public Hauptfenster {
public:
    void setzeTitel(const std::string&) override {}
    void setzePosition(int, int) override {}
    void menueAktiv(const std::string&, bool) override {}
    void menueSichtbar(const std::string&, bool) override {}
    void menueHaken(const std::string&, bool) override {}
    void menueBeschriftung(const std::string&, const std::string&) override {}
    void personendatenErstellen() override {}
    void hintergrundZeigen() override {}
    void erinnerungStarten() override {}
    void beenden() override {}
};

}  // namespace shell
