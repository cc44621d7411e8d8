// A file system that stops taking changes after the Nth one, as if the program had been killed there.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dbf_engine.h"

namespace test {

// Files that stop taking changes after the Nth change, as if the program had been killed there:
// every later write, truncation, creation and deletion fails and changes nothing.
struct Stillstand {
    long nach = 0;
    long gesehen = 0;
    bool aus() { return ++gesehen > nach; }
};

class StillstandDatei final : public dbf_engine::Datei {
public:
    StillstandDatei(std::unique_ptr<dbf_engine::Datei> innen, Stillstand& s) : innen_(std::move(innen)), s_(s) {}
    int lesen(std::uint64_t pos, void* ziel, std::size_t n, std::size_t& gelesen) override {
        return innen_->lesen(pos, ziel, n, gelesen);
    }
    int schreiben(std::uint64_t pos, const void* quelle, std::size_t n) override {
        return s_.aus() ? dbf_engine::F_GERAET : innen_->schreiben(pos, quelle, n);
    }
    int groesse(std::uint64_t& bytes) override { return innen_->groesse(bytes); }
    int kuerzen(std::uint64_t laenge) override { return s_.aus() ? dbf_engine::F_GERAET : innen_->kuerzen(laenge); }
    int festschreiben() override { return innen_->festschreiben(); }
    int sperren(std::uint64_t pos, std::uint64_t laenge) override { return innen_->sperren(pos, laenge); }
    int entsperren(std::uint64_t pos, std::uint64_t laenge) override {
        return innen_->entsperren(pos, laenge);
    }
    std::uint64_t kennung() const override { return innen_->kennung(); }

private:
    std::unique_ptr<dbf_engine::Datei> innen_;
    Stillstand& s_;
};

class StillstandDateisystem final : public dbf_engine::Dateisystem {
public:
    explicit StillstandDateisystem(Stillstand& s) : s_(s) {}
    int oeffnen(const std::string& name, dbf_engine::Zugriff zugriff, dbf_engine::Teilen teilen, bool anlegen,
                std::unique_ptr<dbf_engine::Datei>& datei) override {
        if (anlegen && s_.aus()) return dbf_engine::F_GERAET;
        std::unique_ptr<dbf_engine::Datei> innen;
        const int f = dbf_engine::echtesDateisystem().oeffnen(name, zugriff, teilen, anlegen, innen);
        if (f == 0) datei = std::make_unique<StillstandDatei>(std::move(innen), s_);
        return f;
    }
    bool existiert(const std::string& name) override { return dbf_engine::echtesDateisystem().existiert(name); }
    int loeschen(const std::string& name) override {
        return s_.aus() ? dbf_engine::F_GERAET : dbf_engine::echtesDateisystem().loeschen(name);
    }
    int umbenennen(const std::string& von, const std::string& nach) override {
        return s_.aus() ? dbf_engine::F_GERAET : dbf_engine::echtesDateisystem().umbenennen(von, nach);
    }
    std::vector<std::string> suchen(const std::string& m) override {
        return dbf_engine::echtesDateisystem().suchen(m);
    }
    void festschreiben(const std::string& name) override { dbf_engine::echtesDateisystem().festschreiben(name); }
    int handlesAnfordern(int n) override { return dbf_engine::echtesDateisystem().handlesAnfordern(n); }

private:
    Stillstand& s_;
};

// Runs `aendern` failing at its Nth file operation (a failing write half done) and, in a second round,
// killed after its Nth change, for every N until it gets through; `vorher` lays out the files before
// each run, `danach(ok, wo)` checks them after it. True when both rounds got through.
inline bool BeiJedemAbbruch(const std::function<void()>& vorher, const std::function<bool()>& aendern,
                            const std::function<void(bool ok, const std::string& wo)>& danach) {
    for (const bool getoetet : {false, true}) {
        bool durch = false;
        for (long n = 1; n < 2000 && !durch && !::testing::Test::HasFatalFailure(); ++n) {
            vorher();
            bool ok = false;
            if (getoetet) {
                Stillstand s{n, 0};
                StillstandDateisystem tot(s);
                dbf_engine::DateisystemSicherung mit(tot);
                ok = aendern();
                durch = s.gesehen <= n;
            } else {
                dbf_engine::FehlerPlan plan;
                plan.ausloeser = n;
                plan.teilweise = true;
                dbf_engine::FehlerDateisystem fehlerhaft(dbf_engine::echtesDateisystem(), plan);
                dbf_engine::DateisystemSicherung mit(fehlerhaft);
                ok = aendern();
                durch = !plan.ausgeloest;
            }
            danach(ok, (getoetet ? "killed after change " : "failing operation ") + std::to_string(n));
        }
        if (!durch) return false;
    }
    return true;
}

}  // namespace test
