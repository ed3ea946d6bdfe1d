#pragma once
// Waiting on a condition without an event loop (threads, the simulated instruments):
// never a fixed pause where a condition can be seen.
#include <chrono>
#include <functional>
#include <thread>

// How long a wait on a condition may take before the test fails. It costs nothing when
// the condition comes, so it is generous: a loaded or sanitized build is many times slower.
constexpr int WAIT_LIMIT_MS = 30000;

// Waits without running the event loop; false after `ms`.
inline bool WaitUntil(const std::function<bool()>& done, int ms = WAIT_LIMIT_MS) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
