#include "pruefung.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/common/zeichensatz.h"

namespace starterdaten {

namespace {

inline constexpr std::size_t NAMEN_LAENGE = 60;
inline constexpr std::size_t GRUPPENNAME_LAENGE = 35;
inline constexpr std::size_t SUCHSCHLUESSEL_LAENGE = 20;
inline constexpr std::size_t MAX_ZUTATEN = 30;
inline constexpr std::size_t EINHEITNAME_LAENGE = 15;

std::string zahlText(double wert) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", wert);
    return text;
}

std::string format2(int zahl) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", zahl);
    return text;
}

bool passtInCp850(std::string text) { return dbf_engine::DB_Zeichensatz(false, text) == 0; }

class Pruefer {
public:
    explicit Pruefer(const Quellen& q) : q_(q) {
        for (const auto& e : q.einheiten) einheiten_.insert(e.name);
        for (const auto& l : q.lebensmittel) namen_[{l.bereich, l.name}] = &l;
    }

    std::vector<Verstoss> alle() {
        einheitenPruefen();
        gruppenPruefen(q_.gruppen, "Gruppe");
        gruppenPruefen(q_.gerichtGruppen, "Gerichtgruppe");
        gruppenPruefen(q_.vorlageGruppen, "Vorlagegruppe");
        std::map<std::string, const Lebensmittel*> schluessel;
        std::set<std::pair<int, std::string>> namen;
        for (const auto& l : q_.lebensmittel) {
            lebensmittelPruefen(l);
            if (auto [it, neu] = schluessel.emplace(l.index, &l); !neu) {
                melden(l, Regel::SchluesselDoppelt, "Schlüssel " + l.index + " auch bei " + wer(*it->second));
            }
            if (!namen.emplace(l.bereich, l.name).second) {
                melden(l, Regel::Name, "Name kommt im Bereich " + std::to_string(l.bereich) + " doppelt vor");
            }
        }
        altSchluesselPruefen(schluessel);
        for (const auto& a : q_.alkohol) {
            const auto it = schluessel.find(a.index);
            if (it == schluessel.end() || it->second->name != a.name || a.gramm < 0 || a.gramm > 100) {
                verstoesse_.push_back(
                    {"Alkohol " + a.index + " \"" + a.name + "\" (" + a.ort + ")", Regel::Alkohol,
                     "kein Nahrungsmittel mit diesem Schlüssel und Namen, oder Alkohol nicht 0..100 g"});
            }
        }
        std::set<std::string> gerichtNamen;
        for (const auto& g : q_.gerichte) {
            gerichtPruefen(g);
            if (!gerichtNamen.insert(g.name).second) melden(g, Regel::Gericht, "Name kommt doppelt vor");
        }
        std::set<std::pair<int, std::string>> vorlage;
        for (const auto& e : q_.vorlage) {
            const std::string w = "Vorlage \"" + e.name + "\" (" + e.ort + ")";
            if (!gibtGruppe(q_.vorlageGruppen, e.bereich, e.gruppe)) {
                verstoesse_.push_back({w, Regel::Gruppe,
                                       "Gruppe " + std::to_string(e.gruppe) + " des Bereichs " +
                                           std::to_string(e.bereich) + " fehlt"});
            }
            const auto it = namen_.find({e.bereich, e.name});
            if (it == namen_.end()) {
                verstoesse_.push_back(
                    {w, Regel::Vorlage,
                     "kein solches Nahrungsmittel im Bereich " + std::to_string(e.bereich)});
            } else if (!vorlage.emplace(e.bereich, it->second->index).second) {
                verstoesse_.push_back({w, Regel::Vorlage, "steht im Bereich doppelt in der Vorlage"});
            }
        }
        return std::move(verstoesse_);
    }

private:
    static std::string wer(const Lebensmittel& l) {
        return "Nahrungsmittel " + l.index + " \"" + l.name + "\" (" + l.ort + ")";
    }
    void melden(const Lebensmittel& l, Regel r, std::string text) {
        verstoesse_.push_back({wer(l), r, std::move(text)});
    }
    void melden(const Gericht& g, Regel r, std::string text) {
        verstoesse_.push_back({"Gericht \"" + g.name + "\" (" + g.ort + ")", r, std::move(text)});
    }

    static bool gibtGruppe(const std::vector<Gruppe>& gruppen, int bereich, int nummer) {
        for (const auto& g : gruppen) {
            if (g.bereich == bereich && g.nummer == nummer) return true;
        }
        return false;
    }

