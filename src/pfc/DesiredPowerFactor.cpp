/*
 * Converts between the controller's signed desired-power-factor code, the track bar position and
 * the texts that are shown, saved and printed. Codes from 0 up are inductive and sit at position
 * 100 - code; negative codes are capacitive and sit at -(code + 100). The position-to-code rule
 * applies the same formula the other way. KnownDesired falls back to the last known code once the
 * labels are blank.
 */
#include "pfc/DesiredPowerFactor.h"

#include <algorithm>
#include <cmath>

#include "ReadingFormats.h"

using namespace shared;

namespace capriven {

// Code 95 gives position 5, and code -90 gives -10.
int DesiredCodeToPosition(int8_t code) { return code >= 0 ? 100 - code : -(code + 100); }

int8_t DesiredPositionToCode(int position) {
  const int v = position >= 0 ? 100 - position : -(position + 100);
  // Passing through uint8_t keeps only the low byte; position 15 gives code 85, and -10 gives -90.
  return static_cast<int8_t>(static_cast<uint8_t>(v));
}

int ClampDesiredPosition(int position) { return std::clamp(position, DESIRED_BAR_MIN, DESIRED_BAR_MAX); }

float DesiredPowerFactor(int8_t code) { return static_cast<float>(code * 0.01); }

std::string DesiredValueText(double power_factor) { return FormatFixed(std::fabs(power_factor), 2); }

std::string DesiredZoneText(bool capacitive) { return capacitive ? "   CAP" : "IND"; }

DesiredLabels DesiredLabelsOf(int8_t code) {
  // As the status decoder shows a code.
  return {DesiredValueText(DesiredPowerFactor(code)), DesiredZoneText(code < 0), code < 0};
}

namespace {
// Only blanks and tabs are trimmed; a text made only of those becomes empty.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
}  // namespace

std::optional<DesiredLabels> KnownDesired(const DesiredLabels& shown, std::optional<int8_t> last_known) {
  if (!Trimmed(shown.value).empty()) return shown;
  if (last_known) return DesiredLabelsOf(*last_known);
  return std::nullopt;
}

std::string DesiredFileText(const DesiredLabels& desired) {
  const std::string value = Trimmed(desired.value);
  // A blank value gets no minus sign, even when it is capacitive.
  return desired.capacitive && !value.empty() ? "-" + value : value;
}

std::string DesiredSheetText(const DesiredLabels& desired) {
  if (desired.value.empty() || desired.zone.empty()) return desired.value;
  return desired.value + ' ' + desired.zone;
}

// For example, -0.95 gives a = -95 and p = -5; the result can fall outside the bar's range.
int DesiredPositionOfValue(float x) {
  const float a = x * 100.0f;
  const float p = a >= 0 ? 100.0f - a : -(100.0f + a);
  return static_cast<int>(TruncToInt32(p));
}

}  // namespace capriven
