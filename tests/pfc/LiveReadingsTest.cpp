/*
 * Checks the helpers behind the controller's live Status page, with no window. Each test fills a
 * StatusFrame at byte offsets and runs DecodeControllerReadings through the Decode wrapper. It
 * then compares the display texts, gauges, step rows, alarm choice and desired power factor that
 * come back with fixed expectations. A ControllerLiveState passed in and read back shows which
 * values the decoder keeps between replies. The conversions between bar position, code and file
 * value, and the reactive bar's box plan and pixels, are checked on their own.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "Canvas.h"
#include "pfc/DesiredPowerFactor.h"
#include "pfc/LiveReadings.h"
#include "pfc/ReactiveBar.h"
#include "pfc/StatusFrame.h"

using namespace shared;

namespace {

using namespace capriven;

// Result of one decode: out stays empty when the reply is refused, and kept is the live state
// after the call, so a test can check both what would be shown and what carries over.
struct Decoded {
  std::optional<ControllerReadings> out;
  ControllerLiveState kept;
};

// Works on a copy of the given state, which the decoder updates in place. The pending flag is
// passed straight through; DesiredPowerFactorFromTheController shows that it suppresses the
// controller's desired value.
Decoded Decode(const StatusFrame& f, ControllerLiveState kept = {}, bool pending = false) {
  Decoded d{std::nullopt, kept};
  const std::vector<uint8_t> rx = f.Frame();
  d.out = DecodeControllerReadings(rx.data(), rx.size(), d.kept, pending, TestStepWord);
  return d;
}

// One display check: set writes chosen fields into an otherwise default frame, get picks the
// single string under test, and expected is compared exactly, leading spaces included.
struct TextCase {
  const char* name;
  std::function<void(StatusFrame&)> set;
  std::function<std::string(const ControllerReadings&)> get;
  const char* expected;
};

// Raw fields are fixed-point integers: currents in hundredths (10001 shows "100") and powers and
// needs in thousandths (three 4000s sum to "12.0"). How many decimals appear depends on magnitude
// and sign, so the needs read -9.99, -10.5 and 150, but -150.0. A THD byte of 255 shows "---"
// while 254 still shows a percentage.
TEST(ControllerReadings, DisplayFormats) {
  using R = const ControllerReadings&;
  // The voltage mean (230 + 231 + 231) / 3 = 230.67 shows "230", so it is cut, not rounded. The
  // power factor mean uses magnitudes: (900 + 930 + 960) / 3 = 930 gives "0.93". The apparent
  // total 5.00 is the root of 3² + 4², taken from the active and reactive sums, not from the 9000
  // at offset 234. A frequency of 4996 hundredths shows "50".
  const TextCase cases[] = {
      {"voltage whole volts", [](StatusFrame& f) { f.U16(256, 231); }, [](R r) { return r.voltage.phase[1]; }, "231"},
      {"voltage mean truncates", [](StatusFrame& f) { f.U16(7, 230).U16(256, 231).U16(258, 231); },
       [](R r) { return r.voltage.total; }, "230"},
      {"phase zone inductive", [](StatusFrame& f) { f.U8(276, 2); }, [](R r) { return r.power_factor_zone.phase[1]; }, "I"},
      {"phase zone capacitive", [](StatusFrame& f) { f.U8(277, 4); }, [](R r) { return r.power_factor_zone.phase[2]; }, " C"},
      {"mean zone follows L1 only", [](StatusFrame& f) { f.U8(17, 3).I32(13, 5000); },
       [](R r) { return r.power_factor_zone.total; }, "   CAP"},
      {"mean zone inductive", [](StatusFrame& f) { f.U8(17, 2).U8(276, 3).U8(277, 3); },
       [](R r) { return r.power_factor_zone.total; }, "IND"},
      {"power factor absolute", [](StatusFrame& f) { f.U16(298, static_cast<uint16_t>(-951)); },
       [](R r) { return r.power_factor.phase[2]; }, "0.95"},
      {"power factor mean", [](StatusFrame& f) { f.U16(5, 900).U16(296, 930).U16(298, static_cast<uint16_t>(-960)); },
       [](R r) { return r.power_factor.total; }, "0.93"},
      {"current L3", [](StatusFrame& f) { f.I32(264, 10001); }, [](R r) { return r.current.phase[2]; }, "100"},
      {"current mean", [](StatusFrame& f) { f.I32(9, 1000).I32(260, 2000).I32(264, 3000); },
       [](R r) { return r.current.total; }, "20.0"},
      {"reactive sum", [](StatusFrame& f) { f.I32(13, 4000).I32(268, 4000).I32(272, 4000); },
       [](R r) { return r.reactive_power.total; }, "12.0"},
      {"active L2", [](StatusFrame& f) { f.I32(286, -250500); }, [](R r) { return r.active_power.phase[1]; }, "-250.50"},
      {"apparent from the sums", [](StatusFrame& f) { f.I32(196, 3000).I32(13, 4000).I32(234, 9000); },
       [](R r) { return r.apparent_power.total; }, "5.00"},
      {"apparent L3", [](StatusFrame& f) { f.I32(306, 100000); }, [](R r) { return r.apparent_power.phase[2]; }, "100"},
      {"need -9.99", [](StatusFrame& f) { f.I32(21, -9990); }, [](R r) { return r.reactive_need.phase[0]; }, "-9.99"},
      {"need -10.50", [](StatusFrame& f) { f.I32(278, -10500); }, [](R r) { return r.reactive_need.phase[1]; }, "-10.5"},
      {"need 150", [](StatusFrame& f) { f.I32(282, 150000); }, [](R r) { return r.reactive_need.phase[2]; }, "150"},
      {"need -150", [](StatusFrame& f) { f.I32(21, -150000); }, [](R r) { return r.reactive_need.phase[0]; }, "-150.0"},
      {"need sum", [](StatusFrame& f) { f.I32(21, 3000).I32(278, 3000).I32(282, 4500); },
       [](R r) { return r.reactive_need.total; }, "10.5"},
      {"frequency", [](StatusFrame& f) { f.U16(239, 4996); }, [](R r) { return r.frequency; }, "50"},
      {"temperature", [](StatusFrame& f) { f.U16(170, 37); }, [](R r) { return r.temperature; }, "37"},
      {"thd not supplied", [](StatusFrame& f) { f.U8(294, 255); }, [](R r) { return r.thd_current.phase[1]; }, "---"},
      {"thd 254", [](StatusFrame& f) { f.U8(322, 254); }, [](R r) { return r.thd_voltage.total; }, "254%"},
      {"thd voltage L1", [](StatusFrame& f) { f.U8(233, 3); }, [](R r) { return r.thd_voltage.phase[0]; }, "3%"},
      {"thd current total", [](StatusFrame& f) { f.U8(323, 12); }, [](R r) { return r.thd_current.total; }, "12%"},
  };
  // Each case gets a fresh frame, so a field one case sets never leaks into the next. ASSERT_TRUE
  // ends the whole test before an empty result is dereferenced.
  for (const TextCase& c : cases) {
    StatusFrame f;
    c.set(f);
    const Decoded d = Decode(f);
    ASSERT_TRUE(d.out) << c.name;
    EXPECT_EQ(c.get(*d.out), c.expected) << c.name;
  }
}

// Raw values whose scaled value is an exact half at the last digit shown: the digit is
// the one of raw x 0.001 (or x 0.01), not of raw / 1000, which falls just below the half.
TEST(ControllerReadings, ExactHalvesRoundAsTheProduct) {
  using R = const ControllerReadings&;
  // 955 x 0.001 = 0.955 sits on the half and rounds up to "0.96". Likewise -945 gives "0.95", 1005
  // gives "1.01", 9995 gives "10.00", and a need of 10450 gives "10.5".
  const TextCase cases[] = {
      {"power factor 955", [](StatusFrame& f) { f.U16(5, 955); }, [](R r) { return r.power_factor.phase[0]; }, "0.96"},
      {"power factor -945", [](StatusFrame& f) { f.U16(298, static_cast<uint16_t>(-945)); },
       [](R r) { return r.power_factor.phase[2]; }, "0.95"},
      {"current 995", [](StatusFrame& f) { f.I32(9, 995); }, [](R r) { return r.current.phase[0]; }, "10.0"},
      {"current 115", [](StatusFrame& f) { f.I32(260, 115); }, [](R r) { return r.current.phase[1]; }, "1.2"},
      {"reactive power 1005", [](StatusFrame& f) { f.I32(13, 1005); }, [](R r) { return r.reactive_power.phase[0]; }, "1.01"},
      {"active power 9995", [](StatusFrame& f) { f.I32(196, 9995); }, [](R r) { return r.active_power.phase[0]; }, "10.00"},
      {"need 10450", [](StatusFrame& f) { f.I32(21, 10450); }, [](R r) { return r.reactive_need.phase[0]; }, "10.5"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    StatusFrame f;
    c.set(f);
    const Decoded d = Decode(f);
    ASSERT_TRUE(d.out);
    EXPECT_EQ(c.get(*d.out), c.expected);
  }
}

// One reply fills phases, gauges and angles and is decoded over a state that already holds an
// angle and a bar unit, to show which fields the decode overwrites and which it leaves.
TEST(ControllerReadings, KeptValuesAndGauges) {
  StatusFrame f;
  f.U16(7, 230).U16(256, 231).U16(258, 229);
  f.I32(9, 1234).I32(260, 5678).I32(264, 999);  // three different currents
  f.U16(19, 60);                                // full scale 60 A
  f.U16(5, 950).U16(296, 900).U16(298, 850);
  f.I32(21, 2500).I32(278, -1000).I32(282, 0);
  f.U8(17, 3).U8(29, 7).U8(190, 4);
  f.I32(166, 2500);  // bar unit 2.5 kvar
  // The word 65535 at offset 332 lands on angle index 4, which the check below expects to keep its
  // earlier 155, so that value leaves the stored angle unchanged.
  f.U16(324, 0).U16(326, 120).U16(328, 240).U16(330, 30).U16(332, 65535).U16(334, 270);
  ControllerLiveState kept;
  kept.phasor_angle[4] = 155;
  kept.reactive_bar_unit = 1.5f;
  const Decoded d = Decode(f, kept);
  ASSERT_TRUE(d.out);
  const ControllerLiveState& k = d.kept;
  EXPECT_EQ(k.phase_voltage[0], 230);
  EXPECT_EQ(k.phase_voltage[2], 229);
  // The hundredths 1234, 5678 and 999 become 12.34, 56.78 and 9.99.
  EXPECT_FLOAT_EQ(k.phase_current[0], 12.34f);
  EXPECT_FLOAT_EQ(k.phase_current[1], 56.78f);
  EXPECT_FLOAT_EQ(k.phase_current[2], 9.99f);
  // The mean of 950, 900 and 850 thousandths is 900, kept as 0.9.
  EXPECT_FLOAT_EQ(k.mean_power_factor, 0.9f);
  EXPECT_FLOAT_EQ(k.reactive_need[0], 2.5f);
  EXPECT_FLOAT_EQ(k.reactive_need[1], -1.0f);
  // The quadrant comes from the byte at offset 17, the same byte that chose the mean zone text in
  // DisplayFormats.
  EXPECT_EQ(k.quadrant, 3);
  // Offset 29 holds 7 here and reads as automatic mode; rewritten to 0 at the end, it reads 0.
  EXPECT_EQ(k.device_in_auto_mode, 1);
  EXPECT_TRUE(d.out->auto_mode);
  EXPECT_EQ(k.step_count, 4);
  const float angles[6] = {0, 120, 240, 30, 155, 270};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(k.phasor_angle[i], angles[i]) << i;
  // The new unit is handed back; the kept one stays for the bar of this reply.
  EXPECT_FLOAT_EQ(k.reactive_bar_unit, 1.5f);
  // 2500 thousandths at offset 166 come out as 2.5.
  EXPECT_FLOAT_EQ(d.out->reactive_bar_unit, 2.5f);

  // The full scale of 60 at offset 19 is scaled to 6000, the same hundredths as the gauge values.
  EXPECT_EQ(d.out->current_gauge[0].maximum, 6000);
  EXPECT_EQ(d.out->current_gauge[1].value, 5678);  // raw hundredths
  EXPECT_EQ(d.out->current_gauge_mean.value, 2636);  // trunc(26.369999... x 100)

  // Decoding again over the original state with only this byte changed shows the mode follows the
  // byte rather than sticking at 1.
  f.U8(29, 0);
  EXPECT_EQ(Decode(f, kept).kept.device_in_auto_mode, 0);
}

TEST(ControllerReadings, StatusFlagsAndTemperatureUnit) {
  StatusFrame f;
  // With status byte 0x21 the temperature title becomes Fahrenheit with the range 34 to 140. With
  // 0x10 it stays Celsius with a top of 60. The whole byte is kept as device_status_bits either
  // way.
  f.U8(201, 0x21).U16(170, 99);
  Decoded d = Decode(f);
  ASSERT_TRUE(d.out);
  EXPECT_EQ(d.kept.device_status_bits, 0x21);
  EXPECT_EQ(d.out->temperature_title_text, live_texts::TEMPERATURE_FAHRENHEIT);
  EXPECT_EQ(d.out->temperature_minimum, 34);
  EXPECT_EQ(d.out->temperature_maximum, 140);
  // The progress is the raw reading, 99.
  EXPECT_EQ(d.out->temperature_progress, 99);

  f.U8(201, 0x10);
  d = Decode(f);
  EXPECT_EQ(d.kept.device_status_bits, 0x10);
  EXPECT_EQ(d.out->temperature_title_text, live_texts::TEMPERATURE_CELSIUS);
  EXPECT_EQ(d.out->temperature_maximum, 60);
}

TEST(ControllerReadings, StepTable) {
  StatusFrame f;
  // Offset 190 counts eight steps, and the word at offset 25 has bits 0, 2 and 7 set, which light
  // the lamps of steps 1, 3 and 8.
  f.U8(190, 8).U16(25, 0b1000'0101);  // steps 1, 3 and 8 in
  f.Step(1, 25, 12346, 65536, 3599);
  f.Step(2, 10, -500, 0xFFFFFFFF, 3600);  // unsigned: never negative
  f.Step(3, 3, 0, 7, 360000);
  f.Step(4, -5, 9000, 3, 60);             // absent step
  f.Step(5, -1, 9000, 3, 60);             // 255 on a step that is not the last
  f.Step(6, 5, 0, 0, 0xFFFFFFFF);
  f.Step(7, 5);
  f.Step(8, -1, 1000, 9, 120);            // the fan on the last step
  f.Step(9, 5, 1000, 9, 120);             // beyond the count
  // One byte per step from offset 310 gives the title's phase letter: 1, 2 and 3 give steps 1 to 3
  // R, S and T; 0 gives step 4 none; and 2 at offset 316 gives step 7 its S.
  f.U8(310, 1).U8(311, 2).U8(312, 3).U8(313, 0).U8(314, 7).U8(316, 2);

  const Decoded d = Decode(f);
  ASSERT_TRUE(d.out);
  struct Row {
    const char* title;
    const char* power;
    const char* insertions;
    const char* on_time;
    StepLamp lamp;
  };
  // Power is thousandths rounded (12346 gives "12.35"), and on time is hours:minutes with the
  // seconds dropped. For example, 3599 s shows "0:59", and 0xFFFFFFFF s is 1193046 h plus 1695 s,
  // so "1193046:28".
  const Row rows[12] = {
      {"Step 1 R", "12.35", "65536", "0:59", StepLamp::On},
      {"Step 2 S", "-0.50", "4294967295", "1:00", StepLamp::Off},
      {"Step 3 T", "0.00", "7", "100:00", StepLamp::On},
      {"Step 4", "-", "-", "-", StepLamp::Off},
      {"Step 5", "-", "-", "-", StepLamp::Off},
      {"Step 6", "0.00", "0", "1193046:28", StepLamp::Off},
      {"Step 7 S", "0.00", "0", "0:00", StepLamp::Off},
      {"FAN", "-", "-", "-", StepLamp::On},
      {"", "", "", "", StepLamp::None},
      {"", "", "", "", StepLamp::None},
      {"", "", "", "", StepLamp::None},
      {"", "", "", "", StepLamp::None},
  };
  // Rows past the count have empty texts and StepLamp::None. A negative code gives dashes whatever
  // its power, except 255 on the last counted step, which becomes "FAN" and still takes its lamp
  // from the bit word.
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const StepRow& s = d.out->steps[k];
    EXPECT_EQ(s.title, rows[k].title);
    EXPECT_EQ(s.power, rows[k].power);
    EXPECT_EQ(s.insertions, rows[k].insertions);
    EXPECT_EQ(s.on_time, rows[k].on_time);
    EXPECT_EQ(s.lamp, rows[k].lamp);
  }

  // More than twelve: all twelve shown, none of them the fan.
  f.U8(190, 14).Step(12, -1);
  // Step 12's 255 now gives dashes and an unlit lamp, as step 5 did above, and step 8 loses its
  // FAN title.
  const Decoded all = Decode(f);
  EXPECT_EQ(all.out->steps[11].title, "Step 12");
  EXPECT_EQ(all.out->steps[11].power, "-");
  EXPECT_EQ(all.out->steps[11].lamp, StepLamp::Off);
  EXPECT_EQ(all.out->steps[7].title, "Step 8");
}

TEST(ControllerReadings, DesiredPowerFactorFromTheController) {
  struct Row {
    int8_t code;
    const char* value;
    const char* zone;
    int position;  // before the bar holds it
    int held;
    float kept;
  };
  // The position is 100 minus the code's magnitude with the code's sign, so 80 gives 20, -85 gives
  // -15 and 0 gives 100. ClampDesiredPosition then holds it between -10 and 15. The kept value is
  // the code over 100, and only negative codes take the "   CAP" zone.
  const Row rows[] = {
      {-95, "0.95", "   CAP", -5, -5, -0.95f}, {95, "0.95", "IND", 5, 5, 0.95f},
      {100, "1.00", "IND", 0, 0, 1.0f},         {80, "0.80", "IND", 20, 15, 0.8f},
      {-85, "0.85", "   CAP", -15, -10, -0.85f}, {0, "0.00", "IND", 100, 15, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    StatusFrame f;
    f.I8(18, r.code);
    const Decoded d = Decode(f);
    ASSERT_TRUE(d.out && d.out->desired);
    EXPECT_EQ(d.out->desired->value, r.value);
    EXPECT_EQ(d.out->desired->zone, r.zone);
    EXPECT_EQ(d.out->desired->bar_position, r.position);
    EXPECT_EQ(ClampDesiredPosition(d.out->desired->bar_position), r.held);
    EXPECT_FLOAT_EQ(d.kept.desired_power_factor, r.kept);
  }

  // While the operator's choice waits to be sent, the controller's value is not shown.
  StatusFrame f;
  f.I8(18, 90);
  ControllerLiveState kept;
  kept.desired_power_factor = 0.97f;
  // With a choice pending, no desired text is produced and the kept 0.97 is not replaced by the
  // frame's 0.90.
  const Decoded d = Decode(f, kept, /*pending=*/true);
  ASSERT_TRUE(d.out);
  EXPECT_FALSE(d.out->desired);
  EXPECT_FLOAT_EQ(d.kept.desired_power_factor, 0.97f);
}

