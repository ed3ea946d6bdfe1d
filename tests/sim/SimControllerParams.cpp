/*
 * Keeps the simulated controller's parameter block as one reply image addressed by the receiver's
 * buffer positions (At subtracts 3), answers reads with a copy and applies writes into it. Step
 * codes and powers are kept in codes_ and powers_, and SetKvar copies them into the image, so
 * every change to them goes through it. After changes to the image, UpdateChecksum recomputes
 * bytes 51 and 52; Answer and SetOption call it after accepted writes and options.
 */
#include "SimControllerParams.h"

#include <cstdlib>

#include "SimPayload.h"


namespace {

constexpr uint8_t PARAMETERS = 20;
constexpr uint8_t SENSITIVITY = 30;
constexpr uint8_t READ = 2;
constexpr uint8_t WRITE = 0;
constexpr uint8_t STORE_INDEX = 200;
// Replaces step 1's code at position 12 while kvar mode is on.
constexpr uint8_t KVAR_MARK = 200;
constexpr size_t COS_PHI = 113;  // the power-factor alarm's delay; 0: the controller has none

void SetBit(uint8_t& byte, unsigned bit, bool on) {
  byte = static_cast<uint8_t>(on ? byte | (1u << bit) : byte & ~(1u << bit));
}

}  // namespace

SimControllerParams::SimControllerParams() {
  reply_[0] = PARAMETERS;
  reply_[1] = READ + 1;
  // Words are big-endian: 500 becomes 0x01, 0xF4.
  auto u16 = [this](size_t pos, unsigned v) {
    At(pos) = static_cast<uint8_t>(v >> 8);
    At(pos + 1) = static_cast<uint8_t>(v);
  };
  u16(5, 500);  // P01
  u16(7, 100);  // P02 1.00
  u16(9, 400);  // P03
  At(11) = 30;  // P04
  codes_ = {1, 1, 2, 2, 4, 4, 8, 8, 0, 0, 0, 0};
  powers_ = {5000, 5000, 10000, 10000, 12500, 12500, 25000, 25000, 0, 0, 0, 0};
  u16(31, 30);    // Sens
  At(24) = 0;     // A01 three-phase
  At(25) = 1;     // A02 direct
  At(26) = 1;     // A03 50 Hz
  At(27) = 1;     // A04 address
  At(55) = 0x02;  // A05 disabled, A06 degrees Celsius, A14 NO, A16 0
  At(54) = 120;   // A07
  At(53) = 5;     // A08, the THD alarm's delay
  At(47) = 120;   // A10
  At(56) = 30;    // A11
  At(57) = 50;    // A12
  u16(58, 400);   // A13
  At(108) = 2;    // A15
  At(111) = 95;   // A18
  At(112) = 90;   // A19
  const uint8_t delays[7] = {15, 5, 2, 5, 2, 15, 10};
  for (size_t r = 0; r < 7; ++r) At(36 + r) = delays[r];
  At(43) = 0xFF;  // every alarm enabled
  At(44) = 0xC9;  // disconnection on rows 0, 3, 6, 7
  At(45) = 0x35;  // minutes on rows 0, 2, 4, 5
  At(COS_PHI) = 60;
  At(114) = 0x02;
  At(48) = '1';
  At(49) = '2';
  At(50) = '3';
  for (size_t k = 0; k < 12; ++k) At(256 + k) = static_cast<uint8_t>(k % 4);
  // Also copies codes_ and powers_ into the image and sums the checksum.
  SetStepCount(8);
  SetRelay(1);
}

void SimControllerParams::SetStepCount(unsigned steps) {
  At(29) = static_cast<uint8_t>(steps);
  SetKvar(kvar_);
}

void SimControllerParams::SetKvar(bool kvar) {
  kvar_ = kvar;
  for (size_t k = 0; k < 12; ++k) {
    At(12 + k) = codes_[k];
    const auto v = static_cast<uint32_t>(powers_[k]);
    // Each power is a big-endian 32-bit value at 60+4k: 12500 gives 00 00 30 D4, and -1 for a fan
    // gives FF FF FF FF.
    for (size_t b = 0; b < 4; ++b) At(60 + 4 * k + b) = static_cast<uint8_t>(v >> (24 - 8 * b));
  }
  if (kvar_) At(12) = KVAR_MARK;
  UpdateChecksum();
}

