#include "Thread.h"
#include "ReplyPrefix.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace shared {

namespace {

// A reply ends after this long without a byte.
constexpr int32_t REPLY_SILENCE_MS = 100;
// A first-byte time-out of this or less is the bus scan's quick probe: its failures show no
// buffer report and skip the settle pause, so a scan over every address stays quick.
constexpr uint16_t QUICK_PROBE_TIMEOUT_MS = 100;
// After a failure the line settles this long before the purge, so the tail of a garbled
// reply cannot start the next one.
constexpr uint32_t SETTLE_AFTER_FAILURE_MS = 1000;
// How often the settle pause looks at thread_stop, so a close never waits for it.
constexpr uint32_t STOP_CHECK_MS = 20;
// A failed pass zeroes this head of the reply buffer; the bytes beyond keep what they held,
// so every reader also checks reply_ok.
constexpr size_t CLEARED_REPLY_BYTES = 300;
// RTS holds for the frame's header and sum (5 bytes) and its payload, and one byte time more.
constexpr int64_t HOLD_BYTE_TIMES_BEYOND_PAYLOAD = 6;

void FinishPass(ExchangeArea& a) {
  a.raw_request_pending.store(0, std::memory_order_release);
  a.poll_request_pending.store(0, std::memory_order_release);
  a.NotifyPassEnd();
}

// Reads on after bytes that cannot become a reply, until REPLY_SILENCE_MS of silence or `end`
// (a PerfCounter time), so that an answer still arriving has left the half-duplex line before
// the next request. The bytes go on into `rx` up to a full buffer and are counted as far as it
// holds them, as for any reply; the rest is read and dropped. Returns the count.
size_t DrainGarbled(uint8_t* rx, size_t count, int64_t end, int64_t ticks_per_ms, const std::atomic<uint8_t>& stop) {
  uint8_t spill[256];
  for (;;) {
    const int64_t left_ms = (end - PerfCounter()) / ticks_per_ms;
    if (left_ms <= 0) return count;
    const bool full = count >= FRAME_BUFFER_SIZE;
    uint8_t* place = full ? spill : rx + count;
    const size_t capacity = full ? sizeof spill : FRAME_BUFFER_SIZE - count;
    const int32_t wait = static_cast<int32_t>(std::min<int64_t>(left_ms, REPLY_SILENCE_MS));
    const int32_t got = ReadComBytes(wait, place, static_cast<int32_t>(capacity), &stop);
    if (got <= 0) return count;
    if (!full) count += static_cast<size_t>(got);
  }
}

// The pause after a failed exchange; ends early when the thread is told to stop.
void PauseMs(uint32_t ms, const std::atomic<uint8_t>& stop) {
  const uint32_t start = TickNow();
  while (!TickElapsed(start, ms) && !stop.load(std::memory_order_acquire)) {
    const uint32_t left = ms - static_cast<uint32_t>(TickNow() - start);
    SleepUntilPerf(PerfCounter() + static_cast<int64_t>(std::min<uint32_t>(left, STOP_CHECK_MS)) * 1000000LL);
  }
}

}  // namespace

