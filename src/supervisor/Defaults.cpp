/*
 * Fills a page's editors with constant defaults, pairing editors and presets by index, after
 * marking the editors that get one.
 */
#include "Defaults.h"

#include <algorithm>

#include "EditMarks.h"

namespace shared {

EditorValue Preset::Value() const {
  switch (kind) {
    // A text preset without text gives an empty text.
    case EditorValue::Kind::Text: return EditorValue::WithText(text ? text : "");
    case EditorValue::Kind::Item: return EditorValue::WithItem(item);
    case EditorValue::Kind::Checked: return EditorValue::WithCheck(checked);
    case EditorValue::Kind::Keep: break;
  }
  return EditorValue::KeepAsIs();
}

void SetDefaults(EditMarks& marks, const std::vector<QWidget*>& editors, const std::vector<Preset>& presets) {
  const size_t n = std::min(editors.size(), presets.size());
  for (size_t i = 0; i < n; ++i)
    if (presets[i].kind != EditorValue::Kind::Keep) marks.Mark(editors[i]);
  // Every mark is made before any value is set. Pairs beyond the shorter list are ignored, and
  // Keep presets pass KeepAsIs.
  for (size_t i = 0; i < n; ++i) ApplyEditorValue(editors[i], presets[i].Value());
}

}  // namespace shared
