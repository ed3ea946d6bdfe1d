// Manual steps and the step counters through the window, on the simulated controller's
// bus: what goes out, the boxes, and what the next status replies show.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "BoxChecks.h"
#include "InputHold.h"
#include "pfc/FormFixture.h"

using namespace shared;
using namespace capriven;

namespace {

using Payload = std::vector<uint8_t>;

// Whether an hourglass is anywhere among the override cursors: a box puts the arrow
// over the hourglass of a busy operation.
bool HourglassSet() {
  // Qt exposes only the top override cursor, so every cursor is popped into a local stack to be
  // inspected, then pushed back in reverse order of popping; this leaves the override stack
  // exactly as it was. For example, with an arrow set over an hourglass, the pops yield arrow then
  // hourglass, and the pushes restore hourglass then arrow.
  std::vector<QCursor> stack;
  while (const QCursor* c = QApplication::overrideCursor()) {
    stack.push_back(*c);
    QApplication::restoreOverrideCursor();
  }
  const bool wait = std::any_of(stack.begin(), stack.end(), [](const QCursor& c) { return c.shape() == Qt::WaitCursor; });
  for (auto c = stack.rbegin(); c != stack.rend(); ++c) QApplication::setOverrideCursor(*c);
  return wait;
}

// A lamp counts as on only when its pixmap is set and matches the red lamp image pixel for pixel,
// so a cleared lamp reads as off.
bool LampOn(const TFRM_powfactcont& f, int k) {
  return !f.IMG_led[k]->pixmap().isNull() &&
         f.IMG_led[k]->pixmap().toImage() == f.IMG_ledrosso->pixmap().toImage();
}

class StepsForm : public SimFormFixture {
 protected:
  void SetUp() override {
    SimFormFixture::SetUp();
    // Each test starts only once step 8's title reads FAN; if that never happens within
    // PumpUntil's limit, the fixture fails and the test body does not run.
    ASSERT_TRUE(PumpUntil([&] { return form->LAB_titstep[8]->text() == "FAN"; }));
  }
  // Write requests (operation 0) of `command` the controller has seen.
  std::vector<Payload> Writes(uint8_t command) const {
    std::vector<Payload> w;
    for (const SimFrame& f : sim->Frames())
      if (f.payload.size() > 2 && f.payload[0] == command && f.payload[1] == 0) w.push_back(f.payload);
    return w;
  }
  // The controller answers `command` with this status (-1: not at all).
  void AnswerWith(uint8_t command, int status) {
    // The reply echoes the request's first and third bytes, puts 1 in the second and the status
    // last. A std::nullopt result sends no reply at all, which is how status -1 leaves the form
    // waiting until its timeout.
    sim->SetHandler(command, [status](uint8_t, const Payload& q) -> std::optional<Payload> {
      if (status < 0) return std::nullopt;
      return Payload{q[0], 1, q[2], static_cast<uint8_t>(status)};
    });
  }
  void SetMode(const char* mode) {
    model->SetOption("mode", mode);
    // want is 1 for "auto" and 0 for any other mode. The wait lasts until a status reply has
    // brought the form's flag to that value, so later sends see the new mode.
    const uint8_t want = std::string(mode) == "auto";
    ASSERT_TRUE(PumpUntil([&] { return form->device_in_auto_mode == want; }));
  }
};

TEST_F(StepsForm, AllTwelveStepsGoOutAsOneMaskAndLightTheLamps) {
  SetMode("man");
  // Step buttons are indexed from 1 to STEP_COUNT.
  for (int k = 1; k <= STEP_COUNT; ++k) form->BOT_man_k[k]->setChecked(true);
  form->BOT_man_k[2]->setChecked(false);
  sim->ClearFrames();
  form->BOT_senddeviceman->click();
  // Each step k sets bit k-1 of a 12-bit mask, sent high byte first. All twelve steps give 0x0FFF.
  // Clearing step 2 removes bit 1, which gives 0x0FFD and the bytes 0x0F, 0xFD.
  EXPECT_EQ(Writes(30), (std::vector<Payload>{{30, 0, 3, 0x0F, 0xFD}}));
  EXPECT_TRUE(dialogs.Messages().empty());
  // The next status reply shows the steps in (step 8 is the fan, the controller's own).
  ASSERT_TRUE(PumpUntil([&] { return LampOn(*form, 1) && LampOn(*form, 7); }));
  EXPECT_FALSE(LampOn(*form, 2));
  EXPECT_TRUE(LampOn(*form, 3));

  form->BOT_man_k[2]->setChecked(true);
  sim->ClearFrames();
  form->BOT_senddeviceman->click();
  // With step 2 checked again, the mask is full: 0x0FFF.
  EXPECT_EQ(Writes(30), (std::vector<Payload>{{30, 0, 3, 0x0F, 0xFF}}));
  ASSERT_TRUE(PumpUntil([&] { return LampOn(*form, 2); }));
  // The buttons stay as the user set them.
  for (int k = 1; k <= STEP_COUNT; ++k) EXPECT_TRUE(form->BOT_man_k[k]->isChecked()) << k;
}

TEST_F(StepsForm, StepButtonsClickedDuringASendToASilentControllerEachToggleOnceAfterIt) {
  SetMode("man");
  form->show();
  SetPage(PAGE_TEST);
  QApplication::processEvents();
  // With the controller silent, the send blocks in its wait for a reply until it times out and
  // shows the communication box.
  sim->InjectFault(SimFault::Silence, -1);
  sim->ClearFrames();
  // While the send waits, steps 3 and 5 are clicked, the pointer moving on after each.
  QTimer::singleShot(0, [&] {
    SystemClick(form->BOT_man_k[3]);
    SystemMove(form->LAB_manstep);
    SystemClick(form->BOT_man_k[5]);
    SystemMove(form->LAB_manstep);
  });
  form->BOT_senddeviceman->click();
  // The mask is 0 because the held clicks have not yet reached the buttons when the send reads
  // them.
  EXPECT_EQ(Writes(30), (std::vector<Payload>{{30, 0, 3, 0, 0}}));
  EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"Send new steps combination",
                                                     "Impossible set new step combination.\n\rCommunication problem.",
                                                     BOX_OK | BOX_ICON_EXCLAMATION}}));
  // Right after the send returns, the kept clicks have still not been delivered.
  EXPECT_FALSE(form->BOT_man_k[3]->isChecked());
  sim->ClearFaults();
  // The kept input is delivered from the event loop. The test waits until none is held and step 5
  // is checked, so that both clicks have acted.
  ASSERT_TRUE(PumpUntil([&] { return InputHold::HeldCount() == 0 && form->BOT_man_k[5]->isChecked(); }));
  for (int k = 1; k <= STEP_COUNT; ++k) EXPECT_EQ(form->BOT_man_k[k]->isChecked(), k == 3 || k == 5) << k;
  // The next send carries both.
  sim->ClearFrames();
  form->BOT_senddeviceman->click();
  // Steps 3 and 5 set bits 2 and 4: 0x04 + 0x10 = 0x14.
  EXPECT_EQ(Writes(30), (std::vector<Payload>{{30, 0, 3, 0, 0x14}}));
  ASSERT_TRUE(PumpUntil([&] { return LampOn(*form, 3) && LampOn(*form, 5); }));
}

