#include "screens/qt_plattform.h"

#include <QApplication>
#include <QCursor>
#include <QInputEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QSysInfo>
#include <QUrl>
#include <QtGlobal>
#include <fstream>
#include <string>
#ifdef VITANOR_MIT_MULTIMEDIA
#include <QSoundEffect>
#endif

#include "screens/hilfe.h"
#include "screens/masken.h"

namespace screens {
namespace {


class QtMeldung final : public platform::MeldungsBox {
public:
    QWidget* eltern = nullptr;
    int zeigen(const std::string& text, const std::string& titel, int stil) override {
        QMessageBox box(eltern);
        box.setWindowTitle(q(titel));
        box.setText(q(text));
        switch (stil & 0x70) {
            case platform::MB_STOP: box.setIcon(QMessageBox::Critical); break;
            case platform::MB_FRAGE: box.setIcon(QMessageBox::Question); break;
            case platform::MB_AUSRUF: box.setIcon(QMessageBox::Warning); break;
            case platform::MB_INFORMATION: box.setIcon(QMessageBox::Information); break;
            default: box.setIcon(QMessageBox::NoIcon);
        }
        if (stil & platform::MB_JANEIN) {
            QPushButton* ja = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
            box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
            box.setDefaultButton(ja);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(ja) ? platform::ID_JA : platform::ID_NEIN;
        }
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        if (stil & platform::MB_OKABBRECHEN) {
            box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
            box.setDefaultButton(ok);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(ok) ? platform::ID_OK
                                                                             : platform::ID_ABBRECHEN;
        }
        box.exec();
        return platform::ID_OK;
    }
};

class QtDateiDialog final : public platform::DateiDialog {
public:
    QWidget* eltern = nullptr;
    std::optional<std::string> oeffnen(const platform::DateiDialogAnfrage& a) override {
        QString p = QFileDialog::getOpenFileName(eltern, q(a.titel), q(platform::Startverzeichnis(a)), q(a.filter));
        if (p.isEmpty()) return std::nullopt;
        platform::DialogErgebnisMerken(u(p));
        return u(p);
    }
    std::optional<std::string> speichernUnter(const platform::DateiDialogAnfrage& a) override {
        QString p = QFileDialog::getSaveFileName(eltern, q(a.titel), q(platform::Startpfad(a)), q(a.filter));
        if (p.isEmpty()) return std::nullopt;
        platform::DialogErgebnisMerken(u(p));
        return u(p);
    }
    // The choice is remembered in vitanor.ini for the next print job.
    bool druckerEinrichten() override {
        QPrinter drucker;
        const QString gemerkt = gemerkterDrucker();
        if (gemerkt == QLatin1String(PDF_DRUCKER)) drucker.setOutputFormat(QPrinter::PdfFormat);
        else if (!gemerkt.isEmpty()) drucker.setPrinterName(gemerkt);
        QPrintDialog d(&drucker, eltern);
        d.setObjectName(QStringLiteral("Druckereinrichtung"));
        d.setWindowTitle(QStringLiteral("Druckereinrichtung"));
        if (d.exec() != QDialog::Accepted) return false;
        druckerMerken(drucker.outputFormat() == QPrinter::PdfFormat || drucker.printerName().isEmpty()
                          ? QString::fromLatin1(PDF_DRUCKER)
                          : drucker.printerName());
        return true;
    }
};

class QtZeiger final : public platform::Mauszeiger {
public:
    void sanduhr() override {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++tiefe_;
    }
    void zuruecksetzen() override {
        // ResetPointer means "back to the arrow", however often the hourglass was set.
        while (tiefe_ > 0) {
            QApplication::restoreOverrideCursor();
            --tiefe_;
        }
    }

private:
    int tiefe_ = 0;
};

class QtKlang final : public platform::Klang {
public:
    void spielen(const std::string& datei, platform::Wiedergabe art) override {
#ifdef VITANOR_MIT_MULTIMEDIA
        if (!effekt_) effekt_ = std::make_unique<QSoundEffect>();
        effekt_->stop();
        effekt_->setSource(QUrl::fromLocalFile(q(datei)));
        effekt_->setLoopCount(art == platform::Wiedergabe::Schleife ? QSoundEffect::Infinite : 1);
        effekt_->play();
        if (art == platform::Wiedergabe::Synchron) {
            // Keep the window alive while the sound plays, as a synchronous play would block.
            for (int i = 0; i < 500 && effekt_->isPlaying(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
#else
        (void)datei;
        (void)art;
#endif
    }
    void anhalten() override {
#ifdef VITANOR_MIT_MULTIMEDIA
        if (effekt_) effekt_->stop();
#endif
    }

private:
#ifdef VITANOR_MIT_MULTIMEDIA
    std::unique_ptr<QSoundEffect> effekt_;
#endif
};

// The pointer cannot be held on today's desktops: while a search runs the program is busy outside the
// rectangle instead, refusing clicks, wheel turns and keys that would reach anything beyond it.
// Message boxes and popups stay usable.
class QtZeigerfalle final : public platform::Zeigerfalle, public QObject {
public:
    void begrenzen(const platform::Rechteck& r) override {
        bereich_ = QRect(QPoint(r.links, r.oben), QPoint(r.rechts, r.unten));
        if (!aktiv_ && qApp) qApp->installEventFilter(this);
        aktiv_ = true;
    }
    void freigeben() override {
        if (aktiv_ && qApp) qApp->removeEventFilter(this);
        aktiv_ = false;
    }

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return !bereich_.contains(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            case QEvent::Wheel:
                return !bereich_.contains(static_cast<QWheelEvent*>(e)->globalPosition().toPoint());
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride: {
                auto* w = qobject_cast<QWidget*>(ziel);
                return w && !innen(w);
            }
            case QEvent::Shortcut: {
                // Menu commands are actions, not widgets: they wait until the search is over.
                auto* w = qobject_cast<QWidget*>(ziel);
                return !w || !innen(w);
            }
            default: return false;
        }
    }

private:
    bool innen(const QWidget* w) const { return bereich_.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())); }
    QRect bereich_;
    bool aktiv_ = false;
};

class QtHilfe final : public platform::HilfeAnzeige {
public:
    QWidget* eltern = nullptr;
    bool zeigen(const std::string& datei) override { return Hilfe::zeigen(eltern, q(datei)); }
};

class QtSystemInfo final : public platform::SystemInfo {
public:
    platform::SystemFiguren abfragen() override {
        platform::SystemFiguren f;
        std::ifstream mem("/proc/meminfo");
        std::string name;
        std::uint64_t wert = 0, gesamt = 0, frei = 0;
        std::string einheit;
        while (mem >> name >> wert >> einheit) {
            if (name == "MemTotal:") gesamt = wert;
            if (name == "MemAvailable:") frei = wert;
        }
        f.freierSpeicherKB = frei;
        f.freieRessourcenProzent = gesamt ? static_cast<int>(frei * 100 / gesamt) : 0;
        f.modus = u(QSysInfo::buildCpuArchitecture()) + "-Modus";
        f.version = u(QSysInfo::prettyProductName()) + ", Qt " + qVersion();
        return f;
    }
};

// Print jobs on QtDruckseite; the message window Druck_Meldung says what prints meanwhile.
class QtDrucker final : public platform::Drucker {
public:
    QWidget* eltern = nullptr;
    ~QtDrucker() override { delete fenster_; }
    std::unique_ptr<platform::Druckseite> auftrag(const std::string& dokument) override {
        return std::make_unique<QtDruckseite>(q(dokument));
    }
    void meldung(const std::string& text) override {
        if (!fenster_) {
            fenster_ = new QWidget(eltern, Qt::Tool | Qt::WindowTitleHint);
            fenster_->setObjectName(QStringLiteral("Druck_Meldung"));
            fenster_->setWindowTitle(QStringLiteral("Vitanor"));
            auto* layout = new QVBoxLayout(fenster_);
            text_ = new QLabel(fenster_);
            text_->setObjectName(QStringLiteral("Meldung"));
            text_->setMinimumWidth(260);
            layout->addWidget(text_);
        }
        text_->setText(q(text));
        if (eltern) {
            // 2200 twips below and 2800 right of the main window's top left corner.
            const double dpi = eltern->logicalDpiX();
            fenster_->move(eltern->mapToGlobal(QPoint(0, 0)) +
                           QPoint(static_cast<int>(2800 * dpi / 1440), static_cast<int>(2200 * dpi / 1440)));
        }
        fenster_->show();
        fenster_->raise();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void meldungSchliessen() override {
        if (fenster_) fenster_->hide();
    }

private:
    QPointer<QWidget> fenster_;
    QLabel* text_ = nullptr;
};

}  // namespace

struct QtPlattform::Impl {
    QtMeldung meldung;
    QtDateiDialog dialog;
    QtZeiger zeiger;
    QtKlang klang;
    QtHilfe hilfe;
    QtSystemInfo info;
    QtZeigerfalle falle;
    QtDrucker drucker;
};

QtPlattform::QtPlattform(QWidget* hauptfenster) : impl_(std::make_unique<Impl>()) {
    setzeHauptfenster(hauptfenster);
    platform::installieren({&impl_->meldung, &impl_->dialog, &impl_->zeiger, &impl_->klang, &impl_->hilfe,
                            &impl_->info, nullptr, &impl_->falle, &impl_->drucker});
}

QtPlattform::~QtPlattform() = default;

void QtPlattform::setzeHauptfenster(QWidget* fenster) {
    impl_->meldung.eltern = fenster;
    impl_->dialog.eltern = fenster;
    impl_->hilfe.eltern = fenster;
    impl_->drucker.eltern = fenster;
}

}  // namespace screens
