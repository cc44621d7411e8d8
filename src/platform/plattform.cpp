#include "platform/plattform.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <iostream>
#include <thread>

namespace platform {
namespace {

class StderrMeldung final : public MeldungsBox {
public:
    int zeigen(const std::string& text, const std::string& titel, int stil) override {
        std::cerr << titel << ": " << text << '\n';
        if (stil & MB_JANEIN) return ID_NEIN;
        return (stil & MB_OKABBRECHEN) ? ID_ABBRECHEN : ID_OK;
    }
};

class OhneDialog final : public DateiDialog {
public:
    std::optional<std::string> oeffnen(const DateiDialogAnfrage&) override { return std::nullopt; }
    std::optional<std::string> speichernUnter(const DateiDialogAnfrage&) override { return std::nullopt; }
    bool druckerEinrichten() override { return false; }
};

class OhneZeiger final : public Mauszeiger {
public:
    void sanduhr() override {}
    void zuruecksetzen() override {}
};

class OhneKlang final : public Klang {
public:
    void spielen(const std::string&, Wiedergabe) override {}
    void anhalten() override {}
};

class OhneFalle final : public Zeigerfalle {
public:
    void begrenzen(const Rechteck&) override {}
    void freigeben() override {}
};

class OhneHilfe final : public HilfeAnzeige {
public:
    bool zeigen(const std::string&) override { return false; }
};

class OhneSystemInfo final : public SystemInfo {
public:
    SystemFiguren abfragen() override { return {}; }
};

class SystemUhr final : public Uhr {
public:
    Zeitpunkt jetzt() override {
        std::time_t t = std::time(nullptr);
        std::tm lokal{};
        localtime_r(&t, &lokal);
        return {{lokal.tm_year + 1900, lokal.tm_mon + 1, lokal.tm_mday}, lokal.tm_hour, lokal.tm_min,
                lokal.tm_sec};
    }
    std::uint64_t ticks() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void warten(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

class OhneDrucker final : public Drucker {
public:
    std::unique_ptr<Druckseite> auftrag(const std::string&) override {
        throw DruckFehler("kein Drucker eingerichtet");
    }
    void meldung(const std::string&) override {}
    void meldungSchliessen() override {}
};

}  // namespace

Plattform standard() {
    static StderrMeldung meldung;
    static OhneDialog dialog;
    static OhneZeiger zeiger;
    static OhneKlang klang;
    static OhneHilfe hilfe;
    static OhneSystemInfo info;
    static SystemUhr uhr;
    static OhneFalle falle;
    static OhneDrucker drucker;
    return {&meldung, &dialog, &zeiger, &klang, &hilfe, &info, &uhr, &falle, &drucker};
}

namespace {
std::string& zuletztGewaehlt() {
    static std::string verzeichnis;
    return verzeichnis;
}
}  // namespace

std::string Startverzeichnis(const DateiDialogAnfrage& a) {
    std::error_code ec;
    for (const std::string& v : {a.verzeichnis, zuletztGewaehlt()})
        if (!v.empty() && std::filesystem::is_directory(v, ec)) return v;
    const char* home = std::getenv("HOME");
    if (home && *home && std::filesystem::is_directory(home, ec)) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path(ec).string();
}

std::string Startpfad(const DateiDialogAnfrage& a) {
    const std::string v = Startverzeichnis(a);
    if (a.vorschlag.empty() || v.empty()) return v.empty() ? a.vorschlag : v;
    return v + (v.back() == '/' ? "" : "/") + a.vorschlag;
}

void DialogErgebnisMerken(const std::string& datei) {
    const std::string v = std::filesystem::path(datei).parent_path().string();
    if (!v.empty()) zuletztGewaehlt() = v;
}

Plattform& plattform() {
    static Plattform aktuell = standard();
    return aktuell;
}

void installieren(const Plattform& neu) {
    const Plattform s = standard();
    Plattform& p = plattform();
    p.meldung = neu.meldung ? neu.meldung : s.meldung;
    p.dateiDialog = neu.dateiDialog ? neu.dateiDialog : s.dateiDialog;
    p.zeiger = neu.zeiger ? neu.zeiger : s.zeiger;
    p.klang = neu.klang ? neu.klang : s.klang;
    p.hilfe = neu.hilfe ? neu.hilfe : s.hilfe;
    p.systemInfo = neu.systemInfo ? neu.systemInfo : s.systemInfo;
    p.uhr = neu.uhr ? neu.uhr : s.uhr;
    p.falle = neu.falle ? neu.falle : s.falle;
    p.drucker = neu.drucker ? neu.drucker : s.drucker;
}

}  // namespace platform