void ExchangeOnce(ExchangeArea& a, const LinkProfile& link, LinkErrorSink& sink) {
  // 1. Take a request.
  if (a.raw_request_pending.load(std::memory_order_acquire)) {
    if (a.raw_length > MAX_PAYLOAD) {
      // Never sent; and never left looking like an answer to the poster.
      a.reply_ok.store(0);
      a.comm_error.store(1);
      FinishPass(a);
      return;
    }
    a.tx_length = a.raw_length;
    std::memcpy(a.tx_buffer, a.raw_buffer, a.tx_length);
  } else if (a.poll_request_pending.load(std::memory_order_acquire)) {
    const size_t n = BuildPollPayload(link, a.poll_page.load(std::memory_order_relaxed),
                                      a.show_filtered.load(std::memory_order_relaxed),
                                      a.phase_channel.load(std::memory_order_relaxed), a.tx_buffer);
    if (n == 0) {
      a.poll_request_pending.store(0, std::memory_order_release);
      a.NotifyPassEnd();
      return;
    }
    a.tx_length = static_cast<uint16_t>(n);
  } else {
    return;
  }

  // 2. Frame it. One read of the address serves both the frame and last_address.
  uint8_t frame[FRAME_BUFFER_SIZE];
  const uint8_t address = a.device_address.load(std::memory_order_relaxed);
  a.last_address.store(address);
  const size_t frame_size = BuildRequestFrame(address, link.frame_marker, a.tx_buffer, a.tx_length, frame);

  const int64_t freq = a.perf_frequency > 0 ? a.perf_frequency : PerfFrequency();
  const int64_t byte_time = freq / BYTE_TIMES_PER_SECOND;
  a.byte_time.store(byte_time, std::memory_order_relaxed);

  // A closed or lost port fails the pass at once: nothing can be sent or heard.
  bool sent = ComPortIsOpen();
  const int32_t baud = ComBaudRate() > 0 ? ComBaudRate() : BUS_BAUD;
  const int64_t char_time = (BITS_PER_CHARACTER * freq + baud - 1) / baud;  // one 8E1 character on the line
  if (sent) {
    // Whatever is still waiting in the driver belongs to an earlier exchange.
    FlushComInput();

    // 3. RTS leads the first byte by one byte time.
    RtsOn();
    const int64_t t0 = PerfCounter();
    SleepUntilPerf(t0 + byte_time);

    // 4. Send, and hold RTS until the last byte has left the line. Writing and draining
    // are bounded by the frame's line time plus a margin: an adapter that stops taking
    // bytes fails the pass (its output dropped) instead of holding the thread.
    const int64_t t1 = PerfCounter();
    sent = WriteComBlock(frame, static_cast<int32_t>(frame_size)) == PORT_OK;
    const int64_t drain = byte_time * (a.tx_length + HOLD_BYTE_TIMES_BEYOND_PAYLOAD);
    a.tx_drain_time.store(drain, std::memory_order_relaxed);
    const int64_t line_time = char_time * static_cast<int64_t>(frame_size + 1);
    if (sent) {
      const int64_t limit_ms = ComLineTimeNs(static_cast<int32_t>(frame_size), baud) / 1000000 + COM_WRITE_MARGIN_MS;
      sent = DrainComOutput(static_cast<int32_t>(limit_ms)) == PORT_OK;
    }
    if (sent) SleepUntilPerf(t1 + std::max(drain, line_time));
    RtsOff();
  }
  const int64_t t2 = PerfCounter();

  // 5. Receive until REPLY_SILENCE_MS of silence or a full buffer. Nothing else bounds a reply's
  // time: an instrument that sends from a slow loop may leave up to that silence after every
  // character, however long the whole reply then takes.
  // Bytes that can no longer become a reply (line noise, another program's frame, bytes
  // beyond the announced length) fail the pass as garbled, but the line is read on until the
  // same silence: this request's answer may be arriving behind them, and the next request
  // must not run into it. That answer began by the end of the first-byte wait (on a quiet
  // line the pass ends there) and within REPLY_SILENCE_MS of the verdict; one line time of
  // the longest reply to the request later it has left the line, so the reading ends then,
  // whatever noise goes on. A stop of the thread ends any read at once.
  a.reply_ok.store(0);
  uint8_t rx[FRAME_BUFFER_SIZE] = {};
  size_t count = 0;
  const uint16_t timeout = a.first_byte_timeout.load(std::memory_order_relaxed);
  const int64_t ticks_per_ms = std::max<int64_t>(freq / 1000, 1);
  const auto room = [&count] { return static_cast<int32_t>(FRAME_BUFFER_SIZE - count); };
  const int64_t first_wait_end = PerfCounter() + static_cast<int64_t>(timeout) * ticks_per_ms;
  const int32_t first = sent ? ReadComBytes(timeout, rx, room(), &a.thread_stop) : 0;
  if (first > 0) {
    count = static_cast<size_t>(first);
    for (;;) {
      if (CannotBecomeReply(rx, count, link.frame_marker)) {
        const int64_t verdict = PerfCounter();
        const int64_t longest = static_cast<int64_t>(LongestReplyPayload(link, a.tx_buffer, a.tx_length) + 5);
        const int64_t latest_answer_start = std::min(verdict + REPLY_SILENCE_MS * ticks_per_ms, first_wait_end);
        count = DrainGarbled(rx, count, latest_answer_start + char_time * longest, ticks_per_ms, a.thread_stop);
        break;
      }
      if (count >= FRAME_BUFFER_SIZE) break;
      const int32_t got = ReadComBytes(REPLY_SILENCE_MS, &rx[count], room(), &a.thread_stop);
      if (got <= 0) break;
      count += static_cast<size_t>(got);
    }
  }
  a.rx_count = static_cast<uint16_t>(count);

  // 6. Validate.
  const ReplyCheck check = CheckReplyFrame(rx, count, link.frame_marker);
  if (FrameAcceptable(check)) {
    std::memcpy(a.rx_buffer, rx, count);
    if (check == ReplyCheck::Ok) {
      a.reply_ok.store(1);
    } else if (a.stop_on_error.load(std::memory_order_relaxed)) {
      sink.ShowBlocking(SERIAL_ERROR_CAPTION, CHECKSUM_TEXT);
    }
  }

  // 7. Report a failure.
  if (a.reply_ok.load() == 0) {
    std::memset(a.rx_buffer, 0, CLEARED_REPLY_BYTES);
    a.comm_error.store(1);
    if (a.stop_on_error.load(std::memory_order_relaxed) && timeout > QUICK_PROBE_TIMEOUT_MS) {
      char text[1000];
      std::snprintf(text, sizeof text, BUFFER_REPORT_FORMAT, rx[0], rx[1], rx[2], static_cast<int>(count));
      sink.ShowBlocking(SERIAL_ERROR_CAPTION, text);
    }
  } else {
    a.comm_error.store(0);
  }

  // 8. Turnaround after RTS off.
  const int64_t gap = a.turnaround_gap > 0 ? a.turnaround_gap : freq * TURNAROUND_GAP_MS / 1000;
  SleepUntilPerf(t2 + gap);

  // 9. After a failure, let the line settle and drop whatever is left (a lost port has neither).
  if (a.reply_ok.load() == 0 && timeout > QUICK_PROBE_TIMEOUT_MS && ComPortIsOpen()) {
    PauseMs(SETTLE_AFTER_FAILURE_MS, a.thread_stop);
    PurgeComPort();
  }

  // 10.
  FinishPass(a);
}

