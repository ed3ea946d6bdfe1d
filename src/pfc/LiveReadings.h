#pragma once
// The controller's status reply (command 10): decoded into the texts of the Status page,
// the gauge settings, the step table and lamps, the mode, the desired power factor and
// the values the drawings use. No widget is touched here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "StatusFields.h"

namespace capriven {

constexpr int STEP_COUNT_MAX = 12;

// Values kept between replies; other pages and the drawings read them.
struct ControllerLiveState {
  uint8_t device_status_bits = 0;  // byte 201: bit 0 Fahrenheit, 0x10 acquisition, 0x20 test sequence
  uint8_t device_in_auto_mode = 0;
  uint8_t quadrant = 1;            // L1's quadrant byte
  uint8_t step_count = 0;
  uint16_t phase_voltage[3] = {};  // whole volts
  float phase_current[3] = {};     // A
  float phase_power_factor[3] = {};  // absolute values
  float mean_power_factor = 0;
  float phasor_angle[6] = {};      // degrees: voltage L1..L3, current L1..L3
  float desired_power_factor = 0;  // positive inductive, negative capacitive
  float reactive_need[3] = {};     // kvar still to be compensated
  float reactive_bar_unit = 0;     // kvar per bar; see ControllerReadings::reactive_bar_unit
};

// Text indices of the interface text table used by the decoder.
namespace live_texts {
constexpr int TEMPERATURE_CELSIUS = 27;
constexpr int TEMPERATURE_FAHRENHEIT = 28;
constexpr int STEP = 88;
}  // namespace live_texts

enum class StepLamp : uint8_t { None, Off, On };

struct StepRow {
  std::string title;  // "Step 3 R", "FAN", or empty beyond the step count
  std::string power;
  std::string insertions;
  std::string on_time;
  StepLamp lamp = StepLamp::None;
};

// What the status reply says about the desired power factor; absent while the
// operator's own choice waits to be sent.
struct DesiredShown {
  std::string value;  // "%.2f" of the magnitude
  std::string zone;   // "IND" or "   CAP"
  int bar_position = 0;  // the code's position, not yet held within the bar's range
  int8_t code = 0;       // the controller's code (status byte 18)
};

struct ControllerReadings {
  shared::PhaseTexts power_factor;       // total = mean
  shared::PhaseTexts power_factor_zone;  // "I"/" C"; total "IND"/"   CAP" by L1's quadrant byte
  shared::PhaseTexts voltage;            // total = integer mean
  shared::PhaseTexts current;            // total = mean
  shared::GaugeSetting current_gauge[3];
  shared::GaugeSetting current_gauge_mean;
  shared::PhaseTexts reactive_power;  // total = sum
  shared::PhaseTexts active_power;    // total = sum
  shared::PhaseTexts apparent_power;  // total from the summed active and reactive powers
  shared::PhaseTexts reactive_need;   // total = sum
  bool auto_mode = false;
  std::string frequency;
  std::optional<DesiredShown> desired;
  StepRow steps[STEP_COUNT_MAX];
  int temperature_title_text = live_texts::TEMPERATURE_CELSIUS;
  int temperature_minimum = 0;
  int temperature_maximum = 60;
  int32_t temperature_progress = 0;
  std::string temperature;
  // The bar unit this reply reports. The reactive bar of this reply is drawn with the
  // unit the previous reply left, so the caller stores this one after drawing.
  float reactive_bar_unit = 0;
  int alarm_text_index = -1;  // -1: no listed alarm bit, the alarm text is emptied
  bool alarm_visible = false;
  shared::PhaseTexts thd_current;
  shared::PhaseTexts thd_voltage;
  bool reconnection_visible = false;
};

// A status reply frame: 3 header bytes, payload, 2 checksum bytes; the last field read
// (the phasor angles) ends at byte 335.
constexpr size_t CONTROLLER_LIVE_COUNT = 338;

using UiTextLookup = std::function<std::string(int index)>;

// Decodes one status reply. A reply shorter than CONTROLLER_LIVE_COUNT is not decoded:
// nothing changes and the result is empty. Otherwise `kept` is updated (all but
// reactive_bar_unit) and the texts are returned. While `cos_phi_send_pending` the desired
// power factor is left alone. `ui_text` gives the step titles' word.
std::optional<ControllerReadings> DecodeControllerReadings(const uint8_t* rx_buffer, size_t rx_count,
                                                           ControllerLiveState& kept, bool cos_phi_send_pending,
                                                           const UiTextLookup& ui_text);

}  // namespace capriven
