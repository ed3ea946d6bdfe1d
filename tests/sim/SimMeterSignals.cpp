/*
 * Builds the simulated meter's signal replies as payloads. Waveform and harmonic replies share a
 * header of scale fields, followed by big-endian 16-bit samples or amplitudes computed from fixed
 * per-phase RMS values and harmonic shares. The calibration reply is a fixed image. The Put
 * helpers take frame positions, subtract the three frame bytes ahead of the payload and grow the
 * payload as needed. Answer picks the builder from the command byte of a read request and cuts the
 * reply to MAX_PAYLOAD. SetOption changes the counts and the channel mode, which the builders read
 * on each call.
 */
#include "SimMeterSignals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ByteOrder.h"
#include "Frames.h"

using namespace shared;

namespace {
constexpr double PI = 3.14159265358979323846;
// Waveform replies span two mains periods.
constexpr double PERIODS_PER_TRACE = 2.0;
// Used inside each harmonic's argument as k times (theta - lag), so order k is shifted by k times
// this angle.
constexpr double CURRENT_LAG_DEG = 25.0;
// Frame byte of the first value (payload byte 29); the payload starts at frame byte 3.
constexpr size_t FRAME_OFFSET = 3;
// The header payload is built exactly this long minus FRAME_OFFSET, 29 bytes, so the values append
// directly after it.
constexpr size_t VALUES_FRAME_POS = 32;
constexpr size_t HARMONIC_CURRENT_FRAME_POS = 160;

// Each Put pads the payload with zeros when the field lies past its end, so builders may write
// fields in any order.
void Put16(std::vector<uint8_t>& p, size_t frame_pos, uint16_t v) {
  const size_t at = frame_pos - FRAME_OFFSET;
  if (p.size() < at + 2) p.resize(at + 2, 0);
  PutU16BE(&p[at], v);
}

void Put32(std::vector<uint8_t>& p, size_t frame_pos, uint32_t v) {
  const size_t at = frame_pos - FRAME_OFFSET;
  if (p.size() < at + 4) p.resize(at + 4, 0);
  PutU32BE(&p[at], v);
}

void Put8(std::vector<uint8_t>& p, size_t frame_pos, uint8_t v) {
  const size_t at = frame_pos - FRAME_OFFSET;
  if (p.size() < at + 1) p.resize(at + 1, 0);
  p[at] = v;
}

// Divides by the scale factor, rounds, and clamps to the 16-bit range instead of wrapping. For
// example, a 325.8 V peak with factor 0.02 gives 16290, and anything beyond 32767 steps saturates.
uint16_t ToRaw(double value, double factor, bool is_signed) {
  const long raw = std::lround(value / factor);
  if (is_signed) return static_cast<uint16_t>(static_cast<int16_t>(std::clamp<long>(raw, -32768, 32767)));
  return static_cast<uint16_t>(std::clamp<long>(raw, 0, 65535));
}

// The header shared by both signal replies, up to the channel byte.
std::vector<uint8_t> SignalHeader(uint8_t command, uint8_t count, int16_t v_offset, int16_t i_offset, uint32_t rv,
                                  uint32_t ri, uint32_t d, uint32_t g, uint8_t channel) {
  std::vector<uint8_t> p(VALUES_FRAME_POS - FRAME_OFFSET, 0);
  p[0] = command;
  p[1] = 3;  // operation 2 + 1
  p[2] = 0;
  p[3] = count;
  Put16(p, 7, static_cast<uint16_t>(v_offset));
  Put16(p, 9, static_cast<uint16_t>(i_offset));
  Put32(p, 11, rv);
  Put32(p, 15, ri);
  Put32(p, 19, d);
  Put32(p, 23, g);
  Put8(p, 27, channel);
  return p;
}
}  // namespace

// Phases out of range are clamped: phase 5 reads as phase 2, and -1 as phase 0.
double SimMeterSignals::VoltageRms(int phase) {
  static const double rms[3] = {230.4, 229.8, 231.1};
  return rms[std::clamp(phase, 0, 2)];
}

double SimMeterSignals::CurrentRms(int phase) {
  static const double rms[3] = {5.0, 4.6, 5.4};
  return rms[std::clamp(phase, 0, 2)];
}

// Unlisted orders fall back to 0.05/k for odd k (order 15 gives about 0.0033) and to a small
// constant for even k.
double SimMeterSignals::VoltageHarmonicShare(int order) {
  switch (order) {
    case 1: return 1.0;
    case 3: return 0.025;
    case 5: return 0.04;
    case 7: return 0.02;
    case 9: return 0.008;
    case 11: return 0.015;
    case 13: return 0.01;
    default: return order % 2 ? 0.05 / order : 0.001;
  }
}

