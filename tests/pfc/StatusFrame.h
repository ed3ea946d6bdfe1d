#pragma once
// A controller status reply frame for decoder tests: frame positions as the decoder
// reads them (byte 3 is the command echo), every field zero unless a test sets it.
#include <cstdint>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "LiveReadings.h"

struct StatusFrame {
  std::vector<uint8_t> rx;

  explicit StatusFrame(size_t rx_count = capriven::CONTROLLER_LIVE_COUNT) : rx(rx_count, 0) {
    const size_t payload = rx_count - 5;
    rx[0] = 200;
    rx[1] = static_cast<uint8_t>(((payload >> 8) << 4) | 1);
    rx[2] = static_cast<uint8_t>(payload);
    rx[3] = 10;
    rx[4] = 3;
    rx[17] = rx[276] = rx[277] = 1;
    if (rx_count >= capriven::CONTROLLER_LIVE_COUNT) {
      for (size_t k = 0; k < 6; ++k) PutU16BE(&rx[324 + 2 * k], 65535);
    }
  }
  StatusFrame& U8(size_t at, uint8_t v) {
    rx[at] = v;
    return *this;
  }
  StatusFrame& I8(size_t at, int8_t v) {
    rx[at] = static_cast<uint8_t>(v);
    return *this;
  }
  StatusFrame& U16(size_t at, uint16_t v) {
    PutU16BE(&rx[at], v);
    return *this;
  }
  StatusFrame& I32(size_t at, int32_t v) {
    PutU32BE(&rx[at], static_cast<uint32_t>(v));
    return *this;
  }
  StatusFrame& U32(size_t at, uint32_t v) {
    PutU32BE(&rx[at], v);
    return *this;
  }
  // Step k (1..12): its code, measured power (thousandths of kvar), insertions and ON time.
  StatusFrame& Step(int k, int8_t code, int32_t milli_kvar = 0, uint32_t insertions = 0, uint32_t on_seconds = 0) {
    const size_t i = static_cast<size_t>(k - 1);
    I8(178 + i, code);
    I32(34 + 4 * i, milli_kvar);
    U16(94 + 2 * i, static_cast<uint16_t>(insertions & 0xFFFF));
    U16(203 + 2 * i, static_cast<uint16_t>(insertions >> 16));
    U32(118 + 4 * i, on_seconds);
    return *this;
  }
  size_t count() const { return rx.size(); }
};

inline std::string TestStepWord(int index) { return index == capriven::live_texts::STEP ? "Step" : "?"; }
