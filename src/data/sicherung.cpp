#include "data/sicherung.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "data/dateien.h"
#include "data/datendatei.h"
#include "data/db.h"
#include "data/journal.h"
#include "data/katalog.h"
#include "data/persdb.h"
#include "data/schale.h"
#include "data/tagebuch.h"
#include "engine/common/datei.h"
#include "engine/common/pruefung.h"
#include "platform/plattform.h"

#ifndef VITANOR_VERSION
#define VITANOR_VERSION "0"
#endif

namespace db {

namespace e = dbf_engine;

// ---------------------------------------------------------------------------------------------
// SHA-256 (FIPS 180-4).

namespace {

constexpr std::array<std::uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Block(std::array<std::uint32_t, 8>& h, const unsigned char* p) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t{p[4 * i]} << 24 | std::uint32_t{p[4 * i + 1]} << 16 | std::uint32_t{p[4 * i + 2]} << 8 |
               std::uint32_t{p[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto v = h;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
        const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const std::uint32_t t1 = v[7] + s1 + ch + K[i] + w[i];
        const std::uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
        const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        v = {t1 + s0 + maj, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
}

}  // namespace

std::string Sha256(const std::string& daten) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* p = reinterpret_cast<const unsigned char*>(daten.data());
    const std::size_t n = daten.size();
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) Block(h, p + i);
    unsigned char rest[128] = {};
    const std::size_t r = n - i;
    std::memcpy(rest, p + i, r);
    rest[r] = 0x80;
    const std::size_t laenge = r + 9 <= 64 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
    for (int k = 0; k < 8; ++k) rest[laenge - 1 - k] = static_cast<unsigned char>(bits >> (8 * k));
    Block(h, rest);
    if (laenge == 128) Block(h, rest + 64);
    static const char* hex = "0123456789abcdef";
    std::string aus;
    for (const std::uint32_t x : h)
        for (int k = 28; k >= 0; k -= 4) aus += hex[(x >> k) & 15];
    return aus;
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::uint64_t MANIFEST_GRENZE = 1 << 20;
constexpr std::size_t NAME_GRENZE = 200;  // characters of a personal database name or a file name

const char* const UNGUELTIG = "Die Datei ist keine Vitanor-Datensicherung oder sie ist beschädigt.";

std::string Basisname(const std::string& pfad) {
    const auto p = pfad.find_last_of("/\\");
    return p == std::string::npos ? pfad : pfad.substr(p + 1);
}

// One line of the manifest never holds a line break.
std::string Einzeilig(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// The files of a backup by their names in the zip, each with the path it takes in the program
// directory for diary `tagebuch` and the personal-database numbers `nummern` (backup's -> target's).
// The data file maps to "".
std::vector<std::pair<std::string, std::string>> Zuordnung(const Sicherung& s, const std::string& tagebuch,
                                                           const std::map<std::string, std::string>& nummern) {
    std::vector<std::pair<std::string, std::string>> z;
    z.emplace_back(SICHERUNG_DATENDATEI, "");
    const std::string daten = std::string(DATEN_VERZEICHNIS) + "/";
    for (const char* ext : {".DBF", ".NDX"}) z.emplace_back(daten + s.tagebuch + ext, DatenPfad(tagebuch + ext));
    for (const char* ext : {".DBF", ".NDX", ".DBT"})
        z.emplace_back(daten + TagesName(s.tagebuch) + ext, DatenPfad(TagesName(tagebuch) + ext));
    for (const auto& [nr5, name] : s.persDB) {
        const auto n = nummern.find(nr5);
        const std::string neu = n == nummern.end() ? nr5 : n->second;
        for (int a = 1; a <= AnzahlBereiche; ++a)
            for (const PersDBDatei& d : PERSDB_DATEIEN) {
                const std::string rest = d.buchstabe + MitNullen(a, 2) + d.endung;
                z.emplace_back(daten + nr5 + rest, DatenPfad(neu + rest));
            }
    }
    return z;
}

// The engine's check of every table of a backup, each file found through `pfad` (name in the zip ->
// path). The first finding, "" when sound.
template <class Pfad>
std::string Pruefen(const Sicherung& s, Pfad&& pfad) {
    const std::string daten = std::string(DATEN_VERZEICHNIS) + "/";
    std::vector<std::pair<std::string, e::PruefAuftrag>> auftraege;
    const std::string d = daten + s.tagebuch, t = daten + TagesName(s.tagebuch);
    auftraege.push_back({d + ".DBF", {pfad(d + ".DBF"), {{pfad(d + ".NDX"), "DATUM"}}, {}}});
    auftraege.push_back(
        {t + ".DBF", {pfad(t + ".DBF"), {{pfad(t + ".NDX"), "DATUM"}}, {{pfad(t + ".DBT"), "BEMERKUNG"}}}});
    for (const auto& [nr5, name] : s.persDB)
        for (int a = 1; a <= AnzahlBereiche; ++a) {
            const std::string p = daten + nr5, aa = MitNullen(a, 2);
            auftraege.push_back({p + "d" + aa + ".DBF",
                                 {pfad(p + "d" + aa + ".DBF"),
                                  {{pfad(p + "n" + aa + ".NDX"), "NAMEN"},
                                   {pfad(p + "g" + aa + ".NDX"), "GRUPPE"},
                                   {pfad(p + "i" + aa + ".NDX"), "INDEX"}},
                                  {}}});
            auftraege.push_back(
                {p + "b" + aa + ".DBF", {pfad(p + "b" + aa + ".DBF"), {{pfad(p + "r" + aa + ".NDX"), "HAUPTGRU"}}, {}}});
        }
    for (const auto& [name, auftrag] : auftraege) {
        const auto befund = e::DB_Pruefen(auftrag);
        if (!befund.empty()) return "Die Datei \"" + name + "\" ist beschädigt: " + befund.front();
    }
    return {};
}

// Whole files through the engine's file system seam.
std::optional<std::string> LeseBytes(const std::string& pfad, std::uint64_t grenze) {
    std::unique_ptr<e::Datei> datei;
    if (e::dateisystem().oeffnen(pfad, e::Zugriff::Lesen, e::Teilen::Standard, false, datei) != 0) return std::nullopt;
    std::uint64_t groesse = 0;
    if (datei->groesse(groesse) != 0 || groesse > grenze) return std::nullopt;
    std::string text(static_cast<std::size_t>(groesse), '\0');
    std::size_t gelesen = 0;
    if (datei->lesen(0, text.data(), text.size(), gelesen) != 0 || gelesen != text.size()) return std::nullopt;
    return text;
}

// A name inside the zip that could reach outside the directory it is unpacked to.
bool Unzulaessig(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos ||
        (name.size() > 1 && name[1] == ':'))
        return true;
    std::size_t a = 0;
    while (a <= name.size()) {
        const auto b = std::min(name.find('/', a), name.size());
        if (name.compare(a, b - a, "..") == 0) return true;
        a = b + 1;
    }
    return false;
}

struct ZipLeser {
    zip_t* zip = nullptr;
    ~ZipLeser() {
        if (zip) zip_discard(zip);
    }
};

// Reads one entry, at most `grenze` bytes; nullopt when damaged or larger.
std::optional<std::string> Eintrag(zip_t* z, zip_uint64_t index, std::uint64_t grenze) {
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f) return std::nullopt;
    std::string daten;
    char puffer[64 * 1024];
    bool gut = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, puffer, sizeof puffer);
        if (n < 0) {
            gut = false;
            break;
        }
        if (n == 0) break;
        if (daten.size() + static_cast<std::uint64_t>(n) > grenze) {
            gut = false;
            break;
        }
        daten.append(puffer, static_cast<std::size_t>(n));
    }
    zip_fclose(f);
    if (!gut) return std::nullopt;
    return daten;
}

