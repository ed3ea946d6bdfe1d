// Manual relay outputs, resets and the watchdog test through the window, on the
// simulated meter's bus.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "BoxChecks.h"
#include "Frames.h"
#include "ReplyFrames.h"
#include "meter/FormFixture.h"
#include "meter/ParameterReply.h"
#include "meter/Relays.h"

using namespace shared;
using namespace ampolux;

namespace {

using Payload = std::vector<uint8_t>;

class RelaysForm : public SimFormFixture {
 protected:
  RelaysForm() {
    args = {"checkMZ"};
    configuration = "Watchdog_word=ABCDEFGH\n";
  }
  // Write requests (operation 0) of `command` the meter has seen.
  std::vector<Payload> Writes(uint8_t command) const {
    std::vector<Payload> w;
    for (const SimFrame& f : sim->Frames())
      if (f.payload.size() > 2 && f.payload[0] == command && f.payload[1] == 0) w.push_back(f.payload);
    return w;
  }
};

TEST_F(RelaysForm, ResetsPostTheirMaskAndEnergyCountersAskFirst) {
  struct Row {
    QPushButton* TFRM_multimeter::*button;
    uint8_t mask;
    const char* question;  // none: no confirmation
  };
  const Row rows[] = {
      {&TFRM_multimeter::BOT_resetV, 1, nullptr},
      {&TFRM_multimeter::BOT_resetI, 2, nullptr},
      {&TFRM_multimeter::BOT_resetT, 4, nullptr},
      {&TFRM_multimeter::BOT_resetC, 8, nullptr},
      {&TFRM_multimeter::BOT_resetTV, 16, nullptr},
      {&TFRM_multimeter::BOT_resetVLL, 32, nullptr},
      {&TFRM_multimeter::BOT_resetKWH, 64, "Are you sure to reset the active energy counter?"},
      {&TFRM_multimeter::BOT_resetKVARH, 128, "Are you sure to reset the reactive energy counter?"},
      {&TFRM_multimeter::BOT_resetAllcounters, 192, "Are you sure to reset all energy counters?"},
  };
  const uint16_t timeout = form->exchange.first_byte_timeout.load();
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.mask));
    sim->ClearFrames();
    dialogs.calls.clear();
    QPushButton* button = form.get()->*r.button;
    if (r.question) {
      // Cancel sends nothing; the OK that follows sends the one request.
      dialogs.box_answers = {ANSWER_CANCEL, ANSWER_OK};
      button->click();
    }
    button->click();
    ASSERT_TRUE(PumpUntil([&] { return !Writes(20).empty(); }));
    ASSERT_TRUE(PumpFrames(3));  // a few more polls: nothing else is written
    EXPECT_EQ(Writes(20), (std::vector<Payload>{{20, 0, 33, r.mask, 0}}));
    EXPECT_EQ(BoxesShown(dialogs), std::vector<Box>(r.question ? 2 : 0, Box{"Reset counter", r.question,
                                                                             BOX_OKCANCEL | BOX_ICON_QUESTION | BOX_DEFAULT_BUTTON2}));
  }
  // Nothing reported, and the polls keep their time-out.
  EXPECT_EQ(form->exchange.first_byte_timeout.load(), timeout);
  EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(RelaysForm, ManualOutputsSendTheButtonsMaskAndJudgeTheStatus) {
  QPushButton* man[3] = {form->BOT_man1, form->BOT_man2, form->BOT_man3};
  for (uint8_t mask = 0; mask < 8; ++mask) {
    for (int k = 0; k < 3; ++k) man[k]->setChecked((mask >> k) & 1);
    sim->ClearFrames();
    form->BOT_senddeviceman->click();
    EXPECT_EQ(Writes(30), (std::vector<Payload>{{30, 0, 3, 0, mask}}));
    std::lock_guard<std::mutex> lock(model->mutex);
    EXPECT_EQ(model->params.outputs, mask);
  }
  EXPECT_TRUE(dialogs.Messages().empty());
  // A send leaves the buttons as the user set them.
  EXPECT_TRUE(form->BOT_man1->isChecked() && form->BOT_man2->isChecked() && form->BOT_man3->isChecked());

  struct Row {
    const char* name;
    int status;  // -1: no answer at all
    const char* text;
  };
  const Row rows[] = {
      {"accepted", 0, nullptr},
      {"accepted, 3", 3, nullptr},
      {"refused", 2, "Data not acceptable"},
      {"no answer", -1, "Impossible set new step combination.\n\rCommunication problem."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    model->SetOption("refuse_index", r.status > 0 ? "3" : "-1");
    model->SetOption("refuse_status", std::to_string(r.status));
    model->SetOption("silent_writes", r.status < 0 ? "1" : "0");
    dialogs.calls.clear();
    sim->ClearFrames();
    // An unsent edit of the Parameters page survives the clearing after the send.
    form->TXT_p01->setText("123");
    form->edit_marks.Mark(form->TXT_p01);
    form->BOT_senddeviceman->click();
    EXPECT_EQ(Writes(30).size(), r.status < 0 ? 3u : 1u);  // three attempts without an answer
    EXPECT_EQ(BoxesShown(dialogs),
              std::vector<Box>(r.text ? 1 : 0, Box{"Send new steps combination", r.text, BOX_OK | BOX_ICON_EXCLAMATION}));
    EXPECT_TRUE(form->LAB_freq->text().isEmpty());
    EXPECT_EQ(form->TXT_p01->text(), "123");
    EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p01));
    EXPECT_TRUE(form->Timer1->isActive());
  }
}

