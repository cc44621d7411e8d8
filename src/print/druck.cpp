/*
 * Prints the program's reports: the food list of a range of days, dishes, a set of nutrient values
 * and a search result. Each report passes its drawing code to Auftrag, which opens the job, hands
 * over a fresh page, ends the document and turns failures into error numbers. The drawing code
 * shares one current position on the page, so the order of font, position and print calls decides
 * the layout. Data comes through a Quelle. The overloads without that argument read the stored
 * data through a DatenQuelle and run the pending table reorganisation after it is gone.
 */
#include "print/druck.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "data/db.h"
#include "data/gerichte.h"
#include "data/katalog.h"
#include "data/text.h"
#include "platform/plattform.h"
#include "shell/fehler.h"
#include "shell/meldungen.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace druck {

namespace {

using platform::Druckseite;
using shell::Laufzeitfehler;

// The blanks in this heading and the next one are layout: they place the words above the columns
// that the row code builds with its own paddings. Change the heading and the row widths together.
constexpr const char* SPALTEN_LISTE =
    "Anzahl Nahrungsmittel                                               Menge Art";
constexpr const char* SPALTEN_GERICHT =
    "Anz. Nahrungsmittel                                                  Menge";
constexpr const char* NICHT_GEFUNDEN = "Kein entsprechender Datensatz gefunden";
constexpr int DRUCKERFEHLER = 482;   // the printer failed while a report other than the food list printed

// Ends a report whose failure needs no further message. The catch blocks below compare against
// this number and then leave out their own box.
[[noreturn]] void Gemeldet() { throw Laufzeitfehler(shell::AlreadyReported); }

// Cuts by characters, not bytes: ersteZeichen yields the leading part, and its byte size is what
// gets removed. A plain substr could split a multi-byte letter such as an umlaut.
std::string Zeichen(const std::string& t, std::size_t von, std::size_t anzahl) {
    std::string_view rest = t;
    rest.remove_prefix(shell::ersteZeichen(rest, von).size());
    return std::string(shell::ersteZeichen(rest, anzahl));
}

// Text that already fills the width comes back uncut. For width 4, "150" becomes " 150" and "12.5"
// stays as it is; the comparison also keeps the unsigned subtraction from wrapping.
std::string Rechtsbuendig(const std::string& t, std::size_t breite) {
    const std::size_t n = shell::zeichenAnzahl(t);
    return n < breite ? std::string(breite - n, ' ') + t : t;
}

// Grams as a plain number with a decimal point ("150", "12.5").
std::string Gramm(double g) {
    // Four significant digits, trailing zeros dropped: 33.333 gives "33.33".
    char puffer[32];
    std::snprintf(puffer, sizeof puffer, "%.4g", g);
    return puffer;
}

void Linie(Druckseite& s) { s.linie(0, s.y(), BREITE, s.y()); }

// Takes absolute heights and draws only the frame. The callers place the text inside it afterwards
// with setzeY.
void Kasten(Druckseite& s, double y1, double y2) {
    s.linie(0, y1, BREITE, y1);
    s.linie(BREITE, y1, BREITE, y2);
    s.linie(BREITE, y2, 0, y2);
    s.linie(0, y2, 0, y1);
}

// Measures in the current font, so the font must be set before the call. Text wider than BREITE
// would get a negative x, which is why long headings are shrunk or cut first.
void Zentriert(Druckseite& s, const std::string& text) {
    s.setzeX((BREITE - s.textBreite(text)) / 2);
    s.drucken(text);
}

// After a drucken call the position is already at the next line, so `twips` is extra space on top
// of the line height.
void Runter(Druckseite& s, double twips) { s.setzeY(s.y() + twips); }

// A heading wider than the page (a long dish or food name) is set smaller, down to 8 points, rather
// than run off the paper; what follows sets its own font again.
void Passend(Druckseite& s, const std::string& text, double punkte, bool fett) {
    // The page must already be set to `punkte`, because the first measurement uses the font in
    // force. The size drops one point per round; at 8 points the loop ends even if the text is
    // still too wide.
    constexpr double KLEINSTE = 8;
    while (punkte > KLEINSTE && s.textBreite(text) > BREITE) s.schrift(--punkte, fett);
}

// Line at x = 0 after moving down.
void Zeile(Druckseite& s, double abstand, const std::string& text) {
    s.setzeX(0);
    Runter(s, abstand);
    s.drucken(text);
}

// One print job: hourglass and message window while `rumpf` prints on a new document. A failure is
// logged under "DRUCK" with the procedure and `parameter` and shows error 46; a failure of the printer
// itself shows 57 instead when `druckerMeldung57`. The window closes and the pointer is reset on every
// way out.
bool Auftrag(const char* prozedur, const std::string& meldung, const std::string& dokument, bool druckerMeldung57,
             const std::function<void(Druckseite&, std::string& parameter)>& rumpf) {
    // `pfad` lives outside the lambda and is captured by reference, so what a report writes into
    // `parameter` while printing is still there when the failure is handled.
    shell::Fehlerpfad pfad{"DRUCK", prozedur, "unbekannt", 46, platform::MB_STOP};
    return shell::StandardFehlerpfad(pfad, [&] {
        auto& p = platform::plattform();
        p.zeiger->sanduhr();
        p.drucker->meldung(meldung);
        // The destructor closes the window when printing throws as well. After a PDF the window is
        // closed by hand and then again here, so an implementation of meldungSchliessen has to
        // accept a second call.
        struct Schliessen {
            platform::Drucker& d;
            ~Schliessen() { d.meldungSchliessen(); }
        } schliessen{*p.drucker};
        std::string ziel;
        try {
            auto seite = p.drucker->auftrag(dokument);
            rumpf(*seite, pfad.parameter);
            // Reached only when the report returned normally. If it throws, the page object is
            // destroyed without dokumentEnde being called.
            ziel = seite->dokumentEnde();
        } catch (const platform::DruckFehler& f) {
            // Only printer failures are caught here; a Laufzeitfehler from the report goes
            // straight on to StandardFehlerpfad. Without the 57 message the printer failure
            // becomes number 482 and takes that same route.
            if (!druckerMeldung57) throw Laufzeitfehler(DRUCKERFEHLER, f.what());
            shell::ShowErrorMessage(platform::MB_STOP, 57);
            Gemeldet();
        }
        // Without a printer the report is a file; the user must learn where it went.
        if (ziel.size() > 4 && ziel.compare(ziel.size() - 4, 4, ".pdf") == 0) {
            // Closes the "is being printed" window first, so that it does not stand beside the box
            // saying the file is saved.
            p.drucker->meldungSchliessen();
            p.meldung->zeigen("Der Ausdruck wurde als PDF-Datei gespeichert:\n" + ziel,
                              std::string(shell::PRODUKTTITEL), platform::MB_INFORMATION);
        }
    });
}

// The block line by line; `parameter` names the line for the log.
void Block(Druckseite& s, const lib::Stoffwerte& werte, std::string& parameter) {
    const auto zeilen = Naehrstoffblock(werte);
    for (std::size_t k = 0; k < zeilen.size(); ++k) {
        // Set before printing: if drucken throws, the reset after the loop is skipped and the log
        // shows the line that failed, counted from 1.
        parameter = "i=" + std::to_string(k + 1);
        s.setzeX(0);
        s.drucken(zeilen[k]);
    }
    parameter = "unbekannt";
}

std::string Einheit(int n) { return lib::InhaltsstoffEinheit(lib::Stoffname_E(lib::Feldname(n))); }

// Compares the part before '#' with the field names; without a '#', find returns npos and the
// whole text is compared. The result is 1 to ANZAHL_STOFFE, or 0 when no name matches, which
// DruckeInhalt checks before it asks for a conversion factor.
int Nummer(const std::string& kriterium) {
    const std::string feld = kriterium.substr(0, kriterium.find('#'));
    for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n)
        if (db::GleicherName(lib::Feldname(n), db::Trimmen(feld))) return n;
    return 0;
}

