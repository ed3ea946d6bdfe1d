// The meter's parameters and alarms reply.
#include "FuzzInput.h"
#include "meter/Parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  DecodeMeterParameters(rx.data(), rx.size());
  return 0;
}
