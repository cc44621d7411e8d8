// The one way the data layer changes several files all-or-nothing: a journal beside the data that
// names what the change will alter and how to put it back.
//
//   1. the caller names, before its first write, what it will change: whole files (copied aside as a
//      before-image; a file that does not exist yet is removed again), the record count of a table it
//      appends to, the raw bytes of a row it will rewrite, the index keys it will add or remove;
//   2. `beginnen` writes the journal (ending with "Ende=1"): from now on the change can be undone;
//   3. the caller writes;
//   4. `abschliessen` removes the journal: that is the moment the change counts as done; then the
//      before-images go.
//
// A failure in step 3, or a process that dies there, leaves the journal behind. `Zuruecknehmen` (at
// once, and before the next use of the files) puts every named file back: keys added are removed,
// tables cut back to their old counts, rows and removed keys restored, whole files copied back. Undoing
// is idempotent; a journal cut short (no "Ende=1") was being written before anything changed and is
// dropped. The day save, the food, group and dish maintenance and the swapping of whole tables all go
// through here.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace db {

class Journal {
public:
    // `pfad`: the journal file; before-images are kept beside it as `pfad` + ".1", ".2", ...
    explicit Journal(std::string pfad);
    // A change begun and neither finished nor undone is left to JournalZuruecknehmen.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Step 1 (before `beginnen`). Whole files are copied aside at once.
    void datei(const std::string& pfad);
    void anzahl(const std::string& tabelle, long saetze);
    void zeile(const std::string& tabelle, long satz, const std::string& roh);
    void neuerSchluessel(const std::string& index, const std::string& schluessel, long satz);
    void alterSchluessel(const std::string& index, const std::string& schluessel, long satz);
    // A working file of the change (a new table written beside the old one): removed once the change
    // is done or undone.
    void temporaer(const std::string& pfad);

    void beginnen();
    void abschliessen();
    // Undoes the change now and removes the journal (the caller goes on to report its failure).
    void zuruecknehmen();

    const std::string& pfad() const { return pfad_; }

    struct Eintrag {
        char art = 0;  // 'D' file, 'A' count, 'Z' row, '+' key added, '-' key removed, 'T' working file
        std::string datei, sicherung, wert;
        long satz = 0;
    };

private:
    std::string pfad_;
    std::vector<Eintrag> eintraege_;
    bool offen_ = false;
};

// Undoes and removes a change left at `journal` by a failure or a dead process. True when nothing is
// pending any more; raises when the undo itself fails (the journal stays).
bool JournalZuruecknehmen(const std::string& journal);

// A change run through a journal: `aendern` names what it will change, calls `beginnen` and writes.
// Returning true commits; false (a refusal) or a throw undoes what was begun; a throw is passed on.
bool MitJournal(const std::string& journal, const std::function<bool(Journal&)>& aendern);

// Several whole files replaced at once: each `neu` (complete) over its `ziel`; the `neu` files go
// afterwards, also when the change is undone (a dead program's at the next JournalZuruecknehmen).
// `nachSchritt` (tests) hears the number of each step: each target copied aside, the journal written,
// each new file copied over its target.
struct Dateiersatz {
    std::string ziel, neu;
};
void DateienErsetzen(const std::string& journal, const std::vector<Dateiersatz>& ersatz,
                     const std::function<void(int)>& nachSchritt = {});

}  // namespace db
