/*
 * Tests the decoding of meter and controller signal replies into plans for the waveform and
 * harmonics charts, their read-outs and the stored harmonic tables. SignalFrame writes each field
 * at the position a SignalLayout gives, while MeterSignalFrame writes the meter fields at fixed
 * byte offsets, so a wrong layout table still shows up as a failure. Waveform and Harmonics pass a
 * whole built frame and its size to PlanWaveforms and PlanHarmonics. Several tests feed the
 * selection returned by one plan into the next request, as the GUI does between replies. The
 * bounds tests copy frames into exactly sized heap buffers so that any read past the received
 * count is detectable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameBuilder.h"
#include "SignalReply.h"
#include "SimMeterSignals.h"
#include "meter/MeterTables.h"
#include "pfc/ControllerTables.h"

using namespace shared;

namespace {
// Marker byte of every meter reply built here; the simulator payloads are framed with it through
// BuildReplyFrame.
constexpr uint8_t METER_MARKER = 2;

// A signal reply as the meter frames it; values are raw 16-bit words from the layout's values_pos.
struct SignalFrame {
  // Waveform tests use 230; every harmonics test switches this to 235, as the simulator requests
  // do.
  uint8_t command = 230;
  uint8_t index = 0;
  // Samples per quantity: the frame carries n voltage words and then the current words, so Ramp(8)
  // with n 4 gives four of each.
  uint8_t n = 4;
  // Phase 0..2; the meter treats 255 as "no phase" and other values as foreign.
  uint8_t channel = 0;
  int16_t v_offset = 0;
  int16_t i_offset = 0;
  // Waveforms scale voltage by Rv / D and current by G x 0.2 / D x Ri; harmonics divide both by a
  // further 100, so the default kI there is 0.01.
  uint32_t rv = 1;
  uint32_t ri = 1;
  uint32_t d = 1;
  uint32_t g = 5;  // kI = G * 0.2 / D * Ri = 1 with the other defaults
  std::vector<uint16_t> values;
  // Raw words placed at a frame byte (for fixtures whose bars lie elsewhere).
  std::vector<std::pair<size_t, uint16_t>> extra;
  // Payload length to pad up to after all fields are written; zero leaves the payload as long as
  // its last written word.
  size_t min_payload = 0;

  // The payload starts at frame byte 3, so values_pos - 3 zero bytes reach exactly the first
  // value; Size::Grows lets the value and extra writes run past that.
  std::vector<uint8_t> Build(const SignalLayout& layout = METER_SIGNAL_LAYOUT) const {
    ReplyFrame f(METER_MARKER, std::vector<uint8_t>(layout.values_pos - 3, 0), ReplyFrame::Size::Grows);
    f.U8(3, command).U8(4, 3).U8(layout.index_pos, index).U8(layout.count_pos, n);
    f.I16(layout.voltage_offset_pos, v_offset).I16(layout.current_offset_pos, i_offset);
    f.U32(layout.voltage_ratio_pos, rv).U32(layout.current_ratio_pos, ri).U32(layout.scale_divisor_pos, d);
    // The controller layout keeps a 16-bit gain, so g above 65535 would be cut by the cast.
    if (layout.current_gain_size == 2)
      f.U16(layout.current_gain_pos, static_cast<uint16_t>(g));
    else
      f.U32(layout.current_gain_pos, g);
    f.U8(layout.channel_pos, channel);
    // Values are contiguous little words from values_pos: first the n voltages, then whatever
    // follows as currents.
    for (size_t i = 0; i < values.size(); ++i) f.U16(layout.values_pos + 2 * i, values[i]);
    // Extra words are written after the values, so an extra word at a value position replaces that
    // value.
    for (const auto& [pos, v] : extra) f.U16(pos, v);
    // Pads only; a payload already longer than min_payload is kept as is.
    if (f.Payload().size() < min_payload) f.PayloadSize(min_payload);
    return f.Frame();
  }
};

// Builds first, first + step, ... reduced to 16 bits, so negative results become two's-complement
// words; Ramp(3, 1000, -10) gives 1000, 990, 980.
std::vector<uint16_t> Ramp(size_t count, int first, int step = 1) {
  std::vector<uint16_t> v;
  for (size_t i = 0; i < count; ++i) v.push_back(static_cast<uint16_t>(first + step * static_cast<int>(i)));
  return v;
}

// Decodes a frame for a selection, over the whole built frame.
std::optional<WaveformPlan> Waveform(const std::vector<uint8_t>& frame, SignalSelection s,
                                     const SignalLayout& layout = METER_SIGNAL_LAYOUT) {
  return PlanWaveforms(frame.data(), frame.size(), layout, s);
}

// Defaults: no chosen orders and a three-phase meter (single_phase 0).
std::optional<HarmonicsPlan> Harmonics(const std::vector<uint8_t>& frame, uint8_t phase, HarmonicOrders orders = {},
                                       uint8_t single_phase = 0, const SignalLayout& layout = METER_SIGNAL_LAYOUT) {
  return PlanHarmonics(frame.data(), frame.size(), layout, phase, orders, single_phase);
}
}  // namespace

// A meter signal reply laid out byte by byte at its frame positions, every field its own
// value; bytes 28-31 are not read and hold a marker.
namespace {
// frame_bytes is the total frame length, so the payload is frame_bytes - 3 bytes; the index byte
// is zero and the voltage and current offsets at bytes 7 and 9 come through words.
std::vector<uint8_t> MeterSignalFrame(uint8_t command, uint8_t n, uint8_t channel, uint32_t rv, uint32_t ri,
                                      uint32_t d, uint32_t g, size_t frame_bytes,
                                      const std::vector<std::pair<size_t, uint16_t>>& words) {
  ReplyFrame f(METER_MARKER, std::vector<uint8_t>(frame_bytes - 3, 0));
  f.U8(3, command).U8(4, 3).U8(5, 0).U8(6, n).U32(11, rv).U32(15, ri).U32(19, d).U32(23, g).U8(27, channel);
  f.U32(28, 0xA5A5A5A5u);
  for (const auto& [pos, v] : words) f.U16(pos, v);
  return f.Frame();
}
}  // namespace

// Ratio texts are R x 100 / D to three decimals: 3 x 100 / 7 = 42.857 and 11 x 100 / 7 = 157.143.
TEST(SignalWaveforms, EveryFieldOfAMeterReplyAtItsByte) {
  // Rv 3, Ri 11, D 7, G 13: kV = 3/7, kI = 13 x 0.2 / 7 x 11.
  const auto frame = MeterSignalFrame(230, 4, 1, 3, 11, 7, 13, 48,
                                      {{7, static_cast<uint16_t>(-1234)}, {9, 2345},
                                       {32, 1000}, {34, static_cast<uint16_t>(-2000)}, {36, 32767}, {38, 0x8000},
                                       {40, 100}, {42, static_cast<uint16_t>(-200)}, {44, 300},
                                       {46, static_cast<uint16_t>(-400)}});
  // View 0 with phase 1, the same phase as the reply's channel, so it is drawn and the selection
  // keeps phase 1.
  const auto plan = Waveform(frame, {0, 1});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->phase_buttons, ButtonChange::Show);
  EXPECT_EQ(plan->chart, SignalChart::VoltageCurrent);
  EXPECT_EQ(plan->trace_phase, -1);
  ASSERT_TRUE(plan->calibration_shown);
  EXPECT_EQ(plan->voltage_ratio_text, "42.857");
  EXPECT_EQ(plan->voltage_offset_text, "-1234");
  EXPECT_EQ(plan->current_ratio_text, "157.143");
  EXPECT_EQ(plan->current_offset_text, "2345");
  EXPECT_EQ(plan->selection.graph_view, 0);
  EXPECT_EQ(plan->selection.phase_channel, 1);
  EXPECT_TRUE(plan->voltage_drawn);
  EXPECT_TRUE(plan->current_drawn);
  // Samples x 3/7: 1000 gives 428.57, 32767 gives 14043.0 and 0x8000, read as -32768, gives
  // -14043.43.
  const std::vector<double> voltage = {428.571428571429, -857.142857142857, 14043.0, -14043.4285714286};
  // Samples x kI, kI = 2.6 / 7 x 11 = 4.0857: 100 gives 408.57 and 300 gives 1225.71.
  const std::vector<double> current = {408.571428571429, -817.142857142857, 1225.71428571429, -1634.28571428571};
  ASSERT_EQ(plan->voltage.size(), voltage.size());
  ASSERT_EQ(plan->current.size(), current.size());
  for (size_t i = 0; i < voltage.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "sample " << i);
    EXPECT_NEAR(plan->voltage[i], voltage[i], 1e-9);
    EXPECT_NEAR(plan->current[i], current[i], 1e-9);
  }
}

TEST(SignalHarmonics, EveryFieldOfAMeterReplyAtItsByte) {
  // n 20, Rv 7, Ri 7, D 4, G 11: kV = 7 / 400, kI = 11 x 0.2 / 400 x 7. Voltage order k
  // is 1000 + 97k at byte 30 + 2k, the recorded current 3000 + 7k at byte 70 + 2k right
  // after the voltages, the current bar 5000 + 13k at byte 158 + 2k.
  std::vector<std::pair<size_t, uint16_t>> words;
  // Voltage bars start at byte 32 and current bars at byte 160, so order k sits at 30 + 2k and 158
  // + 2k.
  for (int k = 1; k <= 20; ++k) {
    words.emplace_back(30 + 2 * k, static_cast<uint16_t>(1000 + 97 * k));
    words.emplace_back(70 + 2 * k, static_cast<uint16_t>(3000 + 7 * k));
    words.emplace_back(158 + 2 * k, static_cast<uint16_t>(5000 + 13 * k));
  }
  const auto frame = MeterSignalFrame(235, 20, 2, 7, 7, 4, 11, 200, words);

  const auto plan = Harmonics(frame, 2, {3, 5});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->phase_buttons, ButtonChange::Show);
  EXPECT_EQ(plan->phase_channel, 2);
  // Bar 0 is always 0; bar k is (1000 + 97k) x 7 / 400, e.g. 1097 x 0.0175 = 19.1975 for order 1.
  const std::vector<double> voltage_bars = {
      0.0,     19.1975, 20.895,  22.5925, 24.29,   25.9875, 27.685,  29.3825, 31.08,   32.7775, 34.475,
      36.1725, 37.87,   39.5675, 41.265,  42.9625, 44.66,   46.3575, 48.055,  49.7525, 51.45};
  // (5000 + 13k) x 0.0385, e.g. 5013 x 0.0385 = 193.0005 for order 1.
  const std::vector<double> current_bars = {
      0.0,      193.0005, 193.501,  194.0015, 194.502,  195.0025, 195.503,  196.0035, 196.504,  197.0045, 197.505,
      198.0055, 198.506,  199.0065, 199.507,  200.0075, 200.508,  201.0085, 201.509,  202.0095, 202.51};
  // The table keeps the recorded currents, not the bars: 3007 x 0.0385 = 115.7695 for order 1.
  const std::vector<double> recorded_currents = {
      115.7695, 116.039,  116.3085, 116.578,  116.8475, 117.117,  117.3865, 117.656,  117.9255, 118.195,
      118.4645, 118.734,  119.0035, 119.273,  119.5425, 119.812,  120.0815, 120.351,  120.6205, 120.89};
  ASSERT_EQ(plan->voltage_bars.size(), voltage_bars.size());
  ASSERT_EQ(plan->current_bars.size(), current_bars.size());
  EXPECT_TRUE(plan->voltage_drawn);
  EXPECT_TRUE(plan->current_drawn);
  for (size_t k = 0; k < voltage_bars.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "order " << k);
    EXPECT_NEAR(plan->voltage_bars[k], voltage_bars[k], 1e-9);
    EXPECT_NEAR(plan->current_bars[k], current_bars[k], 1e-9);
    if (k == 0) continue;
    // Table entry k - 1 is order k, so the tables skip the zero bar and hold orders 1..20.
    EXPECT_NEAR(plan->table_v[k - 1], voltage_bars[k], 1e-4);
    EXPECT_NEAR(plan->table_i[k - 1], recorded_currents[k - 1], 1e-4);
  }
  // One bit per table row; phase 2 sets the third.
  EXPECT_EQ(plan->table_rows, 1 << 2);
  EXPECT_EQ(plan->table_v_count, 20u);
  EXPECT_EQ(plan->table_i_count, 20u);
  struct Row {
    const char* label;
    QString shown;
    const char* expected;
  };
  // Percent is the bar over the fundamental, rounded: 22.5925 / 19.1975 = 117.7 % shows 118 %,
  // 195.0025 / 193.0005 shows 101 %.
  const Row readouts[] = {
      {"LAB_numarmV", plan->voltage_readout.order, "3"},   {"LAB_voltarm", plan->voltage_readout.value, "22.59"},
      {"LAB_percarmV", plan->voltage_readout.percent, "118%"}, {"LAB_numarmI", plan->current_readout.order, "5"},
      {"LAB_amperearm", plan->current_readout.value, "195.00"}, {"LAB_percarmI", plan->current_readout.percent, "101%"},
  };
  for (const Row& r : readouts) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(r.shown, r.expected);
  }
}

// Graph view 1 is the voltages view.
TEST(SignalWaveforms, PhaseViewsCycleThroughThePhasesOnePerReply) {
  // The voltages view asks L1, L2, L3, L1 ...; each reply redraws its own phase only.
  SignalSelection s{1, 0};
  // Each reply advances the selected phase 0 to 1 to 2 and back to 0.
  for (uint8_t expected_next : {1, 2, 0}) {
    SignalFrame f;
    f.channel = s.phase_channel;
    // Distinct starting values per phase prove which reply's samples were drawn.
    f.values = Ramp(8, 100 * (s.phase_channel + 1));
    const auto plan = Waveform(f.Build(), s);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->chart, SignalChart::PhaseVoltages);
    EXPECT_EQ(plan->trace_phase, f.channel);
    ASSERT_TRUE(plan->voltage_drawn);
    EXPECT_EQ(plan->voltage, (std::vector<double>{100.0 * (f.channel + 1), 100.0 * (f.channel + 1) + 1, 100.0 * (f.channel + 1) + 2,
                                                  100.0 * (f.channel + 1) + 3}));
    EXPECT_FALSE(plan->calibration_shown);
    EXPECT_EQ(plan->selection.phase_channel, expected_next);
    s = plan->selection;
  }
}

TEST(SignalWaveforms, CurrentsViewStartsOnL2AndReadsCurrentsAfterTheVoltages) {
  const SignalSelection a = GRAPH_BUTTON_SELECTIONS[4];
  EXPECT_EQ(a.graph_view, 2);
  EXPECT_EQ(a.phase_channel, 1);
  SignalFrame f;
  f.channel = 1;
  f.values = Ramp(8, 10);  // 4 voltages, then currents 14..17
  const auto plan = Waveform(f.Build(), a);
  ASSERT_TRUE(plan && plan->current_drawn);
  EXPECT_EQ(plan->chart, SignalChart::PhaseCurrents);
  EXPECT_EQ(plan->trace_phase, 1);
  EXPECT_EQ(plan->current, (std::vector<double>{14, 15, 16, 17}));
  EXPECT_EQ(plan->selection.phase_channel, 2);
}

TEST(SignalWaveforms, StoppedPhaseViewRepliesKeepThePhase) {
  struct Case {
    const char* what;
    uint8_t view;
    uint32_t rv, d, g;
    uint8_t channel;
    bool drawn;
  };
  // A factor of 150 or more is not drawn: 150/1 fails, 149/1 draws, and G 750 gives kI 750 x 0.2 =
  // 150.
  const Case cases[] = {
      {"D = 0", 1, 1, 0, 5, 0, false},
      {"voltage factor exactly at the limit", 1, 150, 1, 5, 0, false},
      {"voltage factor just under the limit", 1, 149, 1, 5, 0, true},
      {"current factor at the limit (G 750)", 2, 1, 1, 750, 0, false},
      {"channel outside 0..2", 1, 1, 1, 5, 7, false},
  };
  for (const Case& c : cases) {
    SignalFrame f;
    f.rv = c.rv;
    f.d = c.d;
    f.g = c.g;
    f.channel = c.channel;
    f.values = Ramp(8, 1);
    const auto plan = Waveform(f.Build(), {c.view, 0});
    ASSERT_TRUE(plan) << c.what;
    EXPECT_EQ(plan->chart, c.view == 1 ? SignalChart::PhaseVoltages : SignalChart::PhaseCurrents) << c.what;
    EXPECT_EQ(plan->voltage_drawn || plan->current_drawn, c.drawn) << c.what;
    // Only a drawn reply advances the phase; a stopped one leaves it at 0 and sets trace_phase to
    // -1.
    EXPECT_EQ(plan->selection.phase_channel, c.drawn ? 1 : 0) << c.what;
    EXPECT_EQ(plan->trace_phase, c.drawn ? 0 : -1) << c.what;
  }
}

// On the meter, channel 255 overrides the selection {2, 2} to view 0, phase 0, drawing both
// quantities.
TEST(SignalWaveforms, Channel255HidesTheButtonsAndForcesOnePhaseOnL1) {
  SignalFrame f;
  f.channel = 255;
  f.values = Ramp(8, 1);
  const auto plan = Waveform(f.Build(), {2, 2});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->phase_buttons, ButtonChange::Hide);
  EXPECT_EQ(plan->selection.graph_view, 0);
  EXPECT_EQ(plan->selection.phase_channel, 0);
  EXPECT_EQ(plan->chart, SignalChart::VoltageCurrent);
  EXPECT_TRUE(plan->voltage_drawn && plan->current_drawn);

  f.channel = 0;
  // Any real phase shows the buttons again.
  EXPECT_EQ(Waveform(f.Build(), {0, 0})->phase_buttons, ButtonChange::Show);
}

TEST(SignalWaveforms, OnePhaseViewDropsForeignPhasesAndNonZeroIndex) {
  SignalFrame f;
  f.values = Ramp(8, 1);
  f.channel = 1;
  // The reply's channel 1 differs from the selected phase 0, so nothing is redrawn.
  auto plan = Waveform(f.Build(), {0, 0});  // L2's reply still in flight after pressing L1
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->chart, SignalChart::Unchanged);
  EXPECT_FALSE(plan->voltage_drawn || plan->current_drawn || plan->calibration_shown);

  f.channel = 0;
  // A non-zero index is dropped too, and the phase does not advance.
  f.index = 1;
  plan = Waveform(f.Build(), {1, 0});  // also in the voltages view
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->chart, SignalChart::Unchanged);
  EXPECT_FALSE(plan->voltage_drawn || plan->current_drawn);
  EXPECT_EQ(plan->selection.phase_channel, 0);
}

TEST(SignalWaveforms, OnePhaseViewLabelsAndFactorLimitPerQuantity) {
  SignalFrame f;
  f.rv = 300;  // kV = 300 / 2 = 150: voltage not drawn
  f.d = 2;
  f.ri = 7;
  f.g = 10;  // kI = 10 * 0.2 / 2 * 7 = 7
  f.v_offset = -200;
  f.i_offset = 31;
  f.n = 3;
  // With n 3, 0xFFFF is the first current, read as -1; times kI 7 it gives -7, 14, 21.
  f.values = {1, 2, 3, 0xFFFF, 2, 3};
  const auto plan = Waveform(f.Build(), {0, 0});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->chart, SignalChart::VoltageCurrent);
  EXPECT_FALSE(plan->voltage_drawn);
  ASSERT_TRUE(plan->current_drawn);
  EXPECT_EQ(plan->current, (std::vector<double>{-7, 14, 21}));
  EXPECT_TRUE(plan->calibration_shown);
  // The calibration is shown even though the voltage is not drawn: 300 x 100 / 2 = 15000.
  EXPECT_EQ(plan->voltage_ratio_text, "15000.000");
  EXPECT_EQ(plan->voltage_offset_text, "-200");
  EXPECT_EQ(plan->current_ratio_text, "350.000");
  EXPECT_EQ(plan->current_offset_text, "31");

  // D 0 keeps the chart kind but hides the calibration and both traces.
  f.d = 0;
  const auto zero = Waveform(f.Build(), {0, 0});
  EXPECT_EQ(zero->chart, SignalChart::VoltageCurrent);
  EXPECT_FALSE(zero->calibration_shown || zero->voltage_drawn || zero->current_drawn);
}

TEST(SignalWaveforms, CountBeyondTheFrameReadsOnlyReceivedBytes) {
  // n = 255 asks for 1020 value bytes; the frame carries 600 payload bytes.
  SignalFrame f;
  // 285 words end the payload at frame byte 32 + 570, well short of the 1020 value bytes n asks
  // for.
  f.n = 255;
  f.values = Ramp(285, 1);
  const std::vector<uint8_t> built = f.Build();
  // Exactly sized heap copy: any read past rx_count is caught by the sanitizer build.
  auto rx = std::make_unique<uint8_t[]>(built.size());
  std::copy(built.begin(), built.end(), rx.get());
  const auto plan = PlanWaveforms(rx.get(), built.size(), METER_SIGNAL_LAYOUT, {0, 0});
  ASSERT_TRUE(plan);
  // Payload ends at frame byte 32 + 570: 255 voltages, then 30 currents.
  EXPECT_EQ(plan->voltage.size(), 255u);
  EXPECT_EQ(plan->current.size(), 30u);
  // The last word read is Ramp's 285th value, at kI 1.
  EXPECT_EQ(plan->current.back(), 285);

  // A frame filling the whole receive buffer.
  SignalFrame big;
  big.n = 255;
  big.min_payload = MAX_PAYLOAD;
  const std::vector<uint8_t> full = big.Build();
  ASSERT_EQ(full.size(), FRAME_BUFFER_SIZE);
  const auto p2 = PlanWaveforms(full.data(), full.size(), METER_SIGNAL_LAYOUT, {0, 0});
  ASSERT_TRUE(p2);
  // 998 usable bytes less the 32 before the values leave 483 samples.
  EXPECT_EQ(p2->voltage.size() + p2->current.size(), (998u - 32u) / 2u);

  // rx_count larger than the buffer is never trusted beyond 1000 bytes.
  EXPECT_EQ(SignalPayloadEnd(5000), FRAME_BUFFER_SIZE - 2);
  // A frame too short for the channel byte is not decoded at all.
  const std::vector<uint8_t> short_frame(built.begin(), built.begin() + 29);
  EXPECT_FALSE(PlanWaveforms(short_frame.data(), short_frame.size(), METER_SIGNAL_LAYOUT, {0, 0}));
}

TEST(SignalHarmonics, BarsReadoutsAndTheTwoCurrentPositions) {
  // n = 20: voltages from byte 32, the recorded currents right after them (byte 72),
  // the current bars from byte 160.
  SignalFrame f;
  f.command = 235;
  f.n = 20;
  // Harmonic kV is Rv / (100 D), so 100 / 100 = 1.
  f.rv = 100;  // kV = 100 / 100 = 1
  f.d = 1;
  f.g = 500;  // kI = 500 * 0.2 / 100 = 1
  f.values = Ramp(20, 1000, -10);
  // Recorded currents follow the 20 voltages at byte 72; current bars start at byte 160.
  for (size_t k = 0; k < 20; ++k) f.extra.push_back({72 + 2 * k, static_cast<uint16_t>(50 + k)});
  for (size_t k = 0; k < 20; ++k) f.extra.push_back({160 + 2 * k, static_cast<uint16_t>(400 - 20 * k)});
  // Voltage order 3 and current order 2.
  const auto plan = Harmonics(f.Build(), 0, {3, 2});
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->voltage_bars.size(), 21u);
  ASSERT_EQ(plan->current_bars.size(), 21u);
  EXPECT_EQ(plan->voltage_bars[0], 0);
  EXPECT_EQ(plan->voltage_bars[1], 1000);
  EXPECT_EQ(plan->current_bars[1], 400);
  EXPECT_EQ(plan->table_v[0], 1000.0f);
  EXPECT_EQ(plan->table_i[0], 50.0f);
  EXPECT_EQ(plan->table_i_count, 20u);
  EXPECT_EQ(plan->voltage_readout.change, ReadoutChange::Show);
  EXPECT_EQ(plan->voltage_readout.order, "3");
  // Bar 3 is 1000 - 20 = 980, 98 % of the 1000 fundamental; current bar 2 is 400 - 20 = 380, 95 %
  // of 400.
  EXPECT_EQ(plan->voltage_readout.value, "980.00");
  EXPECT_EQ(plan->voltage_readout.percent, "98%");
  EXPECT_EQ(plan->current_readout.value, "380.00");
  EXPECT_EQ(plan->current_readout.percent, "95%");
}

TEST(SignalHarmonics, CountIsCappedAt200Bars) {
  SignalFrame f;
  f.command = 235;
  f.n = 250;
  f.values = Ramp(250, 1);
  // Pads the payload past the 250 voltage words, so the words after the first 200 are received.
  f.min_payload = 600;
  const auto plan = Harmonics(f.Build(), 0);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->voltage_bars.size(), 201u);
  EXPECT_EQ(plan->current_bars.size(), 201u);
  // The recorded currents follow the 200 voltages used for the bars.
  EXPECT_EQ(plan->table_i[0], static_cast<float>(201 * (5 * 0.2 / 100.0)));
}

TEST(SignalHarmonics, RecordingRowsForThreeAndSinglePhaseMeters) {
  struct Case {
    uint8_t single_phase;
    uint8_t phase;
    uint8_t rows;
  };
  // A three-phase meter writes only the reply's row; single_phase 1 writes all three rows for
  // phase 0 and none for phase 1; single_phase 3 writes none.
  const Case cases[] = {{0, 0, 0b001}, {0, 1, 0b010}, {0, 2, 0b100}, {1, 0, 0b111}, {1, 1, 0}, {3, 2, 0}};
  for (const Case& c : cases) {
    SignalFrame f;
    f.command = 235;
    f.n = 64;
    f.channel = c.phase;
    f.rv = 200;  // kV = 2 (over the limit: the tables are written all the same)
    f.d = 1;
    // Values start at 7 with kV 2, giving 14 for order 1 and 52 for order 20; the recorded
    // currents start at index 64, value 71.
    f.values = Ramp(128, 7);
    float tv[3][20];
    float ti[3][20];
    // -1 marks every one of the 3 x 20 cells as unwritten, so any row that is left alone keeps it.
    std::fill(&tv[0][0], &tv[0][0] + 60, -1.0f);
    std::fill(&ti[0][0], &ti[0][0] + 60, -1.0f);
    const auto plan = Harmonics(f.Build(), c.phase, {}, c.single_phase);
    ASSERT_TRUE(plan);
    StoreHarmonicTables(*plan, tv, ti);
    for (int row = 0; row < 3; ++row) {
      const bool written = (c.rows >> row) & 1;
      EXPECT_EQ(tv[row][0], written ? 14.0f : -1.0f) << int(c.single_phase) << int(c.phase) << row;
      EXPECT_EQ(tv[row][19], written ? 52.0f : -1.0f);
      EXPECT_EQ(ti[row][0], written ? static_cast<float>(71 * (5 * 0.2 / 100.0)) : -1.0f);
    }
  }
}

TEST(SignalHarmonics, DropsAndFactorLimits) {
  SignalFrame f;
  f.command = 235;
  f.n = 64;
  f.values = Ramp(128, 100);
  f.channel = 2;
  // A foreign phase yields only the zero bar and writes no table row, while the buttons stay
  // shown.
  auto plan = Harmonics(f.Build(), 0);  // another phase
  EXPECT_EQ(plan->voltage_bars, std::vector<double>{0});
  EXPECT_EQ(plan->current_bars, std::vector<double>{0});
  EXPECT_EQ(plan->table_rows, 0);
  EXPECT_EQ(plan->phase_buttons, ButtonChange::Show);

  f.channel = 255;  // no phase: buttons hidden, phase 0, decoded
  plan = Harmonics(f.Build(), 2);
  EXPECT_EQ(plan->phase_buttons, ButtonChange::Hide);
  EXPECT_EQ(plan->phase_channel, 0);
  // 64 bars plus the zero bar.
  EXPECT_EQ(plan->voltage_bars.size(), 65u);
  EXPECT_EQ(plan->table_rows, 0b001);

  f.channel = 0;
  f.d = 0;
  plan = Harmonics(f.Build(), 0);
  EXPECT_EQ(plan->voltage_bars.size(), 1u);
  EXPECT_EQ(plan->table_rows, 0);

  // Voltage factor at the limit: no voltage bars nor read-out, the current still drawn.
  f.d = 1;
  // Harmonic kV = 15000 / 100 = 150, exactly at the limit.
  f.rv = 15000;
  plan = Harmonics(f.Build(), 0, {5, 5});
  EXPECT_FALSE(plan->voltage_drawn);
  EXPECT_EQ(plan->voltage_readout.change, ReadoutChange::Keep);
  EXPECT_TRUE(plan->current_drawn);
  EXPECT_EQ(plan->current_readout.change, ReadoutChange::Show);
  // The voltage table count stays 20 even with the voltage not drawn.
  EXPECT_EQ(plan->table_v_count, 20u);
}

TEST(SignalHarmonics, ReadoutFormatsAndOrderEdges) {
  // Current values switch to one decimal at 10000 A.
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{12345.678, "12345.7"}, Case{10000.0, "10000.0"}, Case{9999.5, "9999.50"}}) {
    // The third argument chooses the current format: one decimal from 10000 up, two below.
    const HarmonicReadout r = FormatHarmonicReadout({0, 1000, c.value}, 2, true);
    EXPECT_EQ(r.value, c.text);
  }
  EXPECT_EQ(FormatHarmonicReadout({0, 1000, 12345.678}, 2, false).value, "12345.68");
  // A fundamental of 0 gives 0 %.
  EXPECT_EQ(FormatHarmonicReadout({0, 0, 5}, 2, false).percent, "0%");
  // 27.6 / 230 = 12 %.
  EXPECT_EQ(FormatHarmonicReadout({0, 230, 27.6}, 2, false).percent, "12%");

  std::vector<double> bars(65, 1.0);
  EXPECT_EQ(FormatHarmonicReadout(bars, 1, false).order, "1");
  EXPECT_EQ(FormatHarmonicReadout(bars, 64, false).order, "64");
  // Only orders 1..64 are accepted; 0 and 65 keep the previous read-out.
  EXPECT_EQ(FormatHarmonicReadout(bars, 0, false).change, ReadoutChange::Keep);
  EXPECT_EQ(FormatHarmonicReadout(bars, 65, false).change, ReadoutChange::Keep);
  // An order beyond the received bars is shown blank.
  bars.resize(21);
  const HarmonicReadout beyond = FormatHarmonicReadout(bars, 40, true);
  EXPECT_EQ(beyond.change, ReadoutChange::Blank);
  EXPECT_TRUE(beyond.value.isEmpty() && beyond.percent.isEmpty() && beyond.order.isEmpty());
}

TEST(SignalHarmonics, OrderSelectors) {
  EXPECT_EQ(OrderFromBarClick(0), 0);  // the zero bar
  EXPECT_EQ(OrderFromBarClick(17), 17);
  // 257 yields 1.
  EXPECT_EQ(OrderFromBarClick(257), 1);
  // Stepping down floors at 1, except that 0 stays 0.
  const uint8_t downs[][2] = {{0, 0}, {1, 1}, {2, 1}, {64, 63}, {150, 149}};
  for (const auto& d : downs) EXPECT_EQ(OrderStepDown(d[0]), d[1]) << int(d[0]);
  // Stepping up caps at 64; values above 64 stay unchanged.
  const uint8_t ups[][2] = {{0, 1}, {1, 2}, {63, 64}, {64, 64}, {150, 150}};
  for (const auto& u : ups) EXPECT_EQ(OrderStepUp(u[0]), u[1]) << int(u[0]);
}

TEST(SignalHarmonics, HugeCountNeverReadsPastTheFrame) {
  SignalFrame f;
  f.command = 235;
  f.n = 255;
  f.values = Ramp(40, 1);  // payload ends at frame byte 112, before the current bars
  const std::vector<uint8_t> built = f.Build();
  auto rx = std::make_unique<uint8_t[]>(built.size());
  std::copy(built.begin(), built.end(), rx.get());
  // Both read-outs ask for order 64, beyond what was received.
  const auto plan = PlanHarmonics(rx.get(), built.size(), METER_SIGNAL_LAYOUT, 0, {64, 64}, 0);
  ASSERT_TRUE(plan);
  // The 40 received words become 40 voltage bars plus the zero bar; the current bars at byte 160
  // lie beyond the payload.
  EXPECT_EQ(plan->voltage_bars.size(), 41u);
  EXPECT_EQ(plan->current_bars.size(), 1u);
  EXPECT_EQ(plan->table_v_count, 20u);
  // The recorded currents would follow 200 voltage words, all past the frame, so none are stored.
  EXPECT_EQ(plan->table_i_count, 0u);
  EXPECT_EQ(plan->voltage_readout.change, ReadoutChange::Blank);
  EXPECT_EQ(plan->current_readout.change, ReadoutChange::Blank);
}

TEST(SignalLayouts, ControllerLayoutShiftsFieldsAndReadsCurrentsAfterTheVoltages) {
  const SignalLayout& c = CONTROLLER_SIGNAL_LAYOUT;
  SignalFrame f;
  f.command = 235;
  f.n = 3;
  // Harmonic kI = 500 x 0.2 / 100 = 1.
  f.g = 500;  // u16 gain
  f.rv = 15000;  // voltage over the limit
  f.values = {10, 20, 30, 40, 50, 60};
  auto plan = Harmonics(f.Build(c), 0, {2, 2}, 0, c);
  ASSERT_TRUE(plan);
  EXPECT_FALSE(plan->voltage_drawn);
  // With n 3 the controller takes its current bars from the words after the three voltages: 40,
  // 50, 60.
  EXPECT_EQ(plan->current_bars, (std::vector<double>{0, 40, 50, 60}));
  // Its read-outs follow whatever the factors gave: no voltage bar 2, so blank.
  EXPECT_EQ(plan->voltage_readout.change, ReadoutChange::Blank);
  EXPECT_EQ(plan->current_readout.value, "50.00");

  // On the controller, 255 is just another phase, so the buttons are kept and only the zero bar
  // remains.
  f.channel = 255;  // not special on the controller: a foreign phase
  plan = Harmonics(f.Build(c), 0, {}, 0, c);
  EXPECT_EQ(plan->phase_buttons, ButtonChange::Keep);
  EXPECT_EQ(plan->current_bars.size(), 1u);
  f.command = 230;
  const auto wave = Waveform(f.Build(c), {0, 0}, c);
  EXPECT_EQ(wave->chart, SignalChart::Unchanged);
  EXPECT_EQ(wave->phase_buttons, ButtonChange::Keep);
}

TEST(SignalSimulator, RepliesDecodeToTheModelledValues) {
  SimMeterSignals sim;
  const auto wave_payload = sim.Answer(1, {230, 2, 0, 0, 1});
  ASSERT_TRUE(wave_payload);
  const std::vector<uint8_t> wave = BuildReplyFrame(METER_MARKER, *wave_payload);
  const auto w = Waveform(wave, {0, 1});
  ASSERT_TRUE(w && w->voltage_drawn && w->current_drawn);
  EXPECT_EQ(w->voltage.size(), 128u);
  const double peak = *std::max_element(w->voltage.begin(), w->voltage.end());
  // The peak of a sine is its RMS x 1.414, within 20 V.
  EXPECT_NEAR(peak, SimMeterSignals::VoltageRms(1) * 1.414, 20);

  const auto harm_payload = sim.Answer(1, {235, 2, 0, 0, 2});
  const std::vector<uint8_t> harm = BuildReplyFrame(METER_MARKER, *harm_payload);
  const auto h = Harmonics(harm, 2);
  ASSERT_TRUE(h && h->voltage_drawn && h->current_drawn);
  EXPECT_EQ(h->voltage_bars.size(), 65u);
  EXPECT_NEAR(h->voltage_bars[1], SimMeterSignals::VoltageRms(2), 0.01);
  EXPECT_NEAR(h->current_bars[1], SimMeterSignals::CurrentRms(2), 0.002);
  EXPECT_NEAR(h->current_bars[3], SimMeterSignals::CurrentRms(2) * SimMeterSignals::CurrentHarmonicShare(3), 0.002);
  // The stored fundamental current equals current bar 1, rounded to float.
  EXPECT_EQ(h->table_i[0], static_cast<float>(h->current_bars[1]));

  ASSERT_TRUE(sim.SetOption("wave_samples", "255"));
  const auto cut = sim.Answer(1, {230, 2, 0, 1, 0});
  // 255 samples of each quantity need more than the buffer holds, so the reply is cut to
  // MAX_PAYLOAD.
  EXPECT_EQ(cut->size(), MAX_PAYLOAD);
  EXPECT_FALSE(sim.SetOption("wave_samples", "256"));
  ASSERT_TRUE(sim.SetOption("signal_channel", "none"));
  // Payload byte 24 is frame byte 27, the meter's channel byte.
  EXPECT_EQ((*sim.Answer(1, {235, 2, 0, 0, 1}))[24], 255);
}
