// Automatic steps acquisition, the kvar reading and the test sequence through the window,
// on the simulated controller's bus; the sequence's ticks are driven by the test.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "BoxChecks.h"
#include "InputHold.h"
#include "pfc/FormFixture.h"

using namespace shared;
using namespace capriven;

namespace {

using Payload = std::vector<uint8_t>;

// Builds a command-40 request. Byte 4 holds the mask's high byte, byte 5 its low byte, and the
// last byte is the code, 50 unless given. A walk opens with code 60: Step(1, 60) is {40, 0, 1, 1,
// 0, 1, 60}.
Payload Step(uint16_t mask, uint8_t code = 50) {
  return {40, 0, 1, 1, static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask), code};
}

// One sequence request tagged with the tick that sent it; it is compared as a whole, so an
// expected course checks both timing and bytes.
struct Request {
  int tick;
  Payload payload;
  bool operator==(const Request&) const = default;
};

class StepCommandsForm : public SimFormFixture {
 protected:
  StepCommandsForm() { args = {"checkMZ"}; }
  void SetUp() override {
    SimFormFixture::SetUp();
    // Waits until a poll has filled the step titles, with index 8 reading "FAN", so each test
    // starts after the form has read the controller.
    ASSERT_TRUE(PumpUntil([&] { return form->LAB_titstep[8]->text() == "FAN"; }));
  }
  // Collects, in arrival order, every payload the simulator received whose first byte is command;
  // frames removed by ClearFrames are not counted.
  std::vector<Payload> Sent(uint8_t command) const {
    std::vector<Payload> w;
    for (const SimFrame& f : sim->Frames())
      if (!f.payload.empty() && f.payload[0] == command) w.push_back(f.payload);
    return w;
  }
  void AnswerWith(uint8_t command, int status) {
    // A negative status installs a handler that never replies. Any other status gives a reply that
    // echoes the command and request byte 2, with 1 between them and the status last.
    sim->SetHandler(command, [status](uint8_t, const Payload& q) -> std::optional<Payload> {
      if (status < 0) return std::nullopt;
      return Payload{q[0], 1, q[2], static_cast<uint8_t>(status)};
    });
  }
  // Runs `ticks` ticks of the sequence and records the requests each one sent.
  void Ticks(int ticks) {
    for (int t = 0; t < ticks; ++t, ++tick) {
      // Counting before the tick means only the requests this tick added get its number.
      const size_t before = Sent(40).size();
      form->TestSequenceTick();
      const std::vector<Payload> now = Sent(40);
      for (size_t i = before; i < now.size(); ++i) sent.push_back({tick, now[i]});
    }
  }
  void Start() {
    // The machine runs only once the warning box is accepted, which the fixture's dialogs do
    // unless given other answers.
    form->BOT_startseq->click();
    ASSERT_TRUE(form->test_sequence.machine.running());
    tick = 0;
    sent.clear();
    // The frames are cleared here, so Sent(40) in Ticks counts only this walk's requests.
    sim->ClearFrames();
  }
  int tick = 0;
  std::vector<Request> sent;
};

