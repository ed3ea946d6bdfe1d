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

#include "ControllerEditors.h"
#include "FormFixture.h"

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
  // Enter keeps a typed value in the box without adding it to the list for good.
  const int listed = form->COM_p05_[3]->count();
  Type(form->COM_p05_[3], "47.25");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form->COM_p05_[3]->lineEdit(), &enter);
  EXPECT_EQ(form->COM_p05_[3]->count(), listed);
  EXPECT_EQ(form->COM_p05_[3]->currentText(), "47.25");
  Type(form->COM_p05_[3], "5");
  Type(form->COM_a19, "0.95");
  ASSERT_TRUE(PumpFrames(3));  // the poll goes on and leaves the edits alone
  EXPECT_EQ(form->COM_p05_[3]->currentText(), "5");
  sim->ClearFrames();
  form->BOT_senddevice->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 4, 3, 5, 0, 0, 0x13, 0x88}, {20, 0, 28, 95}, {20, 0, 200, 0}}));
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_TRUE(PumpUntil([&] { return form->COM_a19->currentText() == "0.95"; }));
  EXPECT_EQ(form->COM_p05_[3]->currentText(), "5");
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

TEST_F(ParameterForm, DefaultsFillAndMarkButLeaveTheAddress) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  const QString address = form->COM_a04->currentText();
  form->BOT_defaultpar->click();
  ASSERT_TRUE(PumpFrames(3));
  EXPECT_EQ(form->COM_a04->currentText(), address);
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_a04));
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_a01));
  EXPECT_EQ(form->TXT_p03->text(), "400");
  form->BOT_defaultall->click();
  for (int r = 0; r < ALARM_ROWS; ++r) {
    EXPECT_TRUE(form->edit_marks.IsMarked(form->CHK_discA[r])) << r;
    EXPECT_EQ(form->CHK_discA[r]->isChecked(), r == 0 || r == 3 || r == 6 || r == 7) << r;
  }
}

}  // namespace
