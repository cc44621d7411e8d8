// A tiny xlsx writer for tests and benchmarks (libzip), and a builder of sheets in the official layout
// of the BLS 4.0 data spreadsheet: "BLS Code", "Lebensmittelbezeichnung", "Food name", then value,
// origin and reference of each of the 138 components, then "Hinweis" (418 columns).
#pragma once

#include <zip.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace testxlsx {

struct Gemeinsam {
    std::string text;  // a shared string
};
struct Inline {
    std::string text;  // an inline string
};
struct Leer {};
using Zelle = std::variant<Leer, double, Gemeinsam, Inline>;

inline std::string xmlText(const std::string& t) {
    std::string r;
    for (char c : t) {
        switch (c) {
            case '<': r += "&lt;"; break;
            case '>': r += "&gt;"; break;
            case '&': r += "&amp;"; break;
            case '"': r += "&quot;"; break;
            default: r += c;
        }
    }
    return r;
}

inline std::string spaltenName(std::size_t s) {
    std::string n;
    for (++s; s > 0; s = (s - 1) / 26) n.insert(n.begin(), static_cast<char>('A' + (s - 1) % 26));
    return n;
}

class Arbeitsmappe {
public:
    explicit Arbeitsmappe(std::string blattName = "Tabelle1") : blatt_(std::move(blattName)) {
        xml_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    }

    void zeile(const std::vector<Zelle>& zellen) {
        const std::string nr = std::to_string(++zeilen_);
        xml_ += "<row r=\"" + nr + "\">";
        for (std::size_t s = 0; s < zellen.size(); ++s) {
            const std::string r = spaltenName(s) + nr;
            if (const auto* d = std::get_if<double>(&zellen[s])) {
                char puffer[40];
                std::snprintf(puffer, sizeof puffer, "%.17g", *d);
                xml_ += "<c r=\"" + r + "\"><v>" + puffer + "</v></c>";
            } else if (const auto* g = std::get_if<Gemeinsam>(&zellen[s])) {
                xml_ += "<c r=\"" + r + "\" t=\"s\"><v>" + std::to_string(index(g->text)) + "</v></c>";
            } else if (const auto* i = std::get_if<Inline>(&zellen[s])) {
                xml_ += "<c r=\"" + r + "\" t=\"inlineStr\"><is><t>" + xmlText(i->text) + "</t></is></c>";
            }
        }
        xml_ += "</row>";
    }

