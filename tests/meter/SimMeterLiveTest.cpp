/*
 * Decodes the simulated meter's live-readings reply the same way the program does and checks the
 * result. DecodeSim asks a SimMeterModel for its answer to command {10, 2} at one bus address,
 * wraps that payload in a reply frame with BuildReplyFrame, and passes the frame through
 * DecodeLiveReadings. The decode fills three things at once: the readings it returns, the state it
 * keeps between replies, and a record sample. The tests change the model only through SetOption
 * (model time, single phase, alarms, temperature unit) and compare the decoded values with each
 * other and with plausible mains figures.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Frames.h"
#include "SimMeter.h"
#include "meter/LiveFrame.h"
#include "meter/LiveReadings.h"

using namespace shared;

namespace {

// Holds everything one decode produces: the returned readings, the state the decoder keeps between
// replies, and the record sample it fills for recording.
struct SimDecode {
  LiveReadings out;
  MeterLiveState kept;
  srecdata record;
};

// Every call starts from a fresh SimDecode, so no kept state passes from one call to the next. A
// decode that fails is reported as a non-fatal failure and leaves `out` default-constructed while
// the test goes on.
SimDecode DecodeSim(SimMeterModel& model, uint8_t address = 1) {
  const auto payload = model.Answer(address, {10, 2});
  EXPECT_TRUE(payload);
  const std::vector<uint8_t> frame = BuildReplyFrame(2, *payload);
  SimDecode d;
  auto r = DecodeLiveReadings(frame.data(), frame.size(), d.kept, d.record, TestUiText);
  EXPECT_TRUE(r);
  if (r) d.out = *r;
  return d;
}

TEST(SimMeterLive, PlausibleThreePhaseReadings) {
  SimMeterModel model;
  ASSERT_TRUE(model.SetOption("time", "100"));
  const SimDecode d = DecodeSim(model);
  EXPECT_EQ(d.kept.single_phase, 0);
  EXPECT_EQ(d.kept.quadrant, 1);
  for (int p = 0; p < 3; ++p) {
    EXPECT_NEAR(d.kept.phase_voltage[p], 230, 3);
    EXPECT_GT(d.kept.phase_current[p], 20);
    EXPECT_GT(d.kept.phase_power_factor[p], 0.85);
    EXPECT_LE(d.kept.phase_power_factor[p], 1.0);
    // P, Q and S of a phase agree with V, I and the power factor.
    const double s = d.record.apparent_power_phase[p];
    EXPECT_NEAR(s, d.kept.phase_voltage[p] * d.kept.phase_current[p] / 1000, 0.01);
    // Active power must equal apparent power times the phase power factor, within 0.02.
    EXPECT_NEAR(d.record.active_power_phase[p], s * d.kept.phase_power_factor[p], 0.02);
    // The line-to-line voltage must be close to √3 times the phase voltage: 230 V gives about 398,
    // inside 400 ± 6.
    EXPECT_NEAR(d.record.voltage_ll_pair[p], 400, 6);
  }
  EXPECT_EQ(d.out.power_factor_zone.total, "IND");
  EXPECT_NEAR(d.record.frequency, 50, 0.1);
  EXPECT_FALSE(d.out.alarm_visible);
  EXPECT_EQ(d.out.current_gauge[0].maximum, 10000);
  EXPECT_TRUE(d.out.voltage_ll_max[0]);
  EXPECT_EQ(d.out.temperature_unit, "°C");

  // An hour later the energies have grown and the values moved a little.
  ASSERT_TRUE(model.SetOption("time", "3700"));
  const SimDecode later = DecodeSim(model);
  // Model time goes from 100 to 3700, which is 3600 s later, so the active energy must have grown
  // by more than 20.
  EXPECT_GT(later.record.active_energy, d.record.active_energy + 20);
  EXPECT_GT(later.record.reactive_energy, d.record.reactive_energy);
  EXPECT_NE(later.record.voltage_ln_phase[0], d.record.voltage_ln_phase[0]);
  // A second meter on the bus reads differently.
  EXPECT_NE(DecodeSim(model, 2).record.active_energy, later.record.active_energy);
}

TEST(SimMeterLive, SinglePhaseAlarmsAndUnit) {
  SimMeterModel model;
  ASSERT_TRUE(model.SetOption("single_phase", "1"));
  ASSERT_TRUE(model.SetOption("alarm", "3"));
  ASSERT_TRUE(model.SetOption("fahrenheit", "1"));
  SimDecode d = DecodeSim(model);
  EXPECT_EQ(d.kept.single_phase, 1);
  // With the model's alarm option set, the decoder shows the alarm and picks its alarm text by
  // index. Setting device_alarm below changes which text is picked.
  EXPECT_EQ(d.out.alarm_text_index, 100);
  EXPECT_TRUE(d.out.alarm_visible);
  EXPECT_EQ(d.kept.temperature_celsius, 0);
  EXPECT_GT(d.record.temperature, 80);

  ASSERT_TRUE(model.SetOption("device_alarm", "0"));
  EXPECT_EQ(DecodeSim(model).out.alarm_text_index, 91);
  ASSERT_TRUE(model.SetOption("alarm", "off"));
  ASSERT_TRUE(model.SetOption("device_alarm", "off"));
  ASSERT_TRUE(model.SetOption("single_phase", "0"));
  d = DecodeSim(model);
  EXPECT_FALSE(d.out.alarm_visible);
  EXPECT_EQ(d.kept.single_phase, 0);

  // SetOption returns false for a value out of range, for non-numeric time and for an unknown key.
  EXPECT_FALSE(model.SetOption("alarm", "9"));
  EXPECT_FALSE(model.SetOption("time", "soon"));
  EXPECT_FALSE(model.SetOption("no_such_key", "1"));
}

}  // namespace
