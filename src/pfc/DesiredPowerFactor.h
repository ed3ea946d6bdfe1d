#pragma once
// The desired power factor: the controller's signed code (v >= 0 inductive v/100,
// v < 0 capacitive -v/100) and the position of the track bar that chooses it.
#include <cstdint>
#include <optional>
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

// The desired power factor as its two labels show it (LAB_cosfides, LAB_cosfideszone).
struct DesiredLabels {
  std::string value;        // "%.2f" of the magnitude
  std::string zone;         // "IND" or "   CAP"
  bool capacitive = false;  // what the file's sign says
};
// The labels of a code.
DesiredLabels DesiredLabelsOf(int8_t code);
// The desired power factor the program knows, for what the user saves or prints: what the
// labels show (`shown`); once ClearDeviceData has blanked them, the last code the program
// knew (`last_known`: a status reply, the user's move of the bar, a file load); nothing when
// it never knew one.
std::optional<DesiredLabels> KnownDesired(const DesiredLabels& shown, std::optional<int8_t> last_known);
// A parameter file's "CosfiDes" value: the value, with a minus sign when capacitive ("-0.95").
std::string DesiredFileText(const DesiredLabels& desired);
// The printed sheet's value: the value, then a blank and the zone ("0.95 IND", "0.95    CAP").
std::string DesiredSheetText(const DesiredLabels& desired);

// The position a value read from a parameter file asks for (x negative for
// capacitive): a = x * 100 in single precision, then trunc(100 - a) for a >= 0 and
// trunc(-(100 + a)) for a < 0. Not clamped.
int DesiredPositionOfValue(float x);

}  // namespace capriven
