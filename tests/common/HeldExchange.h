#pragma once
// Holding the exchange thread back, as a busy machine does when the thread wakes late:
// with ExchangeArea::wake_hook set to HoldUntilStop the thread, once it has woken, looks
// neither at the stop flag nor at the requests until it is told to stop.
#include <atomic>
#include <cstdint>

#include "ExchangeArea.h"
#include "WaitUntil.h"

// Set by the held thread; HoldExchangeThread clears it first.
inline std::atomic<bool> exchange_thread_held{false};

inline void HoldUntilStop(shared::ExchangeArea& area) {
  exchange_thread_held.store(true);
  // Every stop wakes the thread's signal: a sleep until it changes, never a spin.
  for (;;) {
    const uint32_t seen = area.work_signal.load(std::memory_order_acquire);
    if (area.thread_stop.load(std::memory_order_acquire) != 0) return;
    area.work_signal.wait(seen, std::memory_order_acquire);
  }
}

// Holds the running exchange thread, with no request pending: it is woken without work
// and stays in the hook. False when it did not get there in time.
inline bool HoldExchangeThread(shared::ExchangeArea& area) {
  exchange_thread_held.store(false);
  area.wake_hook.store(HoldUntilStop);
  area.NotifyWork();
  return WaitUntil([] { return exchange_thread_held.load(); });
}