TEST_F(StepsForm, ManualStepsStatusAndModeChooseTheBox) {
  struct Row {
    const char* name;
    const char* mode;
    int status;  // -1: no answer
    const char* text;
  };
  const Row rows[] = {
      {"manual, accepted", "man", 0, nullptr},
      {"manual, 3", "man", 3, nullptr},
      {"automatic, accepted", "auto", 0, "Impossible set new step combination.\n\rThe device must be in manual mode"},
      {"automatic, 3", "auto", 3, "Impossible set new step combination.\n\rThe device must be in manual mode"},
      {"refused", "man", 2, "Data not acceptable"},
      {"no answer", "man", -1, "Impossible set new step combination.\n\rCommunication problem."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Restoring the default handler first lets the mode change below be answered normally. Only
    // after that does AnswerWith install this row's reply for command 30.
    sim->SetHandler(30, nullptr);
    SetMode(r.mode);
    AnswerWith(30, r.status);
    dialogs.calls.clear();
    sim->ClearFrames();
    // An unsent edit of the Parameters page survives the clearing after the send.
    form->TXT_p01->setText("123");
    form->edit_marks.Mark(form->TXT_p01);
    form->BOT_senddeviceman->click();
    // Exactly one write goes out whatever the answer, so a refusal or a silence is not retried.
    EXPECT_EQ(Writes(30).size(), 1u);  // one attempt
    EXPECT_EQ(BoxesShown(dialogs),
              std::vector<Box>(r.text ? 1 : 0, Box{"Send new steps combination", r.text, BOX_OK | BOX_ICON_EXCLAMATION}));
    // After every send, whatever the outcome, the shown data is cleared until the next status
    // reply. A marked Parameters edit is not cleared, though, and polling goes on.
    EXPECT_TRUE(form->LAB_freq->text().isEmpty());
    EXPECT_EQ(form->TXT_p01->text(), "123");
    EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p01));
    EXPECT_TRUE(form->Timer1->isActive());
  }
}

