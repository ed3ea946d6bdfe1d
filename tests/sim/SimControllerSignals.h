#pragma once
// The controller's signal requests: waveforms (230), harmonics (235), calibration data
// with the measured step powers (200), and the single voltage and current traces (210,
// 220). The signals are the simulated meter's, laid out as the controller sends them and
// scaled for the larger currents a controller's transformer sees.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimMeterSignals.h"

class SimControllerSignals {
 public:
  // Answers [230, 2, 0, filtered, phase], [235, 2, 0, 0, phase], [200, 2], [210, 2] and
  // [220, 2]; nothing for anything else.
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
  // The meter's signal settings (wave_samples, harmonic_count, signal_channel), and
  // single_trace=off|210|220: the waveform poll is answered with that single trace.
  bool SetOption(const std::string& key, const std::string& value);

  // How much larger the controller's currents are than the meter's.
  static constexpr double CURRENT_SCALE = 25.0;
  // Factors of the single traces: volts and amperes per sample unit.
  static constexpr double VOLTAGE_TRACE_FACTOR = 3.0;
  static constexpr double CURRENT_TRACE_FACTOR = 2.0;

  static double VoltageRms(int phase) { return SimMeterSignals::VoltageRms(phase); }
  static double CurrentRms(int phase) { return SimMeterSignals::CurrentRms(phase) * CURRENT_SCALE; }
  // Measured power of step k (1..12) on phase p (0..2), kvar.
  static double StepPowerKvar(int step, int phase);

 private:
  std::vector<uint8_t> Waveforms(bool filtered, uint8_t phase);
  std::vector<uint8_t> Harmonics(uint8_t phase);
  std::vector<uint8_t> Calibration();
  std::vector<uint8_t> SingleTrace(uint8_t command);

  SimMeterSignals meter_;
  uint8_t single_trace_ = 0;  // 0: waveform polls get waveforms
};