TEST_F(StepCommandsForm, AcquisitionStatusChoosesTheBoxAndLeavesTheLongTimeOut) {
  struct Row {
    const char* name;
    int status;  // -1: no answer
    const char* text;
  };
  const Row rows[] = {
      {"started", 0, nullptr},
      {"1", 1, "Impossible set sequence.\n\rCommunication problem."},
      {"automatic mode", 2, "Impossible set sequence.\n\rThe device must be in manual mode"},
      {"not now", 3, "Impossible set sequence at actual device state"},
      {"unknown status", 4, "Impossible set sequence at actual device state"},
      {"unknown status 254", 254, "Impossible set sequence at actual device state"},
      {"no answer", -1, "Impossible set sequence.\n\rCommunication problem."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row installs its own answer and clears boxes and frames, so no row sees an earlier
    // row's requests.
    AnswerWith(40, r.status);
    dialogs.calls.clear();
    sim->ClearFrames();
    form->BOT_autostep->click();
    // The acquisition sends a single {40, 0, 0, 1}, whatever the answer.
    EXPECT_EQ(Sent(40), (std::vector<Payload>{{40, 0, 0, 1}}));
    // Status 0 shows no box. Status 1 and no answer share the communication text, 2 gets the
    // manual-mode text, and 3, 4 and 254 all get the generic text.
    EXPECT_EQ(BoxesShown(dialogs),
              std::vector<Box>(r.text ? 1 : 0, Box{"Automatic steps acquisition", r.text, BOX_OK | BOX_ICON_EXCLAMATION}));
    // The first-byte timeout is back at 3000 afterwards, and polling is running again.
    EXPECT_EQ(form->exchange.first_byte_timeout.load(), 3000);
    EXPECT_TRUE(form->Timer1->isActive());
  }
}

TEST_F(StepCommandsForm, AWindowSystemCloseDuringAnAcquisitionTheControllerRefusesShowsItsBoxThenCloses) {
  AnswerWith(40, 2);
  // The 300 ms delay keeps the click waiting on the controller, so the close request arrives while
  // the acquisition is in progress.
  sim->SetReplyDelayMs(300);
  AskWindowSystemCloseAfter(0);  // comes in once the controller has answered
  form->BOT_autostep->click();
  // close_asked is set only if the close request was actually raised during the wait.
  ASSERT_NE(close_asked.time_since_epoch().count(), 0);
  EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"Automatic steps acquisition",
                                                     "Impossible set sequence.\n\rThe device must be in manual mode",
                                                     BOX_OK | BOX_ICON_EXCLAMATION}}));
  // The close is deferred: the window remains until the refusal box has been shown, and closes
  // afterwards.
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(PumpUntilClosed());
  // The deferred close still writes the settings file, and it sends no second acquisition request.
  EXPECT_TRUE(files.ReadSettings().contains("[Configuration]"));
  EXPECT_EQ(Sent(40).size(), 1u);
}

TEST_F(StepCommandsForm, AcquisitionButtonShowsTheControllersFlag) {
  model->SetOption("acquisition_seconds", "1");
  model->SetOption("mode", "man");
  // In manual mode the click sends without asking first, so no box is shown.
  ASSERT_TRUE(PumpUntil([&] { return form->device_in_auto_mode == 0; }));
  form->BOT_autostep->click();
  EXPECT_TRUE(dialogs.Messages().empty());
  // Down while the controller reports the acquisition, up again once it is over.
  ASSERT_TRUE(PumpUntil([&] { return (form->device_status_bits & 0x10) != 0; }));
  // The button is driven by the controller's 0x10 bit, not by the click.
  EXPECT_TRUE(form->BOT_autostep->isChecked());
  ASSERT_TRUE(PumpUntil([&] { return !form->BOT_autostep->isChecked(); }));
  EXPECT_EQ(form->device_status_bits & 0x10, 0);

  // A click the controller does not follow lasts one tick.
  model->SetOption("mode", "auto");
  ASSERT_TRUE(PumpUntil([&] { return form->device_in_auto_mode == 1; }));
  // In automatic mode the click asks first. Answering OK sends the request, but the controller
  // never raises 0x10, so the next tick puts the button back up.
  dialogs.box_answers = {ANSWER_OK};
  form->BOT_autostep->click();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_TRUE(form->BOT_autostep->isChecked());
  form->TestSequenceTick();
  EXPECT_FALSE(form->BOT_autostep->isChecked());
}

