/*
 * Copies a decoded controller reply into the parameter and alarm pages, skipping editors the user
 * has marked except where the controller's shape decides. ShowParameterPages walks the reply in
 * page order, passing single editors to ApplyIfUnmarked, step rows to ShowStepCoefficient or
 * ShowStepPower, and the step lists to one of the two UpdateFanItem functions. Every lookup goes
 * through At, so an index past the widget list reads as no widget. Check boxes go through
 * SetCheckQuietly so that the program's own changes leave no mark.
 */
#include "pfc/ParameterView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include "EditMarks.h"

using namespace shared;

namespace capriven {

namespace {

// Gives null for an index past the end of editors; the helpers in this file test for null, so a
// shorter widget list just skips those editors.
QWidget* At(const ParameterPageWidgets& w, size_t editor) { return editor < w.editors.size() ? w.editors[editor] : nullptr; }
// Steps count from 1: step 1 maps to CE_P05_1 and step 3 to CE_P05_1 + 2.
QWidget* StepValue(const ParameterPageWidgets& w, size_t step) { return At(w, CE_P05_1 + step - 1); }
QWidget* StepType(const ParameterPageWidgets& w, size_t step) { return At(w, CE_P05T_1 + step - 1); }

void ApplyIfUnmarked(const ControllerParameters& p, const ParameterPageWidgets& w, const EditMarks& marks, size_t editor) {
  QWidget* e = At(w, editor);
  if (e && !marks.IsMarked(e)) ApplyEditorValue(e, p.editors[editor]);
}

void ApplyRange(const ControllerParameters& p, const ParameterPageWidgets& w, const EditMarks& marks, size_t first,
                size_t last) {
  for (size_t i = first; i <= last; ++i) ApplyIfUnmarked(p, w, marks, i);
}

void ShowCheckIfUnmarked(const ControllerParameters& p, const ParameterPageWidgets& w, EditMarks& marks, size_t editor) {
  QWidget* box = At(w, editor);
  if (box && !marks.IsMarked(box)) SetCheckQuietly(box, p.editors[editor].checked, marks);
}

void SetVisible(QWidget* widget, bool visible) {
  if (widget) widget->setVisible(visible);
}
void SetEnabled(QWidget* widget, bool enabled) {
  if (widget) widget->setEnabled(enabled);
}

// Replaces a list's entries; the text shown stays, and so does the entry it names.
void SetListKeepingText(QWidget* editor, const std::vector<std::string>& entries) {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return;
  QStringList wanted;
  for (const std::string& s : entries) wanted << QString::fromStdString(s);
  QStringList now;
  for (int i = 0; i < combo->count(); ++i) now << combo->itemText(i);
  // Equal lists return early, so a reply that changes nothing leaves the selection and any text
  // being typed untouched.
  if (now == wanted) return;
  const QString text = combo->currentText();
  combo->clear();
  combo->addItems(wanted);
  // findText gives -1 when the old text is no longer an entry, which leaves nothing selected; an
  // editable list still shows the old text through setEditText.
  combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
  if (combo->isEditable()) combo->setEditText(text);
}

// The value editor of a step, then its type editor, each only when unmarked.
void ShowStep(const ControllerParameters& p, const ParameterPageWidgets& w, const EditMarks& marks, size_t step) {
  // For a step beyond the controller's count, the value editor stays in view but is disabled and
  // the type editor is hidden; both still receive the reply's value.
  if (QWidget* value = StepValue(w, step); value && !marks.IsMarked(value)) {
    value->setEnabled(p.StepFitted(step));
    ApplyEditorValue(value, p.editors[CE_P05_1 + step - 1]);
  }
  if (QWidget* type = StepType(w, step); type && !marks.IsMarked(type)) {
    type->setVisible(p.StepFitted(step));
    ApplyEditorValue(type, p.editors[CE_P05T_1 + step - 1]);
  }
}

}  // namespace

void SetCheckQuietly(QWidget* box, bool checked, EditMarks& marks) {
  auto* button = qobject_cast<QAbstractButton*>(box);
  if (!button) return;
  // The mark is read before the change because the box may mark itself when its state changes;
  // only a box that was unmarked is unmarked again, so a user's mark survives.
  const bool was_marked = marks.IsMarked(box);
  button->setChecked(checked);
  if (!was_marked) marks.Unmark(box);
}

void ShowStepCoefficient(const ControllerParameters& p, const ParameterPageWidgets& w, const EditMarks& marks, size_t step) {
  ShowStep(p, w, marks, step);
}

void ShowStepPower(const ControllerParameters& p, const ParameterPageWidgets& w, const EditMarks& marks, size_t step) {
  // A marked value keeps its whole row, the type included.
  if (QWidget* value = StepValue(w, step); value && !marks.IsMarked(value)) ShowStep(p, w, marks, step);
}

void UpdateFanItemCoefficientMode(const ControllerParameters& p, const ParameterPageWidgets& w) {
  // Marked or not: a list is only what may be chosen. A kvar reply before emptied them.
  for (size_t k = 1; k <= CONTROLLER_STEPS; ++k) SetListKeepingText(StepValue(w, k), StepListEntries(false, k, p.fan_step));
}

// Unlike coefficient mode, a list the user has marked keeps its entries until the mark is gone.
void UpdateFanItemKvarMode(const ControllerParameters& p, const ParameterPageWidgets& w, const EditMarks& marks) {
  for (size_t k = 1; k <= CONTROLLER_STEPS; ++k)
    if (QWidget* value = StepValue(w, k); value && !marks.IsMarked(value))
      SetListKeepingText(value, StepListEntries(true, k, p.fan_step));
}

void ShowParameterPages(const ControllerParameters& p, const ParameterPageWidgets& w, EditMarks& marks,
                        const std::function<QString(int)>& ui_text) {
  ApplyRange(p, w, marks, CE_P01, CE_P04);

  // The caption is set only when both the label and the text callback exist.
  if (w.LAB_p05 && ui_text) w.LAB_p05->setText(ui_text(p.kvar_mode ? TEXT_STEPS_KVAR : TEXT_STEPS_COEFFICIENTS));
  for (size_t k = 1; k <= CONTROLLER_STEPS; ++k) {
    if (p.kvar_mode) ShowStepPower(p, w, marks, k);
    else ShowStepCoefficient(p, w, marks, k);
  }
  // Running after the rows, the list update keeps the value text the rows have just put in.
  if (p.kvar_mode) UpdateFanItemKvarMode(p, w, marks);
  else UpdateFanItemCoefficientMode(p, w);

  ApplyRange(p, w, marks, CE_A01, CE_A14);

  // A15, A16 and A18 exist only with steps in kvar; hidden, they lose any mark.
  for (size_t editor : {CE_A15, CE_A16, CE_A18}) {
    QWidget* e = At(w, editor);
    SetVisible(e, p.kvar_mode);
    if (p.kvar_mode) ApplyIfUnmarked(p, w, marks, editor);
    else if (e) marks.Unmark(e);
  }
  SetVisible(w.LAB_a15, p.kvar_mode);
  SetVisible(w.LAB_a16, p.kvar_mode);
  SetVisible(w.LAB_a18, p.kvar_mode);

  // A19 only on controllers with a power-factor threshold; otherwise empty, marked or not.
  QWidget* a19 = At(w, CE_A19);
  // Unlike A15, A16 and A18, A19 stays in view and is only disabled.
  SetEnabled(w.LAB_a19, p.cos_phi_threshold_present);
  SetEnabled(a19, p.cos_phi_threshold_present);
  if (p.cos_phi_threshold_present) ApplyIfUnmarked(p, w, marks, CE_A19);
  else if (a19) ApplyEditorValue(a19, EditorValue::WithText(""));

  ApplyIfUnmarked(p, w, marks, CE_SENS);
  if (w.TXT_version) w.TXT_version->setText(QString::fromStdString(p.version));
  if (w.TXT_checksum) w.TXT_checksum->setText(QString::fromStdString(p.checksum));

  // Rows from COS_PHI_ALARM_ROW onward are filled only when the controller has the power-factor
  // alarm; the code below handles that row.
  const size_t rows_shown = p.cos_phi_alarm_present ? CONTROLLER_ALARM_ROWS : COS_PHI_ALARM_ROW;
  for (size_t r = 0; r < rows_shown; ++r) ShowCheckIfUnmarked(p, w, marks, CE_ENABLED0 + r);
  for (size_t r = 0; r < rows_shown; ++r) ApplyIfUnmarked(p, w, marks, CE_DELAY0 + r);
  for (size_t r = 0; r < rows_shown; ++r) ApplyIfUnmarked(p, w, marks, CE_UNIT0 + r);
  for (size_t r = 0; r < rows_shown; ++r) ShowCheckIfUnmarked(p, w, marks, CE_DISCONNECT0 + r);

  // The power-factor alarm row: usable when the controller has it, else empty and off.
  const size_t row = COS_PHI_ALARM_ROW;
  // The label is cast to QWidget* so the braced list has one element type; the unit editor is
  // disabled with the rest but is not cleared below.
  for (QWidget* widget : {At(w, CE_ENABLED0 + row), static_cast<QWidget*>(w.LAB_allcosfimin), At(w, CE_DELAY0 + row),
                          At(w, CE_UNIT0 + row), At(w, CE_DISCONNECT0 + row)})
    SetEnabled(widget, p.cos_phi_alarm_present);
  if (!p.cos_phi_alarm_present) {
    // These writes ignore marks, yet SetCheckQuietly leaves each box's mark as it was.
    SetCheckQuietly(At(w, CE_ENABLED0 + row), false, marks);
    ApplyEditorValue(At(w, CE_DELAY0 + row), EditorValue::WithText(""));
    SetCheckQuietly(At(w, CE_DISCONNECT0 + row), false, marks);
  }
}

}  // namespace capriven
