#include "IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include "Port.h"

namespace {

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

bool MakeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st{};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they name (which may not exist yet).
bool ResolveLinks(std::string& path, std::string* error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(static_cast<size_t>(PATH_MAX), '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) break;
    target.resize(static_cast<size_t>(n));
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  if (error) *error = "its symbolic link cannot be followed";
  return false;
}

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

bool IsComment(const std::string& trimmed) { return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#'); }

}  // namespace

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
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    SetError(error, "it cannot be opened");
    return false;
  }
  struct stat st{};
  std::string text;
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    SetError(error, "it cannot be read");
  } else if (S_ISDIR(st.st_mode)) {
    ok = false;
    if (error) *error = "it is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    ok = false;
    if (error) *error = "it is not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > MAX_FILE_SIZE) {
    ok = false;
    if (error) *error = "it is larger than 1 MB";
  } else {
    // Read at most one byte past the limit, in case the file grows meanwhile.
    text.resize(MAX_FILE_SIZE + 1);
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = read(fd, text.data() + done, text.size() - done);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        SetError(error, "it cannot be read");
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    text.resize(done);
    if (ok && done > MAX_FILE_SIZE) {
      ok = false;
      if (error) *error = "it is larger than 1 MB";
    }
  }
  close(fd);
  if (ok) FromText(text);
  return ok;
}

bool IniFile::Save(const std::string& path, std::string* error) const {
  std::string target = path;
  if (!ResolveLinks(target, error)) return false;
  struct stat st{};
  mode_t mode = 0644;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      if (error) *error = "it is a folder";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      if (error) *error = "it is not a regular file";
      return false;
    }
    // Not writable for its owner (even when we could replace it, as root can): the user
    // made it read-only, so it stays as it is.
    if ((st.st_mode & S_IWUSR) == 0 || access(target.c_str(), W_OK) != 0) {
      if (error) *error = "the file is read-only";
      return false;
    }
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    SetError(error, "it cannot be reached");
    return false;
  }
  const std::string folder = FolderOf(target);
  if (!MakeDirs(folder)) {
    SetError(error, "its folder cannot be made");
    return false;
  }
  const size_t slash = target.find_last_of('/');
  std::string tmp = folder + "/." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "no temporary file can be made beside it");
    return false;
  }
  auto fail = [&](const char* what) {
    SetError(error, what);
    close(fd);
    unlink(tmp.c_str());
    return false;
  };
  if (fchmod(fd, mode) != 0) return fail("the temporary file cannot be set up");
  const std::string text = ToText();
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("it cannot be written");
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return fail("it cannot be written");
  if (close(fd) != 0) {
    SetError(error, "it cannot be written");
    unlink(tmp.c_str());
    return false;
  }
  if (rename(tmp.c_str(), target.c_str()) != 0) {
    SetError(error, "it cannot be replaced");
    unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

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
    if (key.size() < 4 || !SameName(key.substr(0, 3), "COM")) continue;
    char* end = nullptr;
    const long n = std::strtol(key.c_str() + 3, &end, 10);
    if (*end != '\0' || n < 1 || n > 256) continue;
    const std::string path = Trim(settings.ReadString("Ports", key, ""));
    if (!path.empty()) names[static_cast<int>(n)] = path;
  }
  SetComPathResolver([names](int port) {
    auto it = names.find(port);
    return it == names.end() ? std::string() : it->second;
  });
}
