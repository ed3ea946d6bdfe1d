#pragma once
// Number formats of the live readings, shared by both programs. Every text uses "."
// as decimal point whatever the locale (std::to_chars never looks at it).
#include <cstdint>
#include <string>

namespace shared {

// printf-style "%.Nf" in the C locale, with printf's rounding of the exact binary value.
std::string FormatFixed(double value, int decimals);
// "%d" / "%u" of a whole number.
std::string FormatInt(int64_t value);

// Active, reactive and apparent power: two decimals below 10, one below 100, none from
// 100 up. The signed value is compared, so every negative value keeps two decimals.
std::string FormatPower(double value);
// Currents: no decimals above 100, one otherwise (exactly 100 keeps its decimal).
std::string FormatCurrent(double value);
// THD: "12%", or "---" when the instrument sends `not_supplied` (65535 in the meter,
// 255 in the controller).
std::string FormatThd(unsigned value, unsigned not_supplied);

// Guarded float-to-int conversions: NaN gives 0, values outside the target range are
// clamped, the rest truncated toward zero.
int64_t TruncToInt64(double value);
int32_t TruncToInt32(double value);

}  // namespace shared
