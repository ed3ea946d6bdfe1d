#pragma once
// The meter's answer to the parameters read (command 20): every setting and alarm row,
// the firmware version and the parameter checksum.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "EditorValues.h"
#include "meter/ParameterTable.h"

// The furthest field is P04 at rx_buffer[82..83]; with the two checksum bytes a reply
// needs at least this many bytes.
constexpr size_t METER_PARAMETERS_MIN_COUNT = 86;

struct MeterParameters {
  std::array<shared::EditorValue, METER_EDITOR_COUNT> editors;  // in METER_EDITORS order
  std::string version;                                  // "01.5"
  std::string checksum;                                 // "0A3F"
  bool temperature_celsius = true;                      // follows A06
};

// Nothing when the reply is too short for its fields (the pages keep their values).
std::optional<MeterParameters> DecodeMeterParameters(const uint8_t* rx_buffer, size_t rx_count);

// Hundredths as a decimal text with two decimals and a '.' ("0.95", "-1.05").
std::string HundredthsText(int64_t hundredths);
