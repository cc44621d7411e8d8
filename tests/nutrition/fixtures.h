// Small in-memory stand-ins for the reference table, the data file and the day table.
#pragma once

#include <map>
#include <string>

#include "data/tagebuch.h"
#include "nutrition/sollwerte.h"

namespace testfix {

class MapReferenz final : public lib::Referenztabelle {
public:
    std::map<std::string, std::map<std::string, std::string>> zeilen;
    std::optional<std::string> feld(const std::string& schluessel, const std::string& name) override {
        const auto z = zeilen.find(schluessel);
        if (z == zeilen.end()) return std::nullopt;
        const auto f = z->second.find(name);
        if (f == z->second.end()) return std::nullopt;
        return f->second;
    }
};

// Adults (group 8) and the groups 5 and 6: energy 2400 / 1900 kcal at light activity.
inline MapReferenz Referenz() {
    MapReferenz r;
    r.zeilen["Kalorien"] = {{"F8M", "2400"}, {"F8W", "1900"}, {"F5M", "2000"}, {"F6M", "2000"}};
    r.zeilen["Fett"] = {{"F8", "30"}, {"F5", "30"}, {"F6", "30"}};
    r.zeilen["Kohle"] = {{"F8", "55"}, {"F5", "55"}, {"F6", "55"}};
    r.zeilen["FP"] = {{"F8", "0.25"}};
    r.zeilen["Wasser"] = {{"F8", "35"}};
    r.zeilen["Ballast"] = {{"F8", "12.5"}, {"F6", "12.5"}};
    r.zeilen["Brotein"] = {{"F8", "12"}};
    r.zeilen["Protein"] = {{"F8M", "60"}, {"F8W", "0"}, {"F8", "48"}};
    r.zeilen["Calcium"] = {{"F8", "1000"}};
    r.zeilen["Kupfer"] = {{"F8", "1"}};
    r.zeilen["Kupfer - oberer Wert"] = {{"F8", "1.5"}};
    r.zeilen["Mangan"] = {{"F8", "2"}};
    r.zeilen["Mangan - oberer Wert"] = {{"F8", "5"}};
    r.zeilen["Selen"] = {{"F8", "30"}};
    r.zeilen["Selen - oberer Wert"] = {{"F8", "70"}};
    r.zeilen["Purin"] = {{"F8", "500"}};
    return r;
}

class MapProfil final : public lib::Profil {
public:
    std::map<std::pair<std::string, std::string>, std::string> werte;
    std::string lesen(const std::string& a, const std::string& k) override {
        const auto it = werte.find({a, k});
        return it == werte.end() ? std::string{} : it->second;
    }
    bool schreiben(const std::string& a, const std::string& k, const std::string& w) override {
        werte[{a, k}] = w;
        return true;
    }
};

// Day records by day number: Kalorien and Gewicht; `status` answers a seek with a fixed code.
class MapTage final : public lib::TagesTabelle {
public:
    struct Tag {
        double kalorien = 0;
        double gewicht = 0;
    };
    std::map<std::int32_t, Tag> tage;
    std::map<std::int32_t, int> status;
    int suche(const std::string& schluessel) override {
        const std::int32_t t = std::stoi(schluessel);
        if (const auto s = status.find(t); s != status.end()) return s->second;
        const auto it = tage.find(t);
        if (it == tage.end()) return 122;
        gefunden_ = it->second;
        return 0;
    }
    std::string feld(const std::string& name) override {
        if (name == "Kalorien") return std::to_string(gefunden_.kalorien);
        if (name == "Gewicht") return std::to_string(gefunden_.gewicht);
        return "";
    }

private:
    Tag gefunden_;
};

}  // namespace testfix
