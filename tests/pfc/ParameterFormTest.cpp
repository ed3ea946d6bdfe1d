// The Parameters and Alarms pages of the window against the simulated controller: the
// reply shown, a send and its re-read, "Set to default", and a file saved, then loaded
// and sent.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "pfc/ControllerEditors.h"
#include "pfc/FormFixture.h"

using namespace shared;
using namespace capriven;

namespace {

void Touch(QWidget* w) {
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(w, &key);
}
void Type(QComboBox* combo, const QString& text) {
  combo->setEditText(text);
  Touch(combo->lineEdit());
}

class ParameterForm : public SimFormFixture {
 protected:
  bool PagesFilled() {
    return PumpUntil([&] { return !form->TXT_p01->text().isEmpty() && !form->COM_delayA[0]->currentText().isEmpty(); });
  }
  std::vector<std::vector<uint8_t>> Writes() const {
    std::vector<std::vector<uint8_t>> w;
    for (const SimFrame& f : sim->Frames())
      if (f.payload.size() > 2 && f.payload[1] == 0 && (f.payload[0] == 20 || f.payload[0] == 30)) w.push_back(f.payload);
    return w;
  }
  void SetOption(const char* key, const char* value) { ASSERT_TRUE(model->SetOption(key, value)); }
};

TEST_F(ParameterForm, ReplyShapesThePagesToTheController) {
  SetOption("steps", "6");
  SetOption("fan", "1");
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  EXPECT_EQ(form->COM_p05_[6]->currentText(), "FAN");
  EXPECT_FALSE(form->COM_p05_[7]->isEnabled());
  EXPECT_TRUE(form->COM_p05t_[7]->isHidden());
  EXPECT_TRUE(form->COM_a15->isHidden());
  EXPECT_EQ(form->TXT_version->text(), "12.3");
  EXPECT_EQ(form->cos_phi_alarm_present, 1);
  EXPECT_TRUE(form->CHK_abilA[8]->isEnabled());

  SetOption("kvar", "1");
  SetOption("cos_phi", "0");
  ASSERT_TRUE(PumpUntil([&] { return form->kvar_mode == 1 && form->cos_phi_alarm_present == 0; }));
  PumpUntil([&] { return form->COM_p05_[1]->currentText() == "5.00"; });
  EXPECT_EQ(form->COM_p05_[1]->currentText(), "5.00");
  EXPECT_EQ(form->COM_p05_[6]->currentText(), "FAN");
  EXPECT_FALSE(form->COM_a15->isHidden());
  EXPECT_FALSE(form->CHK_abilA[8]->isEnabled());
  EXPECT_FALSE(form->COM_a19->isEnabled());
  // No reply leaves a box marked.
  for (QWidget* w : form->AlarmEditors()) EXPECT_FALSE(form->edit_marks.IsMarked(w)) << w->objectName().toStdString();
}

TEST_F(ParameterForm, EditedStepAndThresholdAreSentAndReadBack) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  // Enter keeps a typed value in the box without adding it to the list for good; the step
  // types are typed lists too.
  for (QComboBox* typed : {form->COM_p05_[3], form->COM_p05t_[3]}) {
    SCOPED_TRACE(typed->objectName().toStdString());
    ASSERT_TRUE(typed->isEditable());
    const int listed = typed->count();
    Type(typed, "47.25");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(typed->lineEdit(), &enter);
    EXPECT_EQ(typed->count(), listed);
    EXPECT_EQ(typed->currentText(), "47.25");
    EXPECT_TRUE(form->edit_marks.IsMarked(typed));
  }
  Type(form->COM_p05t_[3], "L3");
  Type(form->COM_p05_[3], "5");
  Type(form->COM_a19, "0.95");
  ASSERT_TRUE(PumpFrames(3));  // the poll goes on and leaves the edits alone
  EXPECT_EQ(form->COM_p05_[3]->currentText(), "5");
  sim->ClearFrames();
  form->BOT_senddevice->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{
                          {20, 0, 4, 3, 5, 0, 0, 0x13, 0x88}, {20, 0, 22, 3, 3}, {20, 0, 28, 95}, {20, 0, 200, 0}}));
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_TRUE(PumpUntil([&] { return form->COM_a19->currentText() == "0.95"; }));
  EXPECT_EQ(form->COM_p05_[3]->currentText(), "5");
  EXPECT_EQ(form->COM_p05t_[3]->currentText(), "L3");
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_p05_[3]));

  SetPage(PAGE_ALARMS);
  ASSERT_TRUE(PagesFilled());
  Type(form->COM_delayA[8], "45");
  form->CHK_discA[2]->click();
  sim->ClearFrames();
  form->BOT_senddeviceall->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 9, 8, 45}, {20, 0, 11, 2, 1}, {20, 0, 200, 0}}));
  ASSERT_TRUE(PumpUntil([&] { return form->COM_delayA[8]->currentText() == "45" && form->CHK_discA[2]->isChecked(); }));
  EXPECT_FALSE(form->edit_marks.IsMarked(form->CHK_discA[2]));
}

