/*
 * Drives the simulated controller's live status reply through the real decoder. Each poll sets the
 * simulated time, asks with {10, 2}, wraps the payload into a stored frame and decodes it with
 * fresh kept state. The tests check that capacitor steps switch as the load changes, that writes
 * with command 30 show in the next reply, and that options set flags, alarms and settings. The
 * on/off mask is read straight from frame bytes 25 and 26.
 */
#include <gtest/gtest.h>

#include <set>

#include "SimControllerLive.h"
#include "pfc/LiveReadings.h"

namespace {

using namespace capriven;

// The simulated reply as the exchange thread would store it: header, payload, checksum.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
  // The second byte carries the payload length's high bits in its upper nibble, together with 1.
  // For example, 300 = 0x12C gives 0x11 and then 0x2C.
  std::vector<uint8_t> rx{200, static_cast<uint8_t>(((payload.size() >> 8) << 4) | 1),
                          static_cast<uint8_t>(payload.size())};
  rx.insert(rx.end(), payload.begin(), payload.end());
  // Two zero bytes close the frame as checksum.
  rx.push_back(0);
  rx.push_back(0);
  return rx;
}

struct Seen {
  ControllerReadings out;
  // Built fresh on each Poll, so nothing carries over from an earlier reply.
  ControllerLiveState kept;
  uint16_t on_mask;
};

Seen Poll(SimControllerLive& sim, double t) {
  sim.SetOption("time", std::to_string(t));
  const auto payload = sim.Answer(1, {10, 2});
  EXPECT_TRUE(payload);
  const std::vector<uint8_t> rx = Frame(*payload);
  Seen s{};
  const auto out = DecodeControllerReadings(rx.data(), rx.size(), s.kept, false, [](int) { return "Step"; });
  EXPECT_TRUE(out);
  if (out) s.out = *out;
  // Bit 7 is step 8, which the tests show titled FAN, so masking with 0x7F keeps only the
  // capacitor steps.
  s.on_mask = static_cast<uint16_t>((rx[25] << 8) | rx[26]);
  return s;
}

TEST(SimControllerLive, AReplyTheDecoderReadsWithStepsThatSwitch) {
  SimControllerLive sim;
  // 5 = the 3 header bytes + the 2 checksum bytes that Frame adds.
  ASSERT_EQ(sim.Answer(1, {10, 2})->size() + 5, CONTROLLER_LIVE_COUNT);

  std::set<uint16_t> masks;
  // 60 polls, one every 2 s of simulated time.
  for (double t = 0; t < 120; t += 2) masks.insert(Poll(sim, t).on_mask & 0x7F);
  EXPECT_GE(masks.size(), 3u) << "the capacitor steps switch as the load changes";

  const Seen s = Poll(sim, 10);
  EXPECT_EQ(s.kept.step_count, 8);
  EXPECT_EQ(s.out.steps[7].title, "FAN");
  EXPECT_EQ(s.out.steps[0].title, "Step 1 R");
  EXPECT_EQ(s.out.steps[8].lamp, StepLamp::None);
  EXPECT_TRUE(s.out.auto_mode);
  EXPECT_EQ(s.out.desired->value, "0.95");
  EXPECT_FLOAT_EQ(s.out.reactive_bar_unit, 2.5f);
  EXPECT_GT(s.kept.phase_voltage[0], 220);
  EXPECT_EQ(s.out.alarm_text_index, -1);
  EXPECT_FALSE(s.out.alarm_visible);
}

TEST(SimControllerLive, WritesShowInTheNextReply) {
  SimControllerLive sim;
  const Seen before = Poll(sim, 20);

  // The write is echoed with 1 in the second byte and no data.
  EXPECT_EQ(sim.Answer(1, {30, 0, 0, 0}), (std::vector<uint8_t>{30, 1, 0, 0}));
  EXPECT_FALSE(Poll(sim, 20).out.auto_mode);
  // In manual mode the capacitor steps stay as they were (the fan still follows the heat).
  for (double t = 20; t < 80; t += 5) EXPECT_EQ(Poll(sim, t).on_mask & 0x7F, before.on_mask & 0x7F) << t;

  EXPECT_EQ(sim.Answer(1, {30, 0, 1, 0xA6}), (std::vector<uint8_t>{30, 1, 1, 0}));
  const Seen capacitive = Poll(sim, 20);
  EXPECT_EQ(capacitive.out.desired->value, "0.90");
  EXPECT_EQ(capacitive.out.desired->zone, "   CAP");
  EXPECT_EQ(capacitive.out.desired->bar_position, -10);

  EXPECT_TRUE(sim.Answer(1, {30, 0, 0, 1}));
  EXPECT_TRUE(Poll(sim, 20).out.auto_mode);
  // An index of 2 gets no answer.
  EXPECT_FALSE(sim.Answer(1, {30, 0, 2, 1})) << "other indices are not this model's";
}

TEST(SimControllerLive, FlagsAlarmsAndSettings) {
  SimControllerLive sim;
  for (const auto& [k, v] : {std::pair{"fahrenheit", "1"}, {"acquisition", "1"}, {"sequence", "on"},
                             {"reconnection", "1"}, {"alarm_c", "1"}, {"device_alarm", "0"}, {"bar_unit", "0"},
                             {"steps", "5"}, {"desired", "-95"}}) {
    EXPECT_TRUE(sim.SetOption(k, v)) << k;
  }
  // Values the model refuses are rejected without changing it.
  EXPECT_FALSE(sim.SetOption("steps", "13"));
  EXPECT_FALSE(sim.SetOption("mode", "half"));
  const Seen s = Poll(sim, 5);
  // The status bits follow the options set just above.
  EXPECT_EQ(s.kept.device_status_bits, 0x31);
  EXPECT_EQ(s.out.temperature_maximum, 140);
  EXPECT_TRUE(s.out.reconnection_visible);
  EXPECT_EQ(s.out.alarm_text_index, 91);  // byte 33 bit 0 comes before byte 238
  EXPECT_FLOAT_EQ(s.out.reactive_bar_unit, 0);
  EXPECT_EQ(s.out.steps[4].title, "FAN");
  EXPECT_EQ(s.out.desired->bar_position, -5);
}

}  // namespace
