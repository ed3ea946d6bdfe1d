#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shared {

// The settings file: sections of key=value lines. Keys match case-insensitively,
// sections and keys keep their order, values are kept as exact text (no trimming, so
// ";" or a TAB survive). Whatever else the user put in the file (comment lines starting
// with ";" or "#", blank lines, text before the first section) stays where it was.
// Lines may end in LF, CR LF or any number of CRs before the LF.
class IniFile {
 public:
  // Larger files are not settings files: they are refused as unreadable and left alone.
  static constexpr size_t MAX_FILE_SIZE = 1024 * 1024;

  // A missing file loads as empty (true); false when the file exists but cannot be read
  // (a folder, not a regular file, over MAX_FILE_SIZE), with the reason in `error`.
  bool Load(const std::string& path, std::string* error = nullptr);
  // Writes a unique temporary file in the file's own folder, flushes it and renames it
  // over the file, so a reader (or a second program saving at the same moment) only ever
  // sees a whole file. A symbolic link is written through to its target. A read-only file
  // is left alone and the save fails. False with the reason in `error` on any failure.
  bool Save(const std::string& path, std::string* error = nullptr) const;
  void Clear() {
    preamble_.clear();
    sections_.clear();
  }

  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // The default when the key is missing or its text is not a whole number in int range.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Replaces the value in place (taking the key's new spelling) or appends the key.
  void Write(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  std::vector<std::string> Keys(const std::string& section) const;

  std::string ToText() const;
  void FromText(const std::string& text);

 private:
  // A key line, or (`verbatim`) any other line kept as it was read.
  struct Entry {
    bool verbatim = false;
    std::string key;
    std::string value;  // the whole line when verbatim
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* Find(const std::string& section) const;
  std::vector<std::string> preamble_;  // lines before the first section
  std::vector<Section> sections_;
};

// $XDG_CONFIG_HOME/<program>/<program>.ini, with ~/.config when XDG_CONFIG_HOME is unset.
std::string SettingsPath(const std::string& program);

// COM names: the key "COMn" of section "Ports" names the device of COMn; others
// follow the built-in mapping. Installs the lookup for OpenComPort.
void InstallComPortNames(const IniFile& settings);

}  // namespace shared
