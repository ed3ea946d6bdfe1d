// The poll cycle, reply dispatch and the RS232 test page of the main window, against the simulated meter.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "meter/FormFixture.h"

using namespace shared;
using namespace ampolux;

namespace {

class PollForm : public SimFormFixture {
 protected:
  PollForm() {
    configuration = "Language=1\n";  // Spanish: the poll's "Dispositivo: n" differs from the scan's literal
  }
  void SetUp() override {
    SimFormFixture::SetUp();
    // Stand-ins for the meter's replies: only their echo matters here.
    sim->SetHandler(10, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>{10, 3, 1}; });
    sim->SetHandler(20, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>{20, 3, 1}; });
  }
  bool SawPoll(std::vector<uint8_t> payload) {
    for (const SimFrame& f : sim->Frames())
      if (f.payload == payload) return true;
    return false;
  }
};

}  // namespace

TEST_F(PollForm, PollsTheFoundMeterAndFollowsThePage) {
  EXPECT_EQ(form->TXT_numdevice->text(), "Device: 1");  // the scan's own literal
  sim->ClearFrames();
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_numdevice->text() == "Dispositivo: 1"; }));
  ASSERT_TRUE(PumpUntil([&] { return SawPoll({10, 2}) && form->poll_state == 0; }));
  EXPECT_EQ(form->exchange.reply_ok, 0);  // decoded and consumed
  EXPECT_EQ(form->exchange.comm_error, 0);
  EXPECT_TRUE(form->TXT_alarm->text().isEmpty() || form->TXT_alarm->text() != form->ui_texts[89]);

  SetPage(PAGE_PARAMETERS);
  EXPECT_TRUE(form->Timer1->isActive());
  ASSERT_TRUE(PumpUntil([&] { return SawPoll({20, 2}); }));

  // The service page polls nothing and stops the timer.
  SetPage(PAGE_RS232_TEST);
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(form->exchange.poll_page, PAGE_RS232_TEST);
  SetPage(PAGE_STATUS);
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_EQ(form->exchange.poll_page, PAGE_STATUS);
}

TEST_F(PollForm, SilenceBlanksTheDataButKeepsMarkedEditors) {
  form->LAB_voltR->setText("230.1");
  form->LAB_voltRNM->setText("240.0");
  form->TXT_version->setText("1.5");
  form->TXT_p01->setText("12");
  form->edit_marks.Mark(form->TXT_p01);
  form->TXT_p02->setText("34");
  form->COM_a01->setCurrentIndex(1);
  form->edit_marks.Mark(form->COM_a01);
  form->COM_rele0->setCurrentIndex(2);
  form->COM_delayA3->setEditText("17");
  form->edit_marks.Mark(form->COM_delayA3);
  form->COM_delayA4->setEditText("18");

  sim->InjectFault(SimFault::Silence, -1);
  form->exchange.first_byte_timeout = 40;  // a short wait and no pause after the failure
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_alarm->text() == form->ui_texts[89]; }));
  EXPECT_EQ(form->ui_texts[89], QString::fromUtf8("SIN datos de comunicación"));
  EXPECT_FALSE(form->SHA_alarm->isHidden());
  EXPECT_FALSE(form->IMG_alarm->isHidden());
  EXPECT_EQ(form->LAB_voltR->text(), "");
  EXPECT_EQ(form->LAB_voltRNM->text(), "");
  EXPECT_EQ(form->TXT_version->text(), "");
  EXPECT_EQ(form->TXT_p02->text(), "");
  EXPECT_EQ(form->COM_rele0->currentIndex(), -1);
  EXPECT_EQ(form->COM_delayA4->currentText(), "");
  // Unsent edits survive, still marked.
  EXPECT_EQ(form->TXT_p01->text(), "12");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p01));
  EXPECT_EQ(form->COM_a01->currentIndex(), 1);
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_a01));
  EXPECT_EQ(form->COM_delayA3->currentText(), "17");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_delayA3));

  // Every other caller of ClearDeviceData (senders, device buttons, port choice) takes all
  // of it. The poll is held first: the exchange thread writes last_address at each pass.
  form->Timer1->stop();
  form->bus_waiter.WaitIdle();
  form->ClearDeviceData();
  EXPECT_EQ(form->TXT_p01->text(), "");
  EXPECT_FALSE(form->edit_marks.IsMarked(form->TXT_p01));
  EXPECT_EQ(form->COM_a01->currentIndex(), -1);
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_a01));
  EXPECT_EQ(form->COM_delayA3->currentText(), "");
  EXPECT_EQ(form->exchange.last_address, 0);

  // A valid reply ends the reports.
  sim->ClearFaults();
  form->Timer1->start();
  ASSERT_TRUE(PumpUntil([&] { return form->exchange.comm_error == 0 && form->poll_state == 0; }));
  form->LAB_voltR->setText("230.1");
  ASSERT_TRUE(PumpFrames(3));  // a few more polls, answered and shown
  EXPECT_EQ(form->LAB_voltR->text(), "230.1");
}

