// Pictures and sounds as files: the headers a picture box and a sound player rely on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "bilder.h"
#include "klang.h"

using namespace starterdaten;

namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& v, std::size_t o) {
    return v[o] | v[o + 1] << 8 | v[o + 2] << 16 | static_cast<std::uint32_t>(v[o + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& v, std::size_t o) {
    return static_cast<std::uint16_t>(v[o] | v[o + 1] << 8);
}

}  // namespace

TEST(Bilder, SindGueltige24BitBmpMitDenErwartetenNamen) {
    std::set<std::string> namen;
    for (const auto& [name, bild] : alleBilder()) {
        namen.insert(name);
        const auto bmp = bild.alsBmp();
        SCOPED_TRACE(name);
        ASSERT_GE(bmp.size(), 54u);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(le32(bmp, 2), bmp.size());
        EXPECT_EQ(le32(bmp, 10), 54u);
        EXPECT_EQ(le32(bmp, 18), static_cast<std::uint32_t>(bild.breite()));
        EXPECT_EQ(le32(bmp, 22), static_cast<std::uint32_t>(bild.hoehe()));
        EXPECT_EQ(le16(bmp, 28), 24);
        EXPECT_EQ(bmp.size(), 54u + (bild.breite() * 3u + 3) / 4 * 4 * bild.hoehe());
    }
    for (const char* n :
         {"Hintergr.bmp",  "gewicht.bmp",  "G_MEN1.bmp",      "G_MEN5.bmp",      "G_WMEN1.bmp",
          "G_WMEN5.bmp",   "leiste.bmp",   "bereich01.bmp",   "bereich11.bmp",   "Auswert2.bmp",
          "auswert1.bmp",  "graf1.bmp",    "graf1_d.bmp",     "quelle.bmp",      "drucken.bmp",
          "maennlich.bmp", "weiblich.bmp", "taetigkeit1.bmp", "taetigkeit4.bmp", "datei.bmp"}) {
        EXPECT_TRUE(namen.contains(n)) << n;
    }
}

TEST(Bilder, BmpZeilenStehenVonUntenNachObenUndSindAufVierBytesAufgefuellt) {
    Bild b(3, 2, {0, 0, 0});
    b.rechteck(0, 0, 2.99, 0.99, {255, 0, 0});  // top row red
    const auto bmp = b.alsBmp();
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[54], 0);             // first stored row is the bottom one: black
    EXPECT_EQ(bmp[54 + 9], 0);         // padding
    EXPECT_EQ(bmp[54 + 12 + 2], 255);  // top row, first pixel, red in B G R order
    EXPECT_EQ(bmp[54 + 12 + 0], 0);
}

TEST(Bilder, DieLeisteHatFuerJedenBereichEineGezeichneteZelle) {
    const auto bilder = alleBilder();
    const auto it =
        std::find_if(bilder.begin(), bilder.end(), [](const auto& p) { return p.first == "leiste.bmp"; });
    ASSERT_NE(it, bilder.end());
    const Bild& leiste = it->second;
    EXPECT_GE(leiste.breite(), (ZELLEN - 1) * ZELLE_RASTER + 2 + ZELLE_GROESSE);
    for (int k = 0; k < ZELLEN; ++k) {
        int gefaerbt = 0;
        for (int y = 1; y < 1 + ZELLE_GROESSE; ++y) {
            for (int x = k * ZELLE_RASTER + 2; x < k * ZELLE_RASTER + 2 + ZELLE_GROESSE; ++x) {
                const Rgb p = leiste.punkt(x, y);
                if (p.r != 192 || p.g != 192 || p.b != 192) ++gefaerbt;
            }
        }
        EXPECT_GT(gefaerbt, 40) << "Zelle " << k;
    }
}

TEST(Bilder, SymboleSindIcoDateienMitDurchsichtigemGrund) {
    const auto symbole = alleSymbole();
    ASSERT_EQ(symbole.size(), 5u);
    for (const auto& [name, bild] : symbole) {
        SCOPED_TRACE(name);
        const auto ico = bild.alsIco(SYMBOL_GRUND);
        ASSERT_EQ(ico.size(), 22u + 40 + 32 * 32 * 4 + 32 * 4);   // BGRA rows, then the mask
        EXPECT_EQ(le16(ico, 2), 1);  // icon
        EXPECT_EQ(le16(ico, 4), 1);  // one image
        EXPECT_EQ(ico[6], 32);
        EXPECT_EQ(le32(ico, 14), ico.size() - 22);
        EXPECT_EQ(le32(ico, 18), 22u);
        EXPECT_EQ(le32(ico, 30), 64u);  // colour rows plus mask rows
        EXPECT_EQ(le16(ico, 12), 32);   // bits per pixel
        // The corner is background: its mask bit (top row is stored last) is set and its alpha is 0.
        EXPECT_EQ(ico[ico.size() - 4] & 0x80, 0x80);
        EXPECT_EQ(ico[22 + 40 + 31 * 32 * 4 + 3], 0);
    }
}

TEST(Klaenge, SindKurzeMonoPcmDateienOhneUebersteuerung) {
    const auto klaenge = alleKlaenge();
    ASSERT_EQ(klaenge.size(), 7u);
    for (std::size_t i = 0; i < klaenge.size(); ++i) {
        const auto& [name, proben] = klaenge[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(name, "snd" + std::to_string(i + 1) + ".wav");
        const double sekunden = static_cast<double>(proben.size()) / ABTASTRATE;
        EXPECT_GT(sekunden, 0.1);
        if (i > 0) {
            EXPECT_LT(sekunden, 1.0);
        }
        int spitze = 0;
        for (auto p : proben) spitze = std::max(spitze, std::abs(static_cast<int>(p)));
        EXPECT_GT(spitze, 3000);                  // audible
        EXPECT_LT(spitze, 32767);                 // never clipped
        EXPECT_LT(std::abs(proben.back()), 200);  // ends near silence: no click, loops cleanly
        const auto wav = alsWav(proben);
        ASSERT_EQ(wav.size(), 44 + proben.size() * 2);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(le32(wav, 4), wav.size() - 8);
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le16(wav, 20), 1);  // PCM
        EXPECT_EQ(le16(wav, 22), 1);  // mono
        EXPECT_EQ(le32(wav, 24), static_cast<std::uint32_t>(ABTASTRATE));
        EXPECT_EQ(le16(wav, 34), 16);
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
        EXPECT_EQ(le32(wav, 40), proben.size() * 2);
    }
}
