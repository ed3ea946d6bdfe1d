#pragma once
#include <cstdint>

namespace shared {

// Relay value <-> list index of the relay combo boxes.
// 0 and 64 -> 0; 255 and 0xFFFF -> 1; 1,2,4,8,16,32,128,512 -> 2..9; anything else -> 255.
uint8_t MaskToIndex(uint16_t mask);
// 0 -> 0; 1 -> 0xFFFF; 2..9 -> the single bits; any other index -> 0xFFFF.
uint16_t IndexToMask(uint8_t index);

}  // namespace shared
