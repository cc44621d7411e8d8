// The help pages in a window of the program itself: HTML pages below the program directory in a text
// browser with links, back and forward, so help works without a web browser installed.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace screens {

class Hilfe : public QWidget {
    Q_OBJECT
public:
    // Shows `datei` in the one help window, opening it beside `eltern` when needed; false when the
    // page does not exist.
    static bool zeigen(QWidget* eltern, const QString& datei);
    static Hilfe* offen();
    QTextBrowser* browser() const { return browser_; }

private:
    explicit Hilfe(QWidget* eltern);
    void Seite_Changed();

    QTextBrowser* browser_;
    QPushButton* zurueck_;
    QPushButton* vor_;
    QString startseite_;
};

}  // namespace screens
