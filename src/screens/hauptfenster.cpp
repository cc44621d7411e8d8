#include "screens/hauptfenster.h"

#include <QMdiArea>

namespace screens {

Hauptfenster::Hauptfenster(QWidget* eltern) : QMainWindow(eltern), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Vitanor"));
    setCentralWidget(mdi_);
    resize(1024, 720);
}

}  // namespace screens
