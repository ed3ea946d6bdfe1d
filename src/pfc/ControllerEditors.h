#pragma once
// The controller's 83 setting editors: 47 on the Parameters page (P01..P04, the value and
// the phase type of the twelve steps, Sens, A01..A16, A18, A19), then 36 on the Alarms
// page (nine rows: enabled, delay, delay unit, steps disconnection). The order is the
// order of sending, of the decoded values and of the defaults.
#include <array>
#include <cstddef>
#include <cstdint>

#include "Defaults.h"
#include "EditorLists.h"
#include "ParameterFile.h"
#include "WriteEngine.h"

namespace capriven {

constexpr size_t CONTROLLER_EDITOR_COUNT = 83;
constexpr size_t CONTROLLER_PARAMETER_EDITORS = 47;
constexpr size_t CONTROLLER_STEPS = 12;
constexpr size_t CONTROLLER_ALARM_ROWS = 9;
// The ninth alarm row, too low power factor, exists only on controllers that report it.
constexpr size_t COS_PHI_ALARM_ROW = 8;

enum ControllerEditor : size_t {
  CE_P01,
  CE_P02,
  CE_P03,
  CE_P04,
  CE_P05_1,                            // .. CE_P05_1 + 11
  CE_P05T_1 = CE_P05_1 + CONTROLLER_STEPS,  // .. CE_P05T_1 + 11
  CE_SENS = CE_P05T_1 + CONTROLLER_STEPS,
  CE_A01,
  CE_A02,
  CE_A03,
  CE_A04,
  CE_A05,
  CE_A06,
  CE_A07,
  CE_A08,
  CE_A09,
  CE_A10,
  CE_A11,
  CE_A12,
  CE_A13,
  CE_A14,
  CE_A15,
  CE_A16,
  CE_A18,
  CE_A19,
  CE_ENABLED0,
  CE_DELAY0 = CE_ENABLED0 + CONTROLLER_ALARM_ROWS,
  CE_UNIT0 = CE_DELAY0 + CONTROLLER_ALARM_ROWS,
  CE_DISCONNECT0 = CE_UNIT0 + CONTROLLER_ALARM_ROWS,
};
static_assert(CE_ENABLED0 == CONTROLLER_PARAMETER_EDITORS);
static_assert(CE_DISCONNECT0 + CONTROLLER_ALARM_ROWS == CONTROLLER_EDITOR_COUNT);

// How a send writes an editor, where the controller differs from a plain field.
enum class ControllerWrite : uint8_t {
  Field,        // as its field says
  Primary,      // P04: index 3 up to 240, else 25
  StepValue,    // P05: the step's code and value
  StepType,     // P05t: "3 Ph", "L1", "L2", "L3"
  Address,      // A04: the chosen address 1..99; 0 would lose the controller on the bus
  ItemPlus110,  // A07: the chosen entry + 110 (the list is "110".."130")
  RelayMask,    // A09: the relay code of the chosen entry
};

// What a row needs of the connected controller to be sent.
enum class Needs : uint8_t { Nothing, CosPhiThreshold, CosPhiAlarm };

struct ControllerEditorRow {
  const char* name;  // the control's name in the main window
  ControllerWrite write;
  shared::WriteField field;  // command, index, sub-index or step, width, source
  Needs needs;
  shared::FileLine file;    // its line in a parameter file
  shared::Preset preset;    // its value after "Set to default"; A04 has none
  shared::EditorList list;  // a list editor's entries
};

// A step's coefficient list: "0" .. "16".
constexpr shared::EditorList STEP_COEFFICIENT_LIST = shared::Numbers(0, 16);

extern const std::array<ControllerEditorRow, CONTROLLER_EDITOR_COUNT> CONTROLLER_EDITORS;

}  // namespace capriven