// KombNahrungsmittel_Split_Druck: heading and foods of one dish; false when it was skipped.
bool GerichtKopfUndZutaten(Druckseite& s, const std::string& name, Quelle& quelle) {
    // There are two ways to return false: the dish could not be read, so nothing was drawn, or a
    // food was not found, in which case the heading and the earlier foods are already on the page.
    // In both cases DruckeGericht leaves out the text and contents of this dish and goes on with
    // the next.
    const auto komponenten = quelle.gericht(name);
    if (!komponenten) return false;
    try {
        s.schrift(12, true);
        // The start height is kept because setzeY is absolute: frame and name are placed relative
        // to it, whatever height the dish begins at.
        const double oben = s.y();
        Kasten(s, oben, oben + 600);
        s.schrift(18, true);
        Passend(s, name, 18, true);
        s.setzeY(oben + 100);
        Zentriert(s, name);
        // Needed again after the name, since the name was set at 18 points or whatever smaller
        // size Passend chose.
        s.schrift(12, true);
        Zeile(s, 250, SPALTEN_GERICHT);
        Runter(s, 20);
        Linie(s);
        s.schrift(12, false);
        for (const auto& k : *komponenten) {
            // Entries with area 0 are passed over without a lookup, so they cause no "not found"
            // message.
            if (k.bereich == 0) continue;
            s.setzeX(0);
            Runter(s, 60);
            const auto treffer = quelle.nahrungsmittel().sucheNachSchluessel(k.bereich, k.schluessel);
            if (treffer.status != db::NahrungsmittelSuche::Status::Gefunden) {
                platform::plattform().meldung->zeigen(NICHT_GEFUNDEN, std::string(shell::PRODUKTTITEL),
                                                      platform::MB_STOP);
                return false;
            }
            // Pads a one-digit count to two characters, so that with the three blanks the name
            // starts at column 5, under "Nahrungsmittel" in the heading. A count of 100 or more
            // shifts its row to the right.
            std::string menge = std::to_string(k.menge);
            if (menge.size() < 2) menge += ' ';
            const std::string name60 = db::Auffuellen(db::ZuANSI(treffer.satz.feld("NAMEN").value_or("")), 60);
            s.drucken(menge + "   " + name60 + "    a " + Rechtsbuendig(Gramm(k.gramm), 4) + " g ");
        }
        Runter(s, 100);
        return true;
    } catch (const Laufzeitfehler& f) {
        // Shows error 45 unless a message has already appeared, then replaces the error with
        // AlreadyReported. A DruckFehler is a different type, so it passes this block and reaches
        // Auftrag.
        if (f.nummer() != shell::AlreadyReported) shell::ShowErrorMessage(platform::MB_AUSRUF, 45);
        Gemeldet();
    }
}

