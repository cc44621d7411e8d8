#include "screens/hauptfenster.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include "screens/bedienhilfen.h"
#include "screens/masken.h"
#include "screens/programm.h"
#include "shell/befehle.h"
#include "shell/meldungen.h"
#include "shell/menue.h"
#include "shell/profil.h"
#include "shell/zustand.h"

namespace screens {

Hauptfenster::Hauptfenster(QWidget* eltern) : QMainWindow(eltern), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Vitanor"));
    // Child windows and dialogs take the main window's icon.
    setWindowIcon(Programmsymbol());
    setCentralWidget(mdi_);
    // A screen larger than a small main window is scrolled into view, not cut off.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new Bedienhilfen(mdi_);
    resize(1024, 720);
    menueLeisteBauen();
    // F10 opens the menu bar, as Alt alone does.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
        for (QAction* a : menuBar()->actions())
            if (a->isVisible() && a->isEnabled()) return menuBar()->setActiveAction(a);
    });
}

Hauptfenster::~Hauptfenster() {
    // Child windows go after this object's members: nothing may reach back into them, and the shell
    // must not mirror its menu into a window that is gone.
    for (auto& [b, w] : screens_)
        if (w) disconnect(w, nullptr, this, nullptr);
    auto& g = shell::global();
    if (g.fenster == this) {
        g.menue.verbinden(nullptr);
        g.fenster = nullptr;
    }
    delete mdi_;
    g.offen.alleZuruecksetzen();
}

void Hauptfenster::menueLeisteBauen() {
    for (const shell::MenuePunkt& p : shell::MENUEBAUM) {
        const std::string name(p.name);
        if (p.eltern.empty()) {
            QMenu* m = menuBar()->addMenu(q(std::string(p.beschriftung)));
            m->setObjectName(q(name));
            menues_[name] = m;
            aktionen_[name] = m->menuAction();
            continue;
        }
        QMenu* eltern = menues_.at(std::string(p.eltern));
        QAction* a = p.istTrenner() ? eltern->addSeparator() : eltern->addAction(q(std::string(p.beschriftung)));
        a->setObjectName(q(name));
        a->setCheckable(p.hakenPunkt);
        a->setChecked(p.haken);
        a->setVisible(p.sichtbar);
        modellAktiv_[name] = p.aktiv;
        aktionen_[name] = a;
        if (!p.istTrenner()) {
            connect(a, &QAction::triggered, this, [this, name] {
                auto it = befehle_.find(name);
                if (it != befehle_.end()) it->second();
            });
            aktualisiereAktiv(name);
        }
    }
    if (QMenu* fenster = menues_["mnu_fenster"]) {
        connect(fenster, &QMenu::aboutToShow, this, &Hauptfenster::fensterMenueFuellen);
    }
    befehl("mnu_sym_an", [this] { symboleAnordnen(); });
}

void Hauptfenster::fensterMenueFuellen() {
    QMenu* fenster = menues_["mnu_fenster"];
    for (QAction* a : fenster->actions())
        if (a->property("fensterliste").toBool()) fenster->removeAction(a), a->deleteLater();
    const auto liste = mdi_->subWindowList();
    if (liste.isEmpty()) return;
    QAction* t = fenster->addSeparator();
    t->setProperty("fensterliste", true);
    int n = 1;
    for (QMdiSubWindow* w : liste) {
        QAction* a = fenster->addAction(QStringLiteral("&%1 %2").arg(n++).arg(w->windowTitle()));
        a->setProperty("fensterliste", true);
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] {
            w->showNormal();
            mdi_->setActiveSubWindow(w);
        });
    }
}

QAction* Hauptfenster::aktion(const std::string& name) const {
    auto it = aktionen_.find(name);
    return it == aktionen_.end() ? nullptr : it->second;
}

void Hauptfenster::befehl(const std::string& name, std::function<void()> ausfuehren) {
    befehle_[name] = std::move(ausfuehren);
    aktualisiereAktiv(name);
}

void Hauptfenster::aktualisiereAktiv(const std::string& name) {
    QAction* a = aktion(name);
    if (!a || menues_.count(name)) return;
    const bool modell = modellAktiv_.count(name) ? modellAktiv_[name] : true;
    a->setEnabled(modell && befehle_.count(name) > 0);
}

void Hauptfenster::setzeTitel(const std::string& titel) { setWindowTitle(q(titel)); }

