#pragma once
// Fuzz input as the decoders see it: a buffer of exactly the received size, so that any
// read past `rx_count` lands outside it and AddressSanitizer reports it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Frames.h"

class ExactBuffer {
 public:
  ExactBuffer(const uint8_t* data, size_t size) : size_(size), bytes_(new uint8_t[size ? size : 1]) {
    if (size) std::memcpy(bytes_.get(), data, size);
  }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> bytes_;
};

// A reply never holds more than the receive buffer.
inline bool FitsReceiveBuffer(size_t size) { return size <= shared::FRAME_BUFFER_SIZE; }

// A property that does not hold: stop here, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) std::abort(); \
  } while (0)
