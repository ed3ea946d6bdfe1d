/*
 * Turns the controller's setting editors into write requests. ControllerWriteRows pairs each
 * editor with the CONTROLLER_EDITORS row at the same index and wraps two lambdas around it. One
 * lambda builds the request through BuildControllerRequest; the other asks ControllerRowApplies
 * whether the row is sent at all. BuildControllerRequest picks its rule by row.write: plain fields
 * go to BuildFieldRequest, and the others parse the editor's text or selected item here, giving
 * nothing when the value does not fit.
 */
#include "pfc/ControllerWrites.h"

#include <QWidget>
#include <cmath>

#include "CodeMaps.h"
#include "EditMarks.h"
#include "TextConvert.h"

using namespace shared;

namespace capriven {

namespace {

// Command number of the parameter writes built in this file (P04 and the step values).
constexpr uint8_t PARAMETERS = 20;
// P04 up to this value goes to index 3; above it, to index 25.
constexpr unsigned PRIMARY_SMALL_LIMIT = 240;
constexpr uint8_t PRIMARY_LARGE_INDEX = 25;
// Word index that carries the relay mask when its high byte is needed.
constexpr uint8_t RELAY_WORD_INDEX = 29;
// Value sent for a step that drives the fan; StepValueFromText refuses any power that rounds to
// this value or above.
constexpr uint32_t FAN_VALUE = 0xFFFFFFFFu;

// A value of 0..240 goes as a word to index 3, and 241..65535 to index 25; for example, 500 goes
// to index 25 with value 500. A negative value or one above 0xFFFF sends nothing.
std::optional<Payload> Primary(const QWidget* editor) {
  const std::optional<int> v = ParseIntText(EditorText(editor));
  if (!v || *v < 0 || *v > 0xFFFF) return std::nullopt;
  const uint8_t index = static_cast<unsigned>(*v) <= PRIMARY_SMALL_LIMIT ? 3 : PRIMARY_LARGE_INDEX;
  return WordRequest(PARAMETERS, WRITE_OPERATION, index, static_cast<uint16_t>(*v));
}

// Code and value come from the same text: "FAN" gives code 255 with 0xFFFFFFFF, and "12.5" gives
// code 0 with 12500. If either parse fails, the whole request is dropped.
std::optional<Payload> StepValue(uint8_t step, const QWidget* editor) {
  const QString text = EditorText(editor);
  const std::optional<uint8_t> code = StepCodeFromText(text);
  const std::optional<uint32_t> value = StepValueFromText(text);
  if (!code || !value) return std::nullopt;
  return StepRequest(PARAMETERS, WRITE_OPERATION, 4, step, *code, *value);
}

}  // namespace

// A whole number above 255 gives code 0, like a power: "300" gives 0, "7" gives 7, and "-1" gives
// nothing.
std::optional<uint8_t> StepCodeFromText(const QString& text) {
  if (text == QLatin1String("NOA")) return 254;
  if (text == QLatin1String("NCA") || text == QLatin1String("FAN")) return 255;
  if (const std::optional<int> whole = ParseIntText(text)) {
    if (*whole < 0) return std::nullopt;
    return *whole <= 255 ? static_cast<uint8_t>(*whole) : 0;
  }
  // Reached only when the text is not a whole number; a non-negative decimal counts as a power, so
  // its code is 0.
  if (const std::optional<double> v = ParseFloatText(text); v && *v >= 0) return 0;
  return std::nullopt;
}

std::optional<uint32_t> StepValueFromText(const QString& text) {
  if (text == QLatin1String("FAN")) return FAN_VALUE;
  if (text == QLatin1String("NCA") || text == QLatin1String("NOA")) return 0;
  const std::optional<double> v = ParseFloatText(text);
  if (!v) return std::nullopt;
  // Rounds to thousandths, so 12.5 becomes 12500 and 0.0004 becomes 0. The test below is written
  // as !(x >= 0) so that a NaN is refused as well.
  const double thousandths = std::round(*v * 1000.0);
  // Below the fan's value, which a power never means.
  if (!(thousandths >= 0) || thousandths >= static_cast<double>(FAN_VALUE)) return std::nullopt;
  return static_cast<uint32_t>(thousandths);
}

std::optional<uint8_t> StepTypeFromText(const QString& text) {
  if (text == QLatin1String("3 Ph")) return 0;
  if (text == QLatin1String("L1")) return 1;
  if (text == QLatin1String("L2")) return 2;
  if (text == QLatin1String("L3")) return 3;
  return std::nullopt;
}

// Every ControllerWrite case returns inside the switch; the final return is reached only for a
// value outside the enum.
std::optional<Payload> BuildControllerRequest(const ControllerEditorRow& row, const QWidget* editor,
                                              const ControllerFeatures& features) {
  const WriteField& f = row.field;
  switch (row.write) {
    case ControllerWrite::Field:
      return BuildFieldRequest(f, editor);
    case ControllerWrite::Primary:
      return Primary(editor);
    case ControllerWrite::StepValue:
      // For step rows, sub_index holds the step number.
      return StepValue(static_cast<uint8_t>(f.sub_index), editor);
    case ControllerWrite::StepType: {
      const std::optional<uint8_t> type = StepTypeFromText(EditorText(editor));
      if (!type) return std::nullopt;
      return IndexedByteRequest(f.command, WRITE_OPERATION, f.index, static_cast<uint8_t>(f.sub_index), *type);
    }
    case ControllerWrite::Address: {
      const int address = EditorItem(editor);
      // Only addresses 1..99 are sent; 0 or 100 sends nothing.
      if (address < 1 || address > 99) return std::nullopt;
      return ByteRequest(f.command, WRITE_OPERATION, f.index, static_cast<uint8_t>(address));
    }
    case ControllerWrite::ItemPlus110: {
      const int item = EditorItem(editor);
      // The item plus 110 goes out as one byte, so item 145 (255) is the last that fits.
      if (item < 0 || item + 110 > 255) return std::nullopt;
      return ByteRequest(f.command, WRITE_OPERATION, f.index, static_cast<uint8_t>(item + 110));
    }
    case ControllerWrite::RelayMask: {
      const int item = EditorItem(editor);
      if (item < 0 || item > 9) return std::nullopt;
      // Items 0..9 become a relay mask.
      const uint16_t mask = IndexToMask(static_cast<uint8_t>(item));
      // The power-factor alarm's relay needs the high byte, which only the word request carries.
      if (features.cos_phi_alarm_present) return WordRequest(f.command, WRITE_OPERATION, RELAY_WORD_INDEX, mask);
      return ByteRequest(f.command, WRITE_OPERATION, f.index, static_cast<uint8_t>(mask & 0xFF));
    }
  }
  return std::nullopt;
}

// A row that needs a feature is skipped while that feature's flag is 0; a step value row that
// shows STEP_NOT_FITTED is skipped too.
bool ControllerRowApplies(const ControllerEditorRow& row, const QWidget* editor, const ControllerFeatures& features) {
  switch (row.needs) {
    case Needs::CosPhiThreshold:
      if (!features.cos_phi_threshold_present) return false;
      break;
    case Needs::CosPhiAlarm:
      if (!features.cos_phi_alarm_present) return false;
      break;
    case Needs::Nothing:
      break;
  }
  return !(row.write == ControllerWrite::StepValue && EditorText(editor) == STEP_NOT_FITTED);
}

std::vector<WriteRow> ControllerWriteRows(const std::vector<QWidget*>& editors, size_t first, size_t count,
                                          std::function<ControllerFeatures()> features) {
  std::vector<WriteRow> rows;
  // The loop stops at the first of three ends: the requested span, the supplied editors or the row
  // table. A count that runs past either list only shortens the result.
  for (size_t i = first; i < first + count && i < editors.size() && i < CONTROLLER_EDITORS.size(); ++i) {
    const ControllerEditorRow& row = CONTROLLER_EDITORS[i];
    QWidget* editor = editors[i];
    // Holds row by reference into CONTROLLER_EDITORS, which must outlive the returned rows.
    // features is copied into both lambdas and called on each use, so a flag change between
    // building the rows and sending them is seen.
    rows.push_back(WriteRow{editor, [&row, editor, features] { return BuildControllerRequest(row, editor, features()); },
                            [&row, editor, features] { return ControllerRowApplies(row, editor, features()); }});
  }
  return rows;
}

}  // namespace capriven
