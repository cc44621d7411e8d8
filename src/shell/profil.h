// Sectioned key=value profile files (the settings file "vitanor.ini", the personal data files ".fod",
// export descriptors), with the semantics of the original private-profile functions:
//
// - sections and keys compare case-insensitively; the first occurrence of a section, and of a key
//   within it, wins; keys in a later duplicate of a section are not seen;
// - blanks around keys and values are trimmed and one pair of surrounding double quotes is removed;
// - lines before the first section, lines without "=" and lines starting with ";" are not keys;
// - a read copies at most `puffer` - 1 characters (the 255-character buffer of the original) and
//   reports how many it copied; 0 means missing or empty;
// - a write creates the file and the section when missing, changes only the one line of the key (or
//   inserts one line at the end of its section) and keeps every other byte of the file, line endings
//   included; it replaces the file atomically, so a failed write leaves the old file intact;
// - files are read as UTF-8, or as Windows-1252 when they are not valid UTF-8, and written as UTF-8.
//
// A bare file name (no "/") resolves to the settings directory: $VITANOR_CONFIG_DIR when set, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/vitanor/. `setzeIniDatei` (the --ini option) redirects the bare
// name "vitanor.ini" to any file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

constexpr std::size_t PROFIL_PUFFER = 255;

int ReadProfileString(std::string_view sektion, std::string_view schluessel, std::string_view vorgabe,
                      std::string& puffer, const std::string& datei,
                      std::size_t puffergroesse = PROFIL_PUFFER);

// Missing key: `vorgabe`; otherwise the value's leading number (an empty value counts as 0).
int ReadProfileInt(std::string_view sektion, std::string_view schluessel, int vorgabe,
                   const std::string& datei);

// Returns 0 on failure: the file cannot be read or replaced, or the section, key or value could not be
// stored as one line of a UTF-8 file (line breaks or NUL anywhere, "]" in the section, "=" in the key,
// empty names, bytes that are not UTF-8: they would turn the whole file into Windows-1252 on reading).
int WriteProfileString(std::string_view sektion, std::string_view schluessel, std::string_view wert,
                       const std::string& datei);

// The text up to its first NUL character.
std::string StripNull(std::string_view text);

std::string Einstellungsverzeichnis();
// Where a profile file name points: bare names go to the settings directory.
std::string Profilpfad(const std::string& datei);
// The --ini FILE override for "vitanor.ini"; std::nullopt removes it.
void setzeIniDatei(std::optional<std::string> pfad);

}  // namespace shell
