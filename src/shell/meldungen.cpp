#include "shell/meldungen.h"

#include "shell/fehler.h"
#include "shell/text.h"
#include "shell/zustand.h"

namespace shell {
namespace {

// clang-format off
constexpr Katalogeintrag FEHLER[] = {
    {1, "Persönliche Daten sind nicht vorhanden!"},
    {2, "Fehler beim Speichern der Bemerkung!"},
    {3, "Ein Eintrag konnte nicht gelesen werden!\nSoll dieser gelöscht werden ?"},
    {4, "Es wurde keine gültige Datei angegeben!"},
    {5, "Es kann keine persönliche Datenbank erstellt werden !"},
    {6, "Vitanor kann mit den ermittelten Durchschnittswerten nicht arbeiten.\n"
     "Bitte überprüfen Sie Ihre Eingaben oder schalten Sie die Kalorienautomatik aus!", Umbruch::CRLF},
    {7, "In der Datei 'VITANOR.INI' ist ein falscher Programmpfad eingetragen!"},
    {8, "Vitanor kann mit den Daten der Gewichtsentwicklung nicht arbeiten.\n"
     "Bitte überprüfen Sie Ihre Eingaben!", Umbruch::CRLF},
    {9, "Es ist nicht mehr genügend Speicher vorhanden, um die Maske anzuzeigen!"},
    {10, "Die maximale Anzahl von Nahrungsmitteln wurde erreicht !"},
    {11, "Datenbank nicht vorhanden !"},
    {12, "Nahrungsmittel wurde an mindestens einem Tag erfasst ! \nLöschen ist nicht möglich !"},
    {13, "Das Programm kann nur Daten für eine Person verwalten !\n"
     "\n"
     "Bei Gruppen bitte\n"
     "für jede Person eine eigene Datei anlegen."},
    {14, "Vitanor hat einen zu hohen Wert berechnet, bitte verringern Sie Ihre Vorgabemenge!"},
    {15, "Auf Ihrem Laufwerk ist nicht mehr genügend Platz um die Daten zu speichern.\n"
     "Wiederholen Sie den Vorgang nachdem Sie auf dem Laufwerk Platz für neue Daten geschaffen haben."},
    {16, "Gericht ist in Datei bereits vorhanden !"},
    {17, "Gericht ist in Kombination bereits vorhanden!"},
    {18, "Unbehebbarer Programmfehler! - Programm wird abgebrochen"},
    {19, "Dieses Datum kann vom Programm nicht verwaltet werden!"},
    {20, "Der Eintrag in die Datei 'VITANOR.INI' war nicht erfolgreich.\n"
     "Bitte überprüfen Sie, ob die Datei im Windows-Verzeichnis vorhanden ist."},
    {21, "Fehler beim Initialisieren der Maske!\nDie Maske Nahrungsmittel-Auswahl wird geschlossen."},
    {22, "Es ist ein unerwarteter Fehler aufgetreten.\n"
     "Der letzte Befehl konnte nicht korrekt ausgeführt werden!"},
    {23, "Fehler beim Neuzeichnen der Grafik!"},
    {24, "Fehler beim Lesen der Datei <{datei}>!"},
    {25, "Fehler in VITANOR.INI!\n{extra}\nDas Programm wird beendet."},
    {26, "Der Eintrag in die Datei {datei} war nicht erfolgreich.\nBitte überprüfen Sie die Datei."},
    {27, "Fehler beim Lesen eines Datenfeldes!"},
    {28, "Fehler beim Erstellen der Datenbanken!"},
    {29, "Fehler beim lesen eines Datensatzes!"},
    {31, "Fehler beim löschen des Nahrungsmittels!"},
    {32, "Fehler beim Erzeugen des Index-Schlüssels!\nSchlüssel bereits vorhanden!"},
    {34, "Fehler beim Öffnen der Indexdatei!"},
    {35, "Fehler beim Suchen!"},
    {36, "Fehler beim Laden der Maske <Nahrungsmittel-Auswahl>!"},
    {37, "Keine Import-Datei!"},
    {38, "Datei kann nicht geladen werden"},
    {39, "Schlüssel wurde nicht gefunden!"},
    {40, "Datenbankfehler!"},
    {41, "Fehler beim Laden des Bildes!"},
    {42, "Fehler beim Laden des Hintergrundbildes!"},
    {43, "Fehler beim Laden der Personendaten-Maske!\nProgramm wird abgebrochen."},
    {44, "Fehler beim Lesen der Kombinations-Text Datenbank!"},
    {45, "Fehler in der Kombinationsdatenbank!"},
    {46, "Es ist ein unerwarteter Fehler aufgetreten!\nDer Ausdruck kann nicht korrekt ausgeführt werden."},
    {47, "Fehler beim Lesen der Datei VITANOR.INI!\nDer letzte Befehl wurde nicht korrekt ausgeführt."},
    {48, "Fehler beim Öffnen der Datenbank!"},
    {49, "Der letzte Befehl konnte nicht korrekt ausgeführt werden!"},
    {50, "Speichern der Gruppe ist nicht möglich!"},
    {51, "Fehler beim berechnen der Werte!\nSpeichern der Daten war nicht korrekt möglich."},
    {52, "Fehler beim Erstellen der Grafik!"},
    {53, "Fehler beim Import eines Gerichts!\nDer Import wird abgebrochen."},
    {54, "Fehler beim schließen der Datenbank/Indexdatei!"},
    {55, "Fehler beim Reorganisieren der Datenbank!"},
    {56, "Fehler beim lesen der Gewichts-Datenbank!"},
    {57, "Fehler beim Ausdruck!\nDruck wurde nicht vollständig ausgeführt!"},
    {58, "Fehler beim Erstellen der Datenbanken!"},
    {59, "Fehler beim Lesen des Textes für Gericht!"},
    {60, "Datei kann nicht gelöscht werden!"},
    {61, "Name der Persönlichen Datenbank ist nicht bekannt!"},
    {62, "Fehler beim Lesen der Import-Datei!"},
    {63, "Fehler in der Funktion LogFile!\nLogfile-Eintrag kann unvollständig oder nicht vorhanden sein."},
    {64, "Name nicht vorhanden !"},
    {67, "Ein oder mehrere Felder wurden nicht korrekt eingegeben !"},
    {68, "Kalorienautomatik:\n"
     "Unbehebbarer Programmfehler in der Kalorienautomatik!\n"
     "Die Kalorienautomatik wird ausgeschaltet."},
    {69, "Der Auswertungszeitraum darf 1 Jahr nicht überschreiten!"},
};

constexpr Katalogeintrag FRAGEN[] = {
    {1, "{extra}\nDaten wurden geändert, wollen Sie speichern?"},
    {2, "Für den Inhaltsstoff \"{extra}\" ist ein Wert berechnet worden, der vom Programm nicht mehr "
     "verarbeitet werden kann.\n"
     "Der Wert wird nicht ausgegeben!", Umbruch::LFCR},
    {3, "Männchen oder Weibchen...?"},
    {4, "Ganz schön faul..!\nBitte entscheiden Sie sich wenigstens für eine leichte Tätigkeit."},
    {5, "Wollen Sie das Nahrungsmittel \n{extra} löschen?"},
    {6, "Ein neuer Nahrungsmittelname muß eingegeben werden!"},
    {7, "Ein Nahrungsmittel kann nicht mit der Vorgabemenge '0' gespeichert werden!"},
    {8, "Diese Gruppe kann nicht gelöscht werden"},
    {9, "Der Name der Gruppe darf nicht leer sein!"},
    {10, "Die Gruppe existiert bereists!"},
    {11, "Es wurde keine Zielgruppe ausgewählt!"},
    {12, "Es ist keine Gruppe ausgewählt!"},
    {13, "Nahrungsmittel wurde für den {datum} übernommen."},
    {14, "Einfügen ohne ausgewähltes Gericht ist nicht möglich!"},
    {15, "Im Gericht {extra} ist ein selbsterfasstes Nahrungsmittel\n"
     "vorhanden! Soll das Gericht trotzdem übernommen werden ?"},
    {16, "Das zu löschende Nahrungsmittel ist in einem Gericht\n"
     " in der Kombination noch vorhanden! Es kann nicht gelöscht werden !"},
    {17, "Für das Gericht <{extra}> ist ein Nahrungsmittel nicht vorhanden !\n"
     "Soll das Gericht trotzdem importiert werden ?"},
    {18, "Kombination enhält keine Nahrungsmittel!\nSpeichern abgebrochen!"},
    {19, "Datensatz konnte nicht gefunden werden!"},
    {20, "Originaleinträge der BLS-Datenbank können nicht gelöscht werden!"},
    {21, "Nahrungsmittel wurde nicht gefunden!"},
    {22, "Nahrungsmittelgruppe ist nicht leer, \n"
     "soll die Gruppe trotzdem gelöscht werden?\n"
     "(Alle Nahrungsmittel in dieser Gruppe werden\n"
     "dann gelöscht !)"},
    {23, "Originaleinträge der BLS-Datenbank können nicht gelöscht werden!"},
    {24, "Es können keine neuen Nahrungsmittel definiert werden !"},
    {25, "Das Nahrungsmittel ist bereits vorhanden!"},
    {26, "Ein Wert von {extra} kcal an einem Tag ist zwar Rekordverdächtig,\n"
     "kann aber von Vitanor nicht verarbeitet werden.\n"
     "Bitte überprüfen Sie Ihre Eingaben."},
    {27, "Der Name des Gerichts ist bereits vorhanden!"},
    {28, "Ohne Altersangabe lassen sich keine Solldaten errechnen!"},
    {29, "Vitanor hat an insgesamt {extra} Tagen keinen Eintrag gefunden.\n"
     "Wollen Sie den neu berechneten Kalorien-Sollwert trotzdem übernehmen ?", Umbruch::CRLF},
    {30, "Sie müssen erst eine Datei neu anlegen\num mit Vitanor weiterarbeiten zu können!"},
    {31, "Es können keine weiteren Nahrungsmittel eingefügt werden!"},
    {32, "Das Feld: {EXTRA} enthält einen nicht gültigen Wert,\nEs wird der alte Sollwert eingetragen."},
    {33, "Es ist keine Standardvorgabe gespeichert."},
    {34, "Es können keine weiteren Dateien mehr angelegt werden.\n"
     "Die maximale Anzahl von Dateien wurde erreicht."},
    {35, "Wollen Sie die Datei {extra} wirklich löschen?"},
    {36, "Das Nahrungsmittel [ {extra} ] wird zur Zeit\n"
     "in der Maske Planung genutzt.\n"
     "Löschen ist zur Zeit nicht möglich!"},
    {37, "Persönliche Datenbank ist bereits vorhanden!"},
    {38, "Eine persönliche Datenbank muß vorhanden sein!"},
    {39, "Die aktuelle persönliche Datenbank kann nicht \ngelöscht werden!"},
    {40, "Herausgeber:\n\nVitanor\nErnährungstagebuch und Ernährungsberatung für den Desktop"},
    {41, "Entwicklung:\n"
     "\n"
     "Das Vitanor-Entwicklerteam\n"
     "Hinweise und Fehlerberichte bitte über die Projektseite"},
    {42, "Kalorienautomatik:\n"
     "Für den relevanten Zeitraum liegen keine gespeicherten Daten vor.\n"
     "Die Kalorienautomatik wird ausgeschaltet!"},
    {43, "ehemals:\n"
     "BGA (Bundesgesundheitsamt)\n"
     "\n"
     "Nachfolgeorganisation:\n"
     "bgvv (Bundesinstitut für gesundheitlichen Verbraucherschutz und Veterinärmedizin)"},
};

// 1 and 42 to 45 empty the line.
constexpr Katalogeintrag STATUS[] = {
    {1, ""},
    {2, "Nahrungsmittelliste wird eingelesen..."},
    {3, "Sie können hier zu jedem Tag eine Bemerkung erfassen."},
    {4, "Nahrungsmittel werden eingelesen..."},
    {5, "Nahrungsmittel werden gespeichert..."},
    {6, "Geben Sie Ihr Gewicht ein."},
    {7, "Suche wurde wegen eines Fehler abgebrochen!"},
    {8, "Bitte geben Sie hier Ihren Suchbegriff ein."},
    {9, "Bitte wählen Sie den Nahrungmittelbereich aus."},
    {10, "Löschen des Inhaltsstoffes..."},
    {11, "Anzeigen der(s) aktuellen Werte(s) eines Nahrungsmittels."},
    {12, "Wählen Sie ein Feld aus dem Verknüpfungsfeld."},
    {13, "Kein Eintrag für diesen Tag vorhanden!"},
    {14, "Geben Sie hier bitte Ihr Gewicht ein."},
    {15, "Geben Sie hier bitte Ihr Geburtsdatum ein."},
    {16, "Geben Sie bitte Ihr richtiges Geburtsdatum ein!"},
    {17, "Datenbanken werden angelegt..."},
    {18, "Geben Sie hier bitte Ihre Größe ein."},
    {19, "Geben Sie hier bitte Ihren Vornamen ein."},
    {20, "Geben Sie hier bitte Ihren Nachnamen ein."},
    {21, "Nahrungsmittel werden gesucht..."},
    {22, "Wählen Sie die gewünschte Einheit."},
    {23, "Mineralstoffe"},
    {24, "Sonstige Inhaltstoffe"},
    {25, "Spurenelemente"},
    {26, "Geben Sie hier bitte die Menge des Inhaltstoffes ein."},
    {27, "Geben Sie hier bitte die Menge des Nahrungsmittels ein."},
    {28, "Fettlösliche Vitamine"},
    {29, "Wasserlösliche Vitamine"},
    {30, "Übernehmen Sie durch Doppel-Klick in die Nahrungsauswahl."},
    {31, "Wählen Sie für diese Grafik die anzuzeigenden Inhaltsstoffe selber aus."},
    {32, "Gericht <{extra}> wird importiert..."},
    {33, "Alle Nahrungsmittel werden aus der Gruppe gelöscht..."},
    {34, "Gruppe wird gelöscht..."},
    {35, "Nahrungsmittel wird gelöscht..."},
    {36, "Keine Einträge vorhanden."},
    {37, "Gefundene Einträge: {extra}"},
    {38, "Nahrungsmittel wird gesucht..."},
    {39, "Zum Suchbegriff wurde kein Nahrungsmittel gefunden!"},
    {40, "gefundene Nahrungsmittel: {extra}"},
    {41, "persönliche Datenbank: {extra}"},
    {42, ""},
    {43, ""},
    {44, ""},
    {45, ""},
    {46, "{extra} werden ausgedruckt..."},
};
// clang-format on
}  // namespace

std::span<const Katalogeintrag> katalog(Katalog k) {
    switch (k) {
        case Katalog::Fehler:
            return FEHLER;
        case Katalog::Frage:
            return FRAGEN;
        case Katalog::Status:
            return STATUS;
    }
    return {};
}

const Katalogeintrag* eintrag(Katalog k, int nummer) {
    for (const Katalogeintrag& e : katalog(k))
        if (e.nummer == nummer) return &e;
    return nullptr;
}

std::string_view umbruchZeichen(Umbruch u) {
    switch (u) {
        case Umbruch::CR:
            return "\r";
        case Umbruch::CRLF:
            return "\r\n";
        case Umbruch::LFCR:
            return "\n\r";
    }
    return "\r";
}

std::string Meldungstext(Katalog k, int nummer, const Einfuegungen& e, std::optional<Umbruch> umbruch) {
    const Katalogeintrag* eintrag_ = eintrag(k, nummer);
    if (!eintrag_) throw Laufzeitfehler(5, "Meldung " + std::to_string(nummer) + " fehlt im Katalog");
    const std::string_view zeilenende = umbruch ? umbruchZeichen(*umbruch) : "\n";
    const struct {
        std::string_view platzhalter;
        std::string wert;
    } slots[] = {{"{extra}", std::string(e.extra)},
                 {"{EXTRA}", grossbuchstaben(e.extra)},
                 {"{datei}", std::string(e.datei)},
                 {"{datum}", std::string(e.datum)}};
    // One pass over the template: inserted text is never scanned again.
    std::string out;
    std::string_view rest = eintrag_->text;
    while (!rest.empty()) {
        if (rest.front() == '\n') {
            out += zeilenende;
            rest.remove_prefix(1);
            continue;
        }
        bool ersetzt = false;
        for (const auto& s : slots)
            if (rest.starts_with(s.platzhalter)) {
                out += s.wert;
                rest.remove_prefix(s.platzhalter.size());
                ersetzt = true;
                break;
            }
        if (!ersetzt) {
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    return out;
}

int ShowErrorMessage(int flags, int nummer, std::string_view extra) {
    const std::string text =
        Meldungstext(Katalog::Fehler, nummer, {.extra = extra, .datei = global().Dateipfad});
    return platform::plattform().meldung->zeigen(text, std::string(PRODUKTTITEL), flags);
}

int AskMessage(int nummer, int flags, std::string_view extra, std::string_view datum) {
    const std::string text =
        Meldungstext(Katalog::Frage, nummer, {.extra = extra, .datei = global().Dateipfad, .datum = datum});
    return platform::plattform().meldung->zeigen(text, std::string(PRODUKTTITEL), flags);
}

void ShowStatusText(platform::Maske& maske, int nummer, std::string_view extra) {
    maske.statuszeile(Meldungstext(Katalog::Status, nummer, {.extra = extra}));
}

}  // namespace shell
