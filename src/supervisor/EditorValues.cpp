/*
 * Puts decoded values into Qt editors: ApplyEditorValue writes one value according to the editor's
 * widget type, and ApplyToUnmarked walks parallel lists of editors and values, skipping every
 * editor the EditMarks holds as marked so a poll leaves a pending edit untouched.
 */
#include "EditorValues.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "EditMarks.h"

namespace shared {

void ApplyEditorValue(QWidget* editor, const EditorValue& value) {
  if (!editor) return;
  switch (value.kind) {
    case EditorValue::Kind::Keep:
      return;
    case EditorValue::Kind::Text: {
      const QString text = QString::fromStdString(value.text);
      // Each poll brings the same values again: an editor already showing its value is left
      // alone (no signals, its cursor and selection kept).
      if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != text) edit->setText(text);
      } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 when no entry matches, so an unknown text clears the selection before
        // an editable list shows the typed text itself.
        const int index = combo->findText(text, Qt::MatchExactly);
        if (combo->currentIndex() != index) combo->setCurrentIndex(index);
        if (combo->isEditable() && combo->currentText() != text) combo->setEditText(text);
      }
      return;
    }
    case EditorValue::Kind::Item:
      if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An index outside 0..count-1 becomes -1: WithItem(5) on a three-entry list chooses
        // nothing.
        const int item = value.item >= 0 && value.item < combo->count() ? value.item : -1;
        if (combo->currentIndex() != item) combo->setCurrentIndex(item);
        // With no entry chosen, text still typed into an editable list is cleared as well.
        if (item < 0 && combo->isEditable() && !combo->currentText().isEmpty()) combo->setEditText(QString());
      }
      return;
    case EditorValue::Kind::Checked:
      if (auto* button = qobject_cast<QAbstractButton*>(editor)) button->setChecked(value.checked);
      return;
  }
}

void ApplyToUnmarked(const EditMarks& marks, const std::vector<QWidget*>& editors, const std::vector<EditorValue>& values) {
  // Only the shorter list's length is walked; surplus editors or values are ignored.
  const size_t n = std::min(editors.size(), values.size());
  for (size_t i = 0; i < n; ++i)
    if (!marks.IsMarked(editors[i])) ApplyEditorValue(editors[i], values[i]);
}

}  // namespace shared
