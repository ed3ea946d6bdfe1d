// The controller's status reply, as decoded after every poll of the Status page.
#include <string>

#include "FuzzInput.h"
#include "pfc/LiveReadings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size) || size == 0) return 0;
  // The first byte picks whether a desired power-factor choice waits; the rest is the reply.
  const bool send_pending = data[0] & 1;
  const ExactBuffer rx(data + 1, size - 1);
  capriven::ControllerLiveState kept;
  const auto text = [](int index) { return "text " + std::to_string(index); };
  const auto first = capriven::DecodeControllerReadings(rx.data(), rx.size(), kept, send_pending, text);
  FUZZ_CHECK(rx.size() >= capriven::CONTROLLER_LIVE_COUNT || !first);  // too short: nothing is decoded
  // A second reply decodes on top of what the first one left.
  capriven::DecodeControllerReadings(rx.data(), rx.size(), kept, send_pending, text);
  return 0;
}
