// The food search without widgets: the term as it is searched, which names it finds, and the search
// over the ten food areas of one source with its hit limit and its cancel request. The data come
// through `SuchDaten`, so the rules run over fakes in tests and over the tables in the program.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace logik {

inline constexpr std::size_t MAX_TREFFER = 500;
inline constexpr int SUCHBEREICHE = 10;  // the food areas; the dishes are not searched

// The term as it is searched: without a blank the first letter upper case and the rest lower case
// ("apfel" is "Apfel", "APFEL" too); with a blank only the first letter upper case ("apfel grün" is
// "Apfel grün"). Letters beyond ASCII are the German umlauts (UTF-8).
std::string Suchbegriff(const std::string& eingabe);
// A term beginning with "*" looks for the rest anywhere in the name (case-sensitive); any other term
// for names that begin with it.
bool IstTeilsuche(const std::string& begriff);
bool NamePasst(const std::string& name, const std::string& begriff);

struct Suchtreffer {
    int bereich = 0;     // 1..10
    std::string gruppe;  // the group's name
    std::string name;
    friend bool operator==(const Suchtreffer&, const Suchtreffer&) = default;
};

// One record as the search reads it: the name and the group key ("" when the food has no group).
struct Suchsatz {
    std::string name;
    std::string gruppe;
};

// The records of one area of one source. Texts come in the tables' own character set; `begriff`
// is given in it too.
class Bereichsleser {
public:
    virtual ~Bereichsleser() = default;
    enum class Status { Satz, Ende, Lesefehler };
    // The next record: in name order from the first name not below the term (prefix search), or in
    // record order without the deleted ones (every record).
    virtual Status naechster(Suchsatz& satz) = 0;
    // The name of a group key of this area; "" when the group table has none.
    virtual std::string gruppenname(const std::string& gruppe) = 0;
};

class SuchDaten {
public:
    virtual ~SuchDaten() = default;
    // nullptr when the area's files cannot be opened (already reported).
    virtual std::unique_ptr<Bereichsleser> praefix(int bereich, bool persoenlich, const std::string& anfang) = 0;
    virtual std::unique_ptr<Bereichsleser> alle(int bereich, bool persoenlich) = 0;
    // The tables' character set and back.
    virtual std::string zuTabelle(const std::string& text) = 0;
    virtual std::string vonTabelle(const std::string& text) = 0;
};

// The tables of the current catalogues (standard or personal database).
SuchDaten& tabellenSuche();

struct Suchergebnis {
    std::vector<Suchtreffer> treffer;
    bool abgebrochen = false;
    int lesefehlerBereich = 0;  // the area whose record could not be read; the search ended there
};

// Searches the areas 1..10 in turn. `zwischendurch` runs after every hit and every few records with
// the hits so far (the screen yields to the user there); it returns false to cancel, and the search
// stops after the current record.
Suchergebnis Nahrungssuche(SuchDaten& daten, const std::string& begriff, bool persoenlich,
                           const std::function<bool(const std::vector<Suchtreffer>&)>& zwischendurch = {});

}  // namespace logik
