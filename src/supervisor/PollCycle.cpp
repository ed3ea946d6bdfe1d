/*
 * Runs a page poll that has one request in flight at a time over the shared ExchangeArea, and
 * routes a finished reply. PollTick posts when the area is idle and waits for it to go idle again.
 * DispatchReply then passes the reply to the list, to the decoder matching its echo, or to
 * nothing, and consumes it.
 */
#include "PollCycle.h"

namespace shared {

void PollTick(ExchangeArea& area, uint8_t& poll_state, const PollInputs& in, const PollActions& act) {
  // A closed port leaves poll_state as it is, so a poll already in flight goes back to waiting
  // once the port is open again.
  if (!in.port_open) {
    if (act.port_closed) act.port_closed();
    return;
  }
  switch (poll_state) {
    case 0:
      // The two checkbox states are copied on every state-0 tick, whether or not a poll goes out,
      // so the next poll always carries the current choice.
      area.show_filtered.store(in.show_filtered ? 1 : 0, std::memory_order_relaxed);
      area.stop_on_error.store(in.stop_on_error ? 1 : 0, std::memory_order_relaxed);
      // Blank first: clearing resets last_address, which must happen before the
      // exchange thread takes the new poll and sets it again.
      if (area.comm_error.load() != 0 && act.comm_failed) act.comm_failed();
      // While the bus is busy, the state stays 0 and the next tick tries again.
      if (area.Idle()) {
        area.RaisePoll();
        poll_state = 1;
        if (act.posted) act.posted(area.device_address.load(std::memory_order_relaxed));
      }
      break;
    case 1:
      if (area.Idle()) {
        poll_state = 0;
        if (act.answered) act.answered();
      }
      break;
    default:
      // An unexpected value is reset to 0 and nothing runs, so this tick posts nothing.
      poll_state = 0;
      break;
  }
}

ReplyUse DispatchReply(ExchangeArea& area, bool listing_page, const std::function<void()>& list,
                       const std::vector<ReplyDecoder>& decoders) {
  // Only the value 1 counts as a valid reply; on any other value reply_ok is left untouched.
  if (area.reply_ok.load() != 1) return ReplyUse::NoReply;
  ReplyUse use = ReplyUse::Stale;
  if (area.device_address.load() == area.last_address.load()) {
    if (listing_page) {
      if (list) list();
      use = ReplyUse::Listing;
    } else {
      use = ReplyUse::Ignored;
      // Byte 3 of the frame holds the command echo. The first decoder with a matching echo wins,
      // even one without a decode function.
      const uint8_t echo = area.rx_buffer[3];
      for (const ReplyDecoder& d : decoders) {
        if (d.echo != echo) continue;
        if (d.decode) d.decode();
        use = ReplyUse::Decoded;
        break;
      }
    }
  }
  // Consumed either way.
  area.reply_ok.store(0);
  return use;
}

}  // namespace shared
