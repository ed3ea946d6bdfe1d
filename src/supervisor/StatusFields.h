#pragma once
// Pieces of the status reply that both programs decode the same way.
#include <cstddef>
#include <cstdint>

// One alarm bit and the interface text it selects; a table lists them by priority.
struct AlarmBit {
  uint16_t byte;  // reply byte
  uint8_t bit;
  int text_index;  // entry of the interface text table
};

// The text of the first set bit of `table` (its priority order), or -1 when none is set.
// Bytes outside rx_count count as clear.
int FirstAlarmText(const uint8_t* rx, size_t rx_count, const AlarmBit* table, size_t table_size);

// Six phasor angles (voltage L1..L3, current L1..L3), u16 degrees from `first_byte`;
// the value 65535 means "no new angle" and leaves the kept one.
constexpr uint16_t ANGLE_NOT_SUPPLIED = 65535;
void UpdatePhasorAngles(const uint8_t* rx, size_t first_byte, float angles[6]);
