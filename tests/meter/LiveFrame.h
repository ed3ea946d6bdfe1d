#pragma once
// A live-readings reply frame for decoder tests, every field zero unless a test sets it
// (angles "not supplied", three phases in order).
#include <cstdint>
#include <string>
#include <vector>

#include "FrameBuilder.h"
#include "meter/LiveReadings.h"

struct LiveFrame : FrameFields<LiveFrame> {
  explicit LiveFrame(size_t rx_count = LIVE_FULL_COUNT) : FrameFields(2, PayloadFor(rx_count)) {
    U8(3, 10).U8(4, 3).U8(47, 1).U8(48, 1).U8(49, 1);
    for (size_t k = 0; k < 6; ++k) U16(112 + 2 * k, 65535);
  }
};

// Every field of a three-phase reply holds its own value, so a field read from a
// neighbour's bytes shows up in its row.
inline LiveFrame DistinctLiveFrame() {
  LiveFrame f;
  f.U16(5, 912).U16(7, static_cast<uint16_t>(-873)).U16(9, 788)
      .I32(11, 229871).I32(15, 231246).I32(19, 233517)
      .I32(23, 12347).I32(27, 4567).I32(31, 7891)
      .I32(35, 5432).I32(39, -12346).I32(43, 67891)
      .U8(47, 1).U8(48, 3).U8(49, 2)
      .I32(50, 8764).I32(54, 23456).I32(58, 123457)
      .I32(62, 9871).I32(66, 34567).I32(70, 134568)
      .U16(74, 17).U16(76, 23).U16(78, 29)
      .U16(80, 31).U16(82, 37).U16(84, 65535).U16(86, 41).U16(88, 43)
      .U8(92, 0x24).U8(94, 0x06)
      .U16(95, 47).U8(98, 0x21)
      .U16(110, 5987)
      .U16(112, 11).U16(114, 131).U16(116, 251).U16(118, 27).U16(120, 147).U16(122, 267)
      .U16(124, 2345).U16(126, 2356).U16(128, 2367)
      .I32(130, 3000).I32(134, -1234).I32(138, 4501)
      .U16(142, 53).U16(144, 59).U16(146, 61)
      .U8(148, 37)
      .U32(149, 150)
      .I32(153, 1234567).I32(157, 2345678).I32(161, 2147483647)
      .I32(165, -98765).I32(169, 87654).I32(173, -2147483647 - 1)
      .U32(177, 10)
      .I32(181, 398765).I32(185, 400234).I32(189, 403456)
      .U16(193, 67).U16(195, 71).U16(197, 73)
      .U8(199, 0)
      .U16(200, 4012).U16(202, 4023).U16(204, 4034);
  return f;
}

inline std::string TestUiText(int index) { return "text" + std::to_string(index); }
