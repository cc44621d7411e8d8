#include "screens/programm.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>

namespace screens {

QImage Programmbild(int groesse) {
    QImage bild(groesse, groesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(groesse / 64.0, groesse / 64.0);  // drawn on a 64 x 64 grid

    QLinearGradient gruen(0, 0, 0, 64);
    gruen.setColorAt(0, QColor(0x66, 0xbb, 0x6a));
    gruen.setColorAt(1, QColor(0x1b, 0x5e, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(gruen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);

    // A plate with an apple on it.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 36), 22, 22);
    p.setPen(QPen(QColor(0xc8, 0xe6, 0xc9), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 36), 16.5, 16.5);

    QPainterPath apfel;
    apfel.moveTo(32, 28);
    apfel.cubicTo(40, 22, 47, 30, 45, 38);
    apfel.cubicTo(43, 46, 37, 50, 32, 47);
    apfel.cubicTo(27, 50, 21, 46, 19, 38);
    apfel.cubicTo(17, 30, 24, 22, 32, 28);
    QLinearGradient rot(20, 26, 44, 48);
    rot.setColorAt(0, QColor(0xef, 0x53, 0x50));
    rot.setColorAt(1, QColor(0xb7, 0x1c, 0x1c));
    p.setPen(Qt::NoPen);
    p.setBrush(rot);
    p.drawPath(apfel);

    p.setPen(QPen(QColor(0x5d, 0x40, 0x37), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 28), QPointF(33.5, 21));
    QPainterPath blatt;
    blatt.moveTo(34, 23);
    blatt.cubicTo(37, 16, 44, 15, 46, 17);
    blatt.cubicTo(44, 22, 39, 25, 34, 23);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7c, 0xb3, 0x42));
    p.drawPath(blatt);
    return bild;
}

QIcon Programmsymbol() {
    QIcon symbol;
    for (int groesse : {16, 22, 24, 32, 48, 64, 128, 256})
        symbol.addPixmap(QPixmap::fromImage(Programmbild(groesse)));
    return symbol;
}

bool AnwendungEinrichten(QApplication& app) {
    QApplication::setWindowIcon(Programmsymbol());
    QGuiApplication::setDesktopFileName(QStringLiteral("vitanor"));
    // The program speaks German whatever the desktop's language: so do the toolkit's own dialogs.
    static QTranslator qt;
    if (!qt.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    app.installTranslator(&qt);
    return true;
}

}  // namespace screens
