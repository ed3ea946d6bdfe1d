#pragma once
// "Set to default": a page's default values as constant data, one per editor, and the
// step that marks the editors (so that "Send to device" sends them all) and fills them.
// Nothing is sent and no box is shown.
#include <cstddef>
#include <iterator>
#include <vector>

#include "EditorValues.h"

class QWidget;

namespace shared {

class EditMarks;

struct Preset {
  EditorValue::Kind kind = EditorValue::Kind::Keep;  // Keep: the editor has no default
  const char* text = nullptr;
  int item = -1;
  bool checked = false;

  EditorValue Value() const;
};
constexpr Preset NoPreset() { return {}; }
constexpr Preset PresetText(const char* text) { return {EditorValue::Kind::Text, text, -1, false}; }
constexpr Preset PresetItem(int item) { return {EditorValue::Kind::Item, nullptr, item, false}; }
constexpr Preset PresetCheck(bool checked) { return {EditorValue::Kind::Checked, nullptr, -1, checked}; }

// The defaults of a program's editor table (rows with a `preset`), one per row, with only
// rows first .. first + count - 1 kept: the others have no default there.
template <class Rows>
std::vector<Preset> PagePresets(const Rows& rows, size_t first, size_t count) {
  std::vector<Preset> presets(std::size(rows));
  for (size_t i = first; i < first + count && i < presets.size(); ++i) presets[i] = rows[i].preset;
  return presets;
}

// Marks every editor that has a default, in order, then sets each one's default.
void SetDefaults(EditMarks& marks, const std::vector<QWidget*>& editors, const std::vector<Preset>& presets);

}  // namespace shared
