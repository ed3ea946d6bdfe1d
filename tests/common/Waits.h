#pragma once
// Waiting on conditions in tests: never a fixed pause where a condition can be seen.
#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

#include "WaitUntil.h"

// Runs the event loop (timers included) until `done` holds; false after `ms`.
inline bool PumpUntil(const std::function<bool()>& done, int ms = WAIT_LIMIT_MS) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs the event loop for `ms` (keep it short: it always takes that long). Only where
// there is no condition to wait for, such as a CPU measurement over a span.
inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}
