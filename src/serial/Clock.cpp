/*
 * Turns CLOCK_MONOTONIC into two clocks. One is a 32-bit millisecond tick that wraps and is
 * shifted by a test offset. The other is a nanosecond counter whose absolute values SleepUntilPerf
 * takes as deadlines.
 */
#include "Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace shared {

namespace {
std::atomic<uint32_t> tick_offset{0};
}

uint32_t TickNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms) + tick_offset.load(std::memory_order_relaxed);
}

bool TickElapsed(uint32_t start, uint32_t span) {
  // Unsigned subtraction measures across the wrap: start 0xFFFFFFF0 and now 0x10 give 0x20, so 32
  // ms have passed.
  return static_cast<uint32_t>(TickNow() - start) >= span;
}

void SetTickOffsetForTest(uint32_t offset) { tick_offset.store(offset, std::memory_order_relaxed); }

int64_t PerfCounter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t PerfFrequency() { return 1000000000LL; }

void SleepUntilPerf(int64_t deadline) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline / 1000000000LL);
  ts.tv_nsec = static_cast<long>(deadline % 1000000000LL);
  // A signal restarts the sleep with the same absolute deadline, so the sleep does not end early.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace shared
