// What the program sets up once for the whole application: its icon (drawn here, so the installed
// icon files and the windows show the same picture), the toolkit's German texts and the link to its
// desktop entry.
#pragma once

#include <QIcon>
#include <QImage>

class QApplication;

namespace screens {

// The program's picture at `groesse` x `groesse` pixels.
QImage Programmbild(int groesse);
// The picture at the sizes desktops ask for.
QIcon Programmsymbol();
// Icon, German standard dialogs and desktop entry name; false when the toolkit's German
// translations are not installed (its dialogs then stay English).
bool AnwendungEinrichten(QApplication& app);

}  // namespace screens
