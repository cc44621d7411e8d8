// The main window: a multi-document frame whose child screens live in a QMdiArea.
#pragma once

#include <QMainWindow>

class QMdiArea;

namespace screens {

class Hauptfenster : public QMainWindow {
    Q_OBJECT
public:
    explicit Hauptfenster(QWidget* eltern = nullptr);
    QMdiArea* arbeitsflaeche() const { return mdi_; }

private:
    QMdiArea* mdi_;
};

}  // namespace screens
