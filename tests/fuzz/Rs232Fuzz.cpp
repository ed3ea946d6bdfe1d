// The RS232 test page: the typed request text, and the listing of whatever came back.
#include <QString>

#include "FuzzInput.h"
#include "Rs232Test.h"

using namespace shared;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::vector<uint8_t> payload = ParseRs232Payload(typed);
  FUZZ_CHECK(payload.size() <= MAX_PAYLOAD);
  if (FitsReceiveBuffer(size)) {
    const ExactBuffer rx(data, size);
    Rs232Listing(rx.data(), rx.size());
  }
  return 0;
}
