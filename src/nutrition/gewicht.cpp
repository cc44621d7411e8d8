#include "nutrition/gewicht.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "data/tagebuch.h"
#include "nutrition/inhaltsstoffe.h"
#include "nutrition/meldung.h"
#include "nutrition/sollwerte.h"
#include "nutrition/tabellen.h"
#include "shell/zustand.h"

namespace lib {

int Lebensalter(const platform::Datum& geburt, const platform::Datum& heute) {
    int tag = geburt.tag;
    if (geburt.monat == 2 && tag == 29 && !db::Schaltjahr(heute.jahr)) tag = 28;
    int alter = heute.jahr - geburt.jahr;
    if (heute.monat < geburt.monat || (heute.monat == geburt.monat && heute.tag < tag)) --alter;
    return std::max(alter, 1);
}

std::optional<int> AlterFuerBewertung(const std::string& eingegeben, const std::string& gespeichert,
                                      const platform::Datum& heute) {
    auto zahl = db::LeseDatum(eingegeben);
    if (!zahl) zahl = db::LeseDatum(gespeichert);
    if (!zahl) return std::nullopt;
    return Lebensalter(db::DatumAusTageszahl(*zahl), heute);
}

int BMIKlasse(int gewichtKg, int groesseCm) {
    const double meter = groesseCm / 100.0;
    const double b = gewichtKg / (meter * meter);
    if (b < 20) return 1;
    if (b <= 26) return 2;
    if (b <= 27.5) return 3;
    if (b <= 29.5) return 4;
    return 5;
}

int BrocaKlasse(double w, int groesseCm) {
    const double n = groesseCm - 100;
    if (w > 1.1 * n) return 5;
    if (w > n) return 4;
    if (w < 0.8 * n) return 1;
    if (w < 0.9 * n) return 2;
    return 3;
}

int TabellenKlasse(double w, double n) {
    if (w > 1.25 * n) return 5;
    if (w >= 1.2 * n) return 4;
    if (w > 1.1 * n) return 3;
    if (w < 0.9 * n) return 1;
    return 2;
}

std::string Urteil(Methode methode, int klasse) {
    static const char* const texte[3][5] = {
        {"Untergewicht", "Normalgewicht", "leichtes Übergewicht", "deutliches Übergewicht",
         "medizinisch bedenklich"},
        {"Untergewicht nach BMI", "Normalgewicht nach BMI", "leichtes Übergewicht nach BMI",
         "deutliches Übergewicht nach BMI", "medizinisch bedenklich nach BMI"},
        {"starkes Untergewicht nach BROCA", "leichtes Untergewicht nach BROCA", "Normalgewicht nach BROCA",
         "leichtes Übergewicht nach BROCA", "starkes Übergewicht nach BROCA"},
    };
    if (klasse < 1 || klasse > 5) return {};
    return texte[static_cast<int>(methode)][klasse - 1];
}

std::string Bild(char geschlecht, int klasse) {
    return (geschlecht == 'W' ? "G_WMEN" : "G_MEN") + std::to_string(klasse) + ".bmp";
}

std::optional<Bewertung> Gewichtsbewertung::berechne(double gewicht, int groesseCm, int alter,
                                                     char geschlecht, bool broca,
                                                     NormalgewichtTabelle& tabelle) {
    if (abgeschaltet) return std::nullopt;
    Methode methode = broca ? Methode::Broca : Methode::BMI;
    int klasse = 0;
    std::string normText;
    try {
        if (alter < 19 && groesseCm < 166) {
            methode = Methode::Tabelle;
            const auto norm = tabelle.norm(groesseCm, geschlecht);
            if (!norm) throw std::runtime_error("Groesse nicht in der Tabelle");
            normText = *norm;
            std::string punkt = normText;
            KommaZuPunkt(punkt);
            const double n = Zahlwert(punkt);
            if (n <= 0) throw std::runtime_error("Normgewicht ungueltig");
            klasse = TabellenKlasse(gewicht, n);
        } else if (methode == Methode::BMI) {
            klasse = BMIKlasse(static_cast<int>(RundeGerade(gewicht)), groesseCm);
        } else {
            klasse = BrocaKlasse(gewicht, groesseCm);
        }
    } catch (const std::exception&) {
        Protokolliere("lib", "GEWICHT_BERECH",
                      "Geburtstag =  Alter = " + std::to_string(alter) +
                          " Datum =  Datum_Temp =  Status% =  norm! = " + normText,
                      0);
        ZeigeFehler(56, platform::MB_STOP);
        abgeschaltet = true;
        return std::nullopt;
    }
    return Bewertung{methode, klasse, Urteil(methode, klasse), Bild(geschlecht, klasse)};
}

namespace {

// Stands in for Gewicht.dbf when it is missing: every look-up fails and is reported.
class OhneTabelle final : public NormalgewichtTabelle {
public:
    std::optional<std::string> norm(int, char) override { return std::nullopt; }
};

}  // namespace

std::optional<Bewertung> GEWICHT_BERECH(Gewichtsbewertung& bewertung, double gewicht, int groesseCm,
                                        const std::string& geburtsdatum, const std::string& geschlecht) {
    const auto& g = shell::global();
    const auto alter =
        AlterFuerBewertung(geburtsdatum, g.person.Geburtsdatum, platform::plattform().uhr->heute());
    if (!alter) return std::nullopt;
    const char mw = geschlecht == "weiblich" ? 'W' : 'M';
    const bool broca = g.gewichtssystem == shell::Gewichtssystem::BROCA;
    auto tabelle = *alter < 19 && groesseCm < 166 ? GewichtTabelle::oeffnen() : nullptr;
    OhneTabelle ohne;
    return bewertung.berechne(gewicht, groesseCm, *alter, mw, broca,
                              tabelle ? static_cast<NormalgewichtTabelle&>(*tabelle) : ohne);
}

double Maximum(const std::vector<double>& werte, int n) {
    double m = werte.at(1);
    for (int i = 2; i <= n; ++i) m = std::max(m, werte.at(static_cast<std::size_t>(i)));
    return m;
}

double Minimum(const std::vector<double>& werte, int n, int ohneNull) {
    double m = werte.at(1);
    for (int i = 2; i <= n; ++i) {
        const double w = werte.at(static_cast<std::size_t>(i));
        if (ohneNull != 0 && w == 0) continue;
        m = std::min(m, w);
    }
    return m;
}

std::optional<Beobachtungszeitraum> Zeitraum(int code, const std::string& abDatum, std::int32_t heute) {
    switch (code) {
        case 1:
            return Beobachtungszeitraum{30, 1, heute - 29, "Gewichtsentwicklung im letzten Monat"};
        case 2:
            return Beobachtungszeitraum{45, 2, heute - 89, "Gewichtsentwicklung im letzten Quartal"};
        case 3:
            return Beobachtungszeitraum{45, 4, heute - 179, "Gewichtsentwicklung im letzten halben Jahr"};
        case 4:
            return Beobachtungszeitraum{52, 7, heute - 359, "Gewichtsentwicklung im letzten Jahr"};
        case 5: {
            const auto start = db::LeseDatum(abDatum);
            if (!start) return std::nullopt;
            const int tage = std::clamp(heute - *start, 0, 50);
            const int schritt = std::max(1, static_cast<int>(RundeGerade(tage / 50.0)));
            return Beobachtungszeitraum{tage + 1, schritt, heute - tage + 1,
                                        "Gewichtsentwicklung seit dem " + abDatum};
        }
        default:
            return std::nullopt;
    }
}

ZeitraumErgebnis GewichtszeitraumSpeichern(int code, const std::string& abDatum, Profil& profil) {
    if (code == 5) {
        const auto tag = db::LeseDatum(abDatum);
        if (!tag || *tag > db::Tageszahl(platform::plattform().uhr->heute())) {
            ZeigeFehler(19, platform::MB_INFORMATION);
            return ZeitraumErgebnis::DatumAbgelehnt;
        }
    }
    bool ok = profil.schreiben("Gewicht", "Zeitraum", std::to_string(code));
    if (ok && code == 5) ok = profil.schreiben("Gewicht", "Ab Datum", abDatum);
    if (!ok) {
        ZeigeFehler(26, platform::MB_AUSRUF);
        return ZeitraumErgebnis::SchreibenFehlgeschlagen;
    }
    auto& v = shell::global().vorgaben;
    v.GewichtZeitraum = code;
    if (code == 5) v.GewichtAbDatum = abDatum;
    return ZeitraumErgebnis::Gespeichert;
}

namespace {

constexpr int LINKS = 19, BREITE = 230, UNTEN = 50, HOEHE = 45, VORAUS = 360;

std::string Kilo(double wert) {
    const double ganz = std::trunc(wert);
    std::string text = FormatMuster(ganz, "0");
    if (wert != ganz) text += FormatMuster(wert - ganz, "##.0");
    return text;
}

}  // namespace

std::optional<Gewichtskurve> BerechneGewichtskurve(int code, const std::string& abDatum, std::int32_t heute,
                                                   double koerpergewicht, const GewichtDesTages& gewicht) {
    const auto zr = Zeitraum(code, abDatum, heute);
    if (!zr) return std::nullopt;
    // Room for two points even when the period holds at most one day.
    const int punkte = std::max(zr->punkte, 2);
    std::vector<double> w(static_cast<std::size_t>(punkte) + 1, 0.0);
    double letztes = 0;
    int i = 0, anzahl = 0;
    bool ausgelaufen = false;
    for (std::int32_t tag = zr->ersterTag; tag <= heute && i < punkte; tag += zr->schritt) {
        ++i;
        double& wi = w[static_cast<std::size_t>(i)];
        wi = gewicht(tag, letztes);
        if (wi == 0) {
            int schritte = 0;
            while (wi == 0 && schritte < VORAUS) {
                ++tag;
                ++schritte;
                wi = gewicht(tag, letztes);
            }
            ausgelaufen = wi == 0;
        }
        ++anzahl;
        letztes = wi;
    }
    if (!ausgelaufen && anzahl < 2) {
        anzahl = 2;
        w[2] = letztes;
    }
    double max = Maximum(w, punkte);
    double min = Minimum(w, punkte, 1);
    if (max == 0) {
        max = 2 * koerpergewicht;
        anzahl = 2;
        w[1] = w[2] = koerpergewicht;
    }
    double spanne = max - min;
    if (spanne != 0) {
        for (int k = 1; k <= punkte; ++k) w[static_cast<std::size_t>(k)] -= min;
    } else {
        const double v = max;
        max = 2 * max;
        min = 0;
        for (int k = 1; k <= anzahl; ++k) w[static_cast<std::size_t>(k)] = v;
        spanne = max;
    }
    if (spanne == 0 || anzahl < 2) return std::nullopt;  // no weight and no body weight to show
    const double yMass = HOEHE / spanne;
    const double xSchritt = static_cast<double>(BREITE) / (anzahl - 1);

    Gewichtskurve k;
    k.titel = zr->titel;
    for (int p = 1; p <= anzahl; ++p)
        k.linie.push_back({static_cast<int>(RundeGerade(LINKS + xSchritt * (p - 1))),
                           static_cast<int>(RundeGerade(UNTEN - w[static_cast<std::size_t>(p)] * yMass))});
    k.minText = Kilo(min);
    k.minPos = {min == std::trunc(min) ? 2 : 1, 48};
    k.maxText = Kilo(max);
    k.maxPos = {max == std::trunc(max) ? 2 : 1, 4};
    return k;
}

void ZeichneGewichtskurve(const Gewichtskurve& kurve, platform::Zeichenflaeche& flaeche) {
    flaeche.stift(platform::STIFT_DURCHGEHEND, 1, {0, 0, 255});
    if (!kurve.linie.empty()) flaeche.bewegeZu(kurve.linie.front().x, kurve.linie.front().y);
    for (std::size_t p = 1; p < kurve.linie.size(); ++p) flaeche.linieZu(kurve.linie[p].x, kurve.linie[p].y);
    flaeche.text(kurve.minPos.x, kurve.minPos.y, kurve.minText);
    flaeche.text(kurve.maxPos.x, kurve.maxPos.y, kurve.maxText);
}

std::optional<Gewichtskurve> Gewichtsverlauf::Gewichts_Werte(int code, const std::string& abDatum,
                                                             double koerpergewicht,
                                                             const GewichtDesTages& gewicht,
                                                             platform::Zeichenflaeche& flaeche) {
    if (abgeschaltet) return std::nullopt;
    std::optional<Gewichtskurve> kurve;
    std::string grund = "Zeitraum " + std::to_string(code);
    try {
        kurve = BerechneGewichtskurve(code, abDatum, db::Tageszahl(platform::plattform().uhr->heute()),
                                      koerpergewicht, gewicht);
    } catch (const std::exception& ex) {
        grund = ex.what();
    }
    if (!kurve) {
        Protokolliere("lib", "Gewichts_Werte", grund, 0);
        ZeigeFehler(52, platform::MB_STOP);
        abgeschaltet = true;
        return std::nullopt;
    }
    ZeichneGewichtskurve(*kurve, flaeche);
    return kurve;
}

}  // namespace lib
