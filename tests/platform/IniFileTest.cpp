/*
 * These tests check IniFile on its edge cases. Key lookups ignore case. A rewritten key keeps its
 * place and takes the new spelling. Values keep their spaces and tabs. Integers that fail to parse
 * fall back to the default. The Ports section maps COM numbers to device paths. A save keeps the
 * user's comments and text, writes through symbolic links, and refuses read-only, folder or
 * oversized files with a reason. Concurrent saves leave one whole version, never a mix. Text read
 * back and written again stays the same.
 */
#include <dirent.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <sstream>

#include "IniFile.h"
#include "Port.h"

using namespace shared;

namespace {
// The file is read in binary, so CR bytes reach the comparisons unchanged.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Every entry except "." and ".." is returned, hidden files included, so a leftover temporary file
// shows up.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}
}  // namespace

TEST(IniFile, KeysMatchAnyCaseKeepOrderAndExactValues) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/sub/dir/test.ini";
  IniFile ini;
  // Loading a missing file succeeds and leaves the object empty. Save then creates the missing
  // folders in the path.
  EXPECT_TRUE(ini.Load(path));  // missing file: empty
  ini.Write("Configuration", "Language", "0");
  ini.Write("Configuration", "separator", "\t");
  ini.Write("Configuration", "dest_dir_rec", " /home/a b;c ");
  ini.Write("Ports", "COM1", "/dev/ttyUSB3");
  // The key matches "separator" regardless of case. It replaces that value, takes the new spelling
  // and keeps its first position, as the expected text shows.
  ini.Write("Configuration", "Separator", ";");  // the same key under another spelling
  ASSERT_TRUE(ini.Save(path));
  EXPECT_EQ(ReadAll(path),
            "[Configuration]\nLanguage=0\nSeparator=;\ndest_dir_rec= /home/a b;c \n\n[Ports]\nCOM1=/dev/ttyUSB3\n\n");
  // Nothing named "path.tmp" is left after the save.
  EXPECT_FALSE(std::ifstream(path + ".tmp").good());

  IniFile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.ReadString("configuration", "SEPARATOR", "x"), ";");
  EXPECT_EQ(back.ReadString("Configuration", "dest_dir_rec", ""), " /home/a b;c ");
  EXPECT_EQ(back.Keys("Configuration"), (std::vector<std::string>{"Language", "Separator", "dest_dir_rec"}));
  back.Write("Configuration", "Separator", "\t");
  EXPECT_EQ(back.ReadString("Configuration", "separator", ""), "\t");
}

TEST(IniFile, IntegersFallBackToTheDefault) {
  IniFile ini;
  // The values "abc", "" and "2147483648" (one above INT_MAX) fall back to the default 60. " 7 \r"
  // is trimmed and reads as 7.
  ini.FromText("[C]\na=12\nb=abc\nc=\nd=-5\ne=2147483648\nf= 7 \r\n");
  struct {
    const char* key;
    int expect;
  } cases[] = {{"a", 12}, {"b", 60}, {"c", 60}, {"d", -5}, {"e", 60}, {"f", 7}, {"missing", 60}};
  for (auto& c : cases) EXPECT_EQ(ini.ReadInteger("C", c.key, 60), c.expect) << c.key;
}

TEST(IniFile, PortsSectionNamesTheDevice) {
  int master = -1, slave = -1;
  char name[256];
  // A pseudo-terminal gives a real serial-like device, so OpenComPort can succeed against it.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  IniFile ini;
  ini.FromText(std::string("[Ports]\ncom5=") + name + "\nCOM7=\nCOMx=/dev/null\n");
  InstallComPortNames(ini);
  EXPECT_EQ(ComPortPath(5), name);
  // COM n with no configured path maps to /dev/ttyUSB(n-1); COM7 gives ttyUSB6.
  EXPECT_EQ(ComPortPath(7), "/dev/ttyUSB6");  // empty value: the built-in name
  EXPECT_EQ(ComPortPath(1), "/dev/ttyUSB0");
  EXPECT_EQ(OpenComPort(5, 9600), PORT_OK);
  EXPECT_EQ(CloseComPort(), PORT_OK);
  // The resolver is reset so that later tests see the built-in names again.
  SetComPathResolver(nullptr);
  close(master);
  close(slave);
}

