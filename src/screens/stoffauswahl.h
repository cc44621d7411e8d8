// The five group buttons and the nutrient list of the evaluation screens: a group button fills the
// list with its members in panel order and shows the group's title above it.
#pragma once

#include <QWidget>

#include "nutrition/inhaltsstoffe.h"
#include "screens/feldereignisse.h"

class QLabel;
class QListWidget;

namespace screens {

class Stoffauswahl : public QWidget {
    Q_OBJECT
public:
    // An empty `titel`: the list's title is the title of the group shown; else it stays `titel` (with
    // its access key to the list).
    Stoffauswahl(const QString& titel, QWidget* eltern);
    QListWidget* liste() const { return liste_; }
    void gruppeZeigen(lib::Gruppe gruppe);

signals:
    // A click on a nutrient, or Enter or Space on the current one.
    void gewaehlt(const QString& name);

private:
    QLabel* titel_;
    bool gruppenTitel_;
    QListWidget* liste_;
    // Last member: it goes first, so no rule runs while the widget is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
