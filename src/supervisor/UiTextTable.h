#pragma once
// The table of interface texts: entry i in English or Spanish (UTF-8).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace shared {

// A program's own text for one entry.
struct TextOverride {
  size_t entry;
  const char* english;
  const char* spanish;
};

// Entries 0 .. count-1 in `language` (0 English, else Spanish), with the overrides applied.
std::vector<QString> InterfaceTextTable(uint8_t language, size_t count, const TextOverride* overrides = nullptr,
                                        size_t override_count = 0);

}  // namespace shared
