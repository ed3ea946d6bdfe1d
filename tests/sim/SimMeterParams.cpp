/*
 * Keeps an 84-byte image of the parameters reply, addressed through At by receive position, so the
 * constructor's defaults, accepted writes and later reads all share one buffer. Answer routes each
 * request. Reads return the image. Test-sequence and output requests update outputs and the walk
 * state. Store, watchdog and reset indices are acknowledged without touching the image. Other
 * parameter writes go through Write and then UpdateChecksum. SetOption sets faults that Answer
 * checks before any write is handled, and WalkRunning combines the walk flag with the time of the
 * last sequence request.
 */
#include "SimMeterParams.h"

#include <cstdlib>

namespace {

constexpr uint8_t PARAMETERS = 20;
constexpr uint8_t READ = 2;
constexpr uint8_t WRITE = 0;
constexpr uint8_t STORE_INDEX = 200;
constexpr uint8_t CONTROL = 30;
constexpr uint8_t TEST = 40;
constexpr uint8_t WATCHDOG_INDEX = 31;
constexpr uint8_t RESET_INDEX = 33;
// A walk the PC stopped driving ends after this long without a sequence request.
constexpr std::chrono::seconds WALK_TIMEOUT{3};

// Big-endian, high byte first, keeping only the low 16 bits of v: 400 becomes 0x01, 0x90.
void Put16(uint8_t* d, uint32_t v) {
  d[0] = static_cast<uint8_t>(v >> 8);
  d[1] = static_cast<uint8_t>(v);
}
// Writes the high half, then the low half, so 100 becomes 00 00 00 64.
void Put32(uint8_t* d, uint32_t v) {
  Put16(d, v >> 16);
  Put16(d + 2, v);
}

}  // namespace

SimMeterParams::SimMeterParams() {
  // At maps receive position n to reply_[n - 3], so these two header bytes are the only ones
  // written directly; At(5) is reply_[2].
  reply_[0] = PARAMETERS;
  reply_[1] = READ + 1;
  Put32(&At(5), 100);  // P01 primary current
  Put32(&At(76), 100);  // P02 ratio 1.00
  Put16(&At(80), 15);   // P03
  Put16(&At(82), 5);    // P04
  At(9) = 0;            // A01 three-phase
  Put16(&At(10), 400);  // A02
  At(12) = At(13) = At(14) = 1;  // A03 direct
  At(15) = 1;                    // A04 50 Hz
  At(16) = 1;                    // A05 address 1
  At(18) = 0;                    // A06 degrees Celsius
  const uint16_t thresholds[7] = {115, 85, 1000, 70, 20, 85, 5};  // voltages in % of nominal
  const uint16_t delays[7] = {5, 5, 5, 10, 10, 30, 5};
  const uint8_t relays[7] = {1, 1, 1, 2, 2, 3, 0};
  // Per relay r, thresholds go at 19 + 2r and delays at 39 + 2r, both 16-bit, and relay numbers at
  // 61 + r as one byte each; r = 6 ends at 31..32, 51..52 and 67.
  for (size_t r = 0; r < 7; ++r) {
    Put16(&At(19 + 2 * r), thresholds[r]);
    Put16(&At(39 + 2 * r), delays[r]);
    At(61 + r) = relays[r];
  }
  At(60) = 0;  // every delay in seconds
  At(71) = '0';
  At(72) = '1';
  At(73) = '5';
  UpdateChecksum();
}

// Sums positions 5..70 and 76..83 with 16-bit wraparound and stores the sum at 74..75, leaving out
// the checksum itself and bytes 71..73. Every accepted write must call it again so that a re-read
// stays consistent.
void SimMeterParams::UpdateChecksum() {
  uint16_t sum = 0;
  for (size_t pos = 5; pos <= 70; ++pos) sum = static_cast<uint16_t>(sum + At(pos));
  for (size_t pos = 76; pos <= 83; ++pos) sum = static_cast<uint16_t>(sum + At(pos));
  Put16(&At(74), sum);
}

std::vector<uint8_t> SimMeterParams::ReadReply() const { return {reply_.begin(), reply_.end()}; }