    // Former keys stay resolvable through the translation table, so none may come back as a key.
    void altSchluesselPruefen(const std::map<std::string, const Lebensmittel*>& schluessel) {
        std::set<std::string> gesehen;
        for (const auto& a : q_.altSchluessel) {
            const auto neu = schluessel.find(a.neu);
            std::string fehler;
            if (!gesehen.insert(a.alt).second) {
                fehler = "steht doppelt in der Übersetzung";
            } else if (a.alt.size() != 7 || schluessel.contains(a.alt)) {
                fehler = "ist nicht 7 Zeichen lang oder wieder ein aktueller Schlüssel";
            } else if (neu == schluessel.end() || neu->second->bereich != a.bereich) {
                fehler = "zeigt auf " + a.neu + ", das es im Bereich " + std::to_string(a.bereich) + " nicht gibt";
            } else if (neu->second->name != a.name) {
                fehler = "hieß \"" + a.name + "\", " + a.neu + " heißt \"" + neu->second->name + "\"";
            }
            if (!fehler.empty())
                verstoesse_.push_back({"Alter Schlüssel " + a.alt + " (" + a.ort + ")", Regel::AltSchluessel, fehler});
        }
    }

    // The data layer falls back to "Portion"; codes are the keys of a unique three-character index.
    void einheitenPruefen() {
        std::set<std::string> codes;
        for (const auto& e : q_.einheiten) {
            if (e.code.size() != 3 || !codes.insert(e.code).second || e.name.empty() ||
                zeichenAnzahl(e.name) > EINHEITNAME_LAENGE || !passtInCp850(e.name)) {
                verstoesse_.push_back({"Einheit " + e.code + " \"" + e.name + "\"", Regel::Einheit,
                                       "Code aus 3 Zeichen, einmalig; Name 1..15 Zeichen der Codepage 850"});
            }
        }
        if (!einheiten_.contains("Portion")) {
            verstoesse_.push_back({"Einheitentabelle", Regel::Einheit, "die Einheit \"Portion\" fehlt"});
        }
    }

    // Group numbers are record numbers of the group tables, so they must run 1, 2, 3 ... per area.
    void gruppenPruefen(const std::vector<Gruppe>& gruppen, const std::string& art) {
        std::map<int, int> naechste;
        for (const auto& g : gruppen) {
            const std::string w = art + " " + std::to_string(g.bereich) + "/" + std::to_string(g.nummer) +
                                  " \"" + g.name + "\" (" + g.ort + ")";
            const bool bereichGueltig = g.bereich >= 1 && g.bereich <= KOMBINATION_BEREICH;
            int& erwartet = naechste.try_emplace(g.bereich, 1).first->second;
            if (!bereichGueltig || g.nummer != erwartet) {
                verstoesse_.push_back({w, Regel::GruppenNummern,
                                       "erwartet Bereich 1..11 und Gruppe " + std::to_string(erwartet)});
            }
            ++erwartet;
            if (g.name.empty() || zeichenAnzahl(g.name) > GRUPPENNAME_LAENGE || !passtInCp850(g.name) ||
                zeichenAnzahl(g.suchschluessel) > SUCHSCHLUESSEL_LAENGE || !passtInCp850(g.suchschluessel)) {
                verstoesse_.push_back(
                    {w, Regel::GruppenNummern, "Name 1..35, Suchschlüssel bis 20 Zeichen der Codepage 850"});
            }
        }
    }

    void lebensmittelPruefen(const Lebensmittel& l) {
        const auto& w = l.werte;
        const bool bls = blsSchluessel(l.index);
        if (!bls && !eigenerSchluessel(l.index, l.bereich))
            melden(l, Regel::Schluessel,
                   "Schlüssel \"" + l.index + "\" ist weder ein BLS-4.0-Code noch Z" +
                       format2(l.bereich) + " mit vier Ziffern");
        if (bls ? l.quelle != QUELLE_BLS
                : !l.quelle.starts_with(QUELLE_TYPISCH) || l.quelle.size() == std::string(QUELLE_TYPISCH).size())
            melden(l, Regel::Quelle,
                   "Quelle \"" + l.quelle + "\" statt \"" + (bls ? QUELLE_BLS : "typischer Wert: Grund") + "\"");
        if (l.retinol < 0 || l.retinol > w[N_VITA] + 1e-9)
            melden(l, Regel::VitaminA,
                   "Retinol " + zahlText(l.retinol) + " mg liegt nicht zwischen 0 und VITA " + zahlText(w[N_VITA]));
        if (l.name.empty() || zeichenAnzahl(l.name) > NAMEN_LAENGE || !passtInCp850(l.name)) {
            melden(l, Regel::Name, "Name muss 1..60 Zeichen der Codepage 850 haben");
        }
        if (!gibtGruppe(q_.gruppen, l.bereich, l.gruppe)) {
            melden(l, Regel::Gruppe,
                   "Gruppe " + std::to_string(l.gruppe) + " fehlt in Bereich " + std::to_string(l.bereich));
        }
        if (!einheiten_.contains(l.einheit))
            melden(l, Regel::Einheit, "Einheit \"" + l.einheit + "\" unbekannt");
        if (l.menge < 1 || l.menge > 9999 || l.menge != std::floor(l.menge)) {
            melden(l, Regel::Menge, "Menge " + zahlText(l.menge) + " ist nicht 1..9999 ganze Gramm");
        }
        if (l.menge < 0) melden(l, Regel::Negativ, "MENGE ist negativ");
        for (int n = 0; n < ANZAHL_NAEHRSTOFFE; ++n) {
            const auto& s = NAEHRSTOFFE[n];
            if (w[n] < 0) {
                melden(l, Regel::Negativ, std::string(s.feld) + " ist negativ");
            } else if (std::round(w[n] * s.divisor * 1000) / 1000 > groessterGespeicherterWert(s.divisor)) {
                melden(l, Regel::Feldgroesse,
                       std::string(s.feld) + " " + zahlText(w[n]) + " passt nicht ins Feld");
            }
        }
        // BLS values are checked against the extract instead: its carbohydrates count as monosaccharides
        // and its energy includes organic acids, which these two rules do not know.
        if (!bls) hauptnaehrstoffePruefen(l);
        // Compared against the exact quotient, so that 3.3 / 12 = 0.275 may round to 0.28 although the
        // binary quotient lies just below the half.
        const double be = w[N_KOHLE] / 12.0;
        const bool zweiStellen = std::fabs(w[N_BROTEIN] * 100 - std::round(w[N_BROTEIN] * 100)) < 1e-6;
        if (!zweiStellen || std::fabs(w[N_BROTEIN] - be) > 0.005 + 1e-9) {
            melden(l, Regel::Broteinheiten,
                   "BROTEIN " + zahlText(w[N_BROTEIN]) + " statt " + zahlText(std::round(be * 100) / 100) +
                       " (Kohlenhydrate / 12)");
        }
    }

