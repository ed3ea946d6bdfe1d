// The test sequence through the window, on the simulated meter's bus: the ticks are
// driven by the test, the requests read from the simulator.
#include <QPushButton>
#include <QTimer>

#include "BoxChecks.h"
#include "meter/FormFixture.h"

using namespace shared;

namespace {

struct Request {
  int tick;
  uint8_t address;
  std::vector<uint8_t> payload;
  bool operator==(const Request&) const = default;
};

std::vector<uint8_t> Step(uint16_t mask, uint8_t code = 50) {
  return {40, 0, 1, 1, static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask), code};
}

class SequenceForm : public SimFormFixture {
 protected:
  SequenceForm() {
    addresses = {1, 2};
    args = {"JZ"};
  }
  // Sequence requests the meter has seen.
  std::vector<Request> Requests() const {
    std::vector<Request> r;
    for (const SimFrame& f : sim->Frames())
      if (!f.payload.empty() && f.payload[0] == 40) r.push_back({-1, f.address, f.payload});
    return r;
  }
  // Runs `ticks` ticks of the sequence and records the requests each one sent.
  void Ticks(int ticks) {
    for (int t = 0; t < ticks; ++t, ++tick) {
      const size_t before = Requests().size();
      form->TestSequenceTick();
      std::vector<Request> now = Requests();
      for (size_t i = before; i < now.size(); ++i) {
        now[i].tick = tick;
        sent.push_back(now[i]);
      }
    }
  }
  // Confirms the start; the first tick after it is tick 0.
  void Start() {
    form->BOT_startseq->click();
    ASSERT_TRUE(form->test_sequence.machine.running());
    tick = 0;
    sent.clear();
  }
  bool MeterShowsWalk() {
    std::lock_guard<std::mutex> lock(model->mutex);
    return model->params.WalkRunning();
  }
  uint16_t Outputs() {
    std::lock_guard<std::mutex> lock(model->mutex);
    return model->params.outputs;
  }
  int tick = 0;
  std::vector<Request> sent;
};

TEST_F(SequenceForm, WholeWalkOnTheBus) {
  EXPECT_FALSE(form->BOT_startseq->isHidden());  // shown by the service word
  Start();
  EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"Start test sequence",
                                                     "ATTENTION! Verify that capacitors are not powered\n\rContinue?",
                                                     BOX_OKCANCEL | BOX_ICON_EXCLAMATION | BOX_DEFAULT_BUTTON2}}));

  Ticks(1);
  EXPECT_TRUE(MeterShowsWalk());
  // The click put the button down; the tick shows the meter's bit again (not yet polled).
  EXPECT_FALSE(form->BOT_startseq->isChecked());
  Ticks(150);
  const std::vector<Request> course = {
      {0, 1, Step(1, 60)}, {20, 1, Step(0)}, {25, 1, Step(2)}, {45, 1, Step(0)},
      {50, 1, Step(4)},    {70, 1, Step(0)}, {75, 1, Step(8)}, {95, 1, Step(0)},
  };
  EXPECT_EQ(sent, course);
  EXPECT_FALSE(form->test_sequence.machine.running());
  EXPECT_FALSE(MeterShowsWalk());
  EXPECT_EQ(form->exchange.first_byte_timeout.load(), 3000);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_TRUE(form->Timer1->isActive());
  // Ended by its own all-off request: Stop has nothing to send.
  form->BOT_stopseq->click();
  EXPECT_TRUE(Requests().size() == course.size());
}

TEST_F(SequenceForm, EndingMidWalkSwitchesTheOutputsOffOnTheSameDevice) {
  struct Row {
    const char* name;
    std::function<void()> end;
  };
  const Row rows[] = {
      {"stop", [&] { form->BOT_stopseq->click(); }},
      {"other device", [&] { form->BOT_devClick(2); }},
      {"port", [&] { form->COM_comportSelect(0); }},
      {"scan", [&] { form->ScanDevices(2); }},
      {"close", [&] { CloseForm(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(form);
    form->BOT_devClick(1);
    Start();
    Ticks(26);  // opening, all off, output 1 on
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_EQ(Outputs(), 2);
    sim->ClearFrames();
    r.end();
    EXPECT_EQ(Outputs(), 0);
    EXPECT_EQ(Requests(), (std::vector<Request>{{-1, 1, Step(0)}}));
    if (!form) break;
    // Nothing more, to neither device; a second stop sends nothing either.
    EXPECT_FALSE(form->test_sequence.machine.running());
    Ticks(60);
    form->BOT_stopseqClick();
    EXPECT_EQ(Requests().size(), 1u);
  }
}

TEST_F(SequenceForm, OpeningRefusedShowsWhyAndEnds) {
  model->SetOption("sequence_status", "2");
  Start();
  Ticks(40);
  EXPECT_EQ(sent.size(), 1u);
  const std::vector<Box> boxes = BoxesShown(dialogs);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], (Box{"Stop test sequence", "Impossible set sequence.\n\rThe device must be in manual mode",
                           BOX_OK | BOX_ICON_EXCLAMATION}));
  EXPECT_FALSE(form->test_sequence.machine.running());
}

TEST_F(SequenceForm, StartButtonFollowsTheMetersBit) {
  // A click while the meter runs none: the button stays down for one tick only.
  dialogs.box_answers = {ANSWER_CANCEL};
  form->BOT_startseq->click();
  EXPECT_TRUE(form->BOT_startseq->isChecked());
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  Ticks(1);
  EXPECT_FALSE(form->BOT_startseq->isChecked());
  EXPECT_FALSE(form->test_sequence.machine.running());

  // The meter runs a sequence of its own: the button shows it, and a start does nothing.
  model->SetOption("sequence_running", "1");
  ASSERT_TRUE(PumpUntil([&] { return form->BOT_startseq->isChecked(); }));
  dialogs.calls.clear();
  form->BOT_startseq->click();
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_FALSE(form->test_sequence.machine.running());
  Ticks(1);
  EXPECT_TRUE(form->BOT_startseq->isChecked());
  model->SetOption("sequence_running", "0");
  ASSERT_TRUE(PumpUntil([&] { return !form->BOT_startseq->isChecked(); }));
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