struct Manifest {
    std::map<std::string, std::map<std::string, std::string>> abschnitte;
    std::vector<std::pair<std::string, std::string>> persDB;  // in their order
};

std::optional<Manifest> LeseManifest(const std::string& text) {
    Manifest m;
    std::string abschnitt;
    std::size_t a = 0;
    while (a < text.size()) {
        auto b = text.find('\n', a);
        if (b == std::string::npos) b = text.size();
        std::string zeile = text.substr(a, b - a);
        a = b + 1;
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        if (zeile.empty()) continue;
        if (zeile.front() == '[') {
            if (zeile.back() != ']') return std::nullopt;
            abschnitt = zeile.substr(1, zeile.size() - 2);
            continue;
        }
        const auto gleich = zeile.find('=');
        if (gleich == std::string::npos || abschnitt.empty()) return std::nullopt;
        const std::string k = zeile.substr(0, gleich), v = zeile.substr(gleich + 1);
        if (!m.abschnitte[abschnitt].emplace(k, v).second) return std::nullopt;  // a key twice
        if (abschnitt == "PersDB") m.persDB.emplace_back(k, v);
    }
    return m;
}

std::string Wert(const Manifest& m, const std::string& abschnitt, const std::string& schluessel) {
    const auto a = m.abschnitte.find(abschnitt);
    if (a == m.abschnitte.end()) return {};
    const auto w = a->second.find(schluessel);
    return w == a->second.end() ? std::string{} : w->second;
}

