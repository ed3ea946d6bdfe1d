#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The meter's signal requests: waveforms (230), harmonics (235) and calibration
// data (200). Each phase carries a fundamental with a few harmonics; the filtered
// waveform is the fundamental alone.
class SimMeterSignals {
 public:
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
  // wave_samples=N (1..255, samples per trace), harmonic_count=N (1..255, values per
  // quantity), signal_channel=phase|none (none answers channel 255).
  bool SetOption(const std::string& key, const std::string& value);

  // The raw scale fields of the replies, for tests that check the shown values.
  static constexpr uint32_t WAVE_VOLTAGE_RATIO = 200;
  static constexpr uint32_t WAVE_CURRENT_RATIO = 10;
  static constexpr uint32_t WAVE_SCALE_DIVISOR = 10000;
  static constexpr uint32_t WAVE_CURRENT_GAIN = 5;
  static constexpr uint32_t HARMONIC_VOLTAGE_RATIO = 1;
  static constexpr uint32_t HARMONIC_CURRENT_RATIO = 1;
  static constexpr uint32_t HARMONIC_SCALE_DIVISOR = 1;
  static constexpr uint32_t HARMONIC_CURRENT_GAIN = 1;

  // RMS of the fundamental per phase, and harmonic order k of phase p as a share of it.
  static double VoltageRms(int phase);
  static double CurrentRms(int phase);
  static double VoltageHarmonicShare(int order);
  static double CurrentHarmonicShare(int order);

 private:
  std::vector<uint8_t> Waveforms(bool filtered, uint8_t phase) const;
  std::vector<uint8_t> Harmonics(uint8_t phase) const;
  std::vector<uint8_t> Calibration() const;

  int wave_samples_ = 128;
  int harmonic_count_ = 64;
  bool channel_none_ = false;
};
