// The controller's single-trace replies: voltage (210) and current (220).
#include <gtest/gtest.h>

#include <vector>

#include "FrameBuilder.h"
#include "SignalReply.h"
#include "pfc/ControllerTables.h"

using namespace shared;

namespace {
constexpr uint8_t CONTROLLER_MARKER = 1;

// A single-trace reply laid out by frame byte; `size` payload bytes (frame bytes 3 ...).
struct TraceFrame : FrameFields<TraceFrame> {
  explicit TraceFrame(uint8_t command, size_t size = 240) : FrameFields(CONTROLLER_MARKER, std::vector<uint8_t>(size, 0)) {
    U8(3, command);
  }
  TraceFrame& Samples(size_t pos, std::initializer_list<int8_t> samples) {
    U8(6, static_cast<uint8_t>(samples.size()));
    for (int8_t s : samples) I8(pos++, s);
    return *this;
  }
};

std::optional<SingleTracePlan> Voltage(const TraceFrame& f) {
  const std::vector<uint8_t> rx = f.Frame();
  return PlanSingleTrace(rx.data(), rx.size(), CONTROLLER_VOLTAGE_TRACE);
}
std::optional<SingleTracePlan> Current(const TraceFrame& f) {
  const std::vector<uint8_t> rx = f.Frame();
  return PlanSingleTrace(rx.data(), rx.size(), CONTROLLER_CURRENT_TRACE);
}
}  // namespace

TEST(VoltageTrace, LabelsSamplesAndTheFactorLimit) {
  // A = 40960: ratio 1.250, factor 5; samples are signed bytes from frame byte 11.
  TraceFrame f(210);
  f.U32(7, 40960).U16(211, 0xFF38).Samples(11, {1, -1, 127, -128});
  auto plan = Voltage(f);
  ASSERT_TRUE(plan && plan->accepted && plan->drawn);
  EXPECT_EQ(plan->ratio_text, "1.250");
  EXPECT_EQ(plan->offset_text, "-200");
  EXPECT_EQ(plan->values, (std::vector<double>{5, -5, 635, -640}));

  // A = 81920 is a factor of exactly 10: the labels change, the trace stays empty.
  plan = Voltage(f.U32(7, 81920));
  ASSERT_TRUE(plan && plan->accepted);
  EXPECT_EQ(plan->ratio_text, "2.500");
  EXPECT_FALSE(plan->drawn);
  EXPECT_TRUE(plan->values.empty());
  plan = Voltage(f.U32(7, 81919));
  EXPECT_TRUE(plan->drawn);
  EXPECT_EQ(plan->values.size(), 4u);

  // The largest A must not wrap anything.
  plan = Voltage(f.U32(7, 0xFFFFFFFFu));
  EXPECT_EQ(plan->ratio_text, "131072.000");
  EXPECT_FALSE(plan->drawn);
}

TEST(CurrentTrace, BaseGainLabelsAndTheFactorLimit) {
  struct Row {
    const char* name;
    uint32_t a;
    uint16_t g;
    uint8_t base_flag;
    uint32_t base;
    bool drawn;
    double factor;
  };
  const Row rows[] = {
      // k = G * 0.2 * base / 8192
      {"base is A without the flag", 32768, 10, 0, 999999, true, 8},
      {"base from bytes 217-220 with the flag", 32768, 10, 1, 40960, true, 2},
      {"factor just under 150", 32768, 187, 0, 0, true, 149.6},
      {"factor exactly 150", 8192, 750, 1, 40960, false, 0},
      {"largest fields", 0xFFFFFFFFu, 0xFFFF, 1, 0xFFFFFFFFu, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TraceFrame f(220);
    f.U32(7, r.a).U16(11, r.g).U16(213, 0x0007).U32(217, r.base).U8(221, r.base_flag).Samples(13, {2, -3});
    const auto plan = Current(f);
    ASSERT_TRUE(plan && plan->accepted);
    EXPECT_EQ(plan->ratio_text, QString::asprintf("%.3f", r.a / 32768.0 * 100.0));
    EXPECT_EQ(plan->offset_text, "7");
    EXPECT_EQ(plan->drawn, r.drawn);
    if (!r.drawn) {
      EXPECT_TRUE(plan->values.empty());
      continue;
    }
    ASSERT_EQ(plan->values.size(), 2u);
    EXPECT_NEAR(plan->values[0], 2 * r.factor, 1e-9);
    EXPECT_NEAR(plan->values[1], -3 * r.factor, 1e-9);
  }
}

TEST(SingleTraces, IndexShortRepliesAndCountsBeyondTheFrame) {
  // Byte 5 not 0: nothing changes, not even the labels.
  for (uint8_t command : {210, 220}) {
    SCOPED_TRACE(command);
    TraceFrame f(command);
    f.U32(7, 8192).U16(11, 1).Samples(13, {1}).U8(5, 1);
    const auto plan = command == 210 ? Voltage(f) : Current(f);
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->accepted);
    EXPECT_TRUE(plan->ratio_text.isEmpty());
  }

  // Too short for the offset (210) or the base flag (220): not decoded.
  EXPECT_FALSE(Voltage(TraceFrame(210, 209)));
  EXPECT_TRUE(Voltage(TraceFrame(210, 210)));
  EXPECT_FALSE(Current(TraceFrame(220, 218)));
  EXPECT_TRUE(Current(TraceFrame(220, 219)));

  // n = 255 in frames cut short: only received bytes are read (the frame sits in a buffer of
  // exactly its size, so a read past it is caught by the address sanitizer).
  for (uint8_t command : {210, 220}) {
    SCOPED_TRACE(command);
    TraceFrame f(command, command == 210 ? 210 : 219);
    f.U32(7, 8192).U16(11, 1).U8(6, 255);
    const std::vector<uint8_t> rx = f.Frame();
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[rx.size()]);
    std::copy(rx.begin(), rx.end(), exact.get());
    const auto plan =
        PlanSingleTrace(exact.get(), rx.size(), command == 210 ? CONTROLLER_VOLTAGE_TRACE : CONTROLLER_CURRENT_TRACE);
    ASSERT_TRUE(plan && plan->drawn);
    // Samples run to the end of the payload, never into the checksum.
    EXPECT_EQ(plan->values.size(), command == 210 ? 213u - 11u : 222u - 13u);
  }
  // A count within a long frame takes just n samples.
  TraceFrame f(210, 400);
  f.U32(7, 8192).U8(6, 255);
  EXPECT_EQ(Voltage(f)->values.size(), 255u);
}
