// The template half of befehle::einmalOeffnen, for the menus that open plain screens.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/masken.h"

namespace screens::befehle {

template <class Maske>
void einmalOeffnen(Hauptfenster& fenster, shell::Bildschirm b, QPoint position) {
    einmalOeffnen(fenster, b, [&fenster, position] {
        QMdiSubWindow* rahmen = unterfensterAnlegen(fenster.arbeitsflaeche(), new Maske);
        rahmen->show();
        // A screen wider or taller than what is left beside its place moves towards the top left
        // corner rather than hiding its right or lower part.
        const QSize frei = fenster.arbeitsflaeche()->viewport()->size();
        rahmen->move(std::min(position.x(), std::max(0, frei.width() - rahmen->width())),
                     std::min(position.y(), std::max(0, frei.height() - rahmen->height())));
        return rahmen;
    });
}

}  // namespace screens::befehle