TEST_F(ParameterForm, SavedFileLoadedAndSentPutsTheControllerBack) {
  SetPage(PAGE_FILES);
  ASSERT_TRUE(PumpUntil([&] { return !form->TXT_p01->text().isEmpty(); }));
  form->TRK_cosfides->setValue(5);  // inductive 0.95
  ASSERT_TRUE(PumpUntil([&] { return form->cos_phi_send_pending == 0; }));
  const QString path = files.dir.filePath("settings");
  dialogs.file_answers.push_back(path);
  form->BOT_save->click();
  ASSERT_TRUE(QFile::exists(path + ".pfc"));

  // The controller changes behind the window's back.
  sim->ClearFrames();
  EXPECT_TRUE(form->write_engine.SendWordRequest(20, 0, 0, 777) == 0);
  EXPECT_TRUE(form->write_engine.SendIndexedByteRequest(20, 0, 9, 2, 99) == 0);
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p01->text() == "777"; }));
  form->TRK_cosfides->setValue(-3);
  ASSERT_TRUE(PumpUntil([&] { return form->cos_phi_send_pending == 0; }));

  dialogs.file_answers.push_back(path + ".pfc");
  form->BOT_loadsend->click();
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p01->text() == "500" && form->COM_delayA[2]->currentText() == "2"; }));
  // The file's desired power factor goes out by the poll timer as well.
  EXPECT_EQ(form->TRK_cosfides->value(), 5);
  ASSERT_TRUE(PumpUntil([&] { return form->cos_phi_send_pending == 0; }));
  EXPECT_EQ(Writes().back(), (std::vector<uint8_t>{30, 0, 1, 95}));
}

// One write as the controller expects it: command, operation 0, index, the sub-index or
// step when there is one, the step's code when there is one, then the value big-endian.
struct Wire {
  uint8_t command;
  uint8_t index;
  int sub_index;  // -1: none
  int width;
  uint32_t value;
  int code = -1;  // a step's code, before its value
  std::vector<uint8_t> Payload() const {
    std::vector<uint8_t> p{command, 0, index};
    if (sub_index >= 0) p.push_back(static_cast<uint8_t>(sub_index));
    if (code >= 0) p.push_back(static_cast<uint8_t>(code));
    for (int b = width - 1; b >= 0; --b) p.push_back(static_cast<uint8_t>(value >> (8 * b)));
    return p;
  }
};
constexpr int NO_SUB = -1;

void ExpectWrites(const std::vector<std::vector<uint8_t>>& sent, const std::vector<Wire>& expected) {
  EXPECT_EQ(sent.size(), expected.size());
  for (size_t i = 0; i < std::min(sent.size(), expected.size()); ++i) {
    SCOPED_TRACE("write " + std::to_string(i + 1));
    EXPECT_EQ(sent[i], expected[i].Payload());
  }
}

void Choose(QComboBox* list, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(list, &press);
}

