#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Frames.h"

namespace shared {

// A message box the exchange thread wants shown ("Errore seriale").
struct ErrorBox {
  std::string caption;
  std::string text;
};

// Where the exchange thread reports its serial errors. ShowBlocking returns only
// when the box was dismissed (or the sink was cancelled for shut-down).
class LinkErrorSink {
 public:
  virtual ~LinkErrorSink() = default;
  virtual void ShowBlocking(const std::string& caption, const std::string& text) = 0;
  virtual void Cancel() {}
};

// One-slot mailbox: the exchange thread posts a box and blocks; the GUI thread
// shows it (from its event loop or from a handshake spin) and answers it.
class ErrorMailbox : public LinkErrorSink {
 public:
  void ShowBlocking(const std::string& caption, const std::string& text) override;
  void Cancel() override;
  bool Pending() const;
  // GUI thread: shows a pending box through `present` and releases the exchange thread.
  bool Serve(const std::function<void(const ErrorBox&)>& present);
  // Called on the exchange thread when a box is posted (the GUI uses it to wake its event loop).
  void SetWakeup(std::function<void()> wakeup);
  void SetSpinWakeup(std::function<void()> wakeup);

 private:
  mutable std::mutex mutex_;
  std::condition_variable answered_cv_;
  std::optional<ErrorBox> slot_;
  bool taken_ = false;
  bool answered_ = false;
  bool cancelled_ = false;
  std::function<void()> wakeup_;
  std::function<void()> spin_wakeup_;
};

// The link's unit of line time is 1/882 s whatever the baud rate: the instruments time
// their replies by it, so RTS lead and hold are counted in it.
constexpr int64_t BYTE_TIMES_PER_SECOND = 882;
// RTS off to the end of a pass: the converter needs this long to turn the line round.
constexpr int64_t TURNAROUND_GAP_MS = 10;

// Everything the main window and the exchange thread share. The two request flags
// carry the hand-over (release on set, acquire on test); every other field that
// both sides touch at any time is atomic. The buffers are published by the flags.
struct ExchangeArea {
  ExchangeArea();
  ExchangeArea(const ExchangeArea&) = delete;
  ExchangeArea& operator=(const ExchangeArea&) = delete;

  std::atomic<uint8_t> raw_request_pending{0};
  std::atomic<uint8_t> poll_request_pending{0};
  uint16_t raw_length = 0;
  uint8_t raw_buffer[FRAME_BUFFER_SIZE] = {};
  std::atomic<uint8_t> device_address{1};
  std::atomic<uint8_t> last_address{0};
  std::atomic<uint16_t> first_byte_timeout{1500};
  uint16_t tx_length = 0;
  uint8_t tx_buffer[FRAME_BUFFER_SIZE] = {};
  uint8_t rx_buffer[FRAME_BUFFER_SIZE] = {};
  uint16_t rx_count = 0;
  std::atomic<uint8_t> reply_ok{0};
  std::atomic<uint8_t> comm_error{0};
  std::atomic<uint8_t> stop_on_error{0};
  std::atomic<uint8_t> poll_page{0};
  std::atomic<uint8_t> show_filtered{0};
  std::atomic<uint8_t> phase_channel{0};
  int64_t perf_frequency = 0;
  std::atomic<int64_t> byte_time{0};
  std::atomic<int64_t> tx_drain_time{0};
  int64_t turnaround_gap = 0;
  std::atomic<uint8_t> thread_stop{0};

  ErrorMailbox error_boxes;

  // perf_frequency, turnaround_gap and the seed of tx_drain_time.
  void InitTiming();
  bool Idle() const {
    return raw_request_pending.load(std::memory_order_acquire) == 0 &&
           poll_request_pending.load(std::memory_order_acquire) == 0;
  }
  // The poll cycle's request: the exchange thread builds the page's payload itself.
  void RaisePoll();
  // Copies a raw request and raises its flag. Refuses (false, nothing posted) a payload
  // over 995 bytes. The caller has waited for Idle().
  bool PostRaw(const uint8_t* payload, size_t length);
  void RequestStop();

  // Wake-ups, so that neither side has to spin: the exchange thread sleeps on
  // work_signal while idle, the GUI's waits sleep on the end of a pass.
  std::atomic<uint32_t> work_signal{0};
  // Tests only: run by the exchange thread each time it wakes or ends a pass, before it
  // looks at the stop flag and the requests, so that a test can hold it back there as a
  // busy machine does. None by default.
  using WakeHook = void (*)(ExchangeArea&);
  std::atomic<WakeHook> wake_hook{nullptr};
  void NotifyWork();
  void NotifyPassEnd();
  // Waits until `done()` holds, a box is pending, or `max_ms` passed.
  void WaitPassEnd(const std::function<bool()>& done, int max_ms);

 private:
  std::mutex pass_mutex_;
  std::condition_variable pass_cv_;
};

// The GUI side's one wait helper: every handshake spin goes through it, so an
// error box posted by the exchange thread is shown even while the GUI waits.
class BusWaiter {
 public:
  explicit BusWaiter(ExchangeArea& area) : area_(area) {}
  void SetPresenter(std::function<void(const ErrorBox&)> present) { present_ = std::move(present); }
  // Returns when `done()` holds, or at once when the exchange thread is stopping.
  void SpinUntil(const std::function<bool()>& done);
  void WaitIdle();
  void WaitRawDone();
  // Shows a pending error box; true when one was shown.
  bool ServeErrorBox();
  // True while a box served from here is on screen: timers and posters return at once.
  bool InErrorBox() const { return in_box_; }
  // Run after each pass that a poster waited for (not from within itself). The window lets
  // the window system in there: repaints, and a close request, which it notes here.
  void SetAfterPass(std::function<void()> after_pass) { after_pass_ = std::move(after_pass); }
  void AfterPass();
  // Whether the window was asked to close while the operation under way waited for the
  // bus. That operation ends as it must at its next pass (a scan at once; a run of writes
  // at once while the device has taken none of them, else at its first write left
  // unanswered, or through its store when the device answers every one; a recording tick
  // once it has nothing the meter gave to write); the window closes after it. An operation
  // that starts later, from input kept before the close, is not affected.
  void SetCloseQuery(std::function<bool()> asked) { close_query_ = std::move(asked); }
  bool CloseRequested() const { return close_query_ && close_query_(); }

 private:
  ExchangeArea& area_;
  std::function<void(const ErrorBox&)> present_;
  std::function<void()> after_pass_;
  bool in_box_ = false;
  bool in_after_pass_ = false;
  std::function<bool()> close_query_;
};

// The raw-request handshake: waits for both flags to fall, writes the first-byte
// time-out when one is given (>= 0), posts, and waits for the answer when `wait`.
// False when the request was refused (over 995 bytes) or the thread is stopping,
// also when it stopped while this request was waited for (the window was closed).
bool PostRawRequest(ExchangeArea& area, BusWaiter& waiter, const uint8_t* payload, size_t length,
                    int first_byte_timeout, bool wait);

}  // namespace shared
