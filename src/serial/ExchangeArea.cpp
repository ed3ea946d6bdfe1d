/*
 * Carries the hand-over between the GUI thread and the exchange thread. To report an error, the
 * exchange thread blocks in ErrorMailbox::ShowBlocking until the GUI serves the box. The GUI waits
 * in BusWaiter::SpinUntil, which serves pending boxes and otherwise sleeps until a pass ends.
 * PostRawRequest waits for both request flags to fall, fills the raw buffer, raises the raw flag
 * and can wait for it to fall again. NotifyWork wakes the exchange thread through work_signal, and
 * NotifyPassEnd wakes the GUI's waits.
 */
#include "ExchangeArea.h"

#include <chrono>
#include <cstring>

#include "Clock.h"

namespace shared {

namespace {

// Set for the life of a scope, cleared on every way out.
struct RaisedFlag {
  bool& flag;
  explicit RaisedFlag(bool& f) : flag(f) { flag = true; }
  ~RaisedFlag() { flag = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;
};

}  // namespace

void ErrorMailbox::ShowBlocking(const std::string& caption, const std::string& text) {
  std::function<void()> wakeup, spin_wakeup;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // After Cancel nothing more is posted, and the exchange thread returns at once.
    if (cancelled_) return;
    slot_ = ErrorBox{caption, text};
    taken_ = false;
    answered_ = false;
    // The wake-ups are copied under the lock and run outside it. spin_wakeup takes pass_mutex_,
    // while WaitPassEnd calls Pending (mutex_) under pass_mutex_, so calling it here under mutex_
    // would take the two locks in opposite orders.
    wakeup = wakeup_;
    spin_wakeup = spin_wakeup_;
  }
  if (spin_wakeup) spin_wakeup();
  if (wakeup) wakeup();
  std::unique_lock<std::mutex> lock(mutex_);
  answered_cv_.wait(lock, [this] { return answered_ || cancelled_; });
  // The slot is emptied whether the box was answered or cancelled, so Pending turns false either
  // way.
  slot_.reset();
}

void ErrorMailbox::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  answered_cv_.notify_all();
}

bool ErrorMailbox::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return slot_.has_value() && !taken_ && !cancelled_;
}

bool ErrorMailbox::Serve(const std::function<void(const ErrorBox&)>& present) {
  ErrorBox box;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!slot_ || taken_ || cancelled_) return false;
    // taken_ keeps a second Serve, and Pending, from offering the same box while it is on screen.
    taken_ = true;
    box = *slot_;
  }
  // The exchange thread is released on every path, also when showing the box throws.
  struct Answer {
    ErrorMailbox& box;
    ~Answer() {
      std::lock_guard<std::mutex> lock(box.mutex_);
      box.answered_ = true;
      box.answered_cv_.notify_all();
    }
  } answer{*this};
  if (present) present(box);
  return true;
}

void ErrorMailbox::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard<std::mutex> lock(mutex_);
  wakeup_ = std::move(wakeup);
}

void ErrorMailbox::SetSpinWakeup(std::function<void()> wakeup) {
  std::lock_guard<std::mutex> lock(mutex_);
  spin_wakeup_ = std::move(wakeup);
}

ExchangeArea::ExchangeArea() {
  // A posted box wakes any GUI wait in WaitPassEnd, whose predicate checks Pending.
  error_boxes.SetSpinWakeup([this] { NotifyPassEnd(); });
}

void ExchangeArea::InitTiming() {
  perf_frequency = PerfFrequency();
  // With frequency 1e9 the gap is 1e9 * 10 / 1000 = 10,000,000 counter units, and the drain time
  // seed is 1e9 / 882, about 1,133,786 units.
  turnaround_gap = perf_frequency * TURNAROUND_GAP_MS / 1000;
  tx_drain_time.store(perf_frequency / BYTE_TIMES_PER_SECOND, std::memory_order_relaxed);
}

void ExchangeArea::RaisePoll() {
  poll_request_pending.store(1, std::memory_order_release);
  NotifyWork();
}

bool ExchangeArea::PostRaw(const uint8_t* payload, size_t length) {
  if (length > MAX_PAYLOAD) return false;
  if (length) std::memcpy(raw_buffer, payload, length);
  raw_length = static_cast<uint16_t>(length);
  raw_request_pending.store(1, std::memory_order_release);
  NotifyWork();
  return true;
}

void ExchangeArea::RequestStop() {
  thread_stop.store(1, std::memory_order_release);
  NotifyWork();
  NotifyPassEnd();
}

void ExchangeArea::NotifyWork() {
  work_signal.fetch_add(1, std::memory_order_release);
  work_signal.notify_all();
}

void ExchangeArea::NotifyPassEnd() {
  { std::lock_guard<std::mutex> lock(pass_mutex_); }
  pass_cv_.notify_all();
}

void ExchangeArea::WaitPassEnd(const std::function<bool()>& done, int max_ms) {
  std::unique_lock<std::mutex> lock(pass_mutex_);
  pass_cv_.wait_for(lock, std::chrono::milliseconds(max_ms), [&] {
    return done() || error_boxes.Pending() || thread_stop.load(std::memory_order_acquire);
  });
}

void BusWaiter::SpinUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (area_.thread_stop.load(std::memory_order_acquire)) return;
    // After a box is served, done() is tested again at once instead of waiting.
    if (ServeErrorBox()) continue;
    // The bounded wait is a safety net only; the end of a pass wakes it.
    area_.WaitPassEnd(done, 50);
  }
}

void BusWaiter::WaitIdle() {
  SpinUntil([this] { return area_.Idle(); });
}

void BusWaiter::WaitRawDone() {
  SpinUntil([this] { return area_.raw_request_pending.load(std::memory_order_acquire) == 0; });
}

bool BusWaiter::ServeErrorBox() {
  // A call made while the presenter is still running, for example from a wait inside it, returns
  // false instead of serving again.
  if (in_box_) return false;
  // Restored on every path: a presenter that throws must not stop the poll for good.
  const RaisedFlag in_box(in_box_);
  return area_.error_boxes.Serve(present_);
}

void BusWaiter::AfterPass() {
  if (!after_pass_ || in_after_pass_) return;
  const RaisedFlag in_hook(in_after_pass_);
  after_pass_();
}

bool PostRawRequest(ExchangeArea& area, BusWaiter& waiter, const uint8_t* payload, size_t length,
                    int first_byte_timeout, bool wait) {
  if (length > MAX_PAYLOAD) return false;
  waiter.WaitIdle();
  // WaitIdle also returns when the thread stops, so this test tells a stop from a free bus.
  if (!area.Idle()) return false;  // stopping
  // A negative time-out leaves the current first-byte time-out as it is.
  if (first_byte_timeout >= 0) area.first_byte_timeout.store(static_cast<uint16_t>(first_byte_timeout), std::memory_order_relaxed);
  if (!area.PostRaw(payload, length)) return false;
  if (wait) {
    waiter.WaitRawDone();
    waiter.AfterPass();
    // WaitRawDone also returns on a stop, so a stop during the wait is reported as false.
    if (area.thread_stop.load(std::memory_order_acquire)) return false;
  }
  return true;
}

}  // namespace shared
