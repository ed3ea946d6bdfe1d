#pragma once
// The controller's setting editors as the window makes them, and parameters replies laid
// out by frame position, for tests.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "EditMarks.h"
#include "FrameBuilder.h"
#include "SimControllerParams.h"
#include "pfc/ControllerEditors.h"
#include "pfc/FormFixture.h"
#include "pfc/ParameterView.h"

namespace capriven {

// The window's own editors, lists and marks: a window with no bus whose poll timer is
// stopped, so nothing but the test fills or clears them.
struct ControllerPages {
  ControllerPages() { form->Timer1->stop(); }
  ~ControllerPages() { form->close(); }

  QLineEdit* Edit(size_t e) const { return qobject_cast<QLineEdit*>(editors[e]); }
  QComboBox* Combo(size_t e) const { return qobject_cast<QComboBox*>(editors[e]); }
  QCheckBox* Check(size_t e) const { return qobject_cast<QCheckBox*>(editors[e]); }
  QComboBox* Step(size_t k) const { return Combo(CE_P05_1 + k - 1); }
  QComboBox* StepType(size_t k) const { return Combo(CE_P05T_1 + k - 1); }
  QString Text(size_t e) const { return shared::EditorText(editors[e]); }

  static std::unique_ptr<TFRM_powfactcont> MakeForm(FormFixture& files) {
    files.WriteSettings();
    return files.Make();
  }

  FormFixture files;
  std::unique_ptr<TFRM_powfactcont> form = MakeForm(files);
  // As the window: a box is marked by every change of its state, the program's own included.
  shared::EditMarks& marks = form->edit_marks;
  std::vector<QWidget*> editors = form->SettingEditors();
  ParameterPageWidgets widgets = form->ParameterWidgets();
};

// A parameters reply, starting from the simulated controller's own settings.
class ControllerReply : public FrameFields<ControllerReply> {
 public:
  ControllerReply() : FrameFields(1, SimControllerParams().ReadReply()) {}
  ControllerReply& Steps(uint8_t count) { return U8(29, count); }
  ControllerReply& Code(size_t step, uint8_t code) { return U8(12 + step - 1, code); }
  ControllerReply& Power(size_t step, int32_t var) { return I32(60 + 4 * (step - 1), var); }
  ControllerReply& Kvar() { return U8(12, 200); }
};

}  // namespace capriven
