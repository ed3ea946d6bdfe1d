#pragma once
// The controller's answer to the parameters read (command 20): every setting, the twelve
// step rows, the nine alarm rows, the firmware version and the parameter checksum, and
// what the reply says about the controller (its step count, kvar or coefficient steps,
// the power-factor threshold and alarm). No widget is touched here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EditorValues.h"
#include "pfc/ControllerEditors.h"

namespace capriven {

// The furthest field is the step types at rx_buffer[256..267]; with the two checksum
// bytes a reply needs at least this many bytes.
constexpr size_t CONTROLLER_PARAMETERS_MIN_COUNT = 270;
// rx_buffer[12] holds this instead of step 1's code when the steps are given in kvar.
constexpr uint8_t KVAR_MODE_MARK = 200;

struct ControllerParameters {
  uint8_t step_count = 0;
  bool kvar_mode = false;
  bool cos_phi_threshold_present = false;
  bool cos_phi_alarm_present = false;  // the same byte as the threshold
  // In CONTROLLER_EDITORS order. Step values beyond the step count are empty; step types
  // beyond it are left as they are (the form hides them).
  std::array<shared::EditorValue, CONTROLLER_EDITOR_COUNT> editors;
  // The step whose list offers "FAN": the last one, when the step count is 4, 6, 8 or 12;
  // 0 for none.
  size_t fan_step = 0;
  std::string version;   // "1.23"
  std::string checksum;  // "0A3F"

  bool StepFitted(size_t step) const { return step >= 1 && step <= step_count; }
};

// Nothing when the reply is too short for its fields (the pages keep their values).
std::optional<ControllerParameters> DecodeControllerParameters(const uint8_t* rx_buffer, size_t rx_count);

// The entries a step's list offers: the coefficients of STEP_COEFFICIENT_LIST (and "FAN"
// on the fan step); in kvar mode nothing but "FAN" on the fan step.
std::vector<std::string> StepListEntries(bool kvar_mode, size_t step, size_t fan_step);

}  // namespace capriven
