#pragma once
// The simulated power-factor controller's status reply (command 10) and its control
// writes (command 30): plausible three-phase readings that drift with time, capacitor
// steps that switch in and out in automatic mode (the last step drives the fan), the
// operating mode and desired power factor as last written, and switchable alarms, unit
// and status flags.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimPayload.h"

class SimControllerLive {
 public:
  SimControllerLive();
  // Answers a status request ([10, 2]) or a control write ([30, 0, index, value]:
  // index 0 the mode, 1 the desired power-factor code); nothing for anything else.
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
  // Settings: "mode" (auto/man), "desired" (a signed code, -99..100), "bar_unit" (kvar
  // per bar), "steps" (0..12; the last one is the fan), "alarm" / "device_alarm" /
  // "alarm_c" (a bit 0..7 of bytes 32, 33 and 238, or "off"), "fahrenheit",
  // "acquisition" (flag 0x10), "sequence" (flag 0x20), "reconnection" (0/1), "time"
  // (seconds: freezes the simulated clock there; "run" lets it go on).
  bool SetOption(const std::string& key, const std::string& value);

  // The reply payload (frame bytes 3..335) for `address` at simulated time `seconds`.
  std::vector<uint8_t> Payload(uint8_t address, double seconds) const;

  // Nominal reactive power of step k (1..12) on phase p (0..2), kvar: a single-phase step
  // on its phase only, a three-phase step a third on each.
  static double StepPhaseKvar(int step, int phase);

  // The commands on the steps (SimControllerSteps.cpp): manual steps [30][0][3][mask],
  // counter writes [50][0][1 insertions | 0 ON time][step][u32], automatic acquisition
  // [40][0][0][1] (flag 0x10 for a while), kvar reading [201][0][0] and the PC's test
  // sequence [40][0][1][1][mask][60|50] (flag 0x20 during the walk, its mask on the steps).
  std::optional<std::vector<uint8_t>> AnswerSteps(const std::vector<uint8_t>& request);
  // "acquisition_seconds" (how long an acquisition lasts), "sequence_status" (the status
  // of every test-sequence request).
  bool SetStepsOption(const std::string& key, const std::string& value);

  bool AutoMode() const { return auto_mode_; }
  // A walk of the PC's test sequence is under way (flag 0x20).
  bool WalkRunning() const { return Walking(Now()); }
  int8_t DesiredCode() const { return desired_code_; }

 private:
  double Now() const;
  // The steps inserted at `seconds`: automatic mode follows the load, manual mode keeps
  // what was in when the mode changed.
  uint16_t OnMask(double seconds) const;

  SimClock clock_;
  bool auto_mode_ = true;
  uint16_t manual_mask_ = 0;
  int8_t desired_code_ = 95;
  double bar_unit_kvar_ = 2.5;
  int step_count_ = 8;
  bool fahrenheit_ = false;
  bool acquisition_ = false;
  bool sequence_ = false;
  bool reconnection_ = false;
  int alarm_bit_ = -1;
  int device_alarm_bit_ = -1;
  int alarm_c_bit_ = -1;
  // Steps commands: the counters as last set (at time 0 of their own growth), the
  // acquisition's end, the PC's walk.
  uint32_t insertion_base_[12] = {};
  uint32_t on_time_base_[12] = {};
  double acquisition_seconds_ = 2.0;
  double acquisition_until_ = -1.0;
  uint8_t sequence_status_ = 0;
  bool walk_ = false;
  uint16_t walk_mask_ = 0;
  double walk_last_request_ = 0.0;
  bool Acquiring(double seconds) const { return acquisition_ || seconds < acquisition_until_; }
  bool Walking(double seconds) const { return walk_ && seconds - walk_last_request_ < 3.0; }
};