TEST(ControllerReadings, AlarmLine) {
  struct Row {
    const char* name;
    uint8_t b32, b33, b238;
    int text;
    bool visible;
  };
  // Where a row sets several bits, the expected index shows which text wins, in the order the row
  // names give. A set bit with no listed text still shows the line, with index -1, and only all
  // three bytes at zero hide it.
  const Row rows[] = {
      {"memory faults first", 0x01, 0x09, 0, 90, true},
      {"setup before calibration", 0, 0x03, 0, 91, true},
      {"too low current", 0x08, 0, 0x01, 97, true},
      {"undercompensation", 0x20, 0, 0, 99, true},
      {"THD before frequency", 0x80, 0, 0x03, 101, true},
      {"wrong frequency", 0, 0, 0x01, 116, true},
      {"too low cosfy", 0, 0, 0x02, 137, true},
      {"unlisted bit: markers, no text", 0, 0, 0x04, -1, true},
      {"unlisted bit of byte 33", 0, 0x10, 0, -1, true},
      {"no alarm", 0, 0, 0, -1, false},
  };
  for (const Row& r : rows) {
    StatusFrame f;
    f.U8(32, r.b32).U8(33, r.b33).U8(238, r.b238);
    const Decoded d = Decode(f);
    ASSERT_TRUE(d.out) << r.name;
    EXPECT_EQ(d.out->alarm_text_index, r.text) << r.name;
    EXPECT_EQ(d.out->alarm_visible, r.visible) << r.name;
  }
}