TEST_F(RelaysForm, WatchdogCarriesTheStoredWordAndLeavesTheLongTimeOut) {
  sim->ClearFrames();
  form->BOT_testwatchdog->click();
  // Awaited: the request is on the line when the handler returns.
  EXPECT_EQ(Writes(20), (std::vector<Payload>{{20, 0, 31, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}}));
  EXPECT_EQ(form->exchange.first_byte_timeout.load(), 3000);
  // The meter expects another word (status 1): nothing is reported.
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_TRUE(form->Timer1->isActive());

  for (const char* word : {"ABCDEFGh", "ABCDEFG", "ABCDEFGHI", "ABCD EFG", ""}) {
    SCOPED_TRACE(word);
    form->watchdog_word = QString::fromLatin1(word);
    sim->ClearFrames();
    dialogs.calls.clear();
    form->BOT_testwatchdog->click();
    ASSERT_TRUE(PumpFrames(2));  // polls after it: anything it sent has arrived
    EXPECT_TRUE(Writes(20).empty());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].text.contains("Watchdog_word"));
  }
  // The key is read, never written: it stays as the user wrote it.
  CloseForm();
  EXPECT_TRUE(files.ReadSettings().contains("Watchdog_word=ABCDEFGH"));
}

TEST(RelaysRequests, DefaultWatchdogWord) {
  const auto p = WatchdogRequest(QString::fromLatin1(DEFAULT_WATCHDOG_WORD));
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (Payload{20, 0, 31, 'W', 'A', 'T', 'C', 'H', 'D', 'O', 'G'}));
  FormFixture fx;
  fx.WriteSettings();
  EXPECT_EQ(fx.Make({}, false)->watchdog_word, QString::fromLatin1(DEFAULT_WATCHDOG_WORD));
  EXPECT_FALSE(fx.ReadSettings().contains("Watchdog_word"));
}

TEST(RelaysRequests, WriteEchoesLeaveTheParameterPagesAlone) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  form->PGT_tab->setCurrentIndex(PAGE_PARAMETERS);
  auto load = [&](const std::vector<uint8_t>& frame) {
    // Stale bytes after a short reply must not be read as fields.
    std::fill(std::begin(form->exchange.rx_buffer), std::end(form->exchange.rx_buffer), 0xEE);
    PutFrame(form->exchange, frame);
    form->exchange.last_address.store(form->exchange.device_address.load());
    form->exchange.reply_ok.store(1);
    form->ShowReply();
  };
  load(TypicalReply().Frame());
  const QString p01 = form->TXT_p01->text();
  const int a05 = form->COM_a05->currentIndex();
  const int celsius = form->temperature_celsius;
  ASSERT_FALSE(p01.isEmpty());
  for (const Payload& echo : {Payload{20, 1, 33, 0}, Payload{20, 1, 31, 0}, Payload{20, 1, 31, 1}}) {
    SCOPED_TRACE(int(echo[2]));
    load(BuildReplyFrame(2, echo));
    EXPECT_EQ(form->TXT_p01->text(), p01);
    EXPECT_EQ(form->COM_a05->currentIndex(), a05);
    EXPECT_EQ(form->temperature_celsius, celsius);
  }
}

}  // namespace
