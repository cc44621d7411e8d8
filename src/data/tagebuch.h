// Diary of a person: day numbers, the in-memory day list and the routines that load and save a day.
//
// A day number counts the days since 30 December 1899 (1 January 1900 is 2); it is the index key of the
// diary and the day table, written as decimal text without leading blanks.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "data/komponenten.h"
#include "platform/plattform.h"

namespace db {

// Day number of a calendar date (proleptic Gregorian), valid for every date the program accepts.
constexpr std::int32_t Tageszahl(int jahr, int monat, int tag) {
    const int y = monat <= 2 ? jahr - 1 : jahr;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (monat + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + tag - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int32_t tageSeit1970 = era * 146097 + doe - 719468;
    return tageSeit1970 + 25569;  // 1 January 1970 is day 25569
}

constexpr std::int32_t Tageszahl(const platform::Datum& d) { return Tageszahl(d.jahr, d.monat, d.tag); }

constexpr platform::Datum DatumAusTageszahl(std::int32_t zahl) {
    const std::int32_t z = zahl - 25569 + 719468;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t doe = z - era * 146097;
    const std::int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int32_t mp = (5 * doy + 2) / 153;
    const int tag = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int jahr = static_cast<int>(yoe + era * 400 + (monat <= 2 ? 1 : 0));
    return platform::Datum{jahr, monat, tag};
}

constexpr bool Schaltjahr(int jahr) { return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0; }

constexpr int TageImMonat(int jahr, int monat) {
    constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monat == 2 && Schaltjahr(jahr) ? 29 : tage[monat - 1];
}

namespace detail {
// Leading number of a text as the numeric conversion reads it (blanks, sign, digits).
inline long GanzzahlAmAnfang(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) minus = t[i++] == '-';
    long wert = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && wert < 100000; ++i) wert = wert * 10 + (t[i] - '0');
    return minus ? -wert : wert;
}
}  // namespace detail

// Number at the start of a text as the original's numeric conversion reads it: leading blanks, a sign,
// digits and one decimal point; anything else ends the number; no number at all is 0. Independent of
// the process locale.
inline double Zahlwert(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
    std::size_t ende = i;
    bool punkt = false, ziffer = false;
    for (; ende < text.size(); ++ende) {
        if (text[ende] >= '0' && text[ende] <= '9')
            ziffer = true;
        else if (text[ende] == '.' && !punkt)
            punkt = true;
        else
            break;
    }
    if (!ziffer) return 0.0;
    double wert = 0;
    std::from_chars(text.data() + i, text.data() + ende, wert);
    return minus ? -wert : wert;
}

// "dd.mm.yyyy" (a two-digit year counts from 1900) to its day number; nullopt for an invalid date.
// February has 29 days in every year divisible by 4.
inline std::optional<std::int32_t> LeseDatum(std::string_view text) {
    const auto p1 = text.find('.');
    if (p1 == std::string_view::npos) return std::nullopt;
    const auto rest = text.substr(p1 + 1);
    const auto p2 = rest.find('.');
    if (p2 == std::string_view::npos) return std::nullopt;
    const long tag = detail::GanzzahlAmAnfang(text.substr(0, 2));
    const long monat = detail::GanzzahlAmAnfang(rest.substr(0, 2));
    long jahr = detail::GanzzahlAmAnfang(rest.substr(p2 + 1));
    if (jahr < 100) jahr += 1900;
    if (monat < 1 || monat > 12 || jahr < 1 || jahr > 3000) return std::nullopt;
    const int m = static_cast<int>(monat);
    const int laenge = m == 2 ? (jahr % 4 == 0 ? 29 : 28) : TageImMonat(static_cast<int>(jahr), m);
    if (tag < 1 || tag > laenge) return std::nullopt;
    return Tageszahl(static_cast<int>(jahr), m, static_cast<int>(tag));
}

