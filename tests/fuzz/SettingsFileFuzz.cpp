// The settings file: whatever text it holds, what is saved reads back as the same text.
#include <string>

#include "FuzzInput.h"
#include "IniFile.h"

using namespace shared;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > IniFile::MAX_FILE_SIZE) return 0;
  IniFile ini;
  ini.FromText(std::string(reinterpret_cast<const char*>(data), size));
  for (const std::string& key : ini.Keys("Configuration")) ini.ReadInteger("Configuration", key, 0);
  ini.Write("Configuration", "Language", "1");
  const std::string saved = ini.ToText();
  IniFile back;
  back.FromText(saved);
  FUZZ_CHECK(back.ToText() == saved);
  FUZZ_CHECK(back.ReadString("Configuration", "Language", "") == "1");
  return 0;
}
