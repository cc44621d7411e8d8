// A streaming reader of xlsx workbooks: the zip container through libzip, the sheet and the shared
// strings through expat. The sheet is never held in memory; only the shared strings are (they are
// small next to the sheet), and only the cells of the columns the caller asks for are copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace db::xlsx {

// What went wrong, as a German sentence for the user.
class Fehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Zelle {
    enum class Art { Leer, Zahl, Text };
    Art art = Art::Leer;
    double zahl = 0;
    std::string text;  // UTF-8; for numbers the digits as stored
};

// The cells of one row by column (0 = column A); cells not in the file are Leer.
using Zeile = std::vector<Zelle>;

// Receives the rows of a sheet in file order.
class Zeilenziel {
public:
    virtual ~Zeilenziel() = default;
    // `nr` is the row number of the sheet (1-based). False stops reading.
    virtual bool zeile(long nr, const Zeile& zellen) = 0;
    // Columns wanted (empty: all). Cells of other columns come as Leer and cost nothing; may be set
    // while rows arrive (after the header, say).
    std::vector<bool> nurSpalten;
};

// Limits that keep a damaged or hostile file from taking the machine.
inline constexpr long MAX_SPALTEN = 16384;             // column XFD
inline constexpr long MAX_ZEILEN = 1048576;            // row limit of the format
inline constexpr std::size_t MAX_TEXT = 32767;         // characters of one cell (format limit)
inline constexpr std::size_t MAX_GEMEINSAME = 256u << 20;  // bytes of all shared strings

class Mappe {
public:
    // Opens a workbook file; throws Fehler when it is not one.
    static Mappe oeffnen(const std::string& pfad);
    // A workbook held in memory (tests, fuzzing); the bytes must outlive the object.
    static Mappe ausSpeicher(const void* daten, std::size_t laenge);

    Mappe(Mappe&&) noexcept;
    Mappe& operator=(Mappe&&) noexcept;
    ~Mappe();

    // Name of the first sheet, as the workbook lists it.
    const std::string& blattName() const;

    // Streams the first sheet row by row into `ziel`. `fortschritt` receives the share of the sheet
    // read so far (0..1). Throws Fehler for a damaged sheet.
    void lesen(Zeilenziel& ziel, const std::function<void(double)>& fortschritt = {});

    struct Innen;  // the open container and where its parts lie

private:
    explicit Mappe(std::unique_ptr<Innen> innen);
    std::unique_ptr<Innen> innen_;
};

}  // namespace db::xlsx
