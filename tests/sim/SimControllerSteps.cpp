// The simulated controller's commands on its steps: manual steps, counter writes,
// automatic acquisition, kvar reading and the PC's test sequence.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ByteOrder.h"
#include "SimControllerLive.h"

using namespace shared;

namespace {
constexpr int MAX_STEPS = 12;
// Statuses of the controller's answers.
constexpr uint8_t ACCEPTED = 0;
constexpr uint8_t REFUSED = 1;
constexpr uint8_t NOT_IN_MANUAL = 2;
constexpr uint8_t NOT_NOW = 3;

std::vector<uint8_t> Echo(const std::vector<uint8_t>& request, uint8_t status) {
  return {request[0], 1, request[2], status};
}
}  // namespace

std::optional<std::vector<uint8_t>> SimControllerLive::AnswerSteps(const std::vector<uint8_t>& q) {
  if (q.size() < 3 || q[1] != 0) return std::nullopt;
  const double now = Now();
  const int steps = std::clamp(step_count_, 0, MAX_STEPS);

  // Manual steps: taken in manual mode; in automatic mode the controller goes on
  // regulating and says so with status 3.
  if (q[0] == 30 && q[2] == 3 && q.size() >= 5) {
    if (auto_mode_) return Echo(q, NOT_NOW);
    manual_mask_ = static_cast<uint16_t>(GetU16BE(&q[3]) & 0x0FFF);
    return Echo(q, ACCEPTED);
  }

  // Counters of a fitted step; the insertions grow by one every 30 s from the value set.
  if (q[0] == 50 && q.size() >= 8) {
    const int k = q[3];
    if ((q[2] != 0 && q[2] != 1) || k < 1 || k > steps) return Echo(q, REFUSED);
    const uint32_t value = GetU32BE(&q[4]);
    if (q[2] == 1) {
      insertion_base_[k - 1] = value - static_cast<uint32_t>(now / 30);
    } else {
      const bool on = (OnMask(now) >> (k - 1)) & 1U;
      on_time_base_[k - 1] = value - static_cast<uint32_t>(on ? now : 0);
    }
    return Echo(q, ACCEPTED);
  }

  // Automatic acquisition of the step powers: only in manual mode, one at a time.
  if (q[0] == 40 && q[2] == 0 && q.size() >= 4) {
    if (auto_mode_) return Echo(q, NOT_IN_MANUAL);
    if (Acquiring(now) || Walking(now)) return Echo(q, NOT_NOW);
    acquisition_until_ = now + acquisition_seconds_;
    return Echo(q, ACCEPTED);
  }

  // Kvar reading: not while an acquisition runs.
  if (q[0] == 201) return Echo(q, Acquiring(now) ? NOT_NOW : ACCEPTED);

  // The PC's test sequence: the opening starts the walk, each request sets the steps,
  // the all-off after the last step ends it.
  if (q[0] == 40 && q[2] == 1 && q.size() >= 7) {
    if (sequence_status_ != ACCEPTED) return Echo(q, sequence_status_);
    const uint16_t mask = GetU16BE(&q[4]);
    if (q[6] == 60) walk_ = true;
    const bool last_was_final = walk_mask_ >> std::max(steps, 1) != 0;
    walk_mask_ = mask;
    walk_last_request_ = now;
    if (mask == 0 && last_was_final) walk_ = false;
    return Echo(q, ACCEPTED);
  }
  return std::nullopt;
}

bool SimControllerLive::SetStepsOption(const std::string& key, const std::string& value) {
  char* end = nullptr;
  if (key == "acquisition_seconds") {
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    acquisition_seconds_ = v;
    return true;
  }
  if (key == "sequence_status") {
    const long v = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || v < 0 || v > 255) return false;
    sequence_status_ = static_cast<uint8_t>(v);
    return true;
  }
  return false;
}