// The day numbers the five digits of the diary's DATUM hold: 30.12.1899 to 13.10.2173.
inline constexpr std::int32_t ErsterTag = 0, LetzterTag = 99999;
constexpr bool HaltbarerTag(std::int32_t zahl) { return zahl >= ErsterTag && zahl <= LetzterTag; }

// A date the diary can keep: LeseDatum within ErsterTag..LetzterTag.
inline std::optional<std::int32_t> LeseTagebuchDatum(std::string_view text) {
    const auto zahl = LeseDatum(text);
    if (!zahl || !HaltbarerTag(*zahl)) return std::nullopt;
    return zahl;
}

// "dd.mm.yyyy" of a day number.
inline std::string DatumText(std::int32_t zahl) {
    const auto d = DatumAusTageszahl(zahl);
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%02d.%02d.%04d", d.tag % 100, d.monat % 100, d.jahr % 10000);
    return puffer;
}

// Index key of a day: the day number as decimal text without leading blanks.
inline std::string TagesSchluessel(std::int32_t zahl) { return std::to_string(zahl); }

// ASCII case-insensitive comparison of field names.
inline bool GleicherName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (klein(a[i]) != klein(b[i])) return false;
    }
    return true;
}

// A record: the text of a field by name (case-insensitive), nullopt when the read fails.
class Satz {
public:
    virtual ~Satz() = default;
    virtual std::optional<std::string> feld(std::string_view name) const = 0;
};

// A record held in memory (fixtures, and records read in full from a table).
class FeldSatz final : public Satz {
public:
    FeldSatz() = default;
    FeldSatz(std::initializer_list<std::pair<std::string, std::string>> felder) : felder_(felder) {}
    void setze(std::string name, std::string wert) {
        for (auto& [n, w] : felder_)
            if (GleicherName(n, name)) {
                w = std::move(wert);
                return;
            }
        felder_.emplace_back(std::move(name), std::move(wert));
    }
    std::optional<std::string> feld(std::string_view name) const override {
        for (const auto& [n, w] : felder_)
            if (GleicherName(n, name)) return w;
        return std::nullopt;
    }

private:
    std::vector<std::pair<std::string, std::string>> felder_;
};

// The food database as the diary needs it: a food of an area by its exact name.
class NahrungsmittelSuche {
public:
    enum class Status { Gefunden, NichtGefunden, DatenbankFehlt };
    struct Treffer {
        Status status = Status::NichtGefunden;
        FeldSatz satz;  // the food's record when found (INDEX, NAMEN and the nutrient fields)
    };
    virtual ~NahrungsmittelSuche() = default;
    virtual Treffer sucheNachName(int bereich, const std::string& name) = 0;
    virtual Treffer sucheNachSchluessel(int bereich, const std::string& schluessel) = 0;
};

// One food of a day as the screens hold it until the day is saved.
struct TagesEintrag {
    std::string Mahlzeit;     // meal letter "F", "M", "Z" or "A"
    std::string Anzeige;      // display line
    std::string Name;         // food name (UTF-8)
    int Menge = 1;            // number of units 1..99
    double Einheit = 0;       // grams per unit 1..9999
    int Bereich = 1;          // food area 1..11
    std::int32_t SatzNr = 0;  // diary record; 0 = not stored yet
    int Quelle = 1;           // 1 = standard food database, 0 = personal
};

// A removed entry that had a diary record: marked deleted by the next save.
struct EntfernterEintrag {
    std::int32_t SatzNr = 0;
    double Tageszahl = 0;
    friend bool operator==(const EntfernterEintrag&, const EntfernterEintrag&) = default;
};

// The day list of a screen with the entries the user took out since the last save.
struct Tagesliste {
    std::size_t kapazitaet = 80;
    std::vector<TagesEintrag> eintraege;
    std::vector<EntfernterEintrag> entfernt;

    bool hinzufuegen(TagesEintrag e);  // false when full
    void entfernen(std::size_t index, std::int32_t tageszahl);
    void allesEntfernen(std::int32_t tageszahl);
    // "&Alles löschen" with one meal shown: only the entries of that meal letter.
    void mahlzeitEntfernen(const std::string& mahlzeit, std::int32_t tageszahl);
};