std::string Jetzt() {
    const auto t = platform::plattform().uhr->jetzt();
    char puffer[32];
    std::snprintf(puffer, sizeof puffer, "%02d.%02d.%04d %02d:%02d", t.datum.tag % 100, t.datum.monat % 100,
                  t.datum.jahr % 10000, t.stunde % 100, t.minute % 100);
    return puffer;
}

// The catalogue of personal databases redirected to copies for the lifetime of the object.
class KatalogUmleitung {
public:
    explicit KatalogUmleitung(const std::string& arbeit) : alt_(BLSKatalog()) {
        Katalog& k = BLSKatalog();
        try {
            for (std::string* p : {&k.PersDBTabelle, &k.PersDBNrIndex, &k.PersDBNameIndex, &k.PersDBPersonIndex,
                                   &k.PersDBNamePersonIndex}) {
                const std::string kopie = arbeit + "/N_" + Basisname(*p);
                KopiereDatei(*p, kopie);
                dateien.push_back({*p, kopie});
                *p = kopie;
            }
        } catch (...) {
            BLSKatalog() = alt_;
            throw;
        }
    }
    ~KatalogUmleitung() { BLSKatalog() = alt_; }
    KatalogUmleitung(const KatalogUmleitung&) = delete;
    KatalogUmleitung& operator=(const KatalogUmleitung&) = delete;
    std::vector<Dateiersatz> dateien;  // the real catalogue files with their copies

private:
    Katalog alt_;
};

// Refusals of a restore: shown, and the restore stops with nothing changed.
struct Abgelehnt {
    std::string text;
};

}  // namespace

std::vector<std::string> SicherungDateinamen(const Sicherung& s) {
    std::vector<std::string> namen;
    for (const auto& [name, ziel] : Zuordnung(s, s.tagebuch, {})) namen.push_back(name);
    return namen;
}

