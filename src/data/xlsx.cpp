#include "data/xlsx.h"

#include <expat.h>
#include <zip.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace db::xlsx {

namespace {

constexpr std::size_t BLOCK = 64 * 1024;

const char* const KEINE_MAPPE =
    "Die Datei ist keine Excel-Arbeitsmappe (xlsx) oder sie ist beschädigt.";

// Element names arrive as "namespace|local" (the parser is namespace-aware); prefixes vary by writer.
std::string_view lokal(const XML_Char* name) {
    std::string_view n(name);
    const auto strich = n.rfind('|');
    return strich == std::string_view::npos ? n : n.substr(strich + 1);
}

const XML_Char* attribut(const XML_Char** attrs, std::string_view name) {
    for (int i = 0; attrs[i]; i += 2)
        if (lokal(attrs[i]) == name) return attrs[i + 1];
    return nullptr;
}

struct ZipDatei {
    zip_t* zip = nullptr;
    ~ZipDatei() {
        if (zip) zip_discard(zip);
    }
};

struct ZipEintrag {
    zip_file_t* f = nullptr;
    ~ZipEintrag() {
        if (f) zip_fclose(f);
    }
};

// Feeds one zip member through an expat parser. `handler` sets the callbacks on the parser.
template <class Einrichten>
void parse(zip_t* zip, zip_int64_t index, Einrichten&& einrichten, const std::function<void(double)>& fortschritt,
           const std::string& was) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) throw Fehler(KEINE_MAPPE);
    ZipEintrag e;
    e.f = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!e.f) throw Fehler(std::string(KEINE_MAPPE) + " (" + was + " nicht lesbar)");
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> p(XML_ParserCreateNS(nullptr, '|'),
                                                                              XML_ParserFree);
    if (!p) throw std::bad_alloc();
    einrichten(p.get());
    std::vector<char> puffer(BLOCK);
    const double gesamt = (st.valid & ZIP_STAT_SIZE) && st.size > 0 ? static_cast<double>(st.size) : 0;
    double gelesen = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(e.f, puffer.data(), puffer.size());
        if (n < 0) throw Fehler(std::string(KEINE_MAPPE) + " (" + was + " nicht entpackbar)");
        const bool ende = n == 0;
        if (XML_Parse(p.get(), puffer.data(), static_cast<int>(n), ende) == XML_STATUS_ERROR) {
            if (XML_GetErrorCode(p.get()) == XML_ERROR_ABORTED) return;
            throw Fehler("Die Arbeitsmappe ist beschädigt: " + was + ", Zeile " +
                         std::to_string(XML_GetCurrentLineNumber(p.get())) + ": " +
                         XML_ErrorString(XML_GetErrorCode(p.get())) + ".");
        }
        if (ende) return;
        gelesen += static_cast<double>(n);
        if (fortschritt && gesamt > 0) fortschritt(gelesen < gesamt ? gelesen / gesamt : 1.0);
    }
}

// Collects text of elements; shared by the small parts (workbook, relations, shared strings).
struct Basis {
    XML_Parser p = nullptr;
    std::string fehler;  // set by a callback that stops the parser
    void abbrechen(std::string text) {
        fehler = std::move(text);
        XML_StopParser(p, XML_FALSE);
    }
};

struct Arbeitsmappe : Basis {
    std::string blatt, rid;
    static void start(void* u, const XML_Char* name, const XML_Char** attrs) {
        auto* s = static_cast<Arbeitsmappe*>(u);
        if (lokal(name) != "sheet" || !s->rid.empty()) return;
        const XML_Char* n = attribut(attrs, "name");
        const XML_Char* r = attribut(attrs, "id");
        s->blatt = n ? n : "";
        s->rid = r ? r : "";
    }
};