// Text fitted to exactly `breite` characters (code points): "Vitamin..." names are shortened first,
// a longer text is cut with "." as its last character, a shorter one padded with blanks.
std::string Name_20(const std::string& text, int breite);

// Display line of a day-list entry ("2  Name               a  150 g "); the planning screen uses
// width 17 and appends " B".
std::string Anzeigezeile(int menge, double einheit, const std::string& name, int namensbreite = 19);

// The weight text of a day record as AbfrageGewicht reads it; 0 gives `standard`.
double GewichtAusText(const std::string& text, double standard);

// German month abbreviation ("mmm") of month 1..12.
std::string Monatskuerzel(int monat);

// One point of an evaluation curve.
struct AuswertungsPunkt {
    double wert = 0;    // percent of the recommended value
    std::string tag;    // day of the month, two characters ("  5" is " 5")
    std::string monat;  // "Jan"
    bool bemerkung = false;
    friend bool operator==(const AuswertungsPunkt&, const AuswertungsPunkt&) = default;
};

// One line of the nutrient-occurrence report before formatting (grouped by food key).
struct Vorkommen {
    std::string schluessel;
    std::string name;
    int anzahl = 0;
    double gramm = 0;
    double menge = 0;
};

// Sorted (largest amount first) and formatted lines of the report.
std::vector<std::string> VorkommenZeilen(std::vector<Vorkommen> gruppen, const std::string& einheit);

// ---------------------------------------------------------------------------------------------
// The diary on disk: the diary table (one row per food eaten) and the day table (one row per day).

// The day number of "dd.mm.yyyy"; raises Laufzeitfehler 223 for an invalid date.
std::int32_t DatumZuZahl(const std::string& text);

// Record numbers of all rows whose key is `schluessel` (exact), at most `kapazitaet`.
void SaetzeDatum(int index, const std::string& schluessel, std::vector<long>& saetze, std::size_t kapazitaet);
// Record numbers of the rows of every day from `von` to `bis`, in day order.
void SucheSaetzeZuDatum(int index, std::int32_t von, std::int32_t bis, std::vector<long>& saetze);

// The food database as the diary reads it (the BLS catalogue) for one operation. An area's files
// open when a lookup first needs them (its table and the one index asked for) and stay open while
// the object lives, leaving `frei` handles of each kind to the operation's other files; when the
// engine's slots run short, the area used least recently is closed. Each food is looked up once.
class BLSNahrungsmittel final : public NahrungsmittelSuche {
public:
    explicit BLSNahrungsmittel(int frei = 4);
    ~BLSNahrungsmittel() override;
    Treffer sucheNachName(int bereich, const std::string& name) override;
    Treffer sucheNachSchluessel(int bereich, const std::string& schluessel) override;
    // Looks up foods by (area, key) area by area, so that an operation over more areas than the
    // engine's slots hold opens each area once; the later lookups of these foods need no file.
    void vorausSuchen(std::vector<std::pair<int, std::string>> schluessel);

private:
    struct Bereich;
    Treffer suche(int bereich, bool nachName, const std::string& text);
    Bereich* bereich(int nr);
    void platzMachen(int tabellen, int indexe, const Bereich* behalten);
    std::vector<std::unique_ptr<Bereich>> bereiche_;
    std::map<std::tuple<int, bool, std::string>, Treffer> gefunden_;
    int frei_;
    unsigned uhr_ = 0;
};

// The nutrition logic's day totals (WerteBerechnen), registered at start-up: adds the contents of the
// entries to the 37 totals; false after a failure it has reported.
using Tagessummen =
    std::function<bool(const std::vector<TagesEintrag>&, NahrungsmittelSuche&, std::array<double, 38>&)>;
void SetzeTagessummen(Tagessummen rechner);

