/*
 * Simulates the controller's status reply and its mode and desired-power-factor writes. LoadAt
 * derives a drifting three-phase load from simulated time. OnMask picks the inserted steps from
 * the walk, the frozen manual mask or a greedy automatic fill, and temperature sets the fan bit.
 * Compensation subtracts those steps' kvar per phase, and Payload writes the results at fixed
 * frame positions.
 */
#include "SimControllerLive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

using namespace shared;

namespace {
constexpr size_t REPLY_PAYLOAD = 333;  // frame bytes 3..335
constexpr int MAX_STEPS = 12;
// Nominal step powers (kvar, all three phases together); steps 1 to 3 are single-phase
// steps on L1, L2 and L3.
constexpr double STEP_KVAR[MAX_STEPS] = {2.5, 2.5, 2.5, 5, 5, 10, 10, 12.5, 12.5, 15, 20, 25};
// 0 marks a three-phase step; 1..3 name the one phase (L1..L3) the step sits on, as StepPhaseKvar
// and byte 310+k report.
constexpr uint8_t STEP_PHASE[MAX_STEPS] = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint16_t FULL_SCALE_A = 250;

// Q/P ratio for a power factor: 0.8 gives 0.75 and 1.0 gives 0; the clamp keeps acos defined for
// codes past 100.
double Tan(double pf) { return std::tan(std::acos(std::clamp(pf, -1.0, 1.0))); }

struct Load {
  double v[3], i[3], p[3], q[3];  // before compensation
  double celsius;
};

// Per-phase kW and kvar at time t: 230 V, 120 A and pf 0.8 give p = 22.08 and q = 16.56.
Load LoadAt(double t, double a) {
  Load l{};
  for (int k = 0; k < 3; ++k) {
    l.v[k] = 230.0 + 1.5 * Wave(t, 47, 2.1 * k + a);
    l.i[k] = 120.0 + 6.0 * k + 30.0 * Wave(t, 29, 1.3 * k + a);
    const double pf = 0.80 + 0.04 * Wave(t, 97, k + 0.5 * a);
    l.p[k] = l.v[k] * l.i[k] * pf / 1000.0;
    l.q[k] = l.p[k] * Tan(pf);
  }
  l.celsius = 36.0 + 2.0 * Wave(t, 300, a);
  return l;
}

// Compensation per phase by the inserted steps (the fan step compensates nothing).
void Compensation(uint16_t mask, int steps, double out[3]) {
  out[0] = out[1] = out[2] = 0;
  // Stopping before steps - 1 leaves out the fan, the last fitted step.
  for (int k = 0; k < steps - 1 && k < MAX_STEPS; ++k) {
    if (!((mask >> k) & 1U)) continue;
    for (int p = 0; p < 3; ++p) out[p] += SimControllerLive::StepPhaseKvar(k + 1, p);
  }
}
}  // namespace

double SimControllerLive::StepPhaseKvar(int step, int phase) {
  // Step 6 (10 kvar, three-phase) gives 3.33 on every phase; step 2 gives 2.5 on phase 1 only;
  // out-of-range indexes give 0.
  if (step < 1 || step > MAX_STEPS || phase < 0 || phase > 2) return 0;
  const int k = step - 1;
  if (STEP_PHASE[k] >= 1 && STEP_PHASE[k] <= 3) return STEP_PHASE[k] - 1 == phase ? STEP_KVAR[k] : 0;
  return STEP_KVAR[k] / 3;
}

SimControllerLive::SimControllerLive() {
  for (int k = 0; k < MAX_STEPS; ++k) {
    // Counters start near a boundary: step 1's insertions grow by one per 30 s, pass 65535 after
    // 180 s and carry into the high word; its ON time passes 3600 s after 10 s inserted.
    insertion_base_[k] = 65530U + 1000U * static_cast<uint32_t>(k);
    on_time_base_[k] = 3590U + 3600U * static_cast<uint32_t>(k);
  }
}

double SimControllerLive::Now() const { return clock_.Now(); }