void SimControllerParams::SetFan(bool fan) {
  const size_t last = At(29);
  // A step count outside 1..12 leaves the steps as they are.
  if (last < 1 || last > 12) return;
  codes_[last - 1] = fan ? 255 : 1;
  // Turning the fan off makes the last step a plain 1000 var step with code 1, not the step it was
  // before.
  powers_[last - 1] = fan ? -1 : 1000;
  SetKvar(kvar_);
}

void SimControllerParams::SetRelay(uint16_t code) {
  At(46) = static_cast<uint8_t>(code);
  At(117) = static_cast<uint8_t>(code >> 8);
}

void SimControllerParams::UpdateChecksum() {
  uint16_t sum = 0;
  for (size_t pos = 5; pos <= 50; ++pos) sum = static_cast<uint16_t>(sum + At(pos));
  // 16-bit wrapping sum over positions 5..50 and 53..267, skipping the checksum's own bytes 51 and
  // 52.
  for (size_t pos = 53; pos < REPLY_LENGTH + 3; ++pos) sum = static_cast<uint16_t>(sum + At(pos));
  At(51) = static_cast<uint8_t>(sum >> 8);
  At(52) = static_cast<uint8_t>(sum);
}

std::vector<uint8_t> SimControllerParams::ReadReply() const { return {reply_.begin(), reply_.end()}; }

// Needs at least 3 bytes, which Answer checks; false on a wrong length or index makes Answer echo
// status 1.
bool SimControllerParams::Write(const std::vector<uint8_t>& q) {
  const size_t n = q.size();
  const uint8_t index = q[2];
  auto u16 = [&q](size_t at) { return static_cast<unsigned>((q[at] << 8) | q[at + 1]); };
  auto put16 = [this](size_t pos, unsigned v) {
    At(pos) = static_cast<uint8_t>(v >> 8);
    At(pos + 1) = static_cast<uint8_t>(v);
  };
  if (q[0] == SENSITIVITY) {
    if (index != 2 || n != 5) return false;
    put16(31, u16(3));
    return true;
  }
  switch (index) {
    case 0: case 1: case 2: case 20:  // P01, P02, P03, A13: words
      if (n != 5) return false;
      // Indexes 0, 1 and 2 land at 5, 7 and 9; A13 lands at 58.
      put16(index == 20 ? 58 : 5 + 2 * index, u16(3));
      return true;
    case 3: case 25:  // P04: small values in a byte, larger ones in a word
      if (n != 5) return false;
      // Index 25 puts 255 in the byte and keeps the word at 109: 300 gives 255 at 11 and 0x01 0x2C
      // at 109.
      At(11) = index == 3 ? static_cast<uint8_t>(u16(3)) : 255;
      if (index == 25) put16(109, u16(3));
      return true;
    case 29:  // A09 with the power-factor alarm: the whole relay code
      if (n != 5) return false;
      SetRelay(static_cast<uint16_t>(u16(3)));
      return true;
    case 4: {  // a step's code and value
      if (n != 9 || q[3] < 1 || q[3] > 12) return false;
      const size_t k = q[3] - 1u;
      codes_[k] = q[4];
      // Power from bytes 5..8, big-endian; 0xFFFFFFFF reads back as -1.
      powers_[k] = static_cast<int32_t>((u16(5) << 16) | u16(7));
      SetKvar(kvar_);
      return true;
    }
    case 22:  // a step's phase
      if (n != 5 || q[3] < 1 || q[3] > 12) return false;
      At(256 + q[3] - 1) = q[4];
      return true;
    default:
      break;
  }
  // Four-byte writes [cmd][0][index][value] set a single byte or one bit of byte 55.
  if (n == 4) {  // plain bytes
    const uint8_t v = q[3];
    switch (index) {
      case 5: At(24) = v; return true;
      case 6: At(25) = v; return true;
      case 7: At(26) = v; return true;
      case 8: At(27) = v; return true;
      case 13: At(46) = v; return true;
      case 15: At(54) = v; return true;
      case 16: SetBit(At(55), 0, v & 1); return true;
      case 17: SetBit(At(55), 1, v & 1); return true;
      case 18: At(56) = v; return true;
      case 19: At(57) = v; return true;
      case 21: SetBit(At(55), 2, v & 1); return true;
      case 23: At(108) = v; return true;
      case 26: SetBit(At(55), 6, v & 1); return true;
      case 27: At(111) = v; return true;
      case 28: At(112) = v; return true;
      default: return false;
    }
  }
  // The remaining indexes take a row: [cmd][0][index][row][value].
  if (n != 5) return false;
  const size_t sub = q[3];
  const uint8_t v = q[4];
  switch (index) {
    case 9:  // delays: rows 0..6, 7 (also A08), 8 (the power-factor row)
      if (sub <= 6) At(36 + sub) = v;
      else if (sub == 7) At(53) = v;
      else if (sub == 8) At(COS_PHI) = v;
      else return false;
      return true;
    case 14:
      if (sub != 3) return false;
      At(47) = v;
      return true;
    case 10: case 11: case 12: {  // enabled, disconnection, unit: a bit per row
      const size_t plain = index == 10 ? 43 : index == 11 ? 44 : 45;
      const size_t cos_phi = index == 10 ? 114 : index == 11 ? 115 : 116;
      // Rows 0..7 are bits of byte 43, 44 or 45; row 9 is bit 1 of 114, 115 or 116; row 8 is
      // refused.
      if (sub <= 7) SetBit(At(plain), static_cast<unsigned>(sub), v & 1);
      else if (sub == 9) SetBit(At(cos_phi), 1, v & 1);
      else return false;
      return true;
    }
    default:
      return false;
  }
}

