// The calibration data reply: the meter's fields, the controller's and its step powers.
#include "CalibrationReply.h"
#include "FuzzInput.h"
#include "meter/MeterTables.h"
#include "pfc/ControllerTables.h"

using namespace shared;

// Runs all three calibration decoders over the same received bytes, since a reply may be any of
// them. Each decoder that accepts must give exactly one text per field of its table, or one row
// per row of the step-power table. A wrong count aborts, and the fuzzer keeps the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Larger inputs are skipped, as no received reply can be that long.
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  if (const auto texts = DecodeCalibration(rx.data(), rx.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT))
    FUZZ_CHECK(texts->size() == METER_CALIBRATION_FIELD_COUNT);
  if (const auto texts =
          DecodeCalibration(rx.data(), rx.size(), CONTROLLER_CALIBRATION_FIELDS, CONTROLLER_CALIBRATION_FIELD_COUNT))
    FUZZ_CHECK(texts->size() == CONTROLLER_CALIBRATION_FIELD_COUNT);
  if (const auto rows = DecodeStepPowers(rx.data(), rx.size(), CONTROLLER_STEP_POWERS))
    FUZZ_CHECK(rows->size() == CONTROLLER_STEP_POWERS.rows);
  return 0;
}