uint16_t SimControllerLive::OnMask(double t) const {
  const int steps = std::clamp(step_count_, 0, MAX_STEPS);
  if (steps == 0) return 0;
  uint16_t mask = 0;
  // A running walk wins over both modes.
  if (Walking(t)) {
    mask = walk_mask_;
  } else if (!auto_mode_) {
    mask = manual_mask_;
  } else {
    // Largest steps first, as much as the load asks for at the desired power factor.
    const Load l = LoadAt(t, 1);
    const double want_pf = std::abs(desired_code_) / 100.0;
    double p = 0, q = 0;
    for (int k = 0; k < 3; ++k) {
      p += l.p[k];
      q += l.q[k];
    }
    // Kvar still to compensate: p = 60, q = 45 and code 95 give 45 - 60 · 0.329 ≈ 25.3; a negative
    // code makes the allowance negative.
    double missing = q - p * Tan(want_pf) * (desired_code_ < 0 ? -1 : 1);
    // Largest non-fan step first: with 8 steps and 25.3 missing, bits 6, 5 and 4 (10, 10 and 5
    // kvar) go in, giving mask 0x70.
    for (int k = steps - 2; k >= 0; --k) {
      if (STEP_KVAR[k] <= missing) {
        mask |= static_cast<uint16_t>(1U << k);
        missing -= STEP_KVAR[k];
      }
    }
  }
  // The fan, on the last step, runs while the cabinet is warm.
  const uint16_t fan = static_cast<uint16_t>(1U << (steps - 1));
  // The fan bit always follows temperature, whichever mask came before.
  mask &= static_cast<uint16_t>(~fan);
  if (LoadAt(t, 1).celsius >= 36.0) mask |= fan;
  return mask;
}

std::optional<std::vector<uint8_t>> SimControllerLive::Answer(uint8_t address, const std::vector<uint8_t>& request) {
  if (request.size() >= 2 && request[0] == 10 && request[1] == 2) return Payload(address, Now());
  if (auto reply = AnswerSteps(request)) return reply;
  if (request.size() >= 4 && request[0] == 30 && request[1] == 0) {
    if (request[2] == 0) {
      const bool to_auto = request[3] != 0;
      // Leaving automatic mode freezes the steps that are in at that moment as the manual mask.
      if (auto_mode_ && !to_auto) manual_mask_ = OnMask(Now());
      auto_mode_ = to_auto;
    } else if (request[2] == 1) {
      // Read as signed: 0xA1 gives -95.
      desired_code_ = static_cast<int8_t>(request[3]);
    } else {
      return std::nullopt;
    }
    return std::vector<uint8_t>{30, 1, request[2], 0};
  }
  return std::nullopt;
}

bool SimControllerLive::SetOption(const std::string& key, const std::string& value) {
  char* end = nullptr;
  if (key == "mode") {
    if (value != "auto" && value != "man") return false;
    if (auto_mode_ && value == "man") manual_mask_ = OnMask(Now());
    auto_mode_ = value == "auto";
    return true;
  }
  if (key == "desired") {
    const long v = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || v < -127 || v > 127) return false;
    desired_code_ = static_cast<int8_t>(v);
    return true;
  }
  if (key == "bar_unit") {
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    bar_unit_kvar_ = v;
    return true;
  }
  if (key == "steps") {
    const long v = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || v < 0 || v > MAX_STEPS) return false;
    step_count_ = static_cast<int>(v);
    // A new count drops the manual mask, whose bits may name steps that are no longer fitted.
    manual_mask_ = 0;
    return true;
  }
  if (key == "alarm") return ParseBit(value, alarm_bit_);
  if (key == "device_alarm") return ParseBit(value, device_alarm_bit_);
  if (key == "alarm_c") return ParseBit(value, alarm_c_bit_);
  if (key == "fahrenheit") return ParseFlag(value, fahrenheit_);
  if (key == "acquisition") return ParseFlag(value, acquisition_);
  if (key == "sequence") return ParseFlag(value, sequence_);
  if (key == "reconnection") return ParseFlag(value, reconnection_);
  if (key == "time") return clock_.Set(value);
  // Unknown keys fall through to the steps commands' options.
  return SetStepsOption(key, value);
}

