/*
 * Tests DecodeLiveReadings, which turns one meter reply into display strings (LiveReadings),
 * updates a MeterLiveState carried from poll to poll, and fills an srecdata record. It returns
 * nothing when the reply is too short. Each test builds a reply with LiveFrame, setting raw fields
 * at their byte offsets over an all-zero three-phase frame. It then decodes the reply and checks
 * the strings, the kept state and the record together. Passing one call's kept state into the next
 * decode checks what carries over between replies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "meter/LiveFrame.h"
#include "meter/LiveReadings.h"

namespace {

// All three outputs of one decode are kept together, so a test can check the strings, the kept
// state and the record from the same reply.
struct Decoded {
  std::optional<LiveReadings> out;
  MeterLiveState kept;
  srecdata record;
};

// Kept and record are taken by value and copied into the result, so the caller's copies stay as
// they were. To chain replies, a test passes the previous result's kept state back in.
Decoded Decode(const LiveFrame& f, MeterLiveState kept = {}, srecdata record = {}) {
  Decoded d{std::nullopt, kept, record};
  const std::vector<uint8_t> rx = f.Frame();
  d.out = DecodeLiveReadings(rx.data(), rx.size(), d.kept, d.record, TestUiText);
  return d;
}

// One display case: set writes the raw fields into a fresh frame, get picks one shown string, and
// expected is that string.
struct FormatCase {
  const char* name;
  std::function<void(LiveFrame&)> set;
  std::function<std::string(const LiveReadings&)> get;
  const char* expected;
};

// The number of decimals comes from the unrounded value. Power 9.999 is below 10, so it shows two
// decimals and rounds to "10.00". Power 10 shows one decimal and 100 shows none. For current, the
// limit is above 100: 100.00 shows "100.0" and 100.01 shows "100". The apparent total is the
// square root of P squared plus Q squared: 3 and 4 give "5.00", and the apparent phase value 9 is
// ignored. The maxima are truncated, not rounded: 2365 with scale 10 gives 236.5, shown as "236".
TEST(LiveReadings, DisplayFormats) {
  using R = const LiveReadings&;
  const FormatCase cases[] = {
      {"power 9.999", [](LiveFrame& f) { f.I32(50, 9999); }, [](R r) { return r.active_power.phase[0]; }, "10.00"},
      {"power 10", [](LiveFrame& f) { f.I32(50, 10000); }, [](R r) { return r.active_power.phase[0]; }, "10.0"},
      {"power 99.99", [](LiveFrame& f) { f.I32(35, 99990); }, [](R r) { return r.reactive_power.phase[0]; }, "100.0"},
      {"power 100", [](LiveFrame& f) { f.I32(62, 100000); }, [](R r) { return r.apparent_power.phase[0]; }, "100"},
      {"power -250.5", [](LiveFrame& f) { f.I32(54, -250500); }, [](R r) { return r.active_power.phase[1]; }, "-250.50"},
      {"power total", [](LiveFrame& f) { f.I32(50, 40000).I32(54, 40000).I32(58, 40000); },
       [](R r) { return r.active_power.total; }, "120"},
      {"apparent total from P and Q", [](LiveFrame& f) { f.I32(50, 3000).I32(35, 4000).I32(62, 9000); },
       [](R r) { return r.apparent_power.total; }, "5.00"},
      {"current 100.00", [](LiveFrame& f) { f.I32(23, 10000); }, [](R r) { return r.current.phase[0]; }, "100.0"},
      {"current 100.01", [](LiveFrame& f) { f.I32(31, 10001); }, [](R r) { return r.current.phase[2]; }, "100"},
      {"current mean", [](LiveFrame& f) { f.I32(23, 1000).I32(27, 2000).I32(31, 3000); },
       [](R r) { return r.current.total; }, "20.0"},
      {"current max", [](LiveFrame& f) { f.U32(149, 100).I32(134, 4990); }, [](R r) { return r.current_max[1]; }, "99.8"},
      {"thd not supplied", [](LiveFrame& f) { f.U16(74, 65535); }, [](R r) { return r.thd_current.phase[0]; }, "---"},
      {"thd 65534", [](LiveFrame& f) { f.U16(86, 65534); }, [](R r) { return r.thd_voltage.total; }, "65534%"},
      {"thd max", [](LiveFrame& f) { f.U16(197, 12); }, [](R r) { return r.thd_voltage_max[2]; }, "12%"},
      {"power factor", [](LiveFrame& f) { f.U16(7, static_cast<uint16_t>(-951)); }, [](R r) { return r.power_factor.phase[1]; }, "0.95"},
      {"voltage", [](LiveFrame& f) { f.I32(11, 231749); }, [](R r) { return r.voltage_ln.phase[0]; }, "231.7"},
      {"voltage mean", [](LiveFrame& f) { f.I32(11, 230000).I32(15, 231000).I32(19, 232000); },
       [](R r) { return r.voltage_ln.total; }, "231.0"},
      {"line voltage mean", [](LiveFrame& f) { f.I32(181, 400000).I32(185, 401500).I32(189, 399700); },
       [](R r) { return r.voltage_ll.total; }, "400.4"},
      {"frequency", [](LiveFrame& f) { f.U16(110, 4996); }, [](R r) { return r.frequency; }, "50"},
      {"temperature", [](LiveFrame& f) { f.U16(95, 37); }, [](R r) { return r.temperature; }, "37"},
      {"energy", [](LiveFrame& f) { f.I32(153, 1234567); }, [](R r) { return r.active_energy.phase[0]; }, "1234.567"},
      {"energy total", [](LiveFrame& f) { f.I32(165, 1000).I32(169, 2000).I32(173, -500); },
       [](R r) { return r.reactive_energy.total; }, "2.500"},
      {"voltage max", [](LiveFrame& f) { f.U32(177, 10).U16(124, 2365); }, [](R r) { return r.voltage_ln_max[0]; }, "236"},
      // 100 x 0.29 is 28.999... in binary floating point; the maximum is 29 V.
      {"voltage max exactly whole", [](LiveFrame& f) { f.U32(177, 29).U16(126, 100); },
       [](R r) { return r.voltage_ln_max[1]; }, "29"},
      // Behind a voltage transformer the maximum exceeds 16 bits; it is shown, not wrapped.
      {"voltage max beyond 65535", [](LiveFrame& f) { f.U32(177, 10000).U16(202, 700); },
       [](R r) { return r.voltage_ll_max[1].value_or("absent"); }, "70000"},
      {"temperature max C", [](LiveFrame& f) { f.U8(148, 100); }, [](R r) { return r.temperature_max + r.temperature_unit; }, "100°C"},
      {"temperature max F", [](LiveFrame& f) { f.U8(148, 100).U8(98, 1); },
       [](R r) { return r.temperature_max + r.temperature_unit; }, "212°F"},
  };
  // Each case starts from a new frame, so only its own fields differ from the all-zero defaults.
  for (const FormatCase& c : cases) {
    LiveFrame f;
    c.set(f);
    const Decoded d = Decode(f);
    ASSERT_TRUE(d.out) << c.name;
    EXPECT_EQ(c.get(*d.out), c.expected) << c.name;
  }
}

// Raw values whose scaled value is an exact half at the last digit shown: the digit is
// the one of raw x 0.001 (or x 0.01), not of raw / 1000, which falls just below the half.
TEST(LiveReadings, ExactHalvesRoundAsTheProduct) {
  using R = const LiveReadings&;
  // Each row sits exactly on a half: 0.955 must show "0.96", 1.005 must show "1.01", and 9.95 A
  // must show "10.0". A negative power factor is rounded by its size, so -0.945 becomes "0.95".
  const FormatCase cases[] = {
      {"power factor 955", [](LiveFrame& f) { f.U16(5, 955); }, [](R r) { return r.power_factor.phase[0]; }, "0.96"},
      {"power factor -945", [](LiveFrame& f) { f.U16(9, static_cast<uint16_t>(-945)); },
       [](R r) { return r.power_factor.phase[2]; }, "0.95"},
      {"active power 1005", [](LiveFrame& f) { f.I32(50, 1005); }, [](R r) { return r.active_power.phase[0]; }, "1.01"},
      {"active power 9995", [](LiveFrame& f) { f.I32(54, 9995); }, [](R r) { return r.active_power.phase[1]; }, "10.00"},
      {"reactive power 10450", [](LiveFrame& f) { f.I32(35, 10450); }, [](R r) { return r.reactive_power.phase[0]; }, "10.5"},
      {"apparent power 1005", [](LiveFrame& f) { f.I32(70, 1005); }, [](R r) { return r.apparent_power.phase[2]; }, "1.01"},
      {"voltage 200450", [](LiveFrame& f) { f.I32(15, 200450); }, [](R r) { return r.voltage_ln.phase[1]; }, "200.5"},
      {"current 995", [](LiveFrame& f) { f.I32(27, 995); }, [](R r) { return r.current.phase[1]; }, "10.0"},
      {"current 115", [](LiveFrame& f) { f.I32(31, 115); }, [](R r) { return r.current.phase[2]; }, "1.2"},
  };
  for (const FormatCase& c : cases) {
    // The trace names the case for every failure, including the ASSERT that ends the loop.
    SCOPED_TRACE(c.name);
    LiveFrame f;
    c.set(f);
    const Decoded d = Decode(f);
    ASSERT_TRUE(d.out);
    EXPECT_EQ(c.get(*d.out), c.expected);
  }
}

TEST(LiveReadings, AlarmLineFollowsPriority) {
  // Each row sets one alarm bit together with every bit of lower priority: the row's own
  // text must win.
  struct Row {
    uint8_t byte;
    uint8_t bit;
    int text;
  };
  // The rows run from the highest priority to the lowest. The listed bits of byte 94 (bit 3 first,
  // then 0, 1 and 2) outrank every bit of byte 92. For example, row 4 sets bits 0-6 of byte 92 and
  // expects text 94.
  const Row order[] = {{94, 3, 90}, {94, 0, 91}, {94, 1, 92}, {94, 2, 93}, {92, 0, 94}, {92, 1, 95},
                       {92, 2, 96}, {92, 3, 100}, {92, 4, 101}, {92, 5, 137}, {92, 6, 116}};
  for (size_t i = 0; i < std::size(order); ++i) {
    LiveFrame f;
    // The row's own bit and the bits of all later rows are set, so the row's bit is the
    // highest-priority alarm present.
    for (size_t j = i; j < std::size(order); ++j) f.Bits(order[j].byte, static_cast<uint8_t>(1U << order[j].bit));
    const Decoded d = Decode(f);
    EXPECT_EQ(d.out->alarm_text_index, order[i].text) << "row " << i;
    EXPECT_EQ(d.out->alarm_text, TestUiText(order[i].text));
    EXPECT_EQ(d.record.alarm_text, TestUiText(order[i].text));
    EXPECT_TRUE(d.out->alarm_visible);
  }
  struct Quiet {
    uint8_t b92, b94;
    bool visible;
  };
  // No alarm; then bits without a text of their own: shown with the no-alarm text.
  for (const Quiet q : {Quiet{0, 0, false}, Quiet{0x80, 0, true}, Quiet{0, 0x10, true}, Quiet{0, 0x80, true}}) {
    LiveFrame f;
    f.U8(92, q.b92).U8(94, q.b94);
    const Decoded d = Decode(f);
    EXPECT_EQ(d.out->alarm_text_index, live_texts::NO_ALARM);
    EXPECT_EQ(d.record.alarm_text, TestUiText(live_texts::NO_ALARM));
    EXPECT_EQ(d.out->alarm_visible, q.visible) << int(q.b92) << "/" << int(q.b94);
  }
}

TEST(LiveReadings, ZonesAndSignedPowerFactors) {
  struct Row {
    uint8_t quadrant_byte;
    const char* zone;
    double signed_pf;
  };
  // Byte 48 is L2's quadrant, read with L2's power factor -0.800. Quadrants 1 and 2 are inductive,
  // and the record keeps a positive value. Quadrants 0, 3 and 4 are capacitive, and the record
  // keeps a negative value. The kept value is always the size, 0.8.
  for (const Row r : {Row{0, "C", -0.8}, Row{1, "I", 0.8}, Row{2, "I", 0.8}, Row{3, "C", -0.8}, Row{4, "C", -0.8}}) {
    LiveFrame f;
    f.U8(48, r.quadrant_byte).U16(7, static_cast<uint16_t>(-800));
    const Decoded d = Decode(f);
    EXPECT_EQ(d.out->power_factor_zone.phase[1], r.zone);
    EXPECT_DOUBLE_EQ(d.record.power_factor_phase[1], r.signed_pf);
    EXPECT_FLOAT_EQ(d.kept.phase_power_factor[1], 0.8f);
  }
  // The mean zone follows the sign of the total reactive power, CAP at exactly 0.
  struct Total {
    int32_t q1, q2;
    const char* zone;
  };
  // Bytes 35 and 39 are the L1 and L2 reactive powers. The sums 10, 0 and -5 give IND, CAP and
  // CAP.
  for (const Total t : {Total{10, 0, "IND"}, Total{10, -10, "CAP"}, Total{-5, 0, "CAP"}}) {
    LiveFrame f;
    f.I32(35, t.q1).I32(39, t.q2);
    EXPECT_EQ(Decode(f).out->power_factor_zone.total, t.zone);
  }
  LiveFrame f;
  // The mean uses the sizes of the three power factors: (0.9 + 0.8 + 0.7) / 3 = 0.8. L3's -0.700
  // counts as 0.7, and byte 47 is kept as the quadrant.
  f.U8(47, 3).U16(5, 900).U16(7, 800).U16(9, static_cast<uint16_t>(-700));
  const Decoded d = Decode(f);
  EXPECT_EQ(d.kept.quadrant, 3);
  EXPECT_FLOAT_EQ(d.kept.mean_power_factor, 0.8f);
  EXPECT_DOUBLE_EQ(d.record.power_factor, 0.8);
  EXPECT_EQ(d.out->power_factor.total, "0.80");
}

// Bit 0 of byte 98 selects Fahrenheit. The whole byte, including 0x20, is kept as the status bits,
// and the raw temperature 98 goes to the record unchanged.
TEST(LiveReadings, TemperatureUnitAndStatusFlags) {
  LiveFrame f;
  f.U8(98, 0x21).U16(95, 98);
  MeterLiveState kept;
  kept.temperature_celsius = 1;
  const Decoded d = Decode(f, kept);
  EXPECT_EQ(d.out->temperature_title_text, live_texts::TEMPERATURE_FAHRENHEIT);
  EXPECT_EQ(d.kept.temperature_celsius, 0);
  EXPECT_EQ(d.kept.device_status_bits, 0x21);  // bit 0x20: a test sequence runs
  EXPECT_EQ(d.record.temperature, 98);

  // A zeroed reply switches back to Celsius and clears the status bits, so neither one sticks from
  // the previous reply.
  LiveFrame c;
  const Decoded dc = Decode(c, d.kept);
  EXPECT_EQ(dc.out->temperature_title_text, live_texts::TEMPERATURE_CELSIUS);
  EXPECT_EQ(dc.kept.temperature_celsius, 1);
  EXPECT_EQ(dc.kept.device_status_bits, 0);
}

// The angles are words at 112 + 2k: k 0-2 are the voltages L1-L3 and k 3-5 are the currents. The
// value 65535 means the angle is not supplied. Byte 116 keeps that default here, so the L3 voltage
// angle is not supplied in this reply.
TEST(LiveReadings, AngleNotSuppliedKeepsThePreviousOne) {
  LiveFrame first;
  first.U16(112, 0).U16(114, 120).U16(120, 155);
  Decoded d = Decode(first);
  // Not supplied in the first reply: the entry stays at its start value 0.
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[2], 0.0f);
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[1], 120.0f);
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[4], 155.0f);

  // Only the L2 voltage angle is supplied, so it moves to 125. The L2 current angle at 120 is back
  // to 65535, so it keeps 155 from the first reply.
  LiveFrame second;  // every angle 65535
  second.U16(114, 125);
  d = Decode(second, d.kept);
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[1], 125.0f);
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[4], 155.0f);
}

TEST(LiveReadings, SinglePhaseSwitchByLengthAndBack) {
  MeterLiveState kept;
  srecdata record;
  record.voltage_ln_phase[1] = 111;  // left from earlier
  auto decode = [&](const std::vector<uint8_t>& rx) { return DecodeLiveReadings(rx.data(), rx.size(), kept, record, TestUiText); };

  // In a 201-byte reply, byte 199 is part of the checksum rather than the single-phase flag. Its 1
  // is ignored and the reply decodes as three-phase. The line-to-line maxima from byte 200 on are
  // beyond this reply.
  std::vector<uint8_t> short_flag = LiveFrame(201).I32(15, 229000).Frame();
  short_flag[199] = 1;  // a checksum byte here
  auto r = decode(short_flag);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->single_phase, 0);
  EXPECT_EQ(r->phase_count, 3);
  EXPECT_DOUBLE_EQ(record.voltage_ln_phase[1], 229.0);
  EXPECT_FALSE(r->voltage_ll_max[0]);  // not in a reply this short

  record.voltage_ln_phase[1] = 111;
  kept.phase_voltage[1] = 111;
  // At 202 bytes, byte 199 is read as the flag. With the flag set, the L2 and L3 kept and record
  // values stay untouched and their display is left empty. The totals come from L1 alone: 1500
  // gives 15.0 A, 3000 gives 3.0 kW, and 5000 gives 5.0 of energy. The mean gauge is L1's raw
  // current.
  LiveFrame single(202);
  single.U8(199, 1).I32(11, 230000).I32(15, 229000).I32(23, 1500).I32(50, 3000).I32(35, 1000).I32(153, 5000);
  r = decode(single.Frame());
  ASSERT_TRUE(r);
  EXPECT_EQ(kept.single_phase, 1);
  EXPECT_EQ(r->phase_count, 1);
  // L2 and L3 keep what they held; totals and means are L1's.
  EXPECT_DOUBLE_EQ(record.voltage_ln_phase[1], 111);
  EXPECT_FLOAT_EQ(kept.phase_voltage[1], 111);
  EXPECT_TRUE(r->voltage_ln.phase[1].empty());
  EXPECT_EQ(r->voltage_ln.total, "230.0");
  EXPECT_DOUBLE_EQ(record.current, 15.0);
  EXPECT_DOUBLE_EQ(record.active_power, 3.0);
  EXPECT_DOUBLE_EQ(record.reactive_power, 1.0);
  EXPECT_DOUBLE_EQ(record.active_energy, 5.0);
  EXPECT_EQ(r->current_gauge_mean.value, 1500);

  // A full-length reply with the flag at 0 switches back. L2 is shown again, and the line-to-line
  // maxima are present.
  LiveFrame three;  // full length, flag 0
  three.I32(15, 228000);
  r = decode(three.Frame());
  ASSERT_TRUE(r);
  EXPECT_EQ(kept.single_phase, 0);
  EXPECT_EQ(r->phase_count, 3);
  EXPECT_EQ(r->voltage_ln.phase[1], "228.0");
  EXPECT_TRUE(r->voltage_ll_max[2]);
}

TEST(LiveReadings, ShortReplyIsNotDecoded) {
  MeterLiveState kept;
  kept.quadrant = 4;
  kept.phase_voltage[0] = 230;
  srecdata record;
  record.voltage_ln = 230;
  // 200 bytes is one short of the 201 accepted above, so the reply is rejected. The kept state and
  // the record stay exactly as they were, and a null reply of length 0 is rejected the same way.
  LiveFrame f(200);
  f.I32(11, 1000).U8(47, 1);
  const std::vector<uint8_t> rx = f.Frame();
  EXPECT_FALSE(DecodeLiveReadings(rx.data(), rx.size(), kept, record, TestUiText));
  EXPECT_EQ(kept.quadrant, 4);
  EXPECT_FLOAT_EQ(kept.phase_voltage[0], 230);
  EXPECT_DOUBLE_EQ(record.voltage_ln, 230);
  EXPECT_FALSE(DecodeLiveReadings(nullptr, 0, kept, record, TestUiText));
}

TEST(LiveReadings, RecordFieldsAndGauges) {
  LiveFrame f;
  // A full scale of 250 A becomes a gauge maximum of 25000, in the hundredths the raw currents
  // use. The mean gauge is the integer mean (12345 - 50 + 30000) / 3 = 14098.
  f.U32(149, 250)  // full scale 250 A
      .I32(23, 12345).I32(27, -50).I32(31, 30000)
      .U16(80, 3).U16(82, 4).U16(84, 65535).U16(86, 5).U16(88, 7)
      .I32(181, 400000).I32(185, 401000).I32(189, 402000)
      .U16(110, 5002);
  srecdata record;
  record.harmonic_table_v[1][3] = 7.5f;
  record.harmonic_table_i[2][19] = 1.25f;
  MeterLiveState kept;
  const std::vector<uint8_t> rx = f.Frame();
  const auto r = DecodeLiveReadings(rx.data(), rx.size(), kept, record, TestUiText);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->current_gauge[0].maximum, 25000);
  EXPECT_EQ(r->current_gauge[0].value, 12345);
  EXPECT_EQ(r->current_gauge[1].value, -50);  // the gauge clamps it
  EXPECT_EQ(r->current_gauge_mean.value, 14098);
  // The record keeps the raw 65535 for L3 voltage THD, where the display shows "---". Bytes 86 and
  // 88 are the voltage and current THD totals.
  EXPECT_EQ(record.thd_v_phase[2], 65535);
  EXPECT_EQ(record.thd_v, 5);
  EXPECT_EQ(record.thd_i, 7);
  EXPECT_DOUBLE_EQ(record.voltage_ll, 401.0);
  EXPECT_FLOAT_EQ(record.frequency, 50.02f);
  // The harmonic tables belong to the harmonics decoder.
  EXPECT_FLOAT_EQ(record.harmonic_table_v[1][3], 7.5f);
  EXPECT_FLOAT_EQ(record.harmonic_table_i[2][19], 1.25f);

  // Full scale 0 and the largest full scale give a usable gauge range.
  LiveFrame zero;
  EXPECT_EQ(Decode(zero).out->current_gauge[0].maximum, 0);
  LiveFrame huge;
  // Multiplied by 100, 0xFFFFFFFF would not fit in int32, so the gauge maximum stops at INT32_MAX.
  huge.U32(149, 0xFFFFFFFF);
  EXPECT_EQ(Decode(huge).out->current_gauge[2].maximum, std::numeric_limits<int32_t>::max());
}

}  // namespace

namespace {

// A numeric field of any type, compared as a real number.
struct NumberRow {
  // Any arithmetic field (float, int, uint8, bool) is converted to double, so one table can mix
  // them.
  template <class T>
  NumberRow(const char* n, T v, double e) : name(n), value(static_cast<double>(v)), expected(e) {}
  const char* name;
  double value;
  double expected;
};

// Every field has a distinct value, so a field read at the wrong offset gives a wrong row. The
// energy totals go past the int32 range: 1234567 + 2345678 + 2147483647 gives 2151063.892, and the
// reactive total goes below the int32 minimum to -2147494.759. Both must appear without wrapping.
// Byte 94 bit 1 outranks the other set bits (byte 94 bit 2 and byte 92 bits 2 and 5), so the alarm
// is text 92. The live temperature 47 is shown as received, while the maximum 37 °C is converted
// to °F.
TEST(LiveReadings, EveryFieldOfAFullReplyAtItsByte) {
  const Decoded d = Decode(DistinctLiveFrame());
  ASSERT_TRUE(d.out);
  const LiveReadings& r = *d.out;
  const srecdata& s = d.record;
  const MeterLiveState& k = d.kept;

  struct TextRow {
    const char* name;
    std::string shown;
    const char* expected;
  };
  const TextRow texts[] = {
      {"LAB_cosfiR", r.power_factor.phase[0], "0.91"},
      {"LAB_cosfiS", r.power_factor.phase[1], "0.87"},
      {"LAB_cosfiT", r.power_factor.phase[2], "0.79"},
      {"LAB_cosfi", r.power_factor.total, "0.86"},
      {"LAB_cosfizoneR", r.power_factor_zone.phase[0], "I"},
      {"LAB_cosfizoneS", r.power_factor_zone.phase[1], "C"},
      {"LAB_cosfizoneT", r.power_factor_zone.phase[2], "I"},
      {"LAB_cosfizone", r.power_factor_zone.total, "IND"},
      {"LAB_voltR", r.voltage_ln.phase[0], "229.9"},
      {"LAB_voltS", r.voltage_ln.phase[1], "231.2"},
      {"LAB_voltT", r.voltage_ln.phase[2], "233.5"},
      {"LAB_volt", r.voltage_ln.total, "231.5"},
      {"LAB_concR", r.voltage_ll.phase[0], "398.8"},
      {"LAB_concS", r.voltage_ll.phase[1], "400.2"},
      {"LAB_concT", r.voltage_ll.phase[2], "403.5"},
      {"LAB_conc", r.voltage_ll.total, "400.8"},
      {"LAB_currentR", r.current.phase[0], "123"},
      {"LAB_currentS", r.current.phase[1], "45.7"},
      {"LAB_currentT", r.current.phase[2], "78.9"},
      {"LAB_current", r.current.total, "82.7"},
      {"LAB_varR", r.reactive_power.phase[0], "5.43"},
      {"LAB_varS", r.reactive_power.phase[1], "-12.35"},
      {"LAB_varT", r.reactive_power.phase[2], "67.9"},
      {"LAB_kvar", r.reactive_power.total, "61.0"},
      {"LAB_wR", r.active_power.phase[0], "8.76"},
      {"LAB_wS", r.active_power.phase[1], "23.5"},
      {"LAB_wT", r.active_power.phase[2], "123"},
      {"LAB_kw", r.active_power.total, "156"},
      {"LAB_vaR", r.apparent_power.phase[0], "9.87"},
      {"LAB_vaS", r.apparent_power.phase[1], "34.6"},
      {"LAB_vaT", r.apparent_power.phase[2], "135"},
      {"LAB_kva", r.apparent_power.total, "167"},
      {"LAB_thdIR", r.thd_current.phase[0], "17%"},
      {"LAB_thdIS", r.thd_current.phase[1], "23%"},
      {"LAB_thdIT", r.thd_current.phase[2], "29%"},
      {"LAB_thdI", r.thd_current.total, "43%"},
      {"LAB_thdVR", r.thd_voltage.phase[0], "31%"},
      {"LAB_thdVS", r.thd_voltage.phase[1], "37%"},
      {"LAB_thdVT", r.thd_voltage.phase[2], "---"},
      {"LAB_thdV", r.thd_voltage.total, "41%"},
      {"LAB_freq", r.frequency, "60"},
      {"LAB_temp", r.temperature, "47"},
      {"TXT_alarm", r.alarm_text, "text92"},
      {"LAB_kwhR", r.active_energy.phase[0], "1234.567"},
      {"LAB_kwhS", r.active_energy.phase[1], "2345.678"},
      {"LAB_kwhT", r.active_energy.phase[2], "2147483.647"},
      {"LAB_kwh", r.active_energy.total, "2151063.892"},
      {"LAB_kvarhR", r.reactive_energy.phase[0], "-98.765"},
      {"LAB_kvarhS", r.reactive_energy.phase[1], "87.654"},
      {"LAB_kvarhT", r.reactive_energy.phase[2], "-2147483.648"},
      {"LAB_kvarh", r.reactive_energy.total, "-2147494.759"},
      {"LAB_voltRNM", r.voltage_ln_max[0], "234"},
      {"LAB_voltSNM", r.voltage_ln_max[1], "235"},
      {"LAB_voltTNM", r.voltage_ln_max[2], "236"},
      {"LAB_voltRSM", r.voltage_ll_max[0].value_or("absent"), "401"},
      {"LAB_voltSTM", r.voltage_ll_max[1].value_or("absent"), "402"},
      {"LAB_voltTRM", r.voltage_ll_max[2].value_or("absent"), "403"},
      {"LAB_currentRM", r.current_max[0], "90.0"},
      {"LAB_currentSM", r.current_max[1], "-37.0"},
      {"LAB_currentTM", r.current_max[2], "135"},
      {"LAB_thdIRM", r.thd_current_max[0], "53%"},
      {"LAB_thdISM", r.thd_current_max[1], "59%"},
      {"LAB_thdITM", r.thd_current_max[2], "61%"},
      {"LAB_thdVRM", r.thd_voltage_max[0], "67%"},
      {"LAB_thdVSM", r.thd_voltage_max[1], "71%"},
      {"LAB_thdVTM", r.thd_voltage_max[2], "73%"},
      {"LAB_tempM", r.temperature_max, "98"},  // 37 °C in whole °F, truncated
      {"LAB_gradirec", r.temperature_unit, "°F"},
      {"record alarm_text", s.alarm_text, "text92"},
  };
  for (const TextRow& t : texts) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.shown, t.expected);
  }

  const NumberRow numbers[] = {
      {"voltage_ln", s.voltage_ln, 231.544666666667},
      {"voltage_ln_phase L1", s.voltage_ln_phase[0], 229.871},
      {"voltage_ln_phase L2", s.voltage_ln_phase[1], 231.246},
      {"voltage_ln_phase L3", s.voltage_ln_phase[2], 233.517},
      {"voltage_ll", s.voltage_ll, 400.818333333333},
      {"voltage_ll_pair L1-L2", s.voltage_ll_pair[0], 398.765},
      {"voltage_ll_pair L2-L3", s.voltage_ll_pair[1], 400.234},
      {"voltage_ll_pair L3-L1", s.voltage_ll_pair[2], 403.456},
      {"current", s.current, 82.6833333333333},
      {"current_phase L1", s.current_phase[0], 123.47},
      {"current_phase L2", s.current_phase[1], 45.67},
      {"current_phase L3", s.current_phase[2], 78.91},
      {"power_factor", s.power_factor, 0.857666666666667},
      {"power_factor_phase L1", s.power_factor_phase[0], 0.912},
      {"power_factor_phase L2", s.power_factor_phase[1], -0.873},
      {"power_factor_phase L3", s.power_factor_phase[2], 0.788},
      {"thd_v", s.thd_v, 41},
      {"thd_v_phase L1", s.thd_v_phase[0], 31},
      {"thd_v_phase L2", s.thd_v_phase[1], 37},
      {"thd_v_phase L3", s.thd_v_phase[2], 65535},
      {"thd_i", s.thd_i, 43},
      {"thd_i_phase L1", s.thd_i_phase[0], 17},
      {"thd_i_phase L2", s.thd_i_phase[1], 23},
      {"thd_i_phase L3", s.thd_i_phase[2], 29},
      {"frequency", s.frequency, 59.87},
      {"active_power", s.active_power, 155.677},
      {"active_power_phase L1", s.active_power_phase[0], 8.764},
      {"active_power_phase L2", s.active_power_phase[1], 23.456},
      {"active_power_phase L3", s.active_power_phase[2], 123.457},
      {"reactive_power", s.reactive_power, 60.977},
      {"reactive_power_phase L1", s.reactive_power_phase[0], 5.432},
      {"reactive_power_phase L2", s.reactive_power_phase[1], -12.346},
      {"reactive_power_phase L3", s.reactive_power_phase[2], 67.891},
      {"apparent_power", s.apparent_power, 167.193070604018},
      {"apparent_power_phase L1", s.apparent_power_phase[0], 9.871},
      {"apparent_power_phase L2", s.apparent_power_phase[1], 34.567},
      {"apparent_power_phase L3", s.apparent_power_phase[2], 134.568},
      {"active_energy", s.active_energy, 2151063.892},
      {"active_energy_phase L1", s.active_energy_phase[0], 1234.567},
      {"active_energy_phase L2", s.active_energy_phase[1], 2345.678},
      {"active_energy_phase L3", s.active_energy_phase[2], 2147483.647},
      {"reactive_energy", s.reactive_energy, -2147494.759},
      {"reactive_energy_phase L1", s.reactive_energy_phase[0], -98.765},
      {"reactive_energy_phase L2", s.reactive_energy_phase[1], 87.654},
      {"reactive_energy_phase L3", s.reactive_energy_phase[2], -2147483.648},
      {"temperature", s.temperature, 47},
      {"single_phase", k.single_phase, 0},
      {"device_status_bits", k.device_status_bits, 0x21},
      {"quadrant", k.quadrant, 1},
      {"temperature_celsius", k.temperature_celsius, 0},
      {"phase_voltage L1", k.phase_voltage[0], 229.871},
      {"phase_voltage L2", k.phase_voltage[1], 231.246},
      {"phase_voltage L3", k.phase_voltage[2], 233.517},
      {"phase_current L1", k.phase_current[0], 123.47},
      {"phase_current L2", k.phase_current[1], 45.67},
      {"phase_current L3", k.phase_current[2], 78.91},
      {"phase_power_factor L1", k.phase_power_factor[0], 0.912},
      {"phase_power_factor L2", k.phase_power_factor[1], 0.873},
      {"phase_power_factor L3", k.phase_power_factor[2], 0.788},
      {"mean_power_factor", k.mean_power_factor, 0.857666666666667},
      {"phasor_angle V L1", k.phasor_angle[0], 11},
      {"phasor_angle V L2", k.phasor_angle[1], 131},
      {"phasor_angle V L3", k.phasor_angle[2], 251},
      {"phasor_angle I L1", k.phasor_angle[3], 27},
      {"phasor_angle I L2", k.phasor_angle[4], 147},
      {"phasor_angle I L3", k.phasor_angle[5], 267},
      {"BAR_currentR max", r.current_gauge[0].maximum, 15000},
      {"BAR_currentS max", r.current_gauge[1].maximum, 15000},
      {"BAR_currentT max", r.current_gauge[2].maximum, 15000},
      {"BAR_current max", r.current_gauge_mean.maximum, 15000},
      {"BAR_currentR", r.current_gauge[0].value, 12347},
      {"BAR_currentS", r.current_gauge[1].value, 4567},
      {"BAR_currentT", r.current_gauge[2].value, 7891},
      {"BAR_current", r.current_gauge_mean.value, 8268},
      {"temperature title text", r.temperature_title_text, 28},
      {"alarm text entry", r.alarm_text_index, 92},
      {"alarm visible", r.alarm_visible, 1},
      {"phases written", r.phase_count, 3},
  };
  // The limit is relative above 1 and absolute below it. For example, 2151063.892 may differ by
  // about 4.3, and 0.912 by 2e-6.
  for (const NumberRow& n : numbers) {
    SCOPED_TRACE(n.name);
    // Single-precision kept values carry about seven digits.
    EXPECT_NEAR(n.value, n.expected, 2e-6 * std::max(1.0, std::fabs(n.expected)));
  }
  // No phase sets either energy's left flag for this frame, including L3's values at the int32
  // limits.
  for (int p = 0; p < 3; ++p) {
    EXPECT_FALSE(r.active_energy_left[p]) << p;
    EXPECT_FALSE(r.reactive_energy_left[p]) << p;
  }
}

}  // namespace
