// What the commands that change foods, groups or personal databases tell the open screens. The command announces the
// area and the catalogue it changed; every open picker and list that shows that area follows by
// itself, so no command needs to know which screens are open.
#pragma once

#include <QObject>
#include <QString>
#include <string>

namespace screens {

class Datenstand : public QObject {
    Q_OBJECT
public:
    static Datenstand& instanz();

    // The foods of area `bereich` changed; `geloescht` names a food that went ("" for additions).
    // `persoenlich`: the person's current personal database, else the standard one (and the dishes).
    static void nahrungsmittel(int bereich, bool persoenlich, const std::string& geloescht = {});
    // The groups of area `bereich` changed (new, or deleted with their foods and renumbered);
    // `geloescht` names a group that went.
    static void gruppen(int bereich, bool persoenlich, const std::string& geloescht = {});
    // The person chose `name` as the current personal database.
    static void persoenlicheDatenbank(const std::string& name);
    // A personal database was added to the person's list (import).
    static void persoenlicheDatenbanken();

signals:
    void nahrungsmittelGeaendert(int bereich, bool persoenlich, const QString& geloescht);
    void gruppenGeaendert(int bereich, bool persoenlich, const QString& geloescht);
    void persoenlicheDatenbankGewechselt(const QString& name);
    void persoenlicheDatenbankenGeaendert();

private:
    Datenstand() = default;
};

}  // namespace screens