TEST_F(ParameterForm, DefaultsFillAndMarkButLeaveTheAddressThenGoOutInOrder) {
  // A controller with every optional setting: steps in kvar, the power-factor threshold and alarm.
  SetOption("kvar", "1");
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  ASSERT_TRUE(PumpUntil([&] { return form->kvar_mode == 1; }));
  ASSERT_EQ(form->cos_phi_alarm_present, 1);
  ASSERT_EQ(form->cos_phi_threshold_present, 1);
  const QString address = form->COM_a04->currentText();
  form->BOT_defaultpar->click();
  ASSERT_TRUE(PumpFrames(3));  // polled replies leave the marked defaults alone
  EXPECT_EQ(form->COM_a04->currentText(), address);
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_a04));
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_a01));
  EXPECT_EQ(form->TXT_p03->text(), "400");

  // Every default on the wire, in sending order, each page closed by the store request.
  std::vector<Wire> parameters = {
      {20, 0, NO_SUB, 2, 5},    // P01 "5"
      {20, 1, NO_SUB, 2, 100},  // P02 "1"
      {20, 2, NO_SUB, 2, 400},  // P03 "400"
      {20, 3, NO_SUB, 2, 30},   // P04 "30"
  };
  for (int k = 1; k <= 12; ++k) parameters.push_back({20, 4, k, 4, 0, 0});  // P05 "0": code 0, value 0
  for (int k = 1; k <= 12; ++k) parameters.push_back({20, 22, k, 1, 0});    // P05t "3 Ph"
  const std::vector<Wire> settings = {
      {30, 2, NO_SUB, 2, 30},      // Sens "30"
      {20, 5, NO_SUB, 1, 0},       // A01 "Tree-phase"
      {20, 6, NO_SUB, 1, 1},       // A02 "Direct"
      {20, 7, NO_SUB, 1, 1},       // A03 "50 Hz"
      {20, 17, NO_SUB, 1, 1},      // A05 "Disabled"
      {20, 16, NO_SUB, 1, 0},      // A06 "°C"
      {20, 15, NO_SUB, 1, 120},    // A07 "120"
      {20, 9, 7, 1, 5},            // A08 "5"
      {20, 29, NO_SUB, 2, 0xFFFF},  // A09 "1", the word of a controller with the power-factor alarm
      {20, 14, 3, 1, 120},         // A10 "120"
      {20, 18, NO_SUB, 1, 30},     // A11 "30"
      {20, 19, NO_SUB, 1, 50},     // A12 "50"
      {20, 20, NO_SUB, 2, 400},    // A13 "400"
      {20, 21, NO_SUB, 1, 0},      // A14 "0  (NO)"
      {20, 23, NO_SUB, 1, 0},      // A15 "0"
      {20, 26, NO_SUB, 1, 1},      // A16 "1"
      {20, 27, NO_SUB, 1, 0},      // A18 "0"
      {20, 28, NO_SUB, 1, 0},      // A19 "0"
      {20, 200, 0, 0, 0},          // store
  };
  parameters.insert(parameters.end(), settings.begin(), settings.end());
  const std::vector<Wire> alarms = {
      {20, 10, 0, 1, 1},  {20, 10, 1, 1, 1},  {20, 10, 2, 1, 1},  {20, 10, 3, 1, 1},  {20, 10, 4, 1, 1},
      {20, 10, 5, 1, 1},  {20, 10, 6, 1, 1},  {20, 10, 7, 1, 1},  {20, 10, 9, 1, 1},    // enabled
      {20, 9, 0, 1, 15},  {20, 9, 1, 1, 5},   {20, 9, 2, 1, 2},   {20, 9, 3, 1, 5},   {20, 9, 4, 1, 2},
      {20, 9, 5, 1, 15},  {20, 9, 6, 1, 10},  {20, 9, 7, 1, 5},   {20, 9, 8, 1, 60},    // delays
      {20, 12, 0, 1, 1},  {20, 12, 1, 1, 0},  {20, 12, 2, 1, 1},  {20, 12, 3, 1, 0},  {20, 12, 4, 1, 1},
      {20, 12, 5, 1, 1},  {20, 12, 6, 1, 0},  {20, 12, 7, 1, 0},  {20, 12, 9, 1, 0},    // units, 1 = min
      {20, 11, 0, 1, 1},  {20, 11, 1, 1, 0},  {20, 11, 2, 1, 0},  {20, 11, 3, 1, 1},  {20, 11, 4, 1, 0},
      {20, 11, 5, 1, 0},  {20, 11, 6, 1, 1},  {20, 11, 7, 1, 1},  {20, 11, 9, 1, 0},    // disconnection
      {20, 200, 0, 0, 0},
  };
  sim->ClearFrames();
  form->BOT_senddevice->click();
  {
    SCOPED_TRACE("Parameters page");
    ExpectWrites(Writes(), parameters);
  }
  // The send's re-read took every mark off: the Alarms page's defaults come after it.
  SetPage(PAGE_ALARMS);
  ASSERT_TRUE(PagesFilled());
  form->BOT_defaultall->click();
  for (int r = 0; r < ALARM_ROWS; ++r) {
    EXPECT_TRUE(form->edit_marks.IsMarked(form->CHK_discA[r])) << r;
    EXPECT_EQ(form->CHK_discA[r]->isChecked(), r == 0 || r == 3 || r == 6 || r == 7) << r;
  }
  sim->ClearFrames();
  form->BOT_senddeviceall->click();
  {
    SCOPED_TRACE("Alarms page");
    ExpectWrites(Writes(), alarms);
  }
  EXPECT_TRUE(dialogs.Messages().empty());

  // One value of each kind of editor that is not its default.
  ASSERT_TRUE(PumpUntil([&] { return !form->TXT_p02->text().isEmpty() && !form->COM_delayA[8]->currentText().isEmpty(); }));
  form->TXT_p02->setText("1.37");
  Touch(form->TXT_p02);                     // edit
  Type(form->COM_p05_[2], "12.5");          // typed step value
  Type(form->COM_p05t_[4], "L2");           // typed step type
  form->COM_a03->setCurrentIndex(0);
  Choose(form->COM_a03, Qt::Key_Down);      // list: "60 Hz"
  Type(form->COM_a10, "97");                // typed list
  sim->ClearFrames();
  form->BOT_senddevice->click();
  ExpectWrites(Writes(), {{20, 1, NO_SUB, 2, 137},
                          {20, 4, 2, 4, 12500, 0},
                          {20, 22, 4, 1, 2},
                          {20, 7, NO_SUB, 1, 2},
                          {20, 14, 3, 1, 97},
                          {20, 200, 0, 0, 0}});
  ASSERT_TRUE(PagesFilled());
  form->CHK_abilA[3]->setChecked(true);
  form->edit_marks.Unmark(form->CHK_abilA[3]);
  form->CHK_abilA[3]->click();              // check box, now clear
  Type(form->COM_delayA[8], "33");          // the power-factor row's delay
  form->COM_secminA[2]->setCurrentIndex(1);
  Choose(form->COM_secminA[2], Qt::Key_Up);  // unit list: "sec"
  sim->ClearFrames();
  form->BOT_senddeviceall->click();
  ExpectWrites(Writes(), {{20, 10, 3, 1, 0},
                          {20, 9, 8, 1, 33},
                          {20, 12, 2, 1, 0},
                          {20, 200, 0, 0, 0}});
}

}  // namespace