// Unlisted odd orders get 0.3/k, so order 15 gives 0.02; even orders get a small constant.
double SimMeterSignals::CurrentHarmonicShare(int order) {
  switch (order) {
    case 1: return 1.0;
    case 3: return 0.18;
    case 5: return 0.12;
    case 7: return 0.07;
    case 9: return 0.03;
    case 11: return 0.04;
    case 13: return 0.03;
    default: return order % 2 ? 0.3 / order : 0.005;
  }
}

// Writes n voltage samples and then n current samples, the n samples spanning two mains periods.
// With 128 samples, voltages take frame bytes 32..287 and currents 288..543.
std::vector<uint8_t> SimMeterSignals::Waveforms(bool filtered, uint8_t phase) const {
  const int n = wave_samples_;
  const double kv = static_cast<double>(WAVE_VOLTAGE_RATIO) / WAVE_SCALE_DIVISOR;
  // With the header constants, kv is 0.02 V per step and ki is 0.001 A per step.
  const double ki = (WAVE_CURRENT_GAIN * 0.2) / WAVE_SCALE_DIVISOR * WAVE_CURRENT_RATIO;
  // The channel byte echoes the requested phase as sent, even above 2, unless channel_none_ forces
  // 255.
  const uint8_t channel = channel_none_ ? 255 : phase;
  std::vector<uint8_t> p = SignalHeader(230, static_cast<uint8_t>(n), 12, -7, WAVE_VOLTAGE_RATIO, WAVE_CURRENT_RATIO,
                                        WAVE_SCALE_DIVISOR, WAVE_CURRENT_GAIN, channel);
  // Phases above 2 are computed as phase 0, while the channel byte still echoes the request; each
  // further phase is shifted by -120 degrees.
  const int ph = phase > 2 ? 0 : phase;
  const double shift = -2.0 * PI / 3.0 * ph;
  const double lag = CURRENT_LAG_DEG * PI / 180.0;
  // The loop steps by 2 from 1, so an unfiltered trace sums odd orders 1..13 and a filtered one
  // keeps only the fundamental.
  const int last_order = filtered ? 1 : 13;
  for (int s = 0; s < n; ++s) {
    // theta advances two full periods over n samples, so sample n/2 lies exactly one period on.
    const double theta = 2.0 * PI * PERIODS_PER_TRACE * s / n + shift;
    double v = 0;
    double i = 0;
    for (int k = 1; k <= last_order; k += 2) {
      v += std::sqrt(2.0) * VoltageRms(ph) * VoltageHarmonicShare(k) * std::sin(k * theta);
      i += std::sqrt(2.0) * CurrentRms(ph) * CurrentHarmonicShare(k) * std::sin(k * (theta - lag));
    }
    Put16(p, VALUES_FRAME_POS + 2 * s, ToRaw(v, kv, true));
    Put16(p, VALUES_FRAME_POS + 2 * n + 2 * s, ToRaw(i, ki, true));
  }
  return p;
}

std::vector<uint8_t> SimMeterSignals::Harmonics(uint8_t phase) const {
  const int n = harmonic_count_;
  const double kv = static_cast<double>(HARMONIC_VOLTAGE_RATIO) / (HARMONIC_SCALE_DIVISOR * 100.0);
  const double ki = (HARMONIC_CURRENT_GAIN * 0.2) / (HARMONIC_SCALE_DIVISOR * 100.0) * HARMONIC_CURRENT_RATIO;
  const uint8_t channel = channel_none_ ? 255 : phase;
  std::vector<uint8_t> p = SignalHeader(235, static_cast<uint8_t>(n), 0, 0, HARMONIC_VOLTAGE_RATIO, HARMONIC_CURRENT_RATIO,
                                        HARMONIC_SCALE_DIVISOR, HARMONIC_CURRENT_GAIN, channel);
  const int ph = phase > 2 ? 0 : phase;
  // With 64 orders the currents start at frame byte 160, where the chart reads them;
  // any other count puts them right after the voltages.
  const size_t current_pos = VALUES_FRAME_POS + 2 * static_cast<size_t>(n);
  // With harmonic_count 20, voltages fill frame bytes 32..71 and currents 72..111.
  for (int k = 1; k <= n; ++k) {
    Put16(p, VALUES_FRAME_POS + 2 * (k - 1), ToRaw(VoltageRms(ph) * VoltageHarmonicShare(k), kv, false));
    Put16(p, current_pos + 2 * (k - 1), ToRaw(CurrentRms(ph) * CurrentHarmonicShare(k), ki, false));
  }
  // Checks at compile time that the default 64 orders place the currents exactly at frame byte
  // 160.
  static_assert(VALUES_FRAME_POS + 2 * 64 == HARMONIC_CURRENT_FRAME_POS);
  return p;
}