struct Beziehungen : Basis {
    struct Ziel {
        std::string id, typ, ziel;
    };
    std::vector<Ziel> ziele;
    static void start(void* u, const XML_Char* name, const XML_Char** attrs) {
        auto* s = static_cast<Beziehungen*>(u);
        if (lokal(name) != "Relationship") return;
        Ziel z;
        if (const auto* a = attribut(attrs, "Id")) z.id = a;
        if (const auto* a = attribut(attrs, "Type")) z.typ = a;
        if (const auto* a = attribut(attrs, "Target")) z.ziel = a;
        s->ziele.push_back(std::move(z));
    }
};

// Appends character data up to the cell limit (counted in bytes here: a cut inside a character is
// repaired by the caller's UTF-8 handling; the limit only guards memory).
void anhaengen(std::string& text, const XML_Char* s, int n) {
    const std::size_t platz = MAX_TEXT * 4 > text.size() ? MAX_TEXT * 4 - text.size() : 0;
    text.append(s, std::min(static_cast<std::size_t>(n), platz));
}

struct GemeinsameTexte : Basis {
    std::vector<std::string> texte;
    std::size_t bytes = 0;
    int tiefeSi = 0, tiefeRph = 0;
    bool imT = false;
    std::string aktuell;
    static void start(void* u, const XML_Char* name, const XML_Char**) {
        auto* s = static_cast<GemeinsameTexte*>(u);
        const auto n = lokal(name);
        if (n == "si") {
            ++s->tiefeSi;
            s->aktuell.clear();
        } else if (n == "rPh") {
            ++s->tiefeRph;
        } else if (n == "t" && s->tiefeSi > 0 && s->tiefeRph == 0) {
            s->imT = true;
        }
    }
    static void ende(void* u, const XML_Char* name) {
        auto* s = static_cast<GemeinsameTexte*>(u);
        const auto n = lokal(name);
        if (n == "t") {
            s->imT = false;
        } else if (n == "rPh") {
            if (s->tiefeRph > 0) --s->tiefeRph;
        } else if (n == "si" && s->tiefeSi > 0) {
            --s->tiefeSi;
            s->bytes += s->aktuell.size() + sizeof(std::string);
            if (s->bytes > MAX_GEMEINSAME) {
                s->abbrechen("Die Arbeitsmappe enthält zu viel Text, um sie zu lesen.");
                return;
            }
            s->texte.push_back(std::move(s->aktuell));
            s->aktuell.clear();
        }
    }
    static void zeichen(void* u, const XML_Char* t, int n) {
        auto* s = static_cast<GemeinsameTexte*>(u);
        if (s->imT) anhaengen(s->aktuell, t, n);
    }
};

// "BC12" -> column 54 (0-based); -1 when the reference has no letters or too many.
long spalteAusBezug(std::string_view r) {
    long spalte = 0;
    std::size_t i = 0;
    for (; i < r.size() && r[i] >= 'A' && r[i] <= 'Z'; ++i) {
        spalte = spalte * 26 + (r[i] - 'A' + 1);
        if (spalte > MAX_SPALTEN) return -2;
    }
    return i == 0 ? -1 : spalte - 1;
}

long zeileAusBezug(std::string_view r) {
    std::size_t i = 0;
    while (i < r.size() && r[i] >= 'A' && r[i] <= 'Z') ++i;
    long z = 0;
    const auto e = std::from_chars(r.data() + i, r.data() + r.size(), z);
    return e.ec == std::errc() ? z : -1;
}

struct Blatt : Basis {
    Zeilenziel* ziel = nullptr;
    const std::vector<std::string>* gemeinsam = nullptr;
    Zeile zeile;
    long zeilenNr = 0, letzteZeile = 0;
    long naechsteSpalte = 0, spalte = -1;
    enum class Typ { Zahl, Gemeinsam, Inline, Text, Wahr, Fehlerwert } typ = Typ::Zahl;
    bool inZeile = false, inZelle = false, inV = false, inT = false, gewollt = false;
    int tiefeIs = 0, tiefeRph = 0;
    std::string wert;
    bool gestoppt = false;