// KombNahrungsmittel_Text_Druck.
void GerichtText(Druckseite& s, const std::string& name, Quelle& quelle) {
    try {
        // A missing text raises error 59, but the catch block below turns it into message 44 and
        // ends the whole job. An empty text is no error: the heading "Text" is printed with no
        // lines under it.
        const auto text = quelle.text(name);
        if (!text) throw Laufzeitfehler(59, name);
        Runter(s, 50);
        Linie(s);
        Runter(s, 50);
        s.setzeX(0);
        s.schrift(12, true);
        s.drucken("Text");
        s.schrift(12, false);
        Runter(s, 50);
        for (const auto& zeile : Umbrechen(*text)) {
            s.setzeX(0);
            s.drucken(zeile);
        }
        Runter(s, 300);
    } catch (const Laufzeitfehler& f) {
        if (f.nummer() != shell::AlreadyReported) shell::ShowErrorMessage(platform::MB_AUSRUF, 44);
        Gemeldet();
    }
}

// Druck_Inhaltsstoffe: the contents of one portion of the dish.
void Druck_Inhaltsstoffe(Druckseite& s, const std::string& name, Quelle& quelle, std::string& parameter) {
    // Reads the dish again to work out the portion. A missing result here ends the whole print
    // job, whereas GerichtKopfUndZutaten only skips the dish.
    const auto komponenten = quelle.gericht(name);
    if (!komponenten) Gemeldet();
    const auto werte = lib::PortionWerte(*komponenten, quelle.nahrungsmittel());
    if (!werte) Gemeldet();
    s.setzeX(0);
    Runter(s, 20);
    Linie(s);
    Runter(s, 80);
    s.setzeX(0);
    s.schrift(12, true);
    const std::string ueberschrift = "Inhaltsstoffe für eine Portion " + name;
    Passend(s, ueberschrift, 12, true);
    s.drucken(ueberschrift);
    s.schrift(12, false);
    Runter(s, 80);
    Block(s, *werte, parameter);
    Runter(s, 100);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Formatting

std::string FormatWert(double wert) {
    // The result is nine characters long, so values line up in columns. The leading blanks put the
    // comma in the same place for values with one to four digits before it. 12.5 gives "  12,500"
    // plus one blank; 7 gives "   7,00" plus two, because whole numbers other than 0 get two
    // decimals.
    std::string t = wert < 10 ? "   " : wert < 100 ? "  " : wert < 1000 ? " " : "";
    const double ganz = std::trunc(wert);
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.0f", ganz);
    t += puffer;
    if (wert == 0) {
        t += ",000";
    } else if (wert == ganz) {
        t += ",00";
    } else {
        // Three decimals, cut rather than rounded; the tiny allowance keeps 0.3 from becoming 0,299.
        const auto tausendstel =
            static_cast<long long>(std::floor(std::fabs(wert - ganz) * 1000 + 1e-7)) % 1000;
        // The leading zeros matter: for 1.05 the number is 50 and must print as ",050", not ",50".
        std::snprintf(puffer, sizeof puffer, ",%03lld", tausendstel);
        t += puffer;
    }
    // The cut must come before the padding: with at most 8 characters left, the unsigned 9 - size
    // is at least 1 and cannot wrap. 12345.678 loses its last decimal and becomes "12345,67".
    t = t.substr(0, 8);
    return t + std::string(9 - t.size(), ' ');
}

// Only the last character of the criterion decides the word: one ending in 7 gives "wenig". The
// empty check comes first because back() on an empty string is undefined. Other endings give an
// empty word.
std::string Suchkriterium(const std::string& kriterium) {
    if (kriterium.empty()) return {};
    switch (kriterium.back()) {
        case '0': case '1': case '6': return "viel";
        case '2': case '3': case '7': return "wenig";
        case '4': case '5': case '8': return "ohne";
        default: return {};
    }
}

// Each round takes one line off the front of `rest`: up to a line break, else the whole rest if it
// fits, else up to the last blank, else a hard cut at the width. `breite` must be at least 1, or
// the hard cut would remove nothing and the loop would not end.
std::vector<std::string> Umbrechen(const std::string& text, std::size_t breite) {
    std::vector<std::string> zeilen;
    std::string rest = text;
    while (!rest.empty()) {
        const std::size_t n = shell::zeichenAnzahl(rest);
        // The width counts characters, while find and erase work in bytes. This fits together
        // because `vorn` is a prefix of `rest`, so a byte position in one is valid in the other.
        const std::string vorn = Zeichen(rest, 0, breite);
        const auto umbruch = vorn.find_first_of("\r\n");
        if (umbruch != std::string::npos) {
            zeilen.push_back(vorn.substr(0, umbruch));
            std::size_t weiter = umbruch + 1;
            // A "\r\n" pair counts as one break, even when the "\n" lies just beyond the width and
            // so is not in `vorn`. Two breaks in a row yield an empty line.
            if (rest[umbruch] == '\r' && weiter < rest.size() && rest[weiter] == '\n') ++weiter;
            rest.erase(0, weiter);
            continue;
        }
        if (n <= breite) {
            zeilen.push_back(rest);
            break;
        }
        // A blank right after the full width still lets the width stand as one line.
        const std::string mitNaechstem = Zeichen(rest, 0, breite + 1);
        // With width 5, "abcde fgh" has its blank at position 5 and splits into "abcde" and "fgh".
        // A blank at position 0 does not count, as it would produce an empty line; the text is
        // then cut at the width.
        const auto blank = mitNaechstem.rfind(' ');
        if (blank != std::string::npos && blank > 0) {
            zeilen.push_back(rest.substr(0, blank));
            rest.erase(0, blank + 1);
        } else {
            zeilen.push_back(vorn);
            rest.erase(0, vorn.size());
        }
    }
    return zeilen;
}

std::vector<std::string> Naehrstoffblock(const lib::Stoffwerte& werte) {
    auto spalte = [&](int n) {
        return db::Auffuellen(lib::Stoffname(lib::Feldname(n)), 22) + ": " +
               FormatWert(werte[static_cast<std::size_t>(n)]) + Einheit(n);
    };
    std::vector<std::string> zeilen;
    for (int k = 1; k <= 17; ++k) {
        // Pairs the left numbers 1 to 17 with 19 and 20 and then 23 to 37, so 18, 21 and 22 do not
        // appear in the block.
        const int rechts = k <= 2 ? k + 18 : k + 20;
        std::string links = spalte(k);
        // Gives unit and gap together nine characters, so the right half starts at the same column
        // whatever the unit's length. With a two-character unit the left part is 22 + 2 + 9 + 2 =
        // 35 long, and 35 - 2 + 9 = 42.
        const std::size_t breite = shell::zeichenAnzahl(links) - shell::zeichenAnzahl(Einheit(k)) + 9;
        zeilen.push_back(db::Auffuellen(links, breite) + spalte(rechts));
    }
    return zeilen;
}

// ---------------------------------------------------------------------------------------------
// The data layer's answers

std::optional<std::map<std::int32_t, std::vector<db::GespeicherteZeile>>> DatenQuelle::tage(std::int32_t von,
                                                                                          std::int32_t bis) {
    // These readers pass an empty optional on unchanged, and the reports decide what it means:
    // Drucken gives up, GerichtKopfUndZutaten skips the dish, GerichtText raises error 59.
    return db::TagebuchZeilen(von, bis);
}

std::optional<db::Komponenten> DatenQuelle::gericht(const std::string& name) { return db::LeseGericht(name); }

std::optional<std::string> DatenQuelle::text(const std::string& name) { return db::Komb_text_einlesen(name); }

// ---------------------------------------------------------------------------------------------
// Reports

bool Drucken(std::int32_t von, std::int32_t bis, Quelle& quelle) {
    return Auftrag("Drucken", "Nahrungsmittelliste wird gedruckt...", "Nahrungsmittelliste", true,
                   [&](Druckseite& s, std::string&) {
                       // The frame uses absolute heights at the top of the first page. No font is
                       // set anywhere in this report, so it prints in the one a new page starts
                       // with.
                       Kasten(s, 0, 900);
                       s.setzeY(400);
                       Zentriert(s, "Nahrungsmittelliste für " + shell::global().person.Name);
                       Zeile(s, 300, SPALTEN_LISTE);
                       s.setzeX(0);
                       Runter(s, 20);
                       Linie(s);
                       const auto tage = quelle.tage(von, bis);
                       if (!tage) Gemeldet();
                       // The map is ordered by its key, so the days come out in ascending order.
                       // Days without entries get no heading.
                       for (const auto& [tag, zeilen] : *tage) {
                           if (zeilen.empty()) continue;
                           // Maps day 1 to entry 0 of WOCHENTAGE and day 7 to entry 6. In C++ the
                           // remainder of a negative day is negative, from -6 up; adding 13 keeps
                           // the index from going below 0, so day -1 gives 12 % 7 = 5.
                           const auto wochentag = static_cast<std::size_t>((tag % 7 + 13) % 7);
                           Zeile(s, 300,
                                 std::string(shell::WOCHENTAGE[wochentag]) + ", den " + db::DatumText(tag));
                           s.setzeX(0);
                           Runter(s, 20);
                           Linie(s);
                           Runter(s, 200);
                           for (const auto& z : zeilen) {
                               const auto treffer = quelle.nahrungsmittel().sucheNachSchluessel(z.bereich, z.schluessel);
                               if (treffer.status != db::NahrungsmittelSuche::Status::Gefunden) {
                                   platform::plattform().meldung->zeigen("Fehlerhafte BLS-Datenbank !", "Fehler",
                                                                         platform::MB_AUSRUF);
                                   // An unknown food costs only its own row; the rest of the list
                                   // still prints after the user has answered the box.
                                   continue;
                               }
                               const std::string name =
                                   db::Auffuellen(db::ZuANSI(treffer.satz.feld("NAMEN").value_or("")), 57);
                               s.drucken(z.menge + "     " + name + " " + z.einheit + "g " + z.mahlzeit);
                               s.setzeX(0);
                               Runter(s, 50);
                           }
                       }
                   });
}

namespace {
// A report over the stored data: a table it read past its end is reorganised once the report has
// closed every file.
template <class Bericht>
bool AusDenDaten(Bericht&& bericht) {
    bool ok = false;
    {
        // The inner braces matter: they destroy `quelle` before the reorganisation starts. That
        // step also runs when the report returned false.
        DatenQuelle quelle;
        ok = bericht(quelle);
    }
    db::ReorganisiereVorgemerkte();
    return ok;
}
}  // namespace

bool Drucken(std::int32_t von, std::int32_t bis) {
    // Passing a Quelle picks the overload that does the printing, so this does not call itself.
    return AusDenDaten([&](Quelle& quelle) { return Drucken(von, bis, quelle); });
}

bool DruckeGericht(const std::vector<std::string>& gerichte, bool mitText, bool mitInhalt, Quelle& quelle) {
    return Auftrag("DruckeGericht", "Kombination wird gedruckt...", "Gerichte", false,
                   [&](Druckseite& s, std::string& parameter) {
                       bool erstes = true;
                       for (const auto& name : gerichte) {
                           // The break comes before each dish except the first, so the document
                           // neither starts nor ends with an empty page on account of it.
                           if (!erstes) s.neueSeite();
                           erstes = false;
                           if (!GerichtKopfUndZutaten(s, name, quelle)) continue;
                           if (mitText) GerichtText(s, name, quelle);
                           if (mitInhalt) Druck_Inhaltsstoffe(s, name, quelle, parameter);
                       }
                   });
}

bool DruckeGericht(const std::vector<std::string>& gerichte, bool mitText, bool mitInhalt) {
    return AusDenDaten([&](Quelle& quelle) { return DruckeGericht(gerichte, mitText, mitInhalt, quelle); });
}

std::optional<Gerichtswahl> Gerichtsauswahl(int ergebnis) {
    // Valid codes are 1 to 4, and 11 to 14 with contents. Within a group, odd means with text, and
    // 3 or 4 means all dishes. 14 leaves 4: all dishes, no text, with contents. 0, 5, 10 and 15
    // give no choice.
    const bool inhalt = ergebnis > 10;
    const int wahl = inhalt ? ergebnis - 10 : ergebnis;
    if (wahl < 1 || wahl > 4) return std::nullopt;
    return Gerichtswahl{wahl % 2 == 1, wahl >= 3, inhalt};
}

int Gerichtsergebnis(const Gerichtswahl& wahl) {
    // The reverse of Gerichtsauswahl: all dishes, no text, with contents is 3 + 1 + 10 = 14.
    return (wahl.alle ? 3 : 1) + (wahl.mitText ? 0 : 1) + (wahl.mitInhalt ? 10 : 0);
}

bool Druck_Inhalt_Maske(bool sollwerte, const std::string& titel, const std::array<std::string, 38>& felder) {
    const std::string meldung = std::string(sollwerte ? "Sollwerte" : "Werte") + " werden ausgedruckt...";
    return Auftrag("Druck_Inhalt_Maske", meldung, sollwerte ? "Sollwerte" : "Inhaltsstoffe", false,
                   [&](Druckseite& s, std::string& parameter) {
                       const auto& person = shell::global().person;
                       s.setzeX(0);
                       Runter(s, 20);
                       Linie(s);
                       Runter(s, 50);
                       s.schrift(14, true);
                       const std::string ueberschrift =
                           sollwerte ? "Sollwerte für " + person.Vorname + " " + person.Nachname : titel;
                       Passend(s, ueberschrift, 14, true);
                       s.drucken(ueberschrift);
                       Runter(s, 50);
                       Linie(s);
                       s.schrift(12, false);
                       Runter(s, 50);
                       s.setzeX(0);
                       lib::Stoffwerte werte{};
                       for (int n = 1; n <= lib::ANZAHL_STOFFE; ++n) {
                           // Works on a copy because KommaZuPunkt changes its argument in place,
                           // turning "12,5" into "12.5" before the conversion. Entry 0 of `felder`
                           // is not read; the numbering starts at 1, so ANZAHL_STOFFE must stay
                           // below the array size of 38.
                           std::string t = felder[static_cast<std::size_t>(n)];
                           lib::KommaZuPunkt(t);
                           werte[static_cast<std::size_t>(n)] = lib::Zahlwert(t);
                       }
                       Block(s, werte, parameter);
                   });
}

bool DruckeInhalt(const std::array<std::string, 3>& kriterien, int bereich, const std::vector<Suchtreffer>& treffer) {
    return Auftrag("DruckeInhalt", "Suchergebnis wird ausgedruckt ...", "Suchergebnis", false,
                   [&](Druckseite& s, std::string&) {
                       // Holds positions rather than the criteria themselves, because the values
                       // of a hit are indexed by the original position. If only the first and
                       // third criteria are filled, this is {0, 2} and the second printed column
                       // shows werte[2].
                       std::vector<int> genutzt;   // criteria in use
                       for (int i = 0; i < 3; ++i)
                           if (!db::Trimmen(kriterien[static_cast<std::size_t>(i)]).empty()) genutzt.push_back(i);
                       auto stoff = [&](int i) { return lib::Stoffname(kriterien[static_cast<std::size_t>(i)]); };
                       Kasten(s, 0, 1200);
                       s.schrift(16, true);
                       s.setzeY(300);
                       const std::string name =
                           bereich >= 0 && bereich < static_cast<int>(db::Bereichsname.size())
                               ? db::Bereichsname[static_cast<std::size_t>(bereich)]
                               : std::string();
                       Zentriert(s, "Auszug aus der Datenbank " + name);
                       s.schrift(12, true);
                       std::string titel = "Nahrungsmittel mit";
                       for (std::size_t j = 0; j < genutzt.size(); ++j)
                           titel += std::string(j == 0 ? " " : ", ") +
                                    Suchkriterium(kriterien[static_cast<std::size_t>(genutzt[j])]) + " " +
                                    stoff(genutzt[j]);
                       // The title is cut here, not set smaller as Passend does.
                       if (s.textBreite(titel) > BREITE) titel = Name_20(titel, 73);
                       Runter(s, 100);
                       Zentriert(s, titel);
                       std::string kopf = "Nahrungsmittel                 Untergruppe    ";
                       // The added blanks let a short name fill the nine characters asked for;
                       // with the separator that makes ten per column, the same step as the values
                       // below.
                       for (int i : genutzt) kopf += Name_20(stoff(i) + std::string(10, ' '), 9) + " ";
                       Zeile(s, 250, kopf);
                       std::string einheiten;
                       for (std::size_t j = 0; j < genutzt.size(); ++j) {
                           const std::string einheit =
                               "in " + Einheit(Nummer(kriterien[static_cast<std::size_t>(genutzt[j])]));
                           // The first unit stands after 7 + 39 = 46 characters, and the next ones
                           // are aimed at 56 and 66, one column of ten further each time.
                           // Appending blanks before the cut makes sure the text is long enough to
                           // reach that width.
                           if (j == 0) einheiten = "je 100g" + std::string(39, ' ') + einheit;
                           else einheiten = Name_20(einheiten + std::string(8, ' '), j == 1 ? 56 : 66) + einheit;
                       }
                       Zeile(s, 60, einheiten);
                       Runter(s, 20);
                       Linie(s);
                       Runter(s, 60);
                       s.schrift(12, false);
                       for (std::size_t r = 0; r < treffer.size() && r < SUCHZEILEN; ++r) {
                           const auto& t = treffer[r];
                           // The first hit with a blank name ends the list, so hits must be filled
                           // from the front without gaps. SUCHZEILEN limits the number of rows
                           // besides.
                           if (db::Trimmen(t.name).empty()) break;
                           std::string zeile = Name_20(t.name, 29) + "  " + Name_20(t.untergruppe, 15) + " ";
                           for (std::size_t j = 0; j < genutzt.size(); ++j) {
                               const int n = Nummer(kriterien[static_cast<std::size_t>(genutzt[j])]);
                               // The value is divided by the factor of the same nutrient number
                               // that chose the unit in the heading, so the two belong together. A
                               // criterion without a matching field has number 0 and its value
                               // prints unconverted.
                               const double divisor = n > 0 ? lib::Umrechnungsfaktor(n) : 1;
                               zeile += (j ? " " : "") + FormatWert(t.werte[static_cast<std::size_t>(genutzt[j])] / divisor);
                           }
                           s.setzeX(0);
                           s.drucken(zeile);
                           Runter(s, 60);
                       }
                   });
}

}  // namespace druck
