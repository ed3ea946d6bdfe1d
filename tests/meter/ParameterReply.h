#pragma once
// Parameters replies for tests, laid out by frame position.
#include <cstdint>
#include <vector>

#include "FrameBuilder.h"

// Every byte zero but the command echo (20) and the status (3).
class ReplyFixture : public FrameFields<ReplyFixture> {
 public:
  ReplyFixture() : FrameFields(2, std::vector<uint8_t>(81, 0)) { U8(3, 20).U8(4, 3); }
};

inline ReplyFixture TypicalReply() {
  ReplyFixture f;
  f.U32(5, 250).U8(9, 1).U16(10, 400).U8(12, 1).U8(13, 2).U8(14, 3).U8(15, 2).U8(16, 17).U8(18, 0x01);
  const uint16_t thresholds[7] = {0, 360, 1000, 400, 20, 95, 5};
  for (size_t r = 0; r < 7; ++r) f.U16(19 + 2 * r, thresholds[r]).U16(39 + 2 * r, 10 * r + 1).U8(61 + r, r % 5);
  f.U8(60, 0x05).U8(71, '0').U8(72, '1').U8(73, '5').U16(74, 0x0A3F);
  f.U32(76, static_cast<uint32_t>(-125)).U16(80, 15).U16(82, 65535);
  return f;
}