    // The workbook as the bytes of an xlsx file.
    std::vector<char> bytes() const {
        std::string texte = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"http://"
                            "schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                            std::to_string(liste_.size()) + "\">";
        for (const auto& t : liste_) texte += "<si><t>" + xmlText(t) + "</t></si>";
        texte += "</sst>";
        const std::map<std::string, std::string> teile = {
            {"[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/"
             "2006/content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
            {"_rels/.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
             "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/"
             "spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships\"><sheets><sheet name=\"" +
                 xmlText(blatt_) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
             "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship "
             "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", xml_ + "</sheetData></worksheet>"},
            {"xl/sharedStrings.xml", texte},
        };
        zip_error_t fehler;
        zip_error_init(&fehler);
        zip_source_t* ziel = zip_source_buffer_create(nullptr, 0, 0, &fehler);
        zip_t* zip = zip_open_from_source(ziel, ZIP_TRUNCATE, &fehler);
        if (!zip) throw std::runtime_error("zip");
        zip_source_keep(ziel);
        for (const auto& [name, inhalt] : teile) {
            zip_source_t* q = zip_source_buffer(zip, inhalt.data(), inhalt.size(), 0);
            if (zip_file_add(zip, name.c_str(), q, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("zip add");
        }
        if (zip_close(zip) != 0) throw std::runtime_error("zip close");
        zip_source_open(ziel);
        zip_source_seek(ziel, 0, SEEK_END);
        const zip_int64_t groesse = zip_source_tell(ziel);
        zip_source_seek(ziel, 0, SEEK_SET);
        std::vector<char> b(static_cast<std::size_t>(groesse));
        zip_source_read(ziel, b.data(), static_cast<zip_uint64_t>(groesse));
        zip_source_close(ziel);
        zip_source_free(ziel);
        zip_error_fini(&fehler);
        return b;
    }

    void speichern(const std::string& pfad) const {
        const auto b = bytes();
        std::ofstream aus(pfad, std::ios::binary);
        aus.write(b.data(), static_cast<std::streamsize>(b.size()));
    }

private:
    std::size_t index(const std::string& t) {
        const auto [it, neu] = indexe_.emplace(t, liste_.size());
        if (neu) liste_.push_back(t);
        return it->second;
    }
    std::string blatt_;
    std::string xml_;
    long zeilen_ = 0;
    std::map<std::string, std::size_t> indexe_;
    std::vector<std::string> liste_;
};

// ---------------------------------------------------------------------------------------------
// The official layout.

struct Komponente {
    std::string code, name, einheit;
};

// The 138 components in catalogue order; names of our nutrients as in the official header, with the
// micro sign U+00B5 and the non-breaking hyphen U+2011 where the official file has them.
inline const std::vector<Komponente>& Komponenten() {
    static const std::vector<Komponente> k = [] {
        std::vector<Komponente> v = {
            {"ENERCJ", "Energie (Kilojoule)", "kJ"}, {"ENERCC", "Energie (Kilokalorien)", "kcal"},
            {"WATER", "Wasser", "g"}, {"PROT625", "Protein (Nx6,25)", "g"}, {"FAT", "Fett", "g"},
            {"CHO", "Kohlenhydrate, verfügbar", "g"}, {"FIBT", "Ballaststoffe, gesamt", "g"},
            {"ALC", "Alkohol", "g"}, {"OA", "Organische Säuren", "g"}, {"ASH", "Asche", "g"},
            {"VITA", "Vitamin A, Retinol-Äquivalent (RE)", "µg"}, {"VITAA", "Vitamin A, Retinol-Aktivitätsäquivalent (RAE)", "µg"},
            {"RETOL", "Retinol", "µg"}, {"CARTB", "Beta\u2011Carotin", "µg"}, {"CAROTPAXB", "Carotinoide", "µg"},
            {"VITD", "Vitamin D", "µg"}, {"CHOCAL", "Cholecalciferol", "µg"}, {"ERGCAL", "Ergocalciferol", "µg"},
            {"VITE", "Vitamin E (Alpha-Tocopherol)", "mg"}, {"TOCPHA", "Alpha\u2011Tocopherol", "mg"},
            {"TOCPHB", "Beta-Tocopherol", "mg"}, {"TOCPHG", "Gamma-Tocopherol", "mg"}, {"TOCPHD", "Delta-Tocopherol", "mg"},
            {"TOCTRA", "Alpha-Tocotrienol", "mg"}, {"VITK", "Vitamin K", "µg"}, {"VITK1", "Vitamin K1", "µg"},
            {"VITK2", "Vitamin K2", "µg"}, {"THIA", "Vitamin B1 (Thiamin)", "mg"}, {"RIBF", "Vitamin B2 (Riboflavin)", "mg"},
            {"NIAEQ", "Niacin-Äquivalent", "mg"}, {"NIA", "Niacin", "mg"}, {"PANTAC", "Pantothensäure", "mg"},
            {"VITB6", "Vitamin B6", "µg"}, {"BIOT", "Biotin ", "µg"}, {"FOL", "Folat-Äquivalent", "µg"},
            {"FOLFD", "Folat", "µg"}, {"FOLAC", "Folsäure", "µg"}, {"VITB12", "Vitamin B12 (Cobalamine)", "µg"},
            {"VITC", "Vitamin C", "mg"}, {"NACL", "Salz", "g"}, {"NA", "Natrium", "mg"}, {"CLD", "Chlorid", "mg"},
            {"K", "Kalium", "mg"}, {"CA", "Calcium", "mg"}, {"MG", "Magnesium", "mg"}, {"P", "Phosphor", "mg"},
            {"S", "Schwefel", "mg"}, {"FE", "Eisen", "mg"}, {"ZN", "Zink", "mg"}, {"ID", "Iodid", "µg"},
            {"CU", "Kupfer", "µg"}, {"MN", "Mangan", "µg"}, {"FD", "Fluorid", "µg"}, {"CR", "Chrom", "µg"},
            {"MO", "Molybdän", "µg"},
        };
        for (const char* c : {"ACEAC", "CITAC", "LACAC", "MALAC", "TARAC", "POLYL", "MANTL", "SORTL", "XYLTL",
                              "MNSAC", "GLUS", "FRUS", "GALS", "DISAC", "SUCS", "MALS", "LACS", "SUGAR", "OLSAC",
                              "STARCH", "FIBLMW", "FIBHMW", "FIBINS", "FIBSOL", "FIBHMWS", "FIBHMWI", "FASAT",
                              "F4:0", "F6:0", "F8:0", "F10:0", "F12:0", "F14:0", "F15:0", "F16:0", "F17:0", "F18:0",
                              "F20:0", "F22:0", "F24:0", "FAMS", "F14:1", "F16:1", "F18:1", "F20:1", "F22:1",
                              "F24:1"})
            v.push_back({c, std::string("Bestandteil ") + c, "g"});
        v.push_back({"FAPU", "Fettsäuren, mehrfach ungesättigt, gesamt", "g"});
        for (const char* c : {"FAPUN3", "F18:3CN3", "F18:4CN3", "F20:5CN3", "F22:5CN3", "F22:6CN3", "FAPUN6",
                              "F18:2CN6", "F18:3CN6", "F20:2CN6", "F20:3CN6", "F20:4CN6", "F22:4CN6", "FAX"})
            v.push_back({c, std::string("Fettsäure ") + c, "g"});
        v.push_back({"CHORL", "Cholesterin", "mg"});
        for (const char* c : {"AAE9", "ALA", "ARG", "ASP", "CYSTE", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS",
                              "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL", "NT"})
            v.push_back({c, std::string("Aminosäure ") + c, "g"});
        return v;
    }();
    return k;
}

inline std::string Kopf(const Komponente& k) { return k.code + " " + k.name + " [" + k.einheit + "/100g]"; }

// One food: code, name and the value cells by component code (missing: number 1 in every value).
struct Lebensmittel {
    std::string code, name;
    std::map<std::string, Zelle> werte;
    double standard = 1;
};

// Header row of the official layout; `aendern` may change header texts by code.
inline std::vector<Zelle> KopfZeile(const std::map<std::string, std::string>& aendern = {}) {
    std::vector<Zelle> z = {Gemeinsam{"BLS Code"}, Gemeinsam{"Lebensmittelbezeichnung"}, Gemeinsam{"Food name"}};
    for (const auto& k : Komponenten()) {
        const auto it = aendern.find(k.code);
        z.push_back(Gemeinsam{it != aendern.end() ? it->second : Kopf(k)});
        z.push_back(Gemeinsam{k.code + " Datenherkunft"});
        z.push_back(Gemeinsam{k.code + " Referenz"});
    }
    z.push_back(Gemeinsam{"Hinweis"});
    return z;
}

inline std::vector<Zelle> DatenZeile(const Lebensmittel& l) {
    std::vector<Zelle> z = {Gemeinsam{l.code}, Gemeinsam{l.name}, Inline{l.name + " (en)"}};
    for (const auto& k : Komponenten()) {
        const auto it = l.werte.find(k.code);
        z.push_back(it != l.werte.end() ? it->second : Zelle{l.standard});
        z.push_back(Gemeinsam{"Rezeptberechnung"});
        z.push_back(Gemeinsam{"BLS 4.0#Rezept"});
    }
    z.push_back(Leer{});
    return z;
}

inline Arbeitsmappe BLSMappe(const std::vector<Lebensmittel>& lebensmittel,
                             const std::map<std::string, std::string>& kopfAendern = {}) {
    Arbeitsmappe m("BLS_4_0_Daten_2025_DE");
    m.zeile(KopfZeile(kopfAendern));
    for (const auto& l : lebensmittel) m.zeile(DatenZeile(l));
    return m;
}

}  // namespace testxlsx
