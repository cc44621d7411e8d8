#include "shell/menue.h"

#include <stdexcept>

#include "platform/plattform.h"
#include "shell/meldungen.h"
#include "shell/text.h"

namespace shell {
namespace {

constexpr unsigned F = NUR_FORTGESCHRITTEN;
constexpr unsigned D = MIT_DATEI;
constexpr unsigned E = NICHT_BEIM_ERSTEN_START;

// clang-format off
constexpr MenuePunkt BAUM[] = {
    {"&Datei", "mnu_datei", "", true, true, false, false, E},
    {"&Neu", "mnu_neu", "mnu_datei"},
    {"Ö&ffnen...", "mnu_oeffnen", "mnu_datei"},
    {"L&öschen...", "mnu_loesch", "mnu_datei"},
    {"-", "trenner_datei_1", "mnu_datei", true, true, false, false, F | D},
    {"Import &Kombination...", "mnu_imp", "mnu_datei", true, true, false, false, F | D},
    {"Import &persönliche Datenbank...", "mnu_imp_pers", "mnu_datei", true, true, false, false, F | D},
    {"E&xport persönliche Datenbank...", "mnu_exp_pers", "mnu_datei", true, true, false, false, F | D},
    {"Import B&LS 4.0...", "mnu_imp_bls", "mnu_datei", true, true, false, false, F | D},
    {"-", "trenner_datei_4", "mnu_datei", true, true, false, false, D},
    {"Export &Tagebuch (CSV)...", "mnu_exp_tagebuch", "mnu_datei", true, true, false, false, D},
    {"Daten&sicherung...", "mnu_sicherung", "mnu_datei", true, true, false, false, D},
    {"Datensicherung e&inspielen...", "mnu_sicherung_ein", "mnu_datei", true, true, false, false, D},
    {"-", "trenner_datei_2", "mnu_datei", true, true, false, false, D},
    {"Drucker&einrichtung...", "mnu_druck_ein", "mnu_datei", true, true, false, false, D},
    {"-", "trenner_datei_3", "mnu_datei", true, true, false, false, D},
    {"&Beenden", "mnu_beenden", "mnu_datei"},

    {"&Bearbeiten", "mnu_bearbeiten", "", true, true, false, false, D | E},
    {"&Kopieren", "mnu_kop", "mnu_bearbeiten", true, false, false, false, F},
    {"&Einfügen", "mnu_einfueg", "mnu_bearbeiten", true, false, false, false, F},
    {"-", "trenner_bearbeiten_1", "mnu_bearbeiten", true, true, false, false, F},
    {"&Suchen...", "mnu_such", "mnu_bearbeiten"},

    {"&Masken", "mnu_mask", "", true, true, false, false, D | E},
    {"&Nahrungsmittelauswahl...", "mnu_nahrung_erfassen", "mnu_mask"},
    {"&Planung...", "mnu_plan", "mnu_mask", true, true, false, false, F},
    {"Personen&daten...", "mnu_personen", "mnu_mask"},
    {"Per&sönliche Datenbank...", "mnu_persdb", "mnu_mask", true, true, false, false, F},
    {"-", "trenner_masken_1", "mnu_mask", true, true, false, false, F},
    {"Nahrungsmittel&kombinationen...", "mnu_nahrung_komb", "mnu_mask", true, true, false, false, F},
    {"&Inhaltsstoffe...", "mnu_Inhalt", "mnu_mask", true, true, false, false, F},
    {"Nahrungsmittel&erfassung...", "mnu_erfass", "mnu_mask", true, true, false, false, F},
    {"-", "trenner_masken_2", "mnu_mask", true, true, false, false, F},
    {"&Bemerkungen... ", "mnu_bemerk", "mnu_mask"},

    {"&Auswertung", "mnu_auswert", "", true, true, false, false, D | E},
    {"&Tag", "mnu_tag", "mnu_auswert"},
    {"-", "trenner_auswertung_1", "mnu_auswert"},
    {"&Woche", "mnu_woche", "mnu_auswert"},
    {"&Monat", "mnu_monat", "mnu_auswert"},
    {"&Benutzerdefiniert", "mnu_benutz", "mnu_auswert"},
    {"-", "trenner_auswertung_2", "mnu_auswert", true, true, false, false, F},
    {"&Verteilung Inhaltsstoff", "mnu_verteil", "mnu_auswert", true, true, false, false, F},

    {"&Optionen", "mnu_option", "", true, true, false, false, D | E},
    {"Zeitraum &Gewicht...", "mnu_gewicht", "mnu_option"},
    {"&Auswertungszeitraum...", "mnu_auswert_zeit", "mnu_option"},
    {"Auswertung &Standardlegende...", "mnu_stdleg", "mnu_option", true, true, false, false, F},
    {"-", "trenner_optionen_1", "mnu_option"},
    {"&Kalorienautomatik", "mnu_kal", "mnu_option", true, true, false, true, F},
    {"Sollwerte &benutzerdefiniert...", "mnu_soll", "mnu_option"},
    {"-", "trenner_optionen_2", "mnu_option"},
    {"DB automatisch &reorganisieren", "mnu_reorg", "mnu_option", true, true, false, true, F},
    {"K&ombination...", "mnu_komb", "mnu_option", true, true, false, false, F},
    {"Auswahl &persönliche Datenbank...", "mnu_persdb_select", "mnu_option", true, true, false, false, F},
    {"&BLS II - Datenbank", "mnu_stddb", "mnu_option", true, true, true, true, F},
    {"-", "trenner_optionen_3", "mnu_option", true, true, false, false, F},
    {"S&ound", "mnu_snd", "mnu_option", false, false, false, true},
    {"Modus: &Fortgeschritten", "mnu_Modus", "mnu_option"},

    {"&Fenster", "mnu_fenster", "", true, true, false, false, D | E},
    {"&Symbole anordnen", "mnu_sym_an", "mnu_fenster"},

    {"&Hilfe", "mnu_hilfe", ""},
    {"&Lexikon", "mnu_lexikon", "mnu_hilfe"},
    {"&Index", "mnu_index", "mnu_hilfe"},
    {"-", "trenner_hilfe_1", "mnu_hilfe"},
    {"&Hilfe benutzen", "mnu_hilfe_benutz", "mnu_hilfe"},
    {"-", "trenner_hilfe_2", "mnu_hilfe"},
    {"I&nfo", "mnu_info", "mnu_hilfe"},
    {"&Beenden", "mnu_beend2", "mnu_hilfe", true, true, false, false, NUR_BEIM_ERSTEN_START},
};
// clang-format on

}  // namespace

const std::span<const MenuePunkt> MENUEBAUM{BAUM};

MenueModell::MenueModell() {
    eigen_.reserve(MENUEBAUM.size());
    for (const MenuePunkt& p : MENUEBAUM)
        eigen_.push_back({p.sichtbar, p.aktiv, p.haken, std::string(p.beschriftung)});
}

std::size_t MenueModell::index(std::string_view name) const {
    for (std::size_t i = 0; i < MENUEBAUM.size(); ++i)
        if (MENUEBAUM[i].name == name) return i;
    throw std::invalid_argument("unbekannter Menüpunkt: " + std::string(name));
}

MenueModell::Zustand MenueModell::wirksam(std::size_t i) const {
    Zustand z = eigen_[i];
    const unsigned r = MENUEBAUM[i].regeln;
    if ((r & NUR_FORTGESCHRITTEN) && modus_ == Modus::Anfaenger) z.sichtbar = false;
    if ((r & MIT_DATEI) && ohneDatei_) z.sichtbar = false;
    if ((r & NICHT_BEIM_ERSTEN_START) && ersterStart_) z.sichtbar = false;
    if ((r & NUR_BEIM_ERSTEN_START) && !ersterStart_) z.sichtbar = false;
    return z;
}

void MenueModell::verbinden(Hauptfenster* fenster) {
    fenster_ = fenster;
    gemeldet_.clear();
    melden();
}

void MenueModell::melden() {
    if (!fenster_) return;
    const bool alles = gemeldet_.empty();
    if (alles) gemeldet_.resize(eigen_.size());
    for (std::size_t i = 0; i < eigen_.size(); ++i) {
        const Zustand z = wirksam(i);
        Zustand& alt = gemeldet_[i];
        const std::string name(MENUEBAUM[i].name);
        if (alles || z.sichtbar != alt.sichtbar) fenster_->menueSichtbar(name, z.sichtbar);
        if (alles || z.aktiv != alt.aktiv) fenster_->menueAktiv(name, z.aktiv);
        if (alles || z.haken != alt.haken) fenster_->menueHaken(name, z.haken);
        if (alles || z.beschriftung != alt.beschriftung) fenster_->menueBeschriftung(name, z.beschriftung);
        alt = z;
    }
}

bool MenueModell::sichtbar(std::string_view name) const { return wirksam(index(name)).sichtbar; }
bool MenueModell::aktiv(std::string_view name) const { return eigen_[index(name)].aktiv; }
bool MenueModell::haken(std::string_view name) const { return eigen_[index(name)].haken; }
const std::string& MenueModell::beschriftung(std::string_view name) const {
    return eigen_[index(name)].beschriftung;
}

void MenueModell::setzeSichtbar(std::string_view name, bool wert) {
    eigen_[index(name)].sichtbar = wert;
    melden();
}
void MenueModell::setzeAktiv(std::string_view name, bool wert) {
    eigen_[index(name)].aktiv = wert;
    melden();
}
void MenueModell::setzeHaken(std::string_view name, bool wert) {
    eigen_[index(name)].haken = wert;
    melden();
}
void MenueModell::setzeBeschriftung(std::string_view name, std::string_view text) {
    eigen_[index(name)].beschriftung = text;
    melden();
}

void MenueModell::setzeModus(Modus modus) {
    modus_ = modus;
    setzeBeschriftung("mnu_Modus", modus == Modus::Anfaenger ? MODUS_ANFAENGER : MODUS_FORTGESCHRITTEN);
}

void MenueModell::setzeNahrungsquelle(Nahrungsquelle quelle, bool ausBefehl) {
    setzeBeschriftung("mnu_stddb", quelle == Nahrungsquelle::Standard ? QUELLE_STANDARD
                                   : ausBefehl                        ? QUELLE_PERSOENLICH_BEFEHL
                                                                      : QUELLE_PERSOENLICH_GELADEN);
}

void MenueModell::setzeErsterStart(bool an) {
    ersterStart_ = an;
    melden();
}

void MenueModell::setzeOhneDatei(bool an) {
    ohneDatei_ = an;
    melden();
}

// ---------------------------------------------------------------------------------------------

const std::array<std::string_view, ANZAHL_BILDSCHIRME> BILDSCHIRM_NAMEN = {
    "Nahrungsmittelauswahl",
    "Planung",
    "Personendaten",
    "Nahrungsmittelkombinationen",
    "Bemerkungen",
    "Nahrungsmittelsuche",
    "Auswertung",
    "Tagesauswertung",
    "Abfrage der Inhaltsstoffe",
    "Verteilung von Inhaltsstoffen",
    "Nahrungsmittelerfassung",
    "Persönliche Datenbank",
};

const std::array<Bildschirm, 9> BEI_DATEIWECHSEL_SCHLIESSEN = {
    Bildschirm::Personendaten,
    Bildschirm::Nahrungsmittelauswahl,
    Bildschirm::Nahrungsmittelkombinationen,
    Bildschirm::Bemerkungen,
    Bildschirm::Planung,
    Bildschirm::Auswertung,
    Bildschirm::Tagesauswertung,
    Bildschirm::VerteilungInhaltsstoffe,
    Bildschirm::PersoenlicheDatenbank,
};

const std::array<Bildschirm, 5> BEI_BEENDEN_SCHLIESSEN = {
    Bildschirm::Nahrungsmittelauswahl,
    Bildschirm::Personendaten,
    Bildschirm::Nahrungsmittelkombinationen,
    Bildschirm::Nahrungsmittelerfassung,
    Bildschirm::Bemerkungen,
};

Oeffnung ScreenOpenFlags::oeffnen(Bildschirm b) {
    if (offen(b)) return Oeffnung::Wiederherstellen;
    platform::plattform().zeiger->sanduhr();
    (*this)[b] = 1;
    return Oeffnung::Anzeigen;
}

// ---------------------------------------------------------------------------------------------

void Kopierpuffer::kopieren(const std::vector<Eintrag>& tabelle, const std::vector<Auswahlzeile>& auswahl,
                            bool allesAnzeigen) {
    eintraege_.clear();
    for (const Auswahlzeile& zeile : auswahl) {
        const Eintrag* quelle = nullptr;
        if (allesAnzeigen) {
            if (zeile.position >= 0 && static_cast<std::size_t>(zeile.position) < tabelle.size())
                quelle = &tabelle[static_cast<std::size_t>(zeile.position)];
        } else {
            for (const Eintrag& e : tabelle)
                if (trimmen(e.Name) == trimmen(zeile.text)) {
                    quelle = &e;
                    break;
                }
        }
        if (!quelle) continue;
        eintraege_.push_back(*quelle);
        eintraege_.back().SatzNr = 0;
    }
    gefuellt_ = true;
}

int Kopierpuffer::einfuegen(std::vector<Eintrag>& ziel, int& anzahl, int kapazitaet,
                            std::string_view mahlzeit) const {
    int eingefuegt = 0;
    for (const Eintrag& e : eintraege_) {
        if (anzahl + 1 > kapazitaet) {
            anzahl = kapazitaet;
            AskMessage(31, platform::MB_AUSRUF);
            break;
        }
        ++anzahl;
        ziel.push_back(e);
        if (!mahlzeit.empty()) ziel.back().Mahlzeit = std::string(ersteZeichen(mahlzeit, 1));
        ++eingefuegt;
    }
    return eingefuegt;
}

}  // namespace shell