TEST_F(PollForm, ReplyOfTheAddressLeftMidPollIsDropped) {
  // Ticks by hand; the listing page shows whether ShowReply took the reply.
  for (bool change_device : {false, true}) {
    SCOPED_TRACE(change_device ? "device changed" : "same device");
    SetPage(PAGE_STATUS);
    form->Timer1->stop();
    form->FlushPendingReplies();
    form->poll_state = 0;
    form->TXT_rx->clear();
    sim->ClearFrames();
    form->Timer1Timer();
    ASSERT_EQ(form->poll_state, 1);
    ASSERT_TRUE(sim->WaitFrames(1, WAIT_LIMIT_MS));
    if (change_device) {
      form->BOT_dev1->setText("2");
      form->BOT_devClick(1);
      EXPECT_EQ(form->exchange.device_address, 2);
    }
    SetPage(PAGE_RS232_TEST);
    form->bus_waiter.WaitIdle();
    ASSERT_EQ(form->exchange.reply_ok, 1);
    form->Timer1Timer();
    EXPECT_EQ(form->poll_state, 0);
    EXPECT_EQ(form->exchange.reply_ok, 0);
    EXPECT_EQ(form->TXT_rx->toPlainText(), change_device ? "" : "  3)  10\t 0x0A\n  4)   3\t 0x03\n  5)   1\t 0x01\n");
  }
}

TEST_F(PollForm, Rs232PageSendsTheTypedBytesAndListsTheReply) {
  SetPage(PAGE_RS232_TEST);
  form->TXT_tx->setPlainText("5, 2");
  sim->ClearFrames();
  form->BOT_sendClick();
  ASSERT_EQ(sim->FrameCount(), 1u);
  EXPECT_EQ(sim->Frames()[0].payload, (std::vector<uint8_t>{5, 2}));
  EXPECT_EQ(form->TXT_rx->toPlainText(), "  3)   5\t 0x05\n  4)   3\t 0x03\n  5)   1\t 0x01\n");
  EXPECT_EQ(form->LAB_numbytes->text(), "Numbytes: 3");

  // Unanswered: neither a listing nor the count of the earlier reply.
  sim->InjectFault(SimFault::Silence);
  form->exchange.first_byte_timeout = 40;
  form->BOT_sendClick();
  EXPECT_EQ(form->TXT_rx->toPlainText(), "");
  EXPECT_EQ(form->LAB_numbytes->text(), "");
  // The short time-out may end the exchange before a loaded simulator has read the frame:
  // it is read before the next send is counted.
  ASSERT_TRUE(sim->WaitFrames(2, WAIT_LIMIT_MS));

  // No digits: an empty payload still goes out.
  form->TXT_tx->setPlainText("abc");
  sim->ClearFrames();
  form->BOT_sendClick();
  ASSERT_TRUE(sim->WaitFrames(1, WAIT_LIMIT_MS));
  ASSERT_EQ(sim->FrameCount(), 1u);
  EXPECT_TRUE(sim->Frames()[0].payload.empty());
}

TEST_F(PollForm, SerialErrorBoxComesUpWhenAskedFor) {
  form->CHK_stopsererr->setChecked(true);
  form->exchange.first_byte_timeout = 40;  // a probe-like wait: only the checksum box, no pause
  sim->InjectFault(SimFault::BadChecksum, -1);
  ASSERT_TRUE(PumpUntil([&] { return !dialogs.Messages().empty(); }));
  const auto box = dialogs.Messages().front();
  EXPECT_EQ(box.caption, "Errore seriale");
  EXPECT_EQ(box.text, "CHECKSUM");
  EXPECT_EQ(box.flags, static_cast<unsigned>(BOX_OK));
  sim->ClearFaults();
  form->CHK_stopsererr->setChecked(false);
}

TEST_F(PollForm, ClosingDuringAnExchangeIsPrompt) {
  sim->InjectFault(SimFault::Silence, -1);
  form->exchange.first_byte_timeout = 1500;
  sim->ClearFrames();
  ASSERT_TRUE(PumpUntil([&] { return sim->FrameCount() > 0; }));
  const auto start = std::chrono::steady_clock::now();
  CloseForm();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));  // not the 2.5 s of a full failed pass
  EXPECT_TRUE(files.ReadSettings().contains("[Configuration]"));
}
