/*
 * Builds the meter's live reading (command 10, operation 2) from the simulated clock. Each value
 * is a smooth function of time and address, so polls at one instant give the same bytes and each
 * address drifts differently. Positions are frame bytes, 3 being the first payload byte. The
 * options set the phase count, the temperature unit, status bits and the clock.
 */
#include "SimMeterLive.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "SimPayload.h"

using namespace shared;

namespace {
constexpr size_t REPLY_PAYLOAD = 203;  // frame bytes 3..205
}  // namespace

SimMeterLive::SimMeterLive() = default;

double SimMeterLive::Now() const { return clock_.Now(); }

std::optional<std::vector<uint8_t>> SimMeterLive::Answer(uint8_t address, const std::vector<uint8_t>& request) {
  // Any other request gives nullopt, so SimMeterModel falls back to its default reply.
  if (request.size() < 2 || request[0] != 10 || request[1] != 2) return std::nullopt;
  return Payload(address, Now());
}

bool SimMeterLive::SetOption(const std::string& key, const std::string& value) {
  if (key == "single_phase") return ParseFlag(value, single_phase_);
  if (key == "fahrenheit") return ParseFlag(value, fahrenheit_);
  if (key == "sequence_running") return ParseFlag(value, sequence_running_);
  if (key == "alarm") return ParseBit(value, alarm_bit_);
  if (key == "device_alarm") return ParseBit(value, device_alarm_bit_);
  if (key == "time") return clock_.Set(value);
  return false;
}

std::vector<uint8_t> SimMeterLive::Payload(uint8_t address, double t) const {
  std::vector<uint8_t> payload(REPLY_PAYLOAD, 0);
  PayloadWriter w{payload};
  w.U8(3, 10);  // command echo
  w.U8(4, 3);   // operation + 1
  const double a = address;  // each address drifts a little differently
  const int phases = single_phase_ ? 1 : 3;

  // The zero start leaves L2 and L3 at zero in single-phase mode.
  double v[3] = {}, i[3] = {}, pf[3] = {}, p[3] = {}, q[3] = {}, s[3] = {};
  for (int k = 0; k < phases; ++k) {
    v[k] = 230.0 + 1.8 * Wave(t, 47, 2.1 * k + a);
    i[k] = 38.0 + 3.0 * k + 6.0 * Wave(t, 61, 1.3 * k + a);
    pf[k] = 0.93 + 0.03 * Wave(t, 83, k + 0.5 * a);
    s[k] = v[k] * i[k] / 1000.0;
    p[k] = s[k] * pf[k];
    // At 230 V, 38 A and pf 0.93: s = 8.74 kVA, p ≈ 8.13 kW, q = s * 0.3676 ≈ 3.21 kvar.
    q[k] = s[k] * std::sin(std::acos(pf[k]));
  }
  for (int k = 0; k < 3; ++k) {
    w.U16(5 + 2 * k, Scaled(pf[k], 1000));
    w.U32(11 + 4 * k, Scaled(v[k], 1000));
    w.U32(23 + 4 * k, Scaled(i[k], 100));
    w.U32(35 + 4 * k, Scaled(q[k], 1000));
    w.U8(47 + k, k < phases ? 1 : 0);  // inductive, consuming
    w.U32(50 + 4 * k, Scaled(p[k], 1000));
    w.U32(62 + 4 * k, Scaled(s[k], 1000));
    w.U16(74 + 2 * k, k < phases ? 9 + k : 0);    // THD of current, %
    w.U16(80 + 2 * k, k < phases ? 2 + (k & 1) : 0);  // THD of voltage, %
  }
  w.U16(86, 2);
  w.U16(88, single_phase_ ? 9 : 10);

  // A negative bit number means no alarm; bit 3 writes 0x08.
  if (alarm_bit_ >= 0) w.U8(92, 1U << alarm_bit_);
  if (device_alarm_bit_ >= 0) w.U8(94, 1U << device_alarm_bit_);

  const double celsius = 36.0 + 2.0 * Wave(t, 600, a);
  // 36 °C shows as 97 in Fahrenheit.
  w.U16(95, std::lround(fahrenheit_ ? celsius * 9 / 5 + 32 : celsius));
  // Status flags: bit 0 the temperature unit, bit 5 a test sequence under way.
  w.U8(98, (fahrenheit_ ? 1 : 0) | (sequence_running_ || walk_running ? 0x20 : 0));
  w.U16(110, Scaled(50.0 + 0.03 * Wave(t, 13, a), 100));

  // Phasor angles: the voltages 120 degrees apart, each current lagging its voltage.
  for (int k = 0; k < 3; ++k) {
    if (k < phases) {
      // pf 0.93 lags by about 21.6 degrees, so L2's current sits at 142.
      const double lag = std::acos(pf[k]) * 180.0 / std::numbers::pi;
      w.U16(112 + 2 * k, 120 * k);
      w.U16(118 + 2 * k, std::lround(std::fmod(120.0 * k + lag, 360.0)));
    } else {
      // 65535 marks a phase that is absent.
      w.U16(112 + 2 * k, 65535);
      w.U16(118 + 2 * k, 65535);
    }
  }

  // Maxima: voltage scale 1.00, full scale 100 A (current scale 0.02 A per unit).
  const uint32_t full_scale = 100;
  w.U32(149, full_scale);
  w.U32(177, 100);
  for (int k = 0; k < 3; ++k) {
    const bool on = k < phases;
    w.U16(124 + 2 * k, on ? 236 + k : 0);
    // Divided by 100 * 0.0002 = 0.02 A per unit: L1's 52.5 A is written as 2625.
    w.U32(130 + 4 * k, on ? Scaled((52.5 + 3.0 * k) / (full_scale * 0.0002), 1) : 0);
    w.U16(142 + 2 * k, on ? 17 + k : 0);
    w.U16(193 + 2 * k, on ? 4 + k : 0);
    w.U16(200 + 2 * k, single_phase_ ? 0 : 409 + k);
  }
  w.U8(148, 41);

  // Energy counters grow with the power drawn since the simulated start.
  for (int k = 0; k < phases; ++k) {
    const double hours = t / 3600.0;
    // The energy counters grow linearly with simulated hours from a base that differs per phase
    // and per address.
    const double kwh = 1520.125 + 310.0 * k + 10.0 * a + 8.8 * (1 + k * 0.07) * hours;
    const double kvarh = 402.5 + 95.0 * k + 3.0 * a + 3.4 * (1 + k * 0.07) * hours;
    w.U32(153 + 4 * k, Scaled(kwh, 1000));
    w.U32(165 + 4 * k, Scaled(kvarh, 1000));
  }

  // Line voltages from the phase voltages 120 degrees apart.
  for (int k = 0; k < 3; ++k) {
    const double va = v[k], vb = v[(k + 1) % 3];
    // The law of cosines for phases 120 degrees apart: 230 V and 230 V give about 398.4 V.
    const double ll = single_phase_ ? 0 : std::sqrt(va * va + vb * vb + va * vb);
    w.U32(181 + 4 * k, Scaled(ll, 1000));
  }
  w.U8(199, single_phase_ ? 1 : 0);
  return payload;
}
