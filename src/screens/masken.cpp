#include "screens/masken.h"

#include "screens/eingabe/eingabe.h"
#include "shell/profil.h"
#include "shell/zustand.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QStandardPaths>

namespace screens {

void QtMaske::statuszeile(const std::string& text) {
    if (!status_) return;
    status_->setText(q(text));
    status_->repaint();
}

std::string QtMaske::feld(const std::string& name) const {
    QWidget* w = fenster_->findChild<QWidget*>(q(name));
    if (auto* e = qobject_cast<QLineEdit*>(w)) return u(e->text());
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return u(s->text());
    if (auto* c = qobject_cast<QComboBox*>(w)) return u(c->currentText());
    if (auto* l = qobject_cast<QLabel*>(w)) return u(l->text());
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? "1" : "0";
    return {};
}

void QtMaske::setzeFeld(const std::string& name, const std::string& wert) {
    QWidget* w = fenster_->findChild<QWidget*>(q(name));
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(q(wert));
    else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(q(wert).toInt());
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        int i = c->findText(q(wert));
        if (i >= 0) c->setCurrentIndex(i);
        else if (c->isEditable()) c->setEditText(q(wert));
    } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(q(wert));
    else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(wert == "1");
}

void QtListe::leeren() {
    if (liste_) liste_->clear();
    if (box_) box_->clear();
}

void QtListe::hinzufuegen(const std::string& text, std::int32_t daten) {
    if (liste_) {
        auto* item = new QListWidgetItem(q(text), liste_);
        item->setData(Qt::UserRole, daten);
    }
    if (box_) box_->addItem(q(text), daten);
}

int QtListe::anzahl() const { return liste_ ? liste_->count() : box_->count(); }

std::string QtListe::text(int i) const { return u(liste_ ? liste_->item(i)->text() : box_->itemText(i)); }

std::int32_t QtListe::daten(int i) const {
    return liste_ ? liste_->item(i)->data(Qt::UserRole).toInt() : box_->itemData(i).toInt();
}

// --- drawing -------------------------------------------------------------------------------

QtZeichenflaeche::QtZeichenflaeche(QPainter& maler, QRect ziel, int breite, int hoehe)
    : maler_(maler), breite_(breite), hoehe_(hoehe) {
    maler_.setRenderHint(QPainter::Antialiasing, true);
    maler_.translate(ziel.topLeft());
    maler_.scale(static_cast<double>(ziel.width()) / std::max(1, breite),
                 static_cast<double>(ziel.height()) / std::max(1, hoehe));
}

void QtZeichenflaeche::stift(int stil, int breite, platform::Farbe f) {
    static const Qt::PenStyle stile[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                         Qt::DashDotDotLine};
    QPen p(QColor(f.rot, f.gruen, f.blau));
    p.setStyle(stil >= 0 && stil < 5 ? stile[stil] : Qt::SolidLine);
    p.setWidthF(std::max(1, breite));
    p.setCosmetic(true);   // one pixel stays one pixel however the chart is scaled
    maler_.setPen(p);
}

void QtZeichenflaeche::bewegeZu(int x, int y) { position_ = {x, y}; }

void QtZeichenflaeche::linieZu(int x, int y) {
    maler_.drawLine(position_, QPoint(x, y));
    position_ = {x, y};
}

void QtZeichenflaeche::text(int x, int y, const std::string& t) {
    QPen alt = maler_.pen();
    maler_.setPen(textFarbe_);
    QFontMetrics m(maler_.font());
    const QString s = q(t);
    // The position is the text's top left corner; a label placed near an edge is pulled inside the
    // chart so that the font's size never cuts it off.
    x = std::max(0, std::min(x, breite_ - m.horizontalAdvance(s)));
    y = std::max(0, std::min(y, hoehe_ - m.height()));
    maler_.drawText(QPoint(x, y + m.ascent()), s);
    maler_.setPen(alt);
}

void QtZeichenflaeche::textFarbe(platform::Farbe f) { textFarbe_ = QColor(f.rot, f.gruen, f.blau); }

// --- printing ------------------------------------------------------------------------------

QString gemerkterDrucker() {
    std::string wert;
    shell::ReadProfileString("Einstellungen", "Drucker", "", wert, "vitanor.ini");
    return q(shell::StripNull(wert)).trimmed();
}

void druckerMerken(const QString& name) {
    shell::WriteProfileString("Einstellungen", "Drucker", u(name), "vitanor.ini");
}

QString druckzielWaehlen(const QString& gemerkt, const QStringList& vorhanden, const QString& standard) {
    if (gemerkt == QLatin1String(PDF_DRUCKER)) return {};
    if (!gemerkt.isEmpty() && vorhanden.contains(gemerkt)) return gemerkt;
    return vorhanden.contains(standard) ? standard : QString();
}

