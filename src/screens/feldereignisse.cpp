#include "screens/feldereignisse.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "screens/masken.h"

namespace screens {

void Feldereignisse::an(QWidget* steuerelement, Regeln regeln) {
    if (!regeln_.count(steuerelement)) {
        steuerelement->installEventFilter(this);
        connect(steuerelement, &QObject::destroyed, this, [this](QObject* o) { regeln_.erase(o); });
    }
    regeln_[steuerelement] = std::move(regeln);
}

void Feldereignisse::still(const std::function<void()>& meldung) {
    const bool vorher = ruhe_;
    ruhe_ = true;
    try {
        meldung();
    } catch (...) {
        ruhe_ = vorher;
        throw;
    }
    ruhe_ = vorher;
}

QWidget* Feldereignisse::zurueck(QWidget* feld) {
    QWidget* ziel = QApplication::focusWidget();
    // The refused field's focus rule runs as usual; only leaving rests.
    zurueck_ = true;
    feld->setFocus();
    zurueck_ = false;
    if (!ziel || ziel == feld) return ziel;
    auto it = regeln_.find(ziel);
    if (it != regeln_.end() && it->second.uebergangen) it->second.uebergangen();
    return ziel;
}

bool Feldereignisse::eventFilter(QObject* objekt, QEvent* ereignis) {
    auto it = regeln_.find(objekt);
    if (it == regeln_.end()) return false;
    const Regeln& r = it->second;
    switch (ereignis->type()) {
        // Passing over a control is no input: hints show even while a check rests the rules.
        case QEvent::Enter:
            if (r.mausDarauf) r.mausDarauf();
            return false;
        case QEvent::Leave:
            if (r.mausWeg) r.mausWeg();
            return false;
        default:
            break;
    }
    if (ruhe_) return false;
    switch (ereignis->type()) {
        case QEvent::FocusIn:
            if (r.fokus) r.fokus();
            break;
        case QEvent::FocusOut:
            if (r.verlassen && !zurueck_ && (r.auchFensterwechsel || feldVerlassen(ereignis))) r.verlassen();
            break;
        case QEvent::KeyPress:
            if (r.taste) {
                int code = tastenCode(static_cast<QKeyEvent*>(ereignis));
                if (code == 0) break;
                r.taste(code);
                if (code == 0) return true;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace screens