TEST(ControllerReadings, ReconnectionWait) {
  StatusFrame f;
  EXPECT_FALSE(Decode(f).out->reconnection_visible);
  // A 1 at offset 202 shows the reconnection wait, which the default frame leaves hidden.
  f.U8(202, 1);
  EXPECT_TRUE(Decode(f).out->reconnection_visible);
}

TEST(ControllerReadings, ShortReplyIsNotDecoded) {
  // One byte short of CONTROLLER_LIVE_COUNT is refused. Nothing is output, and kept comes back
  // exactly as passed, without the voltage or step count written in the frame.
  StatusFrame f(CONTROLLER_LIVE_COUNT - 1);
  f.U16(7, 230).U8(190, 5);
  ControllerLiveState kept;
  kept.phase_voltage[0] = 228;
  kept.phasor_angle[0] = 12;
  const Decoded d = Decode(f, kept);
  EXPECT_FALSE(d.out);
  EXPECT_EQ(d.kept.phase_voltage[0], 228);
  EXPECT_EQ(d.kept.step_count, 0);
  EXPECT_FLOAT_EQ(d.kept.phasor_angle[0], 12);
  // A null buffer is refused even with a length that would otherwise be enough.
  EXPECT_FALSE(DecodeControllerReadings(nullptr, 500, kept, false, TestStepWord));
}

