#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The settings file: sections of key=value lines. Keys match case-insensitively,
// sections and keys keep their order, values are kept as exact text (no comments,
// no trimming, so ";" or a TAB survive). Saving writes a temporary file and renames
// it over the old one.
class IniFile {
 public:
  // A missing file loads as empty (true); false only when the file exists but cannot be read.
  bool Load(const std::string& path);
  bool Save(const std::string& path) const;
  void Clear() { sections_.clear(); }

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
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const Section* Find(const std::string& section) const;
  std::vector<Section> sections_;
};

// $XDG_CONFIG_HOME/<program>/<program>.ini, with ~/.config when XDG_CONFIG_HOME is unset.
std::string SettingsPath(const std::string& program);

// COM names: the key "COMn" of section "Ports" names the device of COMn; others
// follow the built-in mapping. Installs the lookup for OpenComPort.
void InstallComPortNames(const IniFile& settings);
