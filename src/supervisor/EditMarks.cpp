#include "EditMarks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace shared {

namespace {

const char* const MARK_PROPERTY = "edit_mark";

// The roles a line edit, a combo box (its label or its inner line edit) and a check
// box draw their text with; disabled editors keep their greyed look.
constexpr QPalette::ColorRole TEXT_ROLES[] = {QPalette::Text, QPalette::ButtonText, QPalette::WindowText};

}  // namespace

EditMarks::EditMarks(QObject* parent, CheckMarking check_marking) : QObject(parent), check_marking_(check_marking) {}

void EditMarks::Register(QWidget* editor) {
  if (!editor || Find(editor)) return;
  entries_.push_back(Entry{editor, editor->palette()});
  editors_.push_back(editor);
  editor->setProperty(MARK_PROPERTY, false);
  editor->installEventFilter(this);
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->lineEdit()) {
      combo->lineEdit()->installEventFilter(this);
      connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] { Mark(combo); });
    }
    // activated comes from the user's choice only, never from setCurrentIndex.
    connect(combo, &QComboBox::activated, this, [this, combo] { Mark(combo); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // Paste, cut or undo through the context menu change the text without a key.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { Mark(edit); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(editor)) {
    if (check_marking_ == CheckMarking::OnEveryChange) {
      connect(button, &QAbstractButton::toggled, this, [this, button] { Mark(button); });
    } else {
      // clicked comes from the user (mouse or space bar), not from setChecked.
      connect(button, &QAbstractButton::clicked, this, [this, button] { Mark(button); });
    }
  }
}

EditMarks::Entry* EditMarks::Find(const QWidget* editor) {
  for (auto& e : entries_)
    if (e.editor == editor) return &e;
  return nullptr;
}

const EditMarks::Entry* EditMarks::Find(const QWidget* editor) const {
  for (const auto& e : entries_)
    if (e.editor == editor) return &e;
  return nullptr;
}

bool EditMarks::IsMarked(const QWidget* editor) const {
  return editor && Find(editor) && editor->property(MARK_PROPERTY).toBool();
}

void EditMarks::Paint(Entry& entry, bool marked) {
  QWidget* w = entry.editor;
  if (!w) return;
  w->setProperty(MARK_PROPERTY, marked);
  QPalette p = entry.normal;
  if (marked) {
    for (QPalette::ColorRole role : TEXT_ROLES) {
      p.setColor(QPalette::Active, role, EDITED_MARK_COLOR);
      p.setColor(QPalette::Inactive, role, EDITED_MARK_COLOR);
    }
  }
  w->setPalette(p);
  // The inner line edit of an editable combo may carry a palette of its own.
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) combo->lineEdit()->setPalette(p);
}

void EditMarks::Mark(QWidget* editor) {
  if (Entry* e = Find(editor); e && !IsMarked(editor)) Paint(*e, true);
}

void EditMarks::Unmark(QWidget* editor) {
  if (Entry* e = Find(editor); e && IsMarked(editor)) Paint(*e, false);
}

void EditMarks::ClearMarks() {
  for (auto& e : entries_)
    if (e.editor && e.editor->property(MARK_PROPERTY).toBool()) Paint(e, false);
}

bool EditMarks::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Tab and Shift+Tab only move the focus: passing through an editor is not touching it.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return QObject::eventFilter(watched, event);
    QWidget* w = qobject_cast<QWidget*>(watched);
    // A key in the inner line edit of an editable combo marks the combo.
    if (w && !Find(w) && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
    if (w) Mark(w);
  }
  return QObject::eventFilter(watched, event);
}

QString EditorText(const QWidget* editor) {
  if (auto* edit = qobject_cast<const QLineEdit*>(editor)) return edit->text();
  if (auto* combo = qobject_cast<const QComboBox*>(editor)) return combo->currentText();
  if (auto* button = qobject_cast<const QAbstractButton*>(editor)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(editor)) return label->text();
  return {};
}

int EditorItem(const QWidget* editor) {
  auto* combo = qobject_cast<const QComboBox*>(editor);
  if (!combo) return -1;
  if (combo->isEditable()) return combo->findText(combo->currentText(), Qt::MatchExactly);
  return combo->currentIndex();
}

EditorState SaveEditor(const QWidget* editor) {
  EditorState s;
  s.text = EditorText(editor);
  if (auto* combo = qobject_cast<const QComboBox*>(editor)) s.item = combo->currentIndex();
  if (auto* button = qobject_cast<const QAbstractButton*>(editor)) s.checked = button->isChecked();
  return s;
}

void RestoreEditor(QWidget* editor, const EditorState& state) {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(state.text);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    combo->setCurrentIndex(state.item);
    if (combo->isEditable()) combo->setEditText(state.text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(editor)) {
    button->setChecked(state.checked);
  }
}

void EmptyEditor(QWidget* editor) {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->clear();
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
  } else if (auto* button = qobject_cast<QAbstractButton*>(editor)) {
    button->setChecked(false);
  }
}

void EmptyEditors(EditMarks& marks, const std::vector<QWidget*>& editors, bool keep_marked) {
  for (QWidget* w : editors) {
    if (keep_marked && marks.IsMarked(w)) continue;
    EmptyEditor(w);
    // Emptying a check box marks it where every change of its state marks.
    marks.Unmark(w);
  }
}

}  // namespace shared
