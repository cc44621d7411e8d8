// The reference tables and the day table read through the storage engine. Each object owns its
// engine handles and closes them with itself; `oeffnen` gives nullptr when a file does not exist.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/tagebuch.h"
#include "nutrition/gewicht.h"
#include "nutrition/sollwerte.h"

namespace lib {

// A table with one index over it, read only: the record whose key equals a text.
class IndizierteTabelle {
public:
    static std::unique_ptr<IndizierteTabelle> oeffnen(const std::string& tabelle, const std::string& index);
    ~IndizierteTabelle();
    IndizierteTabelle(const IndizierteTabelle&) = delete;
    IndizierteTabelle& operator=(const IndizierteTabelle&) = delete;

    // Engine status of the seek (0, 122 not this key, 123 nothing at or after it, else a failure);
    // `satz` receives the record when found.
    int suche(const std::string& schluessel, db::FeldSatz& satz);

private:
    IndizierteTabelle() = default;
    int tabelle_ = 0;
    int index_ = 0;
    bool numerisch_ = false;
};

// INHALT.DBF with INHALT.NDX below the program directory.
class InhaltTabelle final : public Referenztabelle {
public:
    static std::unique_ptr<InhaltTabelle> oeffnen();
    std::optional<std::string> feld(const std::string& schluessel, const std::string& feldname) override;

private:
    std::unique_ptr<IndizierteTabelle> t_;
    std::string schluessel_;
    db::FeldSatz satz_;
    bool gefunden_ = false;
};

// Gewicht.dbf with GEWICHT.ndx below the program directory.
class GewichtTabelle final : public NormalgewichtTabelle {
public:
    static std::unique_ptr<GewichtTabelle> oeffnen();
    std::optional<std::string> norm(int groesseCm, char geschlecht) override;

private:
    std::unique_ptr<IndizierteTabelle> t_;
};

// The day table of the current data file.
class Tagestabelle final : public TagesTabelle {
public:
    static std::unique_ptr<Tagestabelle> oeffnen();
    int suche(const std::string& schluessel) override;
    std::string feld(const std::string& name) override;
    // The weight of a day as the weight curve reads it.
    double gewicht(std::int32_t tag, double standard);

private:
    std::unique_ptr<IndizierteTabelle> t_;
    db::FeldSatz satz_;
};

// The recommended values of the current person from the program's files (load of a data file).
SollwertStatus SollwerteLaden(bool automatikStarten = true);

// The calorie automatic on the current data file; after a new value the dependent values follow it.
KalAutomatikErgebnis KalorienautomatikLaufen();

// Where the result screen "Kalorienautomatik" is shown (the screens register it).
void SetzeKalAutomatikAnzeige(std::function<void(const KalAutomatikErgebnis&)> anzeige);

// Registers the nutrition logic's hooks with the shell's start-up and with the diary. Called once at
// program start, before the main window loads.
void Anmelden();

}  // namespace lib
