#pragma once
// The desired power factor: the controller's signed code (v >= 0 inductive v/100,
// v < 0 capacitive -v/100) and the position of the track bar that chooses it.
#include <cstdint>
#include <string>

namespace capriven {

constexpr int DESIRED_BAR_MIN = -10;  // 0.90 capacitive
constexpr int DESIRED_BAR_MAX = 15;   // 0.85 inductive

// The bar position of a code, before the bar holds it within its range (code 80 asks
// for 20, code -85 for -15).
int DesiredCodeToPosition(int8_t code);
// The code of a bar position: 100 - p for p >= 0, -(p + 100) for p < 0.
int8_t DesiredPositionToCode(int position);
// A position held within the bar's range.
int ClampDesiredPosition(int position);

// The power factor of a code, positive inductive and negative capacitive.
float DesiredPowerFactor(int8_t code);
// The label pair: "%.2f" of the magnitude, and "IND" or "   CAP".
std::string DesiredValueText(double power_factor);
std::string DesiredZoneText(bool capacitive);

// The position a value read from a parameter file asks for (x negative for
// capacitive): a = x * 100 in single precision, then trunc(100 - a) for a >= 0 and
// trunc(-(100 + a)) for a < 0. Not clamped.
int DesiredPositionOfValue(float x);

}  // namespace capriven
