#include "screens/gerichte/gericht.h"

namespace logik {

std::string Gerichtszeile(int menge, double gramm, const std::string& name) {
    std::string z = db::Anzeigezeile(menge, gramm, name);
    if (!z.empty() && z.back() == ' ') z.pop_back();
    return z;
}

void Gericht::neu(std::string name) {
    name_ = std::move(name);
    zutaten_.eintraege.clear();
    zutaten_.entfernt.clear();
    text_.clear();
    geaendert_ = true;
}

void Gericht::laden(std::string name, std::vector<db::TagesEintrag> zutaten, std::string text) {
    name_ = std::move(name);
    zutaten_.eintraege.clear();
    zutaten_.entfernt.clear();
    for (auto& e : zutaten) {
        e.Mahlzeit.clear();
        e.Anzeige = Gerichtszeile(e.Menge, e.Einheit, e.Name);
        zutaten_.hinzufuegen(std::move(e));
    }
    text_ = std::move(text);
    geaendert_ = false;
}

bool Gericht::hinzufuegen(db::TagesEintrag e) {
    e.Mahlzeit.clear();
    e.Anzeige = Gerichtszeile(e.Menge, e.Einheit, e.Name);
    if (!zutaten_.hinzufuegen(std::move(e))) return false;
    geaendert_ = true;
    return true;
}

void Gericht::entfernen(std::size_t index) {
    if (index >= zutaten_.eintraege.size()) return;
    zutaten_.entfernen(index, 0);
    geaendert_ = true;
}

void Gericht::allesEntfernen() {
    zutaten_.allesEntfernen(0);
    geaendert_ = true;
}

void Gericht::setzeText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    geaendert_ = true;
}

void Gericht::schliessen() {
    name_.clear();
    zutaten_.eintraege.clear();
    zutaten_.entfernt.clear();
    text_.clear();
    geaendert_ = false;
}

}  // namespace logik