// Needs at least three bytes, which Answer checks. In the first switch the value follows directly
// at q[3], and the request length fixes its width: 7 bytes for 32 bits, 5 for 16, 4 for 8.
bool SimMeterParams::Write(const std::vector<uint8_t>& q) {
  const size_t n = q.size();
  const uint8_t index = q[2];
  auto u16 = [&q](size_t at) { return static_cast<uint32_t>((q[at] << 8) | q[at + 1]); };
  // Plain values: [20][0][index][value].
  switch (index) {
    case 0: case 30:
      if (n != 7) return false;
      // The 32-bit value is rebuilt from two 16-bit halves, q[3..4] high and q[5..6] low.
      Put32(&At(index == 0 ? 5 : 76), (u16(3) << 16) | u16(5));
      return true;
    case 34: case 35: case 20:
      if (n != 5) return false;
      Put16(&At(index == 34 ? 80 : index == 35 ? 82 : 10), u16(3));
      return true;
    case 5: case 7: case 8:
      if (n != 4) return false;
      At(index == 5 ? 9 : index == 7 ? 15 : 16) = q[3];
      return true;
    case 16:
      if (n != 4) return false;
      // Only bit 0 of position 18 changes; its other bits are kept.
      At(18) = static_cast<uint8_t>((At(18) & 0xFE) | (q[3] & 0x01));
      return true;
    default:
      break;
  }
  // Values with a sub-index: [20][0][index][sub][value].
  if (n < 5) return false;
  // Each index below bounds sub, so writes stay inside their table; for example, index 10 with sub
  // 6 writes 31..32, the last threshold.
  const size_t sub = q[3];
  switch (index) {
    case 6:
      if (n != 5 || sub > 2) return false;
      At(12 + sub) = q[4];
      return true;
    case 10: case 9:
      if (n != 6 || sub > 6) return false;
      Put16(&At((index == 10 ? 19 : 39) + 2 * sub), u16(4));
      return true;
    case 12:
      if (n != 5 || sub > 6) return false;
      // Sets bit sub of position 60 when q[4] is nonzero and clears it otherwise; sub 2 with value
      // 1 turns 0 into 0x04.
      At(60) = static_cast<uint8_t>(q[4] ? At(60) | (1u << sub) : At(60) & ~(1u << sub));
      return true;
    case 29:
      if (n != 5 || sub > 6) return false;
      At(61 + sub) = q[4];
      return true;
    default:
      return false;
  }
}

// Reads are answered even with silent_writes on. For writes, silent_writes and then refuse_index
// are checked before anything takes effect, so a silent or refused write changes no state.
std::optional<std::vector<uint8_t>> SimMeterParams::Answer(uint8_t, const std::vector<uint8_t>& q) {
  if (q.size() < 2) return std::nullopt;
  if (q[0] == PARAMETERS && q[1] == READ) return ReadReply();
  if (q[1] != WRITE || q.size() < 3) return std::nullopt;
  if (silent_writes_) return std::nullopt;
  const uint8_t index = q[2];
  auto echo = [&q, index](uint8_t status) { return std::vector<uint8_t>{q[0], WRITE + 1, index, status}; };
  if (refuse_index_ == index) return echo(refuse_status_);
  // Bytes 4..5 carry the output mask. A byte 6 of 60 opens a walk, and an all-off mask ends it
  // only when the last nonzero mask had bit 0x08 set.
  if (q[0] == TEST && index == 1 && q.size() == 7) {
    // A nonzero status refuses the request before the time is stamped, so refused requests do not
    // keep a walk alive.
    if (sequence_status_ != 0) return echo(sequence_status_);
    const auto mask = static_cast<uint16_t>((q[4] << 8) | q[5]);
    last_sequence_request_ = std::chrono::steady_clock::now();
    if (q[6] == 60) walk_ = true;
    if (mask != 0) walk_last_on_ = mask;
    else if (walk_last_on_ & 0x08) walk_ = false;
    outputs = mask;
    return echo(0);
  }
  // A manual output request updates outputs, then falls through to the next line, which echoes
  // status 0.
  if (q[0] == CONTROL && index == 3 && q.size() == 5) outputs = static_cast<uint16_t>((q[3] << 8) | q[4]);
  if (q[0] != PARAMETERS) return echo(0);  // other controls and tests: accepted
  if (index == STORE_INDEX) {
    ++stores;
    return echo(0);
  }
  // Status 0 only for an 11-byte request whose bytes from 3 on equal the guard word; anything else
  // gets 1.
  if (index == WATCHDOG_INDEX)
    return echo(q.size() == 11 && std::string(q.begin() + 3, q.end()) == watchdog_word_ ? 0 : 1);
  if (index == RESET_INDEX) return echo(0);
  // Unknown index or wrong length: status 1, with the image and checksum left as they were.
  if (!Write(q)) return echo(1);
  UpdateChecksum();
  return echo(0);
}

// atoi yields 0 for non-numeric text, so "silent_writes=abc" turns silent writes off;
// watchdog_word keeps the raw text instead.
bool SimMeterParams::SetOption(const std::string& key, const std::string& value) {
  const int v = std::atoi(value.c_str());
  if (key == "refuse_index") {
    refuse_index_ = v;
  } else if (key == "refuse_status") {
    refuse_status_ = static_cast<uint8_t>(v);
  } else if (key == "silent_writes") {
    silent_writes_ = v != 0;
  } else if (key == "sequence_status") {
    sequence_status_ = static_cast<uint8_t>(v);
  } else if (key == "watchdog_word") {
    watchdog_word_ = value;
  } else {
    return false;
  }
  return true;
}

// The walk counts only while requests keep coming: three seconds after the last sequence request
// it reads as over, even with walk_ still true.
bool SimMeterParams::WalkRunning() const {
  return walk_ && std::chrono::steady_clock::now() - last_sequence_request_ < WALK_TIMEOUT;
}
