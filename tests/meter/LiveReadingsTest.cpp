#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "LiveFrame.h"
#include "LiveReadings.h"

namespace {

struct Decoded {
  std::optional<LiveReadings> out;
  MeterLiveState kept;
  srecdata record;
};

Decoded Decode(const LiveFrame& f, MeterLiveState kept = {}, srecdata record = {}) {
  Decoded d{std::nullopt, kept, record};
  d.out = DecodeLiveReadings(f.rx.data(), f.count(), d.kept, d.record, TestUiText);
  return d;
}

struct FormatCase {
  const char* name;
  std::function<void(LiveFrame&)> set;
  std::function<std::string(const LiveReadings&)> get;
  const char* expected;
};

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
      {"power factor", [](LiveFrame& f) { f.U16(7, static_cast<uint16_t>(-955)); }, [](R r) { return r.power_factor.phase[1]; }, "0.95"},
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
  for (const FormatCase& c : cases) {
    LiveFrame f;
    c.set(f);
    const Decoded d = Decode(f);
    ASSERT_TRUE(d.out) << c.name;
    EXPECT_EQ(c.get(*d.out), c.expected) << c.name;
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
  const Row order[] = {{94, 3, 90}, {94, 0, 91}, {94, 1, 92}, {94, 2, 93}, {92, 0, 94}, {92, 1, 95},
                       {92, 2, 96}, {92, 3, 100}, {92, 4, 101}, {92, 5, 137}, {92, 6, 116}};
  for (size_t i = 0; i < std::size(order); ++i) {
    LiveFrame f;
    for (size_t j = i; j < std::size(order); ++j) f.rx[order[j].byte] |= static_cast<uint8_t>(1U << order[j].bit);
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
  for (const Total t : {Total{10, 0, "IND"}, Total{10, -10, "CAP"}, Total{-5, 0, "CAP"}}) {
    LiveFrame f;
    f.I32(35, t.q1).I32(39, t.q2);
    EXPECT_EQ(Decode(f).out->power_factor_zone.total, t.zone);
  }
  LiveFrame f;
  f.U8(47, 3).U16(5, 900).U16(7, 800).U16(9, static_cast<uint16_t>(-700));
  const Decoded d = Decode(f);
  EXPECT_EQ(d.kept.quadrant, 3);
  EXPECT_FLOAT_EQ(d.kept.mean_power_factor, 0.8f);
  EXPECT_DOUBLE_EQ(d.record.power_factor, 0.8);
  EXPECT_EQ(d.out->power_factor.total, "0.80");
}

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

  LiveFrame c;
  const Decoded dc = Decode(c, d.kept);
  EXPECT_EQ(dc.out->temperature_title_text, live_texts::TEMPERATURE_CELSIUS);
  EXPECT_EQ(dc.kept.temperature_celsius, 1);
  EXPECT_EQ(dc.kept.device_status_bits, 0);
}

TEST(LiveReadings, AngleNotSuppliedKeepsThePreviousOne) {
  LiveFrame first;
  first.U16(112, 0).U16(114, 120).U16(120, 155);
  Decoded d = Decode(first);
  // Not supplied in the first reply: the entry stays at its start value 0.
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[2], 0.0f);
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[1], 120.0f);
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[4], 155.0f);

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
  auto decode = [&](const LiveFrame& f) { return DecodeLiveReadings(f.rx.data(), f.count(), kept, record, TestUiText); };

  LiveFrame short_flag(201);  // byte 199 is a checksum byte here
  short_flag.U8(199, 1).I32(15, 229000);
  auto r = decode(short_flag);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->single_phase, 0);
  EXPECT_EQ(r->phase_count, 3);
  EXPECT_DOUBLE_EQ(record.voltage_ln_phase[1], 229.0);
  EXPECT_FALSE(r->voltage_ll_max[0]);  // not in a reply this short

  record.voltage_ln_phase[1] = 111;
  kept.phase_voltage[1] = 111;
  LiveFrame single(202);
  single.U8(199, 1).I32(11, 230000).I32(15, 229000).I32(23, 1500).I32(50, 3000).I32(35, 1000).I32(153, 5000);
  r = decode(single);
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

  LiveFrame three;  // full length, flag 0
  three.I32(15, 228000);
  r = decode(three);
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
  LiveFrame f(200);
  f.I32(11, 1000).U8(47, 1);
  EXPECT_FALSE(DecodeLiveReadings(f.rx.data(), f.count(), kept, record, TestUiText));
  EXPECT_EQ(kept.quadrant, 4);
  EXPECT_FLOAT_EQ(kept.phase_voltage[0], 230);
  EXPECT_DOUBLE_EQ(record.voltage_ln, 230);
  EXPECT_FALSE(DecodeLiveReadings(nullptr, 0, kept, record, TestUiText));
}

TEST(LiveReadings, RecordFieldsAndGauges) {
  LiveFrame f;
  f.U32(149, 250)  // full scale 250 A
      .I32(23, 12345).I32(27, -50).I32(31, 30000)
      .U16(80, 3).U16(82, 4).U16(84, 65535).U16(86, 5).U16(88, 7)
      .I32(181, 400000).I32(185, 401000).I32(189, 402000)
      .U16(110, 5002);
  srecdata record;
  record.harmonic_table_v[1][3] = 7.5f;
  record.harmonic_table_i[2][19] = 1.25f;
  MeterLiveState kept;
  const auto r = DecodeLiveReadings(f.rx.data(), f.count(), kept, record, TestUiText);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->current_gauge[0].maximum, 25000);
  EXPECT_EQ(r->current_gauge[0].value, 12345);
  EXPECT_EQ(r->current_gauge[1].value, -50);  // the gauge clamps it
  EXPECT_EQ(r->current_gauge_mean.value, 14098);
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
  huge.U32(149, 0xFFFFFFFF);
  EXPECT_EQ(Decode(huge).out->current_gauge[2].maximum, std::numeric_limits<int32_t>::max());
}

}  // namespace
