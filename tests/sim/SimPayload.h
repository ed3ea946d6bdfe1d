#pragma once
// Helpers of the simulated replies: writing fields at frame positions and reading the
// "key=value" settings.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ByteOrder.h"

// Writes at a frame position; payload byte n is frame byte n + 3.
struct PayloadWriter {
  std::vector<uint8_t>& p;
  void U8(size_t frame_pos, unsigned v) { p[frame_pos - 3] = static_cast<uint8_t>(v); }
  void U16(size_t frame_pos, long v) { shared::PutU16BE(&p[frame_pos - 3], static_cast<uint16_t>(v)); }
  void U32(size_t frame_pos, long long v) { shared::PutU32BE(&p[frame_pos - 3], static_cast<uint32_t>(v)); }
};

inline long Scaled(double v, double factor) { return std::lround(v * factor); }

inline double Wave(double t, double period_s, double phase) {
  return std::sin(2 * std::numbers::pi * t / period_s + phase);
}

// A bit number 0..7, or "off" / "-1" / "" for none (-1).
inline bool ParseBit(const std::string& value, int& bit) {
  if (value == "off" || value == "-1" || value.empty()) {
    bit = -1;
    return true;
  }
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  if (*end != '\0' || n < 0 || n > 7) return false;
  bit = static_cast<int>(n);
  return true;
}

inline bool ParseFlag(const std::string& value, bool& flag) {
  if (value == "1" || value == "on" || value == "true") flag = true;
  else if (value == "0" || value == "off" || value == "false") flag = false;
  else return false;
  return true;
}

// The simulated clock: running from the start, or frozen at a time a test chose.
class SimClock {
 public:
  double Now() const {
    if (frozen_) return *frozen_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  // "run", or a number of seconds to freeze at.
  bool Set(const std::string& value) {
    if (value == "run") {
      frozen_.reset();
      return true;
    }
    char* end = nullptr;
    const double s = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !(s >= 0)) return false;
    frozen_ = s;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::optional<double> frozen_;
};
