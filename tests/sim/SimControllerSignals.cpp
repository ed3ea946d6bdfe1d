#include "SimControllerSignals.h"

#include <algorithm>
#include <cmath>

#include "ByteOrder.h"
#include "Frames.h"
#include "SimControllerLive.h"
#include "SimPayload.h"

using namespace shared;

namespace {
constexpr size_t FRAME_OFFSET = 3;  // payload byte n is frame byte n + 3
// Where the meter's and the controller's signal replies differ (frame bytes).
constexpr size_t METER_GAIN_POS = 23;        // u32
constexpr size_t METER_CHANNEL_POS = 27;
constexpr size_t METER_VALUES_POS = 32;
constexpr size_t CONTROLLER_GAIN_POS = 23;   // u16
constexpr size_t CONTROLLER_CHANNEL_POS = 25;
constexpr size_t CONTROLLER_VALUES_POS = 30;
// The calibration reply: the meter's fields (the current fundamentals scaled), then the
// step powers per phase.
constexpr size_t CURRENT_FUNDAMENTAL_POS = 117;  // u32 thousandths of an ampere, L1..L3
constexpr size_t STEP_POWER_POS = 129;
constexpr size_t CALIBRATION_END = STEP_POWER_POS + 3 * 4 * 12;
constexpr int STEPS = 12;
// Single traces: samples before the offset fields.
constexpr size_t VOLTAGE_TRACE_END = 213;  // payload up to the voltage offset
constexpr size_t CURRENT_TRACE_END = 222;  // up to the base flag
constexpr size_t TRACE_SAMPLE_LIMIT = 200;
constexpr double TRACE_FACTOR_UNIT = 8192.0;

// The meter's reply in the controller's layout, its current gain times `current_scale`.
std::vector<uint8_t> ControllerLayout(const std::vector<uint8_t>& meter, double current_scale) {
  std::vector<uint8_t> p(meter.begin(), meter.begin() + (METER_GAIN_POS - FRAME_OFFSET));
  p.resize(CONTROLLER_VALUES_POS - FRAME_OFFSET, 0);
  PayloadWriter w{p};
  const uint32_t gain = GetU32BE(&meter[METER_GAIN_POS - FRAME_OFFSET]);
  w.U16(CONTROLLER_GAIN_POS, std::lround(gain * current_scale));
  w.U8(CONTROLLER_CHANNEL_POS, meter[METER_CHANNEL_POS - FRAME_OFFSET]);
  p.insert(p.end(), meter.begin() + (METER_VALUES_POS - FRAME_OFFSET), meter.end());
  return p;
}

int8_t TraceSample(double value, double factor) {
  return static_cast<int8_t>(std::clamp<long>(std::lround(value / factor), -128, 127));
}
}  // namespace

double SimControllerSignals::StepPowerKvar(int step, int phase) {
  // Measured a little below the nominal power, differently on each phase.
  return SimControllerLive::StepPhaseKvar(step, phase) * (0.97 + 0.01 * phase);
}

std::vector<uint8_t> SimControllerSignals::Waveforms(bool filtered, uint8_t phase) {
  const auto meter = meter_.Answer(1, {230, 2, 0, static_cast<uint8_t>(filtered ? 1 : 0), phase});
  return ControllerLayout(*meter, CURRENT_SCALE);
}

std::vector<uint8_t> SimControllerSignals::Harmonics(uint8_t phase) {
  const auto meter = meter_.Answer(1, {235, 2, 0, 0, phase});
  return ControllerLayout(*meter, CURRENT_SCALE);
}

std::vector<uint8_t> SimControllerSignals::Calibration() {
  std::vector<uint8_t> p = *meter_.Answer(1, {200, 2});
  p.resize(CALIBRATION_END - FRAME_OFFSET, 0);
  PayloadWriter w{p};
  for (int phase = 0; phase < 3; ++phase) {
    w.U32(CURRENT_FUNDAMENTAL_POS + 4 * phase, Scaled(CurrentRms(phase), 1000));
    for (int k = 1; k <= STEPS; ++k)
      w.U32(STEP_POWER_POS + 4 * (12 * phase + (k - 1)), Scaled(StepPowerKvar(k, phase), 1000));
  }
  return p;
}

