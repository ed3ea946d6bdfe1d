#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace shared {

// Bus frames: [address or 200][L bits 8..11 << 4 | marker][L low][payload L bytes][sum low][sum high].
// The sum covers the length byte and the payload, modulo 65536.
constexpr size_t MAX_PAYLOAD = 995;
constexpr size_t FRAME_BUFFER_SIZE = 1000;
constexpr uint8_t REPLY_START = 200;

uint16_t FrameChecksum(uint8_t length_low, const uint8_t* payload, size_t length);
// Writes the request frame into `out` (room for length + 5 bytes) and returns its size,
// or 0 when `length` exceeds MAX_PAYLOAD.
size_t BuildRequestFrame(uint8_t address, uint8_t marker, const uint8_t* payload, size_t length, uint8_t* out);
std::vector<uint8_t> BuildRequestFrame(uint8_t address, uint8_t marker, const std::vector<uint8_t>& payload);
// A reply frame (start byte 200) around `payload`; the simulated instruments use it.
std::vector<uint8_t> BuildReplyFrame(uint8_t marker, const std::vector<uint8_t>& payload);

enum class ReplyCheck { Ok, BadStart, BadMarker, TooShort, BadCount, BadChecksum };
// Tests in the order that keeps every read inside `count` bytes: start, marker,
// at least 5 bytes, count == L + 5 (L is used only after that), then the checksum.
ReplyCheck CheckReplyFrame(const uint8_t* rx, size_t count, uint8_t marker);
// True for every outcome that passed the frame tests (the checksum may still be wrong).
inline bool FrameAcceptable(ReplyCheck c) { return c == ReplyCheck::Ok || c == ReplyCheck::BadChecksum; }

// What each page of the main window polls.
enum class PollKind : uint8_t { None, Fixed, Waveform, Harmonics };
struct PollEntry {
  PollKind kind;
  uint8_t command;
};

// A request whose replies are known to be short: the longest payload any answer to it carries.
struct ReplyBound {
  uint8_t command;
  uint8_t operation;
  uint16_t longest_payload;
};

// The two points where the programs use the link differently, plus the first-byte time-out they
// start with and the requests with short replies. Each program gives its own.
struct LinkProfile {
  uint8_t frame_marker;
  uint16_t default_first_byte_timeout;
  const PollEntry* poll_requests;
  size_t poll_count;
  const ReplyBound* reply_bounds = nullptr;
  size_t reply_bound_count = 0;
};

// The longest reply payload the request `payload` can bring: its entry in the link's bounds,
// MAX_PAYLOAD for any request they do not name.
size_t LongestReplyPayload(const LinkProfile& link, const uint8_t* payload, size_t length);

// The poll payload of `page` into `out` (5 bytes room); its length, 0 when the page polls nothing.
// The waveform poll asks for filtered signals only when `show_filtered` is exactly 1.
size_t BuildPollPayload(const LinkProfile& link, uint8_t page, uint8_t show_filtered, uint8_t phase_channel, uint8_t* out);

}  // namespace shared