QtDruckseite::QtDruckseite(const QString& dokumentName) : drucker_(std::make_unique<QPrinter>()) {
    drucker_->setDocName(dokumentName);
    drucker_->setPageSize(QPageSize(QPageSize::A4));
    // 7 mm at the sides leave the 11100 twips every report is laid out for.
    drucker_->setPageMargins(QMarginsF(7, 10, 7, 10), QPageLayout::Millimeter);
    const QString name = druckzielWaehlen(gemerkterDrucker(), QPrinterInfo::availablePrinterNames(),
                                          QPrinterInfo::defaultPrinterName());
    if (name.isEmpty()) {
        // No printer is normal on a Linux desktop: print into a PDF the user can find.
        pdf_ = true;
        QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (ordner.isEmpty()) ordner = QDir::homePath();
        QDir().mkpath(ordner);
        const QString stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const QString stamm = QDir(ordner).filePath(QStringLiteral("Vitanor-%1-%2").arg(dokumentName, stempel));
        ziel_ = stamm + QStringLiteral(".pdf");
        for (int n = 2; QFileInfo::exists(ziel_); ++n) ziel_ = stamm + QStringLiteral("-%1.pdf").arg(n);
        drucker_->setOutputFormat(QPrinter::PdfFormat);
        drucker_->setOutputFileName(ziel_);
    } else {
        drucker_->setPrinterName(name);
        ziel_ = name;
    }
    maler_ = std::make_unique<QPainter>();
    if (!maler_->begin(drucker_.get()))
        throw platform::DruckFehler("Drucker nicht bereit: " + u(ziel_));
    schrift(10, false);
}

QtDruckseite::~QtDruckseite() {
    if (maler_ && maler_->isActive()) maler_->end();
}

QPointF QtDruckseite::punkt(double xt, double yt) const {
    const double dpi = drucker_->resolution();
    return {xt * dpi / 1440.0, yt * dpi / 1440.0};
}

void QtDruckseite::schrift(double punkte, bool fett) {
    punkte_ = punkte;
    fett_ = fett;
    // The reports line up their columns with blanks: a fixed-pitch face keeps them aligned.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(punkte);
    f.setBold(fett);
    maler_->setFont(f);
}

void QtDruckseite::drucken(const std::string& t) {
    if (y_ + textHoehe(t) > seitenHoehe()) {
        neueSeite();   // a line below the printable area continues on the next page
    }
    QFontMetricsF m(maler_->font(), drucker_.get());
    maler_->drawText(punkt(x_, y_) + QPointF(0, m.ascent()), q(t));
    x_ = 0;
    y_ += textHoehe(t);
}

double QtDruckseite::textBreite(const std::string& t) const {
    QFontMetricsF m(maler_->font(), drucker_.get());
    return m.horizontalAdvance(q(t)) * 1440.0 / drucker_->resolution();
}

double QtDruckseite::textHoehe(const std::string&) const {
    QFontMetricsF m(maler_->font(), drucker_.get());
    return m.height() * 1440.0 / drucker_->resolution();
}

void QtDruckseite::linie(double x1, double y1, double x2, double y2) {
    // A rule at the current position below the page goes to the top of the next, as the text would.
    if (y1 == y2 && y1 == y_ && y_ > seitenHoehe()) {
        neueSeite();
        y1 = y2 = 0;
    }
    maler_->drawLine(punkt(x1, y1), punkt(x2, y2));
}

double QtDruckseite::seitenBreite() const {
    return drucker_->pageLayout().paintRectPixels(drucker_->resolution()).width() * 1440.0 / drucker_->resolution();
}

double QtDruckseite::seitenHoehe() const {
    return drucker_->pageLayout().paintRectPixels(drucker_->resolution()).height() * 1440.0 /
           drucker_->resolution();
}

void QtDruckseite::neueSeite() {
    if (!drucker_->newPage()) throw platform::DruckFehler("Neue Seite nicht möglich");
    x_ = y_ = 0;
}

std::string QtDruckseite::dokumentEnde() {
    if (maler_->isActive() && !maler_->end()) throw platform::DruckFehler("Druckauftrag nicht beendet");
    return u(ziel_);
}

// --- controls shared by the screens ------------------------------------------------------

bool feldVerlassen(const QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason grund = static_cast<const QFocusEvent*>(e)->reason();
    return grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason;
}

void listenfarbeAnwenden(QWidget* w) {
    const auto f = logik::Listenfarbe(shell::global().ListColor);
    if (!f) return;
    const QColor grund(f->rot, f->gruen, f->blau);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, grund);
    p.setColor(QPalette::Text, grund.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
    w->setPalette(p);
}

QMdiSubWindow* unterfensterAnlegen(QMdiArea* flaeche, QWidget* maske) {
    QMdiSubWindow* fenster = flaeche->addSubWindow(maske);
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    return fenster;
}

QLabel* statuszeile(QWidget* eltern) {
    auto* l = new QLabel(eltern);
    l->setObjectName(QStringLiteral("Statuszeile"));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumHeight(20);
    return l;
}

void maskeSchliessen(QWidget* maske) {
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(maske->parentWidget()))
        rahmen->close();
    else
        maske->close();
}