std::string SicherungManifest(const Sicherung& s) {
    std::vector<std::string> zeilen = {"[Vitanor-Sicherung]",
                                       "Format=" + std::to_string(SICHERUNG_FORMAT),
                                       "Programm=" + Einzeilig(s.programm),
                                       "Erstellt=" + Einzeilig(s.erstellt),
                                       "Tagebuch=" + s.tagebuch,
                                       "Person=" + Einzeilig(s.person),
                                       "Datendatei=" + Einzeilig(s.datendatei),
                                       "[PersDB]"};
    for (const auto& [nr5, name] : s.persDB) zeilen.push_back(nr5 + "=" + Einzeilig(name));
    zeilen.push_back("[Dateien]");
    for (const auto& name : SicherungDateinamen(s)) {
        const auto d = s.dateien.find(name);
        const std::string& bytes = d == s.dateien.end() ? std::string{} : d->second;
        zeilen.push_back(name + "=" + std::to_string(bytes.size()) + " " + Sha256(bytes));
    }
    std::string manifest;
    for (const auto& z : zeilen) manifest += z + "\r\n";
    return manifest;
}

std::string ZipPacken(const std::vector<std::pair<std::string, std::string>>& dateien) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle = zip_source_buffer_create(nullptr, 0, 0, &fehler);
    if (!quelle) throw schale::Laufzeitfehler(7, "zip");
    zip_t* z = zip_open_from_source(quelle, ZIP_TRUNCATE, &fehler);
    if (!z) {
        zip_source_free(quelle);
        throw schale::Laufzeitfehler(7, "zip");
    }
    zip_source_keep(quelle);
    bool gut = true;
    for (const auto& [name, bytes] : dateien) {
        zip_source_t* q = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (!q || zip_file_add(z, name.c_str(), q, ZIP_FL_ENC_UTF_8) < 0) {
            if (q) zip_source_free(q);
            gut = false;
            break;
        }
    }
    if (!gut || zip_close(z) != 0) {
        zip_discard(z);
        zip_source_free(quelle);
        throw schale::Laufzeitfehler(7, "zip");
    }
    std::string bytes;
    if (zip_source_open(quelle) == 0) {
        zip_source_seek(quelle, 0, SEEK_END);
        const zip_int64_t n = zip_source_tell(quelle);
        zip_source_seek(quelle, 0, SEEK_SET);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (n > 0 && zip_source_read(quelle, bytes.data(), static_cast<zip_uint64_t>(n)) != n) bytes.clear();
        zip_source_close(quelle);
    }
    zip_source_free(quelle);
    if (bytes.empty()) throw schale::Laufzeitfehler(7, "zip");
    return bytes;
}

std::string SicherungPacken(const Sicherung& s) {
    std::vector<std::pair<std::string, std::string>> dateien = {{SICHERUNG_MANIFEST, SicherungManifest(s)}};
    for (const auto& name : SicherungDateinamen(s)) {
        const auto d = s.dateien.find(name);
        if (d != s.dateien.end()) dateien.emplace_back(name, d->second);
    }
    return ZipPacken(dateien);
}

