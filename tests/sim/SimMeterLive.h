#pragma once
// The simulated meter's live readings (command 10): plausible three-phase values that
// drift slowly with time, energies that grow, and switchable single-phase mode and alarms.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimPayload.h"

class SimMeterLive {
 public:
  SimMeterLive();
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
  // Settings: "single_phase" (0/1), "alarm" (a bit 0..7 of the measurement alarms, or
  // "off"), "device_alarm" (a bit 0..7 of the device alarms, or "off"), "fahrenheit"
  // (0/1), "time" (seconds: freezes the simulated clock there; "run" lets it go on),
  // "sequence_running" (0/1: the meter runs a test sequence of its own).
  bool SetOption(const std::string& key, const std::string& value);

  // Set by the model while the PC walks a test sequence: shown like the meter's own.
  bool walk_running = false;

  // The reply payload for `address` at simulated time `seconds`.
  std::vector<uint8_t> Payload(uint8_t address, double seconds) const;

 private:
  double Now() const;

  SimClock clock_;
  bool single_phase_ = false;
  bool fahrenheit_ = false;
  bool sequence_running_ = false;
  int alarm_bit_ = -1;
  int device_alarm_bit_ = -1;
};
