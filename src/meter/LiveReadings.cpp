#include "meter/LiveReadings.h"

#include <cmath>

#include "ByteOrder.h"
#include "ReadingFormats.h"
#include "StatusFields.h"

using namespace shared;

namespace {

constexpr unsigned THD_NOT_SUPPLIED = 65535;
constexpr double ENERGY_LEFT_LIMIT = 9999999;

// Priority order of the alarm line: device faults first, then the measurement alarms.
constexpr AlarmBit METER_ALARMS[] = {
    {94, 3, 90}, {94, 0, 91}, {94, 1, 92}, {94, 2, 93}, {92, 0, 94},  {92, 1, 95},
    {92, 2, 96}, {92, 3, 100}, {92, 4, 101}, {92, 5, 137}, {92, 6, 116},
};


double Total(const double v[3], int phases) { return phases == 1 ? v[0] : v[0] + v[1] + v[2]; }
double Mean(const double v[3], int phases) { return phases == 1 ? v[0] : (v[0] + v[1] + v[2]) * (1.0 / 3.0); }

}  // namespace

std::optional<LiveReadings> DecodeLiveReadings(const uint8_t* rx, size_t rx_count, MeterLiveState& kept,
                                               srecdata& record, const UiTextLookup& ui_text) {
  if (rx == nullptr || rx_count < LIVE_MIN_COUNT) return std::nullopt;
  LiveReadings out;
  record.live_received = true;

  // 1. Single-phase flag, present only in the longer replies.
  kept.single_phase = rx_count >= LIVE_SINGLE_PHASE_COUNT ? rx[199] : 0;
  out.single_phase = kept.single_phase;
  const int n = kept.single_phase ? 1 : 3;
  out.phase_count = n;

  // 2. Status flags share byte 98 with the temperature unit (bit 0).
  const uint8_t unit_flags = rx[98];
  kept.device_status_bits = unit_flags;
  const bool fahrenheit = (unit_flags & 1U) != 0;

  // 3. Power factors and their zones.
  double pf_abs[3] = {kept.phase_power_factor[0], kept.phase_power_factor[1], kept.phase_power_factor[2]};
  for (int p = 0; p < n; ++p) {
    const double pf = std::fabs(Milli(FieldI16(rx, 5 + 2 * p)));
    const bool ind = InductiveQuadrant(rx[47 + p]);
    pf_abs[p] = pf;
    kept.phase_power_factor[p] = static_cast<float>(pf);
    out.power_factor.phase[p] = FormatFixed(pf, 2);
    out.power_factor_zone.phase[p] = ind ? "I" : "C";
    record.power_factor_phase[p] = ind ? pf : -pf;
  }

  // 4. Phase voltages.
  double v[3];
  for (int p = 0; p < n; ++p) {
    v[p] = Milli(FieldI32(rx, 11 + 4 * p));
    kept.phase_voltage[p] = static_cast<float>(v[p]);
    record.voltage_ln_phase[p] = v[p];
    out.voltage_ln.phase[p] = FormatFixed(v[p], 1);
  }
  record.voltage_ln = Mean(v, n);
  out.voltage_ln.total = FormatFixed(record.voltage_ln, 1);

  // 5. Line voltages; the mean takes the three pairs as last decoded.
  for (int p = 0; p < n; ++p) {
    record.voltage_ll_pair[p] = Milli(FieldI32(rx, 181 + 4 * p));
    out.voltage_ll.phase[p] = FormatFixed(record.voltage_ll_pair[p], 1);
  }
  record.voltage_ll = Mean(record.voltage_ll_pair, 3);
  out.voltage_ll.total = FormatFixed(record.voltage_ll, 1);

  // 6. Currents and their gauges (range in hundredths of an ampere).
  const uint32_t full_scale = GetU32BE(rx + 149);
  const int32_t gauge_max = TruncToInt32(static_cast<double>(full_scale) * 100.0);
  double i[3];
  for (int p = 0; p < n; ++p) {
    const int32_t raw = FieldI32(rx, 23 + 4 * p);
    i[p] = Centi(raw);
    kept.phase_current[p] = static_cast<float>(i[p]);
    record.current_phase[p] = i[p];
    out.current.phase[p] = FormatCurrent(i[p]);
    out.current_gauge[p] = {gauge_max, raw};
  }
  record.current = Mean(i, n);
  out.current.total = FormatCurrent(record.current);
  out.current_gauge_mean = {gauge_max, TruncToInt32(record.current * 100.0)};

  // 7. Reactive powers.
  double q[3];
  for (int p = 0; p < n; ++p) {
    q[p] = Milli(FieldI32(rx, 35 + 4 * p));
    record.reactive_power_phase[p] = q[p];
    out.reactive_power.phase[p] = FormatPower(q[p]);
  }
  record.reactive_power = Total(q, n);
  out.reactive_power.total = FormatPower(record.reactive_power);

  // 8. Mean power factor; its zone follows the sign of the total reactive power.
  const double pf_mean = Mean(pf_abs, n);
  kept.mean_power_factor = static_cast<float>(pf_mean);
  record.power_factor = pf_mean;
  out.power_factor.total = FormatFixed(pf_mean, 2);
  out.power_factor_zone.total = record.reactive_power > 0 ? "IND" : "CAP";

  // 9. Active powers.
  double w[3];
  for (int p = 0; p < n; ++p) {
    w[p] = Milli(FieldI32(rx, 50 + 4 * p));
    record.active_power_phase[p] = w[p];
    out.active_power.phase[p] = FormatPower(w[p]);
  }
  record.active_power = Total(w, n);
  out.active_power.total = FormatPower(record.active_power);

  // 10. Apparent powers; the total comes from the total active and reactive powers.
  for (int p = 0; p < n; ++p) {
    record.apparent_power_phase[p] = Milli(FieldI32(rx, 62 + 4 * p));
    out.apparent_power.phase[p] = FormatPower(record.apparent_power_phase[p]);
  }
  record.apparent_power = std::sqrt(record.active_power * record.active_power +
                                    record.reactive_power * record.reactive_power);
  out.apparent_power.total = FormatPower(record.apparent_power);

  // 11. Quadrant of L1 for the dial.
  kept.quadrant = rx[47];

  // 12. Frequency.
  const double hz = Centi(FieldU16(rx, 110));
  record.frequency = static_cast<float>(hz);
  out.frequency = FormatFixed(hz, 0);

  // 13. Temperature in the meter's unit.
  record.temperature = FieldU16(rx, 95);
  out.temperature = FormatInt(record.temperature);
  out.temperature_title_text = fahrenheit ? live_texts::TEMPERATURE_FAHRENHEIT : live_texts::TEMPERATURE_CELSIUS;

  // 14. Phasor angles.
  UpdatePhasorAngles(rx, 112, kept.phasor_angle);

  // 16. Alarm line.
  const int alarm = FirstAlarmText(rx, rx_count, METER_ALARMS, std::size(METER_ALARMS));
  out.alarm_text_index = alarm >= 0 ? alarm : live_texts::NO_ALARM;
  out.alarm_text = ui_text ? ui_text(out.alarm_text_index) : std::string();
  record.alarm_text = out.alarm_text;
  out.alarm_visible = rx[92] != 0 || rx[94] != 0;

  // 17. THD, stored as received.
  for (int p = 0; p < n; ++p) {
    record.thd_i_phase[p] = FieldU16(rx, 74 + 2 * p);
    out.thd_current.phase[p] = FormatThd(record.thd_i_phase[p], THD_NOT_SUPPLIED);
  }
  record.thd_i = FieldU16(rx, 88);
  out.thd_current.total = FormatThd(record.thd_i, THD_NOT_SUPPLIED);
  for (int p = 0; p < n; ++p) {
    record.thd_v_phase[p] = FieldU16(rx, 80 + 2 * p);
    out.thd_voltage.phase[p] = FormatThd(record.thd_v_phase[p], THD_NOT_SUPPLIED);
  }
  record.thd_v = FieldU16(rx, 86);
  out.thd_voltage.total = FormatThd(record.thd_v, THD_NOT_SUPPLIED);

  // 18. Maxima. A voltage maximum is shown as the whole number of volts it stands for,
  // also beyond 65535 V (a meter behind a voltage transformer). The scale is in hundredths,
  // so the whole volts come out of integer arithmetic: a product that is exactly whole
  // (100 x 0.29 V) is not cut one volt short by a binary fraction.
  const uint64_t sv_hundredths = GetU32BE(rx + 177);
  const auto voltage_max = [&](size_t at) {
    return FormatInt(static_cast<int64_t>(uint64_t{FieldU16(rx, at)} * sv_hundredths / 100));
  };
  const double si = GetU32BE(rx + 149) * 0.0002;
  for (int p = 0; p < n; ++p) {
    out.voltage_ln_max[p] = voltage_max(124 + 2 * p);
    if (rx_count >= LIVE_FULL_COUNT) out.voltage_ll_max[p] = voltage_max(200 + 2 * p);
    out.current_max[p] = FormatCurrent(FieldI32(rx, 130 + 4 * p) * si);
    out.thd_voltage_max[p] = FormatThd(FieldU16(rx, 193 + 2 * p), THD_NOT_SUPPLIED);
    out.thd_current_max[p] = FormatThd(FieldU16(rx, 142 + 2 * p), THD_NOT_SUPPLIED);
  }
  unsigned t_max = rx[148];
  if (fahrenheit) t_max = (t_max * 9) / 5 + 32;
  out.temperature_max = FormatInt(t_max);
  out.temperature_unit = fahrenheit ? "°F" : "°C";
  kept.temperature_celsius = fahrenheit ? 0 : 1;

  // 19, 20. Energy counters.
  double kwh[3];
  double kvarh[3];
  for (int p = 0; p < n; ++p) {
    kwh[p] = Milli(FieldI32(rx, 153 + 4 * p));
    kvarh[p] = Milli(FieldI32(rx, 165 + 4 * p));
    record.active_energy_phase[p] = kwh[p];
    record.reactive_energy_phase[p] = kvarh[p];
    out.active_energy.phase[p] = FormatFixed(kwh[p], 3);
    out.reactive_energy.phase[p] = FormatFixed(kvarh[p], 3);
    out.active_energy_left[p] = kwh[p] > ENERGY_LEFT_LIMIT;
    out.reactive_energy_left[p] = kvarh[p] > ENERGY_LEFT_LIMIT;
  }
  record.active_energy = Total(kwh, n);
  record.reactive_energy = Total(kvarh, n);
  out.active_energy.total = FormatFixed(record.active_energy, 3);
  out.reactive_energy.total = FormatFixed(record.reactive_energy, 3);
  return out;
}