TEST_F(StepsForm, CounterEditsAskThenWriteOnlyWholeCountsThatFit) {
  struct Row {
    const char* name;
    bool on_time;
    int step;
    std::deque<int> boxes;      // answers to the question (and to a box after it)
    std::deque<QString> typed;  // a null string cancels the input box
    Payload sent;               // empty: nothing
    std::vector<QString> shown; // the message boxes, in order
  };
  const QString ask_insertions = "Do you want change the insertions counter of step? 3?";
  const QString ask_time = "Do you want change the time counter of step 3?";
  const Row rows[] = {
      {"insertions", false, 3, {ANSWER_OK}, {"1234"}, {50, 0, 1, 3, 0, 0, 0x04, 0xD2}, {ask_insertions}},
      {"90 minutes", true, 3, {ANSWER_OK}, {" 90 "}, {50, 0, 0, 3, 0, 0, 0x15, 0x18}, {ask_time}},
      {"largest count", false, 3, {ANSWER_OK}, {"4294967295"}, {50, 0, 1, 3, 0xFF, 0xFF, 0xFF, 0xFF}, {ask_insertions}},
      {"not a number", false, 3, {ANSWER_OK}, {"abc"}, {}, {ask_insertions, "Data not acceptable"}},
      {"empty", false, 3, {ANSWER_OK}, {""}, {}, {ask_insertions, "Data not acceptable"}},
      {"negative", false, 3, {ANSWER_OK}, {"-5"}, {}, {ask_insertions, "Data not acceptable"}},
      {"decimal", true, 3, {ANSWER_OK}, {"1.5"}, {}, {ask_time, "Data not acceptable"}},
      {"beyond 32 bits", false, 3, {ANSWER_OK}, {"4294967296"}, {}, {ask_insertions, "Data not acceptable"}},
      {"minutes beyond 32 bits", true, 3, {ANSWER_OK}, {"71582789"}, {}, {ask_time, "Data not acceptable"}},
      {"question cancelled", false, 3, {ANSWER_CANCEL}, {"12"}, {}, {ask_insertions}},
      {"input cancelled", true, 3, {ANSWER_OK}, {QString()}, {}, {ask_time}},
      {"absent step", false, 9, {ANSWER_OK}, {"12"}, {}, {}},
      {"absent step, time", true, 12, {ANSWER_OK}, {"12"}, {}, {}},
  };
  // A counter edit is a dialogue: no hourglass at any of its boxes.
  std::vector<bool> hourglass_at_box;
  // The hook runs as each box opens and records whether an hourglass is anywhere on the cursor
  // stack at that moment.
  dialogs.on_box = [&] { hourglass_at_box.push_back(HourglassSet()); };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dialogs.calls.clear();
    // Answers are used in order: box_answers for the question and any box after it, input_answers
    // for the input box.
    dialogs.box_answers = r.boxes;
    dialogs.input_answers = r.typed;
    hourglass_at_box.clear();
    sim->ClearFrames();
    form->TXT_p01->setText("77");
    form->edit_marks.Mark(form->TXT_p01);
    if (r.on_time) {
      form->LAB_tempostepClick(r.step);
    } else {
      form->LAB_inserzionistepClick(r.step);
    }
    // The counter is sent as 4 bytes, high first. 1234 is 0x000004D2. Time is sent in seconds: 90
    // minutes is 5400 seconds, 0x1518. The row for 71582789 minutes fails because 71582789 × 60 =
    // 4294967340, which is above 4294967295.
    EXPECT_EQ(Writes(50), r.sent.empty() ? std::vector<Payload>{} : std::vector<Payload>{r.sent});
    std::vector<Box> expected;
    for (const QString& text : r.shown)
      expected.push_back({"Counter change", text,
                          text.endsWith('?') ? BOX_OKCANCEL | BOX_ICON_EXCLAMATION : BOX_OK | BOX_ICON_EXCLAMATION});
    EXPECT_EQ(BoxesShown(dialogs), expected);
    // There must be one false entry per dialog call, so no box opens over an hourglass.
    EXPECT_EQ(hourglass_at_box, std::vector<bool>(dialogs.calls.size(), false));
    // An input box is expected only when a question was shown and answered OK. For the absent
    // steps 9 and 12, nothing is shown at all.
    const bool asked_input = r.shown.size() > 0 && r.boxes.front() == ANSWER_OK;
    const auto inputs = std::count_if(dialogs.calls.begin(), dialogs.calls.end(),
                                      [](const auto& c) { return c.kind == "input"; });
    EXPECT_EQ(inputs, asked_input ? 1 : 0);
    if (asked_input) {
      const auto input = *std::find_if(dialogs.calls.begin(), dialogs.calls.end(),
                                       [](const auto& c) { return c.kind == "input"; });
      EXPECT_EQ(input.caption, r.on_time ? "Set time counter" : "Set insertions counter");
      EXPECT_EQ(input.text, r.on_time ? "Enter new time (minutes):" : "Enter new insertions number:");
    }
    // Marked editors keep their value and mark whatever happened.
    EXPECT_EQ(form->TXT_p01->text(), "77");
    EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p01));
    EXPECT_TRUE(form->Timer1->isActive());
  }
}

