#pragma once
// The controller's setting editors as the window makes them (kinds and lists), and
// parameters replies laid out by frame position, for tests.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <vector>

#include "ControllerEditors.h"
#include "EditMarks.h"
#include "Frames.h"
#include "ParameterView.h"
#include "SimControllerParams.h"

namespace capriven {

inline QStringList Numbers(int first, int last) {
  QStringList l;
  for (int i = first; i <= last; ++i) l << QString::number(i);
  return l;
}

struct ControllerPages {
  ControllerPages() {
    auto edit = [this] { return static_cast<QWidget*>(new QLineEdit(&page)); };
    auto list = [this](const QStringList& items, bool editable) {
      auto* c = new QComboBox(&page);
      c->setEditable(editable);
      if (editable) c->setInsertPolicy(QComboBox::NoInsert);
      c->addItems(items);
      c->setCurrentIndex(-1);
      return static_cast<QWidget*>(c);
    };
    auto check = [this] { return static_cast<QWidget*>(new QCheckBox(&page)); };
    for (int i = 0; i < 4; ++i) editors.push_back(edit());
    for (size_t k = 0; k < CONTROLLER_STEPS; ++k) editors.push_back(list(Numbers(0, 16), true));
    for (size_t k = 0; k < CONTROLLER_STEPS; ++k) editors.push_back(list({"3 Ph", "L1", "L2", "L3"}, true));
    editors.push_back(edit());                                  // Sens
    editors.push_back(list({"Tree-phase", "Single-phase"}, false));  // A01
    editors.push_back(list({"Direct", "Inverse"}, false));      // A02
    editors.push_back(list({"50 Hz", "60 Hz"}, false));         // A03
    editors.push_back(list(Numbers(0, 99), true));              // A04
    editors.push_back(list({"Enabled", "Disabled"}, false));    // A05
    editors.push_back(list({"°C", "°F"}, false));               // A06
    editors.push_back(list(Numbers(110, 130), true));           // A07
    editors.push_back(list(Numbers(0, 240), true));             // A08
    editors.push_back(list(Numbers(0, 9), true));               // A09
    editors.push_back(list(Numbers(0, 240), true));             // A10
    editors.push_back(list(Numbers(0, 240), true));             // A11
    editors.push_back(list(Numbers(0, 240), true));             // A12
    editors.push_back(list({"220", "230", "380", "400", "440"}, true));  // A13
    editors.push_back(list({"0  (NO)", "1  (NC)"}, false));     // A14
    editors.push_back(list(Numbers(0, 12), true));              // A15
    editors.push_back(list({"0", "1"}, true));                  // A16
    editors.push_back(list({"0.80", "0.85", "0.90", "0.95", "1.00", ""}, true));  // A18
    editors.push_back(list({"0.50", "0.60", "0.70", "0.80", "0.90"}, true));      // A19
    for (size_t r = 0; r < CONTROLLER_ALARM_ROWS; ++r) editors.push_back(check());
    for (size_t r = 0; r < CONTROLLER_ALARM_ROWS; ++r) editors.push_back(list(Numbers(1, 240), true));
    for (size_t r = 0; r < CONTROLLER_ALARM_ROWS; ++r) editors.push_back(list({"sec", "min"}, false));
    for (size_t r = 0; r < CONTROLLER_ALARM_ROWS; ++r) editors.push_back(check());
    for (QWidget* w : editors) marks.Register(w);
    widgets.editors = editors;
    for (QLabel** l : {&widgets.LAB_p05, &widgets.LAB_a15, &widgets.LAB_a16, &widgets.LAB_a18, &widgets.LAB_a19,
                       &widgets.LAB_allcosfimin, &widgets.TXT_version, &widgets.TXT_checksum})
      *l = new QLabel(&page);
  }

  QLineEdit* Edit(size_t e) const { return qobject_cast<QLineEdit*>(editors[e]); }
  QComboBox* Combo(size_t e) const { return qobject_cast<QComboBox*>(editors[e]); }
  QCheckBox* Check(size_t e) const { return qobject_cast<QCheckBox*>(editors[e]); }
  QComboBox* Step(size_t k) const { return Combo(CE_P05_1 + k - 1); }
  QComboBox* StepType(size_t k) const { return Combo(CE_P05T_1 + k - 1); }
  QString Text(size_t e) const { return EditorText(editors[e]); }

  QWidget page;
  // As the window: a box is marked by every change of its state, the program's own included.
  EditMarks marks{nullptr, EditMarks::CheckMarking::OnEveryChange};
  std::vector<QWidget*> editors;
  ParameterPageWidgets widgets;
};

// A parameters reply, starting from the simulated controller's own settings.
class ControllerReply {
 public:
  ControllerReply() : payload_(SimControllerParams().ReadReply()) {}
  ControllerReply& U8(size_t pos, uint8_t v) {
    payload_.at(pos - 3) = v;
    return *this;
  }
  ControllerReply& U16(size_t pos, uint16_t v) { return U8(pos, v >> 8).U8(pos + 1, v & 0xFF); }
  ControllerReply& U32(size_t pos, uint32_t v) { return U16(pos, v >> 16).U16(pos + 2, v & 0xFFFF); }
  ControllerReply& Steps(uint8_t count) { return U8(29, count); }
  ControllerReply& Code(size_t step, uint8_t code) { return U8(12 + step - 1, code); }
  ControllerReply& Power(size_t step, int32_t var) { return U32(60 + 4 * (step - 1), static_cast<uint32_t>(var)); }
  ControllerReply& Kvar() { return U8(12, 200); }
  std::vector<uint8_t> Frame() const { return BuildReplyFrame(1, payload_); }

 private:
  std::vector<uint8_t> payload_;
};

}  // namespace capriven