Tageszeile tageszeile(QWidget* eltern, const QString& beschriftung, const QString& name) {
    Tageszeile t{new QHBoxLayout, new QLineEdit(eltern), new QToolButton(eltern), new QToolButton(eltern)};
    auto* label = new QLabel(beschriftung, eltern);
    t.datum->setObjectName(name);
    t.datum->setInputMask(QStringLiteral("99.99.9999;_"));  // digits only; the dots stand
    label->setBuddy(t.datum);
    t.runter->setObjectName(QStringLiteral("SpinButton1_Runter"));
    t.runter->setArrowType(Qt::LeftArrow);
    t.hoch->setObjectName(QStringLiteral("SpinButton1_Hoch"));
    t.hoch->setArrowType(Qt::RightArrow);
    for (QWidget* w : std::initializer_list<QWidget*>{label, t.datum, t.runter, t.hoch}) t.zeile->addWidget(w);
    t.zeile->addStretch();
    return t;
}

QPixmap leistenbild(int zelle) {
    const QPixmap leiste(q(shell::global().unterProgramm("bmp", "leiste.bmp")));
    if (leiste.isNull()) return {};
    return leiste.copy(zelle * 24 + 2, 1, 23, 23);
}

QToolButton* bildknopf(const QString& name, int bild, const QString& tipp, bool umschalter, QWidget* eltern) {
    auto* b = new QToolButton(eltern);
    b->setObjectName(name);
    b->setToolTip(tipp);
    b->setCheckable(umschalter);
    if (umschalter)
        b->setStyleSheet(QStringLiteral("QToolButton:checked { background-color: rgb(160, 190, 220); }"));
    b->setIcon(leistenbild(bild));
    b->setIconSize(QSize(23, 23));
    return b;
}

QPushButton* okUndAbbrechen(QDialog* dialog, QWidget* rahmen) {
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(rahmen);
    return okUndAbbrechen(dialog, layout);
}

QPushButton* okUndAbbrechen(QDialog* dialog, QBoxLayout* layout, Knopfzeile art) {
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(art.standard);
    knoepfe->addWidget(ok);
    if (art.abbrechen) {
        auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), dialog);
        abbrechen->setObjectName(QStringLiteral("Abbrechen"));
        QObject::connect(abbrechen, &QPushButton::clicked, dialog, &QDialog::reject);
        knoepfe->addWidget(abbrechen);
    }
    layout->addLayout(knoepfe);
    return ok;
}

void platzieren(QWidget* dialog, QWidget* eltern, int untenTwips, int rechtsTwips) {
    // Wide enough for the whole title (drawn bold by most window managers) beside the title bar's
    // icon and buttons, so that a narrow dialog does not show its title cut short.
    QFont titelSchrift = dialog->font();
    titelSchrift.setBold(true);
    const int titelBreite =
        QFontMetrics(titelSchrift).horizontalAdvance(dialog->windowTitle()) + TITELLEISTE_RAND;
    // A minimum set by hand replaces the layout's own, which must therefore go into it as well, or
    // the dialog opens narrower than its captions.
    const QSize inhalt = dialog->layout() ? dialog->layout()->totalMinimumSize() : QSize(0, 0);
    if (dialog->minimumWidth() < titelBreite)
        dialog->setMinimumSize(std::max(titelBreite, inhalt.width()),
                               std::max(dialog->minimumHeight(), inhalt.height()));
    if (!eltern) return;
    QWidget* haupt = eltern->window();
    const int dpiX = dialog->logicalDpiX(), dpiY = dialog->logicalDpiY();
    dialog->move(haupt->mapToGlobal(QPoint(0, 0)) +
                 QPoint(rechtsTwips * dpiX / 1440, untenTwips * dpiY / 1440));
}

QToolButton* spinKnopf(Qt::ArrowType pfeil, const QString& name, QWidget* eltern) {
    auto* k = new QToolButton(eltern);
    k->setObjectName(name);
    k->setArrowType(pfeil);
    k->setAutoRepeat(true);
    k->setFocusPolicy(Qt::NoFocus);
    k->setFixedSize(18, 12);
    return k;
}

QWidget* mitSpin(QLineEdit* feld, QToolButton* auf, QToolButton* ab, QWidget* eltern) {
    auto* w = new QWidget(eltern);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    h->addWidget(feld);
    auto* v = new QVBoxLayout;
    v->setSpacing(0);
    v->addWidget(auf);
    v->addWidget(ab);
    h->addLayout(v);
    return w;
}

int tastenCode(const QKeyEvent* k) {
    if (k->key() == Qt::Key_Backspace) return 8;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return 13;
    const QString t = k->text();
    if (t.isEmpty() || !t.at(0).isPrint()) return 0;
    return t.at(0).unicode() < 128 ? t.at(0).unicode() : 1;
}

logik::Taste taste(const QLineEdit* feld, int code) {
    const bool auswahl = feld->hasSelectedText();
    return {u(feld->text()), auswahl ? feld->selectionStart() : feld->cursorPosition(),
            auswahl ? static_cast<int>(feld->selectedText().size()) : 0,
            static_cast<char>(code == 8 ? '\b' : code)};
}

}  // namespace screens