void NameThread() { pthread_setname_np(pthread_self(), "TRD_comunica"); }

TFPthread::TFPthread(ExchangeArea& area, const LinkProfile& link, LinkErrorSink* sink)
    : area_(area), link_(link), sink_(sink ? *sink : area.error_boxes) {
  thread_ = std::thread([this] { Execute(); });
}

TFPthread::~TFPthread() { Stop(); }

void TFPthread::Stop() {
  // The sink first, so that no pass from here on, not even the last one, asks for a box.
  sink_.Cancel();
  area_.RequestStop();
  if (thread_.joinable()) thread_.join();
}

void TFPthread::Execute() {
  NameThread();
  for (;;) {
    if (const ExchangeArea::WakeHook hook = area_.wake_hook.load(std::memory_order_acquire)) hook(area_);
    // Read the signal before the stop flag and the request flags, so that neither a post nor
    // a stop made meanwhile is missed by the sleep below.
    const uint32_t seen = area_.work_signal.load(std::memory_order_acquire);
    if (area_.thread_stop.load(std::memory_order_acquire) != 0) {
      // A raw request posted before the stop (a mode command, a reset, a relay command) still
      // goes out, however late this thread woke: the GUI thread, its only poster, raised its
      // flag before the stop flag. The frame is written in full; the stop flag then cuts the
      // wait for the answer short and skips the settle pause, and the cancelled sink shows no
      // box. A poll not yet begun is dropped.
      if (area_.raw_request_pending.load(std::memory_order_acquire) != 0) ExchangeOnce(area_, link_, sink_);
      return;
    }
    // Sleep while idle instead of spinning.
    if (area_.Idle()) {
      area_.work_signal.wait(seen, std::memory_order_acquire);
      continue;
    }
    ExchangeOnce(area_, link_, sink_);
  }
}

}  // namespace shared
