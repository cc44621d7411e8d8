#include "screens/hilfe.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace screens {
namespace {

QPointer<Hilfe>& fenster() {
    static QPointer<Hilfe> f;
    return f;
}

}  // namespace

Hilfe::Hilfe(QWidget* eltern) : QWidget(eltern, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("Hilfe"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser_->setObjectName(QStringLiteral("Seite"));
    browser_->setOpenExternalLinks(true);
    auto* inhalt = new QPushButton(QStringLiteral("&Inhalt"), this);
    inhalt->setObjectName(QStringLiteral("Inhalt"));
    zurueck_ = new QPushButton(QStringLiteral("&Zurück"), this);
    zurueck_->setObjectName(QStringLiteral("Zurueck"));
    vor_ = new QPushButton(QStringLiteral("&Vorwärts"), this);
    vor_->setObjectName(QStringLiteral("Vorwaerts"));
    auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Schliessen"));

    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* k : {inhalt, zurueck_, vor_}) knoepfe->addWidget(k);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(knoepfe);
    spalte->addWidget(browser_);

    connect(inhalt, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(zurueck_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(vor_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(schliessen, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes it, as it closes every dialog of the program.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, zurueck_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, vor_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &Hilfe::Seite_Changed);
    zurueck_->setEnabled(false);
    vor_->setEnabled(false);
    resize(760, 600);
}

bool Hilfe::zeigen(QWidget* eltern, const QString& datei) {
    if (!QFileInfo(datei).isFile()) return false;
    const bool neu = !fenster();
    if (neu) fenster() = new Hilfe(eltern);
    Hilfe* h = fenster();
    const QUrl seite = QUrl::fromLocalFile(QFileInfo(datei).absoluteFilePath());
    // Lexikon and Index open each as the start page of its own history.
    if (h->browser_->source() != seite) {
        h->browser_->clearHistory();
        h->browser_->setSource(seite);
        h->browser_->clearHistory();
    }
    h->showNormal();
    // The first time centred over the main window and kept on its screen: left to the window
    // manager, the help window can open with its lower part below the screen's edge.
    if (neu && eltern) {
        const QRect platz = eltern->screen()->availableGeometry();
        QRect r(QPoint(0, 0), h->frameGeometry().size());
        r.moveCenter(eltern->window()->frameGeometry().center());
        r.moveLeft(std::max(platz.left(), std::min(r.left(), platz.right() + 1 - r.width())));
        r.moveTop(std::max(platz.top(), std::min(r.top(), platz.bottom() + 1 - r.height())));
        h->move(r.topLeft());
    }
    h->raise();
    h->activateWindow();
    return true;
}

Hilfe* Hilfe::offen() { return fenster(); }

void Hilfe::Seite_Changed() {
    const QString titel = browser_->documentTitle();
    setWindowTitle(titel.isEmpty() ? QStringLiteral("Vitanor – Hilfe") : titel);
}

}  // namespace screens
