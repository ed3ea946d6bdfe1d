// Waveform and harmonics replies of both instruments, with the view and phase the first
// input byte chooses.
#include "FuzzInput.h"
#include "SignalReply.h"
#include "meter/MeterTables.h"
#include "pfc/ControllerTables.h"

using namespace shared;

// One byte steers every selection, and the remaining bytes are the reply, so the fuzzer explores
// views, phases and orders along with the frame contents.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || !FitsReceiveBuffer(size - 1)) return 0;
  const uint8_t choice = data[0];
  const ExactBuffer rx(data + 1, size - 1);
  for (const SignalLayout* layout : {&METER_SIGNAL_LAYOUT, &CONTROLLER_SIGNAL_LAYOUT}) {
    SignalSelection selection;
    // Bits 0-1 pick the view and bits 2-3 pick the phase. For example, choice 0x2D gives view 1
    // and phase 3, and its bits 4-5 give 2 for the harmonics call below.
    selection.graph_view = choice & 3;
    selection.phase_channel = (choice >> 2) & 3;
    if (const auto plan = PlanWaveforms(rx.data(), rx.size(), *layout, selection)) {
      FUZZ_CHECK(plan->voltage.size() <= FRAME_BUFFER_SIZE && plan->current.size() <= FRAME_BUFFER_SIZE);
    }
    HarmonicOrders orders;
    // Both orders are shifted by one, so they run from 1 to HARMONIC_ORDER_MAX and are never 0.
    orders.voltage = static_cast<uint8_t>(1 + (choice % HARMONIC_ORDER_MAX));
    orders.current = static_cast<uint8_t>(1 + ((choice >> 1) % HARMONIC_ORDER_MAX));
    if (const auto plan = PlanHarmonics(rx.data(), rx.size(), *layout, (choice >> 4) & 3, orders, choice >> 7)) {
      FUZZ_CHECK(plan->voltage_bars.size() <= HARMONIC_BAR_LIMIT + 1 && plan->current_bars.size() <= HARMONIC_BAR_LIMIT + 1);
      FUZZ_CHECK(plan->table_v_count <= HARMONIC_TABLE_ORDERS && plan->table_i_count <= HARMONIC_TABLE_ORDERS);
      // The tables are zeroed stack arrays of exactly HARMONIC_TABLE_ORDERS per row, so the counts
      // checked above must fit them.
      float table_v[3][HARMONIC_TABLE_ORDERS] = {}, table_i[3][HARMONIC_TABLE_ORDERS] = {};
      StoreHarmonicTables(*plan, table_v, table_i);
    }
  }
  return 0;
}
