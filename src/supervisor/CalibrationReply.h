#pragma once
// The calibration reply (echo 200): each field formatted into the text of one
// label of the Debug page, through a table of fields.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace shared {

enum class CalibrationType : uint8_t {
  U8,     // "%u"
  U16,    // "%u"
  I16,    // "%d"
  U32,    // "%u"
  Milli,  // u32 thousandths, held in single precision, "%f"
};

struct CalibrationField {
  const char* label;    // the label's control name
  const char* caption;  // the fixed title beside it on the page
  uint16_t pos;         // frame byte of rx_buffer
  CalibrationType type;
};

struct CalibrationText {
  const char* label;
  QString text;
};

QString FormatCalibrationField(const uint8_t* field, CalibrationType type);

// The texts of every field, in table order; nothing when the reply is too short
// for the last field (the page then keeps its values).
std::optional<std::vector<CalibrationText>> DecodeCalibration(const uint8_t* rx, size_t rx_count,
                                                              const CalibrationField* fields, size_t count);

// A table of step powers: for each step the reactive power on L1, L2 and L3 (i32
// thousandths of a kvar), each phase a column of `rows` values.
struct StepPowerTable {
  uint16_t pos;  // frame byte of step 1's power on L1
  uint8_t rows;
};
struct StepPowerRow {
  QString step;      // "%u"
  QString kvar[3];   // "%.2f", in single precision
};
// One row per step of the table; nothing when the reply is too short for the whole table
// (the list keeps its rows).
std::optional<std::vector<StepPowerRow>> DecodeStepPowers(const uint8_t* rx, size_t rx_count,
                                                          const StepPowerTable& table);

}  // namespace shared