// Weight and remark of a day row.
struct Tageszeile {
    bool vorhanden = false;
    double gewicht = 0;  // the person's standard weight when none is stored
    std::string bemerkung;
};

class IndexOffen;

// The day list of `tag` from its diary rows (files open); a row whose food has gone is offered for
// deletion. True when a row was deleted (the diary wants reorganising). `abgebrochen` tells whether
// a row could not be read, which ended the list early.
bool ErzeugeListenEintragAusDB(int tabelle, const IndexOffen& index, std::int32_t tag,
                               platform::Liste& anzeige, Tagesliste& liste, bool* abgebrochen = nullptr);

// Loads a day into the day list and its list control; nullopt when the personal data is missing
// (error 1 shown, LeseStatus -1). Repairs an interrupted save first.
std::optional<Tageszeile> BereitsGegessenes(platform::Maske& maske, platform::Liste& anzeige,
                                            Tagesliste& liste, std::int32_t tag);

// Saves the day list of `datum` with the weight text and remark of the day. Nothing is written when
// a food cannot be found by its name (the user is told which), when the totals cannot be computed,
// or when the date is invalid; a failure while writing leaves the day as it was before the save.
bool SpeichererDaten(Tagesliste& liste, const std::string& datum, const std::string& gewicht,
                     const std::string& bemerkung);

// LoescheTagesEintraege: every entry of the day list goes to the removed entries, whose rows the next
// save marks deleted (the diary changes only when a day is saved).
void LoescheTagesEintraege(Tagesliste& liste, std::int32_t tag);

// Checks the diary and day tables of the current data file with their indexes (when it is loaded):
// a header counting more records than the file holds and an index that lacks keys are offered for
// repair with a question that says what will be lost. False when the check itself failed (reported).
bool TagebuchPruefen();

// Undoes a save that was interrupted (the journal beside the diary); true when nothing is pending.
bool TagebuchWiederherstellen();

Tageszeile LeseBemerkungGewicht(std::int32_t tag);
bool Bemerkung_Speichern(std::int32_t tag, const std::string& bemerkung);
bool LoescheBemerkung(std::int32_t tag);

// The weight stored for a day, `standard` when none (files kept open by the caller).
double AbfrageGewicht(int tabelle, int index, const std::string& schluessel, double standard);

// The 37 totals of a day (nutrient order); nullopt when the day has no row or the files are missing.
std::optional<std::array<double, 38>> LeseTageswerte(std::int32_t tag);
// The same; `fehlgeschlagen` tells a failed read (missing or damaged files, shown to the user already)
// from a day without row.
std::optional<std::array<double, 38>> LeseTageswerteMitFehler(std::int32_t tag, bool& fehlgeschlagen);

// Per-day value of one nutrient for the evaluation curve: the `punkte` days ending at `letzterTag`;
// points of days without a row keep their value. `feld` is the nutrient's field name.
bool LeseAuswertungsdaten(std::int32_t letzterTag, const std::string& feld, double sollwert,
                          std::vector<AuswertungsPunkt>& punkte, bool beschriften = true);

// The nutrient-occurrence report: lines as the distribution screen lists them.
std::vector<std::string> VorkommenInhaltsstoff(const std::string& feld, int divisor,
                                               const std::string& einheit, std::int32_t von,
                                               std::int32_t bis);

// ---------------------------------------------------------------------------------------------
// Dishes, read side.

// The components of the dish `name` (area 11); nullopt when it is not there (message 19 shown).
std::optional<Komponenten> LeseGericht(const std::string& name);

// Adds the foods of a dish one by one to a day list (record number 0) and its list control, each line
// followed by `mahlzeit` when it is not empty. Stops at a component whose food is missing (message 19).
// False when the dish or a food was not found or the list is full.
bool KombNahrungsmittel_Splitten(Tagesliste& liste, platform::Liste& anzeige, const std::string& name,
                                 const std::string& mahlzeit, int namensbreite = 19);

}  // namespace db
