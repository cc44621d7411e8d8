// Dishes, write side: saving a dish with its components and text, reading and storing its text,
// deleting it. Every change goes through the food tables' journal (pflege.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/tagebuch.h"

namespace db {

// KombinationSpeichern: saves the dish `name` of combination group `gruppe` (1..) with the components
// of `zutaten` (name, area, count, grams per unit) and its `text`. An existing name keeps its key and
// row; a new one gets the first free key. Refused with a message and nothing written: no components
// (18), more than 30 (10), a component that is no longer in its area (19), a name outside code page
// 850. True when saved.
bool KombinationSpeichern(const std::string& name, int gruppe, const std::vector<TagesEintrag>& zutaten,
                          const std::string& text);

// Komb_Memo_speichern: `text` as the text of the dish `name`.
bool Komb_Memo_speichern(const std::string& name, const std::string& text);

// Komb_text_einlesen: the text of the dish `name`, "" when it has none; nullopt when the dish is not
// there or the text cannot be read (59 shown).
std::optional<std::string> Komb_text_einlesen(const std::string& name);

// LoescheGericht: marks the dish deleted, removes its three keys and counts it under "Kombination"
// of "Geloeschte Saetze". Its text stays in the memo file until the reorganisation.
bool LoescheGericht(const std::string& name);

// LoescheMemoZuGericht: empties the text of a dish row `roh` of the open table `tabelle` (memo file
// open as `memo`) and puts the block into the raw record; the caller writes the record.
void LoescheMemoZuGericht(int tabelle, int memo, std::string& roh);

}  // namespace db
