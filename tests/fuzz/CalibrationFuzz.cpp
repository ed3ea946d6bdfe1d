// The calibration data reply.
#include "CalibrationReply.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  if (const auto texts = DecodeCalibration(rx.data(), rx.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT))
    FUZZ_CHECK(texts->size() == METER_CALIBRATION_FIELD_COUNT);
  return 0;
}
