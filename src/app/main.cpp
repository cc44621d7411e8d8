#include <QApplication>

#include "screens/hauptfenster.h"
#include "screens/qt_plattform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vitanor"));
    screens::QtPlattform plattform;
    screens::Hauptfenster fenster;
    plattform.setzeHauptfenster(&fenster);
    fenster.move(0, 0);
    fenster.show();
    return QApplication::exec();
}
