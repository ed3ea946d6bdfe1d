/*
 * Finds the highest-priority set alarm bit and keeps earlier phasor angles wherever the reply
 * marks none.
 */
#include "StatusFields.h"

#include "ByteOrder.h"

namespace shared {

int FirstAlarmText(const uint8_t* rx, size_t rx_count, const AlarmBit* table, size_t table_size) {
  for (size_t i = 0; i < table_size; ++i) {
    const AlarmBit& a = table[i];
    // Bytes past rx_count and bit numbers of 8 or more count as clear, so such entries are
    // skipped.
    if (a.byte < rx_count && a.bit < 8 && (rx[a.byte] >> a.bit) & 1U) return a.text_index;
  }
  return -1;
}

void UpdatePhasorAngles(const uint8_t* rx, size_t first_byte, float angles[6]) {
  for (size_t k = 0; k < 6; ++k) {
    const uint16_t raw = GetU16BE(rx + first_byte + 2 * k);
    if (raw != ANGLE_NOT_SUPPLIED) angles[k] = static_cast<float>(raw);
  }
}

}  // namespace shared
