// The main window: a multi-document frame whose child screens live in a QMdiArea. Its menu bar is
// built from the shell's menu table; the shell's menu model decides what is visible, enabled and
// checked, and this window only mirrors it.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <span>
#include <functional>
#include <map>
#include <string>

#include "shell/hauptfenster.h"
#include "shell/menue.h"

class QAction;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

namespace screens {

class Hauptfenster : public QMainWindow, public shell::Hauptfenster {
    Q_OBJECT
public:
    explicit Hauptfenster(QWidget* eltern = nullptr);
    ~Hauptfenster() override;
    QMdiArea* arbeitsflaeche() const { return mdi_; }

    // shell::Hauptfenster
    void setzeTitel(const std::string& titel) override;
    void setzePosition(int links, int oben) override;
    void menueAktiv(const std::string& name, bool aktiv) override;
    void menueSichtbar(const std::string& name, bool sichtbar) override;
    void menueHaken(const std::string& name, bool haken) override;
    void menueBeschriftung(const std::string& name, const std::string& text) override;
    void personendatenErstellen() override;
    void hintergrundZeigen() override;
    void erinnerungStarten() override;
    void beenden() override;

    // The action of a menu item by internal name (tests), nullptr when there is none.
    QAction* aktion(const std::string& name) const;
    // Registers the command of a menu item; items without a command stay disabled.
    void befehl(const std::string& name, std::function<void()> ausfuehren);
    void setzeHintergrundbild(const QString& datei);
    // Symbole anordnen: the icons of minimised child windows in a row along the bottom.
    void symboleAnordnen();

    // Child screens with an open flag: registered when shown; the flag is reset when they go.
    void screenAnmelden(shell::Bildschirm b, QMdiSubWindow* fenster);
    QMdiSubWindow* screen(shell::Bildschirm b) const;
    // Closes the listed screens that are open (each asks its own save question); false when one of
    // them stayed open (its save failed), so the caller must not go on as if it were closed.
    bool screensSchliessen(std::span<const shell::Bildschirm> welche);
    // Closes every child window without its save question (the current file is gone).
    void alleScreensVerwerfen();
    // Set while screens close without their save question; screens check it in their close handler.
    bool verwerfen() const { return verwerfen_; }

signals:
    void erinnerungFaellig();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void menueLeisteBauen();
    void fensterMenueFuellen();
    void aktualisiereAktiv(const std::string& name);

    QMdiArea* mdi_;
    std::map<std::string, QAction*> aktionen_;
    std::map<std::string, QMenu*> menues_;
    std::map<std::string, bool> modellAktiv_;
    std::map<std::string, std::function<void()>> befehle_;
    std::map<shell::Bildschirm, QPointer<QMdiSubWindow>> screens_;
    QPixmap hintergrund_;
    bool beendet_ = false;
    bool verwerfen_ = false;
};

}  // namespace screens
