// Helpers shared by the screen tests.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>
#include <QMdiSubWindow>
#include <QWidget>

#include "data/anmeldung.h"
#include "data/datendatei.h"
#include "data/katalog.h"
#include "data/tagebuch.h"
#include "platform/fakes.h"
#include "nutrition/tabellen.h"
#include "screens/befehle/befehle.h"
#include "screens/hauptfenster.h"
#include "screens/reorganisationsfenster.h"
#include "shell/start.h"
#include "shell/profil.h"
#include "shell/zustand.h"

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

// The main window wired as the program wires it at start (hooks of every layer, menu commands).
inline std::unique_ptr<screens::Hauptfenster> programmfenster() {
    shell::startHooks() = {};
    db::DatenHooksAnmelden();
    lib::Anmelden();
    auto fenster = std::make_unique<screens::Hauptfenster>();
    screens::ReorganisationsfensterAnmelden(fenster.get());
    shell::anmelden(*fenster);
    screens::befehleAnmelden(*fenster);
    return fenster;
}

// The build laid out its program directory with the shipped data.
inline bool stageMitDaten() {
    const char* stage = std::getenv("VITANOR_STAGE_DIR");
    return stage && std::filesystem::exists(std::filesystem::path(stage) / "BLSII" / "persdb.dbf");
}

// Karl's new data file in a copy of the build's program directory inside `dir`, made the current
// file; empty when creating it failed. Needs stageMitDaten().
inline std::string karlsDatendatei(const QTemporaryDir& dir) {
    const char* stage = std::getenv("VITANOR_STAGE_DIR");
    const std::filesystem::path wurzel = dir.path().toStdString();
    std::filesystem::copy(stage, wurzel, std::filesystem::copy_options::recursive);
    shell::setzeIniDatei((wurzel / "vitanor.ini").string());
    shell::global().Programmverzeichnis = wurzel.string();
    db::InitBLSKatalog();
    platform::FakeMaske maske("Personendaten");
    const std::string fod = (wurzel / "karl.fod").string();
    if (!db::NeueDatendatei(maske, fod, {"Karl", "Muster", "15.06.1980", "80", "180", "1", "1"})) return {};
    shell::global().Dateipfad = fod;
    return fod;
}

// The main window over Karl's new data file in a copy of the shipped data, with the settings a new
// installation holds; the child windows go first. Needs stageMitDaten().
struct KarlImFenster {
    platform::TestPlattform tp;
    QTemporaryDir dir;
    std::unique_ptr<screens::Hauptfenster> fenster;

    bool laden() {
        shell::globalZuruecksetzen();
        if (karlsDatendatei(dir).empty()) return false;
        shell::WriteProfileString("Datenbanken", "AktIndex", "0000000", shell::global().ini());
        fenster = programmfenster();
        if (!shell::DATEI_LADEN()) return false;
        fenster->show();
        return true;
    }
    ~KarlImFenster() {
        if (!fenster) return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(fenster->findChildren<QMdiSubWindow*>());
        fenster.reset();
        shell::globalZuruecksetzen();
    }
};

// A day of the current data file with two portions of 100 g cod at lunch, that weight and remark.
inline bool kabeljauTagSpeichern(const std::string& datum, const char* gewicht,
                                 const std::string& bemerkung = "") {
    db::Tagesliste liste;
    db::TagesEintrag e;
    e.Mahlzeit = "M";
    e.Name = "Kabeljaufilet, roh";
    e.Menge = 2;
    e.Einheit = 100;
    e.Bereich = 1;
    return liste.hinzufuegen(e) && db::SpeichererDaten(liste, datum, gewicht, bemerkung);
}

// The built table checker's exit status, -1 when it did not run to its end.
inline int pruefen(const QStringList& argumente, QString& ausgabe) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VITANOR_BINARY_DIR "/tools/vitanor-db/vitanor-db"), argumente);
    if (!p.waitForFinished(60000)) return -1;
    ausgabe = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Empty when the label shows its whole text in its room (wrapped when it wraps), else what is missing.
inline QString nichtGanzSichtbar(const QLabel* l) {
    const QRect platz = l->contentsRect();
    const int art = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect noetig = l->fontMetrics().boundingRect(platz, art, l->text());
    if (noetig.width() <= platz.width() && noetig.height() <= platz.height()) return {};
    return QStringLiteral("%1: %2x%3 in %4x%5")
        .arg(l->text())
        .arg(noetig.width())
        .arg(noetig.height())
        .arg(platz.width())
        .arg(platz.height());
}

// Selects the first row of `liste` that reads `text`; false when there is none.
inline bool zeileWaehlen(QListWidget* liste, const QString& text) {
    const auto treffer = liste->findItems(text, Qt::MatchExactly);
    if (treffer.isEmpty()) return false;
    liste->setCurrentItem(treffer.front());
    return true;
}

// Runs `ausloesen`, which opens a modal dialog, and handles that dialog with `imDialog`; a dialog still
// open after it is cancelled.
inline void mitDialog(const std::function<void()>& ausloesen, const std::function<void(QDialog&)>& imDialog) {
    bool gesehen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        gesehen = true;
        imDialog(*d);
        if (d->isVisible()) d->reject();
    });
    ausloesen();
    QVERIFY(gesehen);
}

// The same for the dialog that clicking `knopf` opens.
inline void mitDialog(QPushButton* knopf, const std::function<void(QDialog&)>& imDialog) {
    mitDialog([knopf] { knopf->click(); }, imDialog);
}

}  // namespace
