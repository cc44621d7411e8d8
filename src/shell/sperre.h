// The lock that keeps a personal data file to one running program. While a program has a data file
// loaded it holds an open-file-description lock on a lock file beside it (".NAME.sperre"); the lock
// dies with the process, so a crashed program never blocks the next start. A second program that
// finds the lock taken loads nothing of that person.
#pragma once

#include <string>

namespace shell {

// Takes the lock of `datendatei` as the one this program holds, giving up the lock of the file held
// before. True when taken or already held; false when another program holds it (the lock held
// before is kept then). A lock file that cannot be created (read-only directory) counts as taken.
bool DatendateiSperren(const std::string& datendatei);

// Gives up the lock held, if any, and removes its lock file.
void DatendateiFreigeben();

// True when another program holds the lock of `datendatei`; then the message naming the file has
// been shown.
bool DatendateiAnderswoOffen(const std::string& datendatei);

// "Die Datei ... ist bereits in einem anderen Vitanor-Fenster geöffnet. ..."
std::string AnderswoOffenText(const std::string& datendatei);

// The same kind of lock on any file, held for the life of the object: it keeps a change another
// program shares (one journal of a program directory) to one program at a time, and it dies with its
// holder, so a change a killed program left is known from one still running. Waits up to
// `wartezeitMs` for the program holding it.
class Arbeitssperre {
public:
    Arbeitssperre(const std::string& pfad, int wartezeitMs);
    ~Arbeitssperre();
    Arbeitssperre(const Arbeitssperre&) = delete;
    Arbeitssperre& operator=(const Arbeitssperre&) = delete;
    // False when another program still held it after the wait.
    bool genommen() const { return genommen_; }

private:
    std::string datei_, sperrdatei_;
    int fd_ = -1;
    bool genommen_ = false;
};

}  // namespace shell
