#include "screens/bedienhilfen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolTip>

namespace screens {
namespace {

bool hatZugriffstaste(const QString& text, int taste) {
    return !text.isEmpty() && QKeySequence::mnemonic(text) == QKeySequence(Qt::ALT | Qt::Key(taste));
}

// Where a control with that access key leads: the control itself, a label's buddy, a frame's first
// control that takes the focus.
QWidget* ziel(QWidget* w, int taste) {
    if (auto* k = qobject_cast<QAbstractButton*>(w)) return hatZugriffstaste(k->text(), taste) ? k : nullptr;
    if (auto* l = qobject_cast<QLabel*>(w)) return hatZugriffstaste(l->text(), taste) ? l->buddy() : nullptr;
    if (auto* g = qobject_cast<QGroupBox*>(w); g && hatZugriffstaste(g->title(), taste)) {
        for (QWidget* k : g->findChildren<QWidget*>())
            if (k->isVisibleTo(g) && k->isEnabled() && k->focusPolicy() & Qt::TabFocus) return k;
    }
    return nullptr;
}

bool nurAlt(const QKeyEvent* k) {
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && k->key() >= Qt::Key_0 &&
           k->key() <= Qt::Key_Z;
}

void betaetigen(QWidget* w, bool nurFokus) {
    w->setFocus(Qt::ShortcutFocusReason);
    if (auto* k = qobject_cast<QAbstractButton*>(w); k && !nurFokus) k->animateClick();
}

// A list entry's whole text when its list cuts it and the entry brings no tooltip of its own.
bool abgeschnittenZeigen(QAbstractItemView* liste, QHelpEvent* hilfe) {
    const QModelIndex index = liste->indexAt(hilfe->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect platz = liste->visualRect(index) & liste->viewport()->rect();
    QStyleOptionViewItem option;
    option.initFrom(liste);
    const int breite = liste->itemDelegateForIndex(index)->sizeHint(option, index).width();
    if (text.isEmpty() || breite <= platz.width()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(hilfe->globalPos(), text, liste->viewport(), platz);
    return true;
}

}  // namespace

Bedienhilfen::Bedienhilfen(QMdiArea* flaeche) : QObject(flaeche), flaeche_(flaeche) {
    qApp->installEventFilter(this);
}

Bedienhilfen::~Bedienhilfen() { qApp->removeEventFilter(this); }

QWidget* Bedienhilfen::zugriffsziel(int taste, bool* mehrere) const {
    if (mehrere) *mehrere = false;
    if (!flaeche_ || QApplication::activePopupWidget() || QApplication::activeModalWidget()) return nullptr;
    QMdiSubWindow* fenster = flaeche_->activeSubWindow();
    if (!fenster || !fenster->widget() || fenster->isMinimized()) return nullptr;
    QList<QWidget*> ziele;
    for (QWidget* w : fenster->widget()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(fenster) || !w->isEnabled()) continue;
        if (QWidget* z = ziel(w, taste); z && z->isVisibleTo(fenster) && z->isEnabled() && !ziele.contains(z))
            ziele << z;
    }
    if (ziele.isEmpty()) return nullptr;
    if (mehrere) *mehrere = ziele.size() > 1;
    // Controls that share a letter take the focus in turn, as the platform does; none is pressed.
    const qsizetype jetzt = ziele.indexOf(QApplication::focusWidget());
    return ziele[(jetzt + 1) % ziele.size()];
}

bool Bedienhilfen::eventFilter(QObject* objekt, QEvent* ereignis) {
    switch (ereignis->type()) {
        case QEvent::ShortcutOverride: {
            auto* k = static_cast<QKeyEvent*>(ereignis);
            // Only keys meant for the main window: a screen's own dialog keeps its access keys.
            auto* w = qobject_cast<QWidget*>(objekt);
            if (!nurAlt(k) || !w || !flaeche_ || w->window() != flaeche_->window()) break;
            ziel_ = zugriffsziel(k->key(), &nurFokus_);
            if (!ziel_) break;
            k->accept();  // no shortcut: the key comes as a key press, taken below
            return true;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ereignis);
            if (!ziel_ || !nurAlt(k)) break;
            QPointer<QWidget> z = ziel_;
            ziel_ = nullptr;
            if (z) betaetigen(z, nurFokus_);
            return true;
        }
        case QEvent::ToolTip: {
            auto* viewport = qobject_cast<QWidget*>(objekt);
            auto* liste = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
            if (liste && liste->viewport() == viewport)
                return abgeschnittenZeigen(liste, static_cast<QHelpEvent*>(ereignis));
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace screens
