/*
 * Builds the meter's 40 setting editors as one constant table: each row ties a main-window control
 * to the field a send writes, its parameter-file line, its default and its list of choices.
 * Helpers build the alarm rows from their row number, and MeterFileLines takes the file's lines
 * from the table in its order.
 */
#include "meter/ParameterTable.h"

using namespace shared;

namespace {

constexpr uint8_t PARAMETERS = 20;
constexpr int NONE = -1;

// Every field starts with PARAMETERS (20). sub_index is NONE for a single value and otherwise the
// phase or alarm row. The widths 4, 2 and 1 match the 32-, 16- and 8-bit values the decoder reads
// for the same settings.
constexpr WriteField Field(uint8_t index, int sub_index, uint8_t width, FieldSource source) {
  return WriteField{PARAMETERS, index, sub_index, width, source};
}
// A FileLine's two forms are how its line is written and how it is read back: TextLine uses text
// both ways, IndexLine the list index both ways.
constexpr FileLine TextLine(const char* key) { return {key, FileForm::Text, FileForm::Text}; }
constexpr FileLine IndexLine(const char* key) { return {key, FileForm::Index, FileForm::Index}; }

constexpr const char* OFF[] = {"0"};
constexpr const char* HERTZ[] = {"50 Hz", "60 Hz"};
constexpr const char* DEGREES[] = {"°C", "°F"};
constexpr const char* SEC_MIN[] = {"sec", "min"};
constexpr int CONNECTION_TEXTS[] = {110, 111};
constexpr int TRANSFORMER_TEXTS[] = {112, 113};

// A threshold list offers "0" (the alarm off) before its values; row 2 is typed in.
constexpr MeterEditorRow Threshold(const char* name, int row, const char* key, const char* preset, EditorList values) {
  // Only row 5 is sent as hundredths, which fits its preset "0.90" and its Hundredths(50, 95)
  // list. The typed-in row 2 keeps its empty list and gets no "0" lead.
  return {name,
          Field(10, row, 2, row == POWER_FACTOR_ALARM_ROW ? FieldSource::Hundredths : FieldSource::Integer),
          TextLine(key), PresetText(preset), NONE, values.Empty() ? values : WithLead(values, OFF)};
}
constexpr MeterEditorRow Delay(const char* name, int row, const char* key) {
  return {name, Field(9, row, 2, FieldSource::Integer), TextLine(key), PresetText("10"), NONE, Numbers(1, 240)};
}
// Each unit goes out as its own 1-wide item at sub-index row, while the decoder reads all seven
// units as bits 0..6 of one byte. Item 0 is "sec".
constexpr MeterEditorRow Unit(const char* name, int row, const char* key) {
  return {name, Field(12, row, 1, FieldSource::Item), {key, FileForm::Unit, FileForm::Unit}, PresetItem(0), NONE,
          Literals(SEC_MIN)};
}
// The relay lists hold "0" .. "3": the text written is the entry read back.
constexpr MeterEditorRow Relay(const char* name, int row, const char* key) {
  // Written as text and read as an index: item 2 writes "2", and reading "2" back as index 2 picks
  // the entry "2" again. The default, item 1, is the entry "1".
  return {name, Field(29, row, 1, FieldSource::Item), {key, FileForm::Text, FileForm::Index}, PresetItem(1), NONE,
          Numbers(0, 3)};
}

}  // namespace

