#pragma once
// The one builder of reply frames for tests. Fields are written at their frame positions,
// as the decoders read them (byte 3 is the first payload byte, the command echo), and the
// frame is made by the link's own BuildReplyFrame, so its header and checksum are real.
//
//   ReplyFrame f(2, std::vector<uint8_t>(81, 0));   // marker 2, payload bytes at frame 3 .. 83
//   const std::vector<uint8_t> rx = f.U8(3, 20).U16(10, 400).I32(76, -125).Frame();
//
// A layout of one program derives from FrameFields<Its> to add named setters that chain
// with these (tests/meter/LiveFrame.h).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ByteOrder.h"
#include "Frames.h"

// The frame position of payload byte 0.
constexpr size_t FRAME_PAYLOAD_POS = 3;

// A payload that ends just before the trailer of a `frame_bytes` frame, every byte `fill`.
inline std::vector<uint8_t> PayloadFor(size_t frame_bytes, uint8_t fill = 0) {
  if (frame_bytes < FRAME_PAYLOAD_POS + 2) throw std::out_of_range("a frame has at least 5 bytes");
  return std::vector<uint8_t>(frame_bytes - FRAME_PAYLOAD_POS - 2, fill);
}

template <class Self>
class FrameFields {
 public:
  enum class Size { Fixed, Grows };

  // A write past the payload's end fails (std::out_of_range), so a test cannot quietly
  // miss its field; with Size::Grows it lengthens the payload with zeros instead.
  FrameFields(uint8_t marker, std::vector<uint8_t> payload, Size size = Size::Fixed)
      : marker_(marker), payload_(std::move(payload)), grows_(size == Size::Grows) {}

  Self& U8(size_t pos, uint8_t v) {
    *Place(pos, 1) = v;
    return Me();
  }
  Self& I8(size_t pos, int8_t v) { return U8(pos, static_cast<uint8_t>(v)); }
  Self& U16(size_t pos, uint16_t v) {
    shared::PutU16BE(Place(pos, 2), v);
    return Me();
  }
  Self& I16(size_t pos, int16_t v) { return U16(pos, static_cast<uint16_t>(v)); }
  Self& U32(size_t pos, uint32_t v) {
    shared::PutU32BE(Place(pos, 4), v);
    return Me();
  }
  Self& I32(size_t pos, int32_t v) { return U32(pos, static_cast<uint32_t>(v)); }
  // 16-bit words one after another from `pos` on.
  Self& Words(size_t pos, std::initializer_list<int> words) {
    for (int w : words) U16(pos, static_cast<uint16_t>(w)), pos += 2;
    return Me();
  }
  // Bits set in the byte at `pos`, the others kept.
  Self& Bits(size_t pos, uint8_t mask) {
    *Place(pos, 1) |= mask;
    return Me();
  }
  // Lengthens or shortens the payload to `bytes`; new bytes are zero.
  Self& PayloadSize(size_t bytes) {
    payload_.resize(bytes, 0);
    return Me();
  }

  const std::vector<uint8_t>& Payload() const { return payload_; }
  std::vector<uint8_t> Frame() const { return shared::BuildReplyFrame(marker_, payload_); }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  uint8_t* Place(size_t pos, size_t bytes) {
    if (pos < FRAME_PAYLOAD_POS) throw std::out_of_range("frame byte " + std::to_string(pos) + " is in the header");
    const size_t end = pos - FRAME_PAYLOAD_POS + bytes;
    if (end > payload_.size()) {
      if (!grows_) throw std::out_of_range("frame byte " + std::to_string(pos) + " is past the payload");
      payload_.resize(end, 0);
    }
    return &payload_[pos - FRAME_PAYLOAD_POS];
  }

  uint8_t marker_;
  std::vector<uint8_t> payload_;
  bool grows_;
};

// A reply of no named layout.
class ReplyFrame : public FrameFields<ReplyFrame> {
 public:
  using FrameFields::FrameFields;
};
