// The test sequence's state machine and the manual-outputs verdict, without a bus.
#include <gtest/gtest.h>

#include <QPushButton>
#include <map>
#include <optional>
#include <vector>

#include "ManualOutputs.h"
#include "TestSequence.h"

using namespace shared;

namespace {

struct Sent {
  int tick;
  uint16_t mask;
  uint8_t code;  // last byte: 60 opening, 50 otherwise
  bool operator==(const Sent&) const = default;
};

// Runs `ticks` ticks after a start; `status_at` answers request number n (from 0),
// 0 when it is not listed. Records what went out and the boxes.
struct Walk {
  explicit Walk(int last_step) : sequence([this] { return last_step_; }), last_step_(last_step) {}
  void Run(int ticks, const std::map<int, uint8_t>& status_at = {}) {
    for (int t = 0; t < ticks; ++t) {
      const std::optional<Payload> request = sequence.Tick();
      if (!request) continue;
      EXPECT_EQ(request->size(), 7u);
      EXPECT_EQ((Payload{(*request)[0], (*request)[1], (*request)[2], (*request)[3]}), (Payload{40, 0, 1, 1}));
      sent.push_back({t, static_cast<uint16_t>(((*request)[4] << 8) | (*request)[5]), (*request)[6]});
      const auto it = status_at.find(static_cast<int>(sent.size()) - 1);
      if (const std::optional<int> box = sequence.Feed(it == status_at.end() ? 0 : it->second)) boxes.push_back(*box);
    }
  }
  TestSequence sequence;
  int last_step_;
  std::vector<Sent> sent;
  std::vector<int> boxes;
};

TEST(TestSequence, AcceptedWalkFollowsTheCourseAndStopsAfterTheLastOutput) {
  Walk w(3);
  w.Run(200);
  EXPECT_TRUE(w.sent.empty());  // idle until started
  w.sequence.Start();
  w.Run(200);
  const std::vector<Sent> course = {{0, 0x0001, 60}, {20, 0, 50}, {25, 0x0002, 50}, {45, 0, 50},
                                    {50, 0x0004, 50}, {70, 0, 50}, {75, 0x0008, 50}, {95, 0, 50}};
  EXPECT_EQ(w.sent, course);
  EXPECT_TRUE(w.boxes.empty());
  EXPECT_FALSE(w.sequence.running());
  EXPECT_EQ(w.sequence.delay(), 0);
  // Ended by an all-off request: stopping has nothing to switch off.
  EXPECT_FALSE(w.sequence.Stop());

  // A second start begins again with the opening.
  w.sent.clear();
  w.sequence.Start();
  w.Run(30);
  EXPECT_EQ(w.sent, (std::vector<Sent>{{0, 0x0001, 60}, {20, 0, 50}, {25, 0x0002, 50}}));
}

TEST(TestSequence, LastStepComesFromTheProgramAtEachDecision) {
  struct Row {
    int last_step;
    std::vector<uint16_t> masks;
  };
  const Row rows[] = {
      {0, {0x0001, 0}},
      {4, {0x0001, 0, 0x0002, 0, 0x0004, 0, 0x0008, 0, 0x0010, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.last_step);
    Walk w(r.last_step);
    w.sequence.Start();
    w.Run(400);
    std::vector<uint16_t> masks;
    for (const Sent& s : w.sent) masks.push_back(s.mask);
    EXPECT_EQ(masks, r.masks);
  }
  // Twelve steps: the last one is bit 12, in the high byte.
  Walk w12(12);
  w12.sequence.Start();
  w12.Run(400);
  ASSERT_EQ(w12.sent.size(), 26u);
  EXPECT_EQ(w12.sent[24].mask, 0x1000);
  EXPECT_EQ(w12.sent[24].tick, 25 * 12);
  EXPECT_EQ(w12.sent[25].tick, 25 * 12 + 20);
}

TEST(TestSequence, AnyFailureStopsWithTheOpeningsBox) {
  struct Row {
    const char* name;
    int failing_request;  // 0 opening, 1 first all-off, 2 first output
    uint8_t status;
    std::optional<int> box;
    bool output_may_be_on;  // the last request sent switched an output on
  };
  const Row rows[] = {
      {"opening accepted", -1, 0, std::nullopt, false},
      {"opening: 1", 0, 1, TEXT_SEQUENCE_NO_ANSWER, true},
      {"opening: manual mode", 0, 2, TEXT_SEQUENCE_MANUAL_MODE, true},
      {"opening: device state", 0, 3, TEXT_SEQUENCE_DEVICE_STATE, true},
      {"opening: 4", 0, 4, TEXT_SEQUENCE_DEVICE_STATE, true},
      {"opening: 254", 0, 254, TEXT_SEQUENCE_DEVICE_STATE, true},
      {"opening: no answer", 0, 255, TEXT_SEQUENCE_NO_ANSWER, true},
      {"all-off: no answer", 1, 255, TEXT_SEQUENCE_NO_ANSWER, false},
      {"all-off: refused", 1, 2, TEXT_SEQUENCE_MANUAL_MODE, false},
      {"output: no answer", 2, 255, TEXT_SEQUENCE_NO_ANSWER, true},
      {"output: refused", 2, 7, TEXT_SEQUENCE_DEVICE_STATE, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Walk w(3);
    w.sequence.Start();
    std::map<int, uint8_t> status;
    if (r.failing_request >= 0) status[r.failing_request] = r.status;
    // Up to the failing request, and well past it.
    w.Run(r.failing_request < 0 ? 21 : 100, status);
    if (!r.box) {
      EXPECT_TRUE(w.boxes.empty());
      EXPECT_TRUE(w.sequence.running());
      continue;
    }
    EXPECT_EQ(w.boxes, std::vector<int>{*r.box});
    EXPECT_EQ(w.sent.size(), static_cast<size_t>(r.failing_request + 1));  // nothing after the failure
    EXPECT_FALSE(w.sequence.running());
    EXPECT_EQ(w.sequence.delay(), 0);
    const std::optional<Payload> off = w.sequence.Stop();
    EXPECT_EQ(off.has_value(), r.output_may_be_on);
    if (off) {
      EXPECT_EQ(*off, (Payload{40, 0, 1, 1, 0, 0, 50}));
    }
  }
}

TEST(TestSequence, StopEndsAtOnceAndSwitchesOffOnce) {
  Walk w(3);
  w.sequence.Start();
  w.Run(26);  // opening, all off, output 1 on
  ASSERT_EQ(w.sent.size(), 3u);
  EXPECT_TRUE(w.sequence.outputs_may_be_on());
  EXPECT_EQ(w.sequence.Stop(), SequenceAllOffRequest());
  EXPECT_FALSE(w.sequence.Stop());
  EXPECT_FALSE(w.sequence.running());
  w.Run(100);
  EXPECT_EQ(w.sent.size(), 3u);

  // Stopped while the outputs are off (between an all-off and the next output).
  Walk off(3);
  off.sequence.Start();
  off.Run(22);
  ASSERT_EQ(off.sent.size(), 2u);
  EXPECT_FALSE(off.sequence.Stop());

  // A stop and a start between two ticks: the opening comes on the next tick.
  Walk again(3);
  again.sequence.Start();
  again.Run(10);
  again.sequence.Stop();
  again.sequence.Start();
  again.Run(1);
  EXPECT_EQ(again.sent.back(), (Sent{0, 0x0001, 60}));
}

TEST(ManualOutputs, MaskOfTheButtonsDown) {
  QPushButton b[3];
  for (QPushButton& x : b) x.setCheckable(true);
  for (unsigned mask = 0; mask < 8; ++mask) {
    for (unsigned k = 0; k < 3; ++k) b[k].setChecked((mask >> k) & 1);
    EXPECT_EQ(ButtonMask({&b[0], &b[1], &b[2]}), mask);
  }
  std::vector<QPushButton> twelve(12);
  std::vector<const QAbstractButton*> all;
  for (QPushButton& x : twelve) {
    x.setCheckable(true);
    x.setChecked(true);
    all.push_back(&x);
  }
  EXPECT_EQ(ButtonMask(all), 0x0FFF);
}

TEST(ManualOutputs, StatusToMessage) {
  struct Row {
    uint8_t status;
    bool auto_mode;
    std::optional<int> entry;
  };
  const Row rows[] = {
      {0, false, std::nullopt},           {3, false, std::nullopt},
      {2, false, TEXT_OUTPUTS_REFUSED},   {1, false, TEXT_OUTPUTS_REFUSED},
      {255, false, TEXT_OUTPUTS_NO_ANSWER}, {0, true, TEXT_OUTPUTS_MANUAL_MODE},
      {3, true, TEXT_OUTPUTS_MANUAL_MODE}, {255, true, TEXT_OUTPUTS_NO_ANSWER},
      {2, true, TEXT_OUTPUTS_REFUSED},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.status) << " auto " << r.auto_mode);
    EXPECT_EQ(ManualOutputsMessage(r.status, r.auto_mode), r.entry);
  }
}

}  // namespace