TEST_F(StepCommandsForm, KvarReadingStatusAndTheBufferBox) {
  struct Row {
    const char* name;
    int status;  // -1: no answer
    bool stop_on_error;
    std::vector<QString> boxes;  // the last ones shown
  };
  // Status 3 and status 1 both get this refusal text.
  const QString refused =
      "Non è possibile effettuare la lettura automatica nello stato attuale. Oppure lettura già in corso.";
  const Row rows[] = {
      {"started", 0, false, {}},
      {"refused", 3, false, {refused}},
      {"refused, 1", 1, true, {refused}},
      {"no answer", -1, false, {"Errore di comunicazione"}},
      {"no answer, stop on error", -1, true, {"Buffer: %1", "Errore di comunicazione"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AnswerWith(201, r.status);
    // With CHK_stopsererr checked, a reply that never comes also shows the buffer box before the
    // communication error.
    form->CHK_stopsererr->setChecked(r.stop_on_error);
    dialogs.calls.clear();
    sim->ClearFrames();
    form->BOT_autosteps->click();
    // The kvar reading always sends command 201 as {201, 0, 0}.
    EXPECT_EQ(Sent(201), (std::vector<Payload>{{201, 0, 0}}));
    // The exchange thread's own serial error boxes come first when asked for.
    const std::vector<Box> boxes = BoxesShown(dialogs, [](const Box& b) { return b.caption != "Errore seriale"; });
    ASSERT_EQ(boxes.size(), r.boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      // The row does not fix the text after "Buffer: ", so only the caption and that prefix are
      // compared.
      if (r.boxes[i].startsWith("Buffer")) {
        EXPECT_EQ(boxes[i].caption, "Errore buffer");
        EXPECT_TRUE(boxes[i].text.startsWith("Buffer: ")) << boxes[i].text.toStdString();
        continue;
      }
      EXPECT_EQ(boxes[i].caption, "LETTURA AUTOMATICA");
      EXPECT_EQ(boxes[i].text, r.boxes[i]);
      EXPECT_EQ(boxes[i].flags, BOX_OK | BOX_ICON_EXCLAMATION);
    }
    // The reading leaves the first-byte timeout at 1000, unlike the acquisition's 3000.
    EXPECT_EQ(form->exchange.first_byte_timeout.load(), 1000);
    EXPECT_TRUE(form->Timer1->isActive());
  }
  // Clears the checkbox again, so later tests start with it off.
  form->CHK_stopsererr->setChecked(false);
}

TEST_F(StepCommandsForm, ClicksAndKeysDuringAKvarReadingComeAfterItInTheirOrder) {
  // The Parameters page has been on screen, so its editors have their places.
  form->show();
  // Showing the Parameters page once lays out its editors, so the simulated click lands on
  // TXT_p04.
  SetPage(PAGE_PARAMETERS);
  QApplication::processEvents();
  SetPage(PAGE_DEBUG);
  form->TXT_p04->clear();
  // Marking the editor keeps the polls from overwriting its empty text.
  form->edit_marks.Mark(form->TXT_p04);  // the polls leave it as the user left it
  AnswerWith(201, 0);
  sim->SetReplyDelayMs(600);  // answered late, within the reading's 1 s
  // While the controller is asked, the user goes to the Parameters page and types a value.
  QTimer::singleShot(0, [&] {
    SystemClickTab(PAGE_PARAMETERS);
    SystemClick(form->TXT_p04);
    SystemType("12");
  });
  form->BOT_autosteps->click();
  // When click() returns, none of that input has been applied yet; it is held, at least 8 events.
  EXPECT_EQ(form->PGT_tab->currentIndex(), PAGE_DEBUG);
  EXPECT_EQ(form->TXT_p04->text(), "");
  EXPECT_GE(InputHold::HeldCount(), 8u);  // two clicks and two keys, pressed and released
  // The held input is replayed in order: the tab change first, then the typing reaches TXT_p04.
  ASSERT_TRUE(PumpUntil([&] { return form->PGT_tab->currentIndex() == PAGE_PARAMETERS; }));
  EXPECT_EQ(form->TXT_p04->text(), "12");
  EXPECT_TRUE(dialogs.Messages().empty());
  // Restores the short reply delay.
  sim->SetReplyDelayMs(5);
}

TEST_F(StepCommandsForm, WalksReachTheControllersLastStepAndNeverBeyondTwelve) {
  struct Row {
    int steps;
    int last_bit;  // the last step walked; 0: none
  };
  // A count of 0 walks no step, and 200 is cut to 12, the highest step walked.
  for (const Row& r : {Row{4, 4}, Row{12, 12}, Row{0, 0}, Row{200, 12}}) {
    SCOPED_TRACE(r.steps);
    // No poll runs between the test's ticks: the count stays as set.
    form->step_count = static_cast<uint8_t>(r.steps);
    Start();
    // 25*13+40 = 365 ticks is past the last possible all-off at 25*12+20 = 320, so every walk ends
    // within the run.
    Ticks(25 * 13 + 40);
    // A walk opens with Step(1, 60) at tick 0 and all off at tick 20. Step k then goes on at 25k
    // and off at 25k+20. For 4 steps that makes 10 requests, the last at tick 120.
    std::vector<Request> course = {{0, Step(1, 60)}, {20, Step(0)}};
    for (int k = 1; k <= r.last_bit; ++k) {
      course.push_back({25 * k, Step(static_cast<uint16_t>(1u << k))});
      course.push_back({25 * k + 20, Step(0)});
    }
    EXPECT_EQ(sent, course);
    EXPECT_FALSE(form->test_sequence.machine.running());
    if (r.last_bit == 12) {
      // The twelfth step: 0x10 in byte 4, 0 in byte 5.
      EXPECT_EQ(sent[sent.size() - 2].payload[4], 0x10);
      EXPECT_EQ(sent[sent.size() - 2].payload[5], 0);
    }
    EXPECT_EQ(dialogs.Messages().size(), 1u);  // the start's warning only
    EXPECT_EQ(form->exchange.first_byte_timeout.load(), 3000);
    dialogs.calls.clear();
  }
}

TEST_F(StepCommandsForm, SequenceFailuresStopWithTheOpeningsBox) {
  struct Row {
    const char* name;
    int fail_at;  // request number that fails (0 = the opening)
    int status;
    const char* text;
  };
  const Row rows[] = {
      {"opening, manual mode", 0, 2, "Impossible set sequence.\n\rThe device must be in manual mode"},
      {"opening, 1", 0, 1, "Impossible set sequence.\n\rCommunication problem."},
      {"all off, not now", 1, 3, "Impossible set sequence at actual device state"},
      {"step, unknown status", 2, 9, "Impossible set sequence at actual device state"},
      {"step, no answer", 2, -1, "Impossible set sequence.\n\rCommunication problem."},
  };
  form->step_count = 4;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // seen numbers the row's command-40 requests; the handler answers 0 to every one except number
    // fail_at.
    int seen = 0;
    // The row is copied into row, so the handler holds its own copy.
    const Row row = r;
    sim->SetHandler(40, [&seen, row](uint8_t, const Payload& q) -> std::optional<Payload> {
      const int status = seen++ == row.fail_at ? row.status : 0;
      if (status < 0) return std::nullopt;
      return Payload{q[0], 1, q[2], static_cast<uint8_t>(status)};
    });
    dialogs.calls.clear();
    Start();
    Ticks(100);
    // Nothing is sent after the failing request: with fail_at 2, only the opening, the all-off and
    // the first step go out, 3 in all.
    EXPECT_EQ(sent.size(), static_cast<size_t>(r.fail_at + 1));
    const auto boxes = dialogs.Messages();
    // Box 0 is the start's warning, and box 1 is the reason the sequence stopped.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Stop test sequence");
    EXPECT_EQ(boxes[1].text, r.text);
    EXPECT_FALSE(form->test_sequence.machine.running());
  }
  // Removes the counting handler before the test ends.
  sim->SetHandler(40, nullptr);
}

TEST_F(StepCommandsForm, EndingMidWalkSwitchesTheStepsOffOnTheSameController) {
  model->SetOption("mode", "man");
  // Waits until the polls report manual mode and 8 steps, before any row runs.
  ASSERT_TRUE(PumpUntil([&] { return form->device_in_auto_mode == 0 && form->step_count == 8; }));
  struct Row {
    const char* name;
    std::function<void()> end;
  };
  const Row rows[] = {
      {"stop", [&] { form->BOT_stopseq->click(); }},
      {"port", [&] { form->COM_comportSelect(0); }},
      {"scan", [&] { form->ScanDevices(1); }},
      {"close", [&] { CloseForm(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(form);
    form->BOT_devClick(1);
    form->step_count = 8;
    Start();
    // Ticks 0, 20 and 25 send the opening, the all-off and step 1 on.
    Ticks(26);  // opening, all off, step 1 on
    ASSERT_EQ(sent.size(), 3u);
    {
      std::lock_guard<std::mutex> lock(model->mutex);
      // Read under model->mutex, like the other reads of the model in these tests.
      EXPECT_TRUE(model->live.WalkRunning());
    }
    sim->ClearFrames();
    r.end();
    std::vector<std::pair<uint8_t, Payload>> seen;
    for (const SimFrame& f : sim->Frames())
      if (!f.payload.empty() && f.payload[0] == 40) seen.emplace_back(f.address, f.payload);
    // Whichever way the walk ends, a single all-off Step(0) goes out, to address 1, where the walk
    // ran.
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, Payload>>{{1, Step(0)}}));
    // The close row destroys the form, so the loop stops after it.
    if (!form) break;
    EXPECT_FALSE(form->test_sequence.machine.running());
  }
}

}  // namespace
