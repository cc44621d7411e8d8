// Keyboard and mouse help that every child screen of the main window gets without code of its own:
// Alt+letter reaches the active screen's control with that access key before the menu bar's title
// with the same letter; list entries cut by their list's width show their whole text as tooltip
// (in every window of the program).
#pragma once

#include <QObject>
#include <QPointer>

class QMdiArea;
class QWidget;

namespace screens {

class Bedienhilfen : public QObject {
    Q_OBJECT
public:
    // Watches the application's events for the child windows of `flaeche`.
    explicit Bedienhilfen(QMdiArea* flaeche);
    ~Bedienhilfen() override;

    // The control of the active child window whose access key is Alt + `taste`, nullptr when none.
    // When several share it, the one after the focused one, and `mehrere` is set.
    QWidget* zugriffsziel(int taste, bool* mehrere = nullptr) const;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    QPointer<QMdiArea> flaeche_;
    QPointer<QWidget> ziel_;  // found at the shortcut override, acted on at the key press
    bool nurFokus_ = false;   // the key is shared: the target only takes the focus
};

}  // namespace screens