// Rows follow the MeterEditor enum: P01..A06 fill 0..11, then thresholds, delays, units and relays
// start at 12, 19, 26 and 33. ItemPlusOne rows send item + 1, so A03's item 0 sends 1, which the
// decoder maps back to item 0.
const std::array<MeterEditorRow, METER_EDITOR_COUNT> METER_EDITORS = {{
    {"TXT_p01", Field(0, NONE, 4, FieldSource::Integer), TextLine("P01"), PresetText("5"), 29, NoList()},
    {"TXT_p02", Field(30, NONE, 4, FieldSource::Hundredths), TextLine("P02"), PresetText("1"), 30, NoList()},
    {"TXT_p03", Field(34, NONE, 2, FieldSource::Integer), TextLine("P03"), PresetText("90"), 31, NoList()},
    {"TXT_p04", Field(35, NONE, 2, FieldSource::Integer), TextLine("P04"), PresetText("4"), 32, NoList()},
    {"COM_a01", Field(5, NONE, 1, FieldSource::Item), IndexLine("A01"), PresetItem(0), 35, TextEntries(CONNECTION_TEXTS)},
    {"COM_a02", Field(20, NONE, 2, FieldSource::Integer), TextLine("A02"), PresetText("400"), 46, Numbers(220, 440, 5)},
    {"COM_a03A", Field(6, 0, 1, FieldSource::ItemPlusOne), IndexLine("A03L1"), PresetItem(0), 36, TextEntries(TRANSFORMER_TEXTS)},
    {"COM_a03B", Field(6, 1, 1, FieldSource::ItemPlusOne), IndexLine("A03L2"), PresetItem(0), 41, TextEntries(TRANSFORMER_TEXTS)},
    {"COM_a03C", Field(6, 2, 1, FieldSource::ItemPlusOne), IndexLine("A03L3"), PresetItem(0), 42, TextEntries(TRANSFORMER_TEXTS)},
    {"COM_a04", Field(7, NONE, 1, FieldSource::ItemPlusOne), IndexLine("A04"), PresetItem(0), 37, Literals(HERTZ)},
    // The list holds the addresses 1 .. 99: the file keeps the address minus 1.
    {"COM_a05", Field(8, NONE, 1, FieldSource::ItemPlusOne), IndexLine("A05"), PresetItem(0), 38, Numbers(1, 99)},
    {"COM_a06", Field(16, NONE, 1, FieldSource::Item), IndexLine("A06"), PresetItem(0), 40, Literals(DEGREES)},
    Threshold("COM_valall0", 0, "AL00_enabled", "110", Numbers(110, 150)),
    Threshold("COM_valall1", 1, "AL01_enabled", "95", Numbers(80, 95)),
    Threshold("TXT_valall2", 2, "AL02_enabled", "100", NoList()),
    Threshold("COM_valall3", 3, "AL03_enabled", "60", Numbers(30, 140)),
    Threshold("COM_valall4", 4, "AL04_enabled", "120", Numbers(5, 200)),
    Threshold("COM_valall5", 5, "AL05_enabled", "0.90", Hundredths(50, 95)),
    Threshold("COM_valall6", 6, "AL06_enabled", "5", Numbers(1, 5)),
    Delay("COM_delayA0", 0, "AL00_delay"),
    Delay("COM_delayA1", 1, "AL01_delay"),
    Delay("COM_delayA2", 2, "AL02_delay"),
    Delay("COM_delayA3", 3, "AL03_delay"),
    Delay("COM_delayA4", 4, "AL04_delay"),
    Delay("COM_delayA5", 5, "AL05_delay"),
    Delay("COM_delayA6", 6, "AL06_delay"),
    Unit("COM_secminA0", 0, "AL00_secmin"),
    Unit("COM_secminA1", 1, "AL01_secmin"),
    Unit("COM_secminA2", 2, "AL02_secmin"),
    Unit("COM_secminA3", 3, "AL03_secmin"),
    Unit("COM_secminA4", 4, "AL04_secmin"),
    Unit("COM_secminA5", 5, "AL05_secmin"),
    Unit("COM_secminA6", 6, "AL06_secmin"),
    Relay("COM_rele0", 0, "AL00_relay"),
    Relay("COM_rele1", 1, "AL01_relay"),
    Relay("COM_rele2", 2, "AL02_relay"),
    Relay("COM_rele3", 3, "AL03_relay"),
    Relay("COM_rele4", 4, "AL04_relay"),
    Relay("COM_rele5", 5, "AL05_relay"),
    Relay("COM_rele6", 6, "AL06_relay"),
}};

// Version and Checksum come first, written but never read (read form None), then one line per
// editor in table order, 42 lines in all.
std::vector<FileLine> MeterFileLines() {
  std::vector<FileLine> lines = {{"Version", FileForm::Text, FileForm::None}, {"Checksum", FileForm::Text, FileForm::None}};
  for (const MeterEditorRow& row : METER_EDITORS) lines.push_back(row.file);
  return lines;
}
