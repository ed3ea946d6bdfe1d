// The meter's live readings reply, as decoded after every poll of the Status page.
#include <string>

#include "FuzzInput.h"
#include "meter/LiveReadings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  MeterLiveState kept;
  srecdata record;
  const auto text = [](int index) { return "text " + std::to_string(index); };
  const auto first = DecodeLiveReadings(rx.data(), rx.size(), kept, record, text);
  FUZZ_CHECK(size >= LIVE_MIN_COUNT || !first);  // too short: nothing is decoded
  // A second reply decodes on top of what the first one left.
  DecodeLiveReadings(rx.data(), rx.size(), kept, record, text);
  return 0;
}
