#pragma once
// Pieces of the status reply that both programs decode the same way.
#include <cstddef>
#include <cstdint>
#include <string>

namespace shared {

// Fields of a status reply at frame position `at`, big-endian.
inline int16_t FieldI16(const uint8_t* rx, size_t at) { return static_cast<int16_t>((rx[at] << 8) | rx[at + 1]); }
inline uint16_t FieldU16(const uint8_t* rx, size_t at) { return static_cast<uint16_t>((rx[at] << 8) | rx[at + 1]); }
inline int32_t FieldI32(const uint8_t* rx, size_t at) {
  return static_cast<int32_t>((uint32_t{rx[at]} << 24) | (uint32_t{rx[at + 1]} << 16) | (uint32_t{rx[at + 2]} << 8) |
                              rx[at + 3]);
}

// Fixed-point fields are scaled by a product with 0.001 / 0.01, so at an exact half the
// shown digit follows the product (955 x 0.001 shows "0.96" where 955 / 1000 gives
// "0.95"). A whole reading stays exactly whole for every 32-bit raw value.
inline double Milli(int32_t raw) { return raw * 0.001; }
inline double Centi(int32_t raw) { return raw * 0.01; }

// A quadrant byte of 1 or 2 is inductive, anything else capacitive.
inline bool InductiveQuadrant(uint8_t quadrant_byte) { return quadrant_byte == 1 || quadrant_byte == 2; }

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

// A gauge setting: range 0..maximum, progress `value` (the gauge clamps it).
struct GaugeSetting {
  int32_t maximum = 0;
  int32_t value = 0;
};

// Texts of one quantity: the three phases and the total or mean. In the meter's
// single-phase mode only phase[0] is meant to be shown.
struct PhaseTexts {
  std::string phase[3];
  std::string total;
};

}  // namespace shared
