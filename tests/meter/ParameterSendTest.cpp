// Sending the Parameters and Alarms pages to the simulated meter through the window.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "FormFixture.h"

namespace {

void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(edit, &press);
}

class ParameterSend : public SimFormFixture {
 protected:
  // The pages show the meter's settings once a parameters poll has come back.
  bool PagesFilled() {
    return PumpUntil([&] { return !form->TXT_p02->text().isEmpty() && !form->COM_valall5->currentText().isEmpty(); });
  }
  std::vector<std::vector<uint8_t>> Writes() const {
    std::vector<std::vector<uint8_t>> w;
    for (const SimFrame& f : sim->Frames())
      if (f.payload.size() > 1 && f.payload[1] == 0) w.push_back(f.payload);
    return w;
  }
};

TEST_F(ParameterSend, EditedValuesAreWrittenStoredAndReadBackUnmarked) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  EXPECT_EQ(form->TXT_p02->text(), "1.00");
  // The poll goes on while the user types: the edit is not overwritten.
  Type(form->TXT_p02, "0.57");
  PumpFor(300);
  EXPECT_EQ(form->TXT_p02->text(), "0.57");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p02));

  sim->ClearFrames();
  form->BOT_senddevice->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 30, 0, 0, 0, 57}, {20, 0, 200, 0}}));
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_FALSE(form->edit_marks.IsMarked(form->TXT_p02));
  EXPECT_TRUE(form->TXT_p02->text().isEmpty());  // cleared for the re-read
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p02->text() == "0.57"; }));
  EXPECT_FALSE(form->edit_marks.IsMarked(form->TXT_p02));

  SetPage(PAGE_ALARMS);
  ASSERT_TRUE(PagesFilled());
  form->COM_valall5->setEditText("0.90");
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(form->COM_valall5->lineEdit(), &key);
  sim->ClearFrames();
  form->BOT_senddeviceall->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 10, 5, 0, 90}, {20, 0, 200, 0}}));
  ASSERT_TRUE(PumpUntil([&] { return form->COM_valall5->currentText() == "0.90"; }));
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_valall5));
  EXPECT_TRUE(dialogs.Messages().empty());
  std::lock_guard<std::mutex> lock(model->mutex);
  EXPECT_EQ(model->params.stores, 2);
}

TEST_F(ParameterSend, RefusedValueIsReportedAndTheMeterKeepsItsOwn) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  model->SetOption("refuse_index", "34");
  Type(form->TXT_p03, "0");
  Type(form->TXT_p04, "abc");  // not a number: never sent
  sim->ClearFrames();
  form->BOT_senddevice->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 34, 0, 0}, {20, 0, 200, 0}}));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].caption, "Send parameters to device");
  EXPECT_EQ(dialogs.Messages()[0].text, "Data not acceptable on one or more parameters");
  EXPECT_EQ(dialogs.Messages()[0].flags, BOX_OK | BOX_ICON_EXCLAMATION);
  // The meter's own value comes back; the text that could not be sent stays, marked.
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p03->text() == "15"; }));
  EXPECT_EQ(form->TXT_p04->text(), "abc");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p04));
}

TEST_F(ParameterSend, AWindowSystemCloseEndsASendToASilentMeterAtTheNextPass) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  Type(form->TXT_p02, "0.57");
  Type(form->TXT_p03, "0");
  sim->InjectFault(SimFault::Silence, -1);  // each attempt: 1.5 s of waiting, then 1 s of pause
  sim->ClearFrames();
  AskWindowSystemCloseAfter(500);
  form->BOT_senddevice->click();  // two rows of three attempts would take 15 s
  const auto ended = std::chrono::steady_clock::now();
  ASSERT_NE(close_asked.time_since_epoch().count(), 0);
  EXPECT_LT(ended - close_asked, std::chrono::milliseconds(4000));
  EXPECT_EQ(Writes().size(), 1u);
  // Nothing is reported about a send the user closed; the window closed as usual.
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_TRUE(form->exchange.thread_stop);
  EXPECT_TRUE(files.ReadSettings().contains("[Configuration]"));
}

TEST_F(ParameterSend, ReadButtonDropsEditsAndRereads) {
  SetPage(PAGE_ALARMS);
  ASSERT_TRUE(PagesFilled());
  form->COM_rele2->setCurrentIndex(3);
  form->edit_marks.Mark(form->COM_rele2);
  form->BOT_readalarm->click();
  EXPECT_EQ(form->COM_rele2->currentIndex(), -1);
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_rele2));
  ASSERT_TRUE(PumpUntil([&] { return form->COM_rele2->currentIndex() == 1; }));
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