    bool spalteGewollt(long s) const {
        const auto& f = ziel->nurSpalten;
        return f.empty() || (static_cast<std::size_t>(s) < f.size() && f[static_cast<std::size_t>(s)]);
    }

    static void start(void* u, const XML_Char* name, const XML_Char** attrs) {
        auto* b = static_cast<Blatt*>(u);
        const auto n = lokal(name);
        if (n == "row") {
            const XML_Char* r = attribut(attrs, "r");
            const long nr = r ? std::atol(r) : b->letzteZeile + 1;
            if (nr <= b->letzteZeile || nr > MAX_ZEILEN)
                return b->abbrechen("Die Arbeitsmappe ist beschädigt: Zeilennummer " + std::to_string(nr) +
                                    " ist ungültig.");
            b->zeilenNr = nr;
            b->inZeile = true;
            b->naechsteSpalte = 0;
            for (auto& z : b->zeile) {
                z.art = Zelle::Art::Leer;
                z.text.clear();
            }
        } else if (n == "c" && b->inZeile) {
            const XML_Char* r = attribut(attrs, "r");
            long s = r ? spalteAusBezug(r) : b->naechsteSpalte;
            if (r && zeileAusBezug(r) != b->zeilenNr) s = -2;
            if (s < 0 || s >= MAX_SPALTEN || s < b->naechsteSpalte)
                return b->abbrechen("Die Arbeitsmappe ist beschädigt: Zellbezug \"" + std::string(r ? r : "") +
                                    "\" in Zeile " + std::to_string(b->zeilenNr) + " ist ungültig.");
            b->spalte = s;
            b->naechsteSpalte = s + 1;
            b->inZelle = true;
            b->gewollt = b->spalteGewollt(s);
            b->wert.clear();
            const XML_Char* t = attribut(attrs, "t");
            const std::string_view typ = t ? t : "n";
            b->typ = typ == "s"         ? Typ::Gemeinsam
                     : typ == "inlineStr" ? Typ::Inline
                     : typ == "str" || typ == "d" ? Typ::Text
                     : typ == "b"       ? Typ::Wahr
                     : typ == "e"       ? Typ::Fehlerwert
                                        : Typ::Zahl;
        } else if (b->inZelle) {
            if (n == "v")
                b->inV = true;
            else if (n == "is")
                ++b->tiefeIs;
            else if (n == "rPh")
                ++b->tiefeRph;
            else if (n == "t" && b->tiefeIs > 0 && b->tiefeRph == 0)
                b->inT = true;
        }
    }

    void zelleAblegen() {
        if (!gewollt) return;
        if (zeile.size() <= static_cast<std::size_t>(spalte)) zeile.resize(static_cast<std::size_t>(spalte) + 1);
        Zelle& z = zeile[static_cast<std::size_t>(spalte)];
        switch (typ) {
            case Typ::Inline:
            case Typ::Text:
            case Typ::Fehlerwert:
                z.art = Zelle::Art::Text;
                z.text = wert;
                break;
            case Typ::Gemeinsam: {
                if (wert.empty()) return;
                std::size_t i = 0;
                const auto e = std::from_chars(wert.data(), wert.data() + wert.size(), i);
                if (e.ec != std::errc() || e.ptr != wert.data() + wert.size() || i >= gemeinsam->size())
                    return abbrechen("Die Arbeitsmappe ist beschädigt: Zeile " + std::to_string(zeilenNr) +
                                     " verweist auf einen fehlenden Text.");
                z.art = Zelle::Art::Text;
                z.text = (*gemeinsam)[i];
                break;
            }
            case Typ::Wahr:
            case Typ::Zahl: {
                if (wert.empty()) return;
                double d = 0;
                const auto e = std::from_chars(wert.data(), wert.data() + wert.size(), d);
                if (e.ec == std::errc() && e.ptr == wert.data() + wert.size()) {
                    z.art = Zelle::Art::Zahl;
                    z.zahl = d;
                } else {
                    z.art = Zelle::Art::Text;
                }
                z.text = wert;
                break;
            }
        }
    }

