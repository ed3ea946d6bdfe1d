/*
 * Decodes waveform, harmonics and single-trace reply frames into plain plans that a form applies
 * to its charts, buttons and labels. ParseSignalReply reads the header fields at the positions a
 * SignalLayout gives and keeps a pointer to the frame with the payload end. ReadSignalValues can
 * then pull 16-bit values without touching the checksum or going past the receive buffer.
 * PlanWaveforms and PlanHarmonics parse a reply, filter it by index and phase, pick the scale
 * factors and fill vectors and texts. StoreHarmonicTables later copies a harmonics plan's
 * recording rows into per-phase arrays, and PlanSingleTrace handles 8-bit-sample replies with its
 * own layout. A SignalReply holds only a pointer, so the frame must outlive it.
 */
#include "SignalReply.h"

#include <algorithm>

#include "ByteOrder.h"
#include "Frames.h"

namespace shared {

// Each entry is {graph_view, phase_channel}. The three phase buttons pick the one-phase view with
// phase 0, 1 or 2, and the V and A buttons pick views 1 and 2.
const SignalSelection GRAPH_BUTTON_SELECTIONS[GRAPH_BUTTON_COUNT] = {
    {0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 1},
};

namespace {
// The two trailing frame bytes that SignalPayloadEnd takes off.
constexpr size_t CHECKSUM_SIZE = 2;

// The comparison fails for NaN and infinity as well, so a factor made from a zero divisor is never
// drawn.
bool Drawable(double factor) { return factor < SIGNAL_FACTOR_LIMIT; }

// The next phase of the voltages and currents views, which draw one phase per reply.
uint8_t NextPhase(uint8_t channel) { return static_cast<uint8_t>((channel + 1) % 3); }
}  // namespace

// Clamps to the receive buffer first, then drops the checksum: 1200 received bytes give 1000, then
// 998; a frame of 2 bytes or fewer gives 0.
size_t SignalPayloadEnd(size_t rx_count) {
  const size_t count = std::min(rx_count, FRAME_BUFFER_SIZE);
  return count > CHECKSUM_SIZE ? count - CHECKSUM_SIZE : 0;
}

// The layout's other header fields must end no later than header_end, since only the ends of the
// channel byte, the scale divisor and the gain are compared with the payload end. Example: channel
// at 20, divisor at 16 (end 20) and a 2-byte gain at 21 (end 23) give header_end 23, so a 24-byte
// frame (end 22) yields nothing.
std::optional<SignalReply> ParseSignalReply(const uint8_t* rx, size_t rx_count, const SignalLayout& layout) {
  const size_t end = SignalPayloadEnd(rx_count);
  const size_t header_end = std::max<size_t>({layout.channel_pos + 1u, layout.scale_divisor_pos + 4u,
                                              layout.current_gain_pos + size_t{layout.current_gain_size}});
  if (rx == nullptr || end < header_end) return std::nullopt;
  SignalReply r;
  // The command byte is always read at frame byte 3, whatever the layout says.
  r.command = rx[3];
  r.index = rx[layout.index_pos];
  r.sample_count = rx[layout.count_pos];
  r.voltage_offset = static_cast<int16_t>(GetU16BE(rx + layout.voltage_offset_pos));
  r.current_offset = static_cast<int16_t>(GetU16BE(rx + layout.current_offset_pos));
  r.voltage_ratio = GetU32BE(rx + layout.voltage_ratio_pos);
  r.current_ratio = GetU32BE(rx + layout.current_ratio_pos);
  r.scale_divisor = GetU32BE(rx + layout.scale_divisor_pos);
  // A gain size of 2 reads a u16; any other size reads a u32.
  r.current_gain = layout.current_gain_size == 2 ? GetU16BE(rx + layout.current_gain_pos)
                                                 : GetU32BE(rx + layout.current_gain_pos);
  r.channel = rx[layout.channel_pos];
  // Only the pointer is kept, so later reads go straight into the caller's frame.
  r.frame = rx;
  r.end = end;
  return r;
}

// Appends to `out` without clearing it. Example: end 100, pos 95 and count 10 leave 5 bytes, so 2
// values are appended and the odd byte is dropped.
size_t ReadSignalValues(const SignalReply& reply, size_t pos, size_t count, bool is_signed, double factor,
                        std::vector<double>& out) {
  if (pos >= reply.end) return 0;
  const size_t available = std::min(count, (reply.end - pos) / 2);
  const uint8_t* p = reply.frame + pos;
  for (size_t i = 0; i < available; ++i, p += 2) {
    const uint16_t raw = GetU16BE(p);
    // The signed case reinterprets the raw bits as two's complement, so 0xFFFF becomes -1.
    const double value = is_signed ? static_cast<double>(static_cast<int16_t>(raw)) : static_cast<double>(raw);
    out.push_back(value * factor);
  }
  return available;
}

// Each factor is computed from the unsigned fields in double precision, so no
// product of 32-bit fields can wrap.
SignalFactors WaveformFactors(const SignalReply& r) {
  // Example: Rv 1000 and D 4000 give 0.25 per raw voltage unit. Callers check D against 0 before
  // calling.
  const double d = r.scale_divisor;
  return {r.voltage_ratio / d, (r.current_gain * 0.2) / d * r.current_ratio};
}

SignalFactors HarmonicFactors(const SignalReply& r) {
  // Example: D 4000 becomes 400000, so Rv 1000 gives 0.0025 per unit.
  const double d = static_cast<double>(r.scale_divisor) * 100.0;
  return {r.voltage_ratio / d, (r.current_gain * 0.2) / d * r.current_ratio};
}

std::optional<WaveformPlan> PlanWaveforms(const uint8_t* rx, size_t rx_count, const SignalLayout& layout,
                                          SignalSelection selection) {
  const std::optional<SignalReply> parsed = ParseSignalReply(rx, rx_count, layout);
  if (!parsed) return std::nullopt;
  const SignalReply& r = *parsed;
  WaveformPlan plan;
  const size_t n = r.sample_count;
  const size_t voltage_pos = layout.values_pos;
  // Current values follow the n voltage values at 2 bytes each: values_pos 30 and n 64 put the
  // first current value at 158.
  const size_t current_pos = layout.values_pos + 2 * n;

  // Under a special layout, channel 255 hides the phase buttons and forces the one-phase view on
  // phase 0, so the reply falls through to the one-phase path below. Other layouts leave the
  // buttons as Keep.
  if (layout.channel_none_special) {
    if (r.channel == SIGNAL_CHANNEL_NONE) {
      plan.phase_buttons = ButtonChange::Hide;
      selection.graph_view = 0;
      selection.phase_channel = 0;
    } else {
      plan.phase_buttons = ButtonChange::Show;
    }
  }
  // The copy is taken after any forced change; only the phase views advance its phase afterwards.
  plan.selection = selection;

  // Phase views take only index-0 replies; any other index falls to the drop below.
  if (r.index == 0 && (selection.graph_view == 1 || selection.graph_view == 2)) {
    const bool voltages = selection.graph_view == 1;
    plan.chart = voltages ? SignalChart::PhaseVoltages : SignalChart::PhaseCurrents;
    // With a zero divisor the chart is still switched, but nothing is drawn and the phase is not
    // advanced.
    if (r.scale_divisor == 0) return plan;
    const SignalFactors k = WaveformFactors(r);
    const double factor = voltages ? k.voltage : k.current;
    if (!Drawable(factor)) return plan;
    // A channel above 2 names no trace, so the selection stays on the same phase.
    if (r.channel > 2) return plan;
    plan.trace_phase = r.channel;
    if (voltages) {
      ReadSignalValues(r, voltage_pos, n, true, factor, plan.voltage);
      plan.voltage_drawn = true;
    } else {
      ReadSignalValues(r, current_pos, n, true, factor, plan.current);
      plan.current_drawn = true;
    }
    // Moves on to the phase after the one just drawn, wrapping 2 to 0.
    plan.selection.phase_channel = NextPhase(r.channel);
    return plan;
  }

  // One phase: a reply for another phase than the one now chosen is dropped.
  if (r.index != 0) return plan;
  // Channel 255 under a special layout is taken whatever phase is chosen, because the forced phase
  // 0 could never equal 255.
  const bool none = layout.channel_none_special && r.channel == SIGNAL_CHANNEL_NONE;
  if (r.channel != selection.phase_channel && !none) return plan;
  plan.chart = SignalChart::VoltageCurrent;
  if (r.scale_divisor == 0) return plan;
  const double d = r.scale_divisor;
  plan.calibration_shown = true;
  // The ratio labels show ratio / D × 100 with three decimals: Rv 1000 and D 4000 give "25.000".
  plan.voltage_ratio_text = QString::asprintf("%.3f", r.voltage_ratio / d * 100.0);
  plan.voltage_offset_text = QString::asprintf("%d", r.voltage_offset);
  plan.current_ratio_text = QString::asprintf("%.3f", r.current_ratio / d * 100.0);
  plan.current_offset_text = QString::asprintf("%d", r.current_offset);
  const SignalFactors k = WaveformFactors(r);
  // Voltage and current are drawn independently, each only if its own factor is below the limit.
  if (Drawable(k.voltage)) {
    ReadSignalValues(r, voltage_pos, n, true, k.voltage, plan.voltage);
    plan.voltage_drawn = true;
  }
  if (Drawable(k.current)) {
    ReadSignalValues(r, current_pos, n, true, k.current, plan.current);
    plan.current_drawn = true;
  }
  return plan;
}

// The range check comes first, so an order of 0 or above 64 leaves the read-out as it is. An order
// inside the range but at or past the bars' size blanks it.
HarmonicReadout FormatHarmonicReadout(const std::vector<double>& bars, uint8_t order, bool current) {
  HarmonicReadout out;
  if (order < HARMONIC_ORDER_MIN || order > HARMONIC_ORDER_MAX) return out;  // kept until stepped back
  if (order >= bars.size()) {
    out.change = ReadoutChange::Blank;
    return out;
  }
  const double value = bars[order];
  // Reaching this line means 1 <= order < bars.size(), so bar 1 always exists.
  const double fundamental = bars[1];
  out.change = ReadoutChange::Show;
  out.order = QString::asprintf("%d", order);
  // Current values of 10000 or more lose one decimal; voltage always shows two.
  out.value = QString::asprintf(current && value >= 10000.0 ? "%.1f" : "%.2f", value);
  // Percent of the fundamental: a value of 5 against 230 gives 2.17, shown as "2%". A zero
  // fundamental shows "0%".
  out.percent = QString::asprintf("%.0f%%", fundamental != 0.0 ? value / fundamental * 100.0 : 0.0);
  return out;
}

std::optional<HarmonicsPlan> PlanHarmonics(const uint8_t* rx, size_t rx_count, const SignalLayout& layout,
                                           uint8_t phase_channel, HarmonicOrders selected, uint8_t single_phase) {
  const std::optional<SignalReply> parsed = ParseSignalReply(rx, rx_count, layout);
  if (!parsed) return std::nullopt;
  const SignalReply& r = *parsed;
  HarmonicsPlan plan;
  // Every bar vector starts with the zero bar, so after appending, bar k holds frame value k-1,
  // which is order k.
  plan.voltage_bars.assign(1, 0.0);
  plan.current_bars.assign(1, 0.0);

  bool none = false;
  if (layout.channel_none_special) {
    none = r.channel == SIGNAL_CHANNEL_NONE;
    plan.phase_buttons = none ? ButtonChange::Hide : ButtonChange::Show;
    // The phase is forced to 0 and is also reported back in the plan.
    if (none) phase_channel = 0;
  }
  plan.phase_channel = phase_channel;
  // These early returns leave only the zero bars, no table rows, and both read-outs as Keep.
  if (r.index != 0) return plan;
  if (r.channel != phase_channel && !none) return plan;
  if (r.scale_divisor == 0) return plan;

  const SignalFactors k = HarmonicFactors(r);
  // Example: a count of 250 draws 200 bars per quantity.
  const size_t m = std::min<size_t>(r.sample_count, HARMONIC_BAR_LIMIT);
  const size_t voltage_pos = layout.values_pos;
  // The table's current values always follow the m voltage values. The drawn current bars may
  // instead start where the layout places them.
  const size_t table_current_pos = layout.values_pos + 2 * m;
  const size_t current_bars_pos =
      layout.harmonic_current_bars_pos >= 0 ? static_cast<size_t>(layout.harmonic_current_bars_pos) : table_current_pos;

  // Recording rows: a three-phase meter fills the row of the phase asked for; a
  // single-phase meter fills every row from phase 0 and none from the others.
  if (single_phase == 0) {
    // Phase 1 gives mask 0x02; a phase of 3 or more fills no row.
    plan.table_rows = phase_channel < 3 ? static_cast<uint8_t>(1u << phase_channel) : 0;
  } else {
    plan.table_rows = phase_channel == 0 ? 0x07 : 0;
  }
  std::vector<double> table;
  table.reserve(HARMONIC_TABLE_ORDERS);
  // Table values are read whether or not the factor is drawable. A short frame leaves a count
  // below 20, and only that many entries are copied.
  plan.table_v_count = ReadSignalValues(r, voltage_pos, HARMONIC_TABLE_ORDERS, false, k.voltage, table);
  for (size_t i = 0; i < plan.table_v_count; ++i) plan.table_v[i] = static_cast<float>(table[i]);
  table.clear();
  plan.table_i_count = ReadSignalValues(r, table_current_pos, HARMONIC_TABLE_ORDERS, false, k.current, table);
  for (size_t i = 0; i < plan.table_i_count; ++i) plan.table_i[i] = static_cast<float>(table[i]);

  if (Drawable(k.voltage)) {
    ReadSignalValues(r, voltage_pos, m, false, k.voltage, plan.voltage_bars);
    plan.voltage_drawn = true;
  }
  if (Drawable(k.current)) {
    ReadSignalValues(r, current_bars_pos, m, false, k.current, plan.current_bars);
    plan.current_drawn = true;
  }
  // When the layout demands drawn bars and they were not drawn, the read-out stays Keep.
  if (plan.voltage_drawn || !layout.readout_needs_drawn_bars)
    plan.voltage_readout = FormatHarmonicReadout(plan.voltage_bars, selected.voltage, false);
  if (plan.current_drawn || !layout.readout_needs_drawn_bars)
    plan.current_readout = FormatHarmonicReadout(plan.current_bars, selected.current, true);
  return plan;
}

// Only the first count entries of each selected row are overwritten; later entries keep their
// earlier values.
void StoreHarmonicTables(const HarmonicsPlan& plan, float (&table_v)[3][HARMONIC_TABLE_ORDERS],
                         float (&table_i)[3][HARMONIC_TABLE_ORDERS]) {
  for (int row = 0; row < 3; ++row) {
    if ((plan.table_rows & (1u << row)) == 0) continue;
    std::copy_n(plan.table_v.begin(), plan.table_v_count, table_v[row]);
    std::copy_n(plan.table_i.begin(), plan.table_i_count, table_i[row]);
  }
}

// Bar index equals order because bar 0 is the zero bar. Only the low byte is kept, so index 300
// gives order 44; 0 falls outside the order range and leaves the read-out unchanged.
uint8_t OrderFromBarClick(int index) { return static_cast<uint8_t>(index & 0xFF); }

// Stops at order 1; it never goes below the minimum.
uint8_t OrderStepDown(uint8_t order) { return order > HARMONIC_ORDER_MIN ? static_cast<uint8_t>(order - 1) : order; }

// Stops at order 64; it never goes above the maximum.
uint8_t OrderStepUp(uint8_t order) { return order < HARMONIC_ORDER_MAX ? static_cast<uint8_t>(order + 1) : order; }

namespace {
// The ratio label's divisor.
constexpr double TRACE_RATIO_UNIT = 32768.0;
// The divisor of the single-trace scale factor.
constexpr double TRACE_FACTOR_UNIT = 8192.0;
// Size of the u32 base field; its flag byte follows it.
constexpr size_t TRACE_BASE_SIZE = 4;

// Appends up to `count` signed bytes from frame byte `pos`, each times `factor`, leaving
// out what was not received.
void ReadTraceSamples(const uint8_t* rx, size_t end, size_t pos, size_t count, double factor, std::vector<double>& out) {
  // One signed byte per sample, so 0xFF reads as -1 before scaling. Samples past end are left out.
  if (pos >= end) return;
  const size_t available = std::min(count, end - pos);
  out.reserve(available);
  for (size_t i = 0; i < available; ++i) out.push_back(static_cast<int8_t>(rx[pos + i]) * factor);
}

// First byte past the fixed fields: the base's flag byte included.
size_t TraceHeaderEnd(const SingleTraceLayout& layout) {
  // The samples are not included here; ReadTraceSamples limits them to the received bytes instead.
  size_t header_end =
      std::max<size_t>({layout.index_pos + 1u, layout.count_pos + 1u, layout.ratio_pos + 4u, layout.offset_pos + 2u});
  if (layout.gain_pos >= 0) header_end = std::max<size_t>(header_end, layout.gain_pos + 2u);
  if (layout.base_pos >= 0) header_end = std::max<size_t>(header_end, layout.base_pos + TRACE_BASE_SIZE + 1u);
  return header_end;
}
}  // namespace

std::optional<SingleTracePlan> PlanSingleTrace(const uint8_t* rx, size_t rx_count, const SingleTraceLayout& layout) {
  const size_t end = SignalPayloadEnd(rx_count);
  if (rx == nullptr || end < TraceHeaderEnd(layout)) return std::nullopt;
  SingleTracePlan plan;
  // A non-zero index still yields a plan, but with accepted false, so the form changes nothing.
  if (rx[layout.index_pos] != 0) return plan;
  plan.accepted = true;
  const double a = GetU32BE(rx + layout.ratio_pos);
  // Example: A 32768 with a ratio_scale of 100 shows "100.000".
  plan.ratio_text = QString::asprintf("%.3f", a / TRACE_RATIO_UNIT * layout.ratio_scale);
  plan.offset_text = QString::asprintf("%d", int{static_cast<int16_t>(GetU16BE(rx + layout.offset_pos))});
  // Computed in double precision from the unsigned fields: no product can wrap.
  const bool own_base = layout.base_pos >= 0 && rx[layout.base_pos + TRACE_BASE_SIZE] != 0;
  // The base field is used only when its flag byte is non-zero; otherwise A serves as the base.
  const double base = own_base ? 0.2 * GetU32BE(rx + layout.base_pos) : a;
  // Example: no gain and A 8192 give k 1.0; a gain of 5 with base 8192 gives 5 × 0.2 × 8192 / 8192
  // = 1.0.
  const double k =
      layout.gain_pos >= 0 ? GetU16BE(rx + layout.gain_pos) * 0.2 * base / TRACE_FACTOR_UNIT : base / TRACE_FACTOR_UNIT;
  // Written as a negation so that a NaN factor is rejected too. The reply stays accepted, which
  // empties the trace without drawing it.
  if (!(k < layout.factor_limit)) return plan;
  plan.drawn = true;
  // The sample count comes from the frame's own count byte.
  ReadTraceSamples(rx, end, layout.samples_pos, rx[layout.count_pos], k, plan.values);
  return plan;
}

}  // namespace shared