TEST(DesiredPowerFactor, PositionAndCode) {
  struct Row {
    int position;
    int code;
  };
  // Both ends of the bar and both sides of 1.00.
  const Row rows[] = {{15, 85}, {5, 95}, {1, 99}, {0, 100}, {-1, -99}, {-5, -95}, {-10, -90}};
  // Each pair is checked both ways: a code and its position share a sign, and 1.00 is code 100 at
  // position 0.
  for (const Row& r : rows) {
    EXPECT_EQ(DesiredPositionToCode(r.position), r.code) << r.position;
    EXPECT_EQ(DesiredCodeToPosition(static_cast<int8_t>(r.code)), r.position) << r.code;
  }
  // As a byte, -90 is 256 - 90 = 166, that is 0xA6.
  EXPECT_EQ(static_cast<uint8_t>(DesiredPositionToCode(-10)), 0xA6);
  // Every position in the bar's range survives the trip to a code and back.
  for (int p = DESIRED_BAR_MIN; p <= DESIRED_BAR_MAX; ++p) {
    EXPECT_EQ(DesiredCodeToPosition(DesiredPositionToCode(p)), p);
  }
  // Out-of-range positions are held at the bar's ends, 15 and -10.
  EXPECT_EQ(ClampDesiredPosition(20), 15);
  EXPECT_EQ(ClampDesiredPosition(-15), -10);
}