    static void ende(void* u, const XML_Char* name) {
        auto* b = static_cast<Blatt*>(u);
        const auto n = lokal(name);
        if (n == "row" && b->inZeile) {
            b->inZeile = false;
            b->letzteZeile = b->zeilenNr;
            if (!b->ziel->zeile(b->zeilenNr, b->zeile)) {
                b->gestoppt = true;
                XML_StopParser(b->p, XML_FALSE);
            }
        } else if (n == "c" && b->inZelle) {
            b->zelleAblegen();
            b->inZelle = b->inV = b->inT = false;
            b->tiefeIs = b->tiefeRph = 0;
        } else if (n == "v") {
            b->inV = false;
        } else if (n == "t") {
            b->inT = false;
        } else if (n == "is") {
            if (b->tiefeIs > 0) --b->tiefeIs;
        } else if (n == "rPh") {
            if (b->tiefeRph > 0) --b->tiefeRph;
        }
    }

    static void zeichen(void* u, const XML_Char* t, int n) {
        auto* b = static_cast<Blatt*>(u);
        if (!b->gewollt) return;
        if ((b->inV && b->typ != Blatt::Typ::Inline) || (b->inT && b->typ == Blatt::Typ::Inline))
            anhaengen(b->wert, t, n);
    }
};

template <class Zustand>
void einrichten(XML_Parser p, Zustand& z) {
    z.p = p;
    XML_SetUserData(p, &z);
    // Entities beyond the predefined ones are never expanded (no DTD is processed).
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
}

std::string zipPfad(const std::string& basis, const std::string& ziel) {
    if (!ziel.empty() && ziel[0] == '/') return ziel.substr(1);
    std::string p = basis + ziel;
    // "xl/../x" and "xl/./x" as writers produce them.
    std::vector<std::string> teile;
    std::size_t a = 0;
    while (a <= p.size()) {
        const auto e = p.find('/', a);
        std::string t = p.substr(a, e == std::string::npos ? std::string::npos : e - a);
        if (t == "..") {
            if (!teile.empty()) teile.pop_back();
        } else if (!t.empty() && t != ".") {
            teile.push_back(t);
        }
        if (e == std::string::npos) break;
        a = e + 1;
    }
    std::string r;
    for (const auto& t : teile) r += (r.empty() ? "" : "/") + t;
    return r;
}

bool endetMit(std::string_view t, std::string_view s) {
    return t.size() >= s.size() && t.substr(t.size() - s.size()) == s;
}

}  // namespace

struct Mappe::Innen {
    std::vector<char> speicherKopie;
    ZipDatei zip;
    std::string blatt;
    zip_int64_t blattIndex = -1, texteIndex = -1;
};

Mappe::Mappe(std::unique_ptr<Innen> innen) : innen_(std::move(innen)) {}
Mappe::Mappe(Mappe&&) noexcept = default;
Mappe& Mappe::operator=(Mappe&&) noexcept = default;
Mappe::~Mappe() = default;

const std::string& Mappe::blattName() const { return innen_->blatt; }

namespace {

void teileFinden(Mappe::Innen& m);

}  // namespace

Mappe Mappe::oeffnen(const std::string& pfad) {
    auto m = std::make_unique<Innen>();
    int fehler = 0;
    m->zip.zip = zip_open(pfad.c_str(), ZIP_RDONLY, &fehler);
    if (!m->zip.zip) {
        if (fehler == ZIP_ER_NOENT || fehler == ZIP_ER_OPEN || fehler == ZIP_ER_READ)
            throw Fehler("Die Datei \"" + pfad + "\" kann nicht geöffnet werden.");
        throw Fehler(KEINE_MAPPE);
    }
    teileFinden(*m);
    return Mappe(std::move(m));
}

