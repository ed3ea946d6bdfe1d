/*
 * Turns the meter's parameters reply into one EditorValue per editor in METER_EDITORS order, plus
 * the version, checksum and temperature-unit flag, all read from fixed offsets as big-endian words
 * or single bytes.
 */
#include "meter/Parameters.h"

#include <cstdio>

#include "ByteOrder.h"

using namespace shared;

namespace {

std::string IntText(int64_t v) { return std::to_string(v); }

// A list chosen by the values 1 and 2; any other value leaves the list as it is.
EditorValue OneOrTwo(uint8_t v) { return v == 1 || v == 2 ? EditorValue::WithItem(v - 1) : EditorValue::KeepAsIs(); }

// Anything outside printable ASCII 0x20..0x7E becomes '?'.
char VersionChar(uint8_t b) { return b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?'; }

}  // namespace

std::string HundredthsText(int64_t hundredths) {
  const bool negative = hundredths < 0;
  // The digits come from the magnitude and the sign is put in front: -105 gives "1" and "05",
  // hence "-1.05", and 5 gives "0.05".
  const uint64_t magnitude = negative ? static_cast<uint64_t>(-hundredths) : static_cast<uint64_t>(hundredths);
  char fraction[4];
  std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(magnitude % 100));
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::optional<MeterParameters> DecodeMeterParameters(const uint8_t* rx, size_t rx_count) {
  // A reply over 1000 bytes is refused as well.
  if (rx_count < METER_PARAMETERS_MIN_COUNT || rx_count > 1000) return std::nullopt;
  MeterParameters p;
  auto& e = p.editors;
  // P01 and P02 are read as signed 32-bit words. P02's word 100 shows as "1.00".
  e[ED_P01] = EditorValue::WithText(IntText(static_cast<int32_t>(GetU32BE(&rx[5]))));
  e[ED_P02] = EditorValue::WithText(HundredthsText(static_cast<int32_t>(GetU32BE(&rx[76]))));
  e[ED_P03] = EditorValue::WithText(IntText(GetU16BE(&rx[80])));
  e[ED_P04] = EditorValue::WithText(IntText(GetU16BE(&rx[82])));
  e[ED_A01] = EditorValue::WithItem(rx[9] != 0 ? 1 : 0);
  e[ED_A02] = EditorValue::WithText(IntText(GetU16BE(&rx[10])));
  e[ED_A03A] = OneOrTwo(rx[12]);
  e[ED_A03B] = OneOrTwo(rx[13]);
  e[ED_A03C] = OneOrTwo(rx[14]);
  e[ED_A04] = OneOrTwo(rx[15]);
  // The RS-485 address list holds 1..99; any other address chooses nothing.
  e[ED_A05] = EditorValue::WithItem(rx[16] >= 1 && rx[16] <= 99 ? rx[16] - 1 : -1);
  const bool fahrenheit = (rx[18] & 0x01) != 0;
  e[ED_A06] = EditorValue::WithItem(fahrenheit ? 1 : 0);
  p.temperature_celsius = !fahrenheit;

  // Two characters, a '.', then one character: bytes '0', '1', '5' give "01.5".
  p.version = {VersionChar(rx[71]), VersionChar(rx[72]), '.', VersionChar(rx[73])};
  char checksum[8];
  // At least four upper-case hex digits, zero-padded: 0x0A3F gives "0A3F".
  std::snprintf(checksum, sizeof checksum, "%.4X", static_cast<unsigned>(GetU16BE(&rx[74])));
  p.checksum = checksum;

  for (size_t r = 0; r < METER_ALARM_ROWS; ++r) {
    // Row r's threshold is at 19 + 2r and its delay at 39 + 2r. Its unit is bit r of byte 60 and
    // its relay is byte 61 + r. Row 5's threshold 90 shows as "0.90".
    const uint16_t threshold = GetU16BE(&rx[19 + 2 * r]);
    e[ED_THRESHOLD0 + r] =
        EditorValue::WithText(r == POWER_FACTOR_ALARM_ROW ? HundredthsText(threshold) : IntText(threshold));
    e[ED_DELAY0 + r] = EditorValue::WithText(IntText(GetU16BE(&rx[39 + 2 * r])));
    e[ED_UNIT0 + r] = EditorValue::WithItem((rx[60] >> r) & 0x01);
    const uint8_t relay = rx[61 + r];
    // A relay byte above 3 selects nothing (-1).
    e[ED_RELAY0 + r] = EditorValue::WithItem(relay <= 3 ? relay : -1);
  }
  return p;
}
