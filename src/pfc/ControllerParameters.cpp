/*
 * Decodes the controller's reply to the parameters read into a ControllerParameters. Each setting
 * becomes the text, list entry or check its editor shows, in CONTROLLER_EDITORS order, next to
 * flags for step count, kvar mode and the power-factor extras. Words are read big-endian.
 * StepListEntries builds a step's list from the kvar mode and fan step the decoder reports.
 */
#include "pfc/ControllerParameters.h"

#include <charconv>
#include <cstdio>

#include "ByteOrder.h"
#include "CodeMaps.h"
#include "ReadingFormats.h"

using namespace shared;

namespace capriven {

namespace {

// Offsets into the reply: step k's code is at 12 + k - 1, its power at 60 + 4(k - 1), and its type
// at 256 + k - 1.
constexpr size_t STEP_CODES = 12;       // coefficient mode: one byte per step
constexpr size_t STEP_POWERS = 60;      // kvar mode: s32 per step, in var
constexpr size_t STEP_TYPES = 256;      // one byte per step
constexpr size_t COS_PHI_BYTE = 113;    // the power-factor alarm's delay; 0 when absent
// These mark the fan; only the last step shows it as "FAN".
constexpr int32_t FAN_POWER = -1;
constexpr uint8_t FAN_CODE = 255;
const char* const NOT_FITTED = "---";

EditorValue Text(std::string t) { return EditorValue::WithText(std::move(t)); }
EditorValue Number(int64_t v) { return Text(FormatInt(v)); }
EditorValue Item(bool second) { return EditorValue::WithItem(second ? 1 : 0); }
// A list chosen by the values 1 and 2; any other value leaves the list as it is.
EditorValue OneOrTwo(uint8_t v) { return v == 1 || v == 2 ? EditorValue::WithItem(v - 1) : EditorValue::KeepAsIs(); }

// The shortest general form of v hundredths: 95 gives "0.95", 50 "0.5", 0 "0".
std::string GeneralHundredths(uint8_t v) {
  char buffer[32];
  // Fifteen significant digits hide the error of v * 0.01, so 95 prints "0.95".
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v * 0.01, std::chars_format::general, 15);
  return std::string(buffer, r.ptr);
}

std::string StepCoefficient(uint8_t code, bool last) {
  if (code == FAN_CODE) return last ? "FAN" : NOT_FITTED;
  return FormatInt(code);
}

std::string StepPower(int32_t var, bool last) {
  // Converts var to kvar with two decimals: 1500 gives "1.50". -1 on the last step is the fan; any
  // other negative value reads "---".
  if (var >= 0) return FormatFixed(var * 0.001, 2);
  return last && var == FAN_POWER ? "FAN" : NOT_FITTED;
}

std::string StepType(uint8_t t) {
  switch (t) {
    case 1: return "L1";
    case 2: return "L2";
    case 3: return "L3";
    default: return "3 Ph";
  }
}

char VersionChar(uint8_t b) { return b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?'; }

bool Bit(uint8_t byte, unsigned bit) { return ((byte >> bit) & 1u) != 0; }

}  // namespace

std::optional<ControllerParameters> DecodeControllerParameters(const uint8_t* rx, size_t rx_count) {
  // Replies shorter than the furthest field, or over 1000 bytes, are refused.
  if (rx_count < CONTROLLER_PARAMETERS_MIN_COUNT || rx_count > 1000) return std::nullopt;
  ControllerParameters p;
  p.step_count = rx[29];
  // A nonzero byte 113 means the threshold is present; the alarm's presence is taken from the same
  // byte.
  p.cos_phi_threshold_present = rx[COS_PHI_BYTE] != 0;
  p.cos_phi_alarm_present = p.cos_phi_threshold_present;
  p.kvar_mode = rx[12] == KVAR_MODE_MARK;
  // Only these counts give a fan step. Otherwise fan_step stays 0, which matches no step from 1 to
  // 12.
  if (p.step_count == 4 || p.step_count == 6 || p.step_count == 8 || p.step_count == 12) p.fan_step = p.step_count;

  auto& e = p.editors;
  e[CE_P01] = Number(GetU16BE(&rx[5]));
  e[CE_P02] = Text(FormatFixed(GetU16BE(&rx[7]) * 0.01, 2));
  e[CE_P03] = Number(GetU16BE(&rx[9]));
  // A 255 in byte 11 moves P04 to the word at 109.
  e[CE_P04] = Number(rx[11] == 255 ? GetU16BE(&rx[109]) : rx[11]);
  for (size_t k = 1; k <= CONTROLLER_STEPS; ++k) {
    const bool last = k == p.step_count;
    if (!p.StepFitted(k)) {
      e[CE_P05_1 + k - 1] = Text("");
      continue;  // the type editor is hidden and keeps its text
    }
    // Step 3 reads the s32 at 68..71 in kvar mode, and otherwise the byte at 14.
    e[CE_P05_1 + k - 1] = Text(p.kvar_mode ? StepPower(static_cast<int32_t>(GetU32BE(&rx[STEP_POWERS + 4 * (k - 1)])), last)
                                           : StepCoefficient(rx[STEP_CODES + k - 1], last));
    e[CE_P05T_1 + k - 1] = Text(StepType(rx[STEP_TYPES + k - 1]));
  }
  e[CE_SENS] = Number(GetU16BE(&rx[31]));
  e[CE_A01] = Item(rx[24] != 0);
  e[CE_A02] = OneOrTwo(rx[25]);
  e[CE_A03] = OneOrTwo(rx[26]);
  e[CE_A04] = Number(rx[27]);
  e[CE_A05] = Item(Bit(rx[55], 1));
  e[CE_A06] = Item(Bit(rx[55], 0));
  e[CE_A07] = Number(rx[54]);
  e[CE_A08] = Number(rx[53]);
  // The relay code: with the power-factor alarm a word whose high byte sits apart.
  const uint16_t relay = p.cos_phi_alarm_present ? static_cast<uint16_t>((rx[117] << 8) | rx[46]) : rx[46];
  const uint8_t relay_item = MaskToIndex(relay);
  // Entries 0..8 are chosen in the list; 9 is shown as the text "9", and anything higher as "---".
  if (relay_item <= 8) e[CE_A09] = EditorValue::WithItem(relay_item);
  else e[CE_A09] = Text(relay_item == 9 ? "9" : NOT_FITTED);
  e[CE_A10] = Number(rx[47]);
  e[CE_A11] = Number(rx[56]);
  e[CE_A12] = Number(rx[57]);
  e[CE_A13] = Number(GetU16BE(&rx[58]));
  e[CE_A14] = Item(Bit(rx[55], 2));
  e[CE_A15] = Number(rx[108]);
  e[CE_A16] = Text(Bit(rx[55], 6) ? "1" : "0");
  const uint8_t a18 = rx[111];
  // 100 and 90 keep two decimals; other values, such as 95, take the general form "0.95".
  e[CE_A18] = Text(a18 == 100 ? "1.00" : a18 == 90 ? "0.90" : GeneralHundredths(a18));
  e[CE_A19] = Text(p.cos_phi_threshold_present ? GeneralHundredths(rx[112]) : "");

  for (size_t r = 0; r < CONTROLLER_ALARM_ROWS; ++r) {
    const bool cos_phi = r == COS_PHI_ALARM_ROW;
    // Row 8 keeps its bits in bytes of its own (bit 1), and its delay is the presence byte.
    const unsigned bit = cos_phi ? 1 : static_cast<unsigned>(r);
    // Rows 0..7 take bit r of bytes 43, 45 and 44; row 8 takes bit 1 of bytes 114, 116 and 115.
    const uint8_t enabled = cos_phi ? rx[114] : rx[43];
    const uint8_t units = cos_phi ? rx[116] : rx[45];
    const uint8_t disconnect = cos_phi ? rx[115] : rx[44];
    // Rows 0..6 read bytes 36..42; row 7 shares byte 53 with A08.
    const uint8_t delay = cos_phi ? rx[COS_PHI_BYTE] : r == 7 ? rx[53] : rx[36 + r];
    e[CE_ENABLED0 + r] = EditorValue::WithCheck(Bit(enabled, bit));
    e[CE_DELAY0 + r] = Number(delay);
    e[CE_UNIT0 + r] = Item(Bit(units, bit));
    e[CE_DISCONNECT0 + r] = EditorValue::WithCheck(Bit(disconnect, bit));
  }

  // Bytes '0', '1', '5' give "01.5"; unprintable bytes show as '?'.
  p.version = {VersionChar(rx[48]), VersionChar(rx[49]), '.', VersionChar(rx[50])};
  char checksum[8];
  // Gives four upper-case hex digits, zero-padded: 0x0A3F gives "0A3F". A 16-bit value fits in the
  // 8-byte buffer with its terminator.
  std::snprintf(checksum, sizeof checksum, "%.4X", static_cast<unsigned>(GetU16BE(&rx[51])));
  p.checksum = checksum;
  return p;
}

// Coefficient mode gives "0".."16" (17 entries), plus "FAN" when `step` is the fan step. Kvar mode
// gives only that "FAN", so a kvar step other than the fan step gets an empty list.
std::vector<std::string> StepListEntries(bool kvar_mode, size_t step, size_t fan_step) {
  std::vector<std::string> entries;
  if (!kvar_mode)
    for (int i = STEP_COEFFICIENT_LIST.first; i <= STEP_COEFFICIENT_LIST.last; i += STEP_COEFFICIENT_LIST.step)
      entries.push_back(FormatInt(i));
  if (step == fan_step) entries.push_back("FAN");
  return entries;
}

}  // namespace capriven
