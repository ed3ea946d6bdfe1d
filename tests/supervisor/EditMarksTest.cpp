/*
 * Tests EditMarks, which records which registered editors the user has touched and recolours their
 * text with EDITED_MARK_COLOR, along with ApplyEditorValue and ApplyToUnmarked, which write values
 * from the program. User input of any kind marks an editor: keys other than Tab and Shift+Tab, a
 * choice from a popup list, the mouse wheel, a click and a context-menu edit. Program writes never
 * mark. ClearMarks drops every mark and restores the normal colour. ApplyToUnmarked passes over
 * marked editors, so replies cannot overwrite the user's edits, and a value already shown leaves
 * its editor untouched and silent.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <QWidget>

#include "EditMarks.h"
#include "EditorValues.h"
#include "Waits.h"

using namespace shared;

namespace {

// Sends a press and then a release straight to the widget, whatever has focus; text is what the
// key would type, empty for keys that type nothing.
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Reads the Active colour group, where the mark colour is checked.
QColor TextColour(const QWidget* w, QPalette::ColorRole role) { return w->palette().color(QPalette::Active, role); }

// One editor of each kind, registered, in a shown window.
class EditMarksTest : public ::testing::Test {
 protected:
  // The editors are children of window and are freed with it. normal_text is read after show, as
  // the colour that ClearMarks and program writes must leave in place.
  void SetUp() override {
    edit = new QLineEdit(&window);
    list = new QComboBox(&window);
    list->addItems({"sec", "min"});
    typed = new QComboBox(&window);
    typed->setEditable(true);
    typed->addItems({"220", "230", "400"});
    check = new QCheckBox("on", &window);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, list, typed, check}) marks.Register(w);
    window.show();
    normal_text = TextColour(edit, QPalette::Text);
  }
  // Walks every registered editor and is true only when none is marked.
  bool NoneMarked() const {
    for (QWidget* w : marks.Editors())
      if (marks.IsMarked(w)) return false;
    return true;
  }

  QWidget window;
  EditMarks marks;
  QLineEdit* edit;
  QComboBox* list;
  QComboBox* typed;
  QCheckBox* check;
  QColor normal_text;
};

TEST_F(EditMarksTest, AnyKeyMarksEveryKindOfEditorAndShowsTheColour) {
  // Keys that change nothing still mark: the mark means "touched".
  Key(edit, Qt::Key_Shift);
  Key(list, Qt::Key_Control);
  // For the editable combo the key goes to its inner line edit, which still marks the combo.
  Key(typed->lineEdit(), Qt::Key_Left);
  for (QWidget* w : std::initializer_list<QWidget*>{edit, list, typed}) EXPECT_TRUE(marks.IsMarked(w)) << w->metaObject()->className();
  EXPECT_FALSE(marks.IsMarked(check));
  // The list combo is recoloured in both its ButtonText and Text roles; the typed combo is checked
  // on its line edit.
  EXPECT_EQ(TextColour(edit, QPalette::Text), EDITED_MARK_COLOR);
  EXPECT_EQ(TextColour(list, QPalette::ButtonText), EDITED_MARK_COLOR);
  EXPECT_EQ(TextColour(list, QPalette::Text), EDITED_MARK_COLOR);
  EXPECT_EQ(TextColour(typed->lineEdit(), QPalette::Text), EDITED_MARK_COLOR);
  EXPECT_EQ(EDITED_MARK_COLOR, QColor(127, 0, 127));
}

// Keys typed into the focused editor: Tab and Shift+Tab move the focus on and mark neither the editor left nor the one reached; any
// other key marks; a mark already set stays.
TEST_F(EditMarksTest, TabAndShiftTabMoveOnWithoutMarking) {
  // Only in the active window does setFocus give an editor the focus, and Tab move it on.
  window.activateWindow();
  // PumpUntil runs the event loop until the predicate holds; without an active window focus and
  // Tab would not work, so the test stops here.
  ASSERT_TRUE(PumpUntil([this] { return window.isActiveWindow(); }));
  // Each row starts from cleared marks, marks the focused editor first if asked, sends the press
  // and release to whatever has focus, then checks whether the focus left and that only that
  // editor carries the expected mark.
  const struct {
    const char* name;
    QWidget* focused;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool marked_before;
    bool marked_after;
    bool focus_moves;
  } rows[] = {
      {"Tab, unmarked edit", edit, Qt::Key_Tab, Qt::NoModifier, "\t", false, false, true},
      {"Shift+Tab, unmarked combo", typed, Qt::Key_Backtab, Qt::ShiftModifier, "", false, false, true},
      {"Tab, unmarked list", list, Qt::Key_Tab, Qt::NoModifier, "\t", false, false, true},
      {"Tab, marked edit", edit, Qt::Key_Tab, Qt::NoModifier, "\t", true, true, true},
      {"Shift+Tab, marked edit", edit, Qt::Key_Backtab, Qt::ShiftModifier, "", true, true, true},
      {"a digit, unmarked edit", edit, Qt::Key_7, Qt::NoModifier, "7", false, true, false},
      {"a digit, marked edit", edit, Qt::Key_7, Qt::NoModifier, "7", true, true, false},
      {"Down, unmarked combo", typed, Qt::Key_Down, Qt::NoModifier, "", false, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Clearing first keeps the rows independent of each other.
    marks.ClearMarks();
    QWidget* editor = r.focused;
    if (r.marked_before) marks.Mark(editor);
    r.focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), r.focused);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, r.key, r.modifiers, QString::fromLatin1(r.text));
      // Sending to the focus widget, as a real key would go, lets Tab's focus change take effect
      // between press and release.
      QApplication::sendEvent(QApplication::focusWidget(), &key);
    }
    EXPECT_EQ(QApplication::focusWidget() != r.focused, r.focus_moves);
    EXPECT_EQ(marks.IsMarked(editor), r.marked_after);
    // No other editor, the one the focus moved to included, may be marked.
    for (QWidget* w : marks.Editors()) {
      if (w != editor) {
        EXPECT_FALSE(marks.IsMarked(w)) << w->metaObject()->className();
      }
    }
  }
}

TEST_F(EditMarksTest, KeyOnTheEditableComboItselfMarksIt) {
  // The key goes to the combo itself rather than its line edit, and still marks it.
  Key(typed, Qt::Key_End);
  EXPECT_TRUE(marks.IsMarked(typed));
}

TEST_F(EditMarksTest, ChoiceFromTheListMarks) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(view->isVisible());
  view->setCurrentIndex(view->model()->index(1, 0));
  // Return in the popup's view picks row 1; the choice marks only list.
  Key(view, Qt::Key_Return);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_TRUE(marks.IsMarked(list));
  EXPECT_FALSE(marks.IsMarked(typed));
}

TEST_F(EditMarksTest, WheelOnAListIsAUserChoiceAndMarks) {
  list->setCurrentIndex(0);
  const QPointF at(5, 5);
  // One notch downward (−120) moves the list from entry 0 to entry 1.
  QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list, &wheel);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_TRUE(marks.IsMarked(list));
}

TEST_F(EditMarksTest, ClickOnACheckBoxMarks) {
  check->click();
  EXPECT_TRUE(marks.IsMarked(check));
  EXPECT_EQ(TextColour(check, QPalette::WindowText), EDITED_MARK_COLOR);
}

TEST_F(EditMarksTest, ContextMenuEditsMark) {
  // Delete (or Paste, Cut, Undo) from the context menu changes the value without a key.
  edit->setText("12");
  edit->selectAll();
  // del removes the selection without any key event, and it still marks.
  edit->del();
  EXPECT_TRUE(marks.IsMarked(edit));
}

// Both plain Qt setters and ApplyEditorValue count as program writes.
TEST_F(EditMarksTest, ProgramWritesNeverMark) {
  edit->setText("100");
  list->setCurrentIndex(1);
  typed->setCurrentIndex(2);
  typed->setEditText("415");
  check->setChecked(true);
  ApplyEditorValue(edit, EditorValue::WithText("7"));
  ApplyEditorValue(typed, EditorValue::WithText("230"));
  ApplyEditorValue(list, EditorValue::WithItem(0));
  ApplyEditorValue(check, EditorValue::WithCheck(false));
  EXPECT_TRUE(NoneMarked());
  EXPECT_EQ(TextColour(edit, QPalette::Text), normal_text);
}

TEST_F(EditMarksTest, ClearMarksUnmarksAllAndRestoresTheNormalColour) {
  for (QWidget* w : marks.Editors()) marks.Mark(w);
  marks.Mark(edit);  // marking twice changes nothing
  marks.ClearMarks();
  EXPECT_TRUE(NoneMarked());
  EXPECT_EQ(TextColour(edit, QPalette::Text), normal_text);
  EXPECT_EQ(TextColour(typed->lineEdit(), QPalette::Text), normal_text);
  // A cleared editor is marked again by the next key.
  Key(edit, Qt::Key_A, "a");
  EXPECT_TRUE(marks.IsMarked(edit));
}

TEST_F(EditMarksTest, RepliesFillOnlyUnmarkedEditors) {
  edit->setText("1.25");
  // Typing "5" after setText, with the cursor at the end, gives "1.255" and marks edit, so the
  // reply's 9.99 is passed over. The three unmarked editors take the reply's values, and "400"
  // also selects entry 2 of typed.
  Key(edit, Qt::Key_5, "5");
  const std::vector<QWidget*> editors{edit, list, typed, check};
  ApplyToUnmarked(marks, editors,
                  {EditorValue::WithText("9.99"), EditorValue::WithItem(1), EditorValue::WithText("400"),
                   EditorValue::WithCheck(true)});
  EXPECT_EQ(edit->text(), "1.255");
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(typed->currentText(), "400");
  EXPECT_EQ(typed->currentIndex(), 2);
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(marks.IsMarked(edit));
  // Filling an editor from a reply does not mark it.
  EXPECT_FALSE(marks.IsMarked(typed));
}

TEST_F(EditMarksTest, ValuesOutsideAListShowAsTextOrNoChoice) {
  ApplyEditorValue(typed, EditorValue::WithText("415"));  // not in the list: shown as typed text
  EXPECT_EQ(typed->currentText(), "415");
  // EditorItem gives −1 when the text matches no entry.
  EXPECT_EQ(EditorItem(typed), -1);
  // 5 is beyond the two entries, so nothing is chosen.
  ApplyEditorValue(list, EditorValue::WithItem(5));
  EXPECT_EQ(list->currentIndex(), -1);
  list->setCurrentIndex(1);
  // KeepAsIs leaves the current choice as it is.
  ApplyEditorValue(list, EditorValue::KeepAsIs());
  EXPECT_EQ(list->currentIndex(), 1);
  // Typed text that matches an entry counts as that entry.
  typed->setEditText("230");
  EXPECT_EQ(EditorItem(typed), 1);
}

// Every poll brings the values again: one already shown leaves its editor untouched, so a
// selection the user is making survives and nothing is signalled.
TEST_F(EditMarksTest, AValueAlreadyShownLeavesTheEditorUntouched) {
  ApplyEditorValue(edit, EditorValue::WithText("230"));
  ApplyEditorValue(typed, EditorValue::WithText("415"));
  ApplyEditorValue(list, EditorValue::WithItem(1));
  edit->setSelection(0, 2);
  // The signals are connected only after the first writes, so the count covers just the repeated
  // ones.
  int changes = 0;
  const auto count = [&changes] { ++changes; };
  QObject::connect(edit, &QLineEdit::textChanged, count);
  QObject::connect(typed, &QComboBox::editTextChanged, count);
  QObject::connect(typed, &QComboBox::currentIndexChanged, count);
  QObject::connect(list, &QComboBox::currentIndexChanged, count);
  ApplyEditorValue(edit, EditorValue::WithText("230"));
  ApplyEditorValue(typed, EditorValue::WithText("415"));
  ApplyEditorValue(list, EditorValue::WithItem(1));
  EXPECT_EQ(changes, 0);
  // The selection made before the repeat is still there.
  EXPECT_EQ(edit->selectedText(), "23");
  EXPECT_EQ(typed->currentText(), "415");
  // 415 is not in the list, so no entry is chosen.
  EXPECT_EQ(EditorItem(typed), -1);

  ApplyEditorValue(typed, EditorValue::WithText("230"));  // a new value still comes in
  EXPECT_EQ(typed->currentIndex(), 1);
  EXPECT_EQ(typed->currentText(), "230");
}

}  // namespace
