// Feeds arbitrary bytes to the spreadsheet reader and the BLS sheet mapping. The first byte chooses:
// odd, the rest is the xlsx file itself (the zip container); even, the rest is the sheet XML and,
// after the first NUL, the shared strings, packed into a well-formed container here so the fuzzer
// spends its time on the XML. Besides not crashing, a refusal must come as xlsx::Fehler.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/bls_import.h"
#include "data/xlsx.h"

namespace {

const char* const MAPPE =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://"
    "schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"BLS\" sheetId=\"1\" "
    "r:id=\"rId1\"/></sheets></workbook>";
const char* const BEZIEHUNGEN =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
    "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
    "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";

std::vector<char> verpacken(const std::string& blatt, const std::string& texte) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* ziel = zip_source_buffer_create(nullptr, 0, 0, &fehler);
    zip_t* zip = zip_open_from_source(ziel, ZIP_TRUNCATE, &fehler);
    zip_error_fini(&fehler);
    if (!zip) return {};
    zip_source_keep(ziel);
    const std::pair<const char*, const std::string*> teile[] = {
        {"xl/worksheets/sheet1.xml", &blatt}, {"xl/sharedStrings.xml", &texte}};
    const std::string mappe = MAPPE, bez = BEZIEHUNGEN;
    zip_file_add(zip, "xl/workbook.xml", zip_source_buffer(zip, mappe.data(), mappe.size(), 0), 0);
    zip_file_add(zip, "xl/_rels/workbook.xml.rels", zip_source_buffer(zip, bez.data(), bez.size(), 0), 0);
    for (const auto& [name, inhalt] : teile)
        zip_file_add(zip, name, zip_source_buffer(zip, inhalt->data(), inhalt->size(), 0), 0);
    zip_close(zip);
    std::vector<char> b;
    if (zip_source_open(ziel) == 0) {
        zip_source_seek(ziel, 0, SEEK_END);
        b.resize(static_cast<std::size_t>(zip_source_tell(ziel)));
        zip_source_seek(ziel, 0, SEEK_SET);
        zip_source_read(ziel, b.data(), b.size());
        zip_source_close(ziel);
    }
    zip_source_free(ziel);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t laenge) {
    if (laenge == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(daten) + 1, laenge - 1);
    std::vector<char> bytes;
    if (daten[0] & 1) {
        bytes.assign(rest.begin(), rest.end());
    } else {
        const auto nul = rest.find('\0');
        bytes = verpacken(rest.substr(0, nul), nul == std::string::npos ? "" : rest.substr(nul + 1));
    }
    try {
        auto mappe = db::xlsx::Mappe::ausSpeicher(bytes.data(), bytes.size());
        auto inhalt = db::bls::LeseBlatt(mappe);
        for (const auto& l : inhalt.lebensmittel) (void)db::bls::KurzName(l.name);
    } catch (const db::xlsx::Fehler&) {
    }
    return 0;
}
