#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <optional>
#include <string>

#include "data/anmeldung.h"
#include "nutrition/tabellen.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/programm.h"
#include "screens/qt_plattform.h"
#include "screens/reorganisationsfenster.h"
#include "shell/profil.h"
#include "shell/start.h"
#include "shell/zustand.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vitanor"));
    screens::AnwendungEinrichten(app);

    QCommandLineParser optionen;
    optionen.setApplicationDescription(QStringLiteral("Vitanor – Ernährungstagebuch und -berater"));
    optionen.addHelpOption();
    QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Einstellungsdatei statt vitanor.ini"),
                           QStringLiteral("DATEI"));
    optionen.addOption(ini);
    optionen.process(app);
    if (optionen.isSet(ini)) shell::setzeIniDatei(optionen.value(ini).toStdString());
    shell::setzeInstallation(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" VITANOR_BIN_ZU_PROGRAMM))
            .toStdString());

    // The higher layers hand their start-up work down to the shell.
    db::DatenHooksAnmelden();
    lib::Anmelden();

    screens::QtPlattform plattform;
    screens::Hauptfenster fenster;
    plattform.setzeHauptfenster(&fenster);
    screens::ReorganisationsfensterAnmelden(&fenster);
    shell::anmelden(fenster);
    screens::befehleAnmelden(fenster);

    fenster.show();
    shell::MDIForm_Load(fenster);
    if (shell::global().beendet) return 1;
    return QApplication::exec();
}
