// Writes the program's icon as PNG files for the desktop's icon theme: DIR/NxN/apps/vitanor.png.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "screens/programm.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: vitanor-symbol ZIELVERZEICHNIS\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int groesse : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString ordner = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(groesse);
        if (!QDir().mkpath(ordner) || !screens::Programmbild(groesse).save(ordner + QStringLiteral("/vitanor.png"))) {
            std::fprintf(stderr, "vitanor-symbol: %s nicht schreibbar\n", qPrintable(ordner));
            return 1;
        }
    }
    return 0;
}
