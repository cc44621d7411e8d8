// Helpers shared by the screen tests.
#pragma once

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include "screens/hauptfenster.h"

namespace {

// The control of that object name below `w`; a missing control ends the test program, since every
// later step would only report the same.
template <class T>
T* kind(QWidget& w, const char* name) {
    T* k = w.findChild<T*>(QString::fromLatin1(name));
    if (!k) qFatal("control %s missing", name);
    return k;
}

// Child windows go before the main window, while their close handlers can still reach it.
struct UnterfensterZuerst {
    screens::Hauptfenster& fenster;
    ~UnterfensterZuerst() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(fenster.findChildren<QMdiSubWindow*>());
    }
};

}  // namespace