// A fixed image of 126 payload bytes, through frame byte 128. Only the fundamental RMS fields are
// derived, in thousandths, so 230.4 V is stored as 230400.
std::vector<uint8_t> SimMeterSignals::Calibration() const {
  std::vector<uint8_t> p(129 - FRAME_OFFSET, 0);
  p[0] = 200;
  p[1] = 3;
  Put16(p, 10, 128);                            // samples per period
  Put16(p, 29, 300);                            // timers
  Put16(p, 31, 45);
  Put8(p, 33, 12);
  const int16_t v_offsets[3] = {-200, 14, -9};  // L1, L2, L3
  const int16_t i_offsets[3] = {3, -5, 8};
  const uint32_t v_ratios[3] = {1048576, 1047210, 1050033};
  const uint32_t i_ratios[3] = {262144, 261900, 262511};
  const size_t v_off_pos[3] = {37, 81, 93};
  const size_t v_rat_pos[3] = {39, 83, 95};
  const size_t i_off_pos[3] = {43, 87, 99};
  const size_t i_rat_pos[3] = {45, 89, 101};
  // Offsets and ratios sit at the positions in the tables rather than at a fixed stride; the RMS
  // fields use a 4-byte stride.
  for (int ph = 0; ph < 3; ++ph) {
    Put16(p, v_off_pos[ph], static_cast<uint16_t>(v_offsets[ph]));
    Put32(p, v_rat_pos[ph], v_ratios[ph]);
    Put16(p, i_off_pos[ph], static_cast<uint16_t>(i_offsets[ph]));
    Put32(p, i_rat_pos[ph], i_ratios[ph]);
    Put32(p, 105 + 4 * ph, static_cast<uint32_t>(std::lround(VoltageRms(ph) * 1000.0)));
    Put32(p, 117 + 4 * ph, static_cast<uint32_t>(std::lround(CurrentRms(ph) * 1000.0)));
  }
  Put16(p, 49, static_cast<uint16_t>(-2));      // Ix5 offset
  Put8(p, 51, 64);                              // zero positions
  Put8(p, 52, 66);
  Put32(p, 59, 52428);                          // Ix5 ratio
  Put32(p, 63, 3276800);                        // sum of squares
  return p;
}

std::optional<std::vector<uint8_t>> SimMeterSignals::Answer(uint8_t, const std::vector<uint8_t>& request) {
  // Only read requests (operation byte 2) are answered here. The filter flag is request byte 3
  // equal to 1, the phase is byte 4, and each defaults when the request is shorter.
  if (request.size() < 2 || request[1] != 2) return std::nullopt;  // writes go to the common answer
  std::vector<uint8_t> reply;
  switch (request[0]) {
    case 200: reply = Calibration(); break;
    case 230: reply = Waveforms(request.size() > 3 && request[3] == 1, request.size() > 4 ? request[4] : 0); break;
    case 235: reply = Harmonics(request.size() > 4 ? request[4] : 0); break;
    default: return std::nullopt;
  }
  // A count larger than a frame can carry goes out cut to the largest frame, as a
  // meter that states more values than it sends.
  if (reply.size() > MAX_PAYLOAD) reply.resize(MAX_PAYLOAD);
  return reply;
}

bool SimMeterSignals::SetOption(const std::string& key, const std::string& value) {
  if (key == "wave_samples" || key == "harmonic_count") {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // The count must be plain decimal 1..255 with nothing after the digits, since it is sent in
    // one header byte; "12x" or "0" are rejected and the setting stays unchanged.
    if (end == value.c_str() || *end != '\0' || n < 1 || n > 255) return false;
    (key == "wave_samples" ? wave_samples_ : harmonic_count_) = static_cast<int>(n);
    return true;
  }
  // Any other channel value falls through and returns false.
  if (key == "signal_channel" && (value == "phase" || value == "none")) {
    channel_none_ = value == "none";
    return true;
  }
  return false;
}
