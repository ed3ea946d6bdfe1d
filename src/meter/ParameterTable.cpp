#include "ParameterTable.h"

namespace {

constexpr uint8_t PARAMETERS = 20;
constexpr int NONE = -1;

constexpr WriteField Field(uint8_t index, int sub_index, uint8_t width, FieldSource source) {
  return WriteField{PARAMETERS, index, sub_index, width, source};
}

constexpr MeterEditorRow Threshold(const char* name, int row) {
  return {name, Field(10, row, 2, row == POWER_FACTOR_ALARM_ROW ? FieldSource::Hundredths : FieldSource::Integer)};
}
constexpr MeterEditorRow Delay(const char* name, int row) { return {name, Field(9, row, 2, FieldSource::Integer)}; }
constexpr MeterEditorRow Unit(const char* name, int row) { return {name, Field(12, row, 1, FieldSource::Item)}; }
constexpr MeterEditorRow Relay(const char* name, int row) { return {name, Field(29, row, 1, FieldSource::Item)}; }

}  // namespace

const std::array<MeterEditorRow, METER_EDITOR_COUNT> METER_EDITORS = {{
    {"TXT_p01", Field(0, NONE, 4, FieldSource::Integer)},
    {"TXT_p02", Field(30, NONE, 4, FieldSource::Hundredths)},
    {"TXT_p03", Field(34, NONE, 2, FieldSource::Integer)},
    {"TXT_p04", Field(35, NONE, 2, FieldSource::Integer)},
    {"COM_a01", Field(5, NONE, 1, FieldSource::Item)},
    {"COM_a02", Field(20, NONE, 2, FieldSource::Integer)},
    {"COM_a03A", Field(6, 0, 1, FieldSource::ItemPlusOne)},
    {"COM_a03B", Field(6, 1, 1, FieldSource::ItemPlusOne)},
    {"COM_a03C", Field(6, 2, 1, FieldSource::ItemPlusOne)},
    {"COM_a04", Field(7, NONE, 1, FieldSource::ItemPlusOne)},
    {"COM_a05", Field(8, NONE, 1, FieldSource::ItemPlusOne)},
    {"COM_a06", Field(16, NONE, 1, FieldSource::Item)},
    Threshold("COM_valall0", 0),
    Threshold("COM_valall1", 1),
    Threshold("TXT_valall2", 2),
    Threshold("COM_valall3", 3),
    Threshold("COM_valall4", 4),
    Threshold("COM_valall5", 5),
    Threshold("COM_valall6", 6),
    Delay("COM_delayA0", 0),
    Delay("COM_delayA1", 1),
    Delay("COM_delayA2", 2),
    Delay("COM_delayA3", 3),
    Delay("COM_delayA4", 4),
    Delay("COM_delayA5", 5),
    Delay("COM_delayA6", 6),
    Unit("COM_secminA0", 0),
    Unit("COM_secminA1", 1),
    Unit("COM_secminA2", 2),
    Unit("COM_secminA3", 3),
    Unit("COM_secminA4", 4),
    Unit("COM_secminA5", 5),
    Unit("COM_secminA6", 6),
    Relay("COM_rele0", 0),
    Relay("COM_rele1", 1),
    Relay("COM_rele2", 2),
    Relay("COM_rele3", 3),
    Relay("COM_rele4", 4),
    Relay("COM_rele5", 5),
    Relay("COM_rele6", 6),
}};
