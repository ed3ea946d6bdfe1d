#pragma once
// The recording record: one sample of the meter's readings as the CSV recorder writes it.
// The live-readings decoder fills fields 1 to 25, the harmonics decoder the two tables.
#include <cstddef>
#include <cstdint>
#include <string>

struct srecdata {
  double voltage_ln = 0;              // mean phase voltage (single-phase: L1-N), V
  double voltage_ln_phase[3] = {};    // L1-N, L2-N, L3-N
  double voltage_ll = 0;              // mean line voltage, V
  double voltage_ll_pair[3] = {};     // L1-L2, L2-L3, L3-L1
  double current = 0;                 // mean current (single-phase: L1), A
  double current_phase[3] = {};
  double power_factor = 0;            // mean of the absolute phase power factors
  double power_factor_phase[3] = {};  // + inductive (quadrant 1 or 2), - capacitive
  uint16_t thd_v = 0;                 // as received; 65535 = not supplied
  uint16_t thd_v_phase[3] = {};
  uint16_t thd_i = 0;
  uint16_t thd_i_phase[3] = {};
  float frequency = 0;                // Hz
  double active_power = 0;            // kW
  double active_power_phase[3] = {};
  double reactive_power = 0;          // kvar
  double reactive_power_phase[3] = {};
  double apparent_power = 0;          // sqrt(P^2 + Q^2) of the totals, kVA
  double apparent_power_phase[3] = {};
  double active_energy = 0;           // kWh
  double active_energy_phase[3] = {};
  double reactive_energy = 0;         // kvarh
  double reactive_energy_phase[3] = {};
  uint16_t temperature = 0;           // in the unit the meter reports
  std::string alarm_text;             // also when no alarm is active
  float harmonic_table_v[3][20] = {};  // [phase][order - 1], V
  float harmonic_table_i[3][20] = {};  // [phase][order - 1], A
  // What this sample has received: a live-values reply (the fields above the tables),
  // and per phase row the number of harmonic orders of each table. The recorder writes
  // the rest as empty fields.
  bool live_received = false;
  uint8_t harmonic_orders_v[3] = {};
  uint8_t harmonic_orders_i[3] = {};
};

// A harmonics reply has filled `rows` (bit p = phase row p) with `count_v` voltage and
// `count_i` current orders.
inline void NoteHarmonicRows(srecdata& r, uint8_t rows, size_t count_v, size_t count_i) {
  for (int p = 0; p < 3; ++p) {
    if ((rows & (1u << p)) == 0) continue;
    r.harmonic_orders_v[p] = static_cast<uint8_t>(count_v < 20 ? count_v : 20);
    r.harmonic_orders_i[p] = static_cast<uint8_t>(count_i < 20 ? count_i : 20);
  }
}

// The recorder starts every tick from an empty record.
inline void ClearRecordSample(srecdata& r) { r = srecdata{}; }
