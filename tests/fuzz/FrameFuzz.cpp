// Reply frames and the write echo: every outcome stays inside the received bytes, and a
// frame accepted as valid is exactly the frame its payload builds.
#include <vector>

#include "FuzzInput.h"
#include "ReplyPrefix.h"
#include "WriteRequests.h"
#include "meter/MeterTables.h"
#include "pfc/ControllerTables.h"

using namespace shared;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FitsReceiveBuffer(size)) return 0;
  const ExactBuffer rx(data, size);
  for (uint8_t marker : {ampolux_link::FRAME_MARKER, capriven_link::FRAME_MARKER}) {
    const ReplyCheck check = CheckReplyFrame(rx.data(), rx.size(), marker);
    if (check == ReplyCheck::Ok) {
      const std::vector<uint8_t> payload(rx.data() + 3, rx.data() + size - 2);
      FUZZ_CHECK(BuildReplyFrame(marker, payload) == std::vector<uint8_t>(rx.data(), rx.data() + size));
    }
    // The receive loop asks after every byte: a valid reply is never cut short, and a
    // hopeless prefix stays hopeless whatever follows.
    bool hopeless = false;
    for (size_t n = 0; n <= size; ++n) {
      const bool cut = CannotBecomeReply(rx.data(), n, marker);
      FUZZ_CHECK(cut || !hopeless);
      hopeless = cut;
    }
    if (check == ReplyCheck::Ok) FUZZ_CHECK(!hopeless);
  }
  if (size >= 3) {
    const Payload request = {data[0], data[1], data[2], 0};
    const std::optional<uint8_t> status = EchoStatus(rx.data(), rx.size(), true, request);
    if (status) FUZZ_CHECK(size >= 7 && *status == data[6]);
  }
  return 0;
}