Mappe Mappe::ausSpeicher(const void* daten, std::size_t laenge) {
    auto m = std::make_unique<Innen>();
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle = zip_source_buffer_create(daten, laenge, 0, &fehler);
    if (!quelle) {
        zip_error_fini(&fehler);
        throw std::bad_alloc();
    }
    m->zip.zip = zip_open_from_source(quelle, ZIP_RDONLY, &fehler);
    zip_error_fini(&fehler);
    if (!m->zip.zip) {
        zip_source_free(quelle);
        throw Fehler(KEINE_MAPPE);
    }
    teileFinden(*m);
    return Mappe(std::move(m));
}

namespace {

template <class Zustand>
void kleinesTeil(zip_t* zip, zip_int64_t index, Zustand& z, const std::string& was) {
    parse(
        zip, index,
        [&](XML_Parser p) {
            einrichten(p, z);
            if constexpr (requires { &Zustand::ende; })
                XML_SetElementHandler(p, &Zustand::start, &Zustand::ende);
            else
                XML_SetStartElementHandler(p, &Zustand::start);
            if constexpr (requires { &Zustand::zeichen; }) XML_SetCharacterDataHandler(p, &Zustand::zeichen);
        },
        {}, was);
    if (!z.fehler.empty()) throw Fehler(z.fehler);
}

void teileFinden(Mappe::Innen& m) {
    zip_t* zip = m.zip.zip;
    const zip_int64_t mappe = zip_name_locate(zip, "xl/workbook.xml", ZIP_FL_NOCASE);
    if (mappe < 0) throw Fehler(KEINE_MAPPE + std::string(" (xl/workbook.xml fehlt)"));
    Arbeitsmappe a;
    kleinesTeil(zip, mappe, a, "xl/workbook.xml");
    m.blatt = a.blatt;

    std::string blattPfad = "xl/worksheets/sheet1.xml", textePfad = "xl/sharedStrings.xml";
    const zip_int64_t rels = zip_name_locate(zip, "xl/_rels/workbook.xml.rels", ZIP_FL_NOCASE);
    if (rels >= 0) {
        Beziehungen b;
        kleinesTeil(zip, rels, b, "xl/_rels/workbook.xml.rels");
        for (const auto& z : b.ziele) {
            if (!a.rid.empty() && z.id == a.rid) blattPfad = zipPfad("xl/", z.ziel);
            if (endetMit(z.typ, "/sharedStrings")) textePfad = zipPfad("xl/", z.ziel);
        }
    }
    m.blattIndex = zip_name_locate(zip, blattPfad.c_str(), ZIP_FL_NOCASE);
    if (m.blattIndex < 0) throw Fehler(KEINE_MAPPE + std::string(" (") + blattPfad + " fehlt)");
    m.texteIndex = zip_name_locate(zip, textePfad.c_str(), ZIP_FL_NOCASE);
}

}  // namespace

void Mappe::lesen(Zeilenziel& ziel, const std::function<void(double)>& fortschritt) {
    GemeinsameTexte texte;
    if (innen_->texteIndex >= 0) kleinesTeil(innen_->zip.zip, innen_->texteIndex, texte, "xl/sharedStrings.xml");
    Blatt b;
    b.ziel = &ziel;
    b.gemeinsam = &texte.texte;
    parse(
        innen_->zip.zip, innen_->blattIndex,
        [&](XML_Parser p) {
            einrichten(p, b);
            XML_SetElementHandler(p, &Blatt::start, &Blatt::ende);
            XML_SetCharacterDataHandler(p, &Blatt::zeichen);
        },
        fortschritt, "Tabellenblatt");
    if (!b.fehler.empty()) throw Fehler(b.fehler);
}

}  // namespace db::xlsx
