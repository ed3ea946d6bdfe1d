#pragma once
// The meter's 40 setting editors: 12 on the Parameters page, then 28 on the Alarms page
// (seven thresholds, seven delays, seven delay units, seven relays). The order is the
// order of sending, of the decoded values, of the parameter file's lines and of the
// defaults.
#include <array>
#include <cstddef>
#include <vector>

#include "Defaults.h"
#include "EditorLists.h"
#include "ParameterFile.h"
#include "WriteEngine.h"

constexpr size_t METER_EDITOR_COUNT = 40;
constexpr size_t METER_PARAMETER_EDITORS = 12;
constexpr size_t METER_ALARM_ROWS = 7;
// The alarm row whose threshold is a power factor, shown and sent in hundredths.
constexpr size_t POWER_FACTOR_ALARM_ROW = 5;

enum MeterEditor : size_t {
  ED_P01,
  ED_P02,
  ED_P03,
  ED_P04,
  ED_A01,
  ED_A02,
  ED_A03A,
  ED_A03B,
  ED_A03C,
  ED_A04,
  ED_A05,
  ED_A06,
  ED_THRESHOLD0 = 12,
  ED_DELAY0 = ED_THRESHOLD0 + METER_ALARM_ROWS,
  ED_UNIT0 = ED_DELAY0 + METER_ALARM_ROWS,
  ED_RELAY0 = ED_UNIT0 + METER_ALARM_ROWS,
};

struct MeterEditorRow {
  const char* name;  // the control's name in the main window
  shared::WriteField field;  // what a send of this editor writes
  shared::FileLine file;     // its line in a parameter file
  shared::Preset preset;     // its value after "Set to default"
  int label;         // the interface text printed before its value; -1: an alarm row's editor
  shared::EditorList list;  // a list editor's entries
};

extern const std::array<MeterEditorRow, METER_EDITOR_COUNT> METER_EDITORS;

// The lines of a parameter file: the firmware version and checksum (written, never
// read), then one per editor. The two first lines show TXT_version and TXT_checksum.
std::vector<shared::FileLine> MeterFileLines();
constexpr const char* METER_FILE_EXTENSION = ".emc";
