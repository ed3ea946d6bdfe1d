#pragma once
// A controller status reply frame for decoder tests, every field zero unless a test sets it.
#include <cstdint>
#include <string>
#include <vector>

#include "FrameBuilder.h"
#include "pfc/LiveReadings.h"

struct StatusFrame : FrameFields<StatusFrame> {
  explicit StatusFrame(size_t rx_count = capriven::CONTROLLER_LIVE_COUNT) : FrameFields(1, PayloadFor(rx_count)) {
    U8(3, 10).U8(4, 3).U8(17, 1).U8(276, 1).U8(277, 1);
    if (rx_count >= capriven::CONTROLLER_LIVE_COUNT) {
      for (size_t k = 0; k < 6; ++k) U16(324 + 2 * k, 65535);
    }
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
};

inline std::string TestStepWord(int index) { return index == capriven::live_texts::STEP ? "Step" : "?"; }