TEST(DesiredPowerFactor, ValueFromAFile) {
  struct Row {
    float x;
    int position;
  };
  // A file value maps as the code of 100 times it would: 0.93 gives 7, -0.95 gives -5, and 0.80
  // gives 20, left unclamped.
  const Row rows[] = {{0.93f, 7}, {-0.95f, -5}, {0.80f, 20}, {1.0f, 0}, {0.85f, 15}, {-0.90f, -10}, {0.97f, 3}};
  for (const Row& r : rows) EXPECT_EQ(DesiredPositionOfValue(r.x), r.position) << r.x;
  // Clamping that 20 to 15 before converting gives code 85, so a file value of 0.80 is held at
  // 0.85.
  EXPECT_EQ(DesiredPositionToCode(ClampDesiredPosition(DesiredPositionOfValue(0.80f))), 85);
}

TEST(ReactiveBar, CountAndBoxes) {
  struct Row {
    double need, unit;
    size_t bars;
    bool leftward;
  };
  // The bar count is the need over the unit, where 2.5 gives 3 and 1000 is capped at 30. A zero
  // need, or a zero or negative unit, gives no bars. A positive need draws leftward and a negative
  // one rightward.
  const Row rows[] = {
      {10, 2.5, 4, true},   {-10, 2.5, 4, false}, {2.5, 1, 3, true},    {-2.5, 1, 3, false},
      {1000, 1, 30, true},  {-1000, 1, 30, false}, {0, 2.5, 0, true},   {10, 0, 0, true},
      {10, -1, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("need " + std::to_string(r.need) + " unit " + std::to_string(r.unit));
    // The area is 125 by 24, so the centre line is at x 62.
    const ReactiveBarPlan plan = PlanReactiveBar(125, 24, r.need, r.unit);
    ASSERT_EQ(plan.bars.size(), r.bars);
    // An empty plan has no boxes to compare.
    if (r.bars == 0) continue;
    // From the centre line (62) outward, 3 pixels wide with 1-pixel gaps.
    const PixelBox first = r.leftward ? PixelBox{58, 2, 61, 22} : PixelBox{64, 2, 67, 22};
    EXPECT_EQ(plan.bars[0], first);
    const int step = r.leftward ? -4 : 4;
    EXPECT_EQ(plan.bars[1].left - plan.bars[0].left, step);
  }
  EXPECT_EQ(PlanReactiveBar(125, 24, 0, 0).centre_line, (PixelLine{{62, 0}, {62, 24}}));
  // The count keeps the need's sign, so -1000 over 2 is capped at -30.
  EXPECT_DOUBLE_EQ(ReactiveBarCount(-1000, 2), -30);
}

TEST(ReactiveBar, Pixels) {
  const QColor face(212, 208, 200);
  QImage image(125, 24, QImage::Format_RGB32);
  {
    Canvas c(image);
    // 5 over 2.5 gives two bars left of the centre: the first fills x 58 to 60 with x 61 left as a
    // gap, and the second starts at 54. Bars start at y 2, so y 1 keeps the face colour.
    PaintReactiveBar(c, face, 5, 2.5);  // two bars toward OUT
  }
  EXPECT_EQ(image.pixelColor(0, 0), Qt::black);  // frame
  EXPECT_EQ(image.pixelColor(62, 1), bar_colors::CENTRE_LINE);
  EXPECT_EQ(image.pixelColor(58, 12), bar_colors::BAR);
  EXPECT_EQ(image.pixelColor(60, 12), bar_colors::BAR);
  EXPECT_EQ(image.pixelColor(61, 12), bar_colors::FACE);  // the gap
  EXPECT_EQ(image.pixelColor(54, 12), bar_colors::BAR);
  EXPECT_EQ(image.pixelColor(50, 12), bar_colors::FACE);  // no third bar
  EXPECT_EQ(image.pixelColor(70, 12), bar_colors::FACE);  // nothing toward IN
  EXPECT_EQ(image.pixelColor(58, 1), bar_colors::FACE);
}

}  // namespace
