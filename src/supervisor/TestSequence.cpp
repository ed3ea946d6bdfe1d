/*
 * Builds the test-sequence requests, runs the sequence's state machine and puts it on the bus.
 * TestSequence::Tick says what to send on each poll tick and TestSequence::Feed moves the state on
 * from the device's status. TestSequenceDriver::Tick sends that request through Exchange, feeds
 * back the status and shows any failure box. End stops the machine and sends the all-off request
 * when an output may still be on.
 */
#include "TestSequence.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QTimer>

#include "Dialogs.h"
#include "ExchangeArea.h"

namespace shared {

namespace {
constexpr uint8_t TEST_COMMAND = 40;
constexpr uint8_t SEQUENCE_INDEX = 1;
constexpr uint8_t OPENING_CODE = 60;
constexpr uint8_t STEP_CODE = 50;
// Output k is bit k of a 16-bit mask.
constexpr int HIGHEST_OUTPUT = 15;
}  // namespace

Payload SequenceRequest(uint16_t mask, bool opening) {
  // The mask goes high byte first; for example, mask 0x0004 gives bytes 0x00, 0x04.
  return {TEST_COMMAND,
          WRITE_OPERATION,
          SEQUENCE_INDEX,
          1,
          static_cast<uint8_t>(mask >> 8),
          static_cast<uint8_t>(mask),
          opening ? OPENING_CODE : STEP_CODE};
}

Payload SequenceAllOffRequest() { return SequenceRequest(0, false); }

std::optional<int> SequenceFailureMessage(uint8_t status) {
  switch (status) {
    case 0: return std::nullopt;
    case 1:
    // A status of 1 and a request with no answer show the same text.
    case WRITE_NO_ANSWER: return TEXT_SEQUENCE_NO_ANSWER;
    case 2: return TEXT_SEQUENCE_MANUAL_MODE;
    default: return TEXT_SEQUENCE_DEVICE_STATE;
  }
}

void TestSequence::Start() {
  running_ = 1;
  state_ = OPENING;
  delay_ = 0;
}

void TestSequence::Halt() {
  running_ = 0;
  state_ = OPENING;
  delay_ = 0;
}

std::optional<Payload> TestSequence::Stop() {
  Halt();
  // Clearing the flag makes a second Stop return nothing, so the all-off request goes out only
  // once.
  if (!outputs_may_be_on_) return std::nullopt;
  outputs_may_be_on_ = false;
  return SequenceAllOffRequest();
}

std::optional<Payload> TestSequence::Tick() {
  if (!running_) {
    delay_ = 0;
    return std::nullopt;
  }
  if (delay_ != 0) {
    --delay_;
    return std::nullopt;
  }
  uint16_t mask = 0;
  switch (state_) {
    case OPENING: mask = 1; break;
    case ALL_OFF: mask = 0; break;
    // Within ONE_ON, count_ runs from 1 to 15, so output k lights bit k and bit 0 is lit only by
    // the opening.
    default: mask = static_cast<uint16_t>(1u << count_); break;
  }
  // Counted as sent: a request that got no answer may still have reached the device.
  outputs_may_be_on_ = mask != 0;
  return SequenceRequest(mask, state_ == OPENING);
}

std::optional<int> TestSequence::Feed(uint8_t status) {
  if (!running_) return std::nullopt;
  if (status != 0) {
    Halt();
    return SequenceFailureMessage(status);
  }
  switch (state_) {
    case OPENING:
      state_ = ALL_OFF;
      delay_ = SEQUENCE_ON_TICKS;
      count_ = 0;
      break;
    case ALL_OFF: {
      // With no last_step_, last is 0 and the sequence halts at the first all-off after the
      // opening.
      const int last = last_step_ ? last_step_() : 0;
      // Capping at HIGHEST_OUTPUT keeps 1u << count_ within the 16-bit mask.
      if (count_ >= last || count_ >= HIGHEST_OUTPUT) {
        Halt();
        return std::nullopt;
      }
      state_ = ONE_ON;
      delay_ = SEQUENCE_OFF_TICKS;
      ++count_;
      break;
    }
    default:
      state_ = ALL_OFF;
      delay_ = SEQUENCE_ON_TICKS;
      break;
  }
  // The tick that acts is the first tick of the new delay.
  --delay_;
  return std::nullopt;
}

TestSequenceDriver::TestSequenceDriver(ExchangeArea& area, BusWaiter& waiter, Dialogs& dialogs,
                                       std::function<int()> last_step)
    : machine(std::move(last_step)), area_(area), waiter_(waiter), dialogs_(dialogs) {}

bool TestSequenceDriver::Stopping() const { return area_.thread_stop.load(std::memory_order_acquire) != 0; }

QString TestSequenceDriver::Text(int entry) const { return ui_text_ ? ui_text_(entry) : QString(); }

void TestSequenceDriver::StartClick(uint8_t device_status_bits) {
  if (device_status_bits & SEQUENCE_RUNNING_BIT) return;
  const int answer = dialogs_.MessageBox(Text(TEXT_SEQUENCE_START), Text(TEXT_SEQUENCE_WARNING),
                                         BOX_OKCANCEL | BOX_ICON_EXCLAMATION | BOX_DEFAULT_BUTTON2);
  if (answer == ANSWER_OK) machine.Start();
}

void TestSequenceDriver::End() {
  if (const std::optional<Payload> all_off = machine.Stop()) Exchange(*all_off);
}

uint8_t TestSequenceDriver::Exchange(const Payload& request) {
  const bool was_active = poll_timer_ && poll_timer_->isActive();
  if (poll_timer_) poll_timer_->stop();
  uint8_t status = WRITE_NO_ANSWER;
  // Status stays WRITE_NO_ANSWER when the post fails, when the thread is stopping, or when
  // EchoStatus finds no status.
  if (PostRawRequest(area_, waiter_, request.data(), request.size(), SEQUENCE_TIMEOUT_MS, true) && !Stopping()) {
    const bool reply_ok = area_.reply_ok.load(std::memory_order_acquire) == 1;
    status = EchoStatus(area_.rx_buffer, area_.rx_count, reply_ok, request).value_or(WRITE_NO_ANSWER);
  }
  // During shut-down the timer is not restarted.
  if (was_active && !Stopping()) poll_timer_->start();
  return status;
}

void TestSequenceDriver::Tick(uint8_t device_status_bits) {
  // The buttons show the device's bits; a click is undone here, without its handler.
  for (const MirroredButton& m : mirrored_) {
    const bool on = (device_status_bits & m.bit) != 0;
    if (m.button && m.button->isChecked() != on) {
      const QSignalBlocker quiet(m.button);
      // The blocker stops setChecked from firing the button's own handler.
      m.button->setChecked(on);
    }
  }
  const std::optional<Payload> request = machine.Tick();
  if (!request) return;
  // The poll timer stays off until the box of a failure is answered.
  const bool was_active = poll_timer_ && poll_timer_->isActive();
  // Exchange restarts the timer itself; stopping it again here keeps it off until the failure box
  // is closed.
  if (poll_timer_) poll_timer_->stop();
  const std::optional<int> message = machine.Feed(Exchange(*request));
  if (message && !Stopping())
    dialogs_.MessageBox(Text(TEXT_SEQUENCE_STOP), Text(*message), BOX_OK | BOX_ICON_EXCLAMATION);
  // After Feed, delay_ is one less than its constant; for example, 20 becomes 19, so the next 19
  // ticks send nothing and the 20th sends the next request.
  if (was_active && !Stopping()) poll_timer_->start();
}

}  // namespace shared
