#include "pfc/DesiredPowerFactor.h"

#include <algorithm>
#include <cmath>

#include "ReadingFormats.h"

using namespace shared;

namespace capriven {

int DesiredCodeToPosition(int8_t code) { return code >= 0 ? 100 - code : -(code + 100); }

int8_t DesiredPositionToCode(int position) {
  const int v = position >= 0 ? 100 - position : -(position + 100);
  return static_cast<int8_t>(static_cast<uint8_t>(v));
}

int ClampDesiredPosition(int position) { return std::clamp(position, DESIRED_BAR_MIN, DESIRED_BAR_MAX); }

float DesiredPowerFactor(int8_t code) { return static_cast<float>(code * 0.01); }

std::string DesiredValueText(double power_factor) { return FormatFixed(std::fabs(power_factor), 2); }

std::string DesiredZoneText(bool capacitive) { return capacitive ? "   CAP" : "IND"; }

int DesiredPositionOfValue(float x) {
  const float a = x * 100.0f;
  const float p = a >= 0 ? 100.0f - a : -(100.0f + a);
  return static_cast<int>(TruncToInt32(p));
}

}  // namespace capriven
