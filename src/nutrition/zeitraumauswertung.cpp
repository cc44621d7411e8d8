#include "nutrition/zeitraumauswertung.h"

#include <cstdio>

#include "nutrition/meldung.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tagesauswertung.h"

namespace lib {
namespace {

constexpr int FEHLER_DATUM = 19;
constexpr int FEHLER_ZU_LANG = 69;
constexpr int FEHLER_SCHREIBEN = 26;
constexpr int LAENGSTER_ZEITRAUM = 365;
constexpr double BREITE_DER_PUNKTE = 560;
constexpr platform::Farbe SCHWARZ{0, 0, 0};

int Ganz(double wert) { return static_cast<int>(RundeGerade(wert)); }

bool IstHeute(const std::string& bis) { return bis.empty() || bis == "heute"; }

double Schritt(Auswertungsart art, int punkte) {
    if (art == Auswertungsart::Woche) return RundeGerade(BREITE_DER_PUNKTE / 7) + 11;
    if (art == Auswertungsart::Monat) return RundeGerade(BREITE_DER_PUNKTE / 31);
    if (punkte < 2) return 0;  // a single point stands at the start
    if (punkte < 27) return RundeGerade(BREITE_DER_PUNKTE / (punkte - 1)) - 15.0 / (punkte - 1);
    return RundeGerade(BREITE_DER_PUNKTE / punkte);
}

// "21. Dez 26".
std::string KurzesDatum(std::int32_t tag) {
    const auto d = db::DatumAusTageszahl(tag);
    char puffer[8];
    std::snprintf(puffer, sizeof puffer, "%02d. ", d.tag % 100);
    char jahr[4];
    std::snprintf(jahr, sizeof jahr, "%02d", d.jahr % 100);
    return puffer + db::Monatskuerzel(d.monat) + " " + jahr;
}

}  // namespace

std::optional<Auswertungsperiode> Periode(Auswertungsart art, std::int32_t heute, std::int32_t ab,
                                          std::int32_t bis) {
    if (art == Auswertungsart::Woche) return Auswertungsperiode{art, 7, 1, heute - 6, heute};
    if (art == Auswertungsart::Monat) return Auswertungsperiode{art, 31, 1, heute - 30, heute};
    const int tage = bis - ab + 1;
    if (tage < 1) return std::nullopt;
    if (tage <= 31) return Auswertungsperiode{Auswertungsart::Benutzerdefiniert, tage, 1, ab, bis};
    int f = 2;
    while (Ganz(static_cast<double>(tage) / f) >= 32) ++f;
    return Auswertungsperiode{Auswertungsart::Verdichtet, Ganz(static_cast<double>(tage) / f), f, ab, bis};
}

Punkt ProzNachKoord(Auswertungsart art, int punkte, int i, double prozent) {
    return {Ganz(i * Schritt(art, punkte)), Ganz(Skalieren(prozent))};
}

// ---------------------------------------------------------------------------------------------

std::optional<Zeitspanne> Auswertungszeitraum(const std::string& ab, const std::string& bis, std::int32_t heute) {
    Zeitspanne z;
    if (ab.empty()) {
        z.ab = heute - 30;
    } else if (const auto tag = Tagesdatum(ab)) {
        z.ab = *tag;
    } else {
        return std::nullopt;
    }
    z.heute = IstHeute(bis);
    if (z.heute) {
        z.bis = heute;
    } else if (const auto tag = Tagesdatum(bis)) {
        z.bis = *tag;
    } else {
        return std::nullopt;
    }
    return z;
}

std::optional<Zeitspanne> AktuellerAuswertungszeitraum() {
    const auto& v = shell::global().vorgaben;
    return Auswertungszeitraum(v.AuswertungAb, v.AuswertungBis, db::Tageszahl(platform::plattform().uhr->heute()));
}

Zeitraumfelder ZeitraumVorbelegen(const std::string& ab, const std::string& bis, std::int32_t heute) {
    Zeitraumfelder f;
    f.ab = ab.empty() ? db::DatumText(heute - 30) : ab;
    f.aktuellerTag = IstHeute(bis);
    f.bis = f.aktuellerTag ? db::DatumText(heute) : bis;
    return f;
}

ZeitraumPruefung AuswertungszeitraumSpeichern(const Zeitraumfelder& felder, Profil& profil) {
    const auto ab = Tagesdatum(felder.ab);
    if (!ab) {
        ZeigeFehler(FEHLER_DATUM, platform::MB_INFORMATION);
        return ZeitraumPruefung::AbUngueltig;
    }
    const auto bis = felder.aktuellerTag ? std::optional{db::Tageszahl(platform::plattform().uhr->heute())}
                                         : Tagesdatum(felder.bis);
    if (!bis) {
        ZeigeFehler(FEHLER_DATUM, platform::MB_INFORMATION);
        return ZeitraumPruefung::BisUngueltig;
    }
    if (*ab >= *bis) {
        ZeigeFehler(FEHLER_DATUM, platform::MB_INFORMATION);
        return ZeitraumPruefung::AbUngueltig;
    }
    if (*bis - *ab > LAENGSTER_ZEITRAUM) {
        ZeigeFehler(FEHLER_ZU_LANG, platform::MB_INFORMATION);
        return ZeitraumPruefung::ZuLang;
    }
    const std::string bisText = felder.aktuellerTag ? "heute" : felder.bis;
    if (!profil.schreiben("Auswertungszeitraum", "Ab", felder.ab) ||
        !profil.schreiben("Auswertungszeitraum", "Bis", bisText)) {
        ZeigeFehler(FEHLER_SCHREIBEN, platform::MB_AUSRUF);
        return ZeitraumPruefung::SchreibenFehlgeschlagen;
    }
    auto& v = shell::global().vorgaben;
    v.AuswertungAb = felder.ab;
    v.AuswertungBis = bisText;
    return ZeitraumPruefung::Gespeichert;
}

// ---------------------------------------------------------------------------------------------

bool Periodengrafik::lesen(int slot, const Stoffwerte& soll, const Tagesreihe& reihe) {
    auto& k = kurven[static_cast<std::size_t>(slot)];
    const bool verdichtet = periode.art == Auswertungsart::Verdichtet;
    std::vector<db::AuswertungsPunkt> tage(static_cast<std::size_t>(periode.tageGelesen()));
    if (!reihe(periode.letzterTag, std::string{Feldname(k.stoff)}, soll[static_cast<std::size_t>(k.stoff)], tage,
               !verdichtet))
        return false;
    const auto f = static_cast<std::size_t>(periode.faktor);
    k.punkte.assign(static_cast<std::size_t>(periode.punkte), {});
    for (std::size_t i = 0; i < k.punkte.size(); ++i) {
        auto& p = k.punkte[i];
        if (verdichtet) {
            double summe = 0;
            for (std::size_t t = i * f; t < (i + 1) * f; ++t) summe += tage[t].wert;
            p.wert = summe / static_cast<double>(f);
        } else {
            const auto& t = tage[i];
            p = {t.wert, t.tag, t.monat, t.bemerkung, {}};
        }
        p.lage = ProzNachKoord(periode.art, periode.punkte, static_cast<int>(i), p.wert);
    }
    return true;
}

bool Periodengrafik::hinzufuegen(const std::string& name, const Stoffwerte& soll, const Tagesreihe& reihe) {
    const int n = InhaltsstoffNummer(name);
    if (n == 0) return true;
    if (++zaehler > 8) zaehler = 1;
    auto& k = kurven[static_cast<std::size_t>(zaehler - 1)];
    k = {true, n, LegendenName(name), {}};
    bool ok = false;
    try {
        ok = lesen(zaehler - 1, soll, reihe);
    } catch (...) {
        k = {};
        zaehler = 0;
        throw;
    }
    if (!ok) {
        k = {};
        zaehler = 0;
    }
    return ok;
}

bool Periodengrafik::setzePeriode(const Auswertungsperiode& neu, const Stoffwerte& soll,
                                  const Tagesreihe& reihe) {
    periode = neu;
    for (int slot = 0; slot < 8; ++slot) {
        if (!kurven[static_cast<std::size_t>(slot)].aktiv) continue;
        // A curve left from the old period would be drawn against the new one's days.
        if (!lesen(slot, soll, reihe)) {
            leeren();
            return false;
        }
    }
    return true;
}

bool Periodengrafik::standardLegende(const std::array<std::string, 8>& namen, const Stoffwerte& soll,
                                     const Tagesreihe& reihe) {
    leeren();
    for (int slot = 0; slot < 8; ++slot) {
        const auto& name = namen[static_cast<std::size_t>(slot)];
        const int n = InhaltsstoffNummer(name);
        if (n == 0) continue;
        auto& k = kurven[static_cast<std::size_t>(slot)];
        k = {true, n, LegendenName(name), {}};
        zaehler = slot + 1;
        if (!lesen(slot, soll, reihe)) {
            k = {};
            zaehler = 0;
            return false;
        }
    }
    return true;
}

void Periodengrafik::leeren() {
    kurven = {};
    zaehler = 0;
}

Tagesreihe TagesreiheDesTagebuchs() { return &db::LeseAuswertungsdaten; }

// ---------------------------------------------------------------------------------------------

std::array<shell::Stift, 8> Legendenstifte() {
    std::array<shell::Stift, 8> stifte;
    for (std::size_t k = 0; k < 8; ++k) stifte[k] = shell::global().LegendPens[k + 1];
    return stifte;
}

Auswertungsbild Bild(const Periodengrafik& grafik, const std::array<shell::Stift, 8>& pens,
                     const Auswertungsgeometrie& g) {
    Auswertungsbild bild;
    const Kurve* erste = nullptr;
    for (std::size_t slot = 0; slot < 8; ++slot) {
        const auto& k = grafik.kurven[slot];
        if (!k.aktiv || k.punkte.empty()) continue;
        Linienzug linie{pens[slot], {}};
        for (const auto& p : k.punkte) linie.punkte.push_back({g.links + p.lage.x, g.basis - p.lage.y});
        bild.linien.push_back(std::move(linie));
        if (!erste) erste = &k;
    }
    if (!erste) return bild;
    auto& b = bild.beschriftungen;
    const auto& periode = grafik.periode;
    if (periode.art == Auswertungsart::Verdichtet) {
        b.push_back({g.links + 250, g.basis + 7, "TRENDKURVE", TREND_FARBE});
        b.push_back({g.links, g.basis + 3, KurzesDatum(periode.ersterTag), TREND_FARBE});
        b.push_back({g.links + 500, g.basis + 3, KurzesDatum(periode.letzterTag), TREND_FARBE});
        return bild;
    }
    // Every curve of a chart covers the same days: the first one's labels stand for all.
    for (std::size_t i = 0; i < erste->punkte.size(); ++i) {
        const auto& p = erste->punkte[i];
        const platform::Farbe farbe = p.bemerkung ? BEMERKUNG_FARBE : SCHWARZ;
        const int x = g.links + p.lage.x;
        if (periode.art == Auswertungsart::Monat) {
            if (i == 0)
                b.push_back({x - 10, g.basis + 10, p.monat, farbe});
            else if (p.monat != erste->punkte[i - 1].monat)
                b.push_back({x + 10, g.basis + 10, p.monat, farbe});
        }
        b.push_back({x - 5, g.basis + 3, p.tag, farbe});
    }
    return bild;
}

namespace {

// The scale marks of "auswert1.bmp": percentages and their labels.
struct Marke {
    double prozent;
    const char* text;
};
constexpr Marke MARKEN[] = {{100, "100 %"}, {120, "120 %"}, {200, "200 %"}, {300, "300 %"}, {400, "400 %"}};
constexpr int MARKE_TEXT_HOEHE = 4;  // half a label's height: the label stands centred on its mark

}  // namespace

void Zeichne(const Auswertungsbild& bild, platform::Zeichenflaeche& f, const Auswertungsgeometrie& g) {
    const int rechts = g.breite - 6;
    f.textFarbe(SCHWARZ);
    f.stift(platform::STIFT_PUNKTIERT, 1, {128, 128, 128});
    for (const auto& m : MARKEN) {
        const int y = g.basis - Ganz(Skalieren(m.prozent));
        f.bewegeZu(g.links - 4, y);
        f.linieZu(rechts, y);
        f.text(2, y - MARKE_TEXT_HOEHE, m.text);
    }
    f.stift(platform::STIFT_DURCHGEHEND, 1, SCHWARZ);
    f.bewegeZu(g.links - 1, g.basis - 190);
    f.linieZu(g.links - 1, g.basis);
    f.linieZu(rechts, g.basis);
    f.text(2, g.basis - MARKE_TEXT_HOEHE, "0 %");
    for (const auto& linie : bild.linien) {
        f.stift(linie.stift.stil, linie.stift.breite, linie.stift.farbe);
        f.bewegeZu(linie.punkte.front().x, linie.punkte.front().y);
        for (std::size_t i = 1; i < linie.punkte.size(); ++i) f.linieZu(linie.punkte[i].x, linie.punkte[i].y);
    }
    for (const auto& b : bild.beschriftungen) {
        f.textFarbe(b.farbe);
        f.text(b.x, b.y, b.text);
    }
    f.textFarbe(SCHWARZ);
}

// ---------------------------------------------------------------------------------------------

std::optional<Tagesbereich> Verteilungszeitraum(Verteilungsart art, std::int32_t tag, std::int32_t heute,
                                                const std::optional<Zeitspanne>& zeitraum) {
    switch (art) {
        case Verteilungsart::Tag:
            return Tagesbereich{tag, tag};
        case Verteilungsart::Woche:
            return Tagesbereich{heute - 7, heute};
        case Verteilungsart::Monat:
            return Tagesbereich{heute - 31, heute};
        case Verteilungsart::Benutzerdefiniert:
            if (!zeitraum || zeitraum->bis < zeitraum->ab) return std::nullopt;
            return Tagesbereich{zeitraum->ab, zeitraum->bis};
    }
    return std::nullopt;
}

std::vector<std::string> Verteilung(const std::string& name, const Tagesbereich& bereich) {
    const int n = InhaltsstoffNummer(name);
    if (n == 0) return {};
    return db::VorkommenInhaltsstoff(std::string{Feldname(n)}, Umrechnungsfaktor(n),
                                     std::string{Katalog[static_cast<std::size_t>(n)].einheit}, bereich.von,
                                     bereich.bis);
}

}  // namespace lib
