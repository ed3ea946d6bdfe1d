// The controller's write requests: exact bytes of each rule, what is refused or passed
// over, and a send over the bus to the simulated controller.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "Dialogs.h"
#include "SimBusSetup.h"
#include "SimController.h"
#include "pfc/ControllerPages.h"
#include "pfc/ControllerParameters.h"
#include "pfc/ControllerTables.h"
#include "pfc/ControllerWrites.h"

using namespace shared;

namespace capriven {
namespace {

// The fixture is also a ControllerPages, so each helper edits one of its `editors` and at once
// builds the request from that editor's row in CONTROLLER_EDITORS with the current `features`. A
// braced array is initialised left to right, so each case's request is built in the order the
// cases are listed.
class ParameterWrites : public ::testing::Test, public ControllerPages {
 protected:
  // Puts `text` (or the list entry `item`) into the editor and builds its request.
  std::optional<Payload> Request(size_t editor, const QString& text) {
    ApplyEditorValue(editors[editor], EditorValue::WithText(text.toStdString()));
    return BuildControllerRequest(CONTROLLER_EDITORS[editor], editors[editor], features);
  }
  // `item` is a list index; the cases below pass -1 to leave the list with no entry chosen.
  std::optional<Payload> Item(size_t editor, int item) {
    ApplyEditorValue(editors[editor], EditorValue::WithItem(item));
    return BuildControllerRequest(CONTROLLER_EDITORS[editor], editors[editor], features);
  }
  // The box's state alone decides the request; no text is applied first.
  std::optional<Payload> Checked(size_t editor, bool checked) {
    Check(editor)->setChecked(checked);
    return BuildControllerRequest(CONTROLLER_EDITORS[editor], editors[editor], features);
  }
  // Both feature flags start set; the first test clears cos_phi_alarm_present at its end to see
  // the other A09 encoding.
  ControllerFeatures features{1, 1};
};

TEST_F(ParameterWrites, ExactBytesOfEachRule) {
  struct Case {
    const char* name;
    std::optional<Payload> request;
    std::optional<Payload> expected;
  };
  // The fifth step's editor, which is why its payloads carry step number 5.
  const size_t step5 = CE_P05_1 + 4;
  // Traced rules. Kvar goes as value x 1000 in four big-endian bytes: 12.5 gives 12500 = 0x30D4,
  // 300 gives 300000 = 0x0493E0, and 0.0576 gives 57.6, rounded to 58. A coefficient of 5 sends 5
  // and then 5000 = 0x1388. P04 up to 240 uses index 3, and 241 switches to index 25. A13 400 is
  // 0x0190. The delay rows use their own row number (AL08 sends 8), while the enabled, unit and
  // disconnection rows send row + 1 (AL08 sends 9).
  const Case cases[] = {
      {"P04 240", Request(CE_P04, "240"), Payload{20, 0, 3, 0, 240}},
      {"P04 241", Request(CE_P04, "241"), Payload{20, 0, 25, 0, 241}},
      {"P04 not a number", Request(CE_P04, "abc"), std::nullopt},
      {"P04 negative", Request(CE_P04, "-1"), std::nullopt},
      {"P02 rounded", Request(CE_P02, "1.13"), Payload{20, 0, 1, 0, 113}},
      {"Sens", Request(CE_SENS, "30"), Payload{30, 0, 2, 0x00, 0x1E}},
      {"P05 coefficient", Request(step5, "5"), Payload{20, 0, 4, 5, 5, 0, 0, 0x13, 0x88}},
      {"P05 kvar", Request(step5, "12.5"), Payload{20, 0, 4, 5, 0, 0, 0, 0x30, 0xD4}},
      {"P05 kvar rounded", Request(step5, "0.0576"), Payload{20, 0, 4, 5, 0, 0, 0, 0, 58}},
      {"P05 large kvar", Request(step5, "300"), Payload{20, 0, 4, 5, 0, 0, 0x04, 0x93, 0xE0}},
      {"P05 FAN", Request(step5, "FAN"), Payload{20, 0, 4, 5, 255, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"P05 NCA", Request(step5, "NCA"), Payload{20, 0, 4, 5, 255, 0, 0, 0, 0}},
      {"P05 NOA", Request(step5, "NOA"), Payload{20, 0, 4, 5, 254, 0, 0, 0, 0}},
      {"P05 fan in lower case", Request(step5, "fan"), std::nullopt},
      {"P05 negative", Request(step5, "-5"), std::nullopt},
      {"P05 empty", Request(step5, ""), std::nullopt},
      {"P05t L2", Request(CE_P05T_1 + 11, "L2"), Payload{20, 0, 22, 12, 2}},
      {"P05t 3 Ph", Request(CE_P05T_1, "3 Ph"), Payload{20, 0, 22, 1, 0}},
      {"P05t other", Request(CE_P05T_1, "L4"), std::nullopt},
      {"A02 item + 1", Item(CE_A02, 1), Payload{20, 0, 6, 2}},
      {"A04 address 5", Item(CE_A04, 5), Payload{20, 0, 8, 5}},
      {"A04 address 0", Item(CE_A04, 0), std::nullopt},
      {"A04 none", Item(CE_A04, -1), std::nullopt},
      {"A07 120", Request(CE_A07, "120"), Payload{20, 0, 15, 120}},
      {"A07 none", Item(CE_A07, -1), std::nullopt},
      {"A08", Request(CE_A08, "5"), Payload{20, 0, 9, 7, 5}},
      {"A09 item 9 with the alarm", Item(CE_A09, 9), Payload{20, 0, 29, 0x02, 0x00}},
      {"A09 item 1 with the alarm", Item(CE_A09, 1), Payload{20, 0, 29, 0xFF, 0xFF}},
      {"A09 typed 9", Request(CE_A09, "9"), Payload{20, 0, 29, 0x02, 0x00}},
      {"A09 unknown code", Request(CE_A09, "---"), std::nullopt},
      {"A10", Request(CE_A10, "90"), Payload{20, 0, 14, 3, 90}},
      {"A13", Request(CE_A13, "400"), Payload{20, 0, 20, 0x01, 0x90}},
      {"A18 rounded", Request(CE_A18, "0.57"), Payload{20, 0, 27, 57}},
      {"A18 empty last entry", Item(CE_A18, 12), std::nullopt},
      {"AL07 delay", Request(CE_DELAY0 + 7, "5"), Payload{20, 0, 9, 7, 5}},
      {"AL07 delay over a byte", Request(CE_DELAY0 + 7, "300"), std::nullopt},
      {"AL02 unit", Item(CE_UNIT0 + 2, 1), Payload{20, 0, 12, 2, 1}},
      {"AL08 enabled", Checked(CE_ENABLED0 + 8, true), Payload{20, 0, 10, 9, 1}},
      {"AL08 delay", Request(CE_DELAY0 + 8, "60"), Payload{20, 0, 9, 8, 60}},
      {"AL08 unit", Item(CE_UNIT0 + 8, 1), Payload{20, 0, 12, 9, 1}},
      {"AL08 disconnection", Checked(CE_DISCONNECT0 + 8, false), Payload{20, 0, 11, 9, 0}},
  };
  // Every case is checked, so one mismatch does not hide the rest.
  for (const Case& c : cases) {
    // The case name tags any failure, since the requests were all built before the loop.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.request, c.expected);
  }
  // With the alarm flag cleared, A09 falls back to the one-byte index 13 and sends only the low
  // byte of the same code.
  features.cos_phi_alarm_present = 0;
  EXPECT_EQ(Item(CE_A09, 9), (Payload{20, 0, 13, 0x00}));  // the low byte of 0x0200
  EXPECT_EQ(Item(CE_A09, 6), (Payload{20, 0, 13, 0x10}));
}

// Decides whether a row is sent at all; it does not build the request.
TEST_F(ParameterWrites, RowsTheControllerLacksOrStepsNotFittedArePassedOver) {
  struct Case {
    size_t editor;
    const char* text;
    ControllerFeatures features;
    bool applies;
  };
  // Traced: A19 needs the features. AL08's enabled box is dropped once the second flag is 0, and
  // its delay is dropped with none. AL07's delay applies either way. A step set to "---" is passed
  // over, but a step type of "---" is not. A15 needs no feature.
  const Case cases[] = {
      {CE_A19, "0.90", {1, 1}, true},        {CE_A19, "0.90", {0, 0}, false},
      {CE_ENABLED0 + 8, "", {1, 1}, true},   {CE_ENABLED0 + 8, "", {1, 0}, false},
      {CE_DELAY0 + 8, "60", {0, 0}, false},  {CE_DELAY0 + 7, "5", {0, 0}, true},
      {CE_P05_1 + 2, "---", {1, 1}, false},  {CE_P05_1 + 2, "3", {1, 1}, true},
      {CE_P05T_1 + 2, "---", {1, 1}, true},  {CE_A15, "3", {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CONTROLLER_EDITORS[c.editor].name << " " << c.text);
    // The row test reads the editor's value, so the text is applied first.
    ApplyEditorValue(editors[c.editor], EditorValue::WithText(c.text));
    EXPECT_EQ(ControllerRowApplies(CONTROLLER_EDITORS[c.editor], editors[c.editor], c.features), c.applies);
  }
}

// The pages sent through the write engine, with the controller's one attempt, to the
// simulated controller over a pseudo-terminal.
class ParameterSendOverBus : public ParameterWrites {
 protected:
  // ASSERT in SetUp stops the test if the pseudo-terminal cannot be opened, before any send is
  // tried.
  void SetUp() override {
    ASSERT_TRUE(link.Open(38400));
    link.StartThread(CAPRIVEN_LINK);
    // The hook that counts into `clears` lets a test see how often it ran; the text hook gives
    // each entry a known string.
    engine.SetHooks({nullptr, [this] { ++clears; }, [](int entry) { return QString("text %1").arg(entry); }, nullptr});
  }
  void TearDown() override { link.Close(); }
  // Every frame the simulated controller received, in order, payload only.
  std::vector<Payload> Sent() const {
    std::vector<Payload> out;
    for (const SimFrame& f : sim.Frames()) out.push_back(f.payload);
    return out;
  }
  // Builds a read reply from the model's current parameters and decodes it as the window would.
  // The model is locked because the link thread also touches it.
  ControllerParameters Reread() {
    std::vector<uint8_t> payload;
    {
      std::lock_guard<std::mutex> lock(model->mutex);
      payload = model->params.ReadReply();
    }
    const auto frame = BuildReplyFrame(1, payload);
    // value() throws if the reply does not decode, so a bad reply fails the test instead of
    // returning defaults.
    return DecodeControllerParameters(frame.data(), frame.size()).value();
  }
  WriteEngine::PageResult SendParameters() {
    // The features lambda is read at send time, so a test that changes `features` after SetUp is
    // seen.
    return engine.SendPage(ControllerWriteRows(editors, 0, CONTROLLER_PARAMETER_EDITORS, [this] { return features; }), marks, true);
  }

  // The members depend on one another in declaration order. `sim` and `area` are references into
  // `link`, the waiter uses `area`, and the engine uses the area, waiter and dialogs. Reordering
  // them would use members before they are built.
  std::shared_ptr<SimControllerModel> model = std::make_shared<SimControllerModel>();
  SimLink link{1, {1}, model};
  SimInstrument& sim = link.sim;
  ExchangeArea& area = link.area;
  BusWaiter waiter{area};
  ScriptedDialogs dialogs;
  WriteEngine engine{area, waiter, dialogs, CONTROLLER_WRITES};
  int clears = 0;
};

TEST_F(ParameterSendOverBus, EditedStepAndThresholdAreKeptByTheController) {
  ApplyEditorValue(editors[CE_P05_1 + 2], EditorValue::WithText("5"));
  // Marked below with the others, yet sends nothing.
  ApplyEditorValue(editors[CE_P05_1 + 3], EditorValue::WithText("---"));  // not fitted: passed over
  ApplyEditorValue(editors[CE_A19], EditorValue::WithText("0.95"));
  // Only marked editors go out; an edited but unmarked editor would not be sent.
  for (size_t e : {size_t{CE_P05_1 + 2}, size_t{CE_P05_1 + 3}, size_t{CE_A19}}) marks.Mark(editors[e]);
  const auto result = SendParameters();
  // Step 3 with 5 gives index 4, step 3, coefficient 5 and 5000 = 0x1388. A19 0.95 goes as 95 at
  // index 28. The store request comes last.
  EXPECT_EQ(Sent(), (std::vector<Payload>{{20, 0, 4, 3, 5, 0, 0, 0x13, 0x88}, {20, 0, 28, 95}, StoreRequest()}));
  EXPECT_FALSE(result.message);
  // After the page is sent, the area is back on the controller's 700 time-out.
  EXPECT_EQ(area.first_byte_timeout.load(), 700);
  const ControllerParameters p = Reread();
  EXPECT_EQ(p.editors[CE_P05_1 + 2], EditorValue::WithText("5"));
  EXPECT_EQ(p.editors[CE_A19], EditorValue::WithText("0.95"));
  std::lock_guard<std::mutex> lock(model->mutex);
  // The pages are stored exactly once per send.
  EXPECT_EQ(model->params.stores, 1);
}

TEST_F(ParameterSendOverBus, EachRequestIsTriedOnceAndTheRestStillGoOut) {
  {
    std::lock_guard<std::mutex> lock(model->mutex);
    // Written under the lock because the link thread answers from the same model.
    model->params.SetOption("silent_writes", "1");
  }
  ApplyEditorValue(editors[CE_P01], EditorValue::WithText("5"));
  ApplyEditorValue(editors[CE_SENS], EditorValue::WithText("30"));
  marks.Mark(editors[CE_P01]);
  marks.Mark(editors[CE_SENS]);
  const auto result = SendParameters();
  // Each request appears once: with no reply there is no second attempt, and the second request
  // still goes out after the first one fails.
  EXPECT_EQ(Sent(), (std::vector<Payload>{{20, 0, 0, 0, 5}, {30, 0, 2, 0, 30}}));
  EXPECT_EQ(result.message, TEXT_COMMUNICATION_PROBLEM);
}

}  // namespace
}  // namespace capriven