std::string SicherungLesen(const std::string& zip, Sicherung& aus, const Sicherungsgrenzen& grenzen) {
    aus = {};
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle = zip_source_buffer_create(zip.data(), zip.size(), 0, &fehler);
    if (!quelle) return UNGUELTIG;
    ZipLeser leser;
    leser.zip = zip_open_from_source(quelle, ZIP_RDONLY | ZIP_CHECKCONS, &fehler);
    zip_error_fini(&fehler);
    if (!leser.zip) {
        zip_source_free(quelle);
        return UNGUELTIG;
    }
    const zip_int64_t anzahl = zip_get_num_entries(leser.zip, 0);
    if (anzahl <= 0) return UNGUELTIG;
    std::map<std::string, zip_uint64_t> eintraege;
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const char* n = zip_get_name(leser.zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!n) return UNGUELTIG;
        const std::string name = n;
        if (Unzulaessig(name))
            return "Die Sicherung enthält den unzulässigen Dateinamen \"" + Einzeilig(name.substr(0, NAME_GRENZE)) +
                   "\" und wird nicht eingespielt.";
        if (!eintraege.emplace(name, static_cast<zip_uint64_t>(i)).second) return UNGUELTIG;
    }
    const auto m = eintraege.find(SICHERUNG_MANIFEST);
    if (m == eintraege.end()) return UNGUELTIG;
    const auto text = Eintrag(leser.zip, m->second, MANIFEST_GRENZE);
    if (!text) return UNGUELTIG;
    const auto manifest = LeseManifest(*text);
    if (!manifest) return UNGUELTIG;
    const std::string format = Wert(*manifest, "Vitanor-Sicherung", "Format");
    if (!NurZiffern(format, format.size()) || format.empty() || format.size() > 6 || ZahlWert(format) < 1)
        return UNGUELTIG;
    aus.format = static_cast<int>(ZahlWert(format));
    if (aus.format > SICHERUNG_FORMAT)
        return "Diese Datensicherung hat ein neueres Format (" + format +
               ") und kann mit dieser Programmversion nicht eingespielt werden. Installieren Sie eine neuere "
               "Version von Vitanor.";
    aus.programm = Wert(*manifest, "Vitanor-Sicherung", "Programm");
    aus.erstellt = Wert(*manifest, "Vitanor-Sicherung", "Erstellt");
    aus.person = Wert(*manifest, "Vitanor-Sicherung", "Person");
    aus.datendatei = Wert(*manifest, "Vitanor-Sicherung", "Datendatei");
    aus.tagebuch = Wert(*manifest, "Vitanor-Sicherung", "Tagebuch");
    // Diary names start with "0": one starting with "1" would be a day table's name.
    if (!NurZiffern(aus.tagebuch, 8) || aus.tagebuch[0] != '0') return UNGUELTIG;
    if (manifest->persDB.size() > grenzen.persDB) return UNGUELTIG;
    for (const auto& [nr5, name] : manifest->persDB) {
        if (!NurZiffern(nr5, 5) || ZahlWert(nr5) <= VorlagePersDB || Trimmen(name).empty() ||
            name.size() > NAME_GRENZE)
            return UNGUELTIG;
        aus.persDB.emplace_back(nr5, name);
    }

    // The manifest lists exactly the files a person has; the zip holds exactly those and the manifest.
    const auto namen = SicherungDateinamen(aus);
    const auto& liste = manifest->abschnitte.count("Dateien") ? manifest->abschnitte.at("Dateien")
                                                              : std::map<std::string, std::string>{};
    if (liste.size() != namen.size()) return UNGUELTIG;
    for (const auto& [name, index] : eintraege)
        if (name != SICHERUNG_MANIFEST && !liste.count(name))
            return "Die Sicherung enthält die Datei \"" + Einzeilig(name.substr(0, NAME_GRENZE)) +
                   "\", die ihr Inhaltsverzeichnis nicht aufführt. Sie wird nicht eingespielt.";
    std::uint64_t gesamt = 0;
    for (const auto& name : namen) {
        const auto l = liste.find(name);
        if (l == liste.end()) return UNGUELTIG;
        const auto z = eintraege.find(name);
        if (z == eintraege.end())
            return "Die Sicherung ist unvollständig: die Datei \"" + name + "\" fehlt.";
        const auto leer = l->second.find(' ');
        const std::string groesse = l->second.substr(0, leer);
        const std::string summe = leer == std::string::npos ? "" : l->second.substr(leer + 1);
        if (groesse.empty() || groesse.size() > 12 || !NurZiffern(groesse, groesse.size()) || summe.size() != 64)
            return UNGUELTIG;
        const auto bytes = Eintrag(leser.zip, z->second, grenzen.datei);
        if (!bytes) return "Die Datei \"" + name + "\" der Sicherung ist beschädigt oder zu groß.";
        gesamt += bytes->size();
        if (gesamt > grenzen.gesamt) return "Die Sicherung ist zu groß.";
        if (std::to_string(bytes->size()) != groesse || Sha256(*bytes) != summe)
            return "Die Datei \"" + name + "\" der Sicherung ist beschädigt (Prüfsumme falsch).";
        aus.dateien.emplace(name, std::move(*bytes));
    }
    return {};
}

