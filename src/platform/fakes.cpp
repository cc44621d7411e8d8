#include "platform/fakes.h"

#include <cmath>
#include <sstream>

namespace platform {
namespace {

std::string farbeText(Farbe f) {
    return std::to_string(f.rot) + "," + std::to_string(f.gruen) + "," + std::to_string(f.blau);
}

std::string zahl(double d) {
    std::ostringstream s;
    s << std::round(d);
    return s.str();
}

}  // namespace

int FakeMeldungsBox::zeigen(const std::string& text, const std::string& titel, int stil) {
    meldungen.push_back({text, titel, stil});
    if (!antworten.empty()) {
        int a = antworten.front();
        antworten.pop_front();
        return a;
    }
    return (stil & MB_JANEIN) ? ID_JA : ID_OK;
}

std::optional<std::string> FakeDateiDialog::oeffnen(const DateiDialogAnfrage& anfrage) {
    anfragen.push_back(anfrage);
    if (antworten.empty()) return std::nullopt;
    auto a = antworten.front();
    antworten.pop_front();
    return a;
}

std::optional<std::string> FakeDateiDialog::speichernUnter(const DateiDialogAnfrage& anfrage) {
    return oeffnen(anfrage);
}

void FakeZeichenflaeche::stift(int stil, int breite, Farbe farbe) {
    aufrufe.push_back("stift " + std::to_string(stil) + " " + std::to_string(breite) + " " + farbeText(farbe));
}
void FakeZeichenflaeche::bewegeZu(int x, int y) {
    aufrufe.push_back("bewege " + std::to_string(x) + " " + std::to_string(y));
}
void FakeZeichenflaeche::linieZu(int x, int y) {
    aufrufe.push_back("linie " + std::to_string(x) + " " + std::to_string(y));
}
void FakeZeichenflaeche::text(int x, int y, const std::string& t) {
    aufrufe.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + t);
}
void FakeZeichenflaeche::textFarbe(Farbe farbe) { aufrufe.push_back("textfarbe " + farbeText(farbe)); }

void FakeDruckseite::aufzeichnen(std::string aufruf) {
    if (fehlerNach >= 0 && static_cast<int>(aufrufe.size()) >= fehlerNach) throw DruckFehler("Druckerfehler");
    aufrufe.push_back(std::move(aufruf));
}
void FakeDruckseite::schrift(double punkte, bool fett) {
    aufzeichnen("schrift " + zahl(punkte) + (fett ? " fett" : ""));
    punkte_ = punkte;
}
void FakeDruckseite::drucken(const std::string& t) {
    if (y_ + textHoehe(t) > seitenHoehe()) {
        aufzeichnen("seitenumbruch");
        ++seiten;
        y_ = 0;
    }
    aufzeichnen("drucke " + zahl(x_) + " " + zahl(y_) + " " + t);
    x_ = 0;
    y_ += textHoehe(t);
}
double FakeDruckseite::textBreite(const std::string& t) const {
    std::size_t zeichen = 0;
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80) ++zeichen;   // count code points, not bytes
    return static_cast<double>(zeichen) * 120.0 * punkte_ / 10.0;
}
double FakeDruckseite::textHoehe(const std::string&) const { return 240.0 * punkte_ / 10.0; }
void FakeDruckseite::linie(double x1, double y1, double x2, double y2) {
    aufzeichnen("linie " + zahl(x1) + " " + zahl(y1) + " " + zahl(x2) + " " + zahl(y2));
}
void FakeDruckseite::neueSeite() {
    aufzeichnen("neue seite");
    ++seiten;
    x_ = y_ = 0;
}
std::string FakeDruckseite::dokumentEnde() {
    aufzeichnen("ende");
    return ziel;
}

namespace {
// A job's page: every call goes to the fake printer's one recording page.
class Weiterleitung final : public Druckseite {
public:
    explicit Weiterleitung(FakeDruckseite& s) : s_(s) {}
    double x() const override { return s_.x(); }
    double y() const override { return s_.y(); }
    void setzeX(double t) override { s_.setzeX(t); }
    void setzeY(double t) override { s_.setzeY(t); }
    void schrift(double p, bool f) override { s_.schrift(p, f); }
    void drucken(const std::string& t) override { s_.drucken(t); }
    double textBreite(const std::string& t) const override { return s_.textBreite(t); }
    double textHoehe(const std::string& t) const override { return s_.textHoehe(t); }
    void linie(double a, double b, double c, double d) override { s_.linie(a, b, c, d); }
    double seitenBreite() const override { return s_.seitenBreite(); }
    double seitenHoehe() const override { return s_.seitenHoehe(); }
    void neueSeite() override { s_.neueSeite(); }
    std::string dokumentEnde() override { return s_.dokumentEnde(); }

private:
    FakeDruckseite& s_;
};
}  // namespace

std::unique_ptr<Druckseite> FakeDrucker::auftrag(const std::string& dokument) {
    if (!verfuegbar) throw DruckFehler("Drucker nicht bereit");
    auftraege.push_back(dokument);
    seite.setzeX(0);
    seite.setzeY(0);
    return std::make_unique<Weiterleitung>(seite);
}

std::string FakeMaske::feld(const std::string& name) const {
    auto it = felder.find(name);
    return it == felder.end() ? std::string() : it->second;
}

TestPlattform::TestPlattform() {
    installieren({&meldung, &dateiDialog, &zeiger, &klang, &hilfe, &systemInfo, &uhr, &falle, &drucker});
}

}  // namespace platform
