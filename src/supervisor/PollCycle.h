#pragma once
// The periodic page poll and the decision of what to do with a reply. Both run
// on the GUI thread and never wait: they look at the request flags and return.
#include <cstdint>
#include <functional>
#include <vector>

#include "ExchangeArea.h"

namespace shared {

// What one tick needs from the window; every action is optional.
struct PollActions {
  std::function<void()> port_closed;          // the port is not open: nothing is polled
  std::function<void()> comm_failed;          // the last exchange failed: blank the data, show the alarm
  std::function<void(uint8_t address)> posted;  // a poll went out to `address`
  std::function<void()> answered;             // the poll is over: decode its reply
};

struct PollInputs {
  bool port_open = false;
  bool show_filtered = false;  // "Show filtered signals"
  bool stop_on_error = false;  // "Stop seriale su errore"
};

// One tick of the page poll, which keeps one poll in flight at a time:
// `poll_state` 0 posts when the bus is free, 1 decodes once the exchange thread
// is done with it; any other value counts as 0.
void PollTick(ExchangeArea& area, uint8_t& poll_state, const PollInputs& in, const PollActions& act);

// A decoder chosen by the command echo of a reply.
struct ReplyDecoder {
  uint8_t echo;
  std::function<void()> decode;
};

enum class ReplyUse {
  NoReply,  // reply_ok was not 1: nothing changed
  Stale,    // from another address than the selected one: dropped
  Listing,  // the raw-listing page is shown: listed, not decoded
  Decoded,  // handed to the decoder of its echo
  Ignored,  // valid, but no decoder for its echo
};

// Decodes the reply in the area if there is a valid one from the selected
// address, and marks it consumed. Call it only while the bus is idle.
ReplyUse DispatchReply(ExchangeArea& area, bool listing_page, const std::function<void()>& list,
                       const std::vector<ReplyDecoder>& decoders);

}  // namespace shared
