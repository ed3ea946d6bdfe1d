// The controller's parameters and alarms reply.
#include "FuzzInput.h"
#include "pfc/ControllerParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  capriven::DecodeControllerParameters(rx.data(), rx.size());
  return 0;
}
