#include "screens/reorganisationsfenster.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "data/reorganisation.h"

namespace screens {

namespace {

constexpr const char* TEXT = "Die Datenbank wird reorganisiert. Bitte warten ...";

}  // namespace

void ReorganisationsfensterAnmelden(QWidget* hauptfenster) {
    QPointer<QWidget> eltern(hauptfenster);
    auto fenster = std::make_shared<QPointer<QWidget>>();
    db::ReorgWartefenster().zeigen = [eltern, fenster] {
        if (!*fenster) {
            auto* w = new QWidget(eltern, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
            w->setObjectName(QStringLiteral("frm_reorg"));
            w->setAttribute(Qt::WA_ShowWithoutActivating);
            w->setWindowTitle(QStringLiteral("Reorganisation"));
            auto* zeile = new QHBoxLayout(w);
            zeile->setContentsMargins(32, 24, 32, 24);
            zeile->addWidget(new QLabel(QString::fromUtf8(TEXT), w));
            *fenster = w;
        }
        QWidget* w = *fenster;
        w->adjustSize();
        if (eltern) w->move(eltern->frameGeometry().center() - w->rect().center());
        w->show();
        w->raise();
        // The compaction runs on this thread: paint the window before it starts.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    db::ReorgWartefenster().schliessen = [fenster] {
        if (*fenster) (*fenster)->hide();
    };
    QObject::connect(hauptfenster, &QObject::destroyed, [] { db::ReorgWartefenster() = {}; });
}

}  // namespace screens
