#pragma once
// What a decoded reply puts into one editor, and the form step that puts it there:
// only into unmarked editors, so that a poll never overwrites a pending edit.
#include <string>
#include <vector>

class QWidget;

namespace shared {

class EditMarks;

struct EditorValue {
  enum class Kind { Keep, Text, Item, Checked };
  Kind kind = Kind::Keep;
  std::string text;  // Text
  int item = -1;     // Item: the list entry to choose, -1 for none
  bool checked = false;

  static EditorValue KeepAsIs() { return {}; }
  static EditorValue WithText(std::string t) { return {Kind::Text, std::move(t), -1, false}; }
  static EditorValue WithItem(int i) { return {Kind::Item, {}, i, false}; }
  static EditorValue WithCheck(bool c) { return {Kind::Checked, {}, -1, c}; }
  bool operator==(const EditorValue&) const = default;
};

// Writes the value as the program (no mark is set). A list that takes typed text shows
// the text and chooses the matching entry, if any.
void ApplyEditorValue(QWidget* editor, const EditorValue& value);
// values[i] goes to editors[i] unless that editor is marked.
void ApplyToUnmarked(const EditMarks& marks, const std::vector<QWidget*>& editors, const std::vector<EditorValue>& values);

}  // namespace shared
