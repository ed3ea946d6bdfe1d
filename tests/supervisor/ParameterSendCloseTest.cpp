// A close of the window through the window system during a "Send to device" of the
// Parameters page, in both programs, against the simulated instrument: a device that falls
// silent after taking some of the writes ends the send at its first unanswered write after
// the close, with the one box of a failed send; a device that answers takes every write and
// the store, as without a close. Either way the window then closes.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "BoxChecks.h"
#include "ShellFixture.h"
#include "SimController.h"
#include "SimMeter.h"
#include "meter/Main.h"
#include "pfc/Main.h"

using namespace shared;

template <>
constexpr uint8_t SimMarker<SimMeterModel>() { return 2; }
template <>
constexpr uint8_t SimMarker<SimControllerModel>() { return 1; }

namespace {

using Frame = std::vector<uint8_t>;

// ampolux: three tries of 1.5 s and a pause of 1 s for an unanswered write.
struct Ampolux {
  using Form = TFRM_multimeter;
  using Model = SimMeterModel;
  static constexpr int PAGE_PARAMETERS = ampolux::PAGE_PARAMETERS;
  static constexpr uint8_t WRITE_COMMANDS[] = {20};
  static bool PageFilled(const Form& f) { return !f.TXT_p02->text().isEmpty(); }
};

// capriven: one try of 0.7 s and the pause of 1 s.
struct Capriven {
  using Form = TFRM_powfactcont;
  using Model = SimControllerModel;
  static constexpr int PAGE_PARAMETERS = capriven::PAGE_PARAMETERS;
  static constexpr uint8_t WRITE_COMMANDS[] = {20, 30};
  static bool PageFilled(const Form& f) { return !f.TXT_p01->text().isEmpty(); }
};

const Frame STORE = {20, 0, 200, 0};

template <class Program>
class ParameterSendClose : public SimForm<typename Program::Form, typename Program::Model> {
 protected:
  using Clock = std::chrono::steady_clock;

  void SetUp() override {
    SimForm<typename Program::Form, typename Program::Model>::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    // Every write is counted; the device answers the first `answered` of them.
    for (const uint8_t command : Program::WRITE_COMMANDS) {
      this->sim->SetHandler(command, [this](uint8_t address, const Frame& request) -> std::optional<Frame> {
        if (IsWrite(request) && ++writes_heard - 1 == answered.load()) {
          // Silent from here on, as far as a mended program ever learns: it sends nothing
          // more. A write that still comes after this one (the fault) is answered, so that
          // the send then ends in seconds and the test fails on what it counts, instead of
          // waiting out every remaining editor's time-out.
          ++writes_unanswered;
          return std::nullopt;
        }
        return this->model->Answer(address, request);
      });
    }
    close_timer.setInterval(5);
    QObject::connect(&close_timer, &QTimer::timeout, [this] {
      if (!close_when || !close_when()) return;
      close_timer.stop();
      this->close_asked = Clock::now();
      QWindowSystemInterface::handleCloseEvent(this->form->windowHandle());
    });
  }

  static bool IsWrite(const Frame& p) {
    if (p.size() < 3 || p[1] != WRITE_OPERATION) return false;
    for (const uint8_t command : Program::WRITE_COMMANDS)
      if (p[0] == command) return true;
    return false;
  }
  std::vector<Frame> Writes() const {
    std::vector<Frame> w;
    for (const SimFrame& f : this->sim->Frames())
      if (IsWrite(f.payload)) w.push_back(f.payload);
    return w;
  }

  // The Parameters page filled from the device, then every editor of it set to its default
  // and marked: a send of the whole page.
  void MarkEveryEditor() {
    this->SetPage(Program::PAGE_PARAMETERS);
    ASSERT_TRUE(this->PumpUntil([&] { return Program::PageFilled(*this->form); }));
    this->form->BOT_defaultpar->click();
  }

  // The window shown and, once `when` holds, a close asked as a window manager's close button
  // does. The timer ticks where the program lets events in: in a send, after each pass.
  void AskCloseWhen(std::function<bool()> when) {
    this->form->show();
    close_when = std::move(when);
    close_timer.start();
  }

  std::atomic<int> answered{-1};  // -1: every write
  std::atomic<int> writes_heard{0};
  std::atomic<int> writes_unanswered{0};
  std::function<bool()> close_when;
  QTimer close_timer;
};

using Programs = ::testing::Types<Ampolux, Capriven>;
class ProgramNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, Ampolux> ? "ampolux" : "capriven";
  }
};
TYPED_TEST_SUITE(ParameterSendClose, Programs, ProgramNames);

TYPED_TEST(ParameterSendClose, ADeviceSilentAfterTakingWritesEndsTheSendAtItsFirstUnansweredWriteAfterTheClose) {
  this->answered = 2;
  ASSERT_NO_FATAL_FAILURE(this->MarkEveryEditor());
  this->sim->ClearFrames();
  // Asked once the device has left a write unanswered: heard at the end of that write's wait.
  this->AskCloseWhen([this] { return this->writes_unanswered.load() > 0; });
  this->form->BOT_senddevice->click();
  ASSERT_NE(this->close_asked.time_since_epoch().count(), 0);

  // Two writes taken, the third unanswered and tried no more; no further write, no store.
  const std::vector<Frame> writes = this->Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(std::count(writes.begin(), writes.end(), STORE), 0);
  EXPECT_EQ(this->writes_unanswered.load(), 1);
  // The device holds part of the new values: the failure is shown, once.
  EXPECT_EQ(BoxesShown(this->dialogs), (std::vector<Box>{{"Send parameters to device",
                                                           "Impossible set new parameters.\n\rCommunication problem.",
                                                           BOX_OK | BOX_ICON_EXCLAMATION}}));
  // Then the window closes, within a few seconds of the close.
  ASSERT_TRUE(this->PumpUntilClosed());
  EXPECT_LT(std::chrono::steady_clock::now() - this->close_asked, std::chrono::seconds(8));
  EXPECT_EQ(this->Writes().size(), 3u);
  EXPECT_EQ(this->dialogs.Messages().size(), 1u);
}

TYPED_TEST(ParameterSendClose, ADeviceThatAnswersTakesEveryWriteAndTheStoreThenTheWindowCloses) {
  // Without a close: the page's writes, in order, and the store.
  ASSERT_NO_FATAL_FAILURE(this->MarkEveryEditor());
  this->sim->ClearFrames();
  this->form->BOT_senddevice->click();
  const std::vector<Frame> whole = this->Writes();
  ASSERT_GT(whole.size(), 3u);
  EXPECT_EQ(whole.back(), STORE);
  EXPECT_TRUE(this->dialogs.Messages().empty());

  // The same send with a close asked once the device has taken two writes.
  ASSERT_NO_FATAL_FAILURE(this->MarkEveryEditor());
  this->sim->ClearFrames();
  const int heard = this->writes_heard.load();
  this->AskCloseWhen([this, heard] { return this->writes_heard.load() >= heard + 2; });
  this->form->BOT_senddevice->click();
  ASSERT_NE(this->close_asked.time_since_epoch().count(), 0);
  EXPECT_EQ(this->Writes(), whole);
  EXPECT_TRUE(this->dialogs.Messages().empty());
  EXPECT_TRUE(this->form->isVisible());
  // Once the send has returned the window closes, and nothing more goes out.
  ASSERT_TRUE(this->PumpUntilClosed());
  EXPECT_EQ(this->Writes(), whole);
}

}  // namespace