// A read is answered even while writes are silent; a refused index gets status 1 before the store
// and Handles checks.
std::optional<std::vector<uint8_t>> SimControllerParams::Answer(uint8_t, const std::vector<uint8_t>& q) {
  if (q.size() < 2) return std::nullopt;
  if (q[0] == PARAMETERS && q[1] == READ) return ReadReply();
  if (q[1] != WRITE || q.size() < 3 || silent_writes_) return std::nullopt;
  const uint8_t index = q[2];
  auto echo = [&q, index](uint8_t status) { return std::vector<uint8_t>{q[0], WRITE + 1, index, status}; };
  if (refuse_index_ == index) return echo(1);
  if (q[0] == PARAMETERS && index == STORE_INDEX) {
    ++stores;
    return echo(0);
  }
  if (!Handles(q)) return std::nullopt;
  if (!Write(q)) return echo(1);
  // Write leaves the checksum to this call, made only after an accepted write.
  UpdateChecksum();
  return echo(0);
}

bool SimControllerParams::SetOption(const std::string& key, const std::string& value) {
  char* end = nullptr;
  // Base 0 takes decimal, 0x hex and leading-0 octal, so relay=0x0102 works; number needs the
  // whole non-empty string consumed.
  const long v = std::strtol(value.c_str(), &end, 0);
  const bool number = !value.empty() && *end == '\0';
  bool flag = false;
  // The step count must be 1..12 here, while the live part also accepts 0.
  if (key == "steps" && number && v >= 1 && v <= 12) {
    SetStepCount(static_cast<unsigned>(v));
  } else if (key == "kvar" && ParseFlag(value, flag)) {
    SetKvar(flag);
  } else if (key == "fan" && ParseFlag(value, flag)) {
    SetFan(flag);
  } else if (key == "cos_phi" && ParseFlag(value, flag)) {
    At(COS_PHI) = flag ? 60 : 0;
  } else if (key == "relay" && number && v >= 0 && v <= 0xFFFF) {
    SetRelay(static_cast<uint16_t>(v));
  } else if (key == "refuse_index" && number) {
    // -1 matches no byte index, so no write is refused.
    refuse_index_ = static_cast<int>(v);
  } else if (key == "silent_writes" && ParseFlag(value, flag)) {
    silent_writes_ = flag;
  } else {
    return false;
  }
  // Every accepted option refreshes the checksum over the changed image.
  UpdateChecksum();
  return true;
}
