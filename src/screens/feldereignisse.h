// The one dispatch of control events for every screen: a screen names, per control, what runs when it
// gets the focus, when the user leaves it inside the screen, on a key and when the mouse passes over.
// While a field check shows its message, or a refused field takes the focus back, the rules rest, so
// one refusal never sets off another. A screen holds it as its last member, so that it is gone before
// the screen's controls are taken apart.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QWidget;

namespace screens {

class Feldereignisse : public QObject {
    Q_OBJECT

public:
    struct Regeln {
        std::function<void()> fokus{};        // GotFocus
        std::function<void()> verlassen{};    // LostFocus: the user went to another control of the screen
        std::function<void(int&)> taste{};    // KeyPress with the code of tastenCode; set it to 0 to drop the key
        std::function<void()> mausDarauf{};   // the mouse entered the control (status hints)
        std::function<void()> mausWeg{};
        // The user was going to this control when a refused field took the focus back; its leave rule
        // does not run, so it restores what its focus rule changed.
        std::function<void()> uebergangen{};
        // Leaving also counts when the focus goes to another window or a message box.
        bool auchFensterwechsel = false;
    };

    explicit Feldereignisse(QObject* eltern) : QObject(eltern) {}

    // Installs the dispatch on `steuerelement` with its rules; a second call replaces them.
    void an(QWidget* steuerelement, Regeln regeln);
    // Runs `meldung` (a field check showing its message) with the rules resting.
    void still(const std::function<void()>& meldung);
    // The field that refused its value gets the focus back; the control the user was going to is not
    // left by him, so its leave rule does not run. Returns that control (or nullptr).
    QWidget* zurueck(QWidget* feld);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    std::map<QObject*, Regeln> regeln_;
    bool ruhe_ = false;
    bool zurueck_ = false;
};

}  // namespace screens