TEST_F(StepsForm, CounterAnswersAndTheNextStatusReplyShowsTheNewValue) {
  // This option takes effect before any counter edit below.
  model->SetOption("time", "600");
  struct Row {
    const char* name;
    int status;  // -1: no answer
    const char* text;
  };
  const Row rows[] = {
      {"refused", 1, "Data not acceptable"},
      {"3 is a refusal here", 3, "Data not acceptable"},
      {"no answer", -1, "Impossible set new counter value.\n\rCommunication problem."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Statuses 1 and 3 both count as refusals for command 50, although status 3 is accepted for
    // command 30.
    AnswerWith(50, r.status);
    dialogs.calls.clear();
    dialogs.box_answers = {ANSWER_OK};
    dialogs.input_answers = {"5"};
    form->LAB_inserzionistepClick(2);
    const auto boxes = dialogs.Messages();
    // The question is box 0; the outcome box is box 1.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, r.text);
    EXPECT_TRUE(form->Timer1->isActive());
  }
  // With the default handler back, the simulated controller stores the count, and the send shows
  // nothing beyond the question.
  sim->SetHandler(50, nullptr);
  dialogs.calls.clear();
  dialogs.box_answers = {ANSWER_OK};
  dialogs.input_answers = {"4321"};
  form->LAB_inserzionistepClick(2);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  // The shown data was cleared; the next status reply shows the controller's new count.
  ASSERT_TRUE(PumpUntil([&] { return form->LAB_inserzionistep[2]->text() == "4321"; }));

  dialogs.calls.clear();
  dialogs.box_answers = {ANSWER_OK};
  dialogs.input_answers = {"90"};
  form->LAB_tempostepClick(4);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  // 90 minutes is shown as hours and minutes, 1:30.
  ASSERT_TRUE(PumpUntil([&] { return form->LAB_tempostep[4]->text() == "1:30"; }));
}

TEST_F(StepsForm, AClickOnACounterLabelEditsThatStep) {
  dialogs.box_answers = {ANSWER_CANCEL};
  QLabel* label = form->LAB_tempostep[5];
  const QPointF at(label->width() / 2.0, label->height() / 2.0);
  // Press and release are sent straight to the label at its middle, so the label's own click
  // handling runs. The Cancel answer then ends the edit after the question.
  QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(label, &press);
  QApplication::sendEvent(label, &release);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].text, "Do you want change the time counter of step 5?");
}

}  // namespace
