// "Planung" (tag "Nahrung_Planung"): what the day would look like with further foods. The plan starts
// from the diary's day (lines " B"), takes foods from the food picker, and shows after every change how
// much of the recommended values the day would reach; planned foods go over into the food selection
// screen by double-click.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "screens/feldereignisse.h"
#include "screens/planung/planung.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace screens {

class Nahrungswahl;
class Stoffauswahl;

class Planung : public QWidget {
    Q_OBJECT
public:
    explicit Planung(QWidget* eltern = nullptr);
    ~Planung() override;

    const logik::Plan& plan() const { return plan_; }
    std::int32_t tag() const { return tag_; }
    Nahrungswahl& nahrungswahl() { return *wahl_; }
    // The user's seven nutrients are shown instead of the main gauges.
    bool eigeneStoffe() const;

protected:
    void changeEvent(QEvent* e) override;

private slots:
    void Form_Load();
    void Form_Resize();
    void Einfuegen_Click();
    void Loeschen_Click();
    void AllesLoeschen_Click();
    void Plan_DblClick();
    void Stoff_Click(int stoff);
    void Umschalter_Click();
    void Schliessen_Click();

private:
    void aufbauen();
    void ausfuehren(const char* prozedur, const std::function<void()>& rumpf);
    // Removes line i with its contents; false when a diary line's food cannot be found any more.
    bool entfernen(std::size_t i);
    void anzeigen(bool beimLaden = false);
    void balken(bool beimLaden = false);
    void zeigeEigene(bool eigene);

    logik::Plan plan_;
    logik::Stoffplaetze plaetze_;
    std::int32_t tag_ = 0;

    Nahrungswahl* wahl_;
    QLabel* Tagesdatum_;
    QListWidget* Plan_;
    QPushButton* Loeschen_;
    QPushButton* AllesLoeschen_;
    QPushButton* Schliessen_;
    QStackedWidget* Anzeigen_;
    std::array<QProgressBar*, logik::STOFFPLAETZE> haupt_{};
    std::array<QLabel*, logik::STOFFPLAETZE> hauptText_{};
    std::array<QProgressBar*, logik::STOFFPLAETZE> eigene_{};
    std::array<QLabel*, logik::STOFFPLAETZE> eigeneText_{};
    Stoffauswahl* stoffe_;
    QToolButton* Umschalter_;
    QLabel* Statuszeile_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