void Hauptfenster::setzePosition(int links, int oben) {
    // Shown, the window manager has placed the frame before Qt learns where: a move to the position
    // Qt still assumes (0, 0) would be skipped, so the frame is placed through the window itself.
    if (QWindow* w = windowHandle(); w && isVisible())
        w->setFramePosition(QPoint(links, oben));
    else
        move(links, oben);
}

void Hauptfenster::menueAktiv(const std::string& name, bool aktiv) {
    modellAktiv_[name] = aktiv;
    if (menues_.count(name)) {
        menues_[name]->menuAction()->setEnabled(aktiv);
        return;
    }
    aktualisiereAktiv(name);
}

void Hauptfenster::menueSichtbar(const std::string& name, bool sichtbar) {
    if (QAction* a = aktion(name)) a->setVisible(sichtbar);
}

void Hauptfenster::menueHaken(const std::string& name, bool haken) {
    if (QAction* a = aktion(name)) a->setChecked(haken);
}

void Hauptfenster::menueBeschriftung(const std::string& name, const std::string& text) {
    if (QAction* a = aktion(name)) a->setText(q(text));
}

void Hauptfenster::personendatenErstellen() {
    auto it = befehle_.find("personendaten_erstellen");
    if (it != befehle_.end()) it->second();
}

void Hauptfenster::hintergrundZeigen() {
    const std::optional<std::string> datei = shell::Hintergrundbild();
    if (!datei) {
        setzeHintergrundbild({});
        return;
    }
    QPixmap bild(q(*datei));
    if (bild.isNull()) {
        setzeHintergrundbild({});
        shell::ShowErrorMessage(platform::MB_AUSRUF, 42);
        return;
    }
    hintergrund_ = bild;
    resizeEvent(nullptr);
}

bool Hauptfenster::screensSchliessen(std::span<const shell::Bildschirm> welche) {
    bool alle = true;
    for (shell::Bildschirm b : welche) {
        auto it = screens_.find(b);
        if (it != screens_.end() && it->second && !it->second->close()) alle = false;
    }
    return alle;
}

void Hauptfenster::alleScreensVerwerfen() {
    verwerfen_ = true;
    for (QMdiSubWindow* w : mdi_->subWindowList()) w->close();
    verwerfen_ = false;
    shell::global().offen.alleZuruecksetzen();
}

void Hauptfenster::screenAnmelden(shell::Bildschirm b, QMdiSubWindow* fenster) {
    screens_[b] = fenster;
    connect(fenster, &QObject::destroyed, this, [this, b] {
        screens_.erase(b);
        shell::global().offen.geschlossen(b);
    });
}

QMdiSubWindow* Hauptfenster::screen(shell::Bildschirm b) const {
    auto it = screens_.find(b);
    return it == screens_.end() ? nullptr : it->second.data();
}

void Hauptfenster::erinnerungStarten() {
    QTimer::singleShot(1, this, [this] { emit erinnerungFaellig(); });
}

void Hauptfenster::beenden() {
    beendet_ = true;
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

void Hauptfenster::setzeHintergrundbild(const QString& datei) {
    hintergrund_ = datei.isEmpty() ? QPixmap() : QPixmap(datei);
    resizeEvent(nullptr);
}

void Hauptfenster::symboleAnordnen() {
    // Minimised screens line up along the bottom edge, left to right, wrapping upwards.
    const QSize flaeche = mdi_->viewport()->size();
    int x = 0;
    int y = flaeche.height();
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized()) continue;
        const QSize gross = w->size();
        if (x > 0 && x + gross.width() > flaeche.width()) {
            x = 0;
            y -= gross.height();
        }
        w->move(x, y - gross.height());
        x += gross.width();
    }
}

void Hauptfenster::resizeEvent(QResizeEvent* e) {
    if (e) QMainWindow::resizeEvent(e);
    if (e) symboleAnordnen();
    if (hintergrund_.isNull()) {
        mdi_->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    mdi_->setBackground(QBrush(hintergrund_.scaled(mdi_->viewport()->size(), Qt::KeepAspectRatioByExpanding,
                                                   Qt::SmoothTransformation)));
}

void Hauptfenster::closeEvent(QCloseEvent* e) {
    auto it = befehle_.find("mnu_beenden");
    if (!beendet_ && it != befehle_.end()) {
        e->ignore();
        it->second();   // asks the screens' save questions, then ends the program
        return;
    }
    QMainWindow::closeEvent(e);
}

}  // namespace screens
