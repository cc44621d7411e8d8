#include "screens/bls_import_fenster.h"

#include <QApplication>
#include <QProgressDialog>

#include "data/bls_import.h"
#include "data/schale.h"
#include "data/xlsx.h"
#include "nutrition/inhaltsstoffe.h"
#include "platform/plattform.h"
#include "screens/masken.h"
#include "shell/befehle.h"
#include "shell/zustand.h"

namespace screens {

namespace {

struct Abgebrochen {};

// Once the new tables are being put in place the import can no longer be cancelled.
constexpr double AB_HIER_KEIN_ABBRUCH = 0.97;

}  // namespace

void BLSImportStarten(QWidget* eltern) {
    if (const auto b = shell::BLSImportVerhindert(shell::global().offen)) {
        db::schale::MsgBox("Bitte schließen Sie zuerst die Maske \"" +
                          std::string(shell::BILDSCHIRM_NAMEN[static_cast<std::size_t>(*b)]) +
                          "\".\nDer Import baut die Nahrungsmitteltabellen neu auf.",
                      platform::MB_AUSRUF);
        return;
    }
    const auto datei = platform::plattform().dateiDialog->oeffnen(
        {"Import BLS 4.0", "BLS 4.0 (BLS_4_0_Daten_2025_DE.xlsx) (*.xlsx)", "", ""});
    if (!datei) return;

    QProgressDialog fortschritt(QStringLiteral("BLS 4.0 wird gelesen..."), QStringLiteral("&Abbrechen"), 0, 1000,
                                eltern);
    fortschritt.setObjectName(QStringLiteral("BLSImport"));
    fortschritt.setWindowTitle(QStringLiteral("Import BLS 4.0"));
    fortschritt.setWindowModality(Qt::WindowModal);
    fortschritt.setMinimumDuration(0);
    // Wide enough for the longest step's text, which also leaves the title room beside the title
    // bar's icon and buttons.
    fortschritt.setMinimumWidth(
        fortschritt.fontMetrics().horizontalAdvance(QStringLiteral("Bereich Brot und Mehlspeisen wird geschrieben...")) + 80);
    fortschritt.setAutoClose(false);
    fortschritt.show();
    platform::Sanduhr sanduhr;
    try {
        const auto z = db::bls::ImportiereBLS(*datei, [&](double anteil, const std::string& text) {
            if (anteil >= AB_HIER_KEIN_ABBRUCH) fortschritt.setCancelButton(nullptr);
            fortschritt.setLabelText(q(text));
            fortschritt.setValue(static_cast<int>(anteil * 1000));
            QApplication::processEvents();
            if (fortschritt.wasCanceled() && anteil < AB_HIER_KEIN_ABBRUCH) throw Abgebrochen{};
        });
        fortschritt.close();
        std::string text;
        for (const auto& zeile : z.zeilen([](int n) { return lib::Stoffname(lib::Feldname(n)); })) text += (text.empty() ? "" : "\n") + zeile;
        db::schale::MsgBox(text, platform::MB_INFORMATION);
    } catch (const Abgebrochen&) {
        fortschritt.close();
        db::schale::MsgBox("Der Import wurde abgebrochen.\nDie Nahrungsmittel sind unverändert.", platform::MB_INFORMATION);
    } catch (const db::xlsx::Fehler& f) {
        fortschritt.close();
        db::schale::MsgBox(std::string(f.what()) + "\nDie Nahrungsmittel sind unverändert.", platform::MB_AUSRUF);
    }
}

}  // namespace screens
