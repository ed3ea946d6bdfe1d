#pragma once
// Waveform (230) and harmonics (235) replies: parsing through a layout table and
// the drawing rules, as plain data. The form only moves a plan into its charts.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace shared {

// A quantity is drawn only while its scale factor stays below this.
constexpr double SIGNAL_FACTOR_LIMIT = 150.0;
// Harmonic values drawn per quantity, whatever the reply's count says.
constexpr size_t HARMONIC_BAR_LIMIT = 200;
// Orders kept per phase for the recording.
constexpr size_t HARMONIC_TABLE_ORDERS = 20;
constexpr uint8_t HARMONIC_ORDER_MIN = 1;
constexpr uint8_t HARMONIC_ORDER_MAX = 64;
// The channel byte that means "no phase" where the layout says so.
constexpr uint8_t SIGNAL_CHANNEL_NONE = 255;

// Where the fields of a signal reply lie (frame bytes of rx_buffer) and the few
// rules that differ between the instruments.
struct SignalLayout {
  uint16_t index_pos;           // u8, must be 0 or nothing is drawn
  uint16_t count_pos;           // u8 n
  uint16_t voltage_offset_pos;  // i16
  uint16_t current_offset_pos;  // i16
  uint16_t voltage_ratio_pos;   // u32 Rv
  uint16_t current_ratio_pos;   // u32 Ri
  uint16_t scale_divisor_pos;   // u32 D
  uint16_t current_gain_pos;    // G
  uint8_t current_gain_size;    // 4 (u32) or 2 (u16)
  uint16_t channel_pos;         // u8
  uint16_t values_pos;          // first voltage value
  // First current bar of a harmonics reply; negative: right after the m voltage values.
  int harmonic_current_bars_pos;
  // Channel 255 means "no phase" (phase buttons hidden, phase 0) rather than a foreign phase.
  bool channel_none_special;
  // The harmonic read-outs follow only a quantity whose bars were drawn.
  bool readout_needs_drawn_bars;
};

struct SignalReply {
  uint8_t command = 0;
  uint8_t index = 0;
  uint8_t sample_count = 0;
  uint8_t channel = 0;
  int16_t voltage_offset = 0;
  int16_t current_offset = 0;
  uint32_t voltage_ratio = 0;
  uint32_t current_ratio = 0;
  uint32_t scale_divisor = 0;
  uint32_t current_gain = 0;
  // The frame, for the value arrays: only bytes before `end` (the end of the
  // received payload, never past the receive buffer) are read.
  const uint8_t* frame = nullptr;
  size_t end = 0;
};

// First byte past the payload of a frame of `rx_count` bytes (the checksum is not
// data), never beyond the 1000-byte receive buffer.
size_t SignalPayloadEnd(size_t rx_count);

// Nothing when the frame is too short to hold the header fields up to the channel.
std::optional<SignalReply> ParseSignalReply(const uint8_t* rx, size_t rx_count, const SignalLayout& layout);

// Appends up to `count` 16-bit values from frame byte `pos`, each times `factor`;
// values not wholly received are left out. Returns how many were appended.
size_t ReadSignalValues(const SignalReply& reply, size_t pos, size_t count, bool is_signed, double factor,
                        std::vector<double>& out);

struct SignalFactors {
  double voltage;
  double current;
};
// Volts and amperes per raw unit; D must not be 0. Harmonic values carry a further 1/100.
SignalFactors WaveformFactors(const SignalReply& reply);
SignalFactors HarmonicFactors(const SignalReply& reply);

// What the Graph page has chosen: the view (0 one phase, 1 phase voltages,
// 2 phase currents) and the phase asked for next.
struct SignalSelection {
  uint8_t graph_view = 0;
  uint8_t phase_channel = 0;
};

// The Graph page's view and phase buttons in the order L1, L2, L3, V, A.
constexpr size_t GRAPH_BUTTON_COUNT = 5;
extern const SignalSelection GRAPH_BUTTON_SELECTIONS[GRAPH_BUTTON_COUNT];

enum class ButtonChange : uint8_t { Keep, Show, Hide };
enum class SignalChart : uint8_t { Unchanged, VoltageCurrent, PhaseVoltages, PhaseCurrents };

