#pragma once
// Edit marks: an editor of the Parameters or Alarms page that the user has touched
// shows it by its text colour until the shown data are cleared. Only marked editors
// are sent, and decoded replies leave them alone.
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <vector>

class QWidget;

namespace shared {

inline const QColor EDITED_MARK_COLOR(127, 0, 127);

// What an editor shows, so that it can be put back after the shown data were cleared.
struct EditorState {
  QString text;
  int item = -1;
  bool checked = false;
};

// One registry for every editor: an event filter and signal connections set the
// mark on user input (a key press other than Tab and Shift+Tab, a choice from a list, a
// click on a check box, an edit through the context menu), never on the program's own
// writes.
class EditMarks : public QObject {
  Q_OBJECT
 public:
  // When a check box gets its mark: on the user's click only, or on every change of its
  // checked state, the program's own included (a decoder then puts the look back itself).
  enum class CheckMarking { OnClick, OnEveryChange };
  explicit EditMarks(QObject* parent = nullptr, CheckMarking check_marking = CheckMarking::OnClick);

  // Line edits, combo boxes (make a combo editable before registering it) and check
  // boxes. The editor's present palette is its unmarked look.
  void Register(QWidget* editor);
  const std::vector<QWidget*>& Editors() const { return editors_; }

  bool IsMarked(const QWidget* editor) const;
  void Mark(QWidget* editor);
  void Unmark(QWidget* editor);
  // Takes every mark off.
  void ClearMarks();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QWidget> editor;
    QPalette normal;
  };
  Entry* Find(const QWidget* editor);
  const Entry* Find(const QWidget* editor) const;
  void Paint(Entry& entry, bool marked);

  CheckMarking check_marking_;
  std::vector<Entry> entries_;
  std::vector<QWidget*> editors_;
};

// Reading and writing an editor without marking it. The text of a label (a value the
// device reported, such as the firmware version) is read too.
QString EditorText(const QWidget* editor);
// The chosen item of a list; for an editable combo the item whose text is typed
// (typing does not change the current item); -1 when none.
int EditorItem(const QWidget* editor);
EditorState SaveEditor(const QWidget* editor);
void RestoreEditor(QWidget* editor, const EditorState& state);
// Empties the editor: no text, no item chosen, not ticked.
void EmptyEditor(QWidget* editor);
// Empties `editors` and takes their marks off; with `keep_marked`, a marked editor keeps
// its value and mark (an unsent edit survives a failed exchange).
void EmptyEditors(EditMarks& marks, const std::vector<QWidget*>& editors, bool keep_marked);

}  // namespace shared
