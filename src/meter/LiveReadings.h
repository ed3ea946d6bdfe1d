#pragma once
// The meter's live-readings reply (command 10): decoded into the texts of the Status
// page and of the maxima on the Record page, the gauge settings, the values the dial and
// the phasor diagram draw, and the recording record. No widget is touched here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "StatusFields.h"
#include "meter/RecordSample.h"

// Values kept between replies; other pages and the drawings read them.
struct MeterLiveState {
  int single_phase = 0;             // non-zero: single-phase meter
  uint8_t device_status_bits = 0;   // meter status flags (byte 98); 0x20 = test sequence running
  uint8_t quadrant = 1;             // L1's quadrant byte
  int temperature_celsius = 1;      // 1 Celsius, 0 Fahrenheit
  float phase_voltage[3] = {};      // V, L1-N .. L3-N
  float phase_current[3] = {};      // A
  float phase_power_factor[3] = {}; // absolute values
  float mean_power_factor = 0;
  float phasor_angle[6] = {};       // degrees: voltage L1..L3, current L1..L3
};

// Text indices of the interface text table used by the decoder.
namespace live_texts {
constexpr int TEMPERATURE_CELSIUS = 27;
constexpr int TEMPERATURE_FAHRENHEIT = 28;
constexpr int NO_ALARM = 39;
}  // namespace live_texts

struct LiveReadings {
  int single_phase = 0;
  int phase_count = 3;  // phases whose fields this reply writes (1 in single-phase mode)

  // Status page.
  shared::PhaseTexts power_factor;       // total = mean
  shared::PhaseTexts power_factor_zone;  // "I"/"C"; total "IND"/"CAP"
  shared::PhaseTexts voltage_ln;         // total = mean
  shared::PhaseTexts voltage_ll;         // L1-L2, L2-L3, L3-L1; total = mean
  shared::PhaseTexts current;            // total = mean
  shared::GaugeSetting current_gauge[3];
  shared::GaugeSetting current_gauge_mean;
  shared::PhaseTexts reactive_power;
  shared::PhaseTexts active_power;
  shared::PhaseTexts apparent_power;
  std::string frequency;
  std::string temperature;
  int temperature_title_text = live_texts::TEMPERATURE_CELSIUS;
  shared::PhaseTexts thd_current;
  shared::PhaseTexts thd_voltage;
  shared::PhaseTexts active_energy;
  shared::PhaseTexts reactive_energy;
  // Per-phase energy labels are left-justified above 9999999, centred otherwise.
  bool active_energy_left[3] = {};
  bool reactive_energy_left[3] = {};
  int alarm_text_index = live_texts::NO_ALARM;
  std::string alarm_text;
  bool alarm_visible = false;

  // Record page (maxima). Absent optional fields of an older meter's shorter reply
  // leave their labels alone.
  std::string voltage_ln_max[3];
  std::optional<std::string> voltage_ll_max[3];  // L1-L2, L2-L3, L3-L1
  std::string current_max[3];
  std::string thd_voltage_max[3];
  std::string thd_current_max[3];
  std::string temperature_max;
  std::string temperature_unit;  // "°C" or "°F"
};

// Length rules (a reply frame: 3 header bytes, payload, 2 checksum bytes; payload byte
// n is frame byte n + 3, and a field is present when it ends before the checksum):
// bytes 5..198 are required, the single-phase flag (199) comes with rx_count >= 202,
// the line-voltage maxima (200..205) with rx_count >= 208.
constexpr size_t LIVE_MIN_COUNT = 201;
constexpr size_t LIVE_SINGLE_PHASE_COUNT = 202;
constexpr size_t LIVE_FULL_COUNT = 208;

using UiTextLookup = std::function<std::string(int index)>;

// Decodes one status reply. A reply shorter than LIVE_MIN_COUNT is not decoded: nothing
// changes and the result is empty. Otherwise `kept` and fields 1 to 25 of `record` are
// updated (in single-phase mode their L2/L3 entries keep their contents) and the texts
// are returned; `ui_text` gives the alarm text for the record.
std::optional<LiveReadings> DecodeLiveReadings(const uint8_t* rx_buffer, size_t rx_count, MeterLiveState& kept,
                                               srecdata& record, const UiTextLookup& ui_text);