struct WaveformPlan {
  ButtonChange phase_buttons = ButtonChange::Keep;
  SignalChart chart = SignalChart::Unchanged;
  // -1: one-phase view; the voltage and current traces (always emptied) get `voltage`
  // and `current` when drawn. 0..2: the phase trace of the voltages view (`voltage`)
  // or of the currents view (`current`) is replaced when drawn; the others stay.
  int trace_phase = -1;
  bool voltage_drawn = false;
  bool current_drawn = false;
  std::vector<double> voltage;
  std::vector<double> current;
  // The Graph page's calibration labels, written only when `calibration_shown`.
  bool calibration_shown = false;
  QString voltage_ratio_text;
  QString voltage_offset_text;
  QString current_ratio_text;
  QString current_offset_text;
  SignalSelection selection;  // after the reply
};

// Nothing when the reply is too short to decode (the page keeps what it shows).
std::optional<WaveformPlan> PlanWaveforms(const uint8_t* rx, size_t rx_count, const SignalLayout& layout,
                                          SignalSelection selection);

enum class ReadoutChange : uint8_t { Keep, Blank, Show };
struct HarmonicReadout {
  ReadoutChange change = ReadoutChange::Keep;
  QString order;
  QString value;
  QString percent;
};

struct HarmonicsPlan {
  ButtonChange phase_buttons = ButtonChange::Keep;
  uint8_t phase_channel = 0;  // after the reply
  // Bar k is order k; bar 0 is the zero bar and is always there.
  std::vector<double> voltage_bars;
  std::vector<double> current_bars;
  bool voltage_drawn = false;
  bool current_drawn = false;
  HarmonicReadout voltage_readout;
  HarmonicReadout current_readout;
  // Recording tables: rows whose bit is set (bit p = phase p) get orders 1..count.
  uint8_t table_rows = 0;
  std::array<float, HARMONIC_TABLE_ORDERS> table_v{};
  std::array<float, HARMONIC_TABLE_ORDERS> table_i{};
  size_t table_v_count = 0;
  size_t table_i_count = 0;
};

struct HarmonicOrders {
  uint8_t voltage = 1;
  uint8_t current = 1;
};

// Nothing when the reply is too short to decode.
std::optional<HarmonicsPlan> PlanHarmonics(const uint8_t* rx, size_t rx_count, const SignalLayout& layout,
                                           uint8_t phase_channel, HarmonicOrders selected, uint8_t single_phase);

// Writes a plan's recording rows into the per-phase tables (row = phase, entry k-1 = order k).
void StoreHarmonicTables(const HarmonicsPlan& plan, float (&table_v)[3][HARMONIC_TABLE_ORDERS],
                         float (&table_i)[3][HARMONIC_TABLE_ORDERS]);

// Read-out texts of order `order` among `bars` (bar 0 the zero bar); blank when there is no such bar.
HarmonicReadout FormatHarmonicReadout(const std::vector<double>& bars, uint8_t order, bool current);

// Order selectors: a click on bar `index`, and the "<" and ">" buttons.
uint8_t OrderFromBarClick(int index);
uint8_t OrderStepDown(uint8_t order);
uint8_t OrderStepUp(uint8_t order);

// ---- Single-trace replies ----
// One trace of signed 8-bit samples with its own scale and the Graph page's ratio and
// offset labels; neither names a phase.

// Where the fields of a single-trace reply lie (frame bytes of rx_buffer) and how its
// scale is made. The factor is A / 8192, or with a gain G * 0.2 * base / 8192, the base
// being 0.2 times the base field when the byte after that field is set, else A.
struct SingleTraceLayout {
  uint16_t index_pos;    // u8, must be 0 or nothing changes
  uint16_t count_pos;    // u8 n
  uint16_t ratio_pos;    // u32 A
  uint16_t samples_pos;  // first of n i8 samples
  uint16_t offset_pos;   // i16
  int gain_pos;          // u16 G; negative: no gain
  int base_pos;          // u32 followed by its flag byte; negative: no base field
  double ratio_scale;    // the ratio label shows A / 32768 times this
  double factor_limit;   // the trace is drawn only while its factor stays below this
};

struct SingleTracePlan {
  // Index byte not 0: nothing changes (the labels and the trace keep what they show).
  bool accepted = false;
  QString ratio_text;
  QString offset_text;
  // The trace is emptied whenever the reply is accepted, and gets `values` when drawn.
  bool drawn = false;
  std::vector<double> values;
};

// Nothing when the reply is too short for its fixed fields; samples are taken only from
// received bytes.
std::optional<SingleTracePlan> PlanSingleTrace(const uint8_t* rx, size_t rx_count, const SingleTraceLayout& layout);

}  // namespace shared
