/*
 * Maps relay bit masks to combo-box indices and back. 0 and 64 both give index 0, which maps back
 * only to 0; 255 and 0xFFFF give index 1, which maps back only to 0xFFFF.
 */
#include "CodeMaps.h"

namespace shared {

namespace {
constexpr uint16_t SINGLE_BITS[8] = {1, 2, 4, 8, 16, 32, 128, 512};
}

uint8_t MaskToIndex(uint16_t mask) {
  if (mask == 0 || mask == 64) return 0;
  if (mask == 255 || mask == 0xFFFF) return 1;
  for (uint8_t i = 0; i < 8; ++i)
    if (SINGLE_BITS[i] == mask) return static_cast<uint8_t>(i + 2);
  return 255;
}

uint16_t IndexToMask(uint8_t index) {
  if (index == 0) return 0;
  if (index >= 2 && index <= 9) return SINGLE_BITS[index - 2];
  return 0xFFFF;
}

}  // namespace shared
