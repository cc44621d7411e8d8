// The template half of befehle::einmalOeffnen, for the menus that open plain screens.
#pragma once

#include <QMdiSubWindow>

#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"

namespace screens::befehle {

template <class Maske>
void einmalOeffnen(Hauptfenster& fenster, shell::Bildschirm b, QPoint position) {
    einmalOeffnen(fenster, b, [&fenster, position] {
        QMdiSubWindow* rahmen = unterfensterAnlegen(fenster.arbeitsflaeche(), new Maske);
        rahmen->move(position);
        rahmen->show();
        return rahmen;
    });
}

}  // namespace screens::befehle
