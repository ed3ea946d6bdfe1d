/*
 * Builds and checks bus frames. Requests start with the device address and replies with 200. Each
 * frame carries a 12-bit length split over bytes 1 and 2 and a 16-bit sum sent low byte first.
 * From a LinkProfile it also gives the longest reply payload a request can bring and the payload a
 * page's poll sends.
 */
#include "Frames.h"
#include "ReplyPrefix.h"

#include <algorithm>

namespace shared {

uint16_t FrameChecksum(uint8_t length_low, const uint8_t* payload, size_t length) {
  uint32_t sum = length_low;
  for (size_t i = 0; i < length; ++i) sum += payload[i];
  // Length byte 3 with payload 1, 2, 3 gives sum 9, which is sent as 9 then 0.
  return static_cast<uint16_t>(sum & 0xFFFFu);
}

size_t BuildRequestFrame(uint8_t address, uint8_t marker, const uint8_t* payload, size_t length, uint8_t* out) {
  if (length > MAX_PAYLOAD) return 0;
  out[0] = address;
  // Bits 8..11 of the length go in the high nibble: length 995 = 0x3E3 gives byte 1 = 0x30 |
  // marker and byte 2 = 0xE3.
  out[1] = static_cast<uint8_t>((((length >> 8) & 0x0F) << 4) | (marker & 0x0F));
  out[2] = static_cast<uint8_t>(length & 0xFF);
  for (size_t i = 0; i < length; ++i) out[3 + i] = payload[i];
  const uint16_t sum = FrameChecksum(out[2], payload, length);
  out[3 + length] = static_cast<uint8_t>(sum & 0xFF);
  out[4 + length] = static_cast<uint8_t>(sum >> 8);
  return length + 5;
}

std::vector<uint8_t> BuildRequestFrame(uint8_t address, uint8_t marker, const std::vector<uint8_t>& payload) {
  if (payload.size() > MAX_PAYLOAD) return {};
  std::vector<uint8_t> out(payload.size() + 5);
  BuildRequestFrame(address, marker, payload.data(), payload.size(), out.data());
  return out;
}

std::vector<uint8_t> BuildReplyFrame(uint8_t marker, const std::vector<uint8_t>& payload) {
  return BuildRequestFrame(REPLY_START, marker, payload);
}

namespace {
// The payload length a reply announces in bytes 1 and 2 (the caller has three bytes).
size_t AnnouncedLength(const uint8_t* rx) { return static_cast<size_t>(rx[2]) + 256u * static_cast<size_t>(rx[1] >> 4); }
}  // namespace

ReplyCheck CheckReplyFrame(const uint8_t* rx, size_t count, uint8_t marker) {
  if (count < 1 || rx[0] != REPLY_START) return ReplyCheck::BadStart;
  if (count < 2 || (rx[1] & 0x0F) != marker) return ReplyCheck::BadMarker;
  if (count < 5) return ReplyCheck::TooShort;
  const size_t length = AnnouncedLength(rx);
  // An exact count puts the checksum bytes at length + 3 and length + 4 inside the received bytes.
  if (count - 5 != length) return ReplyCheck::BadCount;
  const uint16_t sum = FrameChecksum(rx[2], rx + 3, length);
  const uint16_t sent = static_cast<uint16_t>(rx[length + 3] | (rx[length + 4] << 8));
  return sum == sent ? ReplyCheck::Ok : ReplyCheck::BadChecksum;
}

bool CannotBecomeReply(const uint8_t* rx, size_t count, uint8_t marker) {
  // Judges a reply still arriving. It is ruled out only when its start, marker or announced length
  // already excludes it, or when more bytes came than the length allows. With fewer than three
  // bytes, only start and marker can rule it out.
  if (count >= 1 && rx[0] != REPLY_START) return true;
  if (count >= 2 && (rx[1] & 0x0F) != marker) return true;
  if (count < 3) return false;
  const size_t length = AnnouncedLength(rx);
  return length > MAX_PAYLOAD || count > length + 5;
}

size_t LongestReplyPayload(const LinkProfile& link, const uint8_t* payload, size_t length) {
  if (length >= 2) {
    for (size_t i = 0; i < link.reply_bound_count; ++i) {
      const ReplyBound& b = link.reply_bounds[i];
      // A bound is capped at MAX_PAYLOAD. Payloads shorter than two bytes have no command and
      // operation to match, so they get the maximum.
      if (b.command == payload[0] && b.operation == payload[1]) return std::min<size_t>(b.longest_payload, MAX_PAYLOAD);
    }
  }
  return MAX_PAYLOAD;
}

size_t BuildPollPayload(const LinkProfile& link, uint8_t page, uint8_t show_filtered, uint8_t phase_channel, uint8_t* out) {
  // A page at or past poll_count polls nothing.
  if (page >= link.poll_count) return 0;
  const PollEntry& e = link.poll_requests[page];
  switch (e.kind) {
    case PollKind::None:
      return 0;
    case PollKind::Fixed:
      out[0] = e.command;
      out[1] = 2;
      return 2;
    case PollKind::Waveform:
      out[0] = e.command;
      out[1] = 2;
      out[2] = 0;
      out[3] = show_filtered == 1 ? 1 : 0;
      out[4] = phase_channel;
      return 5;
    case PollKind::Harmonics:
      out[0] = e.command;
      out[1] = 2;
      out[2] = 0;
      out[3] = 0;
      out[4] = phase_channel;
      return 5;
  }
  // Reached only for a kind value outside the enum.
  return 0;
}

}  // namespace shared