TEST(IniFile, SettingsPathFollowsXdg) {
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
  EXPECT_EQ(SettingsPath("ampolux"), "/tmp/xdg-test/ampolux/ampolux.ini");
  // XDG_CONFIG_HOME is restored so that later tests see the environment as it was.
  qputenv("XDG_CONFIG_HOME", old);
}

// What the program does with its settings file at close: read it, change a value, add a
// key, save it; or, when it cannot be read, leave it alone (and say why).
TEST(IniFile, TheUsersFileSurvivesASave) {
  // The text before the first section and the comments inside sections must all come back in
  // place.
  const std::string user_file =
      "# bench PC 3\nwritten by hand\n[Ports]\n; the adapter on the left\nCOM1=/dev/ttyUSB3\n\n"
      "[Configuration]\n; keep me\nLanguage=0\n# end of my settings\n";
  const std::string big = "[Ports]\nCOM1=/dev/ttyUSB3\n" + std::string(2 * 1024 * 1024, 'x');
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, const std::string& path)> make;
    bool loads;
    const char* com1;  // "Ports" COM1 as read
    bool saves;
    const char* why;   // in the reason of a failed load or save
    std::function<void(const std::string& folder, const std::string& path)> check;
  };
  const Case cases[] = {
      {"comments and text before the first section stay in place",
       [&](auto&, auto& path) { WriteAll(path, user_file); }, true, "/dev/ttyUSB3", true, "",
       [&](auto&, auto& path) {
         // Language is changed in place. The new key Com_port goes after the section's last key
         // and before its trailing comment.
         EXPECT_EQ(ReadAll(path),
                   "# bench PC 3\nwritten by hand\n[Ports]\n; the adapter on the left\nCOM1=/dev/ttyUSB3\n\n"
                   "[Configuration]\n; keep me\nLanguage=1\nCom_port=4\n# end of my settings\n");
       }},
      {"CR CR LF line ends are read",
       [](auto&, auto& path) { WriteAll(path, "[Ports]\r\r\nCOM1=/dev/ttyUSB3\r\r\n[Configuration]\r\r\nLanguage=0\r\n"); },
       true, "/dev/ttyUSB3", true, "",
       [](auto&, auto& path) {
         // CR CR LF and CR LF line ends are both written back as LF.
         EXPECT_EQ(ReadAll(path), "[Ports]\nCOM1=/dev/ttyUSB3\n[Configuration]\nLanguage=1\nCom_port=4\n");
       }},
      {"a read-only file is left alone",
       [&](auto&, auto& path) {
         WriteAll(path, user_file);
         chmod(path.c_str(), 0444);
       },
       true, "/dev/ttyUSB3", false, "read-only",
       [&](auto&, auto& path) {
         EXPECT_EQ(ReadAll(path), user_file);
         struct stat st{};
         ASSERT_EQ(stat(path.c_str(), &st), 0);
         // A failed save leaves both the file's contents and its permissions untouched.
         EXPECT_EQ(st.st_mode & 0777, 0444u);
       }},
      {"a symbolic link is written through to its target",
       [&](auto& folder, auto& path) {
         mkdir((folder + "/real").c_str(), 0755);
         WriteAll(folder + "/real/settings.ini", user_file);
         ASSERT_EQ(symlink("real/settings.ini", path.c_str()), 0);
       },
       true, "/dev/ttyUSB3", true, "",
       [](auto& folder, auto& path) {
         struct stat st{};
         ASSERT_EQ(lstat(path.c_str(), &st), 0);
         // The path is still a link after the save, and the new keys are in its target.
         EXPECT_TRUE(S_ISLNK(st.st_mode));
         EXPECT_NE(ReadAll(folder + "/real/settings.ini").find("Language=1\nCom_port=4\n"), std::string::npos);
       }},
      {"a folder in place of the file",
       [](auto&, auto& path) { mkdir(path.c_str(), 0755); }, false, "", false, "folder",
       [](auto&, auto& path) {
         struct stat st{};
         ASSERT_EQ(stat(path.c_str(), &st), 0);
         EXPECT_TRUE(S_ISDIR(st.st_mode));
       }},
      {"a file over 1 MB is not read and kept whole",
       [&](auto&, auto& path) { WriteAll(path, big); }, false, "", false, "1 MB",
       [&](auto&, auto& path) { EXPECT_EQ(ReadAll(path).size(), big.size()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/ampolux.ini";
    c.make(folder, path);
    IniFile ini;
    std::string why;
    EXPECT_EQ(ini.Load(path, &why), c.loads);
    EXPECT_EQ(ini.ReadString("Ports", "COM1", ""), c.com1);
    bool saved = false;
    if (c.loads) {
      ini.Write("Configuration", "Language", "1");
      ini.Write("Configuration", "Com_port", "4");
      saved = ini.Save(path, &why);
    }
    EXPECT_EQ(saved, c.saves);
    // The failure reason must contain the case's word, for example "folder" or "1 MB".
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    c.check(folder, path);
    // No temporary file is left behind.
    for (const std::string& name : FolderEntries(folder)) EXPECT_EQ(name.find(".ampolux.ini."), std::string::npos) << name;
  }
}

// Two programs closing at the same moment (a log-out) save over each other: the file is
// always one whole version or the other.
TEST(IniFile, ConcurrentSavesNeverMixTheFile) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/ampolux.ini";
  IniFile a, b;
  for (int k = 0; k < 40; ++k) {
    a.Write("Configuration", "key_a" + std::to_string(k), std::string(k + 1, 'a'));
    b.Write("Configuration", "key_b" + std::to_string(k), std::to_string(k));
  }
  b.Write("Ports", "COM1", "/dev/ttyUSB0");
  const std::string text_a = a.ToText(), text_b = b.ToText();
  // Saving once before the children start ensures that every read below finds a whole file.
  ASSERT_TRUE(a.Save(path));

  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      const IniFile& mine = i == 0 ? a : b;
      int failed = 0;
      // Each child saves 200 times and exits with status 1 if any save failed.
      for (int n = 0; n < 200; ++n) failed += mine.Save(path) ? 0 : 1;
      _exit(failed == 0 ? 0 : 1);
    }
  }
  int reads = 0, mixed = 0, running = 2;
  while (running > 0) {
    // The parent keeps reading while the children save. Any read that matches neither text counts
    // as mixed.
    const std::string seen = ReadAll(path);
    ++reads;
    if (seen != text_a && seen != text_b) ++mixed;
    for (pid_t& child : children) {
      int status = 0;
      // WNOHANG lets the parent poll the children without blocking, so it keeps reading until both
      // children have exited.
      if (child > 0 && waitpid(child, &status, WNOHANG) == child) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        child = -1;
        --running;
      }
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  const std::string last = ReadAll(path);
  EXPECT_TRUE(last == text_a || last == text_b);
  // Once both children are done, the folder holds only the settings file.
  EXPECT_EQ(FolderEntries(dir.path().toStdString()), std::vector<std::string>{"ampolux.ini"});
}

TEST(IniFile, TextSurvivesALoadAndSave) {
  // Whatever was read is written back so that it reads the same again.
  const char* texts[] = {
      "", "\n", "no section\r\n=x\n", "[A]\nk = v \r\n;c=1\n\n[B]\r\r\n  x\r=\ty\n[]\nz", "[a]b]\n[c=d]\n k\n",
  };
  // Only the second round has to match the first. The first ToText may already normalise the
  // input, for example its line ends.
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    IniFile ini;
    ini.FromText(text);
    const std::string once = ini.ToText();
    ini.FromText(once);
    EXPECT_EQ(ini.ToText(), once);
  }
}