// One trace of L1 from the waveform, as signed bytes.
std::vector<uint8_t> SimControllerSignals::SingleTrace(uint8_t command) {
  const bool voltage = command == 210;
  const std::vector<uint8_t> wave = *meter_.Answer(1, {230, 2, 0, 0, 0});
  const size_t n_all = wave[6 - FRAME_OFFSET];
  const size_t n = std::min(n_all, TRACE_SAMPLE_LIMIT);
  const double kv = static_cast<double>(SimMeterSignals::WAVE_VOLTAGE_RATIO) / SimMeterSignals::WAVE_SCALE_DIVISOR;
  const double ki = (SimMeterSignals::WAVE_CURRENT_GAIN * 0.2) / SimMeterSignals::WAVE_SCALE_DIVISOR *
                    SimMeterSignals::WAVE_CURRENT_RATIO * CURRENT_SCALE;
  std::vector<uint8_t> p((voltage ? VOLTAGE_TRACE_END : CURRENT_TRACE_END) - FRAME_OFFSET, 0);
  PayloadWriter w{p};
  w.U8(3, command);
  w.U8(4, 3);
  w.U8(6, static_cast<unsigned>(n));
  const size_t first = voltage ? 11 : 13;
  const size_t from = METER_VALUES_POS - FRAME_OFFSET + (voltage ? 0 : 2 * n_all);
  for (size_t s = 0; s < n; ++s) {
    const double raw = static_cast<int16_t>(GetU16BE(&wave[from + 2 * s]));
    w.U8(first + s, static_cast<uint8_t>(voltage ? TraceSample(raw * kv, VOLTAGE_TRACE_FACTOR)
                                                 : TraceSample(raw * ki, CURRENT_TRACE_FACTOR)));
  }
  if (voltage) {
    w.U32(7, Scaled(VOLTAGE_TRACE_FACTOR, TRACE_FACTOR_UNIT));  // factor A / 8192
    w.U16(211, 12);
  } else {
    // Factor G * 0.2 * base / 8192, the base being 0.2 x bytes 217-220 (flag 221 set).
    constexpr unsigned gain = 10;
    const double base = CURRENT_TRACE_FACTOR * TRACE_FACTOR_UNIT / (gain * 0.2);
    w.U32(7, 32768);
    w.U16(11, gain);
    w.U16(213, -7);
    w.U32(217, std::lround(base / 0.2));
    w.U8(221, 1);
  }
  return p;
}

std::optional<std::vector<uint8_t>> SimControllerSignals::Answer(uint8_t, const std::vector<uint8_t>& request) {
  if (request.size() < 2 || request[1] != 2) return std::nullopt;
  std::vector<uint8_t> reply;
  switch (request[0]) {
    case 200: reply = Calibration(); break;
    case 210:
    case 220: reply = SingleTrace(request[0]); break;
    case 230:
      reply = single_trace_ != 0 ? SingleTrace(single_trace_)
                                 : Waveforms(request.size() > 3 && request[3] == 1, request.size() > 4 ? request[4] : 0);
      break;
    case 235: reply = Harmonics(request.size() > 4 ? request[4] : 0); break;
    default: return std::nullopt;
  }
  if (reply.size() > MAX_PAYLOAD) reply.resize(MAX_PAYLOAD);
  return reply;
}

bool SimControllerSignals::SetOption(const std::string& key, const std::string& value) {
  if (key == "single_trace") {
    if (value == "off") single_trace_ = 0;
    else if (value == "210" || value == "220") single_trace_ = static_cast<uint8_t>(std::stoi(value));
    else return false;
    return true;
  }
  return meter_.SetOption(key, value);
}