std::vector<uint8_t> SimControllerLive::Payload(uint8_t address, double t) const {
  std::vector<uint8_t> payload(REPLY_PAYLOAD, 0);
  PayloadWriter w{payload};
  w.U8(3, 10);  // command echo
  w.U8(4, 3);   // operation + 1
  const double a = address;
  const Load l = LoadAt(t, 1);
  const int steps = std::clamp(step_count_, 0, MAX_STEPS);
  const uint16_t mask = OnMask(t);
  double comp[3];
  Compensation(mask, steps, comp);
  // Signed like the code: -95 gives about -0.329.
  const double want_tan = Tan(std::abs(desired_code_) / 100.0) * (desired_code_ < 0 ? -1 : 1);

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
  for (int k = 0; k < 3; ++k) {
    const double q = l.q[k] - comp[k];
    const double s = std::hypot(l.p[k], q);
    const double pf = s > 0 ? l.p[k] / s : 1.0;
    w.U16(PF[k], Scaled(pf, 1000));
    w.U8(QUADRANT[k], q >= 0 ? 1 : 4);
    // 0.3 V per address unit sets controllers apart: address 10 reads 3 V higher.
    w.U16(VOLTAGE[k], std::lround(l.v[k] + 0.3 * a));
    // kVA · 1000 / V gives amperes: 25 kVA at 230 V is about 108.7 A.
    w.U32(CURRENT[k], Scaled(s * 1000.0 / l.v[k], 100));
    w.U32(REACTIVE[k], Scaled(q, 1000));
    w.U32(ACTIVE[k], Scaled(l.p[k], 1000));
    w.U32(APPARENT[k], Scaled(s, 1000));
    // Positive: more compensation than the desired power factor asks for (steps out).
    w.U32(NEED[k], Scaled(l.p[k] * want_tan - q, 1000));
    w.U8(THD_I[k], 11 + k);
    w.U8(THD_V[k], 2 + (k & 1));
  }
  w.U8(322, 3);
  w.U8(323, 12);
  w.U8(18, static_cast<uint8_t>(desired_code_));
  w.U16(19, FULL_SCALE_A);
  w.U16(25, mask);
  w.U8(29, auto_mode_ ? 1 : 0);
  // A chosen bit 3 gives 0x08; -1 leaves the byte 0.
  if (alarm_bit_ >= 0) w.U8(32, 1U << alarm_bit_);
  if (device_alarm_bit_ >= 0) w.U8(33, 1U << device_alarm_bit_);
  if (alarm_c_bit_ >= 0) w.U8(238, 1U << alarm_c_bit_);

  // Steps: measured power, counters that grow with time, codes and phases.
  for (int k = 0; k < MAX_STEPS; ++k) {
    const bool fitted = k < steps;
    const bool fan = fitted && k == steps - 1;
    const double v_ratio = l.v[0] / 230.0;
    // Capacitor power follows V²: at 232.3 V a 2.5 kvar step reads 2.55; the fan and unfitted
    // steps read 0.
    w.U32(34 + 4 * k, fitted && !fan ? Scaled(STEP_KVAR[k] * v_ratio * v_ratio, 1000) : 0);
    const uint32_t insertions = fitted ? insertion_base_[k] + static_cast<uint32_t>(t / 30) : 0;
    // Low word at 94+2k, high word at 203+2k.
    w.U16(94 + 2 * k, insertions & 0xFFFF);
    w.U16(203 + 2 * k, insertions >> 16);
    // ON time grows with the elapsed seconds only while the step's bit is set in the current mask.
    const uint32_t on_seconds = fitted ? on_time_base_[k] + static_cast<uint32_t>(((mask >> k) & 1U) ? t : 0) : 0;
    w.U32(118 + 4 * k, on_seconds);
    w.U8(178 + k, fan ? 255 : fitted ? 1 : 0);
    w.U8(310 + k, STEP_PHASE[k]);
  }
  w.U32(166, Scaled(bar_unit_kvar_, 1000));
  // 36 °C shown in Fahrenheit is 96.8, written as 97.
  w.U16(170, std::lround(fahrenheit_ ? l.celsius * 9 / 5 + 32 : l.celsius));
  w.U8(190, static_cast<unsigned>(steps));
  // 0x01 for Fahrenheit, 0x10 while acquiring, 0x20 for the sequence option or a running walk.
  w.U8(201, (fahrenheit_ ? 0x01 : 0) | (Acquiring(t) ? 0x10 : 0) | (sequence_ || Walking(t) ? 0x20 : 0));
  w.U8(202, reconnection_ ? 1 : 0);
  w.U16(239, Scaled(50.0 + 0.03 * Wave(t, 13, a), 100));

  // Phasor angles: the voltages 120 degrees apart, each current lagging its voltage.
  for (int k = 0; k < 3; ++k) {
    const double q = l.q[k] - comp[k];
    double lag = std::atan2(q, l.p[k]) * 180.0 / std::numbers::pi;
    w.U16(324 + 2 * k, 120 * k);
    // Adding 360 keeps the angle positive: phase 1 with a lag of -10 degrees gives fmod(470, 360)
    // = 110.
    w.U16(330 + 2 * k, std::lround(std::fmod(120.0 * k + lag + 360.0, 360.0)));
  }
  return payload;
}
