// "Abfrage der Inhaltsstoffe": the foods of one area with much, little or none of up to three
// nutrients. The user drags nutrient names into the three-by-three grid "Verknüpfung" (and a criterion
// onto the trash to remove it); the search ranks the area by the first criterion, keeps the best N and
// re-orders or filters by the others. Like the food search it runs in the window's thread and can be
// cancelled.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "platform/plattform.h"
#include "screens/feldereignisse.h"
#include "screens/suche/inhaltsstoffsuche.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace screens {

class Stoffauswahl;
class Verknuepfungszelle;
class Papierkorb;

class Abfrage_Inhaltsstoffe : public QWidget {
    Q_OBJECT
public:
    // `daten` nullptr: the tables of the current catalogues.
    explicit Abfrage_Inhaltsstoffe(logik::StoffsuchDaten* daten = nullptr, QWidget* eltern = nullptr);
    ~Abfrage_Inhaltsstoffe() override;

    // Dropping nutrient `stoff` on cell `zelle` (0..8); false when refused.
    bool ablegen(int zelle, int stoff);
    // Dropping the criterion of cell `zelle` on the trash.
    void inPapierkorb(int zelle);
    const logik::Verknuepfung& verknuepfung() const { return verknuepfung_; }
    const std::vector<logik::Stofftreffer>& treffer() const { return treffer_; }
    int bereich() const { return bereich_; }
    int maxAnzahl() const { return n_; }
    // Another personal database was chosen: the status line names it when the search uses that source.
    void persoenlicheDatenbankGewechselt() {
        if (persoenlich_) quellenStatus();
    }
    // Drag pictures under bmp/ of the program directory; a missing one shows error 41 once per drag.
    static QPixmap ziehbild(const char* datei);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private slots:
    void Form_Load();
    void Bereich_Click(int index);
    void Quelle_Click();
    void Suchen_Click();
    void Abbrechen_Click();
    void Drucken_Click();
    void Treffer_Click();
    void Treffer_DblClick();
    void Max_SpinUp();
    void Max_SpinDown();
    void Schliessen_Click();

private:
    friend class Verknuepfungszelle;
    friend class Papierkorb;
    void aufbauen();
    void suchlauf();
    void zeilenAnzeigen();
    void werteLeeren();
    void quellenStatus();
    void status(int nummer);
    platform::Rechteck suchbereich() const;

    logik::StoffsuchDaten* daten_;
    logik::Verknuepfung verknuepfung_;
    std::vector<logik::Stofftreffer> treffer_;
    std::vector<logik::Kriterium> kriterien_;  // those of the last search, in row order
    int bereich_ = 1;
    int n_ = 50;
    bool persoenlich_ = false;
    bool sucht_ = false;
    bool abbrechen_ = false;
    bool schliessenNachSuche_ = false;
    std::unique_ptr<platform::Maske> maske_;

    QButtonGroup* Bereich_;
    QToolButton* Quelle_;
    QToolButton* Drucken_;
    Stoffauswahl* stoffe_;
    std::array<Verknuepfungszelle*, 9> zellen_{};
    std::array<QLabel*, logik::KRITERIEN> zeilenName_{};
    std::array<QLabel*, logik::KRITERIEN> kleinster_{}, aktuell_{}, groesster_{}, einheit_{}, sollwert_{};
    Papierkorb* Papierkorb_;
    QListWidget* Treffer_;
    QLabel* Max_;
    QLabel* Untergruppe_;
    QPushButton* Suchen_;
    QPushButton* Abbrechen_;
    QPushButton* Schliessen_;
    QLabel* Statuszeile_;
    QLabel* Fortschritt_;
    // Last member: it goes first, so no rule runs while the screen is taken apart.
    Feldereignisse ereignisse_{this};
};

}  // namespace screens
