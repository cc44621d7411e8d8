/*
 * Tests the platform layer through its fakes: swapping them in and out, the start path of file
 * dialogs, the hourglass guard, and the text records of canvas and printer page. While a
 * TestPlattform lives, code that calls plattform() reaches its fakes, and the test reads the
 * results through tp. The dialog test also depends on process-wide state, HOME and the last
 * remembered choice, so its steps cannot be reordered.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/fakes.h"

namespace platform {

TEST(Plattform, TestPlattformInstallsFakesAndRestoresDefaults) {
    Plattform vorher = plattform();
    {
        TestPlattform tp;
        // Queued answers are used up by the dialogs; with the queue empty, the second question
        // gets ID_JA.
        tp.meldung.antworten.push_back(ID_NEIN);
        EXPECT_EQ(plattform().meldung->zeigen("Frage", "Vitanor", MB_FRAGE | MB_JANEIN), ID_NEIN);
        EXPECT_EQ(plattform().meldung->zeigen("Noch eine", "Vitanor", MB_FRAGE | MB_JANEIN), ID_JA);
        ASSERT_EQ(tp.meldung.meldungen.size(), 2u);
        EXPECT_EQ(tp.meldung.meldungen[0].stil, 36);
        EXPECT_EQ(plattform().uhr->heute(), (Datum{2026, 12, 21}));
        plattform().uhr->warten(15);
        EXPECT_EQ(tp.uhr.ticks(), 15u);
    }
    EXPECT_EQ(plattform().meldung, vorher.meldung);
    EXPECT_EQ(plattform().uhr, vorher.uhr);
}

// Started from the desktop menu the working directory may be "/": a dialog without a start directory
// starts in the home directory, and after a choice beside the file chosen.
TEST(Plattform, FileDialogsStartInTheStartDirectoryTheLastChoiceOrHome) {
    const std::filesystem::path wurzel = std::filesystem::path(testing::TempDir()) / "startpfad";
    std::filesystem::create_directories(wurzel / "karl");
    std::filesystem::create_directories(wurzel / "sicherung");
    const std::string home = (wurzel / "karl").string();
    const char* vorher = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string alt = vorher ? vorher : "";
    setenv("HOME", home.c_str(), 1);
    const std::pair<DateiDialogAnfrage, std::string> faelle[] = {
        {{"Datensicherung", "", "", "Vitanor Karl 21.12.2026.zip"}, home + "/Vitanor Karl 21.12.2026.zip"},
        {{"", "", home, "Tagebuch.csv"}, home + "/Tagebuch.csv"},
        {{"", "", home + "/", "Tagebuch.csv"}, home + "/Tagebuch.csv"},
        {{"", "", (wurzel / "fehlt").string(), "Tagebuch.csv"}, home + "/Tagebuch.csv"},
        {{"", "", "", ""}, home},
    };
    for (const auto& [anfrage, start] : faelle) EXPECT_EQ(Startpfad(anfrage), start) << anfrage.vorschlag;
    // Must follow the table above: from here on the remembered directory takes the place of HOME.
    // alt.zip need not exist, its directory does.
    DialogErgebnisMerken((wurzel / "sicherung" / "alt.zip").string());
    EXPECT_EQ(Startverzeichnis({"", "", "", ""}), (wurzel / "sicherung").string());
    EXPECT_EQ(Startverzeichnis({"", "", home, ""}), home);
    if (vorher) setenv("HOME", alt.c_str(), 1); else unsetenv("HOME");
}

TEST(Plattform, SanduhrResetsOnEveryWayOut) {
    TestPlattform tp;
    try {
        Sanduhr s;
        EXPECT_TRUE(tp.zeiger.aktiv);
        // Unwinding destroys s, and that alone must switch the pointer back, exactly once.
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(tp.zeiger.aktiv);
    EXPECT_EQ(tp.zeiger.rueckstellungen, 1);
}

TEST(Plattform, RecordingCanvasWritesGoldenText) {
    FakeZeichenflaeche z;
    z.stift(STIFT_PUNKTIERT, 1, {128, 0, 0});
    z.bewegeZu(10, 20);
    z.linieZu(30, 40);
    z.text(5, 6, "Energie");
    EXPECT_EQ(z.aufrufe, (std::vector<std::string>{"stift 2 1 128,0,0", "bewege 10 20", "linie 30 40",
                                                   "text 5 6 Energie"}));
}

TEST(Plattform, FakePageCountsCodePointsForWidth) {
    FakeDruckseite d;
    // Five characters but seven bytes in UTF-8; counting bytes would give 840, not 600.
    EXPECT_EQ(d.textBreite("Größe"), 5 * 120.0);
    d.drucken("Zeile");
    EXPECT_EQ(d.y(), 240.0);
}

}  // namespace platform
