/*
 * Builds a combo box's entries from an EditorList, in order: lead, numbers, trail, then language
 * texts. It fills the box and leaves it with nothing chosen.
 */
#include "EditorLists.h"

#include <QComboBox>

#include "EditMarks.h"

namespace shared {

QStringList EditorListItems(const EditorList& list, const std::vector<QString>& texts) {
  QStringList items;
  for (const char* s : list.lead) items << QString::fromUtf8(s);
  double scale = 1.0;
  // scale is 10 to the power of decimals: with 2 decimals it is 100, so n = 55 shows as "0.55".
  for (int d = 0; d < list.decimals; ++d) scale *= 10.0;
  // A step of 0 or below yields no numbers instead of looping.
  for (int n = list.first; list.step > 0 && n <= list.last; n += list.step)
    items << (list.decimals == 0 ? QString::number(n) : QString::asprintf("%.*f", list.decimals, n / scale));
  for (const char* s : list.trail) items << QString::fromUtf8(s);
  for (int entry : list.texts)
    items << (entry >= 0 && static_cast<size_t>(entry) < texts.size() ? texts[static_cast<size_t>(entry)] : QString());
  return items;
}

void FillEditorList(QWidget* editor, const EditorList& list, const std::vector<QString>& texts) {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo || list.Empty()) return;
  combo->addItems(EditorListItems(list, texts));
  // Qt chooses the first entry of a list that was empty.
  EmptyEditor(combo);
}

}  // namespace shared
