#pragma once
// The PC-driven test sequence of both programs: after an opening request the outputs
// (the meter's relays, the controller's steps) are switched on one at a time, each
// between two all-off requests, one request per action of the poll timer's tick.
//
// TestSequence is the state machine alone: Tick() says what to send on this tick, Feed()
// takes the device's status for it. TestSequenceDriver puts it on the bus and the screen.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "WriteRequests.h"

class QAbstractButton;
class QTimer;

namespace shared {

class BusWaiter;
class Dialogs;
struct ExchangeArea;

// Status bit of a device that runs a test sequence.
constexpr uint8_t SEQUENCE_RUNNING_BIT = 0x20;
// First-byte time-out of every sequence request; it is left so afterwards.
constexpr uint16_t SEQUENCE_TIMEOUT_MS = 3000;
// Ticks from one action to the next: an output stays on, the outputs stay off.
constexpr uint8_t SEQUENCE_ON_TICKS = 20;
constexpr uint8_t SEQUENCE_OFF_TICKS = 5;

// Interface texts of the sequence (the same entries in both programs).
constexpr int TEXT_SEQUENCE_WARNING = 118;
constexpr int TEXT_SEQUENCE_START = 119;
constexpr int TEXT_SEQUENCE_STOP = 120;
constexpr int TEXT_SEQUENCE_MANUAL_MODE = 122;
constexpr int TEXT_SEQUENCE_NO_ANSWER = 123;
constexpr int TEXT_SEQUENCE_DEVICE_STATE = 124;

// [40][0][1][1][mask high][mask low][60 opening, else 50].
Payload SequenceRequest(uint16_t mask, bool opening);
Payload SequenceAllOffRequest();

// The text entry for a failed request's status (none for 0, accepted).
std::optional<int> SequenceFailureMessage(uint8_t status);

class TestSequence {
 public:
  enum State : uint8_t { OPENING = 0, ALL_OFF = 1, ONE_ON = 2 };

  // `last_step`: the number of outputs walked, asked afresh at each decision.
  explicit TestSequence(std::function<int()> last_step) : last_step_(std::move(last_step)) {}

  // The user confirmed the start: the opening goes out on the next tick.
  void Start();
  // Ends the sequence at once. When the last request sent may have left an output on,
  // returns the all-off request to send now (once: a second Stop returns nothing).
  std::optional<Payload> Stop();
  // One tick of the poll timer: the request due now, or nothing (idle, or waiting).
  std::optional<Payload> Tick();
  // The device's status for the request of this tick; the text entry to show, if any.
  // Any failure ends the sequence.
  std::optional<int> Feed(uint8_t status);

  bool running() const { return running_ != 0; }
  uint8_t state() const { return state_; }
  uint8_t count() const { return count_; }
  uint8_t delay() const { return delay_; }
  // The last request sent switched an output on (the opening or one output).
  bool outputs_may_be_on() const { return outputs_may_be_on_; }

 private:
  void Halt();

  std::function<int()> last_step_;
  uint8_t running_ = 0;
  uint8_t state_ = OPENING;
  uint8_t count_ = 0;
  uint8_t delay_ = 0;
  bool outputs_may_be_on_ = false;
};

// A toggle button that shows one status bit of the device; a click on it lasts one tick.
struct MirroredButton {
  QAbstractButton* button;
  uint8_t bit;
};

// The sequence on the bus and the screen: the start warning, the tick's exchange with
// the poll timer off, the failure box, and the all-off request when it is stopped.
class TestSequenceDriver {
 public:
  TestSequenceDriver(ExchangeArea& area, BusWaiter& waiter, Dialogs& dialogs, std::function<int()> last_step);
  void SetPollTimer(QTimer* timer) { poll_timer_ = timer; }
  void SetUiText(std::function<QString(int)> ui_text) { ui_text_ = std::move(ui_text); }
  void SetMirroredButtons(std::vector<MirroredButton> buttons) { mirrored_ = std::move(buttons); }

  // The start button: nothing while the device runs a sequence itself, else the warning.
  void StartClick(uint8_t device_status_bits);
  // The stop button, a change of device or port, a scan, the end of the program: the
  // sequence ends, and the outputs are switched off if it may have left one on.
  void End();
  // Last step of every poll tick, port open or not.
  void Tick(uint8_t device_status_bits);

  TestSequence machine;

 private:
  // One request on the bus with the poll timer off; the device's status (255: none).
  uint8_t Exchange(const Payload& request);
  bool Stopping() const;
  QString Text(int entry) const;

  ExchangeArea& area_;
  BusWaiter& waiter_;
  Dialogs& dialogs_;
  QTimer* poll_timer_ = nullptr;
  std::function<QString(int)> ui_text_;
  std::vector<MirroredButton> mirrored_;
};

}  // namespace shared
