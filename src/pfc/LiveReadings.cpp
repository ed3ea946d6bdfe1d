#include "pfc/LiveReadings.h"

#include <cmath>
#include <cstdio>

#include "ByteOrder.h"
#include "ReadingFormats.h"
#include "pfc/DesiredPowerFactor.h"

using namespace shared;

namespace capriven {

namespace {

constexpr unsigned THD_NOT_SUPPLIED = 255;
constexpr int8_t FAN_CODE = -1;  // 255 on the last step: the fan output

// Priority order of the alarm line: memory faults first, then the measurement alarms.
constexpr AlarmBit CONTROLLER_ALARMS[] = {
    {33, 3, 90},  {33, 0, 91},  {33, 1, 92},  {33, 2, 93},  {32, 0, 94},   {32, 1, 95},   {32, 2, 96},
    {32, 3, 97},  {32, 4, 98},  {32, 5, 99},  {32, 6, 100}, {32, 7, 101},  {238, 0, 116}, {238, 1, 137},
};


// The reactive power still needed: two decimals while its whole part is a single digit,
// then the power format's one decimal below 100 and none from 100 up.
std::string FormatNeed(double value) {
  const int64_t whole = TruncToInt64(value);
  if (whole > -10 && whole < 10) return FormatFixed(value, 2);
  return FormatFixed(value, value < 100 ? 1 : 0);
}

// "%d:%02d" of hours and minutes, in unsigned arithmetic.
std::string FormatOnTime(uint32_t seconds) {
  const uint32_t minutes = seconds / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u:%02u", minutes / 60, minutes % 60);
  return buf;
}

constexpr size_t PF[3] = {5, 296, 298};
constexpr size_t QUADRANT[3] = {17, 276, 277};
constexpr size_t VOLTAGE[3] = {7, 256, 258};
constexpr size_t CURRENT[3] = {9, 260, 264};
constexpr size_t REACTIVE[3] = {13, 268, 272};
constexpr size_t ACTIVE[3] = {196, 286, 290};
constexpr size_t APPARENT[3] = {234, 302, 306};
constexpr size_t NEED[3] = {21, 278, 282};
constexpr size_t THD_I[3] = {200, 294, 295};
constexpr size_t THD_V[3] = {233, 300, 301};

}  // namespace

std::optional<ControllerReadings> DecodeControllerReadings(const uint8_t* rx, size_t rx_count,
                                                           ControllerLiveState& kept, bool cos_phi_send_pending,
                                                           const UiTextLookup& ui_text) {
  if (rx == nullptr || rx_count < CONTROLLER_LIVE_COUNT) return std::nullopt;
  ControllerReadings out;

  // 1. Status flags; bit 0 is the temperature unit.
  kept.device_status_bits = rx[201];
  const bool fahrenheit = (rx[201] & 1U) != 0;

  // 2, 3. Power factors, their zones and the mean.
  double pf_sum = 0;
  for (int p = 0; p < 3; ++p) {
    const double pf = std::fabs(Milli(FieldI16(rx, PF[p])));
    kept.phase_power_factor[p] = static_cast<float>(pf);
    pf_sum += pf;
    out.power_factor.phase[p] = FormatFixed(pf, 2);
    out.power_factor_zone.phase[p] = InductiveQuadrant(rx[QUADRANT[p]]) ? "I" : " C";
  }
  const double pf_mean = pf_sum * (1.0 / 3.0);
  kept.mean_power_factor = static_cast<float>(pf_mean);
  out.power_factor.total = FormatFixed(pf_mean, 2);
  out.power_factor_zone.total = InductiveQuadrant(rx[17]) ? "IND" : "   CAP";

  // 4. Voltages in whole volts; the mean truncates.
  uint32_t v_sum = 0;
  for (int p = 0; p < 3; ++p) {
    kept.phase_voltage[p] = FieldU16(rx, VOLTAGE[p]);
    v_sum += kept.phase_voltage[p];
    out.voltage.phase[p] = FormatInt(kept.phase_voltage[p]);
  }
  out.voltage.total = FormatInt(v_sum / 3);

  // 5. Currents; the phase gauges take the raw hundredths as progress.
  const int32_t gauge_max = static_cast<int32_t>(FieldU16(rx, 19)) * 100;
  double i_sum = 0;
  for (int p = 0; p < 3; ++p) {
    const int32_t raw = FieldI32(rx, CURRENT[p]);
    const double i = Centi(raw);
    kept.phase_current[p] = static_cast<float>(i);
    i_sum += i;
    out.current.phase[p] = FormatCurrent(i);
    out.current_gauge[p] = {gauge_max, raw};
  }
  const double i_mean = i_sum * (1.0 / 3.0);
  out.current.total = FormatCurrent(i_mean);
  out.current_gauge_mean = {gauge_max, TruncToInt32(i_mean * 100.0)};

  // 6-8. Reactive, active and apparent powers.
  double q_sum = 0;
  double w_sum = 0;
  for (int p = 0; p < 3; ++p) {
    const double q = Milli(FieldI32(rx, REACTIVE[p]));
    const double w = Milli(FieldI32(rx, ACTIVE[p]));
    q_sum += q;
    w_sum += w;
    out.reactive_power.phase[p] = FormatPower(q);
    out.active_power.phase[p] = FormatPower(w);
    out.apparent_power.phase[p] = FormatPower(Milli(FieldI32(rx, APPARENT[p])));
  }
  out.reactive_power.total = FormatPower(q_sum);
  out.active_power.total = FormatPower(w_sum);
  out.apparent_power.total = FormatPower(std::sqrt(w_sum * w_sum + q_sum * q_sum));

  // 9. Reactive power still needed.
  double need_sum = 0;
  for (int p = 0; p < 3; ++p) {
    const double need = Milli(FieldI32(rx, NEED[p]));
    kept.reactive_need[p] = static_cast<float>(need);
    need_sum += need;
    out.reactive_need.phase[p] = FormatNeed(need);
  }
  out.reactive_need.total = FormatNeed(need_sum);

  // 11, 12. Mode and quadrant.
  kept.device_in_auto_mode = rx[29] != 0 ? 1 : 0;
  out.auto_mode = kept.device_in_auto_mode != 0;
  kept.quadrant = rx[17];

  // 13. Frequency.
  out.frequency = FormatFixed(Centi(FieldU16(rx, 239)), 0);

  // 14. Step codes: negative = step absent; 255 on the last step = fan.
  int8_t step_code[STEP_COUNT_MAX];
  for (int k = 0; k < STEP_COUNT_MAX; ++k) step_code[k] = static_cast<int8_t>(rx[178 + k]);

  // 15. The controller's desired power factor, unless the operator's choice waits.
  if (!cos_phi_send_pending) {
    const auto code = static_cast<int8_t>(rx[18]);
    kept.desired_power_factor = DesiredPowerFactor(code);
    out.desired = DesiredShown{DesiredValueText(kept.desired_power_factor),
                               DesiredZoneText(kept.desired_power_factor < 0), DesiredCodeToPosition(code), code};
  }

  // 16-18, 20. Steps: lamps, fields and titles. A count above 12 shows all twelve.
  kept.step_count = rx[190];
  const int shown = kept.step_count;
  const uint16_t on_mask = FieldU16(rx, 25);
  const std::string step_word = ui_text ? ui_text(live_texts::STEP) : std::string("Step");
  for (int k = 1; k <= STEP_COUNT_MAX; ++k) {
    StepRow& row = out.steps[k - 1];
    if (k > shown) continue;  // no lamp, empty texts
    row.lamp = (on_mask >> (k - 1)) & 1U ? StepLamp::On : StepLamp::Off;
    const int8_t code = step_code[k - 1];
    if (code < 0) {
      row.power = row.insertions = row.on_time = "-";
    } else {
      const size_t q = 34 + 4 * static_cast<size_t>(k - 1);
      const size_t lo = 94 + 2 * static_cast<size_t>(k - 1);
      const size_t hi = 203 + 2 * static_cast<size_t>(k - 1);
      const size_t on = 118 + 4 * static_cast<size_t>(k - 1);
      row.power = FormatFixed(Milli(FieldI32(rx, q)), 2);
      row.insertions = FormatInt(uint32_t{FieldU16(rx, hi)} * 65536U + FieldU16(rx, lo));
      row.on_time = FormatOnTime(GetU32BE(rx + on));
    }
    if (k == shown && code == FAN_CODE) {
      row.title = "FAN";
    } else {
      static constexpr const char* PHASE_SUFFIX[] = {"", " R", " S", " T"};
      const uint8_t phase = rx[310 + (k - 1)];
      row.title = step_word + " " + std::to_string(k) + (phase <= 3 ? PHASE_SUFFIX[phase] : "");
    }
  }

  // 19. Temperature in the unit of byte 201, then this reply's bar unit.
  const uint16_t temperature = FieldU16(rx, 170);
  out.temperature_title_text = fahrenheit ? live_texts::TEMPERATURE_FAHRENHEIT : live_texts::TEMPERATURE_CELSIUS;
  out.temperature_minimum = fahrenheit ? 34 : 0;
  out.temperature_maximum = fahrenheit ? 140 : 60;
  out.temperature = FormatInt(temperature);
  out.temperature_progress = temperature;
  out.reactive_bar_unit = static_cast<float>(Milli(FieldI32(rx, 166)));

  // 21. Phasor angles.
  UpdatePhasorAngles(rx, 324, kept.phasor_angle);

  // 23. Alarm line: the first listed bit, else no text; the markers follow the bytes.
  out.alarm_text_index = FirstAlarmText(rx, rx_count, CONTROLLER_ALARMS, std::size(CONTROLLER_ALARMS));
  out.alarm_visible = rx[32] != 0 || rx[33] != 0 || rx[238] != 0;

  // 24. THD, single bytes.
  for (int p = 0; p < 3; ++p) {
    out.thd_current.phase[p] = FormatThd(rx[THD_I[p]], THD_NOT_SUPPLIED);
    out.thd_voltage.phase[p] = FormatThd(rx[THD_V[p]], THD_NOT_SUPPLIED);
  }
  out.thd_current.total = FormatThd(rx[323], THD_NOT_SUPPLIED);
  out.thd_voltage.total = FormatThd(rx[322], THD_NOT_SUPPLIED);

  // 25. Waiting for the capacitors' reconnection time.
  out.reconnection_visible = rx[202] != 0;
  return out;
}

}  // namespace capriven
