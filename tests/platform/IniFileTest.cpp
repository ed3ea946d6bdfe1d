#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "IniFile.h"
#include "Port.h"

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST(IniFile, KeysMatchAnyCaseKeepOrderAndExactValues) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/sub/dir/test.ini";
  IniFile ini;
  EXPECT_TRUE(ini.Load(path));  // missing file: empty
  ini.Write("Configuration", "Language", "0");
  ini.Write("Configuration", "separator", "\t");
  ini.Write("Configuration", "dest_dir_rec", " /home/a b;c ");
  ini.Write("Ports", "COM1", "/dev/ttyUSB3");
  ini.Write("Configuration", "Separator", ";");  // the same key under another spelling
  ASSERT_TRUE(ini.Save(path));
  EXPECT_EQ(ReadAll(path),
            "[Configuration]\nLanguage=0\nSeparator=;\ndest_dir_rec= /home/a b;c \n\n[Ports]\nCOM1=/dev/ttyUSB3\n\n");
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
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  IniFile ini;
  ini.FromText(std::string("[Ports]\ncom5=") + name + "\nCOM7=\nCOMx=/dev/null\n");
  InstallComPortNames(ini);
  EXPECT_EQ(ComPortPath(5), name);
  EXPECT_EQ(ComPortPath(7), "/dev/ttyUSB6");  // empty value: the built-in name
  EXPECT_EQ(ComPortPath(1), "/dev/ttyUSB0");
  EXPECT_EQ(OpenComPort(5, 9600), PORT_OK);
  EXPECT_EQ(CloseComPort(), PORT_OK);
  SetComPathResolver(nullptr);
  close(master);
  close(slave);
}

TEST(IniFile, SettingsPathFollowsXdg) {
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
  EXPECT_EQ(SettingsPath("ampolux"), "/tmp/xdg-test/ampolux/ampolux.ini");
  qputenv("XDG_CONFIG_HOME", old);
}
