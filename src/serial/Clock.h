#pragma once
#include <cstdint>

namespace shared {

// Millisecond tick count (32 bits, wraps after about 49.7 days) and the
// high-resolution counter, both from CLOCK_MONOTONIC.
uint32_t TickNow();
// True once at least `span` ms have passed since `start`, also across the wrap.
bool TickElapsed(uint32_t start, uint32_t span);
// Tests move the tick count near its wrap with an offset.
void SetTickOffsetForTest(uint32_t offset);

int64_t PerfCounter();    // nanoseconds
int64_t PerfFrequency();  // 1e9
// Sleeps until the counter reaches `deadline` (absolute, PerfCounter units).
void SleepUntilPerf(int64_t deadline);

}  // namespace shared
