// The combination editor's rules without widgets: the dish being edited (name, ingredients, text, the
// modified flag), the dish line text and which groups may go.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/tagebuch.h"

namespace logik {

inline constexpr std::size_t GERICHT_KAPAZITAET = 30;
// The first four combination groups are the program's own and stay.
inline constexpr int VORGEGEBENE_GRUPPEN = 4;
inline bool GruppeLoeschbar(int position) { return position > VORGEGEBENE_GRUPPEN; }

// "2  Vollkornbrot        a   50 g": the day list's line without its trailing blank and meal.
std::string Gerichtszeile(int menge, double gramm, const std::string& name);

class Gericht {
public:
    bool offen() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    bool geaendert() const { return geaendert_; }
    const std::vector<db::TagesEintrag>& zutaten() const { return zutaten_.eintraege; }
    const std::string& text() const { return text_; }

    // "&Gericht neu" with a name the dialog accepted: an empty dish that counts as changed.
    void neu(std::string name);
    // An existing dish as stored.
    void laden(std::string name, std::vector<db::TagesEintrag> zutaten, std::string text);
    // Saved under another name ("Gericht speichern unter").
    void umbenennen(std::string name) { name_ = std::move(name); }
    // False when the dish already holds 30 ingredients (error 10).
    bool hinzufuegen(db::TagesEintrag e);
    void entfernen(std::size_t index);
    void allesEntfernen();
    void setzeText(std::string text);
    void gespeichert() { geaendert_ = false; }
    // Deleted or given up: no dish open.
    void schliessen();

private:
    std::string name_;
    db::Tagesliste zutaten_{GERICHT_KAPAZITAET, {}, {}};
    std::string text_;
    bool geaendert_ = false;
};

}  // namespace logik
