/*
 * Builds CONTROLLER_EDITORS, the constant table that says, for each controller editor, how a send
 * writes it, what it needs of the controller, its line in a parameter file, its default and its
 * list entries. Small constexpr helpers fill the repeated parts. Plain and Special build single
 * settings of command 20, and Step and StepType build the twelve step rows. Alarm, behind Enabled,
 * Delay, Unit and Disconnect, builds the nine alarm rows, taking their defaults from per-row
 * arrays indexed by row. Rows must stay in ControllerEditor order, since the file lines look rows
 * up by that enum.
 */
#include "pfc/ControllerEditors.h"

using namespace shared;

namespace capriven {

namespace {

// The command every row writes with, except the Sens row, which uses SENSITIVITY.
constexpr uint8_t PARAMETERS = 20;
constexpr uint8_t SENSITIVITY = 30;
// The sub-index of a row that has none. Step and alarm rows put their step or row number there
// instead.
constexpr int NONE = -1;
// Written, and read back, as the editor's text.
constexpr FileLine TextLine(const char* key) { return {key, FileForm::Text, FileForm::Text}; }
// Written, and read back, as the chosen entry's position in the list.
constexpr FileLine IndexLine(const char* key) { return {key, FileForm::Index, FileForm::Index}; }
// Lists of the numbers from 0: the text written is the entry read back.
constexpr FileLine NumberListLine(const char* key) { return {key, FileForm::Text, FileForm::Index}; }

// OFF is joined in front of the A18 and A19 lists; NOTHING is joined after the A18 list.
constexpr const char* OFF[] = {"0"};
constexpr const char* NOTHING[] = {""};
constexpr const char* PHASES[] = {"3 Ph", "L1", "L2", "L3"};
constexpr const char* HERTZ[] = {"50 Hz", "60 Hz"};
constexpr const char* DEGREES[] = {"°C", "°F"};
constexpr const char* VOLTAGES[] = {"220", "230", "380", "400", "440"};
constexpr const char* CONTACTS[] = {"0  (NO)", "1  (NC)"};
constexpr const char* SEC_MIN[] = {"sec", "min"};
// Interface text numbers for the TextEntries lists of A01, A02 and A05, two entries each.
constexpr int CONNECTION_TEXTS[] = {110, 111};
constexpr int TRANSFORMER_TEXTS[] = {112, 113};
constexpr int ENABLED_TEXTS[] = {114, 115};

// A command-20 setting with no sub-index. By default it has no list and is sent whatever the
// controller reports.
constexpr ControllerEditorRow Plain(const char* name, uint8_t index, uint8_t width, FieldSource source, FileLine file,
                                    Preset preset, EditorList list = NoList(), Needs needs = Needs::Nothing) {
  return {name, ControllerWrite::Field, WriteField{PARAMETERS, index, NONE, width, source}, needs, file, preset, list};
}
// A one-byte setting taken from the chosen entry and sent by its own kind of write. For step rows,
// `sub_index` carries the step.
constexpr ControllerEditorRow Special(const char* name, ControllerWrite write, uint8_t index, FileLine file, Preset preset,
                                      EditorList list, int sub_index = NONE) {
  return {name, write, WriteField{PARAMETERS, index, sub_index, 1, FieldSource::Item}, Needs::Nothing, file, preset, list};
}
// Step value: index 4, sub-index the step 1..12, list "0".."16", default "0", sent by the
// StepValue write.
constexpr ControllerEditorRow Step(const char* name, const char* key, int step) {
  return Special(name, ControllerWrite::StepValue, 4, TextLine(key), PresetText("0"), STEP_COEFFICIENT_LIST, step);
}
// Step phase type: index 22, sub-index the step. The default entry 0 is "3 Ph".
constexpr ControllerEditorRow StepType(const char* name, const char* key, int step) {
  return Special(name, ControllerWrite::StepType, 22, TextLine(key), PresetItem(0), Literals(PHASES), step);
}

// An alarm row's setting; the power-factor row has its own sub-indices and is sent only
// when the controller has it.
constexpr ControllerEditorRow Alarm(const char* name, uint8_t index, int row, FieldSource source, FileLine file,
                                    Preset preset, EditorList list = NoList()) {
  // Marks row 8, whose settings also need the controller to report the power-factor alarm.
  const bool cos_phi = row == static_cast<int>(COS_PHI_ALARM_ROW);
  // Other rows use their row number as sub-index. Row 8 takes 8 for the delay (index 9) and 9 for
  // the settings at indices 10, 11 and 12. So Delay row 8 writes index 9 sub 8, Enabled row 8
  // writes index 10 sub 9, and Delay row 3 writes index 9 sub 3.
  const int sub_index = cos_phi ? (index == 9 ? 8 : 9) : row;
  return {name, ControllerWrite::Field, WriteField{PARAMETERS, index, sub_index, 1, source},
          cos_phi ? Needs::CosPhiAlarm : Needs::Nothing, file, preset, list};
}
// Defaults by row: the delay, minutes rather than seconds, steps disconnected.
constexpr const char* DEFAULT_DELAY[CONTROLLER_ALARM_ROWS] = {"15", "5", "2", "5", "2", "15", "10", "5", "60"};
// true picks entry 1 of SEC_MIN, "min". Row 0 defaults to 15 min and row 1 to 5 sec.
constexpr bool DEFAULT_MINUTES[CONTROLLER_ALARM_ROWS] = {true, false, true, false, true, true, false, false, false};
// true leaves the row's disconnect box checked after defaults, as for rows 0, 3, 6 and 7.
constexpr bool DEFAULT_DISCONNECT[CONTROLLER_ALARM_ROWS] = {true, false, false, true, false, false, true, true, false};

// Index 10, written from the check box; every row defaults to enabled.
constexpr ControllerEditorRow Enabled(const char* name, const char* key, int row) {
  return Alarm(name, 10, row, FieldSource::Checked, {key, FileForm::Check, FileForm::Check}, PresetCheck(true));
}
// Index 9, a number from the list 1..240, with a per-row default from DEFAULT_DELAY.
constexpr ControllerEditorRow Delay(const char* name, const char* key, int row) {
  return Alarm(name, 9, row, FieldSource::Integer, TextLine(key), PresetText(DEFAULT_DELAY[row]), Numbers(1, 240));
}
// Index 12, the seconds/minutes choice, kept in files in the Unit form.
constexpr ControllerEditorRow Unit(const char* name, const char* key, int row) {
  return Alarm(name, 12, row, FieldSource::Item, {key, FileForm::Unit, FileForm::Unit},
               PresetItem(DEFAULT_MINUTES[row] ? 1 : 0), Literals(SEC_MIN));
}
// Index 11, the disconnect check box, with a per-row default.
constexpr ControllerEditorRow Disconnect(const char* name, const char* key, int row) {
  return Alarm(name, 11, row, FieldSource::Checked, {key, FileForm::Check, FileForm::Check},
               PresetCheck(DEFAULT_DISCONNECT[row]));
}

}  // namespace

// Each position is a ControllerEditor value. Sens alone writes command 30 (index 2), and P04 goes
// by the Primary write. A04 has no preset and is read from no file. COM_a08 writes the same index
// 9, sub-index 7 as alarm row 7's delay. A11, A12, A15 and A16 use number lists starting at 0, so
// their item presets 30, 50, 0 and 1 show those numbers. The A18 list is "0", then its hundredths,
// then NOTHING; A19's list is "0", then its hundredths, and it needs the threshold.
const std::array<ControllerEditorRow, CONTROLLER_EDITOR_COUNT> CONTROLLER_EDITORS = {{
    Plain("TXT_p01", 0, 2, FieldSource::Integer, TextLine("P01"), PresetText("5")),
    Plain("TXT_p02", 1, 2, FieldSource::Hundredths, TextLine("P02"), PresetText("1")),
    Plain("TXT_p03", 2, 2, FieldSource::Integer, TextLine("P03"), PresetText("400")),
    {"TXT_p04", ControllerWrite::Primary, WriteField{PARAMETERS, 3, NONE, 2, FieldSource::Integer}, Needs::Nothing,
     TextLine("P04"), PresetText("30"), NoList()},
    Step("COM_p05_1", "P05_01", 1),
    Step("COM_p05_2", "P05_02", 2),
    Step("COM_p05_3", "P05_03", 3),
    Step("COM_p05_4", "P05_04", 4),
    Step("COM_p05_5", "P05_05", 5),
    Step("COM_p05_6", "P05_06", 6),
    Step("COM_p05_7", "P05_07", 7),
    Step("COM_p05_8", "P05_08", 8),
    Step("COM_p05_9", "P05_09", 9),
    Step("COM_p05_10", "P05_10", 10),
    Step("COM_p05_11", "P05_11", 11),
    Step("COM_p05_12", "P05_12", 12),
    StepType("COM_p05t_1", "P05t_01", 1),
    StepType("COM_p05t_2", "P05t_02", 2),
    StepType("COM_p05t_3", "P05t_03", 3),
    StepType("COM_p05t_4", "P05t_04", 4),
    StepType("COM_p05t_5", "P05t_05", 5),
    StepType("COM_p05t_6", "P05t_06", 6),
    StepType("COM_p05t_7", "P05t_07", 7),
    StepType("COM_p05t_8", "P05t_08", 8),
    StepType("COM_p05t_9", "P05t_09", 9),
    // Three digits from step 10 on: the keys files carry.
    StepType("COM_p05t_10", "P05t_010", 10),
    StepType("COM_p05t_11", "P05t_011", 11),
    StepType("COM_p05t_12", "P05t_012", 12),
    {"TXT_sens", ControllerWrite::Field, WriteField{SENSITIVITY, 2, NONE, 2, FieldSource::Integer}, Needs::Nothing,
     TextLine("Sens"), PresetText("30"), NoList()},
    // Written to files but never loaded: the window keeps it disabled.
    Plain("COM_a01", 5, 1, FieldSource::Item, IndexLine("A01"), PresetItem(0), TextEntries(CONNECTION_TEXTS)),
    Plain("COM_a02", 6, 1, FieldSource::ItemPlusOne, IndexLine("A02"), PresetItem(0), TextEntries(TRANSFORMER_TEXTS)),
    Plain("COM_a03", 7, 1, FieldSource::ItemPlusOne, IndexLine("A03"), PresetItem(0), Literals(HERTZ)),
    // The address is the bus's business: files do not carry it back, defaults leave it.
    Special("COM_a04", ControllerWrite::Address, 8, {"A04", FileForm::Text, FileForm::None}, NoPreset(),
            Numbers(0, 99)),
    Plain("COM_a05", 17, 1, FieldSource::Item, IndexLine("A05"), PresetItem(1), TextEntries(ENABLED_TEXTS)),
    Plain("COM_a06", 16, 1, FieldSource::Item, IndexLine("A06"), PresetItem(0), Literals(DEGREES)),
    Special("COM_a07", ControllerWrite::ItemPlus110, 15, TextLine("A07"), PresetText("120"), Numbers(110, 130)),
    // The same setting as the delay of alarm row 7.
    {"COM_a08", ControllerWrite::Field, WriteField{PARAMETERS, 9, 7, 1, FieldSource::Integer}, Needs::Nothing,
     TextLine("A08"), PresetText("5"), Numbers(0, 240)},
    Special("COM_a09", ControllerWrite::RelayMask, 13, TextLine("A09"), PresetItem(1), Numbers(0, 9)),
    {"COM_a10", ControllerWrite::Field, WriteField{PARAMETERS, 14, 3, 1, FieldSource::Integer}, Needs::Nothing,
     TextLine("A10"), PresetText("120"), Numbers(0, 240)},
    Plain("COM_a11", 18, 1, FieldSource::Item, NumberListLine("A11"), PresetItem(30), Numbers(0, 240)),
    Plain("COM_a12", 19, 1, FieldSource::Item, NumberListLine("A12"), PresetItem(50), Numbers(0, 240)),
    Plain("COM_a13", 20, 2, FieldSource::Integer, TextLine("A13"), PresetText("400"), Literals(VOLTAGES)),
    Plain("COM_a14", 21, 1, FieldSource::Item, IndexLine("A14"), PresetItem(0), Literals(CONTACTS)),
    Plain("COM_a15", 23, 1, FieldSource::Item, NumberListLine("A15"), PresetItem(0), Numbers(0, 12)),
    Plain("COM_a16", 26, 1, FieldSource::Item, NumberListLine("A16"), PresetItem(1), Numbers(0, 1)),
    Plain("COM_a18", 27, 1, FieldSource::Hundredths, TextLine("A18"), PresetText("0"),
          WithTrail(WithLead(Hundredths(90, 100), OFF), NOTHING)),
    Plain("COM_a19", 28, 1, FieldSource::Hundredths, TextLine("A19"), PresetText("0"),
          WithLead(Hundredths(50, 95), OFF), Needs::CosPhiThreshold),
    Enabled("CHK_abilA0", "AL00_enabled", 0), Enabled("CHK_abilA1", "AL01_enabled", 1),
    Enabled("CHK_abilA2", "AL02_enabled", 2), Enabled("CHK_abilA3", "AL03_enabled", 3),
    Enabled("CHK_abilA4", "AL04_enabled", 4), Enabled("CHK_abilA5", "AL05_enabled", 5),
    Enabled("CHK_abilA6", "AL06_enabled", 6), Enabled("CHK_abilA7", "AL07_enabled", 7),
    Enabled("CHK_abilA8", "AL08_enabled", 8),
    Delay("COM_delayA0", "AL00_delay", 0), Delay("COM_delayA1", "AL01_delay", 1),
    Delay("COM_delayA2", "AL02_delay", 2), Delay("COM_delayA3", "AL03_delay", 3),
    Delay("COM_delayA4", "AL04_delay", 4), Delay("COM_delayA5", "AL05_delay", 5),
    Delay("COM_delayA6", "AL06_delay", 6), Delay("COM_delayA7", "AL07_delay", 7),
    Delay("COM_delayA8", "AL08_delay", 8),
    Unit("COM_secminA0", "AL00_secmin", 0), Unit("COM_secminA1", "AL01_secmin", 1),
    Unit("COM_secminA2", "AL02_secmin", 2), Unit("COM_secminA3", "AL03_secmin", 3),
    Unit("COM_secminA4", "AL04_secmin", 4), Unit("COM_secminA5", "AL05_secmin", 5),
    Unit("COM_secminA6", "AL06_secmin", 6), Unit("COM_secminA7", "AL07_secmin", 7),
    Unit("COM_secminA8", "AL08_secmin", 8),
    Disconnect("CHK_discA0", "AL00_disc", 0), Disconnect("CHK_discA1", "AL01_disc", 1),
    Disconnect("CHK_discA2", "AL02_disc", 2), Disconnect("CHK_discA3", "AL03_disc", 3),
    Disconnect("CHK_discA4", "AL04_disc", 4), Disconnect("CHK_discA5", "AL05_disc", 5),
    Disconnect("CHK_discA6", "AL06_disc", 6), Disconnect("CHK_discA7", "AL07_disc", 7),
    Disconnect("CHK_discA8", "AL08_disc", 8),
}};

}  // namespace capriven