std::string SicherungPruefen(const Sicherung& s, const std::string& verzeichnis) {
    auto pfad = [&](const std::string& name) { return verzeichnis + "/N_" + Basisname(name); };
    for (const auto& [name, bytes] : s.dateien) SchreibeDatei(pfad(name), bytes);
    if (std::string befund = Pruefen(s, pfad); !befund.empty()) return befund;
    // The data file must name the diary it came with.
    const std::string fod = pfad(SICHERUNG_DATENDATEI);
    if (schale::ReadProfileString("Datenbank", "Datenbank", "", fod) != "D" + s.tagebuch)
        return "Die Datendatei der Sicherung gehört nicht zu ihrem Tagebuch.";
    // ... and a personal database that comes with it, never one of another person on this machine.
    const std::string persDB = Trimmen(schale::ReadProfileString("Datenbank", "PersDB", "", fod));
    if (std::none_of(s.persDB.begin(), s.persDB.end(), [&](const auto& p) { return p.first == persDB; }))
        return "Die Datendatei der Sicherung wählt keine ihrer persönlichen Datenbanken.";
    return {};
}

bool SicherungErstellen(const std::string& ziel) {
    platform::Sanduhr sanduhr;
    const std::string tagebuch = AktuelleDatenbank();
    if (!NurZiffern(tagebuch, 8) || !DateiVorhanden(schale::AktuelleDateiPfad())) {
        schale::ShowErrorMessage(16, 1);
        return false;
    }
    if (!TagebuchWiederherstellen()) return false;
    return Datenroutine("SicherungErstellen", ziel, false, [&] {
        Sicherung s;
        s.programm = std::string("Vitanor ") + VITANOR_VERSION;
        s.erstellt = Jetzt();
        s.tagebuch = tagebuch;
        s.person = schale::Vorname() + " " + schale::Nachname();
        s.datendatei = Basisname(schale::AktuelleDateiPfad());
        for (const auto& [nr5, name] : PersDBsDerPerson(tagebuch))
            if (ZahlWert(nr5) != VorlagePersDB) s.persDB.emplace_back(nr5, name);
        for (const auto& [name, pfad] : Zuordnung(s, tagebuch, {})) {
            const std::string quelle = pfad.empty() ? schale::AktuelleDateiPfad() : pfad;
            const auto bytes = LeseBytes(quelle, Sicherungsgrenzen{}.datei);
            if (!bytes) {
                schale::MsgBox("Die Datei \"" + quelle + "\" fehlt oder ist nicht lesbar.\nDie Sicherung wurde nicht erstellt.",
                               48);
                return false;
            }
            s.dateien.emplace(name, *bytes);
        }
        // A backup that could not be restored is worse than none.
        const std::string befund = Pruefen(s, [&](const std::string& name) {
            for (const auto& [n, p] : Zuordnung(s, tagebuch, {}))
                if (n == name) return p;
            return std::string{};
        });
        if (!befund.empty()) {
            schale::MsgBox(befund + "\nDie Sicherung wurde nicht erstellt.", 48);
            return false;
        }
        const std::string bytes = SicherungPacken(s);
        Sicherung probe;
        if (!SicherungLesen(bytes, probe).empty()) throw schale::Laufzeitfehler(5, "SicherungPacken");
        SchreibeDatei(ziel, bytes);
        return true;
    });
}

std::optional<Sicherung> SicherungOeffnen(const std::string& pfad) {
    platform::Sanduhr sanduhr;
    const Sicherungsgrenzen grenzen;
    const auto bytes = LeseBytes(pfad, grenzen.gesamt + MANIFEST_GRENZE);
    if (!bytes) {
        schale::MsgBox("Die Datei \"" + pfad + "\" fehlt, ist nicht lesbar oder zu groß.", 48);
        return std::nullopt;
    }
    Sicherung s;
    const std::string fehler = SicherungLesen(*bytes, s, grenzen);
    if (!fehler.empty()) {
        schale::MsgBox(fehler, 48);
        return std::nullopt;
    }
    return s;
}

