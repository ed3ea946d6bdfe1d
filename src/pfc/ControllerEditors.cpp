#include "ControllerEditors.h"

namespace capriven {

namespace {

constexpr uint8_t PARAMETERS = 20;
constexpr uint8_t SENSITIVITY = 30;
constexpr int NONE = -1;

constexpr ControllerEditorRow Plain(const char* name, uint8_t index, uint8_t width, FieldSource source,
                                    Needs needs = Needs::Nothing) {
  return {name, ControllerWrite::Field, WriteField{PARAMETERS, index, NONE, width, source}, needs};
}
constexpr ControllerEditorRow Special(const char* name, ControllerWrite write, uint8_t index, int sub_index = NONE) {
  return {name, write, WriteField{PARAMETERS, index, sub_index, 1, FieldSource::Item}, Needs::Nothing};
}
constexpr ControllerEditorRow Step(const char* name, int step) { return Special(name, ControllerWrite::StepValue, 4, step); }
constexpr ControllerEditorRow StepType(const char* name, int step) {
  return Special(name, ControllerWrite::StepType, 22, step);
}
// An alarm row's setting; the power-factor row has its own sub-indices and is sent only
// when the controller has it.
constexpr ControllerEditorRow Alarm(const char* name, uint8_t index, int row, FieldSource source) {
  const bool cos_phi = row == static_cast<int>(COS_PHI_ALARM_ROW);
  const int sub_index = cos_phi ? (index == 9 ? 8 : 9) : row;
  return {name, ControllerWrite::Field, WriteField{PARAMETERS, index, sub_index, 1, source},
          cos_phi ? Needs::CosPhiAlarm : Needs::Nothing};
}
constexpr ControllerEditorRow Enabled(const char* name, int row) { return Alarm(name, 10, row, FieldSource::Checked); }
constexpr ControllerEditorRow Delay(const char* name, int row) { return Alarm(name, 9, row, FieldSource::Integer); }
constexpr ControllerEditorRow Unit(const char* name, int row) { return Alarm(name, 12, row, FieldSource::Item); }
constexpr ControllerEditorRow Disconnect(const char* name, int row) { return Alarm(name, 11, row, FieldSource::Checked); }

}  // namespace

const std::array<ControllerEditorRow, CONTROLLER_EDITOR_COUNT> CONTROLLER_EDITORS = {{
    Plain("TXT_p01", 0, 2, FieldSource::Integer),
    Plain("TXT_p02", 1, 2, FieldSource::Hundredths),
    Plain("TXT_p03", 2, 2, FieldSource::Integer),
    {"TXT_p04", ControllerWrite::Primary, WriteField{PARAMETERS, 3, NONE, 2, FieldSource::Integer}, Needs::Nothing},
    Step("COM_p05_1", 1),
    Step("COM_p05_2", 2),
    Step("COM_p05_3", 3),
    Step("COM_p05_4", 4),
    Step("COM_p05_5", 5),
    Step("COM_p05_6", 6),
    Step("COM_p05_7", 7),
    Step("COM_p05_8", 8),
    Step("COM_p05_9", 9),
    Step("COM_p05_10", 10),
    Step("COM_p05_11", 11),
    Step("COM_p05_12", 12),
    StepType("COM_p05t_1", 1),
    StepType("COM_p05t_2", 2),
    StepType("COM_p05t_3", 3),
    StepType("COM_p05t_4", 4),
    StepType("COM_p05t_5", 5),
    StepType("COM_p05t_6", 6),
    StepType("COM_p05t_7", 7),
    StepType("COM_p05t_8", 8),
    StepType("COM_p05t_9", 9),
    StepType("COM_p05t_10", 10),
    StepType("COM_p05t_11", 11),
    StepType("COM_p05t_12", 12),
    {"TXT_sens", ControllerWrite::Field, WriteField{SENSITIVITY, 2, NONE, 2, FieldSource::Integer}, Needs::Nothing},
    Plain("COM_a01", 5, 1, FieldSource::Item),
    Plain("COM_a02", 6, 1, FieldSource::ItemPlusOne),
    Plain("COM_a03", 7, 1, FieldSource::ItemPlusOne),
    Special("COM_a04", ControllerWrite::Address, 8),
    Plain("COM_a05", 17, 1, FieldSource::Item),
    Plain("COM_a06", 16, 1, FieldSource::Item),
    Special("COM_a07", ControllerWrite::ItemPlus110, 15),
    // The same setting as the delay of alarm row 7.
    {"COM_a08", ControllerWrite::Field, WriteField{PARAMETERS, 9, 7, 1, FieldSource::Integer}, Needs::Nothing},
    Special("COM_a09", ControllerWrite::RelayMask, 13),
    {"COM_a10", ControllerWrite::Field, WriteField{PARAMETERS, 14, 3, 1, FieldSource::Integer}, Needs::Nothing},
    Plain("COM_a11", 18, 1, FieldSource::Item),
    Plain("COM_a12", 19, 1, FieldSource::Item),
    Plain("COM_a13", 20, 2, FieldSource::Integer),
    Plain("COM_a14", 21, 1, FieldSource::Item),
    Plain("COM_a15", 23, 1, FieldSource::Item),
    Plain("COM_a16", 26, 1, FieldSource::Item),
    Plain("COM_a18", 27, 1, FieldSource::Hundredths),
    Plain("COM_a19", 28, 1, FieldSource::Hundredths, Needs::CosPhiThreshold),
    Enabled("CHK_abilA0", 0), Enabled("CHK_abilA1", 1), Enabled("CHK_abilA2", 2),
    Enabled("CHK_abilA3", 3), Enabled("CHK_abilA4", 4), Enabled("CHK_abilA5", 5),
    Enabled("CHK_abilA6", 6), Enabled("CHK_abilA7", 7), Enabled("CHK_abilA8", 8),
    Delay("COM_delayA0", 0), Delay("COM_delayA1", 1), Delay("COM_delayA2", 2),
    Delay("COM_delayA3", 3), Delay("COM_delayA4", 4), Delay("COM_delayA5", 5),
    Delay("COM_delayA6", 6), Delay("COM_delayA7", 7), Delay("COM_delayA8", 8),
    Unit("COM_secminA0", 0), Unit("COM_secminA1", 1), Unit("COM_secminA2", 2),
    Unit("COM_secminA3", 3), Unit("COM_secminA4", 4), Unit("COM_secminA5", 5),
    Unit("COM_secminA6", 6), Unit("COM_secminA7", 7), Unit("COM_secminA8", 8),
    Disconnect("CHK_discA0", 0), Disconnect("CHK_discA1", 1), Disconnect("CHK_discA2", 2),
    Disconnect("CHK_discA3", 3), Disconnect("CHK_discA4", 4), Disconnect("CHK_discA5", 5),
    Disconnect("CHK_discA6", 6), Disconnect("CHK_discA7", 7), Disconnect("CHK_discA8", 8),
}};

}  // namespace capriven