    void hauptnaehrstoffePruefen(const Lebensmittel& l) {
        const auto& w = l.werte;
        const double erwartet =
            4 * w[N_PROTEIN] + 9 * w[N_FETT] + 4 * w[N_KOHLE] + 2 * w[N_BALLAST] + 7 * l.alkohol;
        const double abweichung = std::fabs(w[N_KALORIEN] - erwartet);
        if (abweichung > 15.0 && abweichung > 0.15 * erwartet) {
            melden(l, Regel::Energie,
                   "Energie " + zahlText(w[N_KALORIEN]) + " kcal statt etwa " +
                       zahlText(std::round(erwartet)) + " kcal aus den Hauptnährstoffen");
        }
        const double summe = w[N_WASSER] + w[N_PROTEIN] + w[N_FETT] + w[N_KOHLE] + w[N_BALLAST];
        if (summe > 105.0 + 1e-9) {
            melden(l, Regel::Summe,
                   "Wasser + Eiweiß + Fett + Kohlenhydrate + Ballaststoffe = " + zahlText(summe) +
                       " g (höchstens 105 g)");
        }
    }

    void gerichtPruefen(const Gericht& g) {
        if (g.name.empty() || zeichenAnzahl(g.name) > NAMEN_LAENGE || !passtInCp850(g.name) ||
            !passtInCp850(g.text)) {
            melden(g, Regel::Gericht, "Name 1..60 und Text in Zeichen der Codepage 850");
        }
        if (!gibtGruppe(q_.gerichtGruppen, KOMBINATION_BEREICH, g.gruppe)) {
            melden(g, Regel::Gruppe, "Gerichtgruppe " + std::to_string(g.gruppe) + " fehlt");
        }
        if (g.zutaten.empty() || g.zutaten.size() > MAX_ZUTATEN) {
            melden(g, Regel::Gericht, std::to_string(g.zutaten.size()) + " Zutaten statt 1..30");
        }
        for (const auto& z : g.zutaten) {
            if (!namen_.contains({z.bereich, z.name})) {
                melden(
                    g, Regel::Zutat,
                    "Zutat \"" + z.name + "\" (" + z.ort + ") fehlt im Bereich " + std::to_string(z.bereich));
            }
            if (z.anzahl < 1 || z.anzahl > 99 || z.gramm < 1 || z.gramm > 9999) {
                melden(g, Regel::Zutat,
                       "Zutat \"" + z.name + "\" (" + z.ort + "): Anzahl 1..99, Gramm 1..9999");
            }
        }
    }

    const Quellen& q_;
    std::set<std::string> einheiten_;
    std::map<std::pair<int, std::string>, const Lebensmittel*> namen_;
    std::vector<Verstoss> verstoesse_;
};

}  // namespace

std::size_t zeichenAnzahl(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::vector<Verstoss> pruefen(const Quellen& quellen) { return Pruefer(quellen).alle(); }

bool blsSchluessel(const std::string& schluessel) {
    // BLS 4.0 uses these twenty main-group letters and no others (A, I, J, L, O, Z stay free).
    static constexpr std::string_view BUCHSTABEN = "BCDEFGHKMNPQRSTUVWXY";
    if (schluessel.size() != 7 || BUCHSTABEN.find(schluessel[0]) == std::string_view::npos) return false;
    for (char c : schluessel.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'Z')) return false;
    }
    return true;
}

bool eigenerSchluessel(const std::string& schluessel, int bereich) {
    if (schluessel.size() != 7 || schluessel[0] != 'Z' || schluessel.substr(1, 2) != format2(bereich)) return false;
    for (char c : schluessel.substr(3)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string meldung(const Verstoss& v) { return v.wer + ": " + v.text; }

}  // namespace starterdaten