std::string SicherungArbeitsverzeichnis() { return DatenPfad("Sicherung.tmp"); }

std::string SicherungJournal() { return DatenPfad("Sicherung.SPJ"); }

void SicherungAufraeumen() {
    Datenroutine("SicherungAufraeumen", "", false, [] {
        JournalZuruecknehmen(SicherungJournal());
        const std::string arbeit = SicherungArbeitsverzeichnis();
        LoescheDateien(arbeit, "*");
        std::error_code ec;
        std::filesystem::remove(arbeit, ec);
        return true;
    });
}

bool SicherungEinspielen(const Sicherung& s, const Einspielziel& ziel) {
    platform::Sanduhr sanduhr;
    const std::string ini = schale::INI_DATEI;
    const int anzahl = schale::ReadProfileInt("Datenbanken", "Anzahl", 1, ini);
    std::string tagebuch;
    auto ablehnen = [](const std::string& text) {
        schale::MsgBox(text, 48);
        return false;
    };
    if (ziel.datendatei.empty() || ziel.datendatei.find_first_of("\r\n") != std::string::npos)
        return ablehnen("Geben Sie einen gültigen Namen für die Datendatei an.");
    if (ziel.ueberschreiben) {
        if (!DateiVorhanden(ziel.datendatei)) return ablehnen("Die Datei \"" + ziel.datendatei + "\" wurde nicht gefunden.");
        const std::string tag = schale::ReadProfileString("Datenbank", "Datenbank", "", ziel.datendatei);
        if (tag != "D" + s.tagebuch)
            return ablehnen("Die Sicherung gehört nicht zu der Person der Datei \"" + Basisname(ziel.datendatei) +
                            "\".\nSpielen Sie sie als neue Person ein.");
        // Another running program would go on with the files it has loaded (message shown).
        if (schale::DatendateiAnderswoOffen(ziel.datendatei)) return false;
        tagebuch = s.tagebuch;
    } else {
        if (DateiVorhanden(ziel.datendatei))
            return ablehnen("Die Datei \"" + ziel.datendatei +
                            "\" ist bereits vorhanden.\nWählen Sie für die neue Person einen anderen Namen.");
        auto frei = [](const std::string& n) {
            return !DateiVorhanden(DatenPfad(n + ".DBF")) && !DateiVorhanden(DatenPfad(TagesName(n) + ".DBF")) &&
                   !DateiVorhanden(DatenPfad(n + ".SPJ"));
        };
        if (anzahl >= 1 && anzahl <= MaxDatendateien && frei(MitNullen(anzahl, 8)))
            tagebuch = MitNullen(anzahl, 8);
        for (int i = 1; i <= MaxDatendateien && tagebuch.empty(); ++i)
            if (frei(MitNullen(i, 8))) tagebuch = MitNullen(i, 8);
        if (tagebuch.empty()) {
            schale::AskMessage(34, 64, "");
            return false;
        }
    }
    SicherungAufraeumen();
    if (DateiVorhanden(DatenPfad(tagebuch + ".SPJ")))
        return ablehnen("Ein Speichern dieser Person ist nicht abgeschlossen.\nÖffnen Sie die Person einmal und "
                        "versuchen Sie es dann erneut.");

    const std::string arbeit = SicherungArbeitsverzeichnis();
    std::string abgelehnt;
    const bool ok = Datenroutine("SicherungEinspielen", ziel.datendatei, false, [&] {
        try {
            std::error_code ec;
            std::filesystem::create_directories(arbeit, ec);
            abgelehnt = SicherungPruefen(s, arbeit);
            if (!abgelehnt.empty()) return false;
            const std::string fod = arbeit + "/N_" + SICHERUNG_DATENDATEI;
            const std::string inhaber = schale::ReadProfileString("Personendaten", "Nachname", "", fod) + " " +
                                        schale::ReadProfileString("Personendaten", "Vorname", "", fod);

            // The personal databases: the person's own keep their numbers, the others are registered anew
            // in a copy of the catalogue.
            std::map<std::string, std::string> nummern;
            std::vector<Dateiersatz> katalog;
            {
                KatalogUmleitung umleitung(arbeit);
                const auto vorhanden = PersDBsDerPerson(tagebuch);
                bool neu = false;
                for (const auto& [nr5, name] : s.persDB) {
                    std::string ziel5;
                    for (const auto& [n, m] : vorhanden)
                        if (n == nr5) ziel5 = n;
                    for (const auto& [n, m] : vorhanden)
                        if (ziel5.empty() && Trimmen(m) == Trimmen(name)) ziel5 = n;
                    if (ziel5.empty()) {
                        const long frei = FreiePersDBNr();
                        if (frei <= VorlagePersDB) throw Abgelehnt{"Es ist keine Nummer für eine persönliche Datenbank mehr frei."};
                        ziel5 = MitNullen(frei, 5);
                        RegistrierePersDB(frei, tagebuch, name, inhaber);
                        neu = true;
                    }
                    nummern[nr5] = ziel5;
                }
                if (neu) {
                    const Katalog& k = BLSKatalog();
                    const auto befund = e::DB_Pruefen({k.PersDBTabelle,
                                                       {{k.PersDBNrIndex, "PERSDBNR"},
                                                        {k.PersDBNameIndex, "NAME"},
                                                        {k.PersDBPersonIndex, "PERSON"}},
                                                       {}});
                    if (!befund.empty()) throw schale::Laufzeitfehler(5, "persdb: " + befund.front());
                    katalog = umleitung.dateien;
                }
            }

            // The data file names its diary and its personal database by their new numbers.
            const std::string persDB = Trimmen(schale::ReadProfileString("Datenbank", "PersDB", "", fod));
            if (!schale::WriteProfileString("Datenbank", "Datenbank", "\"D" + tagebuch + "\"", fod) ||
                !schale::WriteProfileString("Datenbank", "PersDB", nummern.at(persDB), fod))
                throw schale::Laufzeitfehler(schale::FEHLER_DATENTRAEGER_VOLL, fod);

            std::vector<Dateiersatz> tausch;
            for (const auto& [name, pfad] : Zuordnung(s, tagebuch, nummern))
                if (!pfad.empty()) tausch.push_back({pfad, arbeit + "/N_" + Basisname(name)});
            tausch.insert(tausch.end(), katalog.begin(), katalog.end());
            tausch.push_back({ziel.datendatei, fod});
            DateienErsetzen(SicherungJournal(), tausch);
            return true;
        } catch (const Abgelehnt& a) {
            abgelehnt = a.text;
            return false;
        } catch (const schale::Laufzeitfehler& f) {
            if (f.nummer() != schale::FEHLER_DATENTRAEGER_VOLL) throw;
            abgelehnt = "Auf Ihrem Laufwerk ist nicht mehr genügend Platz um die Daten zu speichern.\nDie "
                        "Sicherung wurde nicht eingespielt.";
            return false;
        }
    });
    SicherungAufraeumen();
    if (!abgelehnt.empty()) schale::MsgBox(abgelehnt, 48);
    if (!ok) return false;
    if (!ziel.ueberschreiben &&
        (!schale::WriteProfileString("Datenbanken", "Anzahl", std::to_string(std::max(anzahl, 1) + 1), ini) ||
         !schale::WriteProfileString("Aktuelle Datei", "Dateipfad", ziel.datendatei, ini) ||
         !schale::WriteProfileString("Aktuelle Datei", "Datei", Basisname(ziel.datendatei), ini)))
        schale::ShowErrorMessage(48, 20);
    return true;
}

}  // namespace db
