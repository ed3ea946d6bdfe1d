#pragma once
// Replies put where the exchange thread leaves them, and the requests an instrument saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ExchangeArea.h"
#include "Frames.h"
#include "SimInstrument.h"

// Puts `frame` into the receive buffer of `area`.
inline void PutFrame(shared::ExchangeArea& area, const std::vector<uint8_t>& frame) {
  ASSERT_LE(frame.size(), shared::FRAME_BUFFER_SIZE);
  std::copy(frame.begin(), frame.end(), area.rx_buffer);
  area.rx_count = static_cast<uint16_t>(frame.size());
}

// Frames `payload` with `marker` into the receive buffer of `area`.
inline void PutReplyFrame(shared::ExchangeArea& area, uint8_t marker, const std::vector<uint8_t>& payload) {
  PutFrame(area, shared::BuildReplyFrame(marker, payload));
}

// The payload of the last request with command `command` the instrument received; empty if none.
inline std::vector<uint8_t> LastRequest(const SimInstrument& sim, uint8_t command) {
  std::vector<uint8_t> last;
  for (const SimFrame& f : sim.Frames())
    if (!f.payload.empty() && f.payload[0] == command) last = f.payload;
  return last;
}
