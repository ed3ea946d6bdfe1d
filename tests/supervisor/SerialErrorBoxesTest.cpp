#include "SerialErrorBoxes.h"

#include "BoxChecks.h"
#include "SimBus.h"

using namespace shared;

namespace {

// Records each box and whether the guard was up while it was shown.
class GuardDialogs : public ScriptedDialogs {
 public:
  explicit GuardDialogs(BusWaiter& w) : waiter(w) {}
  int MessageBox(const QString& caption, const QString& text, unsigned flags) override {
    guard_up.push_back(waiter.InErrorBox());
    return ScriptedDialogs::MessageBox(caption, text, flags);
  }
  BusWaiter& waiter;
  std::vector<bool> guard_up;
};

class ErrorBoxes : public SimBus {
 protected:
  void SetUp() override {
    SimBus::SetUp();
    area.stop_on_error = 1;
    area.first_byte_timeout = 100;  // a probe: no buffer report, no pause
  }
  GuardDialogs dialogs{waiter};
};

}  // namespace

TEST_F(ErrorBoxes, ShownFromTheEventLoopWithTheGuardUp) {
  SerialErrorBoxes boxes(area, waiter, dialogs);
  sim.InjectFault(SimFault::BadChecksum);
  // Not a probe: a loaded machine may keep the simulated device past a probe's 100 ms, and an
  // unanswered probe shows nothing. So the failed reply is reported too, after its sum: its
  // first three bytes (start, marker, length) and its nine bytes in all.
  area.first_byte_timeout = 1500;
  const uint8_t req[] = {10, 2};
  ASSERT_TRUE(PostRawRequest(area, waiter, req, 2, -1, false));
  // The GUI does not wait on the bus: the queued wake-ups bring the boxes up.
  ASSERT_TRUE(PumpUntil([&] { return area.Idle(); }));
  EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"Errore seriale", "CHECKSUM", BOX_OK},
                                                   {"Errore seriale", "Buffer: 200,2,4  cont:9", BOX_OK}}));
  EXPECT_EQ(dialogs.guard_up, (std::vector<bool>{true, true}));
  EXPECT_FALSE(waiter.InErrorBox());
  EXPECT_EQ(boxes.Shown(), 2u);
}

TEST_F(ErrorBoxes, ShownFromAHandshakeSpin) {
  SerialErrorBoxes boxes(area, waiter, dialogs);
  sim.InjectFault(SimFault::BadChecksum);
  const uint8_t req[] = {10, 2};
  ASSERT_TRUE(PostRawRequest(area, waiter, req, 2, -1, true));  // no event processing here
  EXPECT_TRUE(area.Idle());
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  // The wake-up still queued finds the mailbox empty.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST_F(ErrorBoxes, AQueuedWakeUpOutlivingThePresenterDoesNothing) {
  {
    SerialErrorBoxes boxes(area, waiter, dialogs);
    sim.InjectFault(SimFault::BadChecksum);
    const uint8_t req[] = {10, 2};
    ASSERT_TRUE(PostRawRequest(area, waiter, req, 2, -1, false));
    ASSERT_TRUE(WaitUntil([&] { return area.error_boxes.Pending(); }));
  }
  // The box is never shown by a presenter that is gone; shut-down releases the thread.
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs.Messages().empty());
  thread.reset();
}
