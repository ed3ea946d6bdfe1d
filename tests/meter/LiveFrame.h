#pragma once
// A live-readings reply frame for decoder tests: frame positions as the decoder reads
// them (byte 3 is the command echo), every field zero unless a test sets it.
#include <cstdint>
#include <vector>

#include "ByteOrder.h"
#include "LiveReadings.h"

struct LiveFrame {
  std::vector<uint8_t> rx;

  explicit LiveFrame(size_t rx_count = LIVE_FULL_COUNT) : rx(rx_count, 0) {
    const size_t payload = rx_count - 5;
    rx[0] = 200;
    rx[1] = static_cast<uint8_t>(((payload >> 8) << 4) | 2);
    rx[2] = static_cast<uint8_t>(payload);
    rx[3] = 10;
    rx[4] = 3;
    rx[47] = rx[48] = rx[49] = 1;
    for (size_t k = 0; k < 6; ++k) PutU16BE(&rx[112 + 2 * k], 65535);
  }
  LiveFrame& U8(size_t at, uint8_t v) {
    rx[at] = v;
    return *this;
  }
  LiveFrame& U16(size_t at, uint16_t v) {
    PutU16BE(&rx[at], v);
    return *this;
  }
  LiveFrame& U32(size_t at, uint32_t v) {
    PutU32BE(&rx[at], v);
    return *this;
  }
  LiveFrame& I32(size_t at, int32_t v) {
    PutU32BE(&rx[at], static_cast<uint32_t>(v));
    return *this;
  }
  size_t count() const { return rx.size(); }
};

inline std::string TestUiText(int index) { return "text" + std::to_string(index); }
