// The nutrient search without widgets: the three-by-three query grid, the ranking of one area's
// foods by up to three criteria ("viel", "wenig", "ohne") with the best N kept, and the smallest and
// largest value of each criterion. The records come through `StoffsuchDaten`.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace logik {

inline constexpr int MAX_ANZAHL_MIN = 10;
inline constexpr int MAX_ANZAHL_MAX = 300;
inline constexpr int KRITERIEN = 3;

// N as stored: a value outside 10..300 becomes 10.
int MaxAnzahlGespeichert(int wert);
// A spin step of 10, kept within 10..300.
int MaxAnzahlSchritt(int wert, int schritt);

enum class Richtung { Viel, Wenig, Ohne };

// Cells 0..8: row 1 holds 0, 2, 4; row 2 holds 1, 3, 5; row 3 holds 6, 7, 8. Columns "viel" 0, 1, 6;
// "wenig" 2, 3, 7; "ohne" 4, 5, 8.
int ZeileDerZelle(int zelle);  // 0..2
Richtung SpalteDerZelle(int zelle);
int ZelleBei(int zeile, Richtung spalte);

struct Kriterium {
    int stoff = 0;  // nutrient number 1..37
    int zelle = 0;
    Richtung richtung = Richtung::Viel;
    friend bool operator==(const Kriterium&, const Kriterium&) = default;
};

class Verknuepfung {
public:
    // A nutrient dropped on a cell: refused (false) when the cell's row already holds one or three
    // criteria are set.
    bool ablegen(int zelle, int stoff);
    // The criterion of the cell's row goes (dropped on the trash); false when the row was empty.
    bool entfernen(int zelle);
    bool zeileBelegt(int zeile) const { return zeilen_.at(static_cast<std::size_t>(zeile)).has_value(); }
    const std::optional<Kriterium>& zeile(int z) const { return zeilen_.at(static_cast<std::size_t>(z)); }
    int anzahl() const;
    // The set criteria in row order: primary, secondary, tertiary.
    std::vector<Kriterium> kriterien() const;
    // What a row remembers: the nutrient's field name + "#" + cell; "" for an empty row.
    std::string gedaechtnis(int zeile) const;

private:
    std::array<std::optional<Kriterium>, KRITERIEN> zeilen_;
};

// One food of the area with its criteria values per 100 g as stored (not divided).
struct Stofftreffer {
    std::array<double, KRITERIEN> werte{};
    std::string name;
    std::string gruppe;
    friend bool operator==(const Stofftreffer&, const Stofftreffer&) = default;
};

// Ranks the records of an area as they come (record order).
class Rangliste {
public:
    Rangliste(std::vector<Kriterium> kriterien, int n);
    void aufnehmen(const Stofftreffer& t);
    // The kept records, re-ordered or filtered by the secondary and tertiary criteria.
    std::vector<Stofftreffer> ergebnis() const;
    // Smallest and largest value of criterion i over every record taken; nullopt before the first.
    std::optional<double> kleinster(int i) const { return kleinster_.at(static_cast<std::size_t>(i)); }
    std::optional<double> groesster(int i) const { return groesster_.at(static_cast<std::size_t>(i)); }

private:
    std::vector<Kriterium> kriterien_;
    std::size_t n_;
    std::vector<Stofftreffer> behalten_;
    std::array<std::optional<double>, KRITERIEN> kleinster_, groesster_;
};

// The records of one area of one source with the values of the criteria's fields.
class Stoffleser {
public:
    virtual ~Stoffleser() = default;
    enum class Status { Satz, Ende, Lesefehler };
    virtual long anzahl() const = 0;  // records of the table, deleted ones included
    // The next live record with a group (`nummer` its record number).
    virtual Status naechster(Stofftreffer& satz, long& nummer) = 0;
};

class StoffsuchDaten {
public:
    virtual ~StoffsuchDaten() = default;
    // Personal records take their values from the standard record they point to ("INDEX", "BLSINDEX").
    virtual std::unique_ptr<Stoffleser> oeffnen(int bereich, bool persoenlich, const std::vector<int>& stoffe) = 0;
};

StoffsuchDaten& tabellenStoffsuche();

struct Stoffsuchergebnis {
    std::vector<Stofftreffer> treffer;
    std::array<std::optional<double>, KRITERIEN> kleinster, groesster;
    bool abgebrochen = false;
    bool lesefehler = false;
};

// The search over area `bereich`. `fortschritt` runs after every record with its number and the
// table's record count; it returns false to cancel (the hits kept so far are ranked and returned).
Stoffsuchergebnis Inhaltsstoffsuche(StoffsuchDaten& daten, int bereich, bool persoenlich,
                                    const std::vector<Kriterium>& kriterien, int n,
                                    const std::function<bool(long satz, long gesamt)>& fortschritt = {});

}  // namespace logik
