/*
 * Parses settings text into the lines before the first section and sections of entries, where key
 * lines are split at the first '=' and every other line is kept verbatim, and writes them back in
 * the same order. Load and Save move that text to and from disk through the whole-file helpers.
 * Lookups walk sections and keys case-insensitively, and Write edits a key in place or inserts it
 * after the section's keys. The Ports section also feeds the COM port lookup.
 */
#include "IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "Port.h"
#include "WholeFile.h"

namespace shared {

namespace {

// Bytes go through unsigned char because std::tolower is undefined for negative values other than
// EOF.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsComment(const std::string& trimmed) { return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#'); }

}  // namespace

// A header is any trimmed line framed by brackets, and its name keeps inner spaces, so "[ Ports ]"
// names " Ports ". For a key line the key is trimmed and the value is everything after the first
// '=', so " Baud = 9600" gives "Baud" and " 9600". Comment lines and lines without '=' stay
// verbatim.
void IniFile::FromText(const std::string& text) {
  Clear();
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      sections_.push_back({t.substr(1, t.size() - 2), {}});
      current = &sections_.back();
      continue;
    }
    if (!current) {
      preamble_.push_back(line);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || IsComment(t)) {
      current->entries.push_back({true, {}, line});
    } else {
      current->entries.push_back({false, Trim(line.substr(0, eq)), line.substr(eq + 1)});
    }
  }
}

// Every line is written with a single LF and every header as "[name]", so CR LF endings and spaces
// around a header's brackets do not survive a round trip.
std::string IniFile::ToText() const {
  std::string out;
  for (const std::string& line : preamble_) out += line + "\n";
  for (const Section& s : sections_) {
    out += "[" + s.name + "]\n";
    for (const Entry& e : s.entries) out += e.verbatim ? e.value + "\n" : e.key + "=" + e.value + "\n";
  }
  return out;
}

bool IniFile::Load(const std::string& path, std::string* error) {
  Clear();
  std::string text;
  bool missing = false;
  // One byte past the limit tells a file that is too large.
  if (!ReadRegularFile(path, MAX_FILE_SIZE + 1, text, error, &missing)) return missing;
  // The read was capped at one byte over the limit, so any size past it means the file is too
  // large.
  if (text.size() > MAX_FILE_SIZE) {
    if (error) *error = "it is larger than 1 MB";
    return false;
  }
  FromText(text);
  return true;
}

bool IniFile::Save(const std::string& path, std::string* error) const { return WriteFileWhole(path, ToText(), true, error); }

// The first section of that name wins; a later section with the same name is never read or
// written.
const IniFile::Section* IniFile::Find(const std::string& section) const {
  for (const Section& s : sections_)
    if (SameName(s.name, section)) return &s;
  return nullptr;
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  for (const Entry& e : s->entries)
    if (!e.verbatim && SameName(e.key, key)) return e.value;
  return std::nullopt;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  auto v = Get(section, key);
  return v ? *v : def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  auto v = Get(section, key);
  if (!v) return def;
  const std::string t = Trim(*v);
  if (t.empty()) return def;
  // errno is cleared because strtoll only sets it on failure; with the end and range checks,
  // "12abc" or "99999999999" return the default.
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < INT_MIN || n > INT_MAX) return def;
  return static_cast<int>(n);
}

void IniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = const_cast<Section*>(Find(section));
  if (!s) {
    // A new section is set off from what comes before it by a blank line, and ends with one.
    std::vector<Entry>* last_section = sections_.empty() ? nullptr : &sections_.back().entries;
    // Unless the last section is empty or already ends in a blank line, a blank line is appended
    // to it; with no sections, the preamble gets one unless it ends blank.
    if (last_section && !last_section->empty() && !(last_section->back().verbatim && Trim(last_section->back().value).empty()))
      last_section->push_back({true, {}, {}});
    if (!last_section && !preamble_.empty() && !Trim(preamble_.back()).empty()) preamble_.emplace_back();
    sections_.push_back({section, {{true, {}, {}}}});
    s = &sections_.back();
  }
  for (Entry& e : s->entries) {
    if (!e.verbatim && SameName(e.key, key)) {
      e.key = key;
      e.value = value;
      return;
    }
  }
  // After the section's last key; in a section without keys, before its trailing blank lines.
  size_t at = s->entries.size();
  while (at > 0 && s->entries[at - 1].verbatim) --at;
  // With no key in the section, the key goes before its trailing blank lines instead, so a new
  // section [blank] becomes [key, blank], while [k1, ;note, blank] gets k2 right after k1.
  if (at == 0) {
    at = s->entries.size();
    while (at > 0 && Trim(s->entries[at - 1].value).empty()) --at;
  }
  s->entries.insert(s->entries.begin() + static_cast<long>(at), Entry{false, key, value});
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  Write(section, key, std::to_string(value));
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries)
      if (!e.verbatim) keys.push_back(e.key);
  return keys;
}

std::string SettingsPath(const std::string& program) {
  std::string base;
  // An empty variable counts as unset; with neither variable set, the path is relative to the
  // working directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = ".config";
  }
  return base + "/" + program + "/" + program + ".ini";
}

void InstallComPortNames(const IniFile& settings) {
  std::map<int, std::string> names;
  for (const std::string& key : settings.Keys("Ports")) {
    // Only "COM" plus a decimal number from 1 to 256, in any case, is taken: "com3" maps port 3
    // and "COM3x" is skipped. When "COM3" and "COM03" both appear, the later one wins.
    if (key.size() < 4 || !SameName(key.substr(0, 3), "COM")) continue;
    char* end = nullptr;
    const long n = std::strtol(key.c_str() + 3, &end, 10);
    if (*end != '\0' || n < 1 || n > 256) continue;
    const std::string path = Trim(settings.ReadString("Ports", key, ""));
    if (!path.empty()) names[static_cast<int>(n)] = path;
  }
  // The lambda owns a copy of the map; a port with no entry resolves to an empty string.
  SetComPathResolver([names](int port) {
    auto it = names.find(port);
    return it == names.end() ? std::string() : it->second;
  });
}

}  // namespace shared
