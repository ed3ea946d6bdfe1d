/*
 * Builds the reading formats on std::to_chars and std::to_string. The 32-bit saturating conversion
 * is done through the 64-bit one.
 */
#include "ReadingFormats.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace shared {

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The largest finite double has 309 integer digits, so this buffer leaves room for only a few
  // dozen decimals beyond it; when to_chars runs out of room the text is "?".
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "?";
  return std::string(buf, r.ptr);
}

std::string FormatInt(int64_t value) { return std::to_string(value); }

std::string FormatPower(double value) {
  // The threshold tests the value before rounding, so 9.996 gives "10.00" with two decimals.
  if (value < 10) return FormatFixed(value, 2);
  if (value < 100) return FormatFixed(value, 1);
  return FormatFixed(value, 0);
}

std::string FormatCurrent(double value) { return FormatFixed(value, value > 100 ? 0 : 1); }

std::string FormatThd(unsigned value, unsigned not_supplied) {
  if (value == not_supplied) return "---";
  return std::to_string(value) + "%";
}

int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double LIMIT = 9223372036854775808.0;
  if (value >= LIMIT) return std::numeric_limits<int64_t>::max();
  if (value <= -LIMIT) return std::numeric_limits<int64_t>::min();
  // Inside the range the cast truncates toward zero, e.g. -2.7 gives -2.
  return static_cast<int64_t>(value);
}

int32_t TruncToInt32(double value) {
  // NaN gives 0, and a value beyond int64 saturates there first. The result is then clamped to 32
  // bits, e.g. 3e9 gives 2147483647.
  const int64_t v = TruncToInt64(value);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace shared
