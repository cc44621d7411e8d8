// The three message catalogues: errors, questions and information, status-line texts. A caller names
// an entry by number and picks icon and buttons; the catalogue supplies the text and its insertions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/plattform.h"

namespace shell {

// How an entry breaks its lines, as stored; message boxes get "\n" whatever the kind.
enum class Umbruch { CR, CRLF, LFCR };

// `text` separates lines with "\n". Slots: "{extra}" the caller's extra text, "{EXTRA}" the same in
// capitals, "{datei}" the full path of the current personal data file, "{datum}" the date the caller
// passes for question 13.
struct Katalogeintrag {
    int nummer;
    std::string_view text;
    Umbruch umbruch = Umbruch::CR;
};

enum class Katalog { Fehler, Frage, Status };

std::span<const Katalogeintrag> katalog(Katalog k);
const Katalogeintrag* eintrag(Katalog k, int nummer);

struct Einfuegungen {
    std::string_view extra{};
    std::string_view datei{};
    std::string_view datum{};
};

// The entry's text with its slots filled and its lines joined with `umbruch` ("\n" when not given: the
// form the message box takes). An unknown number raises Laufzeitfehler 5.
std::string Meldungstext(Katalog k, int nummer, const Einfuegungen& einfuegungen,
                         std::optional<Umbruch> umbruch = std::nullopt);
std::string_view umbruchZeichen(Umbruch u);

// Caption "Vitanor"; returns the button pressed (1 OK, 6 Yes, 7 No).
int ShowErrorMessage(int flags, int nummer, std::string_view extra = {});
int AskMessage(int nummer, int flags, std::string_view extra = {}, std::string_view datum = {});
void ShowStatusText(platform::Maske& maske, int nummer, std::string_view extra = {});

}  // namespace shell
