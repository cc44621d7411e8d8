// Module druck: the four printed reports (food list of a period, dishes, the values of a screen, a
// nutrient-search result) and their formatting helpers, written against the printer page of the
// platform layer. Every report runs as one print job: hourglass, message window, and on every way out
// the window closed and the pointer reset.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/komponenten.h"
#include "data/tagebuch.h"
#include "data/tagebuch_druck.h"
#include "nutrition/inhaltsstoffe.h"

namespace druck {

inline constexpr double BREITE = 11100;   // usable page width of every report, twips
inline constexpr std::size_t TEXTBREITE = 76;   // characters per line of a dish's text
inline constexpr std::size_t SUCHZEILEN = 340;  // result rows of a nutrient search

// A value with a decimal comma in 9 characters, right-aligned on the comma below 10000.
std::string FormatWert(double wert);
// "viel", "wenig", "ohne" or "" by the code at the end of a search criterion ("Kalorien#0").
std::string Suchkriterium(const std::string& kriterium);
using db::Name_20;
// A dish's text in lines of at most `breite` characters: at a line break, else the last blank, else cut.
std::vector<std::string> Umbrechen(const std::string& text, std::size_t breite = TEXTBREITE);
// The 17 lines of the two-column nutrient block (values in display units, indexed by nutrient).
std::vector<std::string> Naehrstoffblock(const lib::Stoffwerte& werte);

// What the reports read. The data layer's answer is `DatenQuelle`; tests give their own.
class Quelle {
public:
    virtual ~Quelle() = default;
    // Diary rows of the days of a period; nullopt after a reported failure.
    virtual std::optional<std::map<std::int32_t, std::vector<db::GespeicherteZeile>>> tage(std::int32_t von,
                                                                                         std::int32_t bis) = 0;
    virtual db::NahrungsmittelSuche& nahrungsmittel() = 0;
    // A dish's components; nullopt when it is not there (the message has been shown).
    virtual std::optional<db::Komponenten> gericht(const std::string& name) = 0;
    // A dish's text ("" for none); nullopt when it cannot be read.
    virtual std::optional<std::string> text(const std::string& name) = 0;
};

class DatenQuelle final : public Quelle {
public:
    std::optional<std::map<std::int32_t, std::vector<db::GespeicherteZeile>>> tage(std::int32_t von,
                                                                                 std::int32_t bis) override;
    db::NahrungsmittelSuche& nahrungsmittel() override { return speisen_; }
    std::optional<db::Komponenten> gericht(const std::string& name) override;
    std::optional<std::string> text(const std::string& name) override;

private:
    db::BLSNahrungsmittel speisen_;
};

// Each report returns true when the document was ended (printed or written to its file).

// The food list of the diary days `von` to `bis` (day numbers).
bool Drucken(std::int32_t von, std::int32_t bis, Quelle& quelle);
bool Drucken(std::int32_t von, std::int32_t bis);

// The dishes `gerichte` (one, or all of the current group in list order, a new page between two),
// each with its foods, on request its text and the contents of one portion.
bool DruckeGericht(const std::vector<std::string>& gerichte, bool mitText, bool mitInhalt, Quelle& quelle);
bool DruckeGericht(const std::vector<std::string>& gerichte, bool mitText, bool mitInhalt);

// The result of the dialog "Drucken" of the dish editor: 1 current dish with text, 2 without, 3 all
// dishes of the group with text, 4 without, each plus 10 with the contents; 0 cancelled (nullopt).
struct Gerichtswahl {
    bool mitText = true;
    bool alle = false;
    bool mitInhalt = false;
};
std::optional<Gerichtswahl> Gerichtsauswahl(int ergebnis);
int Gerichtsergebnis(const Gerichtswahl& wahl);

// The 37 values of a screen as its fields show them (decimal comma), indexed by nutrient number: the
// recommended values (`sollwerte`, titled with the person's name) or a food's values titled `titel`.
bool Druck_Inhalt_Maske(bool sollwerte, const std::string& titel, const std::array<std::string, 38>& felder);

// One row of a nutrient-search result: name, subgroup, and the stored values of the criteria.
struct Suchtreffer {
    std::string name;
    std::string untergruppe;
    std::array<double, 3> werte{};
};
// The result of a search in food area `bereich` for up to three criteria (field "#" code; "" unused).
bool DruckeInhalt(const std::array<std::string, 3>& kriterien, int bereich, const std::vector<Suchtreffer>& treffer);

}  // namespace druck
