// Reading the ";"-separated UTF-8 sources of the shipped data.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace starterdaten {

// A fault in a source file; the text names the file, the line and what is wrong.
class QuellenFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CsvZeile {
    int nummer = 0;  // line number in the file, 1-based
    std::vector<std::string> felder;
};

class CsvTabelle {
public:
    // Reads `pfad`; the first line names the columns. Empty lines are skipped, a leading byte order
    // mark and line ends "\r\n" are accepted, fields may be quoted with '"' ("" inside for one quote).
    static CsvTabelle lesen(const std::string& pfad);
    static CsvTabelle ausText(const std::string& text, const std::string& name);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& kopf() const { return kopf_; }
    const std::vector<CsvZeile>& zeilen() const { return zeilen_; }

    // Column number of `spalte`; throws when the file lacks it.
    std::size_t spalte(const std::string& spalte) const;
    // "file:line" for messages.
    std::string ort(const CsvZeile& zeile) const;

private:
    std::string name_;
    std::vector<std::string> kopf_;
    std::vector<CsvZeile> zeilen_;
};

// Number in "." notation; an empty field is 0. Throws QuellenFehler naming `ort` otherwise.
double zahl(const std::string& text, const std::string& ort);
int ganzzahl(const std::string& text, const std::string& ort);
std::string getrimmt(const std::string& text);

}  // namespace starterdaten
